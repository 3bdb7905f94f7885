// TFormSkein: the output commands. The hand-over to the concordance (its
// request file then read by the Concordance window), Save As and Copy of
// the tree that last had a row selected, and the list of all skeins.
//
// The long parts run as jobs: the hand-over, the writer and the skein list.
// A job works on copies (the rows of a tree to write) or on the session
// while the window leaves it alone; the skein list replaces the session's
// detail list, so the details tree is emptied before it starts.
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include "app/centred_message.h"
#include "app/clipboard_text.h"
#include "app/concordance_window.h"
#include "app/details_model.h"
#include "app/details_view.h"
#include "app/form_export.h"
#include "app/form_skein.h"
#include "app/main_words_model.h"
#include "app/main_words_view.h"
#include "app/menu_tags.h"
#include "app/qt_text.h"
#include "app/save_as_txt_dlg.h"
#include "app/status_bar.h"
#include "app/stored_file.h"
#include "output/concord_handover.h"
#include "output/copy_text.h"
#include "output/export_caption.h"
#include "output/skein_list_export.h"
#include "output/tree_export.h"
#include "runtime/errors.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "skein/details_tree.h"

namespace skein::app {

namespace {

// Any tag but the XML text and Excel ones gives entry 1, so an unexpected tag still selects an
// entry. For example, tag::kSaveExcel gives 3.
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

// Returns 96 when there is no primary screen, so the writer gets a usable number in that case too.
// The cast cuts off a fraction, so 120.7 becomes 120.
int PixelsPerInch() {
  QScreen* screen = QApplication::primaryScreen();
  return screen ? static_cast<int>(screen->logicalDotsPerInch()) : 96;
}

}  // namespace

// The extra menu entry is made only when the make-index action exists, because its place is taken
// from that action. The test with count() comes before the [] look-up, which would otherwise
// insert a null entry into actions_.
void TFormSkein::CreateOutputCommands() {
  // File > Open concordance request file...: the Concordance window on a
  // request file written before (by this program or `skein concord`).
  if (QAction* make_index = actions_.count(tag::kMakeIndex) ? actions_[tag::kMakeIndex] : nullptr) {
    auto* open = new QAction(tr("Open concordance request file..."), this);
    open->setObjectName("OpenConcordanceRequest");
    connect(open, &QAction::triggered, this, [this] {
      TFormConcordance* window = ConcordanceWindow();
      window->show();
      window->raise();
      window->OpenRequestCommand();
    });
    // An action can sit in tool bars as well as menus, so the objects it is attached to are
    // searched for a QMenu. The loop ends at the first one, which keeps the entry from appearing
    // twice.
    for (QObject* o : make_index->associatedObjects())
      if (auto* file = qobject_cast<QMenu*>(o)) {
        const QList<QAction*> items = file->actions();
        const qsizetype at = items.indexOf(make_index);
        // The entry goes directly after make_index. QMenu inserts before a given action and
        // appends when that is null, so with make_index last, at 4 of 5 items, 4 + 1 is not below
        // 5 and the new entry goes to the end.
        file->insertAction(at + 1 < items.size() ? items[at + 1] : nullptr, open);
        break;
      }
  }
  // The details tree's Concordance button, popup entry and double click.
  connect(this, &TFormSkein::concordanceRequested, this, &TFormSkein::ConcordanceCommand);
}

// ---- hooks to the details view

const TDetailsTree* TFormSkein::CurrentDetailsTree() const {
  return details_model_->Tree();
}

std::vector<int32_t> TFormSkein::CurrentDetailsSelection() const {
  return ElXTreeDetail->SelectedTreeRows();
}

// Makes a copy of the rows of the tree that last had a row selected, with the selected ones
// marked. The result is empty without a session, during a job, or when that tree has no rows. The
// caller can then write or copy the rows without holding on to the live tree.
std::optional<TExportTree> TFormSkein::CurrentExportTree(int32_t* selected_row) const {
  // Set before the first return, so a caller that gets no tree still finds -1 and not an old
  // value.
  if (selected_row) *selected_row = -1;
  if (!fData || jobs_->Busy()) return std::nullopt;
  if (SelectedTree == TSelectedTree::details) {
    const TDetailsTree* details = CurrentDetailsTree();
    if (!details || details->Count() == 0) return std::nullopt;
    TExportTree tree = DetailsExportTree(*details, flevel_value);
    tree.about = ExportAbout(*fData, true, details->AsTree(), details_model_->AnyHidden());
    // Export rows are the tree's rows in tree order: a row's number there.
    std::vector<int32_t> place(static_cast<size_t>(details->Count()), -1);
    // If the walk meets tree rows 2, 5, 3 in that order, place[2] is 0, place[5] is 1 and place[3]
    // is 2. A row the walk does not reach keeps -1 and is left out of the marking below.
    int32_t n = 0;
    details->ForEachInTreeOrder(TDetailsTree::kRoot,
                                [&](int32_t r) { place[static_cast<size_t>(r)] = n++; });
    const std::vector<int32_t> selected = CurrentDetailsSelection();
    for (int32_t r : selected)
      if (r >= 0 && r < details->Count() && place[static_cast<size_t>(r)] >= 0)
        tree.rows[static_cast<size_t>(place[static_cast<size_t>(r)])].selected = true;
    // The caller gets the number of the first selected row among the export rows, not its number
    // in the details tree. The two differ as soon as the tree order is not the order of the row
    // numbers.
    if (selected_row && !selected.empty() && selected.front() >= 0 &&
        selected.front() < details->Count())
      *selected_row = place[static_cast<size_t>(selected.front())];
    return tree;
  }
  // From here on the main words are exported. No translation of row numbers is needed, since a row
  // of the view is used directly as the index of the export row.
  if (main_words_model_->Updating() || main_words_model_->rowCount() == 0) return std::nullopt;
  TExportTree tree = MainWordsExportTree(fData->MainWords());
  tree.about = ExportAbout(*fData, false, false, false);
  for (const QModelIndex& i : ElXTreeMain->selectionModel()->selectedRows())
    if (i.row() >= 0 && static_cast<size_t>(i.row()) < tree.rows.size())
      tree.rows[static_cast<size_t>(i.row())].selected = true;
  // Qt can keep a current index after its row was deselected, so the current row is reported only
  // when it is selected too.
  const QModelIndex current = ElXTreeMain->currentIndex();
  if (selected_row && current.isValid() &&
      ElXTreeMain->selectionModel()->isRowSelected(current.row(), {}))
    *selected_row = current.row();
  return tree;
}

// ---- the hand-over to the concordance

void TFormSkein::ConcordanceCommand() {
  // The selection may be empty here; HandOverRows refuses that case and starts no job.
  const TDetailsTree* tree = CurrentDetailsTree();
  if (!tree) return;
  HandOverRows(*tree, CurrentDetailsSelection());
}

// Returns whether the job was started, not whether the request file was saved; handOverFinished()
// tells when the job is over. The tree is passed on by address and must stay alive and unchanged
// until then, while the selected rows are copied into the job.
bool TFormSkein::HandOverRows(const TDetailsTree& tree, const std::vector<int32_t>& selected) {
  if (!fData || jobs_->Busy() || selected.empty() || tree.Count() == 0) return false;
  // Made at the first hand-over and kept in the form, so later hand-overs go on with the same
  // object.
  if (!fForConcordList) fForConcordList = std::make_unique<TTellConcordList>();
  TSkeinSession* s = fData.get();
  TTellConcordList* list = fForConcordList.get();
  const TDetailsTree* rows = &tree;
  // Shared by the job, which fills it, and the closing function, which reads it. Both run after
  // this method has returned, so a local object would be gone by then.
  auto result = std::make_shared<TConcordHandOverResult>();
  const bool started = StartJob(
      "hand-over",
      [s, rows, selected, list, result] {
        *result = HandOverToConcordance(*s, *rows, selected, *list);
      },
      [this, result](const TJobOutcome& outcome) {
        const bool ok = ReportOutcome(outcome);
        if (!result->status_text.empty())
          AdvOfficeStatusBar1->SetPanelText(status_panel::kStatusText, Q(result->status_text));
        // The Concordance window is opened only for a request file that was saved without error.
        // The span and the locale are read from the session, so fData is tested again at this
        // later moment.
        if (ok && result->saved && fData) {
          TConcordOptions options;
          options.span = fData->BuildRelations().span();
          options.lcid = fData->Holder().TextSettings().lcid();
          TFormConcordance* window = ConcordanceWindow();
          window->show();
          window->raise();
          window->OpenRequest(Q(result->filename), options);
        }
        // The focus is set only when the details tree is the current page and can take it, so that
        // a user who has moved to another page is not disturbed.
        if (ElPageControl1->currentWidget() == static_cast<QWidget*>(ElXTreeDetail) &&
            ElXTreeDetail->isVisible() && ElXTreeDetail->isEnabled())
          ElXTreeDetail->setFocus();
        // Sent after success, failure and stop alike, so a listener must not take it as a sign
        // that a file exists.
        emit handOverFinished();
      },
      true);
  return started;
}

TFormConcordance* TFormSkein::ConcordanceWindow() {
  // The window is made when first needed and then reused. It gets the form's own job runner, so
  // its jobs and those of the trees go through one place.
  if (!concordance_window_) concordance_window_ = new TFormConcordance(jobs_, this);
  return concordance_window_;
}

// ---- Save As and Copy

TSaveAsTxtDlgFeb2012* TFormSkein::SaveAsDialog() {
  if (!save_as_dialog_) save_as_dialog_ = new TSaveAsTxtDlgFeb2012(this);
  return save_as_dialog_;
}

void TFormSkein::SaveAsCommand(int t) {
  int32_t selected_row = -1;
  // The rows are copied before the dialog opens, so what is written is the tree as it was when the
  // command was given.
  const std::optional<TExportTree> tree = CurrentExportTree(&selected_row);
  if (!tree || tree->rows.empty()) return;
  SaveTreeAs(*tree, selected_row, t);
}

// False means that the dialog was cancelled or that no job could be started. True means only that
// writing has begun; the outcome comes with exportFinished().
bool TFormSkein::SaveTreeAs(const TExportTree& tree, int32_t selected_row, int t) {
  TSaveAsTxtDlgFeb2012* dialog = SaveAsDialog();
  dialog->SetupSaveAs(ExtractFileDir(StoredFile().filename), TreeSelection(selected_row), 2,
                      static_cast<int32_t>(tree.rows.size()));
  // The dialog object is reused, so the filter and the numbers option are set at each call.
  // Otherwise the choices of the last Save As would still stand.
  dialog->SelectFilter(FilterEntryOfTag(t));
  dialog->SetIncludeNumbers(false);
  if (dialog->exec() != QDialog::Accepted) return false;
  return WriteTree(tree, dialog->ExportSettings());
}

bool TFormSkein::WriteTree(TExportTree tree, const TMVExportSettings& settings) {
  // The tree is moved, not copied again, into a shared object that lives as long as the job needs
  // it.
  auto rows = std::make_shared<TExportTree>(std::move(tree));
  auto result = std::make_shared<TTreeExportResult>();
  // Read here and handed over as a plain number, because screen objects belong to the GUI thread
  // and the job should not ask them.
  const int ppi = PixelsPerInch();
  const bool started = StartJob(
      "export",
      [rows, settings, result, ppi] {
        // The check comes before the writer and uses the file name that the chosen format gives,
        // not just the name as typed.
        CheckExportLists(*rows, settings, ExportFileName(settings.file_name, settings.format));
        *result = ExportTree(*rows, settings, ppi);
      },
      [this, result, settings](const TJobOutcome& outcome) {
        // Both conditions are needed: a job that was stopped can end without an error and still
        // have written nothing.
        const bool written = ReportOutcome(outcome) && result->written;
        if (written) {
          AdvOfficeStatusBar1->SetPanelText(
              status_panel::kStatusText,
              Q(MsgFmt("MVSavedOK", ExtractFileName(result->file_name))));
          if (QuestionMessage(this, Q(ViewFileQuestion(result->file_name, settings.format))))
            QDesktopServices::openUrl(QUrl::fromLocalFile(Q(result->file_name)));
        } else if (outcome.ok) {
          // Reached when the job had no error but wrote no file. A failed job gets no message
          // here, since ReportOutcome has dealt with it already.
          InformationMessage(this,
                             tr("Stopped: %1 was not written.")
                                 .arg(Q(ExportFileName(settings.file_name, settings.format))));
        }
        emit exportFinished(written);
      },
      true);
  return started;
}

// Copying runs at once on the GUI thread, not as a job, so the wait cursor is all the user sees of
// it. The clipboard also has to be used from this thread.
void TFormSkein::CopyCommand() {
  const std::optional<TExportTree> tree = CurrentExportTree();
  if (!tree) return;
  TSkeinSettings ss;
  GetSkeinSettings(ss);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TCopyText copied = CopyRowsText(*tree, ss.copy_separator());
  try {
    PutTextOnClipboard(Q(copied.text));
  } catch (const EMorvane& e) {
    // The cursor is restored before the message, or the message box would open under the wait
    // cursor. Qt stacks override cursors, so each path must take off exactly the one set above.
    QApplication::restoreOverrideCursor();
    ErrorMessage(this, Q(e.what()));
    return;
  }
  QApplication::restoreOverrideCursor();
}

// ---- the list of all skeins

TFormExport* TFormSkein::ExportDialog() {
  if (!export_dialog_) export_dialog_ = new TFormExport(this);
  return export_dialog_;
}

// The command is refused when there are no main words, as the list would have nothing to go
// through. The dialog only collects the file name and the lowest frequency; RunSkeinListExport
// does the work.
void TFormSkein::ListAllSkeinsCommand() {
  if (!fData || jobs_->Busy() || main_words_model_->Updating() || fData->MainWords().Count() == 0)
    return;
  TFormExport* dialog = ExportDialog();
  // The suggestion is the stored file's name with its extension changed, so "sample.abc" would
  // give "sample.txt".
  dialog->SetSuggestedName(Q(ChangeFileExt(StoredFile().filename, ".txt")));
  dialog->SetInputs({fData->TokensName()});
  if (dialog->exec() != QDialog::Accepted) return;
  RunSkeinListExport(dialog->FileName(), dialog->MinimumFrequency());
}

// Returns whether the job was started; skeinListFinished() later tells whether the list was
// written. It can be called without the dialog, so it tests the session and the runner itself.
bool TFormSkein::RunSkeinListExport(const QString& file, int min_freq) {
  if (!fData || jobs_->Busy()) return false;
  // Each main word's list replaces the session's detail list, which the
  // details tree's rows refer to.
  ClearDetailsTree();
  // Locks the main tree's commands through TreesUpdating() for the length of the job. The flag
  // must be cleared on every way out: in the closing function, or below when the job does not
  // start.
  main_words_model_->SetUpdating(true);
  TSkeinSession* s = fData.get();
  const std::string name = S(file);
  auto result = std::make_shared<TSkeinListResult>();
  const bool started = StartJob(
      "skein list",
      [s, name, min_freq, result] {
        // The name is checked against the tokens file before anything is written, since the list
        // must not replace the file the session was made from.
        CheckOutputFile(name, {s->TokensName()});
        *result = ExportSkeinList(s->Holder(), name, min_freq);
      },
      [this, name, result](const TJobOutcome& outcome) {
        // Cleared before the outcome is reported, so the main tree can be drawn normally while a
        // message is open. The repaint then refreshes rows drawn during the job.
        main_words_model_->SetUpdating(false);
        ElXTreeMain->viewport()->update();
        const bool ok = ReportOutcome(outcome);
        // A stop can show in the outcome or in the result, so both are asked before the file is
        // called saved.
        const bool written = ok && !outcome.Stopped() && !result->stopped;
        if (written) {
          AdvOfficeStatusBar1->SetPanelText(status_panel::kStatusText,
                                            Q(MsgFmt("MVSavedOK", ExtractFileName(name))));
          InformationMessage(this, Q(MsgFmt("MVSavedOK", name)));
        } else if (ok || outcome.Stopped()) {
          AdvOfficeStatusBar1->SetPanelText(status_panel::kStatusText, tr("stopped"));
          InformationMessage(
              this,
              tr("Stopped: the list of skeins was not written; %1 is as it was.").arg(Q(name)));
        }
        emit skeinListFinished(written);
      },
      true);
  // The closing function does not run for a job that was never started, so the lock is taken off
  // here.
  if (!started) main_words_model_->SetUpdating(false);
  return started;
}

}  // namespace skein::app
