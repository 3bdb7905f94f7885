// TOutputCommands: the hand-over to the concordance (its request file then
// read by the Concordance window), Save As and Copy of the tree that last
// had a row selected, and Export Skeins (the list of all skeins). It owns
// the Concordance window, the Save As dialog and the Export Skeins dialog,
// each made on first use, and asks the trees panel only what TShownTrees
// offers.
//
// The long parts run as jobs: the hand-over, the writer and the skein list.
// A job works on copies (the rows of a tree to write) or on the session
// while the window leaves it alone; during the skein list both trees are
// held (they answer no texts) and the details tree keeps its rows.
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/main_window/shown_trees.h"
#include "app/main_window/window_services.h"
#include "output/concord_handover.h"
#include "output/export_settings.h"
#include "output/skein_list_export.h"
#include "output/tell_concord_list.h"

class QAction;
class QMenu;

namespace skein::app {

class TFormConcordance;
class TFormExport;
class TSaveAsDialog;

class TOutputCommands : public QObject {
  Q_OBJECT

 public:
  TOutputCommands(TWindowServices& window, TShownTrees& trees, QObject* parent);
  ~TOutputCommands() override;

  // File > Open concordance request file...: put into `menu` after `after`.
  void AddOpenRequestItem(QMenu* menu, QAction* after);

  // The Concordance command: the hand-over of the selected details rows.
  void ConcordanceCommand();
  // The hand-over of these rows of a tree of the session's detail list, as
  // a job; when the request file is written the Concordance window reads
  // it. False when nothing was started.
  bool HandOverRows(const TDetailsTree& tree, const std::vector<int32_t>& selected);
  // Save As (tags 2, 24, 28): the dialog with the tag's file kind, then the
  // writer as a job and the question whether to view the file.
  void SaveAsCommand(int tag);
  // Copy (tag 22): the selected rows in view.
  void CopyCommand();
  // Compute > Export Skeins (tag 51): the dialog, then the export.
  void ListAllSkeinsCommand();
  // The list of all skeins as a job with progress and Stop; the file is
  // replaced only by a complete new one.
  bool RunSkeinListExport(const QString& file, int min_freq);

  // The windows and dialogs of the commands, made on first use.
  TFormConcordance* ConcordanceWindow();
  TSaveAsDialog* SaveAsDialog();
  TFormExport* ExportDialog();
  // Writes a tree as the export settings say, as a job; exportFinished
  // tells how it ended.
  bool WriteTree(TExportTree tree, const TMVExportSettings& settings);

 signals:
  // The ends of the commands' jobs.
  void handOverFinished();
  void exportFinished(bool written);
  void skeinListFinished(bool written);

 private:
  void HandOverEnded(const TConcordHandOverResult& result, const TJobOutcome& outcome);
  void SkeinListEnded(const std::string& file, const TSkeinListResult& result,
                      const TJobOutcome& outcome);

  TWindowServices& window_;
  TShownTrees& trees_;
  std::unique_ptr<TTellConcordList> concord_list_;
  TFormConcordance* concordance_window_ = nullptr;
  TSaveAsDialog* save_as_dialog_ = nullptr;
  TFormExport* export_dialog_ = nullptr;
};

}  // namespace skein::app
