// Index and base-pairs files crafted so that records which trust each other
// would make the command ask for gigabytes: records of ".types" whose texts
// overlap, a token chain that turns back on itself under a huge frequency,
// and many ".base_index" entries naming one pair record. Each must end
// quickly with the damaged-file message, within a small address space.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cli_run.h"
#include "index/index_records.h"
#include "runtime/settings_records.h"

using namespace skein::test;

namespace {

// The address space the command may use (ulimit -v, KiB): the unbroken
// index builds within it. The address and thread sanitizers reserve far
// more address space than they use, so under them the bound is left out
// and only the message is checked.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kBounded = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kBounded = false;
#else
constexpr bool kBounded = true;
#endif
#else
constexpr bool kBounded = true;
#endif

std::string Limits() {
  std::string s = "ulimit -v 1048576; timeout -s KILL 60";
  return kBounded ? s : "timeout -s KILL 60";
}

template <typename T>
T Get(const std::string& bytes, size_t at) {
  T v;
  std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

template <typename T>
void Put(std::string& bytes, size_t at, T v) {
  if (bytes.size() < at + sizeof v) bytes.resize(at + sizeof v, '\0');
  std::memcpy(bytes.data() + at, &v, sizeof v);
}

template <typename T>
void Append(std::string& bytes, T v) {
  Put(bytes, bytes.size(), v);
}

// A small index made by the command, with its base pairs.
class CraftedIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string text;
    const char* words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta"};
    // Neighbours always differ.
    for (int i = 0; i < 3000; ++i) text += std::string(words[(i * 3 + i / 7) % 7]) + " ";
    WriteFile(dir_ / "a.txt", text);
    idx_ = dir_ / "c.tokens";
    CliRun r = Skein(dir_, "index -q " + idx_ + " " + (dir_ / "a.txt"));
    ASSERT_EQ(r.status, 0) << r.out;
    r = Skein(dir_, "pairs " + idx_ + " --max-percent 100", Limits());
    ASSERT_EQ(r.status, 0) << r.out;
    r = Skein(dir_, "skeins " + idx_, Limits());
    ASSERT_EQ(r.status, 0) << r.out;
  }

  std::string File(const std::string& ext) { return ReadFile(dir_ / ("c" + ext)); }
  void SetFile(const std::string& ext, const std::string& bytes) {
    WriteFile(dir_ / ("c" + ext), bytes);
  }

  // Runs `args` within the bounds and checks that it ends with `message`.
  void ExpectDamaged(const std::string& args, const std::string& message) {
    const CliRun r = Skein(dir_, args, Limits());
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(Has(r, message)) << r.out;
  }

  TempDir dir_;
  std::string idx_;
};

}  // namespace

// Every record's text runs to the end of a 2 MB file, over the records
// after it: read one by one they would be 4 GB of texts.
TEST_F(CraftedIndex, TypeRecordsWhoseTextsOverlap) {
  const std::string tokens = File(".tokens");
  const int32_t n_tokens = Get<int32_t>(tokens, 57);
  skein::wordlist_index_settings_rec trailer;
  std::memcpy(trailer.bytes.data(), tokens.data() + 61 + 16 * static_cast<size_t>(n_tokens),
              trailer.bytes.size());
  const int64_t unit = trailer.unicode() ? 2 : 1;
  std::string types = File(".types");
  const int32_t n = 2000;
  types.resize(61);
  Put<int32_t>(types, 57, n);
  const int64_t first = 61 + 4 * int64_t{n};
  const int64_t size = 2 << 20;
  for (int32_t w = 0; w < n; ++w) {
    const int64_t at = first + 28 * int64_t{w};
    Put<int32_t>(types, 61 + 4 * static_cast<size_t>(w), static_cast<int32_t>(at));
    skein::TIndexTypeRecDisk rec{};
    rec.first_token_place = 0;
    rec.last_token_place = 0;
    rec.word_type_num = static_cast<uint32_t>(w);
    rec.n_texts = 1;
    rec.freq = 1;
    Put(types, static_cast<size_t>(at), rec);
    Put<int32_t>(types, static_cast<size_t>(at + 24),
                 static_cast<int32_t>((size - at - 28) / unit));
  }
  types.resize(static_cast<size_t>(size), 'x');
  SetFile(".types", types);
  ExpectDamaged("pairs " + idx_, "(its files are missing or damaged)");
  ExpectDamaged("dump --limit 3 " + (dir_ / "c.types"),
                "overlaps the table or the record before it");
}

// The first token of a word links to itself and the word claims 2^31 - 1
// tokens: followed, the chain would count the same window for ever.
TEST_F(CraftedIndex, TokenChainThatTurnsBack) {
  std::string types = File(".types");
  const int32_t at = Get<int32_t>(types, 61);  // word 0's record
  const int32_t first = Get<int32_t>(types, static_cast<size_t>(at));
  Put<int32_t>(types, static_cast<size_t>(at) + 20, 0x7FFFFFFF);
  SetFile(".types", types);
  std::string tokens = File(".tokens");
  Put<int32_t>(tokens, 61 + 16 * static_cast<size_t>(first) + 4, first);
  SetFile(".tokens", tokens);
  ExpectDamaged("pairs " + idx_ + " --max-percent 100",
                "is damaged: make it again with `skein index`");
}

// A chain that strays into another word's tokens is as damaged.
TEST_F(CraftedIndex, TokenChainIntoAnotherWord) {
  std::string tokens = File(".tokens");
  const std::string types = File(".types");
  const int32_t first = Get<int32_t>(types, static_cast<size_t>(Get<int32_t>(types, 61)));
  Put<int32_t>(tokens, 61 + 16 * static_cast<size_t>(first) + 4, first + 1);
  SetFile(".tokens", tokens);
  ExpectDamaged("pairs " + idx_ + " --max-percent 100",
                "is damaged: make it again with `skein index`");
}

// One pair record with 250,000 positions and 24,000 index entries naming
// it: the skein step would gather 6 billion positions.
TEST_F(CraftedIndex, IndexEntriesNamingOnePairRecord) {
  const std::string old_index = File(".base_index");
  const std::string old_pairs = File(".base_pairs");
  const int32_t old_n = Get<int32_t>(old_pairs, 57);
  // The notes after the two sentinels stay as they were.
  const std::string notes = old_index.substr(20 * static_cast<size_t>(old_n) + 40);
  const uint32_t base = Get<uint32_t>(old_index, 4);

  std::string pairs = old_pairs.substr(0, 61);
  const int32_t n = 24000;
  Put<int32_t>(pairs, 57, n);
  Append<int32_t>(pairs, 0xFEDC);
  Append<uint32_t>(pairs, base);
  Append<uint32_t>(pairs, base + 1);
  for (int k = 0; k < 4; ++k) Append<int32_t>(pairs, 1);
  const int32_t positions = 250000;
  Append<int32_t>(pairs, positions);
  for (int32_t p = 0; p < positions; ++p) Append<int32_t>(pairs, p);
  const int64_t end = static_cast<int64_t>(pairs.size());
  SetFile(".base_pairs", pairs);

  std::string index;
  for (int32_t e = 0; e < n; ++e) {
    Append<int32_t>(index, 2);
    Append<uint32_t>(index, base);
    Append<uint32_t>(index, static_cast<uint32_t>(e));
    Append<int64_t>(index, 61);
  }
  Append<int32_t>(index, 2);
  Append<uint32_t>(index, 0x7FFFFFFF);
  Append<uint32_t>(index, 0x7FFFFFFF);
  Append<int64_t>(index, end);
  const int64_t second = static_cast<int64_t>(index.size());
  Append<int32_t>(index, 2);
  Append<uint32_t>(index, 0x7FFFFFFF);
  Append<uint32_t>(index, 0x7FFFFFFF);
  Append<int64_t>(index, second);
  index += notes;
  SetFile(".base_index", index);
  ExpectDamaged("skeins " + idx_, "the base index is faulty: rebuild the base pairs");
}
