#include "app/clipboard_text.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>

#include "runtime/errors.h"

namespace skein::app {

TClipboardSetter SystemClipboardSetter() {
  return [](const QString& text) {
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard) return false;
    clipboard->setText(text, QClipboard::Clipboard);
    return clipboard->text(QClipboard::Clipboard) == text;
  };
}

TClipboardWait EventLoopWait() {
  return [](int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, ms);
  };
}

void PutTextOnClipboard(const QString& text, const TClipboardSetter& set,
                        const TClipboardWait& wait) {
  static constexpr int kWaits[] = {100, 200};
  for (int attempt = 0;; ++attempt) {
    if (set(text)) return;
    if (attempt == 2) break;
    wait(kWaits[attempt]);
  }
  throw EMorvane("Cannot set clipboard");
}

}  // namespace skein::app
