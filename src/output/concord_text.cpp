#include "output/concord_text.h"

#include "index/text_encoding_choice.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <map>
#include <memory>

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

// Reads a text piece by piece into a TConcordText: the units as decoded,
// the words as the tokenizer gives them.
class TConcordText::TReading {
 public:
  TReading(TConcordText& text, const TTokenizerOptions& options, uint16_t codepage)
      : text_(text), tokenizer_(options, collector_) {
    TEncodingRequest request;
    request.codepage = codepage;
    const TTextExamination ex = ExamineTextFile(text.filename_, request);
    if (ex.stopped) throw EMorvane("stopped reading " + text.filename_);
    if (!ex.fault.empty()) throw EMorvane(ex.fault);
    reader_ = std::make_unique<TTextFileReader>(text.filename_, ex.encoding);
    text.file_size_ = reader_->FileSize();
    tokenizer_.StartText();
  }

  // Reads the next piece; false once the text has been read to its end.
  bool Next() {
    if (ended_) return false;
    if (!reader_->ReadPiece(piece_)) {
      tokenizer_.EndText();
      TakeWords();
      ended_ = true;
      return false;
    }
    MyYieldProcess();
    TDecodedText& t = text_.text_;
    t.units += piece_.units;
    t.offsets.insert(t.offsets.end(), piece_.offsets.begin(), piece_.offsets.end());
    tokenizer_.Feed(piece_);
    TakeWords();
    return true;
  }

  bool Ended() const { return ended_; }
  // The first unit of the last word given, or -1 before the first word: no
  // later word starts before it.
  int64_t LastWordUnit() const { return last_word_unit_; }

 private:
  // The words the tokenizer gave since the last call, placed in the units.
  void TakeWords() {
    const std::vector<int32_t>& offs = text_.text_.offsets;
    const std::u16string& units = text_.text_.units;
    auto unit_of = [&](int32_t byte) {
      return static_cast<size_t>(std::lower_bound(offs.begin(), offs.end(), byte) - offs.begin());
    };
    for (const TTokenCollector::TRaw& r : collector_.raw) {
      TConcordToken t;
      t.word = LowerCase(Utf16ToUtf8(r.word));
      t.byte = r.first_byte;
      const size_t a = unit_of(r.first_byte);
      size_t b = unit_of(r.last_byte);
      if (b < units.size()) b += U16_IS_LEAD(units[b]) ? 2 : 1;
      b = std::min(std::max(b, a), units.size());
      t.unit_a = static_cast<int32_t>(text_.unit_base_ + a);
      t.unit_b = static_cast<int32_t>(text_.unit_base_ + b);
      last_word_unit_ = t.unit_a;
      text_.tokens_.push_back(std::move(t));
    }
    collector_.raw.clear();
  }

  TConcordText& text_;
  TTokenCollector collector_;
  TTokenizer tokenizer_;
  std::unique_ptr<TTextFileReader> reader_;
  TDecodedText piece_;
  bool ended_ = false;
  int64_t last_word_unit_ = -1;
};

TConcordText::TConcordText(const std::string& filename, const TTokenizerOptions& options,
                           uint16_t codepage)
    : filename_(filename) {
  TReading reading(*this, options, codepage);
  while (reading.Next()) {
  }
}

void TConcordText::ReadAroundPlaces(const std::string& filename, const TTokenizerOptions& options,
                                    uint16_t codepage, const std::vector<int64_t>& places,
                                    const TConcordWindow& window,
                                    const std::function<void(size_t, const TConcordText&)>& at) {
  TConcordText text(filename);
  TReading reading(text, options, codepage);
  // Units on either side of the words that Before and After may look at
  // (a character is one or two units).
  const size_t margin = 2 * window.chars + 2;
  // The tokenizer keeps back at most a piece of the file and its longest
  // unprocessed rest of a line; a word not given yet starts within this
  // many units of the end of those read.
  constexpr size_t kUngivenUnits = size_t{8} << 20;
  // Whether the text holds the window around `byte`.
  auto holds = [&](int64_t byte) {
    if (reading.Ended() || byte >= text.file_size_) return true;
    const size_t from = text.TokenAt(byte);
    const size_t last = from + window.tokens_after;
    if (from == text.TokenEnd() || last > text.TokenEnd()) return false;
    return text.UnitEnd() >= static_cast<size_t>(text.Token(last - 1).unit_b) + margin;
  };
  size_t k = 0;
  while (k < places.size()) {
    while (k < places.size() && holds(places[k])) at(k, text), ++k;
    if (k == places.size()) break;
    // Only what the window of the next place needs is kept: its words
    // before it, the units its context may reach back to, and the units
    // where words not given yet start.
    const int64_t next = places[k];
    const size_t from = text.TokenAt(next);
    const size_t t_keep = from > text.token_base_ + window.tokens_before
                              ? from - window.tokens_before
                              : text.token_base_;
    const size_t u_at = text.UnitAt(next);
    size_t u_keep = u_at > margin ? u_at - margin : 0;
    const int64_t word = reading.LastWordUnit();
    if (word >= 0)
      u_keep = std::min(u_keep, static_cast<size_t>(word));
    else
      u_keep =
          std::min(u_keep, text.UnitEnd() > kUngivenUnits ? text.UnitEnd() - kUngivenUnits : 0);
    text.DropBefore(u_keep, t_keep);
    reading.Next();
  }
}

void TConcordText::DropBefore(size_t u, size_t t) {
  // Dropped in bulk, when at least half of what is held can go.
  if (u > unit_base_ && u - unit_base_ >= std::max<size_t>(text_.units.size() / 2, 1 << 16)) {
    const size_t n = std::min(u - unit_base_, text_.units.size());
    text_.units.erase(0, n);
    text_.offsets.erase(text_.offsets.begin(),
                        text_.offsets.begin() + static_cast<std::ptrdiff_t>(n));
    unit_base_ += n;
  }
  if (t > token_base_ && t - token_base_ >= std::max<size_t>(tokens_.size() / 2, 1 << 12)) {
    const size_t n = std::min(t - token_base_, tokens_.size());
    tokens_.erase(tokens_.begin(), tokens_.begin() + static_cast<std::ptrdiff_t>(n));
    token_base_ += n;
  }
}

size_t TConcordText::UnitAt(int64_t byte) const {
  const auto& o = text_.offsets;
  if (byte > INT32_MAX) return UnitEnd();
  return unit_base_ +
         static_cast<size_t>(std::lower_bound(o.begin(), o.end(), static_cast<int32_t>(byte)) -
                             o.begin());
}

size_t TConcordText::TokenAt(int64_t byte) const {
  return token_base_ + static_cast<size_t>(std::lower_bound(tokens_.begin(), tokens_.end(), byte,
                                                            [](const TConcordToken& t, int64_t b) {
                                                              return t.byte < b;
                                                            }) -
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
  const size_t end = std::min(TokenEnd(), from + std::min(reach, TokenEnd()));
  std::map<std::string, int> have;
  size_t best_a = 0, best_b = 0;
  bool any = false;
  size_t a = from;
  for (size_t b = from; b < end; ++b) {
    auto it = need.find(Token(b).word);
    if (it == need.end()) continue;
    if (++have[it->first] <= it->second) --missing;
    while (missing == 0) {
      if (!any || b - a < best_b - best_a) {
        best_a = a;
        best_b = b;
        any = true;
      }
      auto at = need.find(Token(a).word);
      if (at != need.end() && have[at->first]-- <= at->second) ++missing;
      ++a;
    }
  }
  if (!any) return found;
  std::map<std::string, int> left = need;
  bool main_marked = false;
  for (size_t i = best_a; i <= best_b; ++i) {
    auto it = left.find(Token(i).word);
    if (it == left.end() || it->second == 0) continue;
    --it->second;
    found.tokens.push_back(i);
    if (!main_marked && Token(i).word == main) {
      found.main = i;
      main_marked = true;
    }
  }
  if (!main_marked) found.main = found.tokens.front();
  return found;
}

std::string TConcordText::Plain(size_t a, size_t b) const {
  b = std::min(b, UnitEnd());
  if (a >= b) return {};
  std::u16string s = text_.units.substr(a - unit_base_, b - a);
  for (char16_t& u : s)
    if (IsControl(u)) u = u' ';
  return Utf16ToUtf8(s);
}

std::string TConcordText::Before(size_t end, size_t chars) const {
  end = std::min(end, UnitEnd());
  size_t a = end;
  for (size_t n = 0; n < chars && a > unit_base_; ++n) {
    --a;
    if (a > unit_base_ && U16_IS_TRAIL(UnitOf(a)) && U16_IS_LEAD(UnitOf(a - 1))) --a;
  }
  return Plain(a, end);
}

std::string TConcordText::After(size_t start, size_t chars) const {
  const size_t n_units = UnitEnd();
  size_t b = std::min(start, n_units);
  for (size_t n = 0; n < chars && b < n_units; ++n) {
    ++b;
    if (b < n_units && U16_IS_TRAIL(UnitOf(b)) && U16_IS_LEAD(UnitOf(b - 1))) ++b;
  }
  return Plain(start, b);
}

}  // namespace skein
