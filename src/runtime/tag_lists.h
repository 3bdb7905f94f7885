// Tag lists kept in swap files: the tags to keep, the tags to exclude and the
// character entities to translate. The settings side of the suite edits the
// lists and writes their swap files into the suite's temporary folder; this
// tool reads them (and writes them in tests and tools).
//
// Swap file (little-endian):
//   int32  n        written as -(number of entries). When n < 0 an int32
//                   version follows (writers store max(1, current version));
//                   a file that starts with n >= 0 is an old file without a
//                   version, and the list keeps the version it had.
//   |n| entries:
//     tag entry:       the first 84 bytes of TStoredTagRec when the list's
//                      version is above 0, else only its first 12 bytes (the
//                      rest stays zero); then tag and description, each as a
//                      16-bit stream string (runtime/stream_forms.h).
//     translate entry: short_form (uint16), short_C1 (uint16), then
//                      long_form as a 16-bit stream string.
//
// Note that the record size follows the list's version, not the file's: a
// list that has read a versioned file reads a later old file with 84-byte
// records. Old files are read by fresh lists (version 0).
//
// Reading appends to the entries already in the list. It answers false when
// the file does not exist (the list is left alone), cannot be opened, or ends
// inside an entry; the entries read completely before that point stay, the
// incomplete one is dropped. Nothing is allocated ahead of the data: each
// entry is read in turn, and every string count is checked against the bytes
// left in the file, so a corrupt count cannot cause a giant allocation.
//
// Reading the users' own tag files (lines of text) belongs to the settings
// side and is not offered here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/stream.h"

namespace skein {

enum TTag_OnOffUnique : uint8_t {
  unique_tag = 0,
  on_tag = 1,
  off_tag = 2,
  on_middle_and_off_again_tag = 3,
};

enum TTagHandleOperation : uint8_t { ttho_keep, ttho_exclude };

#pragma pack(push, 1)
// TAddedTagData, 72 bytes.
struct TAddedTagData {
  uint8_t isTagForTagStringOnlyDisplay = 0;  // Boolean
  uint8_t bools[7] = {};
  uint8_t extras[64] = {};
};

// The part of a stored tag that swap files hold byte for byte (84 bytes).
// Booleans are bytes (0 false, anything else true) so that any file content
// is a valid value.
struct TStoredTagFixed {
  TTag_OnOffUnique tag_type = unique_tag;  // offset 0
  int16_t partner = -1;                    // 1: partner tag's index, -1 none
  uint8_t isMediaTag = 0;                  // 3: Boolean
  int32_t foreground_colour = 0;           // 4
  int32_t background_colour = 0;           // 8
  TAddedTagData added;                     // 12
};
#pragma pack(pop)
static_assert(sizeof(TAddedTagData) == 72);
static_assert(sizeof(TStoredTagFixed) == 84);
static_assert(offsetof(TStoredTagFixed, partner) == 1);
static_assert(offsetof(TStoredTagFixed, isMediaTag) == 3);
static_assert(offsetof(TStoredTagFixed, foreground_colour) == 4);
static_assert(offsetof(TStoredTagFixed, background_colour) == 8);
static_assert(offsetof(TStoredTagFixed, added) == 12);

inline constexpr int64_t kStoredTagBytes = 84;     // versioned files
inline constexpr int64_t kOldStoredTagBytes = 12;  // files without a version

// One tag: the stored part, then the tag text and a free description (the
// description "section" marks a section tag). Texts are UTF-8.
struct TStoredTagRec : TStoredTagFixed {
  std::string tag;
  std::string description;

  bool IsMedia() const { return isMediaTag != 0; }
};

// One character entity: the character and the entity as written in texts.
struct TTranslateTagRec {
  char16_t short_form = 0;
  uint16_t short_C1 = 0;  // character-type flags of short_form
  std::string long_form;  // UTF-8
};

// ---- entries

class TSwapListItem {
 public:
  virtual ~TSwapListItem() = default;
  // Reads the entry as a file of the given version holds it; raises
  // EStreamError when the stream ends inside it.
  virtual void ReadFromStream(TStream& s, int32_t version) = 0;
  // Writes the entry in the current (versioned) form.
  virtual void WriteToStream(TStream& s) const = 0;
};

class TTagWideStringItem : public TSwapListItem {
 public:
  TTagWideStringItem() = default;
  explicit TTagWideStringItem(TStoredTagRec d) : data(std::move(d)) {}
  void ReadFromStream(TStream& s, int32_t version) override;
  void WriteToStream(TStream& s) const override;
  TStoredTagRec data;
};

class TTranslateTagWideStringItem : public TSwapListItem {
 public:
  TTranslateTagWideStringItem() = default;
  explicit TTranslateTagWideStringItem(TTranslateTagRec d) : data(std::move(d)) {}
  void ReadFromStream(TStream& s, int32_t version) override;
  void WriteToStream(TStream& s) const override;
  TTranslateTagRec data;
};

// Makes a blank entry of a list's entry class.
using TSwapEntryClass = std::unique_ptr<TSwapListItem> (*)();

// ---- lists

class TBaseSwapList {
 public:
  TBaseSwapList(uint32_t anLCID, uint16_t aCodepage, TSwapEntryClass entries_class,
                std::string current_tag_type);
  virtual ~TBaseSwapList() = default;
  TBaseSwapList(const TBaseSwapList&) = delete;
  TBaseSwapList& operator=(const TBaseSwapList&) = delete;

  // The swap file's full name in the suite's temporary folder.
  virtual std::string TempFilename() const = 0;

  // Appends the swap file's entries (see the file comment).
  bool LoadFromTempFile();
  // Writes the whole list to the swap file, creating it anew; answers false
  // (and logs why) when the file cannot be written.
  bool SavedToTempfile();

  // The same on a stream positioned at the swap data. LoadFromStream answers
  // false when the stream ends inside the data.
  bool LoadFromStream(TStream& s);
  void SaveToStream(TStream& s);

  int Count() const { return static_cast<int>(fItems.size()); }
  void Clear() { fItems.clear(); }
  void Delete(int i) { fItems.erase(fItems.begin() + i); }

  int32_t Version() const { return fVersion; }
  void SetVersion(int32_t v) { fVersion = v; }
  uint32_t LCID() const { return fLCID; }
  uint16_t Codepage() const { return fCodepage; }

  // Names the kind of list in messages (a runtime text).
  std::string CurrentTagType;

 protected:
  void AddItem(std::unique_ptr<TSwapListItem> item) { fItems.push_back(std::move(item)); }
  TSwapListItem& ItemAt(int i) const { return *fItems[static_cast<size_t>(i)]; }

  int32_t fVersion = 0;
  uint32_t fLCID;
  TSwapEntryClass fEntriesClass;
  uint16_t fCodepage;

 private:
  std::vector<std::unique_ptr<TSwapListItem>> fItems;
};

// A list of stored tags (shared by the keep and exclude lists).
class TStoredTagList : public TBaseSwapList {
 public:
  TStoredTagList(uint32_t anLCID, uint16_t aCodepage);

  TStoredTagRec& Tag(int i) { return static_cast<TTagWideStringItem&>(ItemAt(i)).data; }
  const TStoredTagRec& Tag(int i) const {
    return static_cast<const TTagWideStringItem&>(ItemAt(i)).data;
  }
  void Add(TStoredTagRec tag) { AddItem(std::make_unique<TTagWideStringItem>(std::move(tag))); }
};

// Tags to keep: "tags_to_keep.dat".
class TTagsToKeepList : public TStoredTagList {
 public:
  TTagsToKeepList(uint32_t anLCID, uint16_t aCodepage) : TStoredTagList(anLCID, aCodepage) {}
  std::string TempFilename() const override;

  // The index of the entry equal to ATag in type, partner, media flag, tag,
  // description and both colours; -1 when there is none.
  int IndexOf(const TStoredTagRec& ATag) const;

  // Links opening and closing tags: every on_tag "<name ...>" is paired with
  // the first still unpaired off_tag "</name>" of the same name, and each
  // gets the other's index as partner; all other entries get -1. Answers
  // true when every on_tag and off_tag found a partner.
  bool CheckTagPartners();
};

// Tags to exclude: "tags_to_exclude.dat".
class TTagsToDeleteList : public TStoredTagList {
 public:
  TTagsToDeleteList(uint32_t anLCID, uint16_t aCodepage) : TStoredTagList(anLCID, aCodepage) {}
  std::string TempFilename() const override;
};

// Character entities to translate: "entity_tags.dat".
class TTagsToTranslateList : public TBaseSwapList {
 public:
  TTagsToTranslateList(uint8_t ATool, uint32_t anLCID, uint16_t aCodepage);
  std::string TempFilename() const override;

  TTranslateTagRec& Entity(int i) {
    return static_cast<TTranslateTagWideStringItem&>(ItemAt(i)).data;
  }
  const TTranslateTagRec& Entity(int i) const {
    return static_cast<const TTranslateTagWideStringItem&>(ItemAt(i)).data;
  }
  void Add(TTranslateTagRec rec) {
    AddItem(std::make_unique<TTranslateTagWideStringItem>(std::move(rec)));
  }
  // The index of the entry equal to ATag in short form, character type and
  // long form; -1 when there is none.
  int IndexOf(const TTranslateTagRec& ATag) const;

  uint8_t Tool() const { return fTool; }

 private:
  uint8_t fTool;
};

}  // namespace skein
