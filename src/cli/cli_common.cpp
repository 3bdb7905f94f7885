#include "cli/cli_common.h"

#include <charconv>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>

#include "cli/commands.h"
#include "runtime/errors.h"
#include "runtime/progress.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "runtime/yield.h"

namespace skein::cli {

namespace {

// A number as a reader writes it: "101", "1.5", "0.01".
std::string NumberText(double d) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

// The value as a whole number, or nothing.
std::optional<int64_t> WholeNumber(const std::string& s) {
  int64_t v = 0;
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, v);
  if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
  return v;
}

}  // namespace

CLI::Validator WholeNumberAtLeast(int64_t lo) {
  return CLI::Validator(
      [lo](std::string& s) -> std::string {
        const auto v = WholeNumber(s);
        if (v && *v > INT32_MAX) return s + " is too large (at most 2147483647)";
        if (v && *v >= lo) return {};
        return s + " is not a whole number of " + std::to_string(lo) + " or more";
      },
      "");
}

CLI::Validator WholeNumberFrom(int64_t lo, int64_t hi) {
  return CLI::Validator(
      [lo, hi](std::string& s) -> std::string {
        const auto v = WholeNumber(s);
        if (v && *v >= lo && *v <= hi) return {};
        return s + " is not a whole number from " + std::to_string(lo) + " to " +
               std::to_string(hi);
      },
      "");
}

CLI::Validator NumberFrom(double lo, double hi) {
  return CLI::Validator(
      [lo, hi](std::string& s) -> std::string {
        double v = 0;
        const char* end = s.data() + s.size();
        auto r = std::from_chars(s.data(), end, v);
        if (r.ec == std::errc() && r.ptr == end && std::isfinite(v) && v >= lo && v <= hi)
          return {};
        return s + " is not a number from " + NumberText(lo) + " to " + NumberText(hi);
      },
      "");
}

std::string THelpFormatter::make_option_opts(const CLI::Option* opt) const {
  std::string out;
  if (opt->get_type_size() != 0) {
    if (!opt->get_type_name().empty()) out += " " + get_label(opt->get_type_name());
    if (opt->get_expected_max() == CLI::detail::expected_max_vector_size) out += " ...";
    if (opt->get_required()) out += " " + get_label("REQUIRED");
  }
  if (!opt->get_envname().empty()) out += " (" + get_label("Env") + ":" + opt->get_envname() + ")";
  for (const CLI::Option* other : opt->get_excludes())
    out += " " + get_label("Excludes") + ": " + other->get_name();
  return out;
}

std::string THelpFormatter::make_option_desc(const CLI::Option* opt) const {
  std::string d = opt->get_description();
  if (opt->get_type_size() != 0 && !opt->get_required() && !opt->get_default_str().empty())
    d += " (default: " + opt->get_default_str() + ")";
  return d;
}

std::unique_ptr<TSkeinSession> OpenSession(const std::string& index) {
  LoadSettingsReporting();
  return std::make_unique<TSkeinSession>(index);
}

std::vector<int32_t> MainWordItems(TSkeinSession& session, const std::string& index,
                                   const std::vector<std::string>& words) {
  if (!session.BuildMainWords(TMVSkeinSort::sk_alphabetical))
    throw EMorvane("no main words in " + index +
                   " (`skein settings set "
                   "index.main_word_min_freq 0` lists every word with a skein)");
  std::vector<int32_t> items;
  for (const std::string& w : words) {
    const int32_t i = session.FindMainWord(w);
    if (i < 0)
      throw EMorvane(session.NotAMainWordReason(w) + " (`skein words " + session.TokensName() +
                     "` lists the main words)");
    items.push_back(i);
  }
  return items;
}

std::string DefaultDetailsSort() {
  return DetailsSortOfSettings() ? "freq" : "list";
}

std::optional<TMVSkeinSort> DetailsSortNamed(const std::string& sort) {
  if (sort == "freq") return TMVSkeinSort::sk_frequency;
  if (sort == "alpha") return TMVSkeinSort::sk_alphabetical;
  return std::nullopt;
}

void WarnIfSettingsDiffer(const TSkeinSession& session) {
  const auto now = session.DifferingStoreRelations();
  if (!now) return;
  const auto [was, says] = PairSettingsDifference(session.BuildRelations(), *now);
  std::cerr << "skein: note: the base pairs were built with " << was << "; the settings now say "
            << says << ": run `skein build " << session.TokensName()
            << "` to rebuild them and the skeins (going on with the pairs as built)\n";
}

// One command that makes everything the step needs: with the base pairs
// missing that is `skein build` (the pairs, then the skeins), with only the
// skeins missing `skein skeins`.
std::string NeedsStepText(const ENeedsStep& e) {
  if (e.Step() == TSkeinStep::pairs)
    return std::string(e.what()) + ": run `skein build " + e.Index() +
           "` first (the base pairs, then the skeins)";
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
bool Interrupted() {
  return g_interrupted != 0;
}

int Stopped(const std::string& command, const std::string& consequence) {
  std::cerr << "skein: " << command << ": stopped by the user"
            << (consequence.empty() ? "" : "; " + consequence) << "\n";
  return kExitStopped;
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
