/*
 * Reads and writes skein records and base-index entries, and opens, commits and closes the store's
 * three files together. Index entries vary in length, so reaching a later one means walking over
 * those before it; skipping and scanning do this through large buffers, then seek to just after
 * the last entry so that ordinary reading can continue there. Skein record methods report failure
 * by returning false, while the index readers throw EStreamError.
 */
#include "skein/base_pairs_store.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "runtime/file_open.h"
#include "runtime/stream_forms.h"
#include "runtime/text.h"
#include "runtime/yield.h"

namespace skein {

std::string BaseIndexName(const std::string& n) {
  return ChangeFileExt(n, ".base_index");
}
std::string BaseIndexSkName(const std::string& n) {
  return ChangeFileExt(n, ".base_index_sk");
}

// The record is encoded in memory and written with one call; a short write and a stream exception
// both become false.
bool TPlaceAndLongintList::SaveToStream(TStream& s) const {
  const std::vector<int32_t>& paired = data.PairedWords.Values();
  std::vector<uint8_t> bytes;
  AppendSkeinRecord(bytes, data.wordnumber, data.place_in_main_index, paired.data(), paired.size());
  try {
    return s.Write(bytes.data(), static_cast<int64_t>(bytes.size())) ==
           static_cast<int64_t>(bytes.size());
  } catch (const EStreamError&) {
    return false;
  }
}

bool TPlaceAndLongintList::ReadFromStream(TStream& s) {
  try {
    uint8_t head[kSkeinRecordHeadSize];
    const int64_t available = s.Remaining();
    // Near the end fewer bytes than a full head may remain. Only those are read, and the decoder
    // is given `available` to judge them by.
    if (s.Read(head, std::min(available, kSkeinRecordHeadSize)) !=
        std::min(available, kSkeinRecordHeadSize))
      return false;
    TSkeinRecordView r;
    if (DecodeSkeinRecordHead(head, available, r) != TSkeinRecordFault::none) return false;
    data.wordnumber = r.word;
    data.place_in_main_index = r.place;
    std::vector<int32_t>& paired = data.PairedWords.Values();
    paired.resize(static_cast<size_t>(r.count));
    if (r.count > 0) s.ReadBuffer(paired.data(), 4 * static_cast<int64_t>(r.count));
    return true;
  } catch (const EStreamError&) {
    return false;
  }
}

// Writes count, word numbers, then offset: two word numbers take 4 + 8 + 8 = 20 bytes. A false
// result can leave part of an entry in the file.
bool TBPIndexFileStream::SaveARec(const TThreeIntRec& x) {
  int32_t n = static_cast<int32_t>(x.TypeRecs.size());
  if (Write(&n, 4) != 4) return false;
  if (n > 0 && Write(x.TypeRecs.data(), 4 * static_cast<int64_t>(n)) != 4 * n) return false;
  return Write(&x.filepos, 8) == 8;
}

TThreeIntRec TBPIndexFileStream::ReadARec() {
  TThreeIntRec r;
  int32_t n = ReadCheckedCount(*this, 4);
  // Tested before the resize, so a damaged count cannot cause a huge allocation. The extra 8 bytes
  // are the offset: a count of 2 needs 16 more bytes.
  if (4 * static_cast<int64_t>(n) + 8 > Remaining())
    throw EStreamError("index entry cut short in " + FileName());
  r.TypeRecs.resize(static_cast<size_t>(n));
  if (n > 0) ReadBuffer(r.TypeRecs.data(), 4 * static_cast<int64_t>(n));
  r.filepos = ReadValue<int64_t>();
  return r;
}

void TBPIndexFileStream::SkipRecs(int64_t n) {
  const int64_t size = Size();
  int64_t pos = Position();
  std::vector<uint8_t> buf(1 << 16);
  int64_t buf_at = 0, buf_len = 0;  // bytes [buf_at, buf_at + buf_len) of the file
  // Fetches the count at an absolute file offset, refilling the buffer from that offset when the
  // four bytes are not wholly inside it. This also covers a count straddling the buffer's end and
  // a jump far past it.
  auto count_at = [&](int64_t at, int32_t& v) {
    if (at < buf_at || at + 4 > buf_at + buf_len) {
      buf_at = at;
      buf_len = std::max<int64_t>(0, ReadAt(at, buf.data(), static_cast<int64_t>(buf.size())));
    }
    if (at + 4 > buf_at + buf_len) return false;
    std::memcpy(&v, buf.data() + (at - buf_at), 4);
    return true;
  };
  // On a failure the position is where ReadARec leaves it.
  auto fail = [&](const std::string& why) {
    Seek(pos);
    throw EStreamError(why);
  };
  for (int64_t k = 0; k < n; ++k) {
    MyYieldProcess();
    int32_t c;
    if (!count_at(pos, c)) {
      pos = size;
      fail("stream ends before a count");
    }
    pos += 4;
    if (c < 0) fail("negative count in stream");
    // The order of the checks decides the message. With 16 bytes left after the count, 5 word
    // numbers need 20 and the count is too large; 3 need 12, which fit, but the offset makes 20
    // and the entry is cut short.
    if (4 * static_cast<int64_t>(c) > size - pos) fail("count larger than the rest of the stream");
    if (4 * static_cast<int64_t>(c) + 8 > size - pos)
      fail("index entry cut short in " + FileName());
    pos += 4 * static_cast<int64_t>(c) + 8;
  }
  Seek(pos);
}

void TBPIndexFileStream::ReadPairEntries(int32_t n, std::vector<TPairIndexEntry>& out) {
  out.clear();
  // 12 bytes, a count plus an offset, is a lower bound for an entry, so this rejects an impossible
  // n before memory is reserved. With 100 bytes left, n may be at most 8; the scan still checks
  // each entry.
  if (n < 0 || static_cast<int64_t>(n) * 12 > Remaining())
    throw EStreamError("more index entries than " + FileName() + " can hold");
  out.reserve(static_cast<size_t>(n));
  ScanPairEntries(n, [&](const TPairIndexEntry* e, size_t k) { out.insert(out.end(), e, e + k); });
}

void TBPIndexFileStream::ScanPairEntries(
    int32_t n, const std::function<void(const TPairIndexEntry*, size_t)>& visit) {
  if (n < 0 || static_cast<int64_t>(n) * 12 > Remaining())
    throw EStreamError("more index entries than " + FileName() + " can hold");
  std::vector<uint8_t> buf(1 << 20);
  size_t have = 0, at = 0;
  int64_t pos = Position();
  // Makes k unread bytes contiguous at buf[at], sliding the leftover to the front and refilling
  // behind it. An entry larger than the buffer makes it grow. False means the bytes are still too
  // few after one read.
  auto need = [&](size_t k) {
    if (have - at >= k) return true;
    std::memmove(buf.data(), buf.data() + at, have - at);
    have -= at;
    at = 0;
    if (buf.size() < k) buf.resize(k);
    int64_t got = ReadAt(pos, buf.data() + have, static_cast<int64_t>(buf.size() - have));
    if (got > 0) {
      pos += got;
      have += static_cast<size_t>(got);
    }
    return have - at >= k;
  };
  std::vector<TPairIndexEntry> block;
  // `visit` gets a block whenever this capacity is full, and the remainder at the end. The block
  // is reused, so the pointer passed to `visit` is good only during that call.
  block.reserve(std::min<size_t>(static_cast<size_t>(n), 1 << 14));
  for (int32_t i = 0; i < n; ++i) {
    if (block.size() == block.capacity()) {
      visit(block.data(), block.size());
      block.clear();
    }
    if (!need(4)) throw EStreamError("index entry cut short in " + FileName());
    int32_t k;
    std::memcpy(&k, buf.data() + at, 4);
    // At least two numbers are needed because base and partner are read below; the upper bound
    // limits how far the buffer can grow.
    if (k < 2 || k > (1 << 20))
      throw EStreamError("index entry with " + std::to_string(k) + " word numbers in " +
                         FileName());
    size_t len = 4 + 4 * static_cast<size_t>(k) + 8;
    // May move or reallocate the buffer, so addresses into it are computed afresh afterwards.
    if (!need(len)) throw EStreamError("index entry cut short in " + FileName());
    TPairIndexEntry e;
    std::memcpy(&e.base, buf.data() + at + 4, 4);
    std::memcpy(&e.partner, buf.data() + at + 8, 4);
    // The offset is the entry's last 8 bytes: at byte 12 for two word numbers, at byte 16 for
    // three, where the third number is passed over.
    std::memcpy(&e.filepos, buf.data() + at + len - 8, 8);
    block.push_back(e);
    at += len;
  }
  if (!block.empty()) visit(block.data(), block.size());
  // `pos` is where buffered reading stopped, usually beyond the last entry. Taking off the unread
  // bytes corrects it: 1,000 with 40 unread gives 960.
  Seek(pos - static_cast<int64_t>(have - at));
}

namespace {
// Companion files are opened like ".base_pairs"; when opening an existing
// set, a missing companion is made empty rather than failing the open.
uint16_t CompanionMode(const std::string& name, uint16_t mode) {
  // The descriptor is closed at once; the call serves only to make the file exist before the
  // companion stream opens it.
  if (mode != fmCreate && !DriveAndFileExist(name)) ::close(OpenOwnFileForUpdate(name, true));
  return mode;
}
}  // namespace

TBasePairsIndex::TBasePairsIndex(void* controlador, const std::string& name, uint16_t mode)
    : TIndexFileStream(controlador, name, mode) {
  if (mode == fmCreate) {
    entries = 0;
    if (!WriteNEntries(0)) throw EStreamError("cannot write " + name);
  } else {
    entries = ReadNEntries();
  }
  std::string bi = BaseIndexName(name), sk = BaseIndexSkName(name);
  indexfile = std::make_unique<TBPIndexFileStream>(bi, CompanionMode(bi, mode));
  indexSKfile = std::make_unique<TPlaceInBPIIdexFileStream>(sk, CompanionMode(sk, mode));
}

// If a companion's Commit throws, the main file is not committed, so new pair records do not
// appear without their indexes.
void TBasePairsIndex::Commit() {
  indexSKfile->Commit();
  indexfile->Commit();
  TIndexFileStream::Commit();
}

// Releases the companions in the same order as Commit, before the base class destructor runs;
// default member destruction would release `indexfile` first.
TBasePairsIndex::~TBasePairsIndex() {
  indexSKfile.reset();
  indexfile.reset();
}

}  // namespace skein
