#include "app/dialogs/word_lists_page.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "app/centred_message.h"
#include "app/dialogs/relationship_dialog.h"
#include "app/icons.h"
#include "app/main_window/main_window.h"
#include "app/main_window/status_bar.h"
#include "app/menu_tags.h"
#include "app/qt_text.h"
#include "runtime/messages.h"
#include "runtime/progress.h"
#include "runtime/settings_store.h"
#include "runtime/signature.h"
#include "runtime/text.h"

namespace skein::app {

namespace {

constexpr int kFirstListCode = 234;
constexpr int kLastListCode = 241;

const char* const kRowCaptions[kListKinds] = {"lemma list", "match list", "stop list",
                                              "relation word list"};

QString RowCaption(TListKind kind) {
  return QString::fromLatin1(kRowCaptions[kind]);
}

QString StateText(const TListStatus& st) {
  switch (st.state) {
    case TListState::loaded:
      return QObject::tr("loaded: %1 entries").arg(Q(IntToDecStr(st.entries)));
    case TListState::unreadable:
      return QObject::tr("not loaded: its file cannot be read now");
    case TListState::not_loaded:
      break;
  }
  return Q(Msg("MVListIsntLoaded"));
}

}  // namespace

TWordListsDialog::TWordListsDialog(TFormSkein* main) : QDialog(main), main_(main) {
  setObjectName("FormWordLists");
  setWindowTitle("Stop-, Lemma- and Matchlists");
  auto* grid = new QGridLayout;
  grid->setColumnStretch(1, 1);
  for (int k = 0; k < kListKinds; ++k) {
    const auto kind = static_cast<TListKind>(k);
    const QString name = ListKindName(kind);
    TRow& r = rows_[kind];
    auto* caption = new QLabel(RowCaption(kind), this);
    r.file = new QLineEdit(this);
    r.file->setObjectName("EditListFile_" + name);
    r.file->setMinimumWidth(260);
    r.browse = new QToolButton(this);
    r.browse->setObjectName("ButtonBrowse_" + name);
    r.browse->setText("...");
    r.load = new QPushButton(Q(Msg("MVLoadCaption")), this);
    r.load->setObjectName("ButtonLoad_" + name);
    r.clear = new QPushButton(Q(Msg("MVClear")), this);
    r.clear->setObjectName("ButtonClear_" + name);
    r.show = new QPushButton(tr("Show"), this);
    r.show->setObjectName("ButtonShow_" + name);
    r.state = new QLabel(this);
    r.state->setObjectName("LabelState_" + name);
    r.state->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont small = r.state->font();
    small.setItalic(true);
    r.state->setFont(small);
    const int row = 2 * k;
    grid->addWidget(caption, row, 0);
    grid->addWidget(r.file, row, 1);
    grid->addWidget(r.browse, row, 2);
    grid->addWidget(r.load, row, 3);
    grid->addWidget(r.clear, row, 4);
    grid->addWidget(r.show, row, 5);
    grid->addWidget(r.state, row + 1, 1, 1, 5);
    grid->setRowMinimumHeight(row + 1, r.state->sizeHint().height() + 6);
    connect(r.browse, &QToolButton::clicked, this, [this, kind] { Browse(kind); });
    connect(r.load, &QPushButton::clicked, this,
            [this, k] { ListCommand(kFirstListCode + 2 * k); });
    connect(r.clear, &QPushButton::clicked, this,
            [this, k] { ListCommand(kFirstListCode + 2 * k + 1); });
    connect(r.show, &QPushButton::clicked, this, [this, kind] { ShowList(kind); });
  }

  message_ = new QLabel(this);
  message_->setObjectName("LabelListMessage");
  message_->setWordWrap(true);
  message_->setFrameShape(QFrame::StyledPanel);
  message_->setMinimumHeight(message_->fontMetrics().height() * 2 + 8);
  auto* note = new QLabel(
      tr("One word a line; a lemma line is a head word, \"->\" and its forms separated by "
         "commas; lines starting with # are comments. A loaded list stays loaded until it is "
         "cleared."),
      this);
  note->setWordWrap(true);
  close_ = new QPushButton(tr("Close"), this);
  close_->setObjectName("ButtonClose");
  close_->setDefault(true);
  help_ = new QPushButton(DrawnIcon(TIcon::help), tr("Help"), this);
  help_->setObjectName("ButtonHelp");
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  connect(help_, &QPushButton::clicked, this, [] { OpenHelp(tag::kHelpStopList); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(help_);
  buttons->addStretch(1);
  buttons->addWidget(close_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(note);
  layout->addWidget(message_);
  layout->addStretch(1);
  layout->addLayout(buttons);
}

void TWordListsDialog::Open() {
  for (int k = 0; k < kListKinds; ++k) {
    const auto kind = static_cast<TListKind>(k);
    rows_[kind].file->setText(Q(GetLemmaMatchStopFilename(kind)));
  }
  message_->clear();
  RefreshStates();
  setWindowModality(Qt::ApplicationModal);
  adjustSize();
  if (QWidget* owner = parentWidget())
    move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
  show();
  raise();
  activateWindow();
}

bool TWordListsDialog::ListCommand(int code) {
  if (code < kFirstListCode || code > kLastListCode || busy_) return false;
  const auto kind = static_cast<TListKind>((code - kFirstListCode) / 2);
  if ((code - kFirstListCode) % 2 == 0)
    LoadKind(kind);
  else
    ClearKind(kind);
  return true;
}

void TWordListsDialog::Say(const QString& text) {
  message_->setText(text);
  main_->Services().SetStatusText(status_panel::kLongMessage, text);
}

void TWordListsDialog::SetBusy(bool on) {
  busy_ = on;
  for (TRow& r : rows_)
    for (QWidget* w : {static_cast<QWidget*>(r.load), static_cast<QWidget*>(r.clear),
                       static_cast<QWidget*>(r.show), static_cast<QWidget*>(r.browse)})
      w->setEnabled(!on);
}

bool TWordListsDialog::StartListJob(const std::string& name, std::function<void()> work,
                                    std::function<void(bool ok)> done) {
  SetBusy(true);
  const bool started = main_->Services().StartJob(
      name, std::move(work),
      [this, done = std::move(done)](const TJobOutcome& outcome) {
        SetBusy(false);
        for (const std::string& w : outcome.warnings) WarningMessage(this, Q(w));
        const bool ok = outcome.ok;
        if (!ok && !outcome.Stopped()) ErrorMessage(this, Q(outcome.error));
        done(ok);
      },
      TJobShows::nothing);
  if (!started) {
    SetBusy(false);
    Say(tr("Wait until the step that runs now has ended."));
  }
  return started;
}

void TWordListsDialog::RefreshStates() {
  auto states = std::make_shared<std::array<TListStatus, kListKinds>>();
  for (TRow& r : rows_) r.state->setText(tr("..."));
  StartListJob(
      "word lists",
      [states] {
        for (int k = 0; k < kListKinds; ++k)
          (*states)[static_cast<size_t>(k)] = ListKindStatus(static_cast<TListKind>(k));
      },
      [this, states](bool ok) {
        if (ok) ShowStates(*states);
      });
}

void TWordListsDialog::ShowStates(const std::array<TListStatus, kListKinds>& states) {
  for (int k = 0; k < kListKinds; ++k) {
    const TListStatus& st = states[static_cast<size_t>(k)];
    TRow& r = rows_[static_cast<size_t>(k)];
    r.state->setText(StateText(st));
    r.state->setToolTip(Q(st.problem));
    r.clear->setEnabled(GetListLoaded(static_cast<TListKind>(k)));
    r.show->setEnabled(st.state == TListState::loaded);
  }
}

void TWordListsDialog::LoadKind(TListKind kind) {
  const std::string file = S(rows_[kind].file->text().trimmed());
  if (file.empty()) {
    Say(Q(Msg("MVListIsntLoaded")) + ": " + tr("name the list's file first."));
    return;
  }
  auto entries = std::make_shared<int32_t>(0);
  auto error = std::make_shared<std::string>();
  StartListJob(
      std::string(ListKindName(kind)) + " list",
      [kind, file, entries, error] {
        try {
          *entries = LoadListKind(kind, file);
        } catch (const EWordListFile& e) {
          *error = e.what();
        }
      },
      [this, kind, entries, error](bool ok) {
        if (ok && *entries > 0) {
          rows_[kind].file->setText(Q(GetLemmaMatchStopFilename(kind)));
          Say(Q(Msg("MVListIsLoaded")) + ": " +
              tr("%1, %2 entries").arg(RowCaption(kind), Q(IntToDecStr(*entries))));
          emit listsChanged();
        } else {
          Say(Q(Msg("MVListIsntLoaded")));
          if (!error->empty())
            WarningMessage(this, tr("The %1 was not loaded (the lists stay as they were):\n\n%2")
                                     .arg(RowCaption(kind), Q(*error)));
        }
        RefreshStates();
      });
}

void TWordListsDialog::ClearKind(TListKind kind) {
  try {
    UnloadListKind(kind);
  } catch (const EMorvane& e) {
    ErrorMessage(this, Q(e.what()));
    return;
  }
  Say(tr("The %1 is cleared: it is no longer loaded.").arg(RowCaption(kind)));
  emit listsChanged();
  RefreshStates();
}

void TWordListsDialog::ShowList(TListKind kind) {
  auto display = std::make_shared<TLoadedListDisplay>();
  StartListJob(
      "list display", [kind, display] { *display = LoadedListDisplay(current_tool, kind); },
      [this, kind, display](bool ok) {
        if (!ok) return;
        if (display->count > 0 && display_)
          display_(*display);
        else if (display->count <= 0)
          Say(tr("No %1 is loaded.").arg(RowCaption(kind)));
      });
}

void TWordListsDialog::Browse(TListKind kind) {
  QLineEdit* edit = rows_[kind].file;
  QFileDialog dialog(this, RowCaption(kind), QFileInfo(edit->text()).absolutePath(),
                     FileDialogFilter(Msg("MVTextAllFilesFilter")));
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    edit->setText(dialog.selectedFiles().first());
}

}  // namespace skein::app
