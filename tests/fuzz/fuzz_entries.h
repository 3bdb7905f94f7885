// The bodies of the fuzz targets, shared by the libFuzzer programs in this
// folder (one LLVMFuzzerTestOneInput wrapper each) and by the replay test,
// which feeds them every saved seed and regression input.
//
// Each entry feeds arbitrary bytes to one reader of outside data. A reader
// may refuse bad input (answer false, or raise the program's own error,
// EMorvane, with a message); anything else that escapes it is a fault: any
// other exception (length_error, out_of_range, bad_alloc ...), a crash, a
// hang, a sanitizer report or a giant allocation. The entries catch
// EMorvane alone and let every other exception reach the fuzzer.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "../details_rows.h"
#include "../test_front_end.h"
#include "../tiny_index.h"
#include "index/index_handler.h"
#include "output/file_dump.h"
#include "runtime/corpus_lists.h"
#include "runtime/errors.h"
#include "runtime/notes_list.h"
#include "runtime/settings_store.h"
#include "runtime/stream.h"
#include "runtime/tag_lists.h"
#include "runtime/word_list.h"
#include "skein/details_tree.h"
#include "skein/main_words.h"
#include "skein/skein_holder.h"

namespace skein::fuzz {

// A private folder for the files the entries write, made once per process
// and removed at exit.
class FuzzFolder {
 public:
  static const std::string& Path() {
    static FuzzFolder folder;
    return folder.path_;
  }

 private:
  FuzzFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "skein-fuzz-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) std::abort();
    path_ = buf.data();
    std::filesystem::create_directories(path_ + "/tmp");
  }
  ~FuzzFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string path_;
};

// Points the suite's temporary folder and settings file into the private
// folder, with default settings and no warning output. Called by every entry
// (another user of the process may have moved them).
inline const std::string& Prepare() {
  const std::string& dir = FuzzFolder::Path();
  ::setenv("SKEIN_TEMP_DIR", (dir + "/tmp").c_str(), 1);
  ::setenv("SKEIN_SETTINGS", (dir + "/settings.toml").c_str(), 1);
  static bool once = [&] {
    test::SetWarnHook([](const std::string&, const std::string&) {});
    LoadSettingsFrom(dir + "/settings.toml");  // no such file: defaults
    return true;
  }();
  (void)once;
  return dir;
}

inline void WriteBytes(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Takes a little-endian uint32 length from the front of the input (0 when
// fewer than 4 bytes are left) and clamps it to what remains after it.
inline size_t TakeLength(const uint8_t*& data, size_t& size) {
  uint32_t n = 0;
  if (size >= 4) {
    std::memcpy(&n, data, 4);
    data += 4;
    size -= 4;
  } else {
    data += size;
    size = 0;
  }
  return n < size ? n : size;
}

// An ostream that drops everything.
class NullStream : public std::ostream {
 public:
  NullStream() : std::ostream(&buf_) {}

 private:
  class NullBuf : public std::streambuf {
   protected:
    int overflow(int c) override { return c == EOF ? 0 : c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  };
  NullBuf buf_;
};

inline void DumpQuietly(const std::string& name) {
  NullStream out;
  try {
    DumpFile(name, out);
  } catch (const EMorvane&) {
  }
}

// ---- notes stream: TMorvaneStringlist::ReadFromStream
inline void FuzzNotesList(const uint8_t* data, size_t size) {
  Prepare();
  TMemoryStream s(data, size);
  TMorvaneStringlist notes;
  if (notes.ReadFromStream(s)) {
    TMemoryStream again;
    notes.SaveToStream(again);
  }
}

// ---- corpus lists: the statistics, section-start and grid-heading readers,
// each on the whole input
inline void FuzzCorpusLists(const uint8_t* data, size_t size) {
  Prepare();
  {
    TMemoryStream s(data, size);
    TMVStatsList stats;
    stats.ReadFromStream(s);
  }
  {
    TMemoryStream s(data, size);
    TSectionStartsList sections;
    sections.ReadFromStream(s);
  }
  {
    TMemoryStream s(data, size);
    TGridHeadingList headings;
    headings.ReadFromStream(s);
  }
}

// ---- tag swap files: the keep list (fresh, then again after a versioned
// read) and the translate list
inline void FuzzTagLists(const uint8_t* data, size_t size) {
  Prepare();
  {
    TTagsToKeepList keep(2057, 1252);
    TMemoryStream s(data, size);
    keep.LoadFromStream(s);
    TMemoryStream t(data, size);
    keep.LoadFromStream(t);
    keep.CheckTagPartners();
  }
  {
    TTagsToTranslateList translate(0, 2057, 1252);
    TMemoryStream s(data, size);
    translate.LoadFromStream(s);
  }
}

// ---- word list files: the input as a list file of each kind
inline void FuzzWordLists(const uint8_t* data, size_t size) {
  const std::string file = Prepare() + "/list.txt";
  WriteBytes(file, data, size);
  for (int kind = 0; kind < kListKinds; ++kind) {
    try {
      ReadWordListFile(file, static_cast<TListKind>(kind), 2057);
    } catch (const EMorvane&) {
    }
  }
}

// ---- settings file: LoadSettingsFrom on the input as a file; the defaults
// are restored afterwards
inline void FuzzSettingsFile(const uint8_t* data, size_t size) {
  const std::string& dir = Prepare();
  std::string name = dir + "/fuzzed.toml";
  WriteBytes(name, data, size);
  try {
    LoadSettingsFrom(name);
  } catch (const EMorvane&) {
  }
  LoadSettingsFrom(dir + "/settings.toml");
}

// ---- the index set: [uint32 n][n bytes ".tokens"][rest ".types"], loaded
// by the index handler, its pairs built (every word a node word, whatever
// its share of the corpus) and printed by the dump
inline void FuzzIndexFiles(const uint8_t* data, size_t size) {
  const std::string& dir = Prepare();
  std::string base = dir + "/fuzzed";
  size_t n = TakeLength(data, size);
  WriteBytes(base + ".tokens", data, n);
  WriteBytes(base + ".types", data + n, size - n);
  try {
    auto holder = NewHolderForIndex(base + ".tokens");
    if (holder->IndexHandler->LoadedTheFiles()) {
      wordlist_index_settings_rec ix;
      GetWordlistIndexSettings(ix);
      TMutual_info_settings32 relations = ix.relations();
      relations.set_max_percent(100);
      holder->StartBuildingIndexPairs(relations);
    }
  } catch (const EMorvane&) {
  }
  DumpQuietly(base + ".tokens");
  DumpQuietly(base + ".types");
}

// The fixed index the base-pairs entry works on, written once per process.
inline const std::string& FixedIndexTokens() {
  static const std::string tokens = [] {
    std::string base = Prepare() + "/fixed";
    test::WriteTinyIndex(base, test::Tokens("the cat sat on the mat, the dog sat. a cat ran "
                                            "on the mat| / the dog ran on a mat."));
    return base + ".tokens";
  }();
  return tokens;
}

// ---- the base-pairs set: [uint32 a][uint32 b][a bytes ".base_pairs"]
// [b bytes ".base_index"][rest ".base_index_sk"] beside the fixed index;
// the readers of the show step, the dump, then the skein build
inline void FuzzBasePairsFiles(const uint8_t* data, size_t size) {
  Prepare();
  const std::string& tokens = FixedIndexTokens();
  std::string base = tokens.substr(0, tokens.size() - 7);
  size_t a = TakeLength(data, size);
  const uint8_t* pairs = data;
  data += a;
  size -= a;
  size_t b = TakeLength(data, size);
  WriteBytes(base + ".base_pairs", pairs, a);
  WriteBytes(base + ".base_index", data, b);
  WriteBytes(base + ".base_index_sk", data + b, size - b);
  try {
    auto holder = NewHolderForIndex(tokens);
    if (holder->IndexHandler->LoadedTheFiles() && holder->BasePairsEntries() > 0) {
      if (holder->IndexSKFileOK() && holder->BuildMainWords() && holder->MainWords->Count() > 0) {
        // The variants of the first main word flat, then restricted to the
        // last main word as a tree, each with the relation filter over the rows.
        for (bool tree : {false, true}) {
          std::vector<int32_t> items{0};
          if (tree && holder->MainWords->Count() > 1)
            items.push_back(holder->MainWords->Count() - 1);
          holder->BuildDetailedClusterlist(items, tree);
          TDetailsTree rows(*holder->DetailedClusterList, tree, "");
          GetSkeinMutualChecks(holder->checks);
          rows.Filter(*holder);
        }
      }
    }
  } catch (const EMorvane&) {
  }
  DumpQuietly(base + ".base_pairs");
  DumpQuietly(base + ".base_index");
  DumpQuietly(base + ".base_index_sk");
  try {
    auto holder = NewHolderForIndex(tokens);
    if (holder->IndexHandler->LoadedTheFiles()) holder->BuildTheTriads();
  } catch (const EMorvane&) {
  }
}

}  // namespace skein::fuzz
