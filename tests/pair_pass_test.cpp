// The pair association pass and the base-pairs files it leads to, checked
// against a brute-force count and on the edge cases of boundaries and limits.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <tuple>

#include "holder_fixture.h"
#include "index/pair_rec.h"
#include "runtime/progress.h"
#include "runtime/tuning.h"
#include "runtime/yield.h"
#include "test_front_end.h"

using namespace skein;
using namespace skein::test;

namespace {

struct PairKey {
  uint32_t base, partner;
  bool operator<(const PairKey& o) const {
    return std::tie(base, partner) < std::tie(o.base, o.partner);
  }
};
struct PairData {
  int32_t base_freq = 0, partner_freq = 0, joint = 0, texts = 0;
  std::vector<int32_t> positions;
  std::vector<int32_t> by_distance;
};

// Runs the pass alone and collects what the callback receives, in order.
struct Reported {
  uint32_t base;
  TPairRec rec;
  std::vector<int32_t> wheres;
};
std::vector<Reported> RunPass(T_WholeSkeinHolder& h, bool both, int span, uint8_t stop_at,
                              int min_freq = 1, float max_percent = 100, bool omit_same = true) {
  auto& ih = *h.IndexHandler;
  TMutual_info_settings32 r = ih.IndexSettings.relations();
  r.set_span(span);
  r.set_stop_at(stop_at);
  r.set_to_left_and_right(both);
  r.set_min_freq(min_freq);
  r.set_max_percent(max_percent);
  r.set_omit_same_word(omit_same);
  r.set_omit_numbers(true);
  ih.IndexSettings.set_relations(r);
  ih.IndexSettings.set_process_all(true);
  ih.TokenIndexTree.MI_store_all_positions = true;
  std::vector<Reported> out;
  ih.ComputeMIAssociation([&](void*, uint32_t base, int32_t, TPairRec& rec) {
    out.push_back({base, rec, rec.wheres ? rec.wheres->Values() : std::vector<int32_t>{}});
  });
  return out;
}

const Reported* Find(const std::vector<Reported>& v, uint32_t base, uint32_t partner) {
  for (const auto& r : v)
    if (r.base == base && r.rec.word_type_number == partner) return &r;
  return nullptr;
}

// Reads every pair record back through the store.
std::map<PairKey, PairData> ReadPairs(T_WholeSkeinHolder& h, int32_t* entries = nullptr) {
  std::map<PairKey, PairData> out;
  int32_t n = h.BasePairsEntries();
  if (entries) *entries = n;
  auto& store = *h.base_pairs_index;
  store.indexfile->Seek(0);
  for (int32_t i = 0; i < n; ++i) {
    TThreeIntRec e = store.indexfile->ReadARec();
    store.Seek(e.filepos);
    TPairRecordHead head;
    store.ReadBuffer(&head, sizeof head);
    EXPECT_EQ(head.signature, kPairSignature);
    EXPECT_EQ(head.base_word, e.TypeRecs[0]);
    EXPECT_EQ(head.partner, e.TypeRecs[1]);
    TMVLongintList pos;
    EXPECT_TRUE(pos.ReadFromStream(store));
    PairData d{head.base_freq, head.partner_freq, head.joint_freq, head.n_texts, pos.Values(), {}};
    out[{head.base_word, head.partner}] = d;
  }
  return out;
}

// Brute force straight from the token list.
std::map<PairKey, PairData> BruteForce(const std::vector<TinyToken>& toks,
                                       const std::map<std::string, uint32_t>& num, int span,
                                       uint8_t stop_at, bool both, int min_freq, int min_texts) {
  auto stops = [&](uint32_t m) {
    if (m & 8) return true;
    if (stop_at == 1) return (m & 1) != 0;
    if (stop_at == 2) return (m & 2) != 0;
    if (stop_at >= 3 && stop_at <= 5) return (m & 4) != 0;
    return false;
  };
  std::map<uint32_t, int32_t> freq;
  for (const auto& t : toks) ++freq[num.at(t.word)];
  std::map<PairKey, PairData> acc;
  std::map<PairKey, int32_t> last_text;
  auto add = [&](uint32_t a, size_t q) {
    uint32_t b = num.at(toks[q].word);
    if (a == b || toks[q].word.find('#') != std::string::npos) return;
    PairKey k{a, b};
    auto& d = acc[k];
    d.joint++;
    d.positions.push_back(static_cast<int32_t>(q));
    auto lt = last_text.find(k);
    if (lt == last_text.end() || lt->second != toks[q].text) {
      d.texts++;
      last_text[k] = toks[q].text;
    }
  };
  for (size_t p = 0; p < toks.size(); ++p) {
    uint32_t a = num.at(toks[p].word);
    if (freq[a] < min_freq || toks[p].word.find('#') != std::string::npos) continue;
    if (both)
      for (int d = 1; d <= span && static_cast<int>(p) - d >= 0; ++d) {
        size_t q = p - static_cast<size_t>(d);
        if (stops(toks[q].markers)) break;
        add(a, q);
      }
    for (int d = 1; d <= span && p + static_cast<size_t>(d) < toks.size(); ++d) {
      if (stops(toks[p + static_cast<size_t>(d) - 1].markers)) break;
      add(a, p + static_cast<size_t>(d));
    }
  }
  std::map<PairKey, PairData> out;
  for (auto& [k, d] : acc) {
    if (d.joint < min_freq || d.texts < min_texts) continue;
    d.base_freq = freq[k.base];
    d.partner_freq = freq[k.partner];
    std::sort(d.positions.begin(), d.positions.end());
    out[k] = d;
  }
  return out;
}

}  // namespace

TEST(PairPass, BoundariesAndDistances) {
  IsolatedSettings iso;
  std::string base = iso.dir() / "c";
  // a b c. d e / f g  (c ends a sentence; e ends text 1)
  auto toks = Tokens("a b c. d e / f g");
  auto num = WriteTinyIndex(base, toks);
  auto h = MakeHolder(base + ".tokens");
  ASSERT_TRUE(h->IndexHandler->LoadedTheFiles());

  auto r = RunPass(*h, /*both=*/true, /*span=*/2, /*stop_at=*/2);
  // a pairs with b (1) and c (2); not with d, beyond the sentence end.
  EXPECT_TRUE(Find(r, num["a"], num["c"]));
  EXPECT_FALSE(Find(r, num["a"], num["d"]));
  // c ends the sentence: no rightward partner; its left partners are a and b.
  EXPECT_FALSE(Find(r, num["c"], num["d"]));
  EXPECT_TRUE(Find(r, num["c"], num["a"]));
  // d looking left stops before c, which ends the preceding sentence.
  EXPECT_FALSE(Find(r, num["d"], num["c"]));
  // the end of text is never crossed, in either direction, whatever stop_at.
  for (uint8_t stop : {0, 6}) {
    auto all = RunPass(*h, true, 2, stop);
    EXPECT_FALSE(Find(all, num["e"], num["f"])) << int(stop);
    EXPECT_FALSE(Find(all, num["f"], num["e"])) << int(stop);
    EXPECT_TRUE(Find(all, num["c"], num["d"])) << int(stop);
  }
  // The first token of the corpus looking left reads nothing and still pairs right.
  const Reported* ab = Find(r, num["a"], num["b"]);
  ASSERT_TRUE(ab);
  EXPECT_EQ(ab->wheres, (std::vector<int32_t>{1}));
}

TEST(PairPass, JointFrequenciesByDistanceTextsAndOrder) {
  IsolatedSettings iso;
  std::string base = iso.dir() / "c";
  // node n; partner p twice at distance 2 in text 1, once at distance 1 in text 2.
  auto num = WriteTinyIndex(base, Tokens("n x p n y p / n p z"));
  auto h = MakeHolder(base + ".tokens");
  ASSERT_TRUE(h->IndexHandler->LoadedTheFiles());
  auto r = RunPass(*h, false, 2, 0);
  const Reported* np = Find(r, num["n"], num["p"]);
  ASSERT_TRUE(np);
  EXPECT_EQ(np->rec.joint_freqs, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(np->rec.gaps, np->rec.joint_freqs);
  EXPECT_EQ(np->rec.joint_freq_over_span, 3);
  EXPECT_EQ(np->rec.n_files, 2);
  // Node words in locale order of their texts, partners in ascending word number.
  std::vector<std::string> order;
  for (const auto& x : r) {
    std::string w = h->WordFromWordnumber(x.base);
    if (order.empty() || order.back() != w) order.push_back(w);
  }
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << ::testing::PrintToString(order);
  for (size_t i = 1; i < r.size(); ++i)
    if (r[i].base == r[i - 1].base) {
      EXPECT_LT(r[i - 1].rec.word_type_number, r[i].rec.word_type_number);
    }
}

TEST(PairPass, LimitsOnNodesAndPairs) {
  IsolatedSettings iso;
  std::string base = iso.dir() / "c";
  // 200 tokens: "f" forms exactly 1.5 % (3 of 200).
  std::string text = "f a f a f a";
  for (int i = 0; i < 194; ++i) text += " w" + std::to_string(i);
  auto num = WriteTinyIndex(base, Tokens(text));
  auto h = MakeHolder(base + ".tokens");
  ASSERT_TRUE(h->IndexHandler->LoadedTheFiles());
  auto has_node = [&](const std::vector<Reported>& v, const char* w) {
    for (const auto& x : v)
      if (x.base == num[w]) return true;
    return false;
  };
  EXPECT_TRUE(has_node(RunPass(*h, false, 1, 0, 1, 1.5f), "f"));   // equal passes
  EXPECT_FALSE(has_node(RunPass(*h, false, 1, 0, 1, 1.4f), "f"));  // above is skipped
  EXPECT_TRUE(RunPass(*h, false, 1, 0, 1, 0.0f).empty());          // no node at all
  // min_freq 3: f→a co-occurs 3 times and is reported; a node with freq 1 is not processed.
  auto r3 = RunPass(*h, false, 1, 0, 3);
  EXPECT_TRUE(Find(r3, num["f"], num["a"]));
  EXPECT_FALSE(has_node(r3, "w0"));
  auto r4 = RunPass(*h, false, 1, 0, 4);
  EXPECT_FALSE(Find(r4, num["f"], num["a"]));
}

TEST(PairPass, SameWordCountedOnlyWhenNotOmitted) {
  IsolatedSettings iso;
  std::string base = iso.dir() / "c";
  auto num = WriteTinyIndex(base, Tokens("x y x"));
  auto h = MakeHolder(base + ".tokens");
  ASSERT_TRUE(h->IndexHandler->LoadedTheFiles());
  auto kept = RunPass(*h, true, 2, 0, 1, 100, /*omit_same=*/false);
  const Reported* xx = Find(kept, num["x"], num["x"]);
  ASSERT_TRUE(xx);
  EXPECT_EQ(xx->rec.joint_freqs, (std::vector<int32_t>{0, 0, 2}));  // once from each side
  EXPECT_FALSE(Find(RunPass(*h, true, 2, 0), num["x"], num["x"]));
}

TEST(PairPass, StopDuringAFrequentNodeReportsItsPartnersSoFar) {
  IsolatedSettings iso;
  std::string base = iso.dir() / "c";
  std::string text;
  for (int i = 0; i < 400; ++i) text += "aa p" + std::to_string(i % 50) + " ";
  text += "zz q";
  auto num = WriteTinyIndex(base, Tokens(text));
  auto h = MakeHolder(base + ".tokens");
  ASSERT_TRUE(h->IndexHandler->LoadedTheFiles());
  // Stop once the first node word has been scanning for a while.
  int yields = 0;
  SetYieldIntervalMs(0);
  test::SetYieldHook([&] {
    if (Progress().Params().ShortMessage() == u"aa" && ++yields == 40) CurrentStop().Set(2);
  });
  auto r = RunPass(*h, false, 1, 0);
  test::SetYieldHook(nullptr);
  SetYieldIntervalMs(50);
  CurrentStop().Set(0);
  ASSERT_FALSE(r.empty());
  for (const auto& x : r) EXPECT_EQ(x.base, num["aa"]);  // no later node word
  int32_t total = 0;
  for (const auto& x : r) total += x.rec.joint_freq_over_span;
  EXPECT_LT(total, 400);
}

TEST(BuildPairs, FilesMatchABruteForceCount) {
  IsolatedSettings iso;
  std::string base = iso.dir() / "c";
  // A random corpus of 3 texts with every kind of boundary.
  std::mt19937 rng(7);
  std::vector<TinyToken> toks;
  const char* words[] = {"the", "cat", "sat", "on", "mat", "dog", "ran", "#", "a", "b"};
  for (int t = 1; t <= 3; ++t)
    for (int i = 0; i < 400; ++i) {
      uint32_t m = 0;
      int roll = static_cast<int>(rng() % 20);
      if (roll == 0)
        m = 1;
      else if (roll == 1)
        m = 3;
      else if (roll == 2)
        m = 7;
      toks.push_back({words[rng() % 10], m, t});
    }
  for (size_t i = 1; i < toks.size(); ++i)
    if (toks[i].text != toks[i - 1].text) toks[i - 1].markers = 8;
  toks.back().markers = 8;
  auto num = WriteTinyIndex(base, toks);

  struct Case {
    int span;
    uint8_t stop_at;
    bool both;
    int min_freq, min_texts;
  } cases[] = {{5, 6, true, 1, 1}, {3, 2, false, 3, 1}, {4, 1, true, 2, 2}, {2, 3, true, 1, 3}};
  for (const auto& c : cases) {
    SetRelations(c.span, c.stop_at, c.both, c.min_freq, 100.0f, c.min_texts);
    // The node words spread over both threads in units of a few
    // occurrences must give the files a single unit gives, byte for byte
    // (the notes, which hold the time, aside).
    auto build = [&](int64_t unit) {
      auto h = MakeHolder(base + ".tokens");
      EXPECT_TRUE(h->IndexHandler->LoadedTheFiles());
      {
        TTuningOverride tuning;
        tuning->pass_unit_occurrences = unit;
        h->StartBuildingIndexPairs(PairSettings({}));
      }
      h->OpenStore();
      const int64_t notes = h->NotesPositionInBaseIndex();
      h->CloseStore();
      EXPECT_GT(notes, 0);
      return std::make_pair(ReadFile(base + ".base_pairs"),
                            ReadFile(base + ".base_index").substr(0, static_cast<size_t>(notes)));
    };
    const auto one_unit = build(int64_t{1} << 40);
    EXPECT_TRUE(build(7) == one_unit) << "span " << c.span;
    auto h = MakeHolder(base + ".tokens");
    ASSERT_TRUE(h->IndexHandler->LoadedTheFiles());
    bool any = h->StartBuildingIndexPairs(PairSettings({}));
    int32_t entries = 0;
    auto got = ReadPairs(*h, &entries);
    auto want = BruteForce(toks, num, c.span, c.stop_at, c.both, c.min_freq, c.min_texts);
    EXPECT_EQ(any, !want.empty());
    EXPECT_EQ(static_cast<size_t>(entries), got.size());
    ASSERT_EQ(got.size(), want.size()) << "span " << c.span;
    for (const auto& [k, w] : want) {
      auto it = got.find(k);
      ASSERT_NE(it, got.end());
      EXPECT_EQ(it->second.joint, w.joint);
      EXPECT_EQ(it->second.texts, w.texts);
      EXPECT_EQ(it->second.base_freq, w.base_freq);
      EXPECT_EQ(it->second.partner_freq, w.partner_freq);
      EXPECT_EQ(it->second.positions, w.positions);
    }
  }
}

TEST(BuildPairs, SentinelsNotesAndEmptyBuild) {
  IsolatedSettings iso;
  std::string base = iso.dir() / "c";
  WriteTinyIndex(base, Tokens("alpha beta / gamma delta"));
  SetRelations(5, 0, true, /*min_freq=*/5);  // nothing qualifies
  auto h = MakeHolder(base + ".tokens");
  ASSERT_TRUE(h->IndexHandler->LoadedTheFiles());
  EXPECT_FALSE(h->StartBuildingIndexPairs(PairSettings({})));
  EXPECT_FALSE(h->base_pairs_index);
  EXPECT_EQ(std::filesystem::file_size(base + ".base_pairs"), 61u);
  EXPECT_EQ(std::filesystem::file_size(base + ".base_index_sk"), 0u);
  TBPIndexFileStream bi(base + ".base_index", fmOpenReadShared);
  TThreeIntRec s1 = bi.ReadARec(), s2 = bi.ReadARec();
  EXPECT_EQ(s1.TypeRecs, (std::vector<uint32_t>{kSentinelWord, kSentinelWord}));
  EXPECT_EQ(s1.filepos, 61);
  EXPECT_EQ(s2.filepos, 20);
  TMorvaneStringlist notes;
  ASSERT_TRUE(notes.ReadFromStream(bi));
  ASSERT_GE(notes.Count(), 5);
  EXPECT_EQ(notes.lines[0], "Skeins");
  EXPECT_EQ(bi.Remaining(), 0);
  EXPECT_EQ(h->BasePairsEntries(), 0);
}

TEST(BuildPairs, MinTextsDropsPairsWithoutTrace) {
  IsolatedSettings iso;
  std::string base = iso.dir() / "c";
  auto num = WriteTinyIndex(base, Tokens("a b / a b / a c"));
  SetRelations(1, 0, false, 1, 100, /*min_texts=*/2);
  auto h = MakeHolder(base + ".tokens");
  ASSERT_TRUE(h->IndexHandler->LoadedTheFiles());
  ASSERT_TRUE(h->StartBuildingIndexPairs(PairSettings({})));
  int32_t entries = 0;
  auto got = ReadPairs(*h, &entries);
  EXPECT_EQ(entries, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got.begin()->first.partner, num["b"]);
}

// Skipping entries in blocks ends where reading them one by one ends, and
// fails with the same message wherever the file is cut or damaged.
TEST(BuildPairs, SkippingEntriesMatchesReadingThem) {
  IsolatedSettings iso;
  const std::string name = iso.dir() / "x.base_index";
  std::string bytes;
  auto add = [&](std::vector<uint32_t> words) {
    const int32_t n = static_cast<int32_t>(words.size());
    bytes.append(reinterpret_cast<const char*>(&n), 4);
    bytes.append(reinterpret_cast<const char*>(words.data()), 4 * words.size());
    const int64_t pos = 12345;
    bytes.append(reinterpret_cast<const char*>(&pos), 8);
  };
  for (int i = 0; i < 5000; ++i) add({1, 2});  // more than one read block
  add({});
  add({7});
  add({3, 4, 5});
  const size_t whole = bytes.size();
  auto outcome = [&](bool skip, int64_t n) {
    TBPIndexFileStream bi(name, fmOpenReadShared);
    try {
      if (skip) {
        bi.SkipRecs(n);
      } else {
        for (int64_t k = 0; k < n; ++k) bi.ReadARec();
      }
      return std::to_string(bi.Position());
    } catch (const EStreamError& e) {
      return std::string(e.what()) + " at " + std::to_string(bi.Position());
    }
  };
  struct Case {
    size_t cut;      // file length
    int32_t change;  // a count replaced at offset 20 * 5000 (-1: none)
  } cases[] = {{whole, -1}, {whole - 3, -1},  {whole - 10, -1}, {20 * 5000 + 2, -1},
               {whole, -5}, {whole, 1 << 20}, {20 * 5000, -1},  {20 * 2500 + 7, -1}};
  for (const Case& c : cases) {
    std::string b = bytes.substr(0, c.cut);
    if (c.change != -1 && b.size() >= 20 * 5000 + 4) std::memcpy(&b[20 * 5000], &c.change, 4);
    WriteFile(name, b);
    for (int64_t n : {int64_t{5000}, int64_t{5003}, int64_t{5004}}) {
      SCOPED_TRACE("cut " + std::to_string(c.cut) + " change " + std::to_string(c.change) + ", " +
                   std::to_string(n) + " entries");
      EXPECT_EQ(outcome(true, n), outcome(false, n));
    }
  }
}
