#include "cli/cli_common.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "cli/commands.h"
#include "runtime/errors.h"
#include "runtime/progress.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "runtime/yield.h"

namespace skein::cli {

std::string IndexTokensName(const std::string& index) {
  std::string dir = ExtractFileDir(index), name = ExtractFileName(index);
  static const char* kExts[] = {".tokens",     ".types",      ".stats",        ".markup",
                                ".base_pairs", ".base_index", ".base_index_sk"};
  for (const char* e : kExts) {
    std::string ext(e);
    if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
      return index.substr(0, index.size() - ext.size()) + ".tokens";
  }
  return index + ".tokens";
}

std::unique_ptr<T_WholeSkeinHolder> OpenIndexHolder(const std::string& index) {
  LoadSettingsReporting();
  std::string tokens = IndexTokensName(index);
  if (!DriveAndFileExist(tokens))
    throw EMorvane("no corpus index at " + tokens + ": make one with `skein index " + tokens +
                   " TEXT...`");
  auto h = NewHolderForIndex(tokens);
  if (!h->IndexHandler->LoadedTheFiles())
    throw EMorvane("cannot load the corpus index " + tokens +
                   " (its files are missing or damaged): make it again with `skein index`");
  return h;
}

namespace {
volatile std::sig_atomic_t g_interrupted = 0;
void OnSigint(int) {
  g_interrupted = 1;
  RaiseStopLevel();
}
}  // namespace

TStopOnCtrlC::TStopOnCtrlC() {
  std::signal(SIGINT, OnSigint);
}
TStopOnCtrlC::~TStopOnCtrlC() {
  std::signal(SIGINT, SIG_DFL);
}
bool TStopOnCtrlC::Interrupted() const {
  return g_interrupted != 0;
}

TCliSession::TCliSession() {
  Progress().SetControllerLink(&terminal_);
  Progress().ClearAllAndShow(TCentre{}, sot_controller);
}

TCliSession::~TCliSession() {
  Progress().Hide();
  terminal_.Finish();
  Progress().SetControllerLink(nullptr);
}

bool TCliSession::Interrupted() const {
  return g_interrupted != 0;
}

std::string FileSizeText(const std::string& path) {
  std::error_code ec;
  auto n = std::filesystem::file_size(path, ec);
  if (ec) return "missing";
  return IntToDecStr(static_cast<int64_t>(n)) + " bytes";
}

std::string Seconds(double s) {
  std::ostringstream o;
  o.setf(std::ios::fixed);
  o.precision(s < 10 ? 2 : 1);
  o << s << " s";
  return o.str();
}

}  // namespace skein::cli
