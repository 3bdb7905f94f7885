// The settings records, with their exact sizes. Each record is a byte array
// (so that it can be stored in and read from files as it lies) with typed
// accessors for the named fields. Offsets are documented in docs/formats.md.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace skein {

// Typed access to a little-endian field of a byte record.
template <size_t N>
struct TByteRecord {
  std::array<uint8_t, N> bytes{};

  template <typename T>
  T Get(size_t off) const {
    static_assert(std::is_trivially_copyable_v<T>);
    T v;
    std::memcpy(&v, bytes.data() + off, sizeof v);
    return v;
  }
  template <typename T>
  void Set(size_t off, T v) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(bytes.data() + off, &v, sizeof v);
  }
  bool GetBool(size_t off) const { return bytes[off] != 0; }
  void SetBool(size_t off, bool v) { bytes[off] = v ? 1 : 0; }
  // Zero-terminated UTF-16 text of at most max_units code units, as UTF-8.
  std::string GetText16(size_t off, size_t max_units) const;
  void SetText16(size_t off, size_t max_units, const std::string& utf8);
  void Clear() { bytes.fill(0); }
  static constexpr size_t Size() { return N; }
  bool operator==(const TByteRecord&) const = default;
};

std::string GetText16Impl(const uint8_t* p, size_t max_units);
void SetText16Impl(uint8_t* p, size_t max_units, const std::string& utf8);

template <size_t N>
std::string TByteRecord<N>::GetText16(size_t off, size_t max_units) const {
  return GetText16Impl(bytes.data() + off, max_units);
}
template <size_t N>
void TByteRecord<N>::SetText16(size_t off, size_t max_units, const std::string& utf8) {
  SetText16Impl(bytes.data() + off, max_units, utf8);
}

// ---- textsett_rec32: text settings, 3,028 bytes.
struct textsett_rec32 : TByteRecord<3028> {
  static constexpr size_t kLCID = 4;          // uint32
  static constexpr size_t kLanguageName = 8;  // 18 UTF-16 units
  static constexpr size_t kLanguageNameUnits = 18;
  static constexpr size_t kCodePage = 46;     // uint16
  static constexpr size_t kDisplayFont = 48;  // 100 UTF-16 units
  static constexpr size_t kFontUnits = 100;
  static constexpr size_t kDisplayFontSize = 248;  // int32
  static constexpr size_t kPrintFont = 252;        // 100 UTF-16 units
  static constexpr size_t kPrintFontSize = 452;    // int32
  static constexpr size_t kUnwantedTags = 456;     // 24 bytes
  static constexpr size_t kIgnoreTags = 480;       // bool
  static constexpr size_t kIgnoreTagType = 481;    // uint8
  static constexpr size_t kSelectWithin = 482;     // bool
  static constexpr size_t kSelectBetween = 483;    // bool
  static constexpr size_t kFilledMark = 936;       // uint16, non-zero in a filled record
  static constexpr size_t kMarkers = 940;          // markers 14..21, 204 bytes each
  static constexpr size_t kMarkerSize = 204;       // 100 UTF-16 units + flag + 3 spare
  static constexpr size_t kMarkerUnits = 100;

  uint32_t lcid() const { return Get<uint32_t>(kLCID); }
  void set_lcid(uint32_t v) { Set(kLCID, v); }
  uint16_t codepage() const { return Get<uint16_t>(kCodePage); }
  void set_codepage(uint16_t v) { Set(kCodePage, v); }
  std::string language_name() const { return GetText16(kLanguageName, kLanguageNameUnits); }
  void set_language_name(const std::string& s) { SetText16(kLanguageName, kLanguageNameUnits, s); }
  std::string display_font() const { return GetText16(kDisplayFont, kFontUnits); }
  void set_display_font(const std::string& s) { SetText16(kDisplayFont, kFontUnits, s); }
  int32_t display_font_size() const { return Get<int32_t>(kDisplayFontSize); }
  void set_display_font_size(int32_t v) { Set(kDisplayFontSize, v); }
  std::string print_font() const { return GetText16(kPrintFont, kFontUnits); }
  void set_print_font(const std::string& s) { SetText16(kPrintFont, kFontUnits, s); }
  int32_t print_font_size() const { return Get<int32_t>(kPrintFontSize); }
  void set_print_font_size(int32_t v) { Set(kPrintFontSize, v); }
  const uint8_t* unwanted_tags() const { return bytes.data() + kUnwantedTags; }
  bool ignore_tags() const { return GetBool(kIgnoreTags); }
  void set_ignore_tags(bool v) { SetBool(kIgnoreTags, v); }
  uint8_t ignore_tag_type() const { return bytes[kIgnoreTagType]; }
  bool select_within() const { return GetBool(kSelectWithin); }
  void set_select_within(bool v) { SetBool(kSelectWithin, v); }
  bool select_between() const { return GetBool(kSelectBetween); }
  uint16_t filled_mark() const { return Get<uint16_t>(kFilledMark); }
  void set_filled_mark(uint16_t v) { Set(kFilledMark, v); }
  // Text markers 14..21 as k = 0..7.
  std::string marker_text(int k) const {
    return GetText16(kMarkers + static_cast<size_t>(k) * kMarkerSize, kMarkerUnits);
  }
  void set_marker_text(int k, const std::string& s) {
    SetText16(kMarkers + static_cast<size_t>(k) * kMarkerSize, kMarkerUnits, s);
  }
  bool marker_auto(int k) const {
    return GetBool(kMarkers + static_cast<size_t>(k) * kMarkerSize + 200);
  }
  void set_marker_auto(int k, bool v) {
    SetBool(kMarkers + static_cast<size_t>(k) * kMarkerSize + 200, v);
  }
};
static_assert(sizeof(textsett_rec32) == 3028);

// ---- wordlist_settings_rec: 24 bytes (inside the index settings' tail).
struct wordlist_settings_rec : TByteRecord<24> {
  static constexpr size_t kTokenLimit = 0;      // uint16
  static constexpr size_t kRunningWords = 4;    // int32
  static constexpr size_t kMaxWordFreq = 16;    // int32
  static constexpr size_t kCaseSensitive = 20;  // bool
  static constexpr size_t kMinWordFreq = 21;    // uint8
  static constexpr size_t kMinWordLen = 22;     // uint8
  static constexpr size_t kMaxWordLen = 23;     // uint8
};
static_assert(sizeof(wordlist_settings_rec) == 24);

// ---- TMutual_info_settings32: relation settings, 180 bytes.
struct TMutual_info_settings32 : TByteRecord<180> {
  static constexpr size_t kForm = 0;               // uint8, 7
  static constexpr size_t kStopAt = 1;             // uint8 0..6
  static constexpr size_t kOmitSameWord = 2;       // bool
  static constexpr size_t kOmitNumbers = 3;        // bool
  static constexpr size_t kShowPairsBothWays = 4;  // bool
  static constexpr size_t kRecomputeTokens = 5;    // bool
  static constexpr size_t kToLeftAndRight = 6;     // bool
  static constexpr size_t kStoplistMode = 7;       // uint8 0..3
  static constexpr size_t kRequireAny = 8;         // bool
  static constexpr size_t kSpan = 16;              // int32
  static constexpr size_t kMinFreq = 20;           // int32
  static constexpr size_t kMaxPercent = 24;        // float
  static constexpr size_t kMinDice = 28;           // float, then MI, MI3, Z, LL, T
  static constexpr size_t kMinTexts = 96;          // int32

  uint8_t stop_at() const { return bytes[kStopAt]; }
  void set_stop_at(uint8_t v) { bytes[kStopAt] = v; }
  bool omit_same_word() const { return GetBool(kOmitSameWord); }
  void set_omit_same_word(bool v) { SetBool(kOmitSameWord, v); }
  bool omit_numbers() const { return GetBool(kOmitNumbers); }
  void set_omit_numbers(bool v) { SetBool(kOmitNumbers, v); }
  bool to_left_and_right() const { return GetBool(kToLeftAndRight); }
  void set_to_left_and_right(bool v) { SetBool(kToLeftAndRight, v); }
  int32_t span() const { return Get<int32_t>(kSpan); }
  void set_span(int32_t v) { Set(kSpan, v); }
  int32_t min_freq() const { return Get<int32_t>(kMinFreq); }
  void set_min_freq(int32_t v) { Set(kMinFreq, v); }
  float max_percent() const { return Get<float>(kMaxPercent); }
  void set_max_percent(float v) { Set(kMaxPercent, v); }
  int32_t min_texts() const { return Get<int32_t>(kMinTexts); }
  void set_min_texts(int32_t v) { Set(kMinTexts, v); }
  float threshold(int i) const { return Get<float>(kMinDice + 4 * static_cast<size_t>(i)); }
  void set_threshold(int i, float v) { Set(kMinDice + 4 * static_cast<size_t>(i), v); }
};
static_assert(sizeof(TMutual_info_settings32) == 180);

// ---- wordlist_index_settings_rec: index settings, 3,352 bytes, laid out as
// the trailer of ".tokens": form marker, text settings, relation settings,
// 140-byte tail.
struct wordlist_index_settings_rec : TByteRecord<3352> {
  static constexpr size_t kFormMarker = 0;                 // int32
  static constexpr size_t kTextSettings = 4;               // textsett_rec32
  static constexpr size_t kRelations = 3032;               // TMutual_info_settings32
  static constexpr size_t kTail = 3212;                    // 140 bytes
  static constexpr size_t kConcValue = kTail + 0;          // int32
  static constexpr size_t kWordlistSettings = kTail + 4;   // wordlist_settings_rec
  static constexpr size_t kNotCounted = kTail + 28;        // int32
  static constexpr size_t kCopied40 = kTail + 32;          // 40 bytes refreshed from the store
  static constexpr size_t kMainWordMinFreq = kTail + 36;   // int32 (3,248)
  static constexpr size_t kExcludingPercent = kTail + 40;  // float (3,252)
  static constexpr size_t kStopAtCopy = kTail + 44;        // uint8 (3,256)
  static constexpr size_t kProcessAll = kTail + 72;        // bool
  static constexpr size_t kUnicode = kTail + 74;           // bool
  static constexpr size_t kUnicodeDecided = kTail + 75;    // bool
  static constexpr size_t kMinTypeFreq = kTail + 80;       // int32

  int32_t form_marker() const { return Get<int32_t>(kFormMarker); }
  void set_form_marker(int32_t v) { Set(kFormMarker, v); }
  textsett_rec32 text_settings() const {
    textsett_rec32 t;
    std::memcpy(t.bytes.data(), bytes.data() + kTextSettings, t.bytes.size());
    return t;
  }
  void set_text_settings(const textsett_rec32& t) {
    std::memcpy(bytes.data() + kTextSettings, t.bytes.data(), t.bytes.size());
  }
  TMutual_info_settings32 relations() const {
    TMutual_info_settings32 r;
    std::memcpy(r.bytes.data(), bytes.data() + kRelations, r.bytes.size());
    return r;
  }
  void set_relations(const TMutual_info_settings32& r) {
    std::memcpy(bytes.data() + kRelations, r.bytes.data(), r.bytes.size());
  }
  wordlist_settings_rec wordlist_settings() const {
    wordlist_settings_rec w;
    std::memcpy(w.bytes.data(), bytes.data() + kWordlistSettings, w.bytes.size());
    return w;
  }
  void set_wordlist_settings(const wordlist_settings_rec& w) {
    std::memcpy(bytes.data() + kWordlistSettings, w.bytes.data(), w.bytes.size());
  }
  int32_t not_counted() const { return Get<int32_t>(kNotCounted); }
  void set_not_counted(int32_t v) { Set(kNotCounted, v); }
  int32_t main_word_min_freq() const { return Get<int32_t>(kMainWordMinFreq); }
  void set_main_word_min_freq(int32_t v) { Set(kMainWordMinFreq, v); }
  float excluding_percent() const { return Get<float>(kExcludingPercent); }
  void set_excluding_percent(float v) { Set(kExcludingPercent, v); }
  bool process_all() const { return GetBool(kProcessAll); }
  void set_process_all(bool v) { SetBool(kProcessAll, v); }
  bool unicode() const { return GetBool(kUnicode); }
  void set_unicode(bool v) { SetBool(kUnicode, v); }
  bool unicode_decided() const { return GetBool(kUnicodeDecided); }
  void set_unicode_decided(bool v) { SetBool(kUnicodeDecided, v); }
  int32_t min_type_freq() const { return Get<int32_t>(kMinTypeFreq); }
  void set_min_type_freq(int32_t v) { Set(kMinTypeFreq, v); }
};
static_assert(sizeof(wordlist_index_settings_rec) == 3352);

// ---- TSkeinSettings: 96 bytes.
struct TSkeinSettings : TByteRecord<96> {
  static constexpr size_t kShowAsTree = 0;     // bool
  static constexpr size_t kSortByFreq = 1;     // bool
  static constexpr size_t kCopySeparator = 8;  // char16
  bool show_as_tree() const { return GetBool(kShowAsTree); }
  void set_show_as_tree(bool v) { SetBool(kShowAsTree, v); }
  bool sort_by_frequency() const { return bytes[kSortByFreq] != 0; }
  void set_sort_by_frequency(bool v) { SetBool(kSortByFreq, v); }
  char16_t copy_separator() const { return Get<char16_t>(kCopySeparator); }
  void set_copy_separator(char16_t c) { Set(kCopySeparator, c); }
};
static_assert(sizeof(TSkeinSettings) == 96);

// ---- TSkeinMutualChecks: relation-check settings, 216 bytes.
// Statistic i (0 Dice, 1 specific MI, 2 MI3, 3 Z score, 4 log-likelihood,
// 5 T score): enabled flag at 4 + 8i, minimum (float) at 8 + 8i. The
// settings store keeps the minimums and the ALL/ANY flag in the relation
// settings (thresholds and require_any), and fills them in from there.
struct TSkeinMutualChecks : TByteRecord<216> {
  static constexpr size_t kLookupRequired = 0;  // bool
  static constexpr size_t kHideFailing = 1;     // bool
  static constexpr size_t kTestAllWords = 2;    // bool
  static constexpr size_t kStats = 4;
  static constexpr size_t kRequireAny = 52;  // bool: any enabled statistic suffices
  static constexpr int kNStats = 6;

  bool lookup_required() const { return GetBool(kLookupRequired); }
  void set_lookup_required(bool v) { SetBool(kLookupRequired, v); }
  bool hide_failing() const { return GetBool(kHideFailing); }
  void set_hide_failing(bool v) { SetBool(kHideFailing, v); }
  bool test_all_words() const { return GetBool(kTestAllWords); }
  void set_test_all_words(bool v) { SetBool(kTestAllWords, v); }
  bool enabled(int i) const { return GetBool(kStats + 8 * static_cast<size_t>(i)); }
  void set_enabled(int i, bool v) { SetBool(kStats + 8 * static_cast<size_t>(i), v); }
  float minimum(int i) const { return Get<float>(kStats + 4 + 8 * static_cast<size_t>(i)); }
  void set_minimum(int i, float v) { Set(kStats + 4 + 8 * static_cast<size_t>(i), v); }
  bool require_any() const { return GetBool(kRequireAny); }
  void set_require_any(bool v) { SetBool(kRequireAny, v); }
};
static_assert(sizeof(TSkeinMutualChecks) == 216);

}  // namespace skein
