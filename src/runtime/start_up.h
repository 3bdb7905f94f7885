// Start-up of a front end: the command line, the file it names, how a file
// is recognised, and the logging state.
//
// Command line (ParseParameters), each parameter after those already
// consumed, in order; empty ones are skipped, the others are counted as
// consumed:
//   "/log" or "--log"  logging on; the next parameter, when there is one, is
//                      the log file name, else MVlog.txt in the suite's
//                      temporary folder. The file is created when missing
//                      and a new log section is started.
//   two characters, the first '-', '/' or '\', and not "\\" or "//":
//                      a switch; its second character sets one flag
//                      (case-sensitive: C K W I G F), any other sets none.
//                      A switch never becomes part of the file name.
//   anything else      part of the file to open: the parts are joined by
//                      single blanks, so a path that the shell split at its
//                      blanks is whole again. A part equal to a tool's short
//                      executable name also sets tool_wanted.
//
// Extensions and list types of the files the tool meets:
//   ".base_pairs"                                 30, the skein tool's own
//   ".tokens" ".types" ".markup" ".base_index"
//   ".base_index_sk"                              23, a corpus index
//   ".stats"                                      19, a statistics list
//   anything else                                 25, no recognised list
// The corpus index and the statistics list belong to tool 0 (the tool that
// makes indexes); list type 30 to tool 7.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/signature.h"

namespace skein {

// Flag bits of TMVParamsFound::parms_found.
namespace params_flag {
constexpr uint16_t kLog = 1u << 0;
constexpr uint16_t kToolName = 1u << 2;
constexpr uint16_t kC = 1u << 3;
constexpr uint16_t kK = 1u << 4;
constexpr uint16_t kW = 1u << 5;
constexpr uint16_t kI = 1u << 6;
constexpr uint16_t kG = 1u << 7;
constexpr uint16_t kF = 1u << 8;
}  // namespace params_flag

struct TMVParamsFound {
  std::string formatted_params;  // every non-switch parameter, joined by blanks
  std::string logfilename;
  uint16_t parms_found = 0;
  uint8_t tool_wanted = 21;
};

// Parses params (the command line without the program name) from index
// `consumed` on, adding one to `consumed` for every non-empty parameter read.
// Turns logging on when asked (see above).
TMVParamsFound ParseParameters(const std::vector<std::string>& params, int32_t& consumed);

// Logging is on when the settings store asks for it or the command line did;
// the log file is the command line's, else the settings store's.
void RefreshLoggingState();

// The list type an extension stands for (see above); letter case ignored.
uint8_t ListTypeOfExtension(const std::string& filename);
// The tool a list type belongs to; -1 for none.
int ToolOfListType(uint8_t list_type);

// The file named on the command line: the record of the file to open; a
// cleared record (no name) when there is no such file, list type 25 for a
// file of no known kind. Logs what it found when logging.
TMVStored_File_rec ResolveStartFile(const std::string& name);

// Whether a file is a suite data file of one of the tools; when it is not,
// the message saying why (for the lowest tool of the set).
struct TIdentifyResult {
  bool identified = false;
  uint8_t list_type = lt_none;  // from the file's signature
  std::string message;          // why not, when not identified
};
TIdentifyResult IdentifyFile(const std::string& filename, const std::vector<uint8_t>& tools);

}  // namespace skein
