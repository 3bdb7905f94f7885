// The same results every run: the sample's index built with one thread and
// with two (SKEIN_THREADS), twice each, and every file the command writes
// then (the base pairs, the skein files, the list of all skeins in both
// encodings, a frequent word's tree exported as text and as workbooks)
// compared byte for byte with the first run's.
//
// Every run works in a folder of its own and names its files relative to
// it: the exports' captions name the corpus as it was given.
//
// Two things legitimately differ from run to run, and their time stamps are
// masked before comparing, nothing else:
// - the notes kept with the skeins (in the .base_index file) say who built
//   them and when, as "USER MM/DD/YY HH:MM:SS (version ...)" and "computed
//   MM/DD/YY", in UTF-16;
// - an Office Open XML workbook records when it was written (created and
//   modified in docProps/core.xml). Its zip container carries those bytes
//   compressed, with their checksum, so a workbook is compared entry by
//   entry, each entry's bytes whole.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>

#include "cli_run.h"
#include "workbook_reader.h"

using namespace skein::test;
namespace fs = std::filesystem;

namespace {

const std::string kBase = "brown";

// The index files `skein index` makes, copied into every run's folder so
// that each build starts from the same bytes.
const char* const kIndexFiles[] = {".tokens", ".types", ".stats", ".markup"};

bool Utf16Digit(const std::string& b, size_t at) {
  return at + 1 < b.size() && b[at] >= '0' && b[at] <= '9' && b[at + 1] == '\0';
}

bool Utf16Char(const std::string& b, size_t at, char c) {
  return at + 1 < b.size() && b[at] == c && b[at + 1] == '\0';
}

// Whether three UTF-16 pairs of digits separated by `sep` start at `at`.
bool Utf16Triple(const std::string& b, size_t at, char sep) {
  for (size_t k = 0; k < 8; ++k) {
    const size_t p = at + 2 * k;
    if (k == 2 || k == 5 ? !Utf16Char(b, p, sep) : !Utf16Digit(b, p)) return false;
  }
  return true;
}

// The build's time stamps ("12/15/26", "12/15/26 01:37:31") with every
// digit made '#'.
std::string MaskStamps(std::string b) {
  auto mask = [&](size_t at) {
    for (size_t k = 0; k < 8; ++k)
      if (Utf16Digit(b, at + 2 * k)) b[at + 2 * k] = '#';
  };
  for (size_t at = 0; at + 16 <= b.size(); ++at) {
    if (!Utf16Triple(b, at, '/')) continue;
    mask(at);
    if (Utf16Char(b, at + 16, ' ') && Utf16Triple(b, at + 18, ':')) mask(at + 18);
  }
  return b;
}

// The entries of an Office Open XML workbook, each as its name, a line end
// and its bytes, in the order of the zip; the time stamps of
// docProps/core.xml made "TIME".
constexpr const char* kZipEntriesScript = R"PY(
import re, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
for n in z.namelist():
    b = z.read(n)
    if n == "docProps/core.xml":
        b = re.sub(rb"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", b"TIME", b)
    sys.stdout.buffer.write(("%s %d\n" % (n, len(b))).encode() + b + b"\n")
)PY";

std::string WorkbookEntries(const std::string& file) {
  const std::string script = file + ".py";
  WriteFile(script, kZipEntriesScript);
  std::string out;
  FILE* p = ::popen((PythonCommand() + " '" + script + "' '" + file + "'").c_str(), "r");
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  EXPECT_EQ(::pclose(p), 0) << file;
  fs::remove(script);
  return out;
}

// Every file of `folder` by name, with its bytes.
std::map<std::string, std::string> FilesOf(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file()) {
      const std::string name = e.path().filename().string();
      const std::string path = e.path().string();
      if (name == kBase + ".base_index")
        files[name] = MaskStamps(ReadFile(path));
      else if (e.path().extension() == ".xlsx")
        files[name] = WorkbookEntries(path);
      else
        files[name] = ReadFile(path);
    }
  return files;
}

// Where two byte strings first differ.
size_t FirstDifference(const std::string& a, const std::string& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

class SameResults : public ::testing::Test {
 protected:
  // Copies the index into a fresh folder `name`, builds it and writes the
  // list and the exports there, with SKEIN_THREADS=`threads`; returns the
  // folder's files.
  std::map<std::string, std::string> RunOnce(const std::string& name, int threads,
                                             const std::string& word) {
    const std::string folder = dir_ / name;
    fs::create_directory(folder);
    for (const char* ext : kIndexFiles)
      fs::copy_file(dir_ / (kBase + ext), folder + "/" + kBase + ext);
    const std::string idx = kBase + ".tokens";
    const std::string env =
        "cd '" + folder + "' && USER=skein LC_ALL=C SKEIN_THREADS=" + std::to_string(threads);
    for (const std::string& step :
         {"build " + idx, "list " + idx + " -o list.txt",
          "list " + idx + " --utf8 -o list-utf8.txt",
          "export " + idx + " " + word + " --tree --format txt -o tree.txt",
          "export " + idx + " " + word + " --tree --format xlsx -o tree.xlsx",
          "export " + idx + " " + word + " --sort alpha --format xls -o flat.xls",
          "export " + idx + " " + word + " --filter --format htm -o filtered.htm"}) {
      const CliRun r = Skein(dir_, step, env);
      EXPECT_EQ(r.status, 0) << step << "\n" << r.out;
    }
    return FilesOf(folder);
  }

  TempDir dir_;
};

}  // namespace

TEST_F(SameResults, OneThreadAndTwoWriteTheSameBytes) {
  const std::string idx = dir_ / (kBase + ".tokens");
  ASSERT_EQ(
      Skein(dir_, "index -q " + idx + " '" SKEIN_SOURCE_DIR "/samples/brown'", "USER=skein").status,
      0);
  // The most frequent main word (of a build beside the index, which the runs
  // do not copy): the largest tree, whose building is shared with a second
  // thread.
  ASSERT_EQ(Skein(dir_, "build " + idx).status, 0);
  CliRunApart words = SkeinApart(dir_, "words " + idx + " --sort freq");
  ASSERT_EQ(words.status, 0) << words.err;
  const size_t line = words.out.find('\n') + 1;
  const std::string word = words.out.substr(line, words.out.find('\t', line) - line);
  ASSERT_FALSE(word.empty()) << words.out;

  std::map<std::string, std::string> first;
  for (int threads : {1, 2})
    for (int run = 0; run < 2; ++run) {
      const std::string name = "run-" + std::to_string(threads) + "-" + std::to_string(run);
      SCOPED_TRACE(name);
      const std::map<std::string, std::string> files = RunOnce(name, threads, word);
      for (const char* kind : {".base_pairs", ".base_index", ".base_index_sk"})
        EXPECT_TRUE(files.count(kBase + kind)) << kind;
      EXPECT_GT(files.size(), 10u);
      if (first.empty()) {
        first = files;
        continue;
      }
      ASSERT_EQ(files.size(), first.size());
      for (const auto& [file, bytes] : first) {
        ASSERT_TRUE(files.count(file)) << file;
        const std::string& again = files.at(file);
        EXPECT_TRUE(again == bytes)
            << file << " differs from the first run's at byte " << FirstDifference(bytes, again)
            << " (" << bytes.size() << " and " << again.size() << " bytes)";
      }
    }
}
