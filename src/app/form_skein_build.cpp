// TFormSkein: the build flow and the filling of the main-word tree.
//
// Build flow (choice 0 = build the base pairs, 1 = build the skeins, 2 =
// show them), each long call a job:
//   1. toolbar bars to 0; free the current session (the stored file stays);
//      a fresh tag handler when the language changed;
//   2. job: open the stored file's index in a new session (progress window);
//      when it does not load: messages, tool-name panel, end;
//   3. caption := the file's name; working panel; when Stop was pressed
//      meanwhile, end;
//   4. choice 0, or base pairs missing, empty, stopped before their end or
//      made from another index: job: build the base pairs; failed or
//      stopped: end at once; else first Build off, second on, status
//      "done", the getting-started dialog again;
//      choice 1 with base pairs (more than 0 entries): job: build the
//      skeins; status "done"; when they were built, second Build off and
//      the dialog again; a base-pairs file of another kind (-1) falls
//      through to the next branch;
//      choice 2 with base pairs and sound skein files: job: the main words,
//      then the tree; otherwise nothing more (the reason goes to the status
//      bar's message panel);
//   5. status "done", progress hidden.
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeView>

#include "app/centred_message.h"
#include "app/form_skein.h"
#include "app/form_skein_wizard.h"
#include "app/gui_progress.h"
#include "app/main_words_model.h"
#include "app/qt_text.h"
#include "app/status_bar.h"
#include "app/stored_file.h"
#include "runtime/log.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"

namespace skein::app {

namespace {

// Hides the progress object however the work ends.
struct THideProgressAtEnd {
  bool active;
  ~THideProgressAtEnd() {
    if (active) Progress().Hide();
  }
};

QString StepAdvice(TSkeinStep step) {
  return step == TSkeinStep::pairs
             ? QObject::tr("Build the base pairs first: File > New..., the first Build button.")
             : QObject::tr("Build the skeins first: File > New..., the second Build button.");
}

}  // namespace

bool TFormSkein::StartJob(const std::string& name, TWork work, TJobRunner::TDone done,
                          bool progress, bool goes_on) {
  const TCentre centre = Centre();
  return jobs_->Start(
      name,
      [work = std::move(work), centre, progress] {
        if (progress) Progress().ClearAllAndShow(centre, sot_controller);
        THideProgressAtEnd hide{progress};
        work();
      },
      std::move(done), !goes_on);
}

bool TFormSkein::ReportOutcome(const TJobOutcome& outcome) {
  if (!outcome.warnings.empty()) {
    QStringList lines;
    for (const std::string& w : outcome.warnings) lines << Q(w);
    WarningMessage(this, lines.join("\n"));
  }
  if (outcome.fatal) {
    QTimer::singleShot(0, qApp, [] { QApplication::exit(1); });
    return false;
  }
  if (outcome.ok) return true;
  // A stop the user asked for is no error to report.
  if (outcome.Stopped()) return false;
  QString text = Q(outcome.error);
  if (outcome.needs) text += "\n\n" + StepAdvice(*outcome.needs);
  ErrorMessage(this, text);
  return false;
}

void TFormSkein::WizardStageChosen(int stage) {
  if (jobs_->Busy()) return;
  if (tags_.handler && tags_.translate) RefreshTagHandlers(*tags_.handler, *tags_.translate);
  RefreshLoggingState();
  RunBuildFlow(stage);
}

void TFormSkein::RunBuildFlow(int choice) {
  if (jobs_->Busy()) return;  // refused, never queued
  PCProgressBar1->setValue(0);
  PCProgressBar2->setValue(0);
  FreeHolder(false);
  ClearDetailsTree();

  textsett_rec32 ts;
  GetTextSettings(ts);
  if (!tags_.handler || tags_.handler->LCID() != ts.lcid()) tags_ = CreateTagHandlers();

  TSessionHooks hooks;
  const TCentre centre = Centre();
  hooks.on_centre = [centre] { return std::make_pair(centre.x, centre.y); };
  hooks.on_entries_known = [sink = status_sink_](int n) {
    sink->SetPanelText(status_panel::kThisPercent, MsgFmt("MVNEntries", IntToDecStr(n)));
  };
  hooks.tag_handler = tags_.handler.get();
  hooks.translate_list = tags_.translate.get();

  const std::string file = StoredFile().filename;
  if (Logging()) AddToLogFile("build flow " + std::to_string(choice) + ": " + file);
  auto opened = std::make_shared<std::unique_ptr<TSkeinSession>>();
  const bool started = StartJob(
      "open", [file, hooks, opened] { *opened = std::make_unique<TSkeinSession>(file, hooks); },
      [this, choice, opened](const TJobOutcome& outcome) {
        IndexOpened(choice, std::move(*opened), outcome);
      },
      true);
  if (!started) emit buildFlowFinished();
}

void TFormSkein::IndexOpened(int choice, std::unique_ptr<TSkeinSession> session,
                             const TJobOutcome& outcome) {
  if (close_after_job_) {
    emit buildFlowFinished();
    return;  // the window closes
  }
  if (!ReportOutcome(outcome) || !session) {
    // The index did not load: the tool-name panel stays.
    ShowToolNamePanel();
    emit buildFlowFinished();
    return;
  }
  fData = std::move(session);
  setWindowTitle(Q(ExtractFileName(StoredFile().filename)));
  ShowWorkingPanel();
  AdvOfficeStatusBar1->SetPanelText(status_panel::kLongMessage, {});
  if (outcome.Stopped()) {
    // Stop pressed while the index loaded: nothing is built (a pair build
    // begins by replacing the files it writes).
    emit buildFlowFinished();
    return;
  }

  const TIndexState& st = fData->State();
  const bool exists = DriveAndFileExist(fData->Holder().BasePairsFilename());
  // Pairs that a stopped step left, or that another index made, are not
  // used; they are built again like missing ones.
  const bool unusable = st.pairs == TPairsState::stopped || st.pairs == TPairsState::other_index;
  if (choice == 0 || !exists || st.pair_entries == 0 || unusable) {
    BuildPairsStep();
    return;
  }
  NoteDifferingPairSettings();
  if (choice == 1 && st.pair_entries > 0) {
    BuildSkeinsStep();
    return;
  }
  // Choice 1 with a base-pairs file of another kind falls through here.
  if (choice == 2 && st.pair_entries > 0 && st.skeins) {
    FillMainTree();
    return;
  }
  QString why;
  if (st.pair_entries < 0)
    why = Q(fData->Holder().BasePairsFilename()) + tr(" is not a base-pairs file of this tool");
  else if (choice == 2 && !st.skeins)
    why = tr("The skeins are not built yet: File > New..., the second Build button.");
  AdvOfficeStatusBar1->SetPanelText(status_panel::kLongMessage, why);
  FinishBuildFlow();
}

void TFormSkein::BuildPairsStep() {
  TSkeinSession* s = fData.get();
  auto result = std::make_shared<TPairsResult>();
  StartJob(
      "pairs", [s, result] { *result = s->BuildPairs(PairSettings({})); },
      [this, result](const TJobOutcome& outcome) {
        // A failed or stopped pair build ends the flow at once.
        if (!ReportOutcome(outcome) || outcome.Stopped() || result->stopped) {
          emit buildFlowFinished();
          return;
        }
        if (result->entries <= 0) {
          WarningMessage(this, tr("No pairs were found with these settings. A small corpus may "
                                  "need a lower minimum frequency or a higher maximum "
                                  "percentage (Settings > Relationship choices)."));
          emit buildFlowFinished();
          return;
        }
        if (wizard_) {
          wizard_->Build1()->setEnabled(false);
          wizard_->Build2()->setEnabled(true);
        }
        FinishBuildFlow();
        ShowWizardAgain();
      },
      true, true);
}

void TFormSkein::BuildSkeinsStep() {
  TSkeinSession* s = fData.get();
  auto result = std::make_shared<TSkeinsResult>();
  StartJob(
      "skeins", [s, result] { *result = s->BuildSkeins(); },
      [this, result](const TJobOutcome& outcome) {
        const bool built = ReportOutcome(outcome) && !outcome.Stopped() && !result->stopped;
        if (built && wizard_) wizard_->Build2()->setEnabled(false);
        FinishBuildFlow();
        if (built) ShowWizardAgain();
      },
      true, true);
}

void TFormSkein::FillMainTree() {
  if (!fData) return;
  PCProgressBar1->setValue(0);
  TSkeinSettings ss;
  GetSkeinSettings(ss);
  const TMVSkeinSort sort =
      ss.sort_by_frequency() ? TMVSkeinSort::sk_frequency : TMVSkeinSort::sk_alphabetical;
  ClearMainTree();
  main_words_model_->SetUpdating(true);
  AdvOfficeCheckBoxAsTree->setChecked(ss.show_as_tree());
  ElSpinEditLevel->setEnabled(ss.show_as_tree());
  AdvOfficeStatusBar1->SetPanelText(status_panel::kStatusText, Q(Msg("MVSort")));
  TSkeinSession* s = fData.get();
  StartJob(
      "main words", [s, sort] { s->BuildMainWords(sort); },
      [this](const TJobOutcome& outcome) {
        main_words_model_->SetUpdating(false);
        const bool ok = ReportOutcome(outcome);
        ElMemoNotes->setPlainText(Q(fData->NotesForReading()));
        const TSkeinBaseWordRecList& words = fData->MainWords();
        const int32_t n = ok ? words.Count() : 0;
        if (n > 0) {
          AdvOfficeStatusBar1->SetPanelText(status_panel::kStatusText, Q(Msg("MVLoadCaption")));
          main_words_model_->SetSession(fData.get());
          TExtraSkeinBaseWordRec last;
          words.GetOne(n - 1, last);
          AdvOfficeStatusBar1->SetPanelText(
              status_panel::kOverallPercent,
              Q(IntToDecStr(last.SkeinBaseWordRec.WordnumAndFreq.freq)));
          PutHintIntoSelectedList();
          PCProgressBar1->setValue(0);
          AdvOfficeStatusBar1->SetPanelText(status_panel::kThisPercent, Q(IntToDecStr(n)));
        }
        FinishBuildFlow();
      },
      false, true);
}

void TFormSkein::FinishBuildFlow() {
  Progress().Hide();
  AdvOfficeStatusBar1->SetPanelText(status_panel::kStatusText, Q(Msg("MVDone")));
  emit buildFlowFinished();
}

void TFormSkein::ShowWizardAgain() {
  if (wizard_ && !close_after_job_) wizard_->ShowModal();
}

void TFormSkein::NoteDifferingPairSettings() {
  const auto now = fData->DifferingStoreRelations();
  if (!now) return;
  const auto [was, says] = PairSettingsDifference(fData->BuildRelations(), *now);
  InformationMessage(this,
                     tr("The base pairs of %1 were built with %2; the settings now say %3. The "
                        "skeins are shown as the pairs were built; build the base pairs again "
                        "(the first Build button) to use the settings of now.")
                         .arg(Q(ExtractFileName(fData->TokensName())), Q(was), Q(says)),
                     0, "pair-settings-differ");
}

}  // namespace skein::app
