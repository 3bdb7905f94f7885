#include "runtime/tag_lists.h"

#include <algorithm>
#include <cstdint>

#include "runtime/errors.h"
#include "runtime/log.h"
#include "runtime/messages.h"
#include "runtime/signature.h"
#include "runtime/stream_forms.h"

namespace skein {

// ---- entries

void TTagWideStringItem::ReadFromStream(TStream& s, int32_t version) {
  TStoredTagFixed& fixed = data;
  s.ReadBuffer(&fixed, version > 0 ? kStoredTagBytes : kOldStoredTagBytes);
  data.tag = ReadAString(s);
  data.description = ReadAString(s);
}

void TTagWideStringItem::WriteToStream(TStream& s) const {
  const TStoredTagFixed& fixed = data;
  s.WriteBuffer(&fixed, kStoredTagBytes);
  WriteAString(s, data.tag);
  WriteAString(s, data.description);
}

void TTranslateTagWideStringItem::ReadFromStream(TStream& s, int32_t) {
  data.short_form = s.ReadValue<char16_t>();
  data.short_C1 = s.ReadValue<uint16_t>();
  data.long_form = ReadAString(s);
}

void TTranslateTagWideStringItem::WriteToStream(TStream& s) const {
  s.WriteValue<char16_t>(data.short_form);
  s.WriteValue<uint16_t>(data.short_C1);
  WriteAString(s, data.long_form);
}

namespace {

std::unique_ptr<TSwapListItem> NewTagItem() {
  return std::make_unique<TTagWideStringItem>();
}
std::unique_ptr<TSwapListItem> NewTranslateItem() {
  return std::make_unique<TTranslateTagWideStringItem>();
}

std::string InTempFolder(const char* name) {
  return SuiteTempFolder() + "/" + name;
}

}  // namespace

// ---- TBaseSwapList

TBaseSwapList::TBaseSwapList(uint32_t anLCID, uint16_t aCodepage, TSwapEntryClass entries_class,
                             std::string current_tag_type)
    : CurrentTagType(std::move(current_tag_type)),
      fLCID(anLCID),
      fEntriesClass(entries_class),
      fCodepage(aCodepage) {}

bool TBaseSwapList::LoadFromStream(TStream& s) {
  int32_t n;
  if (!s.TryRead(n)) return false;
  if (n < 0) {
    int32_t version;
    if (!s.TryRead(version)) return false;
    fVersion = version;
  }
  // |n| without overflow for INT32_MIN.
  const int64_t count = n < 0 ? -static_cast<int64_t>(n) : n;
  for (int64_t i = 0; i < count; ++i) {
    std::unique_ptr<TSwapListItem> item = fEntriesClass();
    try {
      item->ReadFromStream(s, fVersion);
    } catch (const EStreamError&) {
      return false;  // the entries read so far stay
    }
    AddItem(std::move(item));
  }
  return true;
}

void TBaseSwapList::SaveToStream(TStream& s) {
  s.WriteValue<int32_t>(-Count());
  fVersion = fVersion > 1 ? fVersion : 1;
  s.WriteValue<int32_t>(fVersion);
  for (const auto& item : fItems) item->WriteToStream(s);
}

bool TBaseSwapList::LoadFromTempFile() {
  const std::string name = TempFilename();
  if (!DriveAndFileExist(name)) {
    AddToLogFile(CurrentTagType + ": no swap file " + name);
    return false;
  }
  bool ok = false;
  try {
    TFileStream f(name, fmOpenReadShared);
    ok = LoadFromStream(f);
  } catch (const EStreamError& e) {
    AddToLogFile(CurrentTagType + ": " + e.what());
    return false;
  }
  if (!ok) AddToLogFile(CurrentTagType + ": " + name + " ends inside an entry");
  return ok;
}

bool TBaseSwapList::SavedToTempfile() {
  const std::string name = TempFilename();
  try {
    TFileStream f(name, fmCreate);
    SaveToStream(f);
    f.Commit();
  } catch (const EStreamError& e) {
    AddToLogFile(CurrentTagType + ": " + e.what());
    return false;
  }
  return true;
}

// ---- tag lists

TStoredTagList::TStoredTagList(uint32_t anLCID, uint16_t aCodepage)
    : TBaseSwapList(anLCID, aCodepage, &NewTagItem, Msg("MVTags")) {}

std::string TTagsToKeepList::TempFilename() const {
  return InTempFolder("tags_to_keep.dat");
}

std::string TTagsToDeleteList::TempFilename() const {
  return InTempFolder("tags_to_exclude.dat");
}

int TTagsToKeepList::IndexOf(const TStoredTagRec& ATag) const {
  for (int i = 0; i < Count(); ++i) {
    const TStoredTagRec& t = Tag(i);
    if (t.tag_type == ATag.tag_type && t.partner == ATag.partner && t.IsMedia() == ATag.IsMedia() &&
        t.tag == ATag.tag && t.description == ATag.description &&
        t.foreground_colour == ATag.foreground_colour &&
        t.background_colour == ATag.background_colour)
      return i;
  }
  return -1;
}

namespace {

// The name of a tag: what follows its starter character (and the '/' of a
// closing tag), up to the first blank or the ender character.
std::string TagName(const std::string& tag) {
  if (tag.size() < 3) return {};
  size_t from = 1;
  if (tag[from] == '/') ++from;
  size_t to = tag.find(' ', from);
  if (to == std::string::npos) to = tag.size() - 1;
  return to > from ? tag.substr(from, to - from) : std::string();
}

}  // namespace

bool TTagsToKeepList::CheckTagPartners() {
  for (int i = 0; i < Count(); ++i) Tag(i).partner = -1;
  bool all_paired = true;
  // Partners are 16-bit indices: entries beyond that range stay unpaired.
  const int limit = std::min(Count(), static_cast<int>(INT16_MAX) + 1);
  for (int i = 0; i < limit; ++i) {
    if (Tag(i).tag_type != on_tag) continue;
    const std::string name = TagName(Tag(i).tag);
    for (int j = 0; j < limit && !name.empty(); ++j) {
      TStoredTagRec& closing = Tag(j);
      if (closing.tag_type == off_tag && closing.partner < 0 && closing.tag.size() > 1 &&
          closing.tag[1] == '/' && TagName(closing.tag) == name) {
        closing.partner = static_cast<int16_t>(i);
        Tag(i).partner = static_cast<int16_t>(j);
        break;
      }
    }
  }
  for (int i = 0; i < Count(); ++i) {
    const TStoredTagRec& t = Tag(i);
    if ((t.tag_type == on_tag || t.tag_type == off_tag) && t.partner < 0) all_paired = false;
  }
  return all_paired;
}

// ---- translate list

TTagsToTranslateList::TTagsToTranslateList(uint8_t ATool, uint32_t anLCID, uint16_t aCodepage)
    : TBaseSwapList(anLCID, aCodepage, &NewTranslateItem, Msg("MVCharacterEntities")),
      fTool(ATool) {}

std::string TTagsToTranslateList::TempFilename() const {
  return InTempFolder("entity_tags.dat");
}

int TTagsToTranslateList::IndexOf(const TTranslateTagRec& ATag) const {
  for (int i = 0; i < Count(); ++i) {
    const TTranslateTagRec& t = Entity(i);
    if (t.short_form == ATag.short_form && t.short_C1 == ATag.short_C1 &&
        t.long_form == ATag.long_form)
      return i;
  }
  return -1;
}

}  // namespace skein
