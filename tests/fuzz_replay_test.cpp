// Replays the fuzz inputs kept in the source tree: every seed under
// tests/fuzz/corpus/<target>/ and every saved failure under
// tests/fuzz/regressions/<target>/ goes through the same entry function the
// libFuzzer program of that target uses, so a fixed fault stays fixed and
// the readers are exercised without clang.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_entries.h"

namespace fs = std::filesystem;

namespace {

using Entry = std::function<void(const uint8_t*, size_t)>;

const std::map<std::string, Entry>& Entries() {
  static const std::map<std::string, Entry> entries = {
      {"fuzz_notes_list", skein::fuzz::FuzzNotesList},
      {"fuzz_corpus_lists", skein::fuzz::FuzzCorpusLists},
      {"fuzz_tag_lists", skein::fuzz::FuzzTagLists},
      {"fuzz_settings_file", skein::fuzz::FuzzSettingsFile},
      {"fuzz_index_files", skein::fuzz::FuzzIndexFiles},
      {"fuzz_base_pairs_files", skein::fuzz::FuzzBasePairsFiles},
      {"fuzz_word_lists", skein::fuzz::FuzzWordLists},
  };
  return entries;
}

std::string FuzzFolder() {
  return std::string(SKEIN_SOURCE_DIR) + "/tests/fuzz";
}

// The files of <folder>/<target>/, sorted; empty when there is no folder.
std::vector<fs::path> Inputs(const std::string& folder, const std::string& target) {
  std::vector<fs::path> out;
  fs::path dir = fs::path(FuzzFolder()) / folder / target;
  if (!fs::is_directory(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// Saved inputs of faults not fixed yet (<target>/<file>): the Regressions
// test leaves them out, and each has a disabled test of its own below.
const std::set<std::string> kOpenFaults = {};

void Replay(const std::string& target, const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  SCOPED_TRACE(file.string());
  Entries().at(target)(bytes.data(), bytes.size());
}

// Restores the environment the entries change.
class FuzzReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"SKEIN_TEMP_DIR", "SKEIN_SETTINGS"}) {
      const char* v = std::getenv(name);
      saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
    }
  }
  void TearDown() override {
    for (const auto& [name, v] : saved_) {
      if (v)
        ::setenv(name.c_str(), v->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    skein::ResetSettingsToDefaults();
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace

// Every target folder of the corpus and of the regressions names a target.
TEST_F(FuzzReplay, EveryInputFolderNamesATarget) {
  for (const char* folder : {"corpus", "regressions"}) {
    fs::path dir = fs::path(FuzzFolder()) / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_TRUE(Entries().count(e.path().filename().string())) << e.path();
  }
}

// Every target has seeds, and every seed goes through its entry.
TEST_F(FuzzReplay, SeedCorpus) {
  for (const auto& [target, entry] : Entries()) {
    auto files = Inputs("corpus", target);
    EXPECT_FALSE(files.empty()) << "no seeds for " << target;
    for (const auto& f : files) Replay(target, f);
  }
}

// Inputs that once made a target fail.
TEST_F(FuzzReplay, Regressions) {
  for (const auto& [target, entry] : Entries())
    for (const auto& f : Inputs("regressions", target))
      if (!kOpenFaults.count(target + "/" + f.filename().string())) Replay(target, f);
}
