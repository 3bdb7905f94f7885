// An index made by the index maker loads in the index handler with every
// chain, total and text as the input gives them, in 8-bit and 16-bit form.
#include <gtest/gtest.h>

#include "holder_fixture.h"
#include "index/index_maker.h"

using namespace skein;
using namespace skein::test;

namespace {

struct Loaded {
  std::unique_ptr<T_WholeSkeinHolder> holder;
  TIndexMakerSummary summary;
};

Loaded MakeAndLoad(const IsolatedSettings& iso, const std::string& name, bool ansi) {
  TIndexMakerOptions o;
  o.output = iso.dir() / (name + ".tokens");
  o.inputs = {iso.dir() / "texts"};
  o.ansi = ansi;
  TIndexMaker maker(o);
  maker.SetWarningRoutine([](const std::string&) {});
  Loaded l;
  l.summary = maker.Run();
  l.holder = MakeHolder(o.output);
  EXPECT_TRUE(l.holder->IndexHandler->LoadedTheFiles());
  return l;
}

}  // namespace

TEST(IndexRoundTrip, MakerOutputLoadsWithChainsTotalsAndTexts) {
  IsolatedSettings iso;
  std::filesystem::create_directories(iso.dir() / "texts");
  WriteFile(iso.dir() / "texts/one.txt",
            "Café au lait, s'il vous plaît. The term-end exams don't start till 9 May.\n\n"
            "A new paragraph; with punctuation! And 42 numbers.\n");
  WriteFile(iso.dir() / "texts/two.txt",
            "\xEF\xBB\xBF"
            "Naïve café owners open at 7.\n");
  WriteFile(iso.dir() / "texts/three.txt", "No numbers here, only words and words.\n");

  Loaded u = MakeAndLoad(iso, "u", false), a = MakeAndLoad(iso, "a", true);
  for (Loaded* l : {&u, &a}) {
    TIndexHandler& ih = *l->holder->IndexHandler;
    EXPECT_EQ(ih.Stats()->NumberOfTexts(), 3);
    EXPECT_EQ(ih.TotalTokensInIndex, l->summary.running_words);
    EXPECT_EQ(ih.Stats()->TotalRunningWords(), l->summary.running_words);
    EXPECT_EQ(ih.TokenEntries(), l->summary.tokens);
    EXPECT_EQ(ih.overall_index_types, l->summary.types);
    // Every type's chain visits exactly freq tokens, ascending, of its word.
    int64_t visited = 0;
    ih.TypeIndexTree.Traverse([&](TIndexTypeRec& r) {
      int32_t pos = r.first_token_place, n = 0, prev = -1;
      while (pos >= 0) {
        TTokensFileRec rec;
        ASSERT_EQ(ih.TokenStream()->ReadTokenRecWithoutMarkers(pos, rec), r.word_type_num);
        ASSERT_GT(pos, prev);
        prev = pos;
        pos = rec.next_known_token;
        ASSERT_LE(++n, r.freq);
      }
      EXPECT_EQ(n, r.freq) << r.w;
      EXPECT_EQ(prev, r.last_token_place) << r.w;
      visited += n;
    });
    EXPECT_EQ(visited, ih.TokenEntries());
    // The last record of the corpus ends a text.
    TTokensFileRec last;
    ih.TokenStream()->ReadTokenRec(ih.TokenEntries() - 1, last);
    EXPECT_EQ(last.Markers(), 8u);
  }
  ASSERT_EQ(u.summary.types, a.summary.types);
  for (uint32_t w = 0; w < static_cast<uint32_t>(u.summary.types); ++w)
    EXPECT_EQ(u.holder->WordFromWordnumber(w), a.holder->WordFromWordnumber(w));
  // Hyphen and apostrophe words stay whole; numbers are "#".
  std::set<std::string> words;
  for (uint32_t w = 0; w < static_cast<uint32_t>(u.summary.types); ++w)
    words.insert(u.holder->WordFromWordnumber(w));
  for (const char* w : {"café", "naïve", "term-end", "don't", "#"})
    EXPECT_TRUE(words.count(w)) << w;
}
