// Stream forms of strings, lists and notes, and their refusal of corrupt
// data; the block reader.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/block_reader.h"
#include "runtime/corpus_lists.h"
#include "runtime/errors.h"
#include "runtime/longint_list.h"
#include "runtime/notes_list.h"
#include "runtime/stream_forms.h"
#include "test_util.h"

using namespace skein;

namespace {
std::vector<uint8_t> Bytes(std::initializer_list<int> b) {
  return std::vector<uint8_t>(b.begin(), b.end());
}
}  // namespace

TEST(StreamForms, StringsRoundTripInBothWidths) {
  TMemoryStream m;
  WriteAString(m, "Grüße 𝄞");
  WriteAString8(m, "abc");
  WriteAString(m, "");
  m.Seek(0);
  EXPECT_EQ(ReadAString(m), "Grüße 𝄞");
  EXPECT_EQ(ReadAString8(m), "abc");
  EXPECT_EQ(ReadAString(m), "");
  EXPECT_EQ(m.Remaining(), 0);
  // 16-bit form: count of UTF-16 units, then the units.
  TMemoryStream one;
  WriteAString(one, "é");
  EXPECT_EQ(one.Bytes(), Bytes({1, 0, 0, 0, 0xE9, 0}));
}

TEST(StreamForms, CorruptCountsAreRefusedBeforeAllocating) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"huge count", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a', 0})},
      {"negative count", Bytes({0xFE, 0xFF, 0xFF, 0xFF})},
      {"short body", Bytes({3, 0, 0, 0, 'a', 0})},
      {"short count", Bytes({1, 0})},
  };
  for (const auto& c : cases) {
    TMemoryStream m(c.bytes);
    EXPECT_THROW(ReadAString(m), EStreamError) << c.what;
    TMemoryStream m8(c.bytes);
    EXPECT_THROW(ReadAString8(m8), EStreamError) << c.what;
    TMemoryStream ml(c.bytes);
    TMVLongintList list;
    EXPECT_FALSE(list.ReadFromStream(ml)) << c.what;
    EXPECT_EQ(list.Count(), 0);
  }
}

TEST(LongintList, OperationsAndRoundTrip) {
  TMVLongintList l;
  for (int v : {5, -3, 9, 5}) l.AddOne(v);
  EXPECT_EQ(l.IndexOF(5), 0);
  EXPECT_EQ(l.IndexOF(7), -1);
  EXPECT_THROW(l.GetAValue(4), EMorvane);
  l.Sort();
  EXPECT_EQ(l.Values(), (std::vector<int32_t>{-3, 5, 5, 9}));
  l.Sort([](int32_t a, int32_t b) { return b - a; });
  EXPECT_EQ(l.GetAValue(0), 9);
  TMemoryStream m;
  ASSERT_TRUE(l.SaveToStream(m));
  EXPECT_EQ(m.Size(), 4 + 16);
  m.Seek(0);
  TMVLongintList r;
  ASSERT_TRUE(r.ReadFromStream(m));
  EXPECT_EQ(r.Values(), l.Values());
}

TEST(NotesList, RoundTripEmptyAndShortStreams) {
  TMorvaneStringlist notes;
  TMemoryStream empty;
  ASSERT_TRUE(notes.SaveToStream(empty));
  EXPECT_EQ(empty.Bytes(), Bytes({0, 0, 0, 0}));
  empty.Seek(0);
  notes.Add("stale");
  ASSERT_TRUE(notes.ReadFromStream(empty));
  EXPECT_EQ(notes.Count(), 0);

  notes.lines = {"Skeins", "\tspan: 5", "ünï"};
  TMemoryStream m;
  ASSERT_TRUE(notes.SaveToStream(m));
  int32_t count;
  std::memcpy(&count, m.Bytes().data(), 4);
  EXPECT_EQ(count, -3);
  TMorvaneStringlist back;
  m.Seek(0);
  ASSERT_TRUE(back.ReadFromStream(m));
  EXPECT_EQ(back.lines, notes.lines);

  // Cut inside the third line: false, the first two kept.
  std::vector<uint8_t> cut(m.Bytes().begin(), m.Bytes().end() - 2);
  TMemoryStream c(cut);
  EXPECT_FALSE(back.ReadFromStream(c));
  EXPECT_EQ(back.lines, (std::vector<std::string>{"Skeins", "\tspan: 5"}));

  // Older form: a positive count of short strings.
  TMemoryStream old(Bytes({2, 0, 0, 0, 2, 'h', 'i', 1, 0xE9}));
  ASSERT_TRUE(back.ReadFromStream(old));
  EXPECT_EQ(back.lines, (std::vector<std::string>{"hi", "é"}));

  // A count that cannot fit in the stream is refused at once.
  TMemoryStream huge(Bytes({0x00, 0x00, 0x00, 0x80}));
  EXPECT_FALSE(back.ReadFromStream(huge));
}

TEST(CorpusLists, StatsListRoundTripAndTruncation) {
  test::TempDir dir;
  TMVStatsList s;
  s.texts.push_back({"/corpus/a.txt", 10, 12, 8, 2, 1, 1, 100});
  s.texts.push_back({"/corpus/b.txt", 5, 5, 5, 1, 1, 1, 40});
  s.overall.running_words = 15;
  s.overall.texts = 2;
  s.folders = {"/corpus"};
  std::string f = dir / "c.stats";
  ASSERT_TRUE(s.SaveToFile(f));
  TMVStatsList r;
  ASSERT_TRUE(r.ReadFromFile(f));
  EXPECT_EQ(r.NumberOfTexts(), 2);
  EXPECT_EQ(r.texts[1].filename, "/corpus/b.txt");
  EXPECT_EQ(r.TotalRunningWords(), 15);
  EXPECT_EQ(r.folders, s.folders);

  std::string bytes = test::ReadFile(f);
  for (size_t cut : {size_t(0), size_t(30), size_t(57), size_t(61), bytes.size() - 1}) {
    test::WriteFile(f, bytes.substr(0, cut));
    EXPECT_FALSE(r.ReadFromFile(f)) << "cut at " << cut;
  }
}

// Bytes anywhere in the file, across block ends, longer than a block, and
// after a jump back, are the file's; bytes past the length asked for are
// refused.
TEST(BlockReader, BytesAcrossBlocksAndOutOfRange) {
  test::TempDir dir;
  const std::string name = dir / "blocks";
  std::string bytes(10000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
  test::WriteFile(name, bytes);
  TBlockReader reader(name, 9990, 4096);
  auto same = [&](int64_t at, size_t n) {
    const uint8_t* p = reader.Bytes(at, n);
    return p && std::memcmp(p, bytes.data() + at, n) == 0;
  };
  EXPECT_TRUE(same(0, 16));
  EXPECT_TRUE(same(4090, 20));   // across the first block's end
  EXPECT_TRUE(same(100, 9000));  // longer than a block
  EXPECT_TRUE(same(5, 3));       // back
  EXPECT_TRUE(same(9980, 10));   // up to the length
  EXPECT_EQ(reader.Bytes(9985, 6), nullptr);
  EXPECT_EQ(reader.Bytes(-1, 1), nullptr);
  EXPECT_TRUE(same(9000, 0));
  EXPECT_THROW(TBlockReader(name, 20000, 4096), EStreamError);
}
