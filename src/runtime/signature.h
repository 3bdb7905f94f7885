// The suite's file signature, list types and tool identities.
//
// TCheckSignature, 57 bytes, at offset 0 of every suite data file:
//   0  int32  signature value (kSuiteSignature)
//   4  int32  57, the size of the record
//   8  int32  0
//  12  int32  save width (-1 as written)
//  16  41     list-type signature text: 1 length byte, up to 40 bytes, zero-filled
#pragma once

#include <cstdint>
#include <string>

#include "runtime/stream.h"

namespace skein {

// List types of the suite's list_type enumeration used by this tool.
enum : uint8_t {
  lt_statistics = 19,
  lt_corpus_index = 23,
  lt_none = 25,
  lt_relations = 28,
  lt_skeins = 30,
};

// Tool numbers.
enum : uint8_t {
  tool_concordance = 1,
  tool_controller = 4,
  tool_skein = 7,
  tool_count = 22,  // tools 0..21
};

#pragma pack(push, 1)
struct TCheckSignature {
  int32_t signature = 0;
  int32_t size = 0;
  int32_t zero = 0;
  int32_t save_width = 0;
  uint8_t text_len = 0;
  char text[40] = {};

  std::string Text() const;
  void SetText(const std::string& s);
};
#pragma pack(pop)
static_assert(sizeof(TCheckSignature) == 57);

// "MMV6" read as a little-endian 32-bit value.
constexpr int32_t kSuiteSignature = 0x36564D4D;

// The signature value of the current tool (the suite uses one value).
int32_t CurrentToolSignature();

// The signature text of a list type ("" for types without one).
std::string ListTypeSignatureText(uint8_t list_type);

// A signature record for a list type, as writers store it.
TCheckSignature MakeSignature(uint8_t list_type);

// The list type a signature record names: lt_none when the signature value,
// size or text is not recognised.
uint8_t DiskFileType(const TCheckSignature& check);

// TMVStored_File_rec: the tool's current file.
struct TMVStored_File_rec {
  std::string filename;
  int32_t reserved = 0;
  int32_t entries = 0;
  uint8_t list_type = 0;
  void Clear() { *this = TMVStored_File_rec(); }
};

// Reads the first 57 bytes of rec.filename and answers whether they are a
// current suite signature; sets rec.list_type to the list type found
// (lt_none when not recognised). Never raises.
bool IsAMorvane32BitFile(TMVStored_File_rec& rec);

// True when the file exists (and, on platforms with drives, its drive does).
bool DriveAndFileExist(const std::string& name);

// Tool identities.
std::string Tool_Name(uint8_t tool);         // display name
std::string ToolShortExeName(uint8_t tool);  // short executable file name
extern uint8_t current_tool;                 // 7 while this tool runs

// The suite's temporary folder: per user, created private (0700). Its
// location can be set with the SKEIN_TEMP_DIR environment variable; otherwise
// $XDG_RUNTIME_DIR/skein or /tmp/skein-<uid>. When that folder cannot be
// used (another user made it first, it is a link or no folder, it cannot be
// made private), a fresh private folder made with mkdtemp in $TMPDIR or /tmp
// is used instead for the rest of the run, and a warning says so; EMorvane
// only when that cannot be made either.
std::string SuiteTempFolder();

// The user's name for notes.
std::string UserName();

}  // namespace skein
