#include "index/index_streams.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "runtime/file_open.h"
#include "runtime/stream_forms.h"
#include "runtime/text.h"
#include "runtime/yield.h"

namespace skein {

// ---- TIndexFileStream

TIndexFileStream::TIndexFileStream(void* controlador, const std::string& filename, uint16_t mode)
    : TFileStream(filename, mode), Controlador(controlador) {}

bool TIndexFileStream::CheckSignature() {
  try {
    Seek(0);
    if (Read(&check, sizeof check) != sizeof check) return false;
    if (check.signature != CurrentToolSignature()) return false;
    list = DiskFileType(check);
    return list == lt_corpus_index;
  } catch (const std::exception&) {
    return false;
  }
}

int32_t TIndexFileStream::ReadNEntries() {
  try {
    if (!CheckSignature()) return -1;
    int32_t n;
    if (!TryRead(n)) return -1;
    return n;
  } catch (const std::exception&) {
    return -1;
  }
}

bool TIndexFileStream::WriteNEntries(int32_t total_entries_now) {
  try {
    Seek(0);
    MyYieldProcess();
    TCheckSignature sig = MakeSignature(lt_corpus_index);
    bool a = Write(&sig, sizeof sig) > 0;
    bool b = Write(&total_entries_now, 4) > 0;
    return a && b;
  } catch (const std::exception&) {
    return false;
  }
}

std::string TIndexFileStream::ReadWordText() {
  if (unicode_) return ReadAString(*this);
  return CodePageToUtf8(ReadAString8(*this), codepage_);
}

// ---- TTokenFileStream

TTokenFileStream::TTokenFileStream(void* controlador, const std::string& filename, uint16_t mode)
    : TIndexFileStream(controlador, filename, mode) {}

TTokenFileStream::~TTokenFileStream() {
  if (map_) ::munmap(const_cast<uint8_t*>(map_), static_cast<size_t>(map_len_));
}

void TTokenFileStream::MapFile() {
  if (map_ || !ReadOnly()) return;
  int64_t len = Size();
  if (len <= 0) return;
  // A private read-only map of a file opened read-only.
  int fd = -1;
  try {
    fd = OpenRegularFileForReading(FileName());
  } catch (const EStreamError&) {
    return;
  }
  void* p = ::mmap(nullptr, static_cast<size_t>(len), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (p == MAP_FAILED) return;
  map_ = static_cast<const uint8_t*>(p);
  map_len_ = len;
}

bool TTokenFileStream::ReadSeveralTextOrderRecs(int32_t index, int32_t how_many,
                                                TTokensFileRec* into) {
  MyYieldProcess();
  how_many = std::clamp(how_many, 0, kWindowRecs);
  std::memset(static_cast<void*>(into), 0xFF, sizeof(TTokensFileRec) * kWindowRecs);
  if (index < 0) return false;
  int64_t off = kHeaderSize + kTokenRecSize * static_cast<int64_t>(index);
  int64_t n = kTokenRecSize * how_many;
  if (map_) {
    if (off + n > map_len_) {
      int64_t k = std::max<int64_t>(0, map_len_ - off);
      std::memcpy(static_cast<void*>(into), map_ + off, static_cast<size_t>(k));
      return false;
    }
    std::memcpy(static_cast<void*>(into), map_ + off, static_cast<size_t>(n));
    return true;
  }
  return ReadAt(off, into, n) == n;
}

void TTokenFileStream::ReadTokenRec(int32_t index, TTokensFileRec& rec) {
  MyYieldProcess();
  int64_t off = kHeaderSize + kTokenRecSize * static_cast<int64_t>(index);
  if (map_ && index >= 0 && off + 16 <= map_len_) {
    std::memcpy(&rec, map_ + off, 16);
    return;
  }
  if (index < 0 || ReadAt(off, &rec, 16) != 16) throw EMorvane("Index Seek problem");
}

uint32_t TTokenFileStream::ReadTokenRecWithoutMarkers(int32_t index, TTokensFileRec& rec) {
  ReadTokenRec(index, rec);
  rec.word_type_number = StripMarkers(rec.word_type_number);
  return rec.word_type_number;
}

// ---- TTypeFileStream

TTypeFileStream::TTypeFileStream(void* index_handler, const std::string& filename, uint16_t mode)
    : TIndexFileStream(index_handler, filename, mode) {
  if (mode == fmCreate) fGridHeadings.LoadStandard(lt_corpus_index);
}

std::unique_ptr<TIndexTypeRec> TTypeFileStream::ReadTypeRec(uint32_t w) {
  int64_t table = kHeaderSize + 4 * static_cast<int64_t>(w);
  int32_t pos;
  if (ReadAt(table, &pos, 4) != 4) return nullptr;
  if (pos < kHeaderSize || pos + 24 > Size()) return nullptr;
  auto rec = std::make_unique<TIndexTypeRec>();
  if (ReadAt(pos, static_cast<TIndexTypeRecDisk*>(rec.get()), 24) != 24) return nullptr;
  if (rec->word_type_num != w) return nullptr;
  Seek(pos + 24);
  rec->w = ReadWordText();
  return rec;
}

void TTypeFileStream::ReadTypeRecInto(uint32_t w, TIndexTypeRec& rec) {
  std::unique_ptr<TIndexTypeRec> r;
  try {
    r = ReadTypeRec(w);
  } catch (const EStreamError&) {
    r.reset();
  }
  rec = r ? *r : TIndexTypeRec();
}

}  // namespace skein
