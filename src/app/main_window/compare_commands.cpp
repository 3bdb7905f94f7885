#include "app/main_window/compare_commands.h"

#include <QFileDialog>
#include <QInputDialog>
#include <memory>

#include "app/qt_text.h"
#include "app/windows/keyness_window.h"
#include "runtime/corpus_lists.h"
#include "skein/keyness.h"
#include "skein/session.h"

namespace skein::app {

TCompareCommands::TCompareCommands(TWindowServices& window, QObject* parent)
    : QObject(parent), window_(window) {}

TKeynessWindow* TCompareCommands::KeynessWindow() {
  if (!keyness_window_) keyness_window_ = new TKeynessWindow(window_.Window());
  return keyness_window_;
}

void TCompareCommands::CompareWithCommand() {
  if (!window_.Session() || window_.Jobs().Busy()) return;
  const QString file = QFileDialog::getOpenFileName(window_.Window(), "Compare with", QString(),
                                                    "Corpus index (*.tokens)");
  if (!file.isEmpty()) RunCompare(file, {});
}

void TCompareCommands::CompareTextsCommand() {
  if (!window_.Session() || window_.Jobs().Busy()) return;
  bool ok = false;
  const QString pattern = QInputDialog::getText(
      window_.Window(), "Compare texts",
      "the texts to compare with the others (file names, * and ? as wildcards):", QLineEdit::Normal,
      "*", &ok);
  if (ok && !pattern.isEmpty()) RunCompare({}, pattern);
}

bool TCompareCommands::RunCompare(const QString& reference, const QString& texts_pattern) {
  TSkeinSession* s = window_.Session();
  if (!s || window_.Jobs().Busy()) return false;
  auto table = std::make_shared<TKeynessTable>();
  const std::string ref = S(reference), pattern = S(texts_pattern);
  return window_.StartJob(
      "compare",
      [s, ref, pattern, table] {
        if (!ref.empty()) {
          TSkeinSession other(ref);
          *table = CompareIndexes(*s, other, {});
          return;
        }
        const TMVStatsList* stats = s->Holder().IndexHandler->Stats();
        const std::vector<int32_t> texts =
            stats ? TextsMatching(*stats, pattern) : std::vector<int32_t>();
        if (texts.empty())
          throw EMorvane("no text of " + s->TokensName() + " matches \"" + pattern + "\"");
        *table = CompareTexts(*s, texts, {}, "\"" + pattern + "\"");
      },
      [this, table](const TJobOutcome& outcome) {
        const bool shown = window_.ReportOutcome(outcome) && !outcome.Stopped() && !table->stopped;
        if (shown) {
          TKeynessWindow* w = KeynessWindow();
          w->ShowTable(std::move(*table));
          w->show();
          w->raise();
        }
        emit compareFinished(shown);
      },
      TJobShows::progress_window);
}

}  // namespace skein::app
