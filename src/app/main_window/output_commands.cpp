#include "app/main_window/output_commands.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QScreen>
#include <QUrl>
#include <filesystem>

#include "app/centred_message.h"
#include "app/clipboard_text.h"
#include "app/dialogs/form_export.h"
#include "app/dialogs/save_as_dialog.h"
#include "app/main_window/status_bar.h"
#include "app/menu_tags.h"
#include "app/qt_text.h"
#include "app/stored_file.h"
#include "app/windows/concordance_window.h"
#include "app/windows/on_screen.h"
#include "output/copy_text.h"
#include "output/export_target.h"
#include "output/skein_list_export.h"
#include "output/tree_export.h"
#include "runtime/errors.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "skein/details_tree.h"

namespace skein::app {

namespace {

int FilterEntryOfTag(int t) {
  switch (t) {
    case tag::kSaveXmlText:
      return 2;
    case tag::kSaveExcel:
      return 3;
    default:
      return 1;
  }
}

int PixelsPerInch() {
  QScreen* screen = QApplication::primaryScreen();
  return screen ? static_cast<int>(screen->logicalDotsPerInch()) : 96;
}

}  // namespace

TOutputCommands::TOutputCommands(TWindowServices& window, TShownTrees& trees, QObject* parent)
    : QObject(parent), window_(window), trees_(trees) {}

TOutputCommands::~TOutputCommands() = default;

void TOutputCommands::AddOpenRequestItem(QMenu* menu, QAction* after) {
  // The Concordance window on a request file written before (by this
  // program or `skein concord`).
  auto* open = new QAction(tr("Open concordance request file..."), window_.Window());
  open->setObjectName("OpenConcordanceRequest");
  connect(open, &QAction::triggered, this, [this] {
    TFormConcordance* window = ConcordanceWindow();
    ShowOnScreen(window, window_.Window());
    window->OpenRequestCommand();
  });
  const QList<QAction*> items = menu->actions();
  const qsizetype at = items.indexOf(after);
  menu->insertAction(at + 1 < items.size() ? items[at + 1] : nullptr, open);
}

// ---- the hand-over to the concordance

void TOutputCommands::ConcordanceCommand() {
  const TDetailsTree* tree = trees_.DetailsTree();
  if (!tree) return;
  HandOverRows(*tree, trees_.DetailsSelection());
}

bool TOutputCommands::HandOverRows(const TDetailsTree& tree, const std::vector<int32_t>& selected) {
  TSkeinSession* s = window_.Session();
  if (!s || window_.Jobs().Busy() || selected.empty() || tree.Count() == 0) return false;
  if (!concord_list_) concord_list_ = std::make_unique<TTellConcordList>();
  TTellConcordList* list = concord_list_.get();
  const TDetailsTree* rows = &tree;
  auto result = std::make_shared<TConcordHandOverResult>();
  return window_.StartJob(
      "hand-over",
      [s, rows, selected, list, result] {
        *result = HandOverToConcordance(*s, *rows, selected, *list);
      },
      [this, result](const TJobOutcome& outcome) { HandOverEnded(*result, outcome); },
      TJobShows::progress_window);
}

void TOutputCommands::HandOverEnded(const TConcordHandOverResult& result,
                                    const TJobOutcome& outcome) {
  const bool ok = window_.ReportOutcome(outcome);
  if (!result.status_text.empty())
    window_.SetStatusText(status_panel::kStatusText, Q(result.status_text));
  TSkeinSession* s = window_.Session();
  if (ok && result.saved && s) {
    TConcordOptions options;
    options.span = s->BuildRelations().span();
    options.lcid = s->Holder().TextSettings().lcid();
    TFormConcordance* window = ConcordanceWindow();
    ShowOnScreen(window, window_.Window());
    window->OpenRequest(Q(result.filename), options);
  }
  trees_.FocusDetails();
  emit handOverFinished();
}

TFormConcordance* TOutputCommands::ConcordanceWindow() {
  if (!concordance_window_)
    concordance_window_ = new TFormConcordance(&window_.Jobs(), window_.Window());
  return concordance_window_;
}

// ---- Save As and Copy

TSaveAsDialog* TOutputCommands::SaveAsDialog() {
  if (!save_as_dialog_) save_as_dialog_ = new TSaveAsDialog(window_.Window());
  return save_as_dialog_;
}

void TOutputCommands::SaveAsCommand(int t) {
  int32_t selected_row = -1;
  const std::optional<TExportTree> tree = trees_.ExportTree(&selected_row);
  if (!tree || tree->rows.empty()) return;
  TSaveAsDialog* dialog = SaveAsDialog();
  TSkeinSession* s = window_.Session();
  dialog->SetKeptFiles(s ? ExportKeptFiles(*s) : std::vector<std::string>{});
  // The folder saved in last, while it is there; else the index's.
  std::string folder = GetWindowState().save_as_folder;
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec))
    folder = ExtractFileDir(StoredFile().filename);
  dialog->SetupSaveAs(folder, TreeSelection(selected_row), 2,
                      static_cast<int32_t>(tree->rows.size()));
  dialog->SelectFilter(FilterEntryOfTag(t));
  dialog->SetIncludeNumbers(false);
  if (dialog->exec() != QDialog::Accepted) return;
  WriteTree(*tree, dialog->ExportSettings());
}

bool TOutputCommands::WriteTree(TExportTree tree, const TMVExportSettings& settings) {
  auto rows = std::make_shared<TExportTree>(std::move(tree));
  auto result = std::make_shared<TTreeExportResult>();
  const int ppi = PixelsPerInch();
  return window_.StartJob(
      "export",
      [rows, settings, result, ppi] {
        CheckExportLists(*rows, settings, ExportFileName(settings.file_name, settings.format));
        *result = ExportTree(*rows, settings, ppi);
      },
      [this, result, settings](const TJobOutcome& outcome) {
        const bool written = window_.ReportOutcome(outcome) && result->written;
        if (written) {
          TWindowState state = GetWindowState();
          state.save_as_folder = ExtractFileDir(result->file_name);
          SetWindowState(state);
          window_.SetStatusText(status_panel::kStatusText,
                                Q(MsgFmt("MVSavedOK", ExtractFileName(result->file_name))));
          if (QuestionMessage(window_.Window(),
                              Q(ViewFileQuestion(result->file_name, settings.format))) &&
              !QDesktopServices::openUrl(QUrl::fromLocalFile(Q(result->file_name))))
            InformationMessage(window_.Window(),
                               tr("No program to view %1 is installed; the file is saved.")
                                   .arg(Q(ExtractFileName(result->file_name))));
        } else if (outcome.ok) {
          InformationMessage(window_.Window(),
                             tr("Stopped: %1 was not written.")
                                 .arg(Q(ExportFileName(settings.file_name, settings.format))));
        }
        emit exportFinished(written);
      },
      TJobShows::progress_window);
}

void TOutputCommands::CopyCommand() {
  const std::optional<TExportTree> tree = trees_.ExportTree();
  if (!tree) return;
  TSkeinSettings ss;
  GetSkeinSettings(ss);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TCopyText copied = CopyRowsText(*tree, ss.copy_separator());
  try {
    PutTextOnClipboard(Q(copied.text));
  } catch (const EMorvane& e) {
    QApplication::restoreOverrideCursor();
    ErrorMessage(window_.Window(), Q(e.what()));
    return;
  }
  QApplication::restoreOverrideCursor();
}

// ---- the list of all skeins

TFormExport* TOutputCommands::ExportDialog() {
  if (!export_dialog_) export_dialog_ = new TFormExport(window_.Window());
  return export_dialog_;
}

void TOutputCommands::ListAllSkeinsCommand() {
  TSkeinSession* s = window_.Session();
  if (!s || window_.Jobs().Busy() || trees_.MainWordsUpdating() || s->MainWords().Count() == 0)
    return;
  TFormExport* dialog = ExportDialog();
  dialog->SetSuggestedName(Q(ChangeFileExt(StoredFile().filename, ".txt")));
  dialog->SetInputs(ExportKeptFiles(*s));
  if (dialog->exec() != QDialog::Accepted) return;
  RunSkeinListExport(dialog->FileName(), dialog->MinimumFrequency());
}

bool TOutputCommands::RunSkeinListExport(const QString& file, int min_freq) {
  TSkeinSession* s = window_.Session();
  if (!s || window_.Jobs().Busy()) return false;
  // The job reads the session's lists: both trees answer no texts
  // meanwhile, and the details tree keeps its rows (the export leaves the
  // detail list they refer to as it is).
  trees_.HoldMainWords(true);
  const std::string name = S(file);
  auto result = std::make_shared<TSkeinListResult>();
  const bool started = window_.StartJob(
      "skein list",
      [s, name, min_freq, result] {
        CheckExportTarget(name, ExportKeptFiles(*s));
        *result = ExportSkeinList(s->Holder(), name, min_freq);
      },
      [this, name, result](const TJobOutcome& outcome) { SkeinListEnded(name, *result, outcome); },
      TJobShows::progress_window);
  if (!started) trees_.HoldMainWords(false);
  return started;
}

void TOutputCommands::SkeinListEnded(const std::string& name, const TSkeinListResult& result,
                                     const TJobOutcome& outcome) {
  trees_.HoldMainWords(false);
  const bool ok = window_.ReportOutcome(outcome);
  const bool written = ok && !outcome.Stopped() && !result.stopped;
  if (written) {
    const QString lines =
        result.lines == 1 ? tr("1 skein") : tr("%1 skeins").arg(Q(IntToDecStr(result.lines)));
    window_.SetStatusFigure(status_panel::kStatusText,
                            Q(MsgFmt("MVSavedOK", ExtractFileName(name))) + ": " + lines,
                            tr("the list of skeins"));
    InformationMessage(window_.Window(),
                       Q(MsgFmt("MVSavedOK", name)) + "\n\n" +
                           tr("%1 lines: the total of running words, then %2 with their "
                              "frequencies.")
                               .arg(Q(IntToDecStr(result.lines + 1)), lines));
  } else if (ok || outcome.Stopped()) {
    window_.SetStatusText(status_panel::kStatusText, tr("stopped"));
    InformationMessage(
        window_.Window(),
        tr("Stopped: the list of skeins was not written; %1 is as it was.").arg(Q(name)));
  }
  emit skeinListFinished(written);
}

}  // namespace skein::app
