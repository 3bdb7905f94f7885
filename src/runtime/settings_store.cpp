#include "runtime/settings_store.h"

#include <unistd.h>

#include <toml++/toml.h>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "runtime/errors.h"
#include "runtime/safe_file.h"
#include "runtime/signature.h"
#include "runtime/text.h"

namespace skein {

namespace {

struct TStoreState {
  textsett_rec32 text;
  wordlist_index_settings_rec index;
  TSkeinSettings skein;
  TSkeinMutualChecks checks;
  int32_t conc_value = 0;
  uint8_t conc_collocates_stop_at = 2;
  bool logging = false;
  std::string log_file, user_folder, last_file, last_folder, index_filename, temp_filename;
  std::string end_of_text_header;
  std::string hidden_reminders;  // ids of messages not to show again, comma-separated
  bool keep_modified = false, keep_wanted = false, exclude_modified = false, exclude_wanted = false,
       translate_modified = false, translate_wanted = false;
  std::array<std::string, 28> select_contexts;
  std::array<uint8_t, 832> progress{};
  std::array<std::string, kListKinds> list_files;
  std::array<bool, kListKinds> list_loaded{};
  bool relation_match_wanted = true;
  TWindowState window;
};

TStoreState g;
bool g_loaded = false;
std::string g_path;
TSettingsLoadResult g_load_result;

std::string DefaultPath() {
  if (const char* p = std::getenv("SKEIN_SETTINGS"); p && *p) return p;
  std::string base;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
    base = x;
  else if (const char* h = std::getenv("HOME"); h && *h)
    base = std::string(h) + "/.config";
  else
    base = ".";
  return base + "/skein/settings.toml";
}

void ApplyDefaults() {
  g = TStoreState();
  textsett_rec32& t = g.text;
  t.set_lcid(0x0809);  // English (United Kingdom)
  t.set_language_name("English");
  t.set_codepage(1252);
  t.set_display_font("Sans Serif");
  t.set_display_font_size(10);
  t.set_print_font("Serif");
  t.set_print_font_size(10);
  t.set_filled_mark(1);

  wordlist_index_settings_rec& ix = g.index;
  ix.set_form_marker(-8);
  ix.set_text_settings(t);
  TMutual_info_settings32 r;
  r.bytes[TMutual_info_settings32::kForm] = 7;
  r.set_stop_at(2);  // sentence break
  r.set_omit_same_word(true);
  r.set_omit_numbers(true);
  r.set_to_left_and_right(true);
  r.set_span(5);
  r.set_min_freq(3);
  r.set_max_percent(1.5f);
  r.set_min_texts(1);
  const float thresholds[6] = {0.01f, 3.0f, 10.0f, 3.0f, 6.63f, 2.0f};
  for (int i = 0; i < 6; ++i) r.set_threshold(i, thresholds[i]);
  ix.set_relations(r);
  wordlist_settings_rec w;
  w.Set<uint16_t>(wordlist_settings_rec::kTokenLimit, 0);
  w.Set<int32_t>(wordlist_settings_rec::kMaxWordFreq, 0);
  w.bytes[wordlist_settings_rec::kMinWordFreq] = 1;
  w.bytes[wordlist_settings_rec::kMinWordLen] = 1;
  w.bytes[wordlist_settings_rec::kMaxWordLen] = 50;
  ix.set_wordlist_settings(w);
  ix.set_main_word_min_freq(1);
  ix.set_excluding_percent(1.5f);
  ix.bytes[wordlist_index_settings_rec::kStopAtCopy] = r.stop_at();
  ix.set_process_all(true);
  ix.set_min_type_freq(1);

  g.skein.set_show_as_tree(false);
  g.skein.set_sort_by_frequency(true);
  g.skein.set_copy_separator(u'\t');

  // The filter's minimums and its ALL/ANY rule are the relation settings'
  // (above); the checks record keeps which statistics are tested.
  TSkeinMutualChecks& c = g.checks;
  c.set_hide_failing(true);
  c.set_test_all_words(true);
  c.set_enabled(1, true);  // specific mutual information

  const char* home = std::getenv("HOME");
  g.user_folder = home ? std::string(home) : std::string(".");
}

// ---- field table

struct TFieldDef {
  std::string name;
  std::string kind;  // int, float, bool, text, choice
  std::string help;
  double min = 0, max = 0;
  std::function<std::string()> get;
  std::function<void(const std::string&)> set;  // value already checked
};

// The shortest text that reads back as the same float: 6.63, not
// 6.6299999.
std::string FloatText(float f) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}

std::string NumberText(double d) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

const char* kStopAtNames[] = {"none",    "punctuation", "sentence", "paragraph",
                              "heading", "section",     "text"};
const char* kStatNames[] = {"dice", "mi", "mi3", "z_score", "log_likelihood", "t_score"};
const char* kStatTitles[] = {
    "Dice coefficient", "specific mutual information", "MI3", "Z score", "log-likelihood",
    "T score"};

template <typename Rec, typename T>
TFieldDef IntField(std::string name, std::string help, double lo, double hi,
                   std::function<Rec&()> rec, size_t off) {
  TFieldDef f{std::move(name), "int", std::move(help), lo, hi, {}, {}};
  f.get = [rec, off] { return std::to_string(static_cast<int64_t>(rec().template Get<T>(off))); };
  f.set = [rec, off](const std::string& v) {
    rec().template Set<T>(off, static_cast<T>(std::stoll(v)));
  };
  return f;
}

template <typename Rec>
TFieldDef BoolField(std::string name, std::string help, std::function<Rec&()> rec, size_t off) {
  TFieldDef f{std::move(name), "bool", std::move(help), 0, 1, {}, {}};
  f.get = [rec, off] { return rec().GetBool(off) ? std::string("true") : std::string("false"); };
  f.set = [rec, off](const std::string& v) { rec().SetBool(off, v == "true"); };
  return f;
}

template <typename Rec>
TFieldDef FloatField(std::string name, std::string help, double lo, double hi,
                     std::function<Rec&()> rec, size_t off) {
  TFieldDef f{std::move(name), "float", std::move(help), lo, hi, {}, {}};
  f.get = [rec, off] { return FloatText(rec().template Get<float>(off)); };
  f.set = [rec, off](const std::string& v) { rec().template Set<float>(off, std::stof(v)); };
  return f;
}

TFieldDef TextField(std::string name, std::string help, std::function<std::string&()> s) {
  TFieldDef f{std::move(name), "text", std::move(help), 0, 0, {}, {}};
  f.get = [s] { return s(); };
  f.set = [s](const std::string& v) { s() = v; };
  return f;
}

TFieldDef Text16Field(std::string name, std::string help, size_t off, size_t units) {
  TFieldDef f{std::move(name), "text", std::move(help), 0, static_cast<double>(units - 1), {}, {}};
  f.get = [off, units] { return g.text.GetText16(off, units); };
  f.set = [off, units](const std::string& v) { g.text.SetText16(off, units, v); };
  return f;
}

// The relation settings live inside the index settings record.
struct TRelationsRef {
  uint8_t& byte(size_t off) { return g.index.bytes[wordlist_index_settings_rec::kRelations + off]; }
};

const std::vector<TFieldDef>& Fields() {
  static const std::vector<TFieldDef> fields = [] {
    std::vector<TFieldDef> v;
    auto text = []() -> textsett_rec32& { return g.text; };
    auto index = []() -> wordlist_index_settings_rec& { return g.index; };
    auto skein = []() -> TSkeinSettings& { return g.skein; };
    auto checks = []() -> TSkeinMutualChecks& { return g.checks; };
    using T = textsett_rec32;
    using I = wordlist_index_settings_rec;
    using R = TMutual_info_settings32;
    using W = wordlist_settings_rec;
    using C = TSkeinMutualChecks;
    const size_t rel = I::kRelations;
    const size_t wl = I::kWordlistSettings;

    {
      TFieldDef f{"general.logging", "bool", "write the log file", 0, 1, {}, {}};
      f.get = [] { return g.logging ? std::string("true") : std::string("false"); };
      f.set = [](const std::string& s) { g.logging = s == "true"; };
      v.push_back(f);
    }
    v.push_back(TextField("general.log_file", "log file name",
                          []() -> std::string& { return g.log_file; }));
    v.push_back(TextField("general.user_folder", "the user's read-write folder",
                          []() -> std::string& { return g.user_folder; }));
    v.push_back(TextField("general.index_file", "the corpus index last chosen",
                          []() -> std::string& { return g.index_filename; }));
    v.push_back(TextField("general.last_file", "the last file this tool opened",
                          []() -> std::string& { return g.last_file; }));
    v.push_back(TextField("general.last_folder", "the last folder this tool opened",
                          []() -> std::string& { return g.last_folder; }));

    for (int k = 0; k < kListKinds; ++k) {
      const std::string kind = ListKindName(static_cast<TListKind>(k));
      v.push_back(
          TextField("lists." + kind + "_file", "the " + kind + " list's file",
                    [k]() -> std::string& { return g.list_files[static_cast<size_t>(k)]; }));
      TFieldDef f{"lists." + kind + "_loaded",
                  "bool",
                  "the " + kind + " list is loaded (skein lists load|clear)",
                  0,
                  1,
                  {},
                  {}};
      f.get = [k] {
        return g.list_loaded[static_cast<size_t>(k)] ? std::string("true") : std::string("false");
      };
      f.set = [k](const std::string& s) { g.list_loaded[static_cast<size_t>(k)] = s == "true"; };
      v.push_back(f);
    }
    {
      TFieldDef f{"lists.relation_match_wanted",
                  "bool",
                  "true: relate only words in the relation list; false: ignore them",
                  0,
                  1,
                  {},
                  {}};
      f.get = [] { return g.relation_match_wanted ? std::string("true") : std::string("false"); };
      f.set = [](const std::string& s) { g.relation_match_wanted = s == "true"; };
      v.push_back(f);
    }

    v.push_back(IntField<textsett_rec32, uint32_t>(
        "text.lcid", "Windows language identifier (e.g. 2057 English UK, 1031 German)", 0, 0xFFFF,
        text, T::kLCID));
    v.push_back(
        Text16Field("text.language", "language name", T::kLanguageName, T::kLanguageNameUnits));
    v.push_back(IntField<textsett_rec32, uint16_t>("text.codepage", "code page of 8-bit texts", 0,
                                                   65535, text, T::kCodePage));
    v.push_back(Text16Field("text.display_font", "display font", T::kDisplayFont, T::kFontUnits));
    v.push_back(IntField<textsett_rec32, int32_t>("text.display_font_size", "points", 4, 96, text,
                                                  T::kDisplayFontSize));
    v.push_back(Text16Field("text.print_font", "print font", T::kPrintFont, T::kFontUnits));
    v.push_back(IntField<textsett_rec32, int32_t>("text.print_font_size", "points", 4, 96, text,
                                                  T::kPrintFontSize));
    v.push_back(BoolField<textsett_rec32>("text.ignore_tags", "ignore tags", text, T::kIgnoreTags));
    v.push_back(IntField<textsett_rec32, uint8_t>("text.ignore_tag_type", "kind of tags ignored", 0,
                                                  255, text, T::kIgnoreTagType));
    v.push_back(BoolField<textsett_rec32>("text.select_within", "select within texts", text,
                                          T::kSelectWithin));
    v.push_back(BoolField<textsett_rec32>("text.select_between", "select between markers", text,
                                          T::kSelectBetween));
    for (int k = 0; k < 8; ++k) {
      size_t off = T::kMarkers + static_cast<size_t>(k) * T::kMarkerSize;
      std::string n = "text.marker_" + std::to_string(14 + k);
      v.push_back(Text16Field(n, "text marker", off, T::kMarkerUnits));
      v.push_back(BoolField<textsett_rec32>(n + "_auto", "process the marker automatically", text,
                                            off + 200));
    }

    {
      TFieldDef f{
          "tags.keep_modified", "bool", "tags to keep changed since last read", 0, 1, {}, {}};
      f.get = [] { return g.keep_modified ? std::string("true") : std::string("false"); };
      f.set = [](const std::string& s) { g.keep_modified = s == "true"; };
      v.push_back(f);
      auto flag = [&v](const char* name, const char* help, bool TStoreState::*m) {
        TFieldDef x{name, "bool", help, 0, 1, {}, {}};
        x.get = [m] { return g.*m ? std::string("true") : std::string("false"); };
        x.set = [m](const std::string& s) { g.*m = s == "true"; };
        v.push_back(x);
      };
      flag("tags.keep_wanted", "tags to keep are wanted", &TStoreState::keep_wanted);
      flag("tags.exclude_modified", "tags to exclude changed since last read",
           &TStoreState::exclude_modified);
      flag("tags.exclude_wanted", "tags to exclude are wanted", &TStoreState::exclude_wanted);
      flag("tags.translate_modified", "entities changed since last read",
           &TStoreState::translate_modified);
      flag("tags.translate_wanted", "entities to translate are wanted",
           &TStoreState::translate_wanted);
    }

    v.push_back(IntField<wordlist_index_settings_rec, uint16_t>(
        "wordlist.token_limit", "0 = none", 0, 65535, index, wl + W::kTokenLimit));
    v.push_back(IntField<wordlist_index_settings_rec, uint8_t>(
        "wordlist.min_word_length", "letters", 0, 255, index, wl + W::kMinWordLen));
    v.push_back(IntField<wordlist_index_settings_rec, uint8_t>(
        "wordlist.max_word_length", "letters", 0, 255, index, wl + W::kMaxWordLen));
    v.push_back(IntField<wordlist_index_settings_rec, uint8_t>("wordlist.min_word_freq", "", 0, 255,
                                                               index, wl + W::kMinWordFreq));
    v.push_back(IntField<wordlist_index_settings_rec, int32_t>(
        "wordlist.max_word_freq", "0 = none", 0, 2147483647, index, wl + W::kMaxWordFreq));
    v.push_back(BoolField<wordlist_index_settings_rec>("wordlist.case_sensitive", "", index,
                                                       wl + W::kCaseSensitive));

    v.push_back(IntField<wordlist_index_settings_rec, int32_t>(
        "index.main_word_min_freq", "a main word needs more skein records than this", 0, 2147483647,
        index, I::kMainWordMinFreq));
    v.push_back(FloatField<wordlist_index_settings_rec>(
        "index.excluding_percent",
        "the percentage the pairs' notes name (the pairs skip by relations.max_percent)", 0, 100,
        index, I::kExcludingPercent));
    v.push_back(IntField<wordlist_index_settings_rec, int32_t>(
        "index.min_type_freq",
        "types below this frequency are not loaded (unless the index sets its own)", 0, 2147483647,
        index, I::kMinTypeFreq));

    // A stop-at choice, by name or number; a stored value above 6 reads as
    // "none" (no limit), which is how the pass takes it.
    auto stop_at_field = [](std::string name, std::string help, std::function<uint8_t&()> at) {
      TFieldDef f{std::move(name), "choice", std::move(help), 0, 6, {}, {}};
      f.get = [at] {
        const uint8_t s = at();
        return std::string(s <= 6 ? kStopAtNames[s] : "none");
      };
      f.set = [at](const std::string& s) {
        for (uint8_t i = 0; i <= 6; ++i)
          if (s == kStopAtNames[i] || s == std::to_string(i)) at() = i;
      };
      return f;
    };
    const std::string stop_at_names = "none|punctuation|sentence|paragraph|heading|section|text";
    v.push_back(stop_at_field("relations.stop_at", stop_at_names,
                              [rel]() -> uint8_t& { return g.index.bytes[rel + R::kStopAt]; }));
    v.push_back(stop_at_field(
        "index.stop_at_copy",
        "copy of the stop-at choice kept with the index settings (" + stop_at_names + ")",
        []() -> uint8_t& { return g.index.bytes[I::kStopAtCopy]; }));
    v.push_back(
        stop_at_field("concordance.collocates_stop_at",
                      "stop-at choice of the concordance's collocates (" + stop_at_names + ")",
                      []() -> uint8_t& { return g.conc_collocates_stop_at; }));
    v.push_back(BoolField<wordlist_index_settings_rec>(
        "relations.omit_same_word", "omit a word paired with itself (the pair step always does)",
        index, rel + R::kOmitSameWord));
    v.push_back(BoolField<wordlist_index_settings_rec>(
        "relations.omit_numbers", "omit pairs with the number # (the pair step always does)", index,
        rel + R::kOmitNumbers));
    v.push_back(BoolField<wordlist_index_settings_rec>("relations.show_pairs_both_ways", "", index,
                                                       rel + R::kShowPairsBothWays));
    v.push_back(BoolField<wordlist_index_settings_rec>(
        "relations.recompute_tokens", "recompute token count", index, rel + R::kRecomputeTokens));
    v.push_back(BoolField<wordlist_index_settings_rec>("relations.to_left_and_right",
                                                       "look left as well as right", index,
                                                       rel + R::kToLeftAndRight));
    v.push_back(IntField<wordlist_index_settings_rec, uint8_t>(
        "relations.stoplist_mode", "0 ignore, 1 word 1, 2 word 2, 3 both", 0, 3, index,
        rel + R::kStoplistMode));
    v.push_back(BoolField<wordlist_index_settings_rec>(
        "relations.require_any",
        "filter: any tested statistic that reaches its minimum suffices (else all must)", index,
        rel + R::kRequireAny));
    v.push_back(IntField<wordlist_index_settings_rec, int32_t>(
        "relations.span", "running words each side", 1, 101, index, rel + R::kSpan));
    v.push_back(IntField<wordlist_index_settings_rec, int32_t>(
        "relations.min_freq", "minimum node and pair frequency", 1, 2147483647, index,
        rel + R::kMinFreq));
    v.push_back(FloatField<wordlist_index_settings_rec>(
        "relations.max_percent", "skip node words above this percent of the corpus", 0, 100, index,
        rel + R::kMaxPercent));
    const char* rel_stat[] = {"min_dice",           "min_mi",     "min_mi3", "min_z_score",
                              "min_log_likelihood", "min_t_score"};
    for (int i = 0; i < 6; ++i)
      v.push_back(FloatField<wordlist_index_settings_rec>(
          std::string("relations.") + rel_stat[i],
          std::string("filter: the least ") + kStatTitles[i] + " that passes, when checks." +
              kStatNames[i] + " is on",
          -999.999, 3.4e38, index, rel + R::kMinDice + 4 * static_cast<size_t>(i)));
    v.push_back(IntField<wordlist_index_settings_rec, int32_t>(
        "relations.min_texts", "minimum texts a pair must occur in", 1, 10000, index,
        rel + R::kMinTexts));

    v.push_back(BoolField<TSkeinSettings>("skein.show_as_tree", "show the details as a tree", skein,
                                          TSkeinSettings::kShowAsTree));
    v.push_back(BoolField<TSkeinSettings>(
        "skein.sort_by_frequency",
        "sort by frequency: the default of words --sort and show --sort (else alpha, and list "
        "order for show)",
        skein, TSkeinSettings::kSortByFreq));
    {
      TFieldDef f{"skein.copy_separator", "text", "one character; \\t for a tab", 0, 2, {}, {}};
      f.get = [] {
        char16_t c = g.skein.copy_separator();
        return c == u'\t' ? std::string("\\t") : Utf16ToUtf8(std::u16string(1, c));
      };
      f.set = [](const std::string& s) {
        std::u16string u = s == "\\t" ? std::u16string(u"\t") : Utf8ToUtf16(s);
        g.skein.set_copy_separator(u.empty() ? u'\t' : u[0]);
      };
      v.push_back(f);
    }

    v.push_back(BoolField<TSkeinMutualChecks>(
        "checks.lookup_required",
        "filter: the desktop program's look-up word must occur in a skein (the command has no "
        "look-up word: every skein fails)",
        checks, C::kLookupRequired));
    v.push_back(BoolField<TSkeinMutualChecks>("checks.hide_failing",
                                              "filter: hide skeins whose words fail the thresholds",
                                              checks, C::kHideFailing));
    v.push_back(BoolField<TSkeinMutualChecks>(
        "checks.test_all_words", "filter: go on testing after the first word that passes", checks,
        C::kTestAllWords));
    for (int i = 0; i < 6; ++i)
      v.push_back(BoolField<TSkeinMutualChecks>(
          std::string("checks.") + kStatNames[i],
          std::string("filter: test the ") + kStatTitles[i] + " against relations." + rel_stat[i],
          checks, C::kStats + 8 * static_cast<size_t>(i)));
    // The desktop program's messages that the user switched off.
    v.push_back(TextField("general.hidden_reminders",
                          "messages not to show again (their ids, comma-separated)",
                          []() -> std::string& { return g.hidden_reminders; }));
    // The desktop window's own state.
    v.push_back(TextField("window.geometry", "the desktop window's size and place",
                          []() -> std::string& { return g.window.geometry; }));
    v.push_back(TextField("window.splitter", "the widths of the desktop window's two halves",
                          []() -> std::string& { return g.window.splitter; }));
    v.push_back(TextField("window.details_columns",
                          "the widths given to the details columns (0: the program's own)",
                          []() -> std::string& { return g.window.details_columns; }));
    auto plain_int = [](std::string name, std::string help, int lo, int hi,
                        std::function<int32_t&()> at) {
      TFieldDef f{std::move(name), "int", std::move(help), double(lo), double(hi), {}, {}};
      f.get = [at] { return std::to_string(at()); };
      f.set = [at](const std::string& s) { at() = static_cast<int32_t>(std::stol(s)); };
      return f;
    };
    v.push_back(plain_int("window.main_freq_column",
                          "the width given to the main words' Freq column (0: the program's own)",
                          0, 10000, []() -> int32_t& { return g.window.main_freq_column; }));
    {
      TFieldDef f{"window.main_sort_reversed",
                  "bool",
                  "the main words shown from the other end of their sort",
                  0,
                  1,
                  {},
                  {}};
      f.get = [] {
        return g.window.main_sort_reversed ? std::string("true") : std::string("false");
      };
      f.set = [](const std::string& s) { g.window.main_sort_reversed = s == "true"; };
      v.push_back(f);
    }
    v.push_back(plain_int("window.outline_level", "the outline level of the details tree", 1, 8,
                          []() -> int32_t& { return g.window.outline_level; }));
    v.push_back(TextField("window.save_as_folder", "the folder Save As saved in last",
                          []() -> std::string& { return g.window.save_as_folder; }));
    return v;
  }();
  return fields;
}

const TFieldDef* FindField(const std::string& name) {
  for (const auto& f : Fields())
    if (f.name == name) return &f;
  return nullptr;
}

// Names the filter's minimums and ALL/ANY rule had when they were a copy of
// their own, with the field that holds them now.
const std::vector<std::pair<std::string, std::string>>& FormerNames() {
  static const std::vector<std::pair<std::string, std::string>> names = [] {
    std::vector<std::pair<std::string, std::string>> v;
    const char* rel_stat[] = {"min_dice",           "min_mi",     "min_mi3", "min_z_score",
                              "min_log_likelihood", "min_t_score"};
    for (int i = 0; i < 6; ++i)
      v.emplace_back(std::string("checks.") + kStatNames[i] + "_min",
                     std::string("relations.") + rel_stat[i]);
    v.emplace_back("checks.require_any", "relations.require_any");
    return v;
  }();
  return names;
}

bool SameValue(const TFieldDef& f, const std::string& a, const std::string& b) {
  if (f.kind == "float") return std::stof(a) == std::stof(b);
  return a == b;
}

// The values a number field takes, as a reader writes them: "1 to 101",
// "1 or more" (for a maximum that only the type sets).
std::string RangeText(const TFieldDef& f) {
  const std::string lo = NumberText(f.min);
  if ((f.kind == "int" && f.max >= 2147483647) || (f.kind == "float" && f.max >= 3e38))
    return lo + " or more";
  return lo + " to " + NumberText(f.max);
}

// Which step of the command reads a field; the others are not read.
TSettingGroup GroupOf(const std::string& name) {
  using G = TSettingGroup;
  static const std::map<std::string, G> groups = {
      {"general.logging", G::every_command},
      {"general.log_file", G::every_command},
      {"index.min_type_freq", G::every_command},
      {"text.lcid", G::index},
      {"text.language", G::index},
      {"text.codepage", G::index},
      {"relations.stop_at", G::pairs},
      {"relations.to_left_and_right", G::pairs},
      {"relations.span", G::pairs},
      {"relations.min_freq", G::pairs},
      {"relations.max_percent", G::pairs},
      {"relations.min_texts", G::pairs},
      {"index.excluding_percent", G::pairs},
      {"index.main_word_min_freq", G::main_words},
      {"skein.sort_by_frequency", G::show},
      {"relations.require_any", G::filter},
      {"relations.min_dice", G::filter},
      {"relations.min_mi", G::filter},
      {"relations.min_mi3", G::filter},
      {"relations.min_z_score", G::filter},
      {"relations.min_log_likelihood", G::filter},
      {"relations.min_t_score", G::filter},
  };
  if (auto it = groups.find(name); it != groups.end()) return it->second;
  if (name.rfind("checks.", 0) == 0) return G::filter;
  if (name.rfind("lists.", 0) == 0) return G::lists;
  return G::others;
}

// Checks a textual value for a field; returns "" or the problem.
std::string CheckValue(const TFieldDef& f, const std::string& value) {
  if (f.kind == "bool") {
    if (value != "true" && value != "false") return "expected true or false";
    return {};
  }
  if (f.kind == "int" || f.kind == "float") {
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(value.c_str(), &end);
    if (value.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(d))
      return "expected a number";
    if (f.kind == "int" && d != std::floor(d)) return "expected a whole number";
    if (d < f.min || d > f.max) return "expected " + RangeText(f);
    return {};
  }
  if (f.kind == "choice") {
    for (uint8_t i = 0; i <= 6; ++i)
      if (value == kStopAtNames[i] || value == std::to_string(i)) return {};
    std::string names;
    for (const char* n : kStopAtNames) names += (names.empty() ? "" : "|") + std::string(n);
    return "expected one of " + names;
  }
  if (f.kind == "text" && f.max > 0 && Utf8ToUtf16(value).size() > f.max)
    return "longer than " + std::to_string(static_cast<int>(f.max)) + " characters";
  return {};
}

std::string NodeText(const toml::node& n, bool& ok) {
  ok = true;
  if (auto b = n.as_boolean()) return b->get() ? "true" : "false";
  if (auto i = n.as_integer()) return std::to_string(i->get());
  if (auto d = n.as_floating_point()) return NumberText(d->get());
  if (auto s = n.as_string()) return s->get();
  ok = false;
  return {};
}

void SyncTextIntoIndex() {
  // The index settings carry a copy of the text settings.
  g.index.set_text_settings(g.text);
}

// A file written before the filter read the relation settings holds the
// filter's minimums under their former names (as well as the relation
// settings' own, which the filter did not read then). The former value is
// taken over unless it is the default while the current name holds a value
// of its own; the next save writes the current name only.
void TakeOverFormerNames(const toml::table& tbl, const std::map<std::string, std::string>& defaults,
                         TSettingsLoadResult& res) {
  for (const auto& [former, now] : FormerNames()) {
    const toml::node* n = tbl.at_path(former).node();
    if (!n) continue;
    const TFieldDef& f = *FindField(now);
    bool ok;
    const std::string value = NodeText(*n, ok);
    const std::string problem = ok ? CheckValue(f, value) : std::string("unsupported value type");
    if (!problem.empty()) {
      std::ostringstream o;
      o << res.path << ":" << n->source().begin.line << ": " << former << ": " << problem
        << " (not taken over)";
      res.problems.push_back(o.str());
      continue;
    }
    const std::string& fallback = defaults.at(now);
    if (SameValue(f, value, fallback) && !SameValue(f, f.get(), fallback)) continue;
    f.set(value);
  }
}

}  // namespace

// ---- persistence

std::string SettingsPath() {
  if (g_path.empty()) g_path = DefaultPath();
  return g_path;
}

void ResetSettingsToDefaults() {
  ApplyDefaults();
  g_loaded = true;
}

TSettingsLoadResult LoadSettingsFrom(const std::string& path) {
  ApplyDefaults();
  g_loaded = true;
  g_path = path;
  TSettingsLoadResult res;
  res.path = path;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    g_load_result = res;
    return res;
  }
  res.file_found = true;
  if (!std::filesystem::is_regular_file(path, ec)) {
    res.problems.push_back(path + ": not a regular file (defaults are used)");
    g_load_result = res;
    return res;
  }
  std::map<std::string, std::string> defaults;
  for (const auto& [former, now] : FormerNames()) defaults[now] = FindField(now)->get();
  toml::table tbl;
  try {
    tbl = toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    std::ostringstream o;
    o << path << ":" << e.source().begin.line << ": " << e.description() << " (defaults are used)";
    res.problems.push_back(o.str());
    g_load_result = res;
    return res;
  }
  for (const auto& f : Fields()) {
    const toml::node* n = tbl.at_path(f.name).node();
    if (!n) continue;
    bool ok;
    std::string value = NodeText(*n, ok);
    std::string problem = ok ? CheckValue(f, value) : std::string("unsupported value type");
    if (!problem.empty()) {
      std::ostringstream o;
      o << path << ":" << n->source().begin.line << ": " << f.name << ": " << problem
        << " (default kept)";
      res.problems.push_back(o.str());
      continue;
    }
    f.set(value);
  }
  TakeOverFormerNames(tbl, defaults, res);
  SyncTextIntoIndex();
  g_load_result = res;
  return res;
}

const TSettingsLoadResult& EnsureSettingsLoaded() {
  if (!g_loaded) LoadSettingsFrom(SettingsPath());
  return g_load_result;
}

std::string SettingGroupTitle(TSettingGroup group) {
  switch (group) {
    case TSettingGroup::every_command:
      return "every command";
    case TSettingGroup::lists:
      return "word lists: skein lists, and the notes and lists of every step";
    case TSettingGroup::index:
      return "making an index: skein index";
    case TSettingGroup::pairs:
      return "building the pairs: skein pairs, skein build (the later steps use the values the "
             "pairs were built with)";
    case TSettingGroup::main_words:
      return "the main words: skein words, show, list";
    case TSettingGroup::show:
      return "the order of the rows: skein words, skein show";
    case TSettingGroup::filter:
      return "the relation filter: skein show --filter, skein list";
    case TSettingGroup::others:
      return "not read by the command: the desktop program's, and values kept in the settings an "
             "index stores";
  }
  return {};
}

std::vector<TSettingField> ListSettingFields() {
  EnsureSettingsLoaded();
  std::vector<TSettingField> out;
  for (const auto& f : Fields()) {
    std::string help = f.help;
    if (f.kind == "int" || f.kind == "float")
      help += help.empty() ? RangeText(f) : " (" + RangeText(f) + ")";
    out.push_back({f.name, f.kind, f.get(), help, GroupOf(f.name)});
  }
  std::stable_sort(out.begin(), out.end(), [](const TSettingField& a, const TSettingField& b) {
    return a.group < b.group;
  });
  return out;
}

std::string CurrentSettingName(const std::string& name) {
  for (const auto& [former, now] : FormerNames())
    if (former == name) return now;
  return name;
}

void SetField(const std::string& name, const std::string& value) {
  EnsureSettingsLoaded();
  const TFieldDef* f = FindField(CurrentSettingName(name));
  if (!f) throw EMorvane("unknown setting \"" + name + "\" (skein settings lists them)");
  std::string problem = CheckValue(*f, value);
  if (!problem.empty()) throw EMorvane("bad value for " + name + ": \"" + value + "\": " + problem);
  f->set(value);
  SyncTextIntoIndex();
}

void SaveSettings() {
  EnsureSettingsLoaded();
  std::string path = SettingsPath();
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  // The tables in the store's order; each value as it is shown (floats as
  // typed, not widened to doubles).
  std::vector<std::string> sections;
  std::map<std::string, std::string> bodies;
  for (const auto& f : Fields()) {
    size_t dot = f.name.find('.');
    std::string section = f.name.substr(0, dot), key = f.name.substr(dot + 1);
    if (!bodies.count(section)) sections.push_back(section);
    std::string v = f.get();
    std::ostringstream line;
    line << key << " = ";
    if (f.kind == "bool" || f.kind == "int")
      line << v;
    else if (f.kind == "float")
      line << v << (v.find_first_of(".en") == std::string::npos ? ".0" : "");
    else
      line << toml::value<std::string>(v);
    bodies[section] += line.str() + "\n";
  }
  std::string text = "# skein settings: edit with `skein settings set FIELD VALUE`\n";
  for (const auto& section : sections) text += "\n[" + section + "]\n" + bodies[section];
  WriteFileSafely(path, text);
}

// ---- getters and setters

void GetTextSettings(textsett_rec32& rec) {
  EnsureSettingsLoaded();
  rec = g.text;
}
void SetTextSettings(const textsett_rec32& rec) {
  EnsureSettingsLoaded();
  g.text = rec;
  SyncTextIntoIndex();
}
void GetWordlistIndexSettings(wordlist_index_settings_rec& rec) {
  EnsureSettingsLoaded();
  rec = g.index;
}
void SetWordlistIndexSettings(const wordlist_index_settings_rec& rec) {
  EnsureSettingsLoaded();
  g.index = rec;
}
void GetSkeinSettings(TSkeinSettings& rec) {
  EnsureSettingsLoaded();
  rec = g.skein;
}
void SetSkeinSettings(const TSkeinSettings& rec) {
  EnsureSettingsLoaded();
  g.skein = rec;
}
void GetSkeinMutualChecks(TSkeinMutualChecks& rec) {
  EnsureSettingsLoaded();
  rec = g.checks;
  const TMutual_info_settings32 r = g.index.relations();
  for (int i = 0; i < TSkeinMutualChecks::kNStats; ++i) rec.set_minimum(i, r.threshold(i));
  rec.set_require_any(r.GetBool(TMutual_info_settings32::kRequireAny));
}
void SetSkeinMutualChecks(const TSkeinMutualChecks& rec) {
  EnsureSettingsLoaded();
  g.checks = rec;
  TMutual_info_settings32 r = g.index.relations();
  for (int i = 0; i < TSkeinMutualChecks::kNStats; ++i) r.set_threshold(i, rec.minimum(i));
  r.SetBool(TMutual_info_settings32::kRequireAny, rec.require_any());
  g.index.set_relations(r);
}
int32_t GetConcSaveRecValue() {
  EnsureSettingsLoaded();
  return g.conc_value;
}
uint8_t GetConcSaveRecCollocatesStopAt() {
  EnsureSettingsLoaded();
  return g.conc_collocates_stop_at;
}
void SetConcSaveRecCollocatesStopAt(uint8_t stop_at) {
  EnsureSettingsLoaded();
  g.conc_collocates_stop_at = stop_at;
}

namespace {
wordlist_settings_rec WL() {
  EnsureSettingsLoaded();
  return g.index.wordlist_settings();
}
}  // namespace
uint16_t GetTokenLimit() {
  return WL().Get<uint16_t>(wordlist_settings_rec::kTokenLimit);
}
uint8_t GetMinimumWordLength() {
  return WL().bytes[wordlist_settings_rec::kMinWordLen];
}
uint8_t GetMaximumWordLength() {
  return WL().bytes[wordlist_settings_rec::kMaxWordLen];
}
uint8_t GetMinimumWordFrequency() {
  return WL().bytes[wordlist_settings_rec::kMinWordFreq];
}
int32_t GetMaximumWordFrequency() {
  return WL().Get<int32_t>(wordlist_settings_rec::kMaxWordFreq);
}
bool GetWordlistCaseSensitive() {
  return WL().GetBool(wordlist_settings_rec::kCaseSensitive);
}
bool GetLogging() {
  EnsureSettingsLoaded();
  return g.logging;
}
std::string GetLogFilename() {
  EnsureSettingsLoaded();
  return g.log_file;
}
std::string GetUserReadWriteFolder() {
  EnsureSettingsLoaded();
  return g.user_folder;
}
std::string GetVersionText() {
  return SKEIN_VERSION;
}
std::string GetEndOfTextHeader() {
  EnsureSettingsLoaded();
  return g.end_of_text_header;
}
TWindowState GetWindowState() {
  EnsureSettingsLoaded();
  return g.window;
}

void SetWindowState(const TWindowState& state) {
  EnsureSettingsLoaded();
  g.window = state;
  g.window.outline_level = std::clamp(state.outline_level, 1, 8);
  g.window.main_freq_column = std::clamp(state.main_freq_column, 0, 10000);
}

std::string GetLastFileName() {
  EnsureSettingsLoaded();
  return g.last_file;
}
void SetLastFileName(const std::string& name) {
  EnsureSettingsLoaded();
  g.last_file = name;
}
void SetLastOpenedFolder(const std::string& folder) {
  EnsureSettingsLoaded();
  g.last_folder = folder;
}
std::string GetWordListIndexFilename() {
  EnsureSettingsLoaded();
  return g.index_filename;
}
void SetWordListIndexFilename(const std::string& name) {
  EnsureSettingsLoaded();
  g.index_filename = name;
}
void SetTempFilename(const std::string& name) {
  EnsureSettingsLoaded();
  g.temp_filename = name;
}
std::string GetLastOpenedFolder() {
  EnsureSettingsLoaded();
  return g.last_folder;
}

bool GetReminderHidden(const std::string& id) {
  EnsureSettingsLoaded();
  const std::string list = "," + g.hidden_reminders + ",";
  return !id.empty() && list.find("," + id + ",") != std::string::npos;
}
void SetReminderHidden(const std::string& id) {
  if (id.empty() || id.find(',') != std::string::npos || GetReminderHidden(id)) return;
  if (!g.hidden_reminders.empty()) g.hidden_reminders += ",";
  g.hidden_reminders += id;
}

bool GetTagModified() {
  EnsureSettingsLoaded();
  return g.keep_modified;
}
bool GetTagsWanted() {
  EnsureSettingsLoaded();
  return g.keep_wanted;
}
bool GetTagsExcludeModified() {
  EnsureSettingsLoaded();
  return g.exclude_modified;
}
bool GetTagsExcludeWanted() {
  EnsureSettingsLoaded();
  return g.exclude_wanted;
}
bool GetTagTranslateModified() {
  EnsureSettingsLoaded();
  return g.translate_modified;
}
bool GetTagsTranslateWanted() {
  EnsureSettingsLoaded();
  return g.translate_wanted;
}
bool GetTextSelectingWithin() {
  EnsureSettingsLoaded();
  return g.text.select_within();
}
std::string GetTextSelectWithinContext(int i) {
  EnsureSettingsLoaded();
  return (i >= 1 && i <= 28) ? g.select_contexts[static_cast<size_t>(i - 1)] : std::string();
}
void SetTagFlags(bool keep_modified, bool keep_wanted, bool exclude_modified, bool exclude_wanted,
                 bool translate_modified, bool translate_wanted) {
  EnsureSettingsLoaded();
  g.keep_modified = keep_modified;
  g.keep_wanted = keep_wanted;
  g.exclude_modified = exclude_modified;
  g.exclude_wanted = exclude_wanted;
  g.translate_modified = translate_modified;
  g.translate_wanted = translate_wanted;
}
void SetTextSelectWithinContext(int i, const std::string& context) {
  EnsureSettingsLoaded();
  if (i >= 1 && i <= 28) g.select_contexts[static_cast<size_t>(i - 1)] = context;
}

std::string GetLemmaMatchStopFilename(TListKind kind) {
  EnsureSettingsLoaded();
  return g.list_files[static_cast<size_t>(kind)];
}
void SetLemmaMatchStopFilename(TListKind kind, const std::string& name) {
  EnsureSettingsLoaded();
  g.list_files[static_cast<size_t>(kind)] = name;
}
bool GetListLoaded(TListKind kind) {
  EnsureSettingsLoaded();
  return g.list_loaded[static_cast<size_t>(kind)];
}
void SetListLoaded(TListKind kind, bool loaded) {
  EnsureSettingsLoaded();
  g.list_loaded[static_cast<size_t>(kind)] = loaded;
}
bool GetRelationMatchWanted() {
  EnsureSettingsLoaded();
  return g.relation_match_wanted;
}
void SetRelationMatchWanted(bool only_words_in_list) {
  EnsureSettingsLoaded();
  g.relation_match_wanted = only_words_in_list;
}

void SetProgressParams(const uint8_t* record832) {
  std::memcpy(g.progress.data(), record832, g.progress.size());
}

}  // namespace skein
