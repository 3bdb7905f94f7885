// TBaseInterToolList: a list of entries that one tool hands to another
// through a file in the suite's temporary folder.
//
// File: the list's preliminaries (written and read by the derived list),
// then the entry count (signed 32-bit), then every entry in list order
// (written and read by the derived list). The writing tool's and the
// reading tool's numbers name the file (TempFilename, in the derived list).
//
// Writing (SavedToTempfile, SavedToFile) builds the whole file in memory and
// hands it to WritePrivateFile (runtime/private_file.h): mode 0600, in a
// private folder, made under a random name and renamed over the fixed one
// only when complete. It answers false when a part of the list cannot be
// written (nothing is written then); a file that cannot be created or
// written raises EMorvane naming it.
//
// Reading (ReadFromTempfile, ReadFromFile) answers false when the file does
// not exist (the list stays as it was); otherwise it empties the list, opens
// the file for reading without locking others out, reads the preliminaries, the count and that many
// entries (each made blank by the entry maker, added, then read) and answers true only when every
// part was read. A negative count or a file that ends early answers false; the entries read before
// the fault stay in the list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/stream.h"

namespace skein {

class TBaseInterToolList;

// An entry; PertenceA is the list that owns it.
class TInterToolListObj {
 public:
  explicit TInterToolListObj(TBaseInterToolList* owner) : PertenceA(owner) {}
  virtual ~TInterToolListObj() = default;
  TInterToolListObj(const TInterToolListObj&) = delete;
  TInterToolListObj& operator=(const TInterToolListObj&) = delete;

  TBaseInterToolList* PertenceA;
};

// Makes a blank entry for a list (the entry class of a list).
using TInterToolEntryClass =
    std::function<std::unique_ptr<TInterToolListObj>(TBaseInterToolList* owner)>;

class TBaseInterToolList {
 public:
  TBaseInterToolList(uint8_t create_tool, uint8_t use_tool)
      : fCreateTool(create_tool), fUseTool(use_tool) {}
  virtual ~TBaseInterToolList() = default;
  TBaseInterToolList(const TBaseInterToolList&) = delete;
  TBaseInterToolList& operator=(const TBaseInterToolList&) = delete;

  // Frees every entry.
  virtual void Clear() { items_.clear(); }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  TInterToolListObj& Item(int32_t i) const { return *items_.at(static_cast<size_t>(i)); }
  // Takes over the entry (its PertenceA is set to this list).
  void Add(std::unique_ptr<TInterToolListObj> entry);

  // The file in the suite's temporary folder that the two tools share.
  virtual std::string TempFilename() const = 0;

  bool SavedToTempfile() { return SavedToFile(TempFilename()); }
  bool ReadFromTempfile() { return ReadFromFile(TempFilename()); }
  bool SavedToFile(const std::string& filename);
  bool ReadFromFile(const std::string& filename);

  // The file's bytes, as written and read by the two above.
  bool SaveToStream(TStream& s);
  bool ReadFromStream(TStream& s);

 protected:
  virtual bool ReadPreliminaries(TStream& s) = 0;
  virtual bool ReadAnItem(TStream& s, int32_t index) = 0;
  virtual bool SavedPreliminaries(TStream& s) = 0;
  virtual bool SavedAnItem(TStream& s, int32_t index) = 0;

  uint8_t fCreateTool;
  uint8_t fUseTool;
  TInterToolEntryClass fEntriesClass;
  std::vector<std::unique_ptr<TInterToolListObj>> items_;
};

}  // namespace skein
