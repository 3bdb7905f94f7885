#include "runtime/tag_handler.h"

#include <cstring>

#include "runtime/log.h"
#include "runtime/settings_records.h"
#include "runtime/settings_store.h"
#include "runtime/signature.h"
#include "runtime/tag_wildcards.h"
#include "runtime/text.h"
#include "runtime/yield.h"

namespace skein {

namespace {

void CopyUnwantedTags(std::array<uint8_t, kUnwantedTagBytes>& to, const textsett_rec32& text) {
  std::memcpy(to.data(), text.unwanted_tags(), to.size());
}

void AddIfMissing(std::u16string& set, char16_t c) {
  if (set.find(c) == std::u16string::npos) set.push_back(c);
}

// 0-based index of the first (or last) converted wildcard, npos when none.
size_t FirstWildcard(const std::u16string& s) {
  for (size_t i = 0; i < s.size(); ++i)
    if (IsConvertedWildcard(s[i])) return i;
  return std::u16string::npos;
}
size_t LastWildcard(const std::u16string& s) {
  for (size_t i = s.size(); i-- > 0;)
    if (IsConvertedWildcard(s[i])) return i;
  return std::u16string::npos;
}

}  // namespace

TTextTagHandler::TTextTagHandler(uint8_t ATool, uint32_t anLCID, uint16_t aCodepage)
    : TTagsToKeepList(anLCID, aCodepage), FExcludeTagList(anLCID, aCodepage), fTool(ATool) {
  textsett_rec32 text;
  GetTextSettings(text);
  CopyUnwantedTags(fUnwantedTags, text);
  fUse_Unicode = false;
  ftag_starter_chars[kExcludeTags] = u"<";
  ftag_ender_chars[kExcludeTags] = u">";
}

TextTagRec TTextTagHandler::PreparedTag(const TStoredTagRec& stored, int which, int32_t entry) {
  auto ansi = [this](const std::u16string& w) { return Utf8ToCodePage(Utf16ToUtf8(w), fCodepage); };
  TextTagRec r;
  r.FromSwapFile = stored;
  std::u16string tag = Utf8ToUtf16(stored.tag);
  size_t a = tag.size();
  if (a == 0) return r;
  r.switch_off_wchar = tag.back();

  if (which == kExcludeTags) {
    size_t star = tag.find(u">*</", 1);
    if (star != std::u16string::npos) {
      r.delete_all_middle = true;
      tag.erase(star + 1, 1);
    } else if (tag.find(u"></", 1) != std::u16string::npos) {
      r.delete_all_middle = true;
    }
    size_t closing = tag.find(u"</", 1);
    if (closing != std::u16string::npos) {
      r.compare_string_restW = tag.substr(closing);
      r.compare_string_restA = ansi(r.compare_string_restW);
      a = closing;
    }
  }

  size_t blank = tag.find(u' ');
  if (blank != std::u16string::npos && blank + 1 < a) {
    r.parameters_stringW = tag.substr(blank + 1, a - blank - 2);
    r.parameters_stringA = ansi(r.parameters_stringW);
  }

  AddIfMissing(ftag_ender_chars[which], r.switch_off_wchar);
  AddIfMissing(ftag_starter_chars[which], tag.front());

  if (which == kKeepTags) {
    r.is_section_tag = stored.description == "section";
    if (stored.IsMedia()) HasMediaTags = true;
    if (r.is_section_tag) HasSectionTags = true;
  }

  r.copy_of_tag = TagWildcardConverted(tag);
  // The scan leaves out the opening part's last character (its ender).
  for (size_t i = 0; i + 1 < a; ++i) {
    if (!IsConvertedWildcard(r.copy_of_tag[i])) continue;
    r.compare_stringW = r.copy_of_tag.substr(0, i);
    r.compare_stringA = ansi(r.compare_stringW);
    r.tag_comparison_length = static_cast<int32_t>(i);
    r.has_tag_wildcards = true;
    if (r.copy_of_tag[i] == kWildcardAnyRun && i + 2 == a) {
      // "<h*>": any run up to the ender matches anything after "<h".
      r.has_tag_wildcards = false;
      r.copy_of_tag.resize(i);
      break;
    }
    r.wildcard_widestring_section = r.copy_of_tag.substr(i, a - i - 1);
    ArrayOfHasWildcards[which].push_back(entry);
    return r;
  }

  r.compare_stringW = r.copy_of_tag.substr(0, a);
  r.compare_stringA = ansi(r.compare_stringW);
  r.tag_comparison_length = static_cast<int32_t>(r.compare_stringW.size());
  ArrayOfNoWildcards[which].push_back(entry);
  return r;
}

void TTextTagHandler::PrepareTags(const TStoredTagList& list, int which,
                                  std::vector<TextTagRec>& prepared) {
  const int n = list.Count();
  prepared.clear();
  prepared.reserve(static_cast<size_t>(n));
  ArrayOfNoWildcards[which].clear();
  ArrayOfHasWildcards[which].clear();
  for (int e = 0; e < n; ++e) {
    prepared.push_back(PreparedTag(list.Tag(e), which, e));
    MyYieldProcess();
  }
}

bool TTextTagHandler::LoadFromSwapFile() {
  HasSectionTags = false;
  HasMediaTags = false;
  bool ok = LoadFromTempFile();
  PrepareTags(*this, kKeepTags, ArrayOfTagfileTags);
  return ok;
}

bool TTextTagHandler::LoadExcludeTagListFromSwapFile() {
  bool ok = FExcludeTagList.LoadFromTempFile();
  PrepareTags(FExcludeTagList, kExcludeTags, ArrayOfTagFileExcludeTags);
  return ok;
}

bool TTextTagHandler::LoadTranslationTagsFromSwapFile(TTagsToTranslateList& AList) {
  bool ok = AList.LoadFromTempFile();
  ArrayOfTranslationTagfileTags.clear();
  ArrayOfTranslationTagfileTags.reserve(static_cast<size_t>(AList.Count()));
  for (int i = 0; i < AList.Count(); ++i) {
    ArrayOfTranslationTagfileTags.push_back(AList.Entity(i));
    MyYieldProcess();
  }
  return ok;
}

void TTextTagHandler::ClearTextSelectingWithin() {
  for (std::string& context : SelectWithinContexts) context.clear();
}

void TTextTagHandler::LoadCurrentTextMarkers() {
  ClearTextSelectingWithin();
  textsett_rec32 text;
  GetTextSettings(text);
  CopyUnwantedTags(fUnwantedTags, text);

  HandlingOnlyPartsOfText = GetTextSelectingWithin();
  if (HandlingOnlyPartsOfText) {
    for (int i = 1; i <= kSelectWithinContextCount; ++i)
      SelectWithinContexts[static_cast<size_t>(i - 1)] = GetTextSelectWithinContext(i);
  }

  for (int k = 0; k < kTextMarkerCount; ++k) {
    TextMarkerTagrec& m = ArrayOfTextMarkers[static_cast<size_t>(k)];
    m = TextMarkerTagrec();
    m.auto_process = text.marker_auto(k);
    const std::string marker = text.marker_text(k);
    if (marker.empty()) continue;
    m.tag = TagWildcardConverted(Utf8ToUtf16(marker));
    if (m.tag == u"auto") m.auto_process = true;
    const size_t f = FirstWildcard(m.tag);
    if (f == std::u16string::npos) {
      m.tag_comparison_length = static_cast<int32_t>(m.tag.size());
      continue;
    }
    const size_t g = LastWildcard(m.tag);
    m.tag_wildcard_pos = static_cast<int32_t>(f + 1);
    m.tag_comparison_length = static_cast<int32_t>(f);
    m.tag_wildcards = m.tag.substr(f, g - f + 1);
    m.tag_end = m.tag.substr(g + 1);
  }
}

TTagHandlers CreateTagHandlers() {
  textsett_rec32 text;
  GetTextSettings(text);
  TTagHandlers h;
  h.handler = std::make_unique<TTextTagHandler>(tool_controller, text.lcid(), text.codepage());
  h.translate =
      std::make_unique<TTagsToTranslateList>(tool_controller, text.lcid(), text.codepage());
  return h;
}

bool RefreshTagHandlers(TTextTagHandler& handler, TTagsToTranslateList& translate) {
  SetLogFilename(GetLogFilename());
  SetLoggingWanted(GetLogging());

  handler.LoadCurrentTextMarkers();

  bool ok = true;
  if (GetTagsExcludeModified()) {
    if (GetTagsExcludeWanted())
      ok = handler.LoadExcludeTagListFromSwapFile() && ok;
    else
      handler.FExcludeTagList.Clear();
  }
  if (GetTagModified()) {
    if (GetTagsWanted())
      ok = handler.LoadFromSwapFile() && ok;
    else
      handler.Clear();
  }
  if (GetTagTranslateModified()) {
    if (GetTagsTranslateWanted())
      ok = handler.LoadTranslationTagsFromSwapFile(translate) && ok;
    else
      translate.Clear();
  }
  return ok;
}

}  // namespace skein
