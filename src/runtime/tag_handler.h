// The text tag handler: the tags to keep (the handler is that list itself),
// the tags to exclude (a list it owns), copies of the character entities to
// translate and the eight text markers, each prepared for matching in texts.
//
// The main window owns one handler and one translate list and refreshes both
// with RefreshTagHandlers before a build; result holders refer to them and
// run the same refresh when they update their settings. Nothing is loaded at
// creation.
//
// Preparing a stored tag (keep list 0, exclude list 1) for matching:
//   - an empty tag gives a record that stays unprepared and is in neither
//     position array;
//   - exclude tags of the form "<x>*</x>" lose the asterisk and set
//     delete_all_middle (so does "<x></x>"); the closing part goes to
//     compare_string_rest and only the opening part is compared;
//   - the text after the first blank of the opening part is its parameters;
//   - the first and last characters join the list's starter and ender sets;
//   - keep tags described "section" are section tags (HasSectionTags); media
//     keep tags set HasMediaTags;
//   - the tag's wildcards are converted (runtime/tag_wildcards.h); the text
//     before the first wildcard is the compare string and the rest (without
//     the ender) the wildcard section, and the entry goes to the
//     with-wildcards positions. An any-run wildcard just before the ender
//     instead cuts the tag there: "<h*>" compares "<h" and has no wildcards.
//     Tags without wildcards compare their whole opening part.
//
// Wide ("W") forms are UTF-16 so that positions count characters as the
// matching code does; the 8-bit ("A") forms are the same texts in the
// handler's code page, for texts read as 8-bit bytes.
//
// Loaders answer false when their swap file is missing or ends inside an
// entry (see runtime/tag_lists.h); the prepared arrays are rebuilt from the
// list's entries in every case.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/tag_lists.h"

namespace skein {

// A stored tag prepared for matching.
struct TextTagRec {
  TStoredTagRec FromSwapFile;
  std::string compare_stringA;
  std::u16string compare_stringW;
  std::u16string copy_of_tag;  // after wildcard conversion
  std::string parameters_stringA;
  std::u16string parameters_stringW;
  std::string compare_string_restA;  // closing part of a paired exclude tag
  std::u16string compare_string_restW;
  bool delete_all_middle = false;
  std::u16string wildcard_widestring_section;  // from the first wildcard on
  char16_t switch_off_wchar = 0;               // the tag's last character
  int32_t tag_comparison_length = 0;
  bool has_tag_wildcards = false;
  bool is_section_tag = false;
};

// One text marker. With wildcards, tag_wildcard_pos is the 1-based position
// of the first one, tag_wildcards runs from the first to the last and tag_end
// is what follows; without, tag_wildcard_pos is 0 and the whole tag compares.
struct TextMarkerTagrec {
  std::u16string tag;  // after wildcard conversion
  std::u16string tag_wildcards;
  std::u16string tag_end;
  int32_t tag_wildcard_pos = 0;
  int32_t tag_comparison_length = 0;
  bool auto_process = false;
};

inline constexpr int kTextMarkerCount = 8;
inline constexpr int kSelectWithinContextCount = 28;
inline constexpr int kUnwantedTagBytes = 24;

// Index of the keep and exclude lists in the per-list arrays.
inline constexpr int kKeepTags = 0;
inline constexpr int kExcludeTags = 1;

class TTextTagHandler : public TTagsToKeepList {
 public:
  // ATool: the tool number the lists are handled for (the suite controller's
  // number, 4). Copies the unwanted-tag set from the text settings.
  TTextTagHandler(uint8_t ATool, uint32_t anLCID, uint16_t aCodepage);

  // Appends the keep swap file to this list and prepares every entry;
  // clears HasSectionTags and HasMediaTags first.
  bool LoadFromSwapFile();
  // The same for the exclude list (the section and media flags are left).
  bool LoadExcludeTagListFromSwapFile();
  // Appends the translate swap file to AList and copies all of AList's
  // records into ArrayOfTranslationTagfileTags.
  bool LoadTranslationTagsFromSwapFile(TTagsToTranslateList& AList);
  // Re-reads the unwanted-tag set, the select-within state and contexts and
  // the eight text markers from the settings.
  void LoadCurrentTextMarkers();
  void ClearTextSelectingWithin();

  uint8_t Tool() const { return fTool; }

  // State read by the text readers; kept up to date by the loaders above.
  std::array<uint8_t, kUnwantedTagBytes> fUnwantedTags{};
  bool fUse_Unicode = false;
  TTagsToDeleteList FExcludeTagList;
  // Index kKeepTags / kExcludeTags: characters that begin and end tags.
  std::array<std::u16string, 2> ftag_starter_chars;
  std::array<std::u16string, 2> ftag_ender_chars;
  // Entry numbers of the prepared tags without and with wildcards.
  std::array<std::vector<int32_t>, 2> ArrayOfNoWildcards;
  std::array<std::vector<int32_t>, 2> ArrayOfHasWildcards;
  std::vector<TextTagRec> ArrayOfTagfileTags;         // one per keep entry
  std::vector<TextTagRec> ArrayOfTagFileExcludeTags;  // one per exclude entry
  std::vector<TTranslateTagRec> ArrayOfTranslationTagfileTags;
  std::array<TextMarkerTagrec, kTextMarkerCount> ArrayOfTextMarkers;
  std::array<std::string, kSelectWithinContextCount> SelectWithinContexts;
  bool HasMediaTags = false;
  bool HasSectionTags = false;
  bool HandlingOnlyPartsOfText = false;

 private:
  // Rebuilds the prepared array and position arrays of one list.
  void PrepareTags(const TStoredTagList& list, int which, std::vector<TextTagRec>& prepared);
  TextTagRec PreparedTag(const TStoredTagRec& stored, int which, int32_t entry);

  uint8_t fTool;
};

// The pair the main window owns, made with the language and code page of the
// current text settings for the suite controller (tool 4).
struct TTagHandlers {
  std::unique_ptr<TTextTagHandler> handler;
  std::unique_ptr<TTagsToTranslateList> translate;
};
TTagHandlers CreateTagHandlers();

// Brings both up to date with the settings, in this order: the logging
// state, the text markers, then the exclude, keep and translate lists - each
// only when the settings report it modified: loaded from its swap file when
// its kind of tags is wanted, else emptied (the prepared arrays of an emptied
// list stay until its next load). Answers false when a load that ran failed.
bool RefreshTagHandlers(TTextTagHandler& handler, TTagsToTranslateList& translate);

}  // namespace skein
