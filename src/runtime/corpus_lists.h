// The corpus index's companion lists: the per-text statistics list, the
// mark-up section list and the grid-heading list, with their stream forms.
//
// TMVStatsList stream form (little-endian; after the 57-byte signature record
// of list type 19 in ".stats", or raw right after the ".tokens" trailer):
//   int32  n, the number of texts
//   n ×    text entry:
//            string  full file name (16-bit string form)
//            int32   running words    int32 tokens (records)
//            int32   types            int32 sentences
//            int32   paragraphs       int32 sections
//            int64   file size in bytes
//   overall record:
//            int32   running words    int32 tokens
//            int32   types            int32 texts
//            int32   sentences        int32 paragraphs
//            int32   sections         int64 bytes
//   int32  f, the number of folders; f × string folder
//
// TSectionStartsList stream form (".markup"):
//   int32  n; n × (int32 token index where the section starts, int32 text number)
//
// TGridHeadingList stream form (in ".types" after the last type record):
//   int32  n; n × string heading
//
// Readers answer false for a short or corrupt stream and never allocate more
// than the stream can hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/stream.h"

namespace skein {

struct TMVTextStats {
  std::string filename;
  int32_t running_words = 0;
  int32_t tokens = 0;
  int32_t types = 0;
  int32_t sentences = 0;
  int32_t paragraphs = 0;
  int32_t sections = 0;
  int64_t bytes = 0;
};

struct TMVOverallStats {
  int32_t running_words = 0;
  int32_t tokens = 0;
  int32_t types = 0;
  int32_t texts = 0;
  int32_t sentences = 0;
  int32_t paragraphs = 0;
  int32_t sections = 0;
  int64_t bytes = 0;
};

class TMVStatsList {
 public:
  std::vector<TMVTextStats> texts;
  TMVOverallStats overall;
  std::vector<std::string> folders;

  int32_t NumberOfTexts() const { return static_cast<int32_t>(texts.size()); }
  // The corpus total of running words (the overall record's first field).
  int32_t TotalRunningWords() const { return overall.running_words; }

  bool SaveToStream(TStream& s) const;
  bool ReadFromStream(TStream& s);
  // ".stats": the signature record of list type 19, then the list.
  bool SaveToFile(const std::string& filename) const;
  // The same form onto a stream.
  bool SaveToFileStream(TStream& s) const;
  bool ReadFromFile(const std::string& filename);
};

struct TSectionStart {
  int32_t token_index = 0;
  int32_t text_number = 0;
};

class TSectionStartsList {
 public:
  std::vector<TSectionStart> starts;
  bool SaveToStream(TStream& s) const;
  bool ReadFromStream(TStream& s);
  bool SaveToFile(const std::string& filename) const;
  bool ReadFromFile(const std::string& filename);
};

class TGridHeadingList {
 public:
  std::vector<std::string> headings;
  // The standard headings of a list type (the corpus index's: "N", "Word",
  // "Freq.", "Texts").
  void LoadStandard(uint8_t list_type);
  bool SaveToStream(TStream& s) const;
  bool ReadFromStream(TStream& s);
};

}  // namespace skein
