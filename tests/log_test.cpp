// The log: where it may be, how it is opened, and what its lines carry.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "runtime/log.h"
#include "runtime/message_dialog.h"
#include "runtime/signature.h"
#include "runtime/start_up.h"
#include "test_front_end.h"
#include "test_util.h"

using namespace skein;

namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// Logging as the settings ask for it, with the warnings shown kept.
class Log : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_DATA_HOME", (iso_.dir() / "data").c_str(), 1);
    fs::create_directories(UserDataFolder());
    test::SetAskHook([this](const TMessageDlgRequest& r) {
      warnings_.push_back(r.text);
      return r.unattended;
    });
  }
  void TearDown() override {
    ForceLogging("");
    SetLogFilename("");
    SetLoggingWanted(false);
    test::SetAskHook({});
    ::unsetenv("XDG_DATA_HOME");
  }
  static bool FromSettings(const std::string& name) {
    SetLogFilename(name);
    SetLoggingWanted(true);
    return Logging();
  }

  test::IsolatedSettings iso_;
  std::vector<std::string> warnings_;
};

// The settings' log file is used only in the data or the temporary folder;
// elsewhere it is refused once with a warning, and nothing is appended.
TEST_F(Log, TheSettingsMayNameALogOnlyInTheUsersOwnFolders) {
  struct Case {
    const char* what;
    std::string file;
    bool used;
  };
  const Case cases[] = {
      {"in the data folder", UserDataFolder() + "/skein.log", true},
      {"below the data folder", UserDataFolder() + "/logs/skein.log", true},
      {"in the temporary folder", SuiteTempFolder() + "/skein.log", true},
      {"elsewhere", iso_.dir() / "bashrc", false},
      {"through .. out of the data folder", UserDataFolder() + "/../../bashrc", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(fs::path(c.file).parent_path());
    WriteFile(c.file, "before\n");
    warnings_.clear();
    EXPECT_EQ(FromSettings(c.file), c.used);
    AddToLogFile("a line");
    EXPECT_EQ(ReadFile(c.file), c.used ? "before\na line\n" : "before\n");
    EXPECT_EQ(warnings_.size(), c.used ? 0u : 1u);
    if (!c.used) {
      EXPECT_NE(warnings_.front().find(c.file), std::string::npos) << warnings_.front();
      FromSettings(c.file);
      EXPECT_EQ(warnings_.size(), 1u);  // once
    }
  }
}

// A link or a FIFO in a log folder is not a log; a log replaced by a link
// after logging began is not followed.
TEST_F(Log, LinksAndFifosAreNotWritten) {
  const std::string victim = iso_.dir() / "victim";
  WriteFile(victim, "mine\n");
  const std::string link = UserDataFolder() + "/link.log";
  fs::create_symlink(victim, link);
  EXPECT_FALSE(FromSettings(link));
  const std::string fifo = UserDataFolder() + "/fifo.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(FromSettings(fifo));

  const std::string log = UserDataFolder() + "/skein.log";
  WriteFile(log, "");
  ASSERT_TRUE(FromSettings(log));
  fs::remove(log);
  fs::create_symlink(victim, log);
  AddToLogFile("a line");
  EXPECT_EQ(ReadFile(victim), "mine\n");
}

// The command line may name a log anywhere; it is made private, and a link
// or a FIFO under the name is refused with a warning.
TEST_F(Log, TheCommandLineLogIsMadeWithoutFollowingALink) {
  const std::string log = iso_.dir() / "run.log";
  int32_t consumed = 0;
  ParseParameters({"--log", log}, consumed);
  EXPECT_TRUE(Logging());
  struct stat st {};
  ASSERT_EQ(::stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ForceLogging("");
  SetLoggingWanted(false);

  const std::string victim = iso_.dir() / "victim";
  WriteFile(victim, "mine\n");
  const std::string link = iso_.dir() / "link.log";
  fs::create_symlink(victim, link);
  const std::string fifo = iso_.dir() / "fifo.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& name : {link, fifo}) {
    SCOPED_TRACE(name);
    warnings_.clear();
    consumed = 0;
    const TMVParamsFound r = ParseParameters({"--log", name}, consumed);
    EXPECT_FALSE(Logging());
    EXPECT_EQ(r.parms_found & params_flag::kLog, params_flag::kLog);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find(name), std::string::npos) << warnings_[0];
  }
  EXPECT_EQ(ReadFile(victim), "mine\n");
}

// Names and words reach the log with their control characters escaped; an
// entry of several lines keeps its own CR LF and tab between its parts.
TEST_F(Log, LinesCarryNamesEscaped) {
  const std::string log = UserDataFolder() + "/skein.log";
  WriteFile(log, "");
  ASSERT_TRUE(FromSettings(log));
  AddToLogFile("cannot find: a\nfake line\r\x1b[31m\\x\tend");
  const std::string odd = iso_.dir() / "two\nlines.tokens";
  WriteFile(odd, "");
  ResolveStartFile(odd);
  const std::string text = ReadFile(log);
  EXPECT_NE(text.find("cannot find: a\\nfake line\\r\\x1B[31m\\\\x\tend\n"), std::string::npos)
      << text;
  const std::string escaped = iso_.dir() / "two\\nlines.tokens";
  EXPECT_NE(text.find("file to open: " + escaped + "\r\n\ttype = "), std::string::npos) << text;
  // Every LF ends a line: no line starts with what a name carried.
  EXPECT_EQ(text.find("\nlines.tokens"), std::string::npos);
}

}  // namespace
