// What the GUI tests share: isolated settings and temporary folders, a small
// corpus index made from five texts of the bundled sample (with its base
// pairs and skeins built once, copied into each test's own folder as asked),
// a recorder in place of the message boxes, and waiting for the window's
// jobs.
#pragma once

#include <QCoreApplication>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/centred_message.h"
#include "app/main_window/build_flow.h"
#include "app/main_window/main_window.h"
#include "app/main_window/output_commands.h"
#include "app/main_window/trees_panel.h"
#include "app/qt_text.h"
#include "app/skein_application.h"
#include "app/stored_file.h"
#include "index/index_maker.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein/session.h"

namespace skein::test {

namespace fs = std::filesystem;

// A fresh folder, removed with the object.
class TGuiTempDir {
 public:
  TGuiTempDir() {
    std::string tmpl = (fs::temp_directory_path() / "skein-gui-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    path_ = ::mkdtemp(buf.data());
  }
  ~TGuiTempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The messages the program showed, in place of the boxes.
struct TMessageLog {
  std::vector<app::TMessageRequest> shown;
  QMessageBox::StandardButton answer = QMessageBox::Yes;

  void Install() {
    app::SetMessageRecorder([this](const app::TMessageRequest& r) {
      shown.push_back(r);
      if (r.buttons & answer) return answer;
      return r.default_button != QMessageBox::NoButton ? r.default_button : QMessageBox::Ok;
    });
  }
  void Clear() { shown.clear(); }
  QStringList Texts() const {
    QStringList out;
    for (const auto& r : shown) out << r.text;
    return out;
  }
  bool Any(const QString& part) const {
    for (const auto& r : shown)
      if (r.text.contains(part)) return true;
    return false;
  }
};

// The test corpus: five texts of the sample, indexed once per process into
// `base`, with a copy whose base pairs and skeins are built.
class TSampleIndex {
 public:
  explicit TSampleIndex(const TGuiTempDir& dir) : dir_(dir) {
    ::setenv("SKEIN_TEMP_DIR", (dir / "suite-tmp").c_str(), 1);
    ::setenv("SKEIN_SETTINGS", (dir / "settings.toml").c_str(), 1);
    LoadSettingsFrom(dir / "settings.toml");
    fs::create_directories(dir / "texts");
    for (const char* name : {"ca01.txt", "ca02.txt", "cj01.txt", "cj02.txt", "cn01.txt"}) {
      const fs::path from = fs::path(SKEIN_SOURCE_DIR) / "samples/brown" / name;
      if (fs::exists(from)) fs::copy_file(from, fs::path(dir / "texts") / name);
    }
    TIndexMakerOptions o;
    o.output = dir / "plain/sample.tokens";
    o.inputs = {dir / "texts"};
    fs::create_directories(dir / "plain");
    TIndexMaker(o).Run();
    // A copy with everything built.
    CopyIndexSet(dir / "plain", dir / "built", false);
    TSkeinSession pairs(dir / "built/sample.tokens");
    pairs.BuildPairs(PairSettings({}));
    TSkeinSession skeins(dir / "built/sample.tokens");
    skeins.BuildSkeins();
  }

  // A folder of its own holding the index ("sample.tokens" and the rest),
  // with the base pairs and skeins when `built`.
  std::string Fresh(const std::string& name, bool built) const {
    const std::string to = dir_ / name;
    CopyIndexSet(built ? dir_ / "built" : dir_ / "plain", to, built);
    return to + "/sample.tokens";
  }

 private:
  static void CopyIndexSet(const std::string& from, const std::string& to, bool with_skeins) {
    fs::create_directories(to);
    for (const char* ext : {".tokens", ".types", ".stats", ".markup"})
      fs::copy_file(from + "/sample" + ext, to + "/sample" + ext,
                    fs::copy_options::overwrite_existing);
    if (!with_skeins) return;
    for (const char* ext : {".base_pairs", ".base_index", ".base_index_sk"})
      fs::copy_file(from + "/sample" + ext, to + "/sample" + ext,
                    fs::copy_options::overwrite_existing);
  }

  const TGuiTempDir& dir_;
};

// Before each case: the suite's settings read again, no index named as the
// last file, message boxes answered Yes.
inline void FreshWindowCase(const TGuiTempDir& dir, TMessageLog& messages) {
  LoadSettingsFrom(dir / "settings.toml");
  app::StoredFile().Clear();
  messages.answer = QMessageBox::Yes;
}

// The offscreen platform says for every window that it cannot raise it:
// those lines are left out of the test output.
inline void QuietOffscreenWarnings() {
  // Qt's own threads may log while the handler is being installed.
  static std::atomic<QtMessageHandler> previous{nullptr};
  previous = qInstallMessageHandler(
      [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message.startsWith("This plugin does not support")) return;
        if (const QtMessageHandler p = previous.load()) p(type, context, message);
      });
}

inline void WriteBytes(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the event loop until the window's build flow has finished and no
// job runs.
inline bool WaitForFlow(app::TFormSkein& w, QSignalSpy& finished, int timeout_ms = 120000) {
  if (finished.isEmpty() && !finished.wait(timeout_ms)) return false;
  w.Jobs().WaitUntilIdle();
  QCoreApplication::processEvents();
  return true;
}

// The start of a window suite: a folder of its own holding the sample index
// and the suite's settings, the message boxes recorded in `messages`.
inline void StartWindowSuite(std::unique_ptr<TGuiTempDir>& dir,
                             std::unique_ptr<TSampleIndex>& sample, TMessageLog& messages) {
  QuietOffscreenWarnings();
  dir = std::make_unique<TGuiTempDir>();
  sample = std::make_unique<TSampleIndex>(*dir);
  messages.Install();
}

// The application on `tokens`, shown, once its build flow has ended (the
// main words shown); none when the flow did not end.
inline std::unique_ptr<app::TSkeinApplication> OpenWindowOn(const std::string& tokens) {
  auto a = std::make_unique<app::TSkeinApplication>(QStringList{app::Q(tokens)});
  QSignalSpy finished(&a->Main()->Flow(), &app::TBuildFlow::finished);
  a->Show();
  if (!WaitForFlow(*a->Main(), finished)) return nullptr;
  return a;
}

}  // namespace skein::test
