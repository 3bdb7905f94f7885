#include "app/main_window/build_flow.h"

#include <QLineEdit>
#include <QPushButton>

#include "app/centred_message.h"
#include "app/dialogs/form_skein_wizard.h"
#include "app/main_window/status_bar.h"
#include "app/qt_text.h"
#include "app/stored_file.h"
#include "runtime/log.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"

namespace skein::app {

TBuildFlow::TBuildFlow(TWindowServices& window, QObject* parent)
    : QObject(parent), window_(window), tags_(CreateTagHandlers()) {}

TBuildFlow::~TBuildFlow() = default;

// ---- the getting-started dialog

void TBuildFlow::SetWizard(TFormSkeinWizard* wizard) {
  wizard_ = wizard;
  connect(wizard_, &TFormSkeinWizard::stageChosen, this, &TBuildFlow::WizardStageChosen,
          Qt::QueuedConnection);
  connect(wizard_, &TFormSkeinWizard::makeIndexRequested, this, &TBuildFlow::makeIndexRequested);
  wizard_->setEnabled(!window_.Jobs().Busy());
  connect(&window_.Jobs(), &TJobRunner::busyChanged, wizard_,
          [this](bool busy) { wizard_->setEnabled(!busy); });
}

void TBuildFlow::ShowWizard(bool again) {
  if (!wizard_) return;
  if (wizard_->isVisible()) {
    if (!again) return;
    wizard_->hide();
  }
  wizard_->ShowModal();
}

void TBuildFlow::HideWizard() {
  if (wizard_) wizard_->hide();
}

void TBuildFlow::ShowWizardAgain() {
  if (wizard_ && !window_.ClosingAfterJob()) wizard_->ShowModal();
}

void TBuildFlow::WizardStageChosen(int stage) {
  if (window_.Jobs().Busy()) return;
  if (tags_.handler && tags_.translate) RefreshTagHandlers(*tags_.handler, *tags_.translate);
  RefreshLoggingState();
  RunBuildFlow(static_cast<TSkeinStep>(stage));
}

void TBuildFlow::OpenAFile() {
  if (wizard_) wizard_->IndexFileEdit()->setText(Q(StoredFile().filename));
  RunBuildFlow(TSkeinStep::main_words);
}

// ---- the flow

void TBuildFlow::RunBuildFlow(TSkeinStep step) {
  if (window_.Jobs().Busy()) return;  // refused, never queued
  emit started();
  window_.SetSession(nullptr);

  textsett_rec32 ts;
  GetTextSettings(ts);
  if (!tags_.handler || tags_.handler->LCID() != ts.lcid()) tags_ = CreateTagHandlers();

  TSessionHooks hooks;
  const TCentre centre = window_.Centre();
  hooks.on_centre = [centre] { return std::make_pair(centre.x, centre.y); };
  TWindowServices* window = &window_;
  hooks.on_entries_known = [window](int n) {
    window->PostStatusText(status_panel::kThisPercent, MsgFmt("MVNEntries", IntToDecStr(n)));
  };
  hooks.tag_handler = tags_.handler.get();
  hooks.translate_list = tags_.translate.get();

  const std::string file = StoredFile().filename;
  if (Logging()) AddToLogFile("build flow " + std::to_string(static_cast<int>(step)) + ": " + file);
  auto opened = std::make_shared<std::unique_ptr<TSkeinSession>>();
  const bool started = window_.StartJob(
      "open", [file, hooks, opened] { *opened = std::make_unique<TSkeinSession>(file, hooks); },
      [this, step, opened](const TJobOutcome& outcome) {
        IndexOpened(step, std::move(*opened), outcome);
      },
      TJobShows::progress_window);
  if (!started) emit finished();
}

void TBuildFlow::IndexOpened(TSkeinStep step, std::unique_ptr<TSkeinSession> session,
                             const TJobOutcome& outcome) {
  if (window_.ClosingAfterJob()) {
    emit finished();
    return;  // the window closes
  }
  if (!window_.ReportOutcome(outcome) || !session) {
    emit indexLoaded(false);
    if (outcome.Stopped())
      EndStopped(step);
    else
      emit finished();
    return;
  }
  window_.SetSession(std::move(session));
  emit indexLoaded(true);
  window_.SetStatusText(status_panel::kLongMessage, {});
  if (outcome.Stopped()) {
    // Stop pressed while the index loaded: nothing is built (a pair build
    // begins by replacing the files it writes).
    EndStopped(step);
    return;
  }

  const TSkeinSession& s = *window_.Session();
  const std::optional<TSkeinStep> run = s.StepToRun(step);
  if (run == TSkeinStep::pairs) {
    BuildPairsStep();
    return;
  }
  NoteDifferingPairSettings();
  if (run == TSkeinStep::skeins) {
    BuildSkeinsStep();
    return;
  }
  if (run == TSkeinStep::main_words) {
    emit mainWordsWanted();
    return;
  }
  const TIndexState& st = s.State();
  QString why;
  if (st.pair_entries < 0)
    why = Q(s.Holder().BasePairsFilename()) + tr(" is not a base-pairs file of this tool");
  else if (step == TSkeinStep::main_words && !st.skeins)
    why = tr("The skeins are not built yet: File > New..., the second Build button.");
  window_.SetStatusText(status_panel::kLongMessage, why);
  Finish();
}

void TBuildFlow::BuildPairsStep() {
  TSkeinSession* s = window_.Session();
  auto result = std::make_shared<TPairsResult>();
  window_.StartJob(
      "pairs", [s, result] { *result = s->BuildPairs(PairSettings({})); },
      [this, result](const TJobOutcome& outcome) {
        // A failed pair build ends the flow at once.
        const bool ok = window_.ReportOutcome(outcome);
        if (outcome.Stopped() || result->stopped) {
          EndStopped(TSkeinStep::pairs, outcome.ok);
          return;
        }
        if (!ok) {
          emit finished();
          return;
        }
        if (result->entries <= 0) {
          WarningMessage(window_.Window(),
                         tr("No pairs were found with these settings. A small corpus may "
                            "need a lower minimum frequency or a higher maximum "
                            "percentage (Settings > Relationship choices)."));
          emit finished();
          return;
        }
        Finish();
        ShowWizardAgain();
      },
      TJobShows::progress_window, true);
}

void TBuildFlow::BuildSkeinsStep() {
  TSkeinSession* s = window_.Session();
  auto result = std::make_shared<TSkeinsResult>();
  window_.StartJob(
      "skeins", [s, result] { *result = s->BuildSkeins(); },
      [this, result](const TJobOutcome& outcome) {
        const bool ok = window_.ReportOutcome(outcome);
        if (outcome.Stopped() || result->stopped) {
          EndStopped(TSkeinStep::skeins, outcome.ok);
          return;
        }
        Finish();
        if (ok) ShowWizardAgain();
      },
      TJobShows::progress_window, true);
}

void TBuildFlow::MainWordsShown() {
  if (stopped_note_) {
    // The results shown again after a stop.
    const QString note = *stopped_note_;
    stopped_note_.reset();
    SayStopped(note);
    return;
  }
  Finish();
}

void TBuildFlow::EndStopped(TSkeinStep step, bool state_known) {
  Progress().Hide();
  TSkeinSession* s = window_.Session();
  std::optional<TIndexState> state;
  QString missing;
  if (!state_known) {
    // The step ended by raising: what it wrote is taken as unusable.
    state = TIndexState{};
    if (step == TSkeinStep::skeins) state = s->State();
    state->skeins = false;
  } else if (s) {
    state = s->State();
  } else {
    try {
      state = ReadIndexState(StoredFile().filename);
    } catch (const std::exception& e) {
      missing = Q(e.what());  // the base-pairs files cannot be read
    }
  }
  const bool pairs = state && StepToRun(*state, TSkeinStep::skeins) == TSkeinStep::skeins;
  if (state && !pairs)
    missing = state->pairs == TPairsState::stopped || step == TSkeinStep::pairs
                  ? tr("base pairs incomplete: build again")
                  : tr("no base pairs: build them");
  else if (state && !state->skeins)
    missing = step == TSkeinStep::skeins ? tr("skeins incomplete: build again")
                                         : tr("skeins not built: build them");
  else if (!s && missing.isEmpty())
    missing = tr("the index was not loaded: Show opens it");
  if (s && missing.isEmpty() && !window_.ClosingAfterJob()) {
    // Nothing the results need was touched: they show again.
    stopped_note_ = missing;
    emit mainWordsWanted();
    return;
  }
  emit resultsGone();
  SayStopped(missing);
}

void TBuildFlow::SayStopped(const QString& missing) {
  window_.SetStatusText(status_panel::kStatusText, tr("stopped"));
  window_.SetStatusText(status_panel::kLongMessage, missing);
  emit finished();
  ShowWizardAgain();
}

void TBuildFlow::Finish() {
  Progress().Hide();
  window_.SetStatusText(status_panel::kStatusText, Q(Msg("MVDone")));
  emit finished();
}

void TBuildFlow::NoteDifferingPairSettings() {
  const TSkeinSession& s = *window_.Session();
  const auto now = s.DifferingStoreRelations();
  if (!now) return;
  const auto [was, says] = PairSettingsDifference(s.BuildRelations(), *now);
  InformationMessage(window_.Window(),
                     tr("The base pairs of %1 were built with %2; the settings now say %3. The "
                        "skeins are shown as the pairs were built; build the base pairs again "
                        "(the first Build button) to use the settings of now.")
                         .arg(Q(ExtractFileName(s.TokensName())), Q(was), Q(says)),
                     0, "pair-settings-differ");
}

}  // namespace skein::app
