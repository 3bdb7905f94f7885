// Record layouts of the corpus index files.
//
// Common header (61 bytes) of ".tokens", ".types" and the base-pairs file:
// the 57-byte TCheckSignature of list type 23, then int32 NEntries.
//
// ".tokens": header; NEntries token records of 16 bytes (record i at
// 61 + 16·i); then the 3,352-byte trailer (a wordlist_index_settings_rec:
// form marker < 0, text settings, relation settings with byte 0 = 7, the
// 140-byte tail); then, optionally, the statistics list.
//
// ".types": header (NEntries = number of types); the offset table (int32
// absolute position of word w's record at 61 + 4·w); the type records in
// ascending word number (24 numeric bytes, then the word text in the 8-bit or
// 16-bit string form, by the trailer's Unicode flag); the grid headings; the
// notes.
#pragma once

#include <cstdint>
#include <string>

namespace skein {

constexpr int64_t kHeaderSize = 61;
constexpr int64_t kTokenRecSize = 16;
constexpr int64_t kTrailerSize = 3352;

// Boundary markers in bits 28..31 of word_type_number.
constexpr uint32_t kMarkerMask = 0xF0000000u;
constexpr uint32_t kWordNumberMask = 0x0FFFFFFFu;
constexpr uint32_t kMarkPunctuation = 0x10000000u;  // value 1
constexpr uint32_t kMarkSentence = 0x20000000u;     // value 2
constexpr uint32_t kMarkParagraph = 0x40000000u;    // value 4: paragraph, heading or section
constexpr uint32_t kMarkEndOfText = 0x80000000u;    // value 8

#pragma pack(push, 1)
struct TTokensFileRec {
  uint32_t word_type_number = 0;
  int32_t next_known_token = -1;
  int32_t file_number = 0;
  int32_t file_byte_position = 0;

  uint32_t WordNumber() const { return word_type_number & kWordNumberMask; }
  uint32_t Markers() const { return word_type_number >> 28; }
};

// The 24 numeric bytes of a type record as stored in ".types".
struct TIndexTypeRecDisk {
  int32_t first_token_place = 0;
  int32_t last_token_place = 0;
  uint32_t word_type_num = 0;
  int32_t last_running_word_count = 0;
  int32_t n_texts = 0;
  int32_t freq = 0;
};
#pragma pack(pop)
static_assert(sizeof(TTokensFileRec) == 16);
static_assert(sizeof(TIndexTypeRecDisk) == 24);

// A type record in memory: the numeric fields and the word text (UTF-8).
struct TIndexTypeRec : TIndexTypeRecDisk {
  std::string w;
};

// The buffer of a window read: 102 token records.
constexpr int kWindowRecs = 102;
using TTokensFileRecArray = TTokensFileRec[kWindowRecs];

// The word number with the marker bits cleared.
inline uint32_t StripMarkers(uint32_t word_type_number) {
  return word_type_number & kWordNumberMask;
}

}  // namespace skein
