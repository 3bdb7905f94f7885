// Times the tokenizer with the mark-up and part-of-speech filters on
// generated text of several sizes, fed in pieces of 1 MiB as the index maker
// feeds a text: the time per megabyte must not grow with the size.
//
//   bench_filters [MB ...]   (default: 1 10 100; 3 runs each, medians)
//
// Texts: part-of-speech tagged lines ("The/at dog/nn ./."), lines with
// mark-up and entities ("<p>The <b>dog</b> &amp; ...</p>"), and plain
// lines with neither (each word then has no separator, '>' or ';' to find).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "index/tokenizer.h"

using namespace skein;

namespace {

class CountingSink : public TTokenSink {
 public:
  void Word(std::u16string_view, bool, int32_t) override { ++words; }
  void Mark(uint32_t) override {}
  void SectionStart() override {}
  size_t words = 0;
};

std::u16string Line(std::mt19937& rng, int kind) {
  static const char16_t* const kWords[] = {u"the",  u"dog",   u"ran",  u"over", u"a",
                                           u"hill", u"quick", u"said", u"then", u"home"};
  static const char16_t* const kTags[] = {u"at", u"nn", u"vbd", u"in", u"jj", u"NN1"};
  std::u16string s;
  if (kind == 1) s += u"<p>";
  for (int i = 0; i < 12; ++i) {
    std::u16string w = kWords[rng() % 10];
    switch (kind) {
      case 0:
        s += w + (rng() % 4 ? u"/" : u"_") + kTags[rng() % 6] + u" ";
        break;
      case 1:
        if (rng() % 5 == 0)
          s += u"<b>" + w + u"</b> ";
        else if (rng() % 7 == 0)
          s += w + u" &amp; ";
        else
          s += w + u" ";
        break;
      default:
        s += w + u" ";
    }
  }
  s += kind == 0 ? u"./.\n" : kind == 1 ? u".</p>\n" : u".\n";
  return s;
}

// One piece of about 1 MiB of units of the given kind.
std::u16string Piece(int kind, uint32_t seed) {
  std::mt19937 rng(seed);
  std::u16string s;
  while (s.size() < (size_t{1} << 20)) s += Line(rng, kind);
  return s;
}

double Run(const std::u16string& piece, size_t pieces, TTokenizerOptions o, size_t& words) {
  CountingSink sink;
  TTokenizer tok(o, sink);
  tok.StartText();
  const auto t0 = std::chrono::steady_clock::now();
  TDecodedText d;
  int32_t at = 0;
  for (size_t p = 0; p < pieces; ++p) {
    d.units = piece;
    d.offsets.resize(piece.size());
    for (int32_t& o : d.offsets) o = at++;
    tok.Feed(d);
  }
  tok.EndText();
  words = sink.words;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<size_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(static_cast<size_t>(std::atoi(argv[i])));
  if (sizes.empty()) sizes = {1, 10, 100};
  struct Mode {
    const char* name;
    int kind;
    TTokenizerOptions options;
  };
  const Mode modes[] = {
      {"pos tags, tagged text", 0, {false, false, true}},
      {"mark-up, tagged text", 1, {false, true, false}},
      {"pos tags, untagged text", 2, {false, false, true}},
      {"mark-up, untagged text", 2, {false, true, false}},
      {"no filter, untagged text", 2, {false, false, false}},
  };
  std::printf("%-26s %8s %10s %10s %12s\n", "filter and text", "MB", "words", "s", "s per MB");
  for (const Mode& m : modes) {
    const std::u16string piece = Piece(m.kind, 7);
    const double mb = static_cast<double>(piece.size()) / (1 << 20);
    for (size_t size : sizes) {
      const size_t pieces = std::max<size_t>(1, static_cast<size_t>(size / mb + 0.5));
      std::vector<double> t;
      size_t words = 0;
      for (int r = 0; r < 3; ++r) t.push_back(Run(piece, pieces, m.options, words));
      std::sort(t.begin(), t.end());
      std::printf("%-26s %8.1f %10zu %10.3f %12.4f\n", m.name, pieces * mb, words, t[1],
                  t[1] / (pieces * mb));
      std::fflush(stdout);
    }
  }
  return 0;
}
