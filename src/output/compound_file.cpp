#include "output/compound_file.h"

#include <cstdint>
#include <vector>

#include "runtime/errors.h"

namespace skein {

namespace {

constexpr uint32_t kSectorSize = 512;
constexpr uint32_t kIdsPerSector = kSectorSize / 4;  // 128
constexpr uint32_t kHeaderDifatIds = 109;
constexpr uint32_t kMiniStreamCutoff = 4096;

constexpr uint32_t kDifSect = 0xFFFFFFFC;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSect = 0xFFFFFFFF;
constexpr uint32_t kNoStream = 0xFFFFFFFF;

void Put16(std::string& s, size_t at, uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

uint32_t DivUp(uint64_t a, uint64_t b) {
  return static_cast<uint32_t>((a + b - 1) / b);
}

// A 128-byte directory entry at `at`.
void DirEntry(std::string& s, size_t at, std::string_view name, uint8_t type, uint32_t child,
              uint32_t start, uint32_t size) {
  for (size_t i = 0; i < name.size(); ++i) Put16(s, at + 2 * i, static_cast<uint8_t>(name[i]));
  Put16(s, at + 0x40, name.empty() ? 0 : static_cast<uint16_t>(2 * (name.size() + 1)));
  s[at + 0x42] = static_cast<char>(type);
  s[at + 0x43] = static_cast<char>(type == 0 ? 0 : 1);  // black
  Put32(s, at + 0x44, kNoStream);                       // left sibling
  Put32(s, at + 0x48, kNoStream);                       // right sibling
  Put32(s, at + 0x4C, child);
  Put32(s, at + 0x74, start);
  Put32(s, at + 0x78, size);  // the high half at 0x7C stays 0
}

}  // namespace

std::string CompoundFileWithStream(std::string_view name, std::string stream) {
  if (name.empty() || name.size() > 31) throw EMorvane("compound file: bad stream name");
  if (stream.size() < kMiniStreamCutoff) stream.resize(kMiniStreamCutoff, '\0');
  if (stream.size() > 0x7FFFFFFF) throw EMorvane("compound file: the stream is too large");
  const uint32_t stream_sectors = DivUp(stream.size(), kSectorSize);

  // FAT and DIFAT sectors must also be counted in the FAT: grow until stable.
  uint32_t fat = 1, difat = 0;
  while (true) {
    uint64_t total = uint64_t{stream_sectors} + fat + difat + 1;
    uint32_t need_fat = DivUp(total, kIdsPerSector);
    uint32_t need_difat =
        need_fat <= kHeaderDifatIds ? 0 : DivUp(need_fat - kHeaderDifatIds, kIdsPerSector - 1);
    if (need_fat == fat && need_difat == difat) break;
    fat = need_fat;
    difat = need_difat;
  }
  const uint32_t first_fat = stream_sectors;
  const uint32_t first_difat = first_fat + fat;
  const uint32_t dir_sector = first_difat + difat;
  const uint32_t sectors = dir_sector + 1;

  std::string out(size_t{kSectorSize} * (size_t{sectors} + 1), '\0');
  // Header.
  const unsigned char sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  for (int i = 0; i < 8; ++i) out[static_cast<size_t>(i)] = static_cast<char>(sig[i]);
  Put16(out, 0x18, 0x003E);  // minor version
  Put16(out, 0x1A, 0x0003);  // major version
  Put16(out, 0x1C, 0xFFFE);  // byte order
  Put16(out, 0x1E, 9);       // sector shift: 512
  Put16(out, 0x20, 6);       // mini sector shift: 64
  Put32(out, 0x2C, fat);
  Put32(out, 0x30, dir_sector);
  Put32(out, 0x38, kMiniStreamCutoff);
  Put32(out, 0x3C, kEndOfChain);  // no mini FAT
  Put32(out, 0x44, difat ? first_difat : kEndOfChain);
  Put32(out, 0x48, difat);
  for (uint32_t i = 0; i < kHeaderDifatIds; ++i)
    Put32(out, 0x4C + 4 * size_t{i}, i < fat ? first_fat + i : kFreeSect);

  auto sector_at = [&](uint32_t sector) { return size_t{kSectorSize} * (size_t{sector} + 1); };
  // The stream.
  out.replace(sector_at(0), stream.size(), stream);
  // FAT.
  std::vector<uint32_t> table(size_t{fat} * kIdsPerSector, kFreeSect);
  for (uint32_t i = 0; i < stream_sectors; ++i)
    table[i] = i + 1 < stream_sectors ? i + 1 : kEndOfChain;
  for (uint32_t i = 0; i < fat; ++i) table[first_fat + i] = kFatSect;
  for (uint32_t i = 0; i < difat; ++i) table[first_difat + i] = kDifSect;
  table[dir_sector] = kEndOfChain;
  for (size_t i = 0; i < table.size(); ++i) Put32(out, sector_at(first_fat) + 4 * i, table[i]);
  // DIFAT sectors: 127 FAT sector numbers each, then the next DIFAT sector.
  for (uint32_t d = 0; d < difat; ++d) {
    size_t at = sector_at(first_difat + d);
    for (uint32_t k = 0; k < kIdsPerSector - 1; ++k) {
      uint32_t f = kHeaderDifatIds + d * (kIdsPerSector - 1) + k;
      Put32(out, at + 4 * size_t{k}, f < fat ? first_fat + f : kFreeSect);
    }
    Put32(out, at + 4 * size_t{kIdsPerSector - 1},
          d + 1 < difat ? first_difat + d + 1 : kEndOfChain);
  }
  // Directory: the root storage (no mini stream), the stream, two unused entries.
  size_t dir = sector_at(dir_sector);
  DirEntry(out, dir, "Root Entry", 5, 1, kEndOfChain, 0);
  DirEntry(out, dir + 128, name, 2, kNoStream, 0, static_cast<uint32_t>(stream.size()));
  DirEntry(out, dir + 256, {}, 0, kNoStream, 0, 0);
  DirEntry(out, dir + 384, {}, 0, kNoStream, 0, 0);
  return out;
}

}  // namespace skein
