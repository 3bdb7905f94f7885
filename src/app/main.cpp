// skein-gui: the desktop program.
#include <QApplication>
#include <csignal>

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

}  // namespace

int main(int argc, char** argv) {
  static TClosingLines closing;
  // Past a file-size limit a write fails with EFBIG and is reported with the
  // file's name, instead of the signal ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication app(argc, argv);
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
