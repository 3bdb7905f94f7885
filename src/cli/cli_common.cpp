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

std::unique_ptr<TSkeinSession> OpenSession(const std::string& index) {
  LoadSettingsReporting();
  return std::make_unique<TSkeinSession>(index);
}

void WarnIfSettingsDiffer(const TSkeinSession& session) {
  const auto now = session.DifferingStoreRelations();
  if (!now) return;
  const auto [was, says] = PairSettingsDifference(session.BuildRelations(), *now);
  std::cerr << "skein: note: the base pairs were built with " << was << "; the settings now say "
            << says << ": run `skein pairs " << session.TokensName()
            << "` to rebuild them (going on with the pairs as built)\n";
}

std::string NeedsStepText(const ENeedsStep& e) {
  if (e.Step() == TSkeinStep::pairs)
    return std::string(e.what()) + ": build them with `skein pairs " + e.Index() +
           "` (or `skein build " + e.Index() + "`)";
  return std::string(e.what()) + ": run `skein skeins " + e.Index() + "` first";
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
