// Streams over the corpus index files and the readers of their records.
//
// An index is only ever read: TIndexFileStream opens its file read-only
// unless it is created (the base-pairs store, which shares the header
// layout, creates and writes its own file).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "index/index_records.h"
#include "runtime/corpus_lists.h"
#include "runtime/notes_list.h"
#include "runtime/prefetch.h"
#include "runtime/signature.h"
#include "runtime/stream.h"

namespace skein {

class TIndexFileStream : public TFileStream {
 public:
  TIndexFileStream(void* controlador, const std::string& filename, uint16_t mode);

  // 8-bit (code page) or 16-bit word texts.
  void SetUnicode(bool value) { unicode_ = value; }
  bool Unicode() const { return unicode_; }
  void SetCodePage(uint16_t cp) { codepage_ = cp; }

  // Reads the 57-byte record at 0 into `check`; true when the signature is
  // the runtime's and the list type is 23. Never raises.
  bool CheckSignature();
  // -1 when the signature check fails or the count cannot be read.
  virtual int32_t ReadNEntries();
  // Writes the header of list type 23 with the count; true when written.
  bool WriteNEntries(int32_t total_entries_now);

  // One word text in the stream's text form, as UTF-8.
  std::string ReadWordText();

  uint8_t list = lt_none;
  void* Controlador = nullptr;
  TCheckSignature check;

 protected:
  bool unicode_ = false;
  uint16_t codepage_ = 1252;
};

class TTokenFileStream : public TIndexFileStream {
 public:
  TTokenFileStream(void* controlador, const std::string& filename, uint16_t mode);
  ~TTokenFileStream() override;

  int32_t TokenEntries() const { return fTokenEntries; }
  void SetTokenEntries(int32_t n) { fTokenEntries = n; }

  // how_many (at most 102) records from `index` into `into` (first filled
  // with 0xFF); true only when all were read.
  bool ReadSeveralTextOrderRecs(int32_t index, int32_t how_many, TTokensFileRec* into);
  // Raises EMorvane("Index Seek problem") when the record cannot be read.
  void ReadTokenRec(int32_t index, TTokensFileRec& rec);
  uint32_t ReadTokenRecWithoutMarkers(int32_t index, TTokensFileRec& rec);

  // how_many records from `index`: a pointer into the mapped file, or into
  // `buf` after a window read; nullptr when the read fails.
  const TTokensFileRec* Window(int32_t index, int32_t how_many, TTokensFileRec* buf) {
    if (map_ && index >= 0) {
      int64_t off = kHeaderSize + kTokenRecSize * static_cast<int64_t>(index);
      if (off + kTokenRecSize * how_many <= map_len_)
        return reinterpret_cast<const TTokensFileRec*>(map_ + off);
      return nullptr;
    }
    return ReadSeveralTextOrderRecs(index, how_many, buf) ? buf : nullptr;
  }

  // Asks the processor to fetch records [index - before, index + after] of
  // the mapped file ahead of a window read (nothing when not mapped).
  void Prefetch(int32_t index, int32_t before, int32_t after) const {
    if (!map_ || index < 0) return;
    int64_t from = kHeaderSize + kTokenRecSize * (static_cast<int64_t>(index) - before);
    int64_t to = kHeaderSize + kTokenRecSize * (static_cast<int64_t>(index) + after + 1);
    if (from < 0) from = 0;
    if (to > map_len_) to = map_len_;
    for (int64_t off = from & ~int64_t{63}; off < to; off += 64) skein::PrefetchLine(map_ + off);
  }

  // The chain link of record `index` of the mapped file, or -1 (not mapped,
  // or outside the file).
  int32_t NextKnownToken(int32_t index) const {
    if (!map_ || index < 0) return -1;
    int64_t off = kHeaderSize + kTokenRecSize * static_cast<int64_t>(index);
    if (off + kTokenRecSize > map_len_) return -1;
    return reinterpret_cast<const TTokensFileRec*>(map_ + off)->next_known_token;
  }

  // Maps the file for fast window reads (read-only files only).
  void MapFile();
  // True when the file is mapped: Window, Prefetch and NextKnownToken then
  // only read the map and may be called from several threads at once.
  bool Mapped() const { return map_ != nullptr; }

  TTokensFileRec fTokenFileRec;

 private:
  int32_t fTokenEntries = 0;
  const uint8_t* map_ = nullptr;
  int64_t map_len_ = 0;
};

class TTypeFileStream : public TIndexFileStream {
 public:
  TTypeFileStream(void* index_handler, const std::string& filename, uint16_t mode);

  // Word w's record with its text, or nullptr when the table points at a
  // record of another word number or outside the file. Never raises for bad
  // data; stream errors raise EStreamError.
  std::unique_ptr<TIndexTypeRec> ReadTypeRec(uint32_t w);
  // The same into the caller's record; a mismatch zeroes it.
  void ReadTypeRecInto(uint32_t w, TIndexTypeRec& rec);

  TGridHeadingList fGridHeadings;
  TMorvaneStringlist fNotes;
  int64_t fGridHeadingsStart = 0;
  int32_t fTypeEntries = 0;
};

}  // namespace skein
