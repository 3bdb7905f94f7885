// skein-gui: the desktop program.
#include <QApplication>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "app/main_window/main_window.h"
#include "app/skein_application.h"
#include "runtime/log.h"
#include "runtime/signature.h"

namespace {

// The closing lines of the controller link and the text buffers, logged
// last of all (this object is made before the progress object and so goes
// after it).
struct TClosingLines {
  unsigned long long window = 0;
  ~TClosingLines() {
    if (!skein::Logging()) return;
    skein::AddToLogFile("quit TEXTBUF");
    skein::AddToLogFile("unsetting " + skein::ToolShortExeName(skein::tool_skein) +
                        " main window " + std::to_string(window));
    skein::AddToLogFile("quit mvane_minimal, ");
  }
};

constexpr const char* kUsage =
    "usage: skein-gui [INDEX.tokens] [--log [FILE]]\n"
    "\n"
    "The desktop program: opens the window, and the corpus index given (its\n"
    "main words are shown when its skeins are built).\n"
    "\n"
    "  --log [FILE]  write a log of the session to FILE (default: MVlog.txt in\n"
    "                the temporary folder)\n"
    "  --version     print the version and exit\n"
    "  --help        print this help and exit\n"
    "\n"
    "The manual is docs/manual.md (installed: share/doc/skein/manual.md); the\n"
    "command `skein` does the same work without a window.\n";

// --version and --help are answered before Qt starts, so that they work
// without a display. Returns the exit status, or -1 to go on.
int AnswerInformationOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("skein-gui %s\n", SKEIN_VERSION);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  static TClosingLines closing;
  // Past a file-size limit a write fails with EFBIG and is reported with the
  // file's name, instead of the signal ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  if (const int rc = AnswerInformationOptions(argc, argv); rc >= 0) return rc;
  QApplication app(argc, argv);
  // The menu entry and the window manager's name for the program.
  QGuiApplication::setDesktopFileName("org.skeinproject.skein");
  int rc = 0;
  {
    QStringList args = QApplication::arguments();
    args.removeFirst();
    skein::app::TSkeinApplication skein_app(args);
    skein_app.Show();
    closing.window = static_cast<unsigned long long>(skein_app.Main()->winId());
    rc = QApplication::exec();
  }
  return rc;
}
