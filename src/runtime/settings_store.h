// The settings store: one in-process store of every setting the tool reads,
// persisted as a TOML file of named fields.
//
// File: $SKEIN_SETTINGS if set, else $XDG_CONFIG_HOME/skein/settings.toml
// (~/.config/skein/settings.toml). The file is read once, when the store is
// first used (or when LoadSettingsFrom is called). A malformed file or a bad
// value is reported (file and line) on the load result and the defaults stay
// in force; the file is never rewritten unless a setting is changed through
// SetField/SaveSettings. Only the named fields are persisted; every other
// byte of the records is zero.
//
// Every Get copies a whole value, every Set replaces it for all readers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/settings_records.h"
#include "runtime/word_list.h"

namespace skein {

// ---- records
void GetTextSettings(textsett_rec32& rec);
void SetTextSettings(const textsett_rec32& rec);
void GetWordlistIndexSettings(wordlist_index_settings_rec& rec);
void SetWordlistIndexSettings(const wordlist_index_settings_rec& rec);
void GetSkeinSettings(TSkeinSettings& rec);
void SetSkeinSettings(const TSkeinSettings& rec);
// The relation checks. Their six minimums and the ALL/ANY flag are the
// relation settings' thresholds and require_any (what the relationship
// choices edit): Get fills them in from there, Set writes them there.
void GetSkeinMutualChecks(TSkeinMutualChecks& rec);
void SetSkeinMutualChecks(const TSkeinMutualChecks& rec);
// The one 32-bit value of the concordance settings that the tool copies.
int32_t GetConcSaveRecValue();
// The stop-at choice (0..6) of the concordance's collocates, which the
// relationship choices also set.
uint8_t GetConcSaveRecCollocatesStopAt();
void SetConcSaveRecCollocatesStopAt(uint8_t stop_at);

// ---- values
uint16_t GetTokenLimit();
uint8_t GetMinimumWordLength();
uint8_t GetMaximumWordLength();
uint8_t GetMinimumWordFrequency();
int32_t GetMaximumWordFrequency();
bool GetWordlistCaseSensitive();
bool GetLogging();
std::string GetLogFilename();
std::string GetUserReadWriteFolder();
std::string GetVersionText();
std::string GetEndOfTextHeader();  // "" when none
std::string GetLastFileName();
void SetLastFileName(const std::string& name);
void SetLastOpenedFolder(const std::string& folder);
std::string GetWordListIndexFilename();
void SetWordListIndexFilename(const std::string& name);
void SetTempFilename(const std::string& name);
std::string GetLastOpenedFolder();
// Messages the user asked not to be shown again ("don't show again"), by id
// (no commas). Saved with the other named fields.
bool GetReminderHidden(const std::string& id);
void SetReminderHidden(const std::string& id);

// ---- tag settings (tag handling)
bool GetTagModified();
bool GetTagsWanted();
bool GetTagsExcludeModified();
bool GetTagsExcludeWanted();
bool GetTagTranslateModified();
bool GetTagsTranslateWanted();
bool GetTextSelectingWithin();
std::string GetTextSelectWithinContext(int i);  // i = 1..28
void SetTagFlags(bool keep_modified, bool keep_wanted, bool exclude_modified, bool exclude_wanted,
                 bool translate_modified, bool translate_wanted);
void SetTextSelectWithinContext(int i, const std::string& context);

// ---- word lists of this tool, one of each kind: the file named for the
// kind, and whether the list counts as loaded (runtime/loaded_lists.h)
std::string GetLemmaMatchStopFilename(TListKind kind);
void SetLemmaMatchStopFilename(TListKind kind, const std::string& name);
bool GetListLoaded(TListKind kind);
void SetListLoaded(TListKind kind, bool loaded);
// The relation word list's "relate to" choice: true for "only words in
// list", false for "ignore words in list".
bool GetRelationMatchWanted();
void SetRelationMatchWanted(bool only_words_in_list);

// ---- progress record handed to the controller
void SetProgressParams(const uint8_t* record832);

// ---- persistence and the named fields

// Which step of the `skein` command reads a field, in the order the steps
// run; `others`: fields the command does not read (the desktop program's,
// and the ones kept only in the settings an index stores).
enum class TSettingGroup { every_command, lists, index, pairs, main_words, show, filter, others };

// The group's heading, naming the commands that read it ("building the
// pairs: skein pairs, skein build").
std::string SettingGroupTitle(TSettingGroup group);

// The desktop window's own state, kept between runs (the fields
// "window.*"); the command reads none of it.
struct TWindowState {
  std::string geometry;             // the window's size and place (Qt's saved geometry, base64)
  std::string splitter;             // the widths of the trees' halves, "239,600"
  std::string details_columns;      // the widths the user gave the details columns, "225,64"
  int32_t main_freq_column = 0;     // the width the user gave the main tree's "Freq" (0: none)
  bool main_sort_reversed = false;  // the main words read from the other end of their sort
  int32_t outline_level = 1;        // of the details tree, 1 to 8
  std::string save_as_folder;       // where Save As saved last
};
TWindowState GetWindowState();
void SetWindowState(const TWindowState& state);

// One named field of the store, as `skein settings` lists it.
struct TSettingField {
  std::string name;   // "relations.span"
  std::string kind;   // "int", "float", "bool", "text", "choice"
  std::string value;  // current value as it would be typed ("6.63", "sentence")
  std::string help;   // meaning, then the allowed values ("running words each side, 1 to 101")
  TSettingGroup group = TSettingGroup::others;
};

struct TSettingsLoadResult {
  std::string path;
  bool file_found = false;
  std::vector<std::string> problems;  // "file:line: message", defaults used
};

// The settings file in force.
std::string SettingsPath();
// Points the store at another file (the --settings option, tests) and loads
// it; defaults first, then the file's values.
TSettingsLoadResult LoadSettingsFrom(const std::string& path);
// Loads the default file if the store has not been loaded yet.
const TSettingsLoadResult& EnsureSettingsLoaded();
// Resets every setting to its default (no file is touched).
void ResetSettingsToDefaults();

// Every field, grouped by the step that reads it (the groups in their
// order, the fields of a group in the store's order).
std::vector<TSettingField> ListSettingFields();
// The name a field has now: the filter's minimums and ALL/ANY rule, once
// "checks.NAME_min" and "checks.require_any", are "relations.min_NAME" and
// "relations.require_any" (the values the relationship choices edit). A
// file that holds a former name is read as if it held the current one;
// every other name is returned as it is.
std::string CurrentSettingName(const std::string& name);
// Changes one named field in memory (a former name changes its current
// field); raises EMorvane with a clear message for an unknown field or a
// value out of range.
void SetField(const std::string& name, const std::string& value);
// Writes every named field to the settings file (creating its folder), each
// value as `skein settings` shows it; the file is replaced atomically
// (written beside it, then renamed).
void SaveSettings();

}  // namespace skein
