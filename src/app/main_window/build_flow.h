// TBuildFlow: the getting-started dialog's three choices and what they run.
// Each long call is a job of the main window (TWindowServices::StartJob).
//
// Flow (the step asked for: the base pairs, the skeins, or the main words
// that show them):
//   1. `started` (the toolbar bars to 0); the session is freed (the stored
//      file stays); a fresh tag handler when the language changed;
//   2. job: open the stored file's index in a new session (progress window);
//      when it does not load: messages, `indexLoaded(false)`, end;
//   3. `indexLoaded(true)` (caption, working panel); when Stop was pressed
//      meanwhile, the stopped end (below);
//   4. pairs asked for, or base pairs missing, empty, stopped before their
//      end or made from another index: job: build the base pairs; failed:
//      end at once; stopped: the stopped end; else status "done", the
//      getting-started dialog again;
//      skeins asked for with base pairs (more than 0 entries): job: build
//      the skeins; stopped: the stopped end; else status "done" and, when
//      they were built, the dialog again; a base-pairs file of another kind
//      (-1) falls through to the next branch;
//      main words asked for with base pairs and sound skein files:
//      `mainWordsWanted` (the trees panel fills them and answers with
//      MainWordsShown); otherwise nothing more (the reason goes to the
//      status bar's message panel);
//   5. status "done", progress hidden, `finished`.
//
// The stopped end (a stop while the index loads, or in either build): when
// the session's state says the skeins are whole, its main words are shown
// again (`mainWordsWanted`); otherwise `resultsGone` (the window lets go of
// the session and shows the tool-name panel). Either way the status says
// "stopped", the message panel what is missing ("base pairs incomplete:
// build again"), then `finished` and the getting-started dialog again.
// Which of its Build buttons are enabled the dialog decides from the index
// it names.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "app/main_window/window_services.h"
#include "runtime/start_up.h"
#include "runtime/tag_handler.h"
#include "skein/session.h"

namespace skein::app {

class TFormSkeinWizard;

class TBuildFlow : public QObject {
  Q_OBJECT

 public:
  TBuildFlow(TWindowServices& window, QObject* parent);
  ~TBuildFlow() override;

  // The getting-started dialog (made after the main window): its choices
  // run the flow; it is disabled while a job runs.
  void SetWizard(TFormSkeinWizard* wizard);
  TFormSkeinWizard* Wizard() const { return wizard_; }
  // Shows the dialog modally; `again` hides it first when it shows, else a
  // showing dialog is left as it is.
  void ShowWizard(bool again);
  void HideWizard();
  void RunBuildFlow(TSkeinStep step);
  // Puts the stored file name into the getting-started dialog and runs the
  // flow to the main words.
  void OpenAFile();
  // The end of the trees panel's fill of the main words.
  void MainWordsShown();

 signals:
  void started();
  // The index loaded (the working panel shows) or did not (the tool-name
  // panel stays).
  void indexLoaded(bool loaded);
  void mainWordsWanted();
  // The end of each run of the flow, whatever its branch.
  void finished();
  void makeIndexRequested();
  // After a stop, when what was built is not whole: nothing can be shown.
  void resultsGone();

 private:
  // A stage chosen in the getting-started dialog: the tag handler refreshes
  // from the swap files, then the flow runs.
  void WizardStageChosen(int stage);
  void IndexOpened(TSkeinStep step, std::unique_ptr<TSkeinSession> session,
                   const TJobOutcome& outcome);
  void BuildPairsStep();
  void BuildSkeinsStep();
  void Finish();
  // The end of a flow whose step `step` (or the index load before it) was
  // stopped; `state_known`: the step returned (the session's state is that
  // of the files), rather than raising.
  void EndStopped(TSkeinStep step, bool state_known = true);
  void SayStopped(const QString& missing);
  void NoteDifferingPairSettings();
  void ShowWizardAgain();

  TWindowServices& window_;
  TFormSkeinWizard* wizard_ = nullptr;
  TTagHandlers tags_;
  // Set while the main words are shown again after a stop: the message
  // panel's text then.
  std::optional<QString> stopped_note_;
};

}  // namespace skein::app
