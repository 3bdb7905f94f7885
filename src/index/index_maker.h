// The index maker: reads the texts of a corpus and writes a corpus index
// (".tokens", ".types", ".stats", ".markup" beside one base name).
//
// Contract:
// - Texts are found by CollectCorpusFiles (corpus_files.h); each one's
//   encoding is chosen by ExamineTextFile (text_encoding_choice.h) from the
//   encoding asked for or the index's code page, and the text is read by
//   TTextFileReader (text_file.h). A file that is not text, or cannot be
//   decoded, is skipped with a warning naming it (and the byte at fault) and
//   gets no text number. Words and boundaries come from TTokenizer
//   (tokenizer.h).
// - Word numbers are given in order of first appearance, from 0. Number words
//   ("#") are token records like the others but are not running words: the
//   trailer's count of records not counted is the number of "#" tokens and
//   every running-word figure (statistics, last_running_word_count) leaves
//   them out. last_running_word_count is the number of running words from
//   the start of the corpus up to and including the type's last token.
// - Texts are numbered from 1 in the order of the statistics list.
//   file_byte_position is the offset of the token's first byte in its file as
//   it lies on disk (a byte-order mark counts).
// - Boundary markers go on the last token before the boundary; the last token
//   of each text carries kMarkEndOfText alone.
// - The four files are written under temporary names in the output folder and
//   renamed into place only when all are complete; a failed or stopped run
//   removes them and leaves an existing index untouched. An input file that
//   is one of the four output files is refused.
// - Memory grows with the number of word types, not with the number of
//   tokens: records stream to ".tokens" and the chains are linked afterwards
//   by LinkTokenChains (token_chains.h).
// The file layouts are described in index_records.h and docs/formats.md.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace skein {

struct TIndexMakerOptions {
  std::string output;               // index file name; its extension is replaced
  std::vector<std::string> inputs;  // files and folders
  std::string include = "*.txt";    // glob for the files of folders
  bool keep_case = false;
  bool strip_markup = false;
  bool strip_pos_tags = false;
  bool ansi = false;             // 8-bit word texts in the language's code page
  std::optional<uint32_t> lcid;  // the language; else the settings store's
  std::string encoding;          // of every text without a byte-order mark; "" detects
};

// The texts read in one encoding, in text order.
struct TEncodingUse {
  std::string encoding;  // standard name ("UTF-8", "windows-1252")
  std::vector<std::string> files;
};

// "windows-1252: 2 texts (a.txt, b.txt)"; after max_names file names the
// rest are counted ("... and 497 more").
std::string DescribeEncodingUse(const TEncodingUse& use, size_t max_names = 3);

struct TIndexMakerSummary {
  int32_t texts = 0;
  int32_t skipped = 0;  // files that are not text or cannot be decoded
  int32_t tokens = 0;
  int32_t running_words = 0;
  int32_t types = 0;
  int32_t sections = 0;
  double seconds = 0;
  std::string base;                     // the index file name without extension
  std::vector<TEncodingUse> encodings;  // in order of first use

  bool OnlyUtf8() const {
    return encodings.empty() || (encodings.size() == 1 && encodings[0].encoding == "UTF-8");
  }
};

class TIndexMaker {
 public:
  // A warning about one file (it names the file).
  using TWarningRoutine = std::function<void(const std::string& message)>;
  // Called before each file: files done so far, total, the file.
  using TProgressRoutine =
      std::function<void(size_t done, size_t total, const std::string& filename)>;

  explicit TIndexMaker(TIndexMakerOptions options);

  void SetWarningRoutine(TWarningRoutine r) { warn_ = std::move(r); }
  void SetProgressRoutine(TProgressRoutine r) { progress_ = std::move(r); }

  // Makes the index. Raises EMorvane with a message naming the file at fault
  // when the encoding asked for is unknown, an input is missing, an output
  // cannot be written, no words were found, the index would outgrow its 32-bit fields, or a stop
  // was requested (StopRequested()).
  TIndexMakerSummary Run();

 private:
  TIndexMakerOptions options_;
  TWarningRoutine warn_;
  TProgressRoutine progress_;
};

}  // namespace skein
