#include "output/concord_text.h"

#include "index/text_encoding_choice.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <map>

#include "runtime/text.h"
#include "runtime/yield.h"

namespace skein {

namespace {

// Collects the words with the byte offsets of their first and last
// characters.
class TTokenCollector : public TTokenSink {
 public:
  struct TRaw {
    std::u16string word;
    int32_t first_byte;
    int32_t last_byte;
  };
  void Word(std::u16string_view text, bool, int32_t byte_position) override {
    raw.push_back({std::u16string(text), byte_position, byte_position});
  }
  void WordEnd(int32_t last_char_byte_position) override {
    if (!raw.empty()) raw.back().last_byte = last_char_byte_position;
  }
  void Mark(uint32_t) override {}
  void SectionStart() override {}

  std::vector<TRaw> raw;
};

bool IsControl(char16_t u) {
  return u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029 || (u >= 0x80 && u < 0xA0);
}

}  // namespace

TConcordText::TConcordText(const std::string& filename, const TTokenizerOptions& options,
                           uint16_t codepage)
    : filename_(filename) {
  TEncodingRequest request;
  request.codepage = codepage;
  const TTextExamination ex = ExamineTextFile(filename, request);
  if (ex.stopped) throw EMorvane("stopped reading " + filename);
  if (!ex.fault.empty()) throw EMorvane(ex.fault);
  TTextFileReader reader(filename, ex.encoding);
  file_size_ = reader.FileSize();
  TTokenCollector collector;
  TTokenizer tokenizer(options, collector);
  tokenizer.StartText();
  TDecodedText piece;
  while (reader.ReadPiece(piece)) {
    MyYieldProcess();
    text_.units += piece.units;
    text_.offsets.insert(text_.offsets.end(), piece.offsets.begin(), piece.offsets.end());
    tokenizer.Feed(piece);
  }
  tokenizer.EndText();

  const std::vector<int32_t>& offs = text_.offsets;
  auto unit_of = [&](int32_t byte) {
    return static_cast<size_t>(std::lower_bound(offs.begin(), offs.end(), byte) - offs.begin());
  };
  tokens_.reserve(collector.raw.size());
  for (const TTokenCollector::TRaw& r : collector.raw) {
    TConcordToken t;
    t.word = LowerCase(Utf16ToUtf8(r.word));
    t.byte = r.first_byte;
    const size_t a = unit_of(r.first_byte);
    size_t b = unit_of(r.last_byte);
    if (b < text_.units.size()) b += U16_IS_LEAD(text_.units[b]) ? 2 : 1;
    b = std::min(std::max(b, a), text_.units.size());
    t.unit_a = static_cast<int32_t>(a);
    t.unit_b = static_cast<int32_t>(b);
    tokens_.push_back(std::move(t));
  }
}

size_t TConcordText::UnitAt(int64_t byte) const {
  const auto& o = text_.offsets;
  if (byte > INT32_MAX) return o.size();
  return static_cast<size_t>(std::lower_bound(o.begin(), o.end(), static_cast<int32_t>(byte)) -
                             o.begin());
}

size_t TConcordText::TokenAt(int64_t byte) const {
  return static_cast<size_t>(
      std::lower_bound(tokens_.begin(), tokens_.end(), byte,
                       [](const TConcordToken& t, int64_t b) { return t.byte < b; }) -
      tokens_.begin());
}

TSkeinFound TConcordText::FindSkein(const std::vector<std::string>& words, size_t from,
                                    size_t reach) const {
  TSkeinFound found;
  std::map<std::string, int> need;
  std::string main;
  for (const std::string& w : words) {
    if (w.empty()) continue;
    std::string lw = LowerCase(w);
    if (main.empty() && &w == &words.front()) main = lw;
    ++need[lw];
  }
  if (need.empty()) return found;
  int missing = 0;
  for (const auto& [w, n] : need) missing += n;

  // The shortest window [best_a, best_b] of tokens that holds every word
  // asked for.
  const size_t end = std::min(tokens_.size(), from + std::min(reach, tokens_.size()));
  std::map<std::string, int> have;
  size_t best_a = 0, best_b = 0;
  bool any = false;
  size_t a = from;
  for (size_t b = from; b < end; ++b) {
    auto it = need.find(tokens_[b].word);
    if (it == need.end()) continue;
    if (++have[it->first] <= it->second) --missing;
    while (missing == 0) {
      if (!any || b - a < best_b - best_a) {
        best_a = a;
        best_b = b;
        any = true;
      }
      auto at = need.find(tokens_[a].word);
      if (at != need.end() && have[at->first]-- <= at->second) ++missing;
      ++a;
    }
  }
  if (!any) return found;
  std::map<std::string, int> left = need;
  bool main_marked = false;
  for (size_t i = best_a; i <= best_b; ++i) {
    auto it = left.find(tokens_[i].word);
    if (it == left.end() || it->second == 0) continue;
    --it->second;
    found.tokens.push_back(i);
    if (!main_marked && tokens_[i].word == main) {
      found.main = i;
      main_marked = true;
    }
  }
  if (!main_marked) found.main = found.tokens.front();
  return found;
}

std::string TConcordText::Plain(size_t a, size_t b) const {
  b = std::min(b, text_.units.size());
  if (a >= b) return {};
  std::u16string s = text_.units.substr(a, b - a);
  for (char16_t& u : s)
    if (IsControl(u)) u = u' ';
  return Utf16ToUtf8(s);
}

std::string TConcordText::Before(size_t end, size_t chars) const {
  end = std::min(end, text_.units.size());
  size_t a = end;
  for (size_t n = 0; n < chars && a > 0; ++n) {
    --a;
    if (a > 0 && U16_IS_TRAIL(text_.units[a]) && U16_IS_LEAD(text_.units[a - 1])) --a;
  }
  return Plain(a, end);
}

std::string TConcordText::After(size_t start, size_t chars) const {
  const size_t n_units = text_.units.size();
  size_t b = std::min(start, n_units);
  for (size_t n = 0; n < chars && b < n_units; ++n) {
    ++b;
    if (b < n_units && U16_IS_TRAIL(text_.units[b]) && U16_IS_LEAD(text_.units[b - 1])) ++b;
  }
  return Plain(start, b);
}

}  // namespace skein
