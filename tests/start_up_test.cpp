// Start-up of a front end: the command line, the file it names, and how a
// file is recognised.
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/log.h"
#include "runtime/messages.h"
#include "runtime/start_up.h"
#include "runtime/stream.h"
#include "test_util.h"

using namespace skein;

namespace {

struct ParamsCase {
  const char* name;
  std::vector<std::string> params;
  std::string file;  // formatted_params
  // The table leaves the log switch to a test of its own, because that switch also changes the
  // logging state.
  uint16_t flags;    // parms_found, the log bit left out
  uint8_t tool_wanted;
  // The value of the in-out argument after the call, which starts from 0 for each row.
  int32_t consumed;
};

}  // namespace

TEST(ParseParameters, Table) {
  using namespace params_flag;
  // A switch here is exactly two characters: '-', '/' or '\' and then a letter. So "/my" and "-CK"
  // count as parts of the file name, and so do "//" and "\\", whose second character is no letter.
  // Name parts are joined with one blank. Empty parameters add nothing to consumed: the row with
  // two of them around "a.tokens" ends at 1.
  const ParamsCase cases[] = {
      {"nothing", {}, "", 0, 21, 0},
      {"one file", {"/data/corpus.tokens"}, "/data/corpus.tokens", 0, 21, 1},
      {"a path split at its blank is joined again",
       {"/my", "corpus/brown.tokens"},
       "/my corpus/brown.tokens",
       0,
       21,
       2},
      {"empty parameters are skipped", {"", "a.tokens", ""}, "a.tokens", 0, 21, 1},
      {"-c is a switch that sets nothing", {"-c", "a.tokens"}, "a.tokens", 0, 21, 2},
      {"-C sets bit 3", {"-C"}, "", kC, 21, 1},
      {"the six letters",
       {"-C", "/K", "\\W", "-I", "/G", "-F"},
       "",
       kC | kK | kW | kI | kG | kF,
       21,
       6},
      {"// is part of the file name", {"//", "x"}, "// x", 0, 21, 2},
      {"\\\\ is part of the file name", {"\\\\"}, "\\\\", 0, 21, 1},
      {"a three-character parameter is no switch", {"-CK"}, "-CK", 0, 21, 1},
      {"a tool's short name sets tool_wanted and stays in the name",
       {"skein", "a.tokens"},
       "skein a.tokens",
       kToolName,
       7,
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Must be reset for each row, because the parser reads it as the number of parameters to skip.
    int32_t consumed = 0;
    TMVParamsFound r = ParseParameters(c.params, consumed);
    EXPECT_EQ(r.formatted_params, c.file);
    EXPECT_EQ(r.parms_found, c.flags);
    EXPECT_EQ(r.tool_wanted, c.tool_wanted);
    EXPECT_EQ(consumed, c.consumed);
  }
}

TEST(ParseParameters, StartsAfterTheParametersConsumed) {
  // On entry 1 skips "first"; on return 2 is the running total, not the one parameter this call
  // took.
  int32_t consumed = 1;
  TMVParamsFound r = ParseParameters({"first", "second"}, consumed);
  EXPECT_EQ(r.formatted_params, "second");
  EXPECT_EQ(consumed, 2);
}

// "/log" with a log file name and a path split in two (the edge case), and
// "--log" alone: the log goes to MVlog.txt in the temporary folder. The log
// stays on whatever the settings say later.
TEST(ParseParameters, LogSwitch) {
  // Keeps the log inside a temporary folder of this test.
  test::IsolatedSettings iso;
  const std::string log = iso.dir() / "my.log";
  int32_t consumed = 0;
  // The parameter after "/log" is taken as the log's name and stays out of formatted_params. The
  // four consumed are the switch, its file and the two halves of the path.
  TMVParamsFound r = ParseParameters({"/log", log, "/my", "corpus.tokens"}, consumed);
  EXPECT_EQ(r.formatted_params, "/my corpus.tokens");
  EXPECT_EQ(r.logfilename, log);
  EXPECT_EQ(r.parms_found & params_flag::kLog, params_flag::kLog);
  EXPECT_EQ(consumed, 4);
  EXPECT_TRUE(Logging());
  // Tries to clear the name and turn logging off, as later settings might; the checks below expect
  // the command line's choice to hold.
  SetLogFilename("");
  SetLoggingWanted(false);
  EXPECT_TRUE(Logging());
  EXPECT_EQ(LogFilename(), log);
  AddToLogFile("a line");
  // Reads the file straight after the call, so the line must have reached it by then.
  EXPECT_NE(test::ReadFile(log).find("a line"), std::string::npos);

  // Back to 0, since the 4 left from the first call would skip past this one-item list.
  consumed = 0;
  r = ParseParameters({"--log"}, consumed);
  EXPECT_EQ(r.formatted_params, "");
  EXPECT_EQ(r.logfilename, SuiteTempFolder() + "/MVlog.txt");
  EXPECT_TRUE(std::filesystem::exists(r.logfilename));
  // The forced log is dropped before logging is switched off, because the switch alone had no
  // effect above. Otherwise logging could carry over into later tests in the same process.
  ForceLogging("");
  SetLoggingWanted(false);
}

// The extension is matched without regard to case and only in the last part of the path, so the
// dot in the folder "/a.tokens" does not count. Tool 0 is a real answer, for index files; -1 means
// no tool.
TEST(StartFile, ListTypesByExtension) {
  EXPECT_EQ(ListTypeOfExtension("/a/b.base_pairs"), lt_skeins);
  EXPECT_EQ(ListTypeOfExtension("/a/b.TOKENS"), lt_corpus_index);
  EXPECT_EQ(ListTypeOfExtension("b.base_index_sk"), lt_corpus_index);
  EXPECT_EQ(ListTypeOfExtension("b.stats"), lt_statistics);
  EXPECT_EQ(ListTypeOfExtension("b.txt"), lt_none);
  EXPECT_EQ(ListTypeOfExtension("/a.tokens/b"), lt_none);
  EXPECT_EQ(ToolOfListType(lt_corpus_index), 0);
  EXPECT_EQ(ToolOfListType(lt_skeins), tool_skein);
  EXPECT_EQ(ToolOfListType(lt_none), -1);
}

TEST(StartFile, Resolve) {
  test::IsolatedSettings iso;
  // Missing: nothing to open.
  TMVStored_File_rec r = ResolveStartFile(iso.dir() / "missing.tokens");
  EXPECT_EQ(r.filename, "");
  EXPECT_EQ(r.list_type, 0);
  // An index file by its extension.
  const std::string tokens = iso.dir() / "c.tokens";
  // The content is no signature at all, yet the file is accepted: for this extension the name is
  // enough.
  test::WriteFile(tokens, "whatever");
  r = ResolveStartFile(tokens);
  EXPECT_EQ(r.filename, tokens);
  EXPECT_EQ(r.list_type, lt_corpus_index);
  // The tool's own extension needs the suite's signature.
  const std::string bp = iso.dir() / "c.base_pairs";
  test::WriteFile(bp, std::string(100, 'x'));
  EXPECT_EQ(ResolveStartFile(bp).list_type, lt_none);
  // The signature is made for an index, but the expected type is lt_skeins. So the signature only
  // has to be the suite's, and the extension decides the type.
  TCheckSignature sig = MakeSignature(lt_corpus_index);
  test::WriteFile(bp, std::string(reinterpret_cast<const char*>(&sig), sizeof sig) + "rest");
  EXPECT_EQ(ResolveStartFile(bp).list_type, lt_skeins);
  // A file of no known kind, and an archive.
  test::WriteFile(iso.dir() / "notes.txt", "text");
  EXPECT_EQ(ResolveStartFile(iso.dir() / "notes.txt").list_type, lt_none);
  test::WriteFile(iso.dir() / "c.zip", "PK");
  EXPECT_EQ(ResolveStartFile(iso.dir() / "c.zip").list_type, lt_none);
}

TEST(StartFile, Identify) {
  test::IsolatedSettings iso;
  // Writes a file holding nothing but a signature of the given type, and hands back its name so
  // that it can be used in one expression.
  auto with_sig = [&](const std::string& name, uint8_t lt) {
    TCheckSignature sig = MakeSignature(lt);
    test::WriteFile(name, std::string(reinterpret_cast<const char*>(&sig), sizeof sig));
    return name;
  };
  const std::string index = with_sig(iso.dir() / "c.tokens", lt_corpus_index);
  // The list holds the tools the caller accepts; 0 is the one that ToolOfListType gives for an
  // index.
  TIdentifyResult r = IdentifyFile(index, {0});
  EXPECT_TRUE(r.identified);
  EXPECT_EQ(r.list_type, lt_corpus_index);
  EXPECT_TRUE(IdentifyFile(index, {0, tool_skein}).identified);

  // The extension ".dat" says nothing about the kind, so the tool named in the message has to come
  // from the signature.
  const std::string results = with_sig(iso.dir() / "r.dat", lt_skeins);
  r = IdentifyFile(results, {0});
  EXPECT_FALSE(r.identified);
  EXPECT_EQ(r.message, MsgFmt("MVWrongToolForFile", results, Tool_Name(tool_skein)));

  // A signature with a different text is told apart from no signature: the file is reported as not
  // current, not as foreign.
  TCheckSignature old = MakeSignature(lt_corpus_index);
  old.SetText("MV5 something older");
  const std::string outdated = iso.dir() / "old.tokens";
  test::WriteFile(outdated, std::string(reinterpret_cast<const char*>(&old), sizeof old));
  EXPECT_EQ(IdentifyFile(outdated, {0}).message, MsgFmt("MVIsntACurrentMvaneFile", outdated));

  const std::string text = iso.dir() / "a.txt";
  test::WriteFile(text, "plain words");
  EXPECT_EQ(IdentifyFile(text, {0}).message, MsgFmt("MVIsntMvaneFile", text));
  // A file that does not exist gets the same message as one without a signature.
  EXPECT_EQ(IdentifyFile(iso.dir() / "none", {0}).message,
            MsgFmt("MVIsntMvaneFile", iso.dir() / "none"));
}
