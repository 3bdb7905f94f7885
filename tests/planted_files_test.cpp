// Names planted where the program writes: a symbolic link to a file of the
// user, a link under the old temporary name, a folder and a FIFO at the
// target. Every writer must leave the linked file untouched: it replaces the
// link or the FIFO with its own new file, or refuses a folder with a message
// naming it. Files changed in place (the skein step's ".base_pairs") refuse
// a link, a second hard link and a FIFO. A FIFO read as an index file is
// refused at once instead of waiting for a writer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

#include "export_fixture.h"
#include "index/index_maker.h"
#include "output/export_settings.h"
#include "output/save_as_dialog.h"
#include "output/tree_export.h"
#include "runtime/errors.h"
#include "runtime/private_file.h"
#include "runtime/safe_file.h"
#include "runtime/settings_store.h"
#include "runtime/stream.h"
#include "skein/session.h"
#include "test_util.h"
#include "tiny_index.h"

namespace skein {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

const std::string kVictimText = "the user's own file\n";

enum class Plant { link, old_temp_name, folder, fifo };

const char* PlantName(Plant p) {
  switch (p) {
    case Plant::link:
      return "a symbolic link";
    case Plant::old_temp_name:
      return "a link under the old temporary name";
    case Plant::folder:
      return "a folder";
    case Plant::fifo:
      return "a FIFO";
  }
  return "?";
}

bool IsRegular(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsLink(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Puts the plant at `target`; the links point at `victim`.
void PlantAt(Plant p, const std::string& target, const std::string& victim) {
  switch (p) {
    case Plant::link:
      fs::create_symlink(victim, target);
      break;
    case Plant::old_temp_name:
      fs::create_symlink(victim, target + ".part-" + std::to_string(::getpid()));
      fs::create_symlink(victim, ExtractFileDir(target) + "/." + ExtractFileName(target) + ".part");
      break;
    case Plant::folder:
      fs::create_directory(target);
      break;
    case Plant::fifo:
      ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
      break;
  }
}

// A writer: the names it writes in `dir`, and how to make it write them.
struct Writer {
  const char* what;
  std::vector<std::string> targets;
  std::function<void(const std::string& dir)> write;
};

// An index of three short texts beside the base name.
void TinyIndexAt(const std::string& base) {
  test::WriteTinyIndex(base, test::Tokens("a b c. a b c. a b d. a b c. / a b c. a b d. a b c."));
}

std::vector<Writer> Writers() {
  return {
      {"a whole file",
       {"out.txt"},
       [](const std::string& d) { WriteFileSafely(d + "/out.txt", "new"); }},
      {"a stream",
       {"out.bin"},
       [](const std::string& d) {
         TFileStream f(d + "/out.bin", fmCreate);
         f.WriteValue<int32_t>(7);
         f.Commit();
       }},
      {"the request file",
       {"req.dat"},
       [](const std::string& d) { WritePrivateFile(d + "/req.dat", "req"); }},
      {"the settings",
       {"settings.toml"},
       [](const std::string& d) {
         LoadSettingsFrom(d + "/settings.toml");
         SaveSettings();
       }},
      {"a workbook export",
       {"book.xlsx"},
       [](const std::string& d) {
         TMVExportSettings s = DefaultExportSettings(d + "/book.xlsx", ef_xlsx, 6, 3, true, false);
         ASSERT_TRUE(ExportTree(test::DetailsFixture(), s).written);
       }},
      {"the index maker",
       {"c.tokens", "c.types", "c.stats", "c.markup"},
       [](const std::string& d) {
         fs::create_directories(d + "/texts");
         WriteFile(d + "/texts/a.txt", "one two three. one two four.\n");
         TIndexMakerOptions o;
         o.output = d + "/c.tokens";
         o.inputs = {d + "/texts"};
         TIndexMaker(o).Run();
       }},
      {"the pair step",
       {"p.base_pairs", "p.base_index", "p.base_index_sk"},
       [](const std::string& d) { TSkeinSession(d + "/p.tokens").BuildPairs(PairSettings({})); }},
  };
}

TEST(PlantedFiles, WritersNeverFollowAPlantedName) {
  test::IsolatedSettings iso;
  for (const Writer& w : Writers()) {
    for (Plant p : {Plant::link, Plant::old_temp_name, Plant::folder, Plant::fifo}) {
      SCOPED_TRACE(std::string(w.what) + " with " + PlantName(p) + " at its target");
      TempDir dir;
      const std::string victim = dir / "victim.txt";
      WriteFile(victim, kVictimText);
      ::chmod(dir.path().c_str(), 0700);  // the request file wants a private folder
      if (std::string(w.what) == "the pair step") TinyIndexAt(dir / "p");
      for (const std::string& t : w.targets) PlantAt(p, dir / t, victim);

      const auto started = std::chrono::steady_clock::now();
      std::string error;
      try {
        w.write(dir.path());
      } catch (const EMorvane& e) {
        error = e.what();
      }
      EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));

      EXPECT_EQ(ReadFile(victim), kVictimText);
      if (p == Plant::folder) {
        EXPECT_NE(error.find(dir / w.targets.front()), std::string::npos) << error;
        EXPECT_NE(error.find("folder"), std::string::npos) << error;
        for (const std::string& t : w.targets) EXPECT_TRUE(fs::is_directory(dir / t)) << t;
      } else {
        EXPECT_EQ(error, "");
        for (const std::string& t : w.targets) EXPECT_TRUE(IsRegular(dir / t)) << t;
      }
      if (p == Plant::old_temp_name) {
        EXPECT_TRUE(IsLink(dir / w.targets.front() + ".part-" + std::to_string(::getpid())));
      }
      // Nothing is left under a temporary name.
      for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        const bool planted = name.find(".part") != std::string::npos;
        EXPECT_TRUE(planted || name.empty() || name[0] != '.') << name;
      }
    }
  }
}

// The umask is the one the process started with; a new file gets the usual
// permissions under it, a replaced file keeps its own.
TEST(PlantedFiles, PermissionsFollowTheUmaskReadAtStartUp) {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(ProcessUmask(), mask);
  TempDir dir;
  const std::string fresh = dir / "fresh.txt", kept = dir / "kept.txt";
  WriteFileSafely(fresh, "a");
  WriteFile(kept, "old");
  ::chmod(kept.c_str(), 0640);
  WriteFileSafely(kept, "new");
  struct stat st {};
  ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  ASSERT_EQ(::stat(kept.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(ReadFile(kept), "new");
}

// A writer that ends without committing leaves the old file as it was.
TEST(PlantedFiles, AnUncommittedStreamLeavesTheOldFile) {
  TempDir dir;
  const std::string target = dir / "old.bin";
  WriteFile(target, "old");
  {
    TFileStream f(target, fmCreate);
    f.WriteValue<int32_t>(1);
  }
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// The skein step changes ".base_pairs" in place; what stands there in place
// of the pair step's own file is refused with a message naming it, and the
// file it leads to is not changed.
TEST(PlantedFiles, FilesChangedInPlaceMustBeTheUsersOwn) {
  test::IsolatedSettings iso;
  struct Case {
    const char* what;
    std::function<void(const std::string& at, const std::string& victim)> plant;
    const char* says;
  };
  const Case cases[] = {
      {"a symbolic link",
       [](const std::string& at, const std::string& v) { fs::create_symlink(v, at); },
       "symbolic link"},
      {"a second hard link",
       [](const std::string& at, const std::string& v) { fs::create_hard_link(v, at); },
       "hard links"},
      // A FIFO is no file of pairs at all: the pair step is asked for.
      {"a FIFO", [](const std::string& at, const std::string&) { ::mkfifo(at.c_str(), 0600); },
       "no base pairs for"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string base = dir / "c";
    TinyIndexAt(base);
    TSkeinSession(base + ".tokens").BuildPairs(PairSettings({}));
    // The user's own copy of the pairs is what the plant leads to.
    const std::string victim = dir / "mine.base_pairs";
    fs::rename(base + ".base_pairs", victim);
    const std::string before = ReadFile(victim);
    c.plant(base + ".base_pairs", victim);

    const auto started = std::chrono::steady_clock::now();
    std::string error;
    try {
      TSkeinSession(base + ".tokens").BuildSkeins();
    } catch (const EMorvane& e) {
      error = e.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_NE(error.find(base), std::string::npos) << error;
    EXPECT_EQ(ReadFile(victim), before);
  }
}

// An index file that is a FIFO (nobody ever writes to it) is refused at
// once by every reader that opens it; without its ".stats" file an index
// takes the statistics kept in ".tokens".
TEST(PlantedFiles, AFifoAsAnIndexFileDoesNotHang) {
  test::IsolatedSettings iso;
  for (const char* ext : {".tokens", ".types", ".stats"}) {
    SCOPED_TRACE(ext);
    TempDir dir;
    const std::string base = dir / "c";
    TinyIndexAt(base);
    fs::remove(base + ext);
    ASSERT_EQ(::mkfifo((base + ext).c_str(), 0600), 0);
    // A reader that blocked would never end: it runs apart, and the test
    // gives up waiting after a while instead of hanging.
    auto opened = std::async(std::launch::async, [&] {
      try {
        TSkeinSession s(base + ".tokens");
        return std::string("opened");
      } catch (const std::exception& e) {
        return std::string(e.what());
      }
    });
    const bool ended = opened.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!ended) ::close(::open((base + ext).c_str(), O_WRONLY | O_NONBLOCK));  // let it go
    EXPECT_TRUE(ended) << "opening an index with a FIFO for " << ext << " hangs";
    if (std::string(ext) != ".stats") {
      EXPECT_NE(opened.get(), "opened");
    }
  }
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "x.tokens").c_str(), 0600), 0);
  try {
    TFileStream f(dir / "x.tokens", fmOpenReadShared);
    ADD_FAILURE() << "a FIFO opened as a file";
  } catch (const EStreamError& e) {
    EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace skein
