/*
 * Cuts decoded text into words and gives them to the sink with the boundaries between them. Feed
 * gathers pieces in `pending` and hands the part up to a cut point to ProcessUpTo, which blanks
 * tags if asked and calls Process. There ICU's word segments go to WordArrives and the other
 * characters to GapChar, which collects marks. A mark belongs to the word already given, so it is
 * sent before the next word or at a paragraph break. Gap and paragraph state outlives a cut;
 * StartText and EndText clear it.
 */
#include "index/tokenizer.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>

#include <algorithm>

#include "index/index_records.h"
#include "index/markup_filter.h"

namespace skein {

namespace {

constexpr int kHeadingMaxWords = 12;
// A piece without any line break is processed anyway once this long.
constexpr size_t kMaxPendingUnits = 1 << 22;

// An en dash (U+2013) is not among these, so it never joins words.
bool IsHyphen(char16_t c) {
  return c == u'-' || c == 0x2010 || c == 0x2011;
}

bool IsLineBreak(UChar32 c) {
  return c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028;
}

bool IsSentenceEnd(UChar32 c) {
  if (c < 0x80) return c == '.' || c == '!' || c == '?';
  return c == 0x2026 || u_hasBinaryProperty(c, UCHAR_S_TERM);
}

// The grave accent is a symbol in Unicode, so u_ispunct alone would miss it.
bool IsPunctuation(UChar32 c) {
  if (c < 0x80) return c == '`' || u_ispunct(c);
  return u_ispunct(c);
}

bool IsWhiteSpace(UChar32 c) {
  if (c < 0x80) return c == ' ' || c == '\t' || (c >= 0x0A && c <= 0x0D);
  return u_isUWhiteSpace(c);
}

}  // namespace

struct TTokenizer::TImpl {
  TTokenizerOptions options;
  TTokenSink& sink;
  std::unique_ptr<icu::BreakIterator> words;
  UText utext = UTEXT_INITIALIZER;
  TDecodedText pending;   // text not yet processed
  std::u16string folded;  // the normal form of the current word

  // The current text.
  bool have_word = false;  // a word of this text has been given
  bool section_next = false;
  // The gap since the last word.
  uint32_t gap_marks = 0;   // punctuation / sentence, applied at the next word
  int gap_line_breaks = 0;  // line breaks since the last visible character
  // Unlike gap_line_breaks, this outlasts visible characters, so a line that holds only a dash
  // still adds to para_lines.
  bool gap_had_line_break = false;
  int gap_punct_count = 0;
  UChar32 gap_first_punct = 0;
  UChar32 gap_prev = 0;
  // The current paragraph.
  int para_words = 0;
  int para_lines = 1;
  bool para_sentence = false;

  TImpl(const TTokenizerOptions& o, TTokenSink& s) : options(o), sink(s) {
    UErrorCode st = U_ZERO_ERROR;
    words.reset(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), st));
    if (U_FAILURE(st) || !words)
      throw EMorvane(std::string("cannot make the word break iterator: ") + u_errorName(st));
  }
  ~TImpl() { utext_close(&utext); }

  void Reset() {
    pending.Clear();
    have_word = false;
    section_next = false;
    ClearGap();
    para_words = 0;
    para_lines = 1;
    para_sentence = false;
  }

  void ClearGap() {
    gap_marks = 0;
    gap_line_breaks = 0;
    gap_had_line_break = false;
    gap_punct_count = 0;
    gap_first_punct = 0;
    gap_prev = 0;
  }

  void ParagraphBreak() {
    // Further blank lines, and those before the first word, find no words here and mark nothing.
    if (para_words == 0) return;
    sink.Mark(kMarkPunctuation | kMarkSentence | kMarkParagraph);
    if (para_words <= kHeadingMaxWords && para_lines == 1 && !para_sentence) section_next = true;
    para_words = 0;
    para_lines = 1;
    para_sentence = false;
    gap_marks = 0;
    gap_had_line_break = false;
  }

  void GapChar(UChar32 c) {
    UChar32 prev = gap_prev;
    gap_prev = c;
    if (IsLineBreak(c)) {
      if (c == '\n' && prev == '\r') return;  // CR LF is one line break
      gap_had_line_break = true;
      if (++gap_line_breaks >= 2) ParagraphBreak();
      return;
    }
    if (c == 0x2029) {  // paragraph separator (also what paragraph tags become)
      ParagraphBreak();
      return;
    }
    if (c == kSectionBreakChar && options.strip_markup) {
      ParagraphBreak();
      section_next = true;
      return;
    }
    if (IsWhiteSpace(c)) return;
    gap_line_breaks = 0;
    // An opening quote or bracket before the paragraph's first word has no word to be marked on.
    if (!IsPunctuation(c) || para_words == 0) return;
    gap_marks |= kMarkPunctuation;
    if (gap_punct_count++ == 0) gap_first_punct = c;
    if (IsSentenceEnd(c)) {
      gap_marks |= kMarkSentence;
      // Stays set even when WordArrives later takes the full stop for an abbreviation, so "See no.
      // five" is not a heading.
      para_sentence = true;
    }
  }

  void GapRange(const char16_t* s, int32_t a, int32_t b) {
    for (int32_t i = a; i < b;) {
      UChar32 c;
      U16_NEXT(s, i, b, c);
      GapChar(c);
    }
  }

  void WordArrives(const char16_t* s, int32_t a, int32_t b, const int32_t* offsets) {
    if (have_word && para_words > 0) {
      uint32_t marks = gap_marks;
      // In "approx. five" the gap holds one "." and the next word is lower-case, so the sentence
      // bit goes; in "etc.) and" the bracket makes the count 2 and it stays.
      if ((marks & kMarkSentence) && gap_punct_count == 1 && gap_first_punct == '.') {
        UChar32 first;
        int32_t i = a;
        U16_NEXT(s, i, b, first);
        if (u_islower(first)) marks = kMarkPunctuation;  // an abbreviation
      }
      if (marks) sink.Mark(marks);
      // Counted when a word follows, so the line break after a heading's last word leaves
      // para_lines at 1.
      if (gap_had_line_break) ++para_lines;
    }
    ClearGap();
    if (section_next) {
      sink.SectionStart();
      section_next = false;
    }
    EmitWord(s, a, b, offsets[a]);
    sink.WordEnd(offsets[b - 1]);
    have_word = true;
    ++para_words;
  }

  // Digits are looked for before case is considered, so "B2B" becomes "#" under keep_case too.
  void EmitWord(const char16_t* s, int32_t a, int32_t b, int32_t offset) {
    bool ascii = true;
    for (int32_t i = a; i < b; ++i) {
      char16_t u = s[i];
      if (u >= '0' && u <= '9') {
        sink.Word(u"#", true, offset);
        return;
      }
      if (u >= 0x80) ascii = false;
    }
    // Digits of other scripts, some outside the BMP, need whole code points.
    if (!ascii) {
      for (int32_t i = a; i < b;) {
        UChar32 c;
        U16_NEXT(s, i, b, c);
        if (u_isdigit(c)) {
          sink.Word(u"#", true, offset);
          return;
        }
      }
    }
    if (options.keep_case) {
      sink.Word(std::u16string_view(s + a, static_cast<size_t>(b - a)), false, offset);
      return;
    }
    if (ascii) {
      folded.resize(static_cast<size_t>(b - a));
      for (int32_t i = a; i < b; ++i) {
        char16_t u = s[i];
        folded[static_cast<size_t>(i - a)] = (u >= 'A' && u <= 'Z') ? u + 32 : u;
      }
    } else {
      folded.resize(static_cast<size_t>(b - a) + 8);
      for (;;) {
        UErrorCode st = U_ZERO_ERROR;
        int32_t n =
            u_strToLower(folded.data(), static_cast<int32_t>(folded.size()), s + a, b - a, "", &st);
        if (st == U_BUFFER_OVERFLOW_ERROR) {
          // n is now the full length needed, as lower-casing can lengthen a word by more than the
          // 8 spare units, and the second try fits.
          folded.resize(static_cast<size_t>(n));
          continue;
        }
        if (U_FAILURE(st)) n = b - a, folded.assign(s + a, s + b);
        folded.resize(static_cast<size_t>(n));
        break;
      }
    }
    sink.Word(folded, false, offset);
  }

  // Processes units [0, n) of `pending`.
  void Process(int32_t n) {
    if (n <= 0) return;
    const char16_t* s = pending.units.data();
    const int32_t* offsets = pending.offsets.data();
    UErrorCode st = U_ZERO_ERROR;
    // ICU reads `pending` in place, so its units must not move before the last flush; ProcessUpTo
    // erases them afterwards.
    utext_openUChars(&utext, s, n, &st);
    words->setText(&utext, st);
    if (U_FAILURE(st)) throw EMorvane(std::string("word break iterator: ") + u_errorName(st));

    int32_t word_a = -1, word_b = -1;  // a word not yet given (it may be joined)
    int32_t hyphen = -1;               // a hyphen right after it
    // Gives the word first and then its held hyphen, which turned out to be part of the gap.
    auto flush = [&] {
      if (word_a >= 0) WordArrives(s, word_a, word_b, offsets);
      word_a = -1;
      if (hyphen >= 0) GapChar(s[hyphen]);
      hyphen = -1;
    };
    int32_t a = words->first();
    for (int32_t b = words->next(); b != icu::BreakIterator::DONE; a = b, b = words->next()) {
      if (words->getRuleStatus() >= UBRK_WORD_NONE_LIMIT) {
        // In "term-end" the word from 0 to 4 and the hyphen at 4 are held; the segment starting at
        // 5 extends word_b to 8. Clearing hyphen lets "mother-in-law" go on joining.
        if (word_a >= 0 && hyphen >= 0 && a == hyphen + 1) {
          word_b = b;  // word-hyphen-word: one word
          hyphen = -1;
          continue;
        }
        flush();
        word_a = a;
        word_b = b;
        continue;
      }
      // In "a--b" the second hyphen fails this test as one is already held, so both become gap
      // characters.
      if (word_a >= 0 && hyphen < 0 && a == word_b && b == a + 1 && IsHyphen(s[a])) {
        hyphen = a;
        continue;
      }
      flush();
      GapRange(s, a, b);
    }
    flush();
  }

  // Where the text can be cut: after the last line break that is not inside
  // a tag; 0 when there is none.
  size_t CutPoint() const {
    const std::u16string& u = pending.units;
    size_t end = u.size();
    // In "a\nb<p\nid" the last break, at unit 5, lies in the tag opened at 3, so the search
    // resumes before that tag and the cut is 2. After 8 such tries it gives up and the text waits
    // for more.
    for (int tries = 0; tries < 8; ++tries) {
      size_t nl = u.find_last_of(u"\n\r\u2029", end == 0 ? 0 : end - 1);
      if (nl == std::u16string::npos || end == 0) return 0;
      size_t cut = nl + 1;
      if (!options.strip_markup) return cut;
      size_t lt = u.find_last_of(u'<', nl);
      if (lt == std::u16string::npos) return cut;
      size_t gt = u.find(u'>', lt);
      if (gt != std::u16string::npos && gt < cut) return cut;
      end = lt;  // the line break lies inside a tag: look before the tag
    }
    return 0;
  }

  void ProcessUpTo(size_t cut) {
    size_t n = cut;
    if (options.strip_markup) n = StripMarkup(pending, n);
    if (options.strip_pos_tags) n = StripPosTags(pending, n);
    Process(static_cast<int32_t>(n));
    // Both arrays lose the same count, so units[i] still pairs with offsets[i].
    pending.units.erase(0, n);
    pending.offsets.erase(pending.offsets.begin(),
                          pending.offsets.begin() + static_cast<std::ptrdiff_t>(n));
  }
};

TTokenizer::TTokenizer(const TTokenizerOptions& options, TTokenSink& sink)
    : impl_(std::make_unique<TImpl>(options, sink)) {}

TTokenizer::~TTokenizer() = default;

void TTokenizer::StartText() {
  impl_->Reset();
}

void TTokenizer::Feed(TDecodedText& piece) {
  auto& p = impl_->pending;
  if (p.units.empty()) {
    // Swapping avoids a copy and hands the emptied buffers back to the caller for its next piece.
    std::swap(p, piece);
  } else {
    p.units.append(piece.units);
    p.offsets.insert(p.offsets.end(), piece.offsets.begin(), piece.offsets.end());
  }
  piece.Clear();
  size_t cut = impl_->CutPoint();
  // About four million units without a usable line break: a cut after the last space or tab still
  // keeps words whole; without either, everything is processed.
  if (cut == 0 && p.units.size() > kMaxPendingUnits) {
    size_t sp = p.units.find_last_of(u" \t");
    cut = sp == std::u16string::npos ? p.units.size() : sp + 1;
  }
  if (cut > 0) impl_->ProcessUpTo(cut);
}

void TTokenizer::EndText() {
  // Nothing can follow, so the held last line is processed without a cut point.
  impl_->ProcessUpTo(impl_->pending.units.size());
  impl_->Reset();
}

}  // namespace skein
