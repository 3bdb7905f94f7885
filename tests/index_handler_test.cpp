// Loading a corpus index: the files' checks, the trailer and statistics,
// lookups, 8-bit and 16-bit texts, and damaged files.
#include <gtest/gtest.h>

#include "holder_fixture.h"
#include "index/index_handler.h"
#include "test_front_end.h"

using namespace skein;
using namespace skein::test;

namespace {

// Hands back the holder even when loading returned false, so a test can look at what is left. If
// loading throws, `ok` is not written and the exception reaches the caller.
std::unique_ptr<T_WholeSkeinHolder> Loaded(const std::string& base, bool* ok = nullptr) {
  auto h = MakeHolder(base + ".tokens");
  bool r = h->IndexHandler->LoadedTheFiles();
  if (ok) *ok = r;
  return h;
}

// Collects warnings while it lives. The hook holds `this`, so the object has to stay where it was
// made, and the destructor takes the hook away before `texts` is gone. It resets to no hook rather
// than to an earlier one, so two catchers must not overlap.
struct WarningCatcher {
  std::vector<std::string> texts;
  WarningCatcher() {
    test::SetWarnHook([this](const std::string&, const std::string& t) { texts.push_back(t); });
  }
  ~WarningCatcher() { test::SetWarnHook(nullptr); }
};

}  // namespace

TEST(IndexHandler, LoadsTypesTotalsAndStatistics) {
  IsolatedSettings iso;
  std::string base = iso.dir() / "c";
  TinyIndexOptions opt;
  // The text has 8 tokens and the trailer says 2 of them are not counted, so the total must come
  // out as 6. The 6 types are the, cat, sat, on, mat and dog.
  opt.not_counted = 2;
  auto num = WriteTinyIndex(base, Tokens("the cat sat on the mat. / the dog"), opt);
  bool ok = false;
  auto h = Loaded(base, &ok);
  ASSERT_TRUE(ok);
  TIndexHandler& ih = *h->IndexHandler;
  EXPECT_EQ(ih.TotalTokensInIndex, 8 - 2);
  EXPECT_EQ(ih.overall_index_types, 6);
  EXPECT_EQ(ih.Stats()->NumberOfTexts(), 2);
  EXPECT_EQ(*ih.WordFromWordType(num["mat"]), "mat");
  EXPECT_EQ(ih.PointerFromWordType(num["the"])->freq, 3);
  EXPECT_EQ(ih.PointerFromWordType(num["the"])->n_texts, 2);
  EXPECT_EQ(ih.PointerFromWordType(99), nullptr);
  EXPECT_EQ(h->WordFromWordnumber(99), "");
  EXPECT_EQ(ih.TypeStream()->fNotes.lines, (std::vector<std::string>{"tiny index"}));
  // In-order visit: ascending word numbers.
  std::vector<uint32_t> order;
  ih.TypeIndexTree.Traverse([&](TIndexTypeRec& r) { order.push_back(r.word_type_num); });
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  // Token records through the stream.
  TTokensFileRec rec;
  // Records count from 0, so 5 is "mat", the word before the full stop and the text break. The
  // result has to equal the bare word number, without boundary bits.
  EXPECT_EQ(ih.TokenStream()->ReadTokenRecWithoutMarkers(5, rec), num["mat"]);
  EXPECT_THROW(ih.TokenStream()->ReadTokenRec(10000, rec), EMorvane);
  TTokensFileRec win[kWindowRecs];
  // With 8 records, a read from 8 starts just behind the last one and still finds bytes of the
  // trailer. A window past the end gives false, while ReadTokenRec above throws for a record out
  // of range.
  EXPECT_TRUE(ih.TokenStream()->ReadSeveralTextOrderRecs(8, 10, win));     // into the trailer
  EXPECT_FALSE(ih.TokenStream()->ReadSeveralTextOrderRecs(300, 10, win));  // past the end
  // The text settings of the index now govern the holder.
  EXPECT_EQ(h->TextSettings().lcid(), 2057u);
}

// With a minimum of 2, "b" (once) is left out and "a" (twice) stays. With 0 stored and 3 in the
// settings, "a" goes too and only "c" (three times) is kept. `num` from the first write serves
// both halves, as the same tokens are written again.
TEST(IndexHandler, MinimumTypeFrequencyAndItsDefault) {
  IsolatedSettings iso;
  std::string base = iso.dir() / "c";
  TinyIndexOptions opt;
  opt.min_type_freq = 2;
  auto num = WriteTinyIndex(base, Tokens("a a b c c c"), opt);
  auto h = Loaded(base);
  EXPECT_EQ(h->IndexHandler->PointerFromWordType(num["b"]), nullptr);
  EXPECT_NE(h->IndexHandler->PointerFromWordType(num["a"]), nullptr);
  EXPECT_EQ(h->IndexHandler->least_frequent_entry_showing, 2);
  // 0 stored: the current setting (here 3) applies.
  opt.min_type_freq = 0;
  WriteTinyIndex(base, Tokens("a a b c c c"), opt);
  wordlist_index_settings_rec ix;
  GetWordlistIndexSettings(ix);
  ix.set_min_type_freq(3);
  SetWordlistIndexSettings(ix);
  auto k = Loaded(base);
  EXPECT_EQ(k->IndexHandler->PointerFromWordType(num["a"]), nullptr);
  EXPECT_NE(k->IndexHandler->PointerFromWordType(num["c"]), nullptr);
}

TEST(IndexHandler, EightAndSixteenBitTextsGiveTheSameWords) {
  IsolatedSettings iso;
  auto toks = Tokens("café naïve über straße");
  std::vector<std::string> seen[2];
  for (bool unicode : {false, true}) {
    std::string base = iso.dir() / (unicode ? "u" : "a");
    TinyIndexOptions opt;
    opt.unicode = unicode;
    auto num = WriteTinyIndex(base, toks, opt);
    auto h = Loaded(base);
    EXPECT_EQ(h->IndexHandler->IndexSettings.unicode(), unicode);
    for (const auto& t : toks) seen[unicode].push_back(h->WordFromWordnumber(num[t.word]));
  }
  EXPECT_EQ(seen[0], seen[1]);
  // Comparing the two lists alone would also pass if both were wrong in the same way; this pins
  // one word to its real text.
  EXPECT_EQ(seen[1][0], "café");
}

TEST(IndexHandler, StatisticsFromTheTokensFileWhenNoStatsFile) {
  IsolatedSettings iso;
  std::string base = iso.dir() / "c";
  TinyIndexOptions opt;
  opt.write_stats_file = false;
  WriteTinyIndex(base, Tokens("a b / c d / e"), opt);
  bool ok = false;
  auto h = Loaded(base, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(h->IndexHandler->stats_total_running_words, 5);
  EXPECT_EQ(h->IndexHandler->Stats()->NumberOfTexts(), 3);
}

TEST(IndexHandler, MissingOrDamagedFiles) {
  IsolatedSettings iso;
  std::string base = iso.dir() / "c";
  WriteTinyIndex(base, Tokens("one two three four five six"));
  const std::string tokens = ReadFile(base + ".tokens"), types = ReadFile(base + ".types");
  // Puts both good files back, so that each case starts from a whole index and carries only its
  // own damage.
  auto restore = [&] {
    WriteFile(base + ".tokens", tokens);
    WriteFile(base + ".types", types);
  };
  {
    // .types but no .tokens: the warning names both files; no load.
    WarningCatcher w;
    std::filesystem::remove(base + ".tokens");
    // Starts as true so that a false afterwards can only come from the load.
    bool ok = true;
    Loaded(base, &ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(w.texts.size(), 1u);
    EXPECT_NE(w.texts[0].find(base + ".types"), std::string::npos);
    EXPECT_NE(w.texts[0].find(base + ".tokens"), std::string::npos);
  }
  restore();
  int32_t first_type_pos;
  // In ".types" the offset table starts at byte 61, after the signature and the 4-byte count; its
  // first entry is where the record of word 0 lies. The bytes are copied because that address need
  // not be aligned for an int32_t.
  std::memcpy(&first_type_pos, types.data() + 61, 4);
  // Damage: keep the first `cut` bytes (all when negative), then set the
  // byte at `at` (when not negative) to `value`.
  struct Case {
    const char* what;
    std::string file;
    int64_t cut, at;
    uint8_t value;
    // Whether the load throws or just returns false. Damage in ".tokens" behind a good signature
    // throws; a foreign signature and every fault in ".types" give false.
    bool raises;
  } cases[] = {
      {"foreign signature", ".tokens", -1, 0, static_cast<uint8_t>(tokens[0] ^ 1), false},
      {"tokens cut inside the trailer", ".tokens", static_cast<int64_t>(tokens.size()) - 2000, -1,
       0, true},
      {"huge record count", ".tokens", -1, 60, 0x7F, true},
      {"types cut in the records", ".types", 100, -1, 0, false},
      {"offset outside the file", ".types", -1, 64, 0x7F, false},
      {"word number mismatch", ".types", -1, first_type_pos + 8, 5, false},
  };
  // Takes the bytes by value, so the good copy stays as it was. The cut comes first, and `at` is
  // then checked against the shortened size.
  auto damage = [](std::string s, const Case& c) {
    if (c.cut >= 0) s.resize(static_cast<size_t>(c.cut));
    if (c.at >= 0 && static_cast<size_t>(c.at) < s.size())
      s.replace(static_cast<size_t>(c.at), 1, 1, static_cast<char>(c.value));
    return s;
  };
  for (const auto& c : cases) {
    restore();
    WriteFile(base + c.file, damage(c.file == ".tokens" ? tokens : types, c));
    WarningCatcher w;
    bool ok = true;
    if (c.raises) {
      try {
        Loaded(base, &ok);
        // Records the failure without leaving the test, so the remaining cases still run.
        ADD_FAILURE() << c.what << ": no exception";
      } catch (const EMorvane& e) {
        EXPECT_EQ(std::string(e.what()), "failed to read " + base + ".tokens") << c.what;
      }
    } else {
      Loaded(base, &ok);
      EXPECT_FALSE(ok) << c.what;
    }
  }
}

// A trailer whose count of records not counted cannot be right (negative, or
// more than the records) is a damaged ".tokens", not a total to compute with.
TEST(IndexHandler, ImpossibleNotCountedIsAFailedRead) {
  IsolatedSettings iso;
  std::string base = iso.dir() / "c";
  // Six records are written, so 7 is the smallest count that is too large and -1 the negative one
  // nearest to zero. INT32_MIN is there because subtracting it from 6 does not fit in 32 bits.
  for (int32_t bad : {INT32_MIN, -1, 7}) {
    TinyIndexOptions opt;
    opt.not_counted = bad;
    WriteTinyIndex(base, Tokens("a b c d e f"), opt);
    try {
      Loaded(base);
      ADD_FAILURE() << bad << ": no exception";
    } catch (const EMorvane& e) {
      EXPECT_EQ(std::string(e.what()), "failed to read " + base + ".tokens") << bad;
    }
  }
}
