#include "app/dialogs/form_skein_wizard.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>

#include "app/centred_message.h"
#include "app/icons.h"
#include "app/menu_tags.h"
#include "app/qt_text.h"
#include "app/stored_file.h"
#include "runtime/log.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/signature.h"
#include "runtime/text.h"
#include "skein/session.h"

namespace skein::app {

namespace {

// "Text files (*.txt)|*.txt|All files (*)|*": the descriptions, in a file
// dialog's form.
QString DialogFilter(const std::string& pairs) {
  const QStringList parts = Q(pairs).split('|');
  QStringList out;
  for (int i = 0; i < parts.size(); i += 2) out << parts[i];
  return out.join(";;");
}

// Why the skein step cannot run on base pairs in this state.
QString PairsMissing(const TIndexState& state) {
  switch (state.pairs) {
    case TPairsState::stopped:
      return QObject::tr("the base pairs of this index are incomplete: build them again");
    case TPairsState::other_index:
      return QObject::tr(
          "the base pairs beside this index were made from another index: build them again");
    case TPairsState::foreign:
      return state.problem.empty()
                 ? QObject::tr("the base-pairs file beside this index is not one of this tool")
                 : Q(state.problem);
    default:
      return QObject::tr("no base pairs of this index yet: build them first");
  }
}

}  // namespace

QString SkeinFileFilter() {
  return Q(MsgFmt("MVXFiles", Tool_Name(current_tool))).trimmed() + " (*.base_pairs *.tokens);;" +
         DialogFilter(Msg("MVTextAllFilesFilter"));
}

TFormSkeinWizard::TFormSkeinWizard(QWidget* parent) : QDialog(parent) {
  setObjectName("FormSkeinWizard");
  setWindowTitle("Getting Started ...");
  setWindowIcon(DrawnIcon(TIcon::program));
  setProperty("helpContext", tag::kHelpWizard);

  label_ = new QLabel("Index filename", this);
  label_->setObjectName("ElLabel1");
  edit_ = new QLineEdit(this);
  edit_->setObjectName("ElFileNameEditIndexFile");
  edit_->setMinimumWidth(451);
  label_->setBuddy(edit_);
  browse_ = new QToolButton(this);
  browse_->setObjectName("ButtonBrowseIndexFile");
  browse_->setText("...");
  browse_->setToolTip(tr("choose the index file"));
  connect(browse_, &QToolButton::clicked, this, &TFormSkeinWizard::Browse);

  auto make_button = [this](const char* name, const QString& text, TIcon icon, bool icon_right) {
    auto* b = new QPushButton(DrawnIcon(icon), text, this);
    b->setObjectName(name);
    b->setIconSize(QSize(24, 24));
    b->setMinimumSize(91, 36);
    b->setAutoDefault(false);
    if (icon_right) b->setLayoutDirection(Qt::RightToLeft);
    return b;
  };
  build1_ = make_button("ElPopupButtonBuild1", "Build", TIcon::build1, true);
  build1_->setToolTip(tr("build the base pairs of the index"));
  build2_ = make_button("ElPopupButtonBuild2", "Build", TIcon::build2, true);
  build2_->setToolTip(tr("build the skeins from the base pairs"));
  show_ = make_button("ElPopupButtonShow", "Show", TIcon::show, false);
  show_->setToolTip(tr("show the skeins"));
  show_->setDefault(true);
  help_ = make_button("ElPopupButtonHelp", "Help", TIcon::help, false);
  make_index_ =
      make_button("ButtonMakeIndex", tr("Make an index from texts..."), TIcon::index, false);
  make_index_->setToolTip(tr("make a corpus index from text files"));

  connect(build1_, &QPushButton::clicked, this, [this] { AcceptIndex(0); });
  connect(build2_, &QPushButton::clicked, this, [this] { AcceptIndex(1); });
  connect(show_, &QPushButton::clicked, this, [this] { AcceptIndex(2); });
  connect(help_, &QPushButton::clicked, this, [] { OpenHelp(tag::kHelpWizard); });
  connect(make_index_, &QPushButton::clicked, this, &TFormSkeinWizard::makeIndexRequested);
  connect(edit_, &QLineEdit::textChanged, this, &TFormSkeinWizard::UpdateBuildButtons);

  auto* top = new QHBoxLayout;
  top->addWidget(make_index_);
  top->addStretch(1);
  top->addWidget(help_);
  auto* file = new QHBoxLayout;
  file->addWidget(edit_, 1);
  file->addWidget(browse_);
  auto* stages = new QHBoxLayout;
  stages->addWidget(build1_);
  stages->addSpacing(30);
  stages->addWidget(build2_);
  stages->addStretch(1);
  stages->addWidget(show_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 8, 14, 14);
  layout->addLayout(top);
  layout->addSpacing(4);
  layout->addWidget(label_);
  layout->addLayout(file);
  layout->addSpacing(8);
  layout->addLayout(stages);
  setMinimumWidth(485);
}

void TFormSkeinWizard::ShowModal() {
  setWindowModality(Qt::ApplicationModal);
  if (QWidget* owner = parentWidget()) {
    adjustSize();
    move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  show();
  raise();
  activateWindow();
  UpdateBuildButtons();
}

void TFormSkeinWizard::showEvent(QShowEvent* event) {
  edit_->setText(Q(GetWordListIndexFilename()));
  UpdateBuildButtons();
  QDialog::showEvent(event);
}

void TFormSkeinWizard::UpdateBuildButtons() {
  const std::string t = Trim(S(edit_->text()));
  const std::string tokens = ChangeFileExt(t, ".tokens");
  const bool index = !t.empty() && DriveAndFileExist(tokens);
  bool pairs = false;
  QString why_not_pairs = tr("no index at this name: make one from texts first");
  if (index) {
    try {
      const std::optional<TIndexState> state = ReadIndexState(tokens);
      pairs = state && StepToRun(*state, TSkeinStep::skeins) == TSkeinStep::skeins;
      if (state && !pairs) why_not_pairs = PairsMissing(*state);
    } catch (const std::exception& e) {
      why_not_pairs = Q(e.what());
    }
  }
  build1_->setEnabled(index);
  build1_->setToolTip(index ? tr("build the base pairs of the index")
                            : tr("no index at this name: make one from texts first"));
  build2_->setEnabled(pairs);
  build2_->setToolTip(pairs ? tr("build the skeins from the base pairs") : why_not_pairs);
}

void TFormSkeinWizard::Browse() {
  QString dir = Q(GetLastOpenedFolder());
  if (!edit_->text().isEmpty()) dir = Q(ExtractFileDir(S(edit_->text())));
  const QString name =
      QFileDialog::getOpenFileName(this, tr("Index filename"), dir, SkeinFileFilter());
  if (!name.isEmpty()) edit_->setText(name);
}

bool TFormSkeinWizard::AcceptIndex(int stage) {
  const std::string t = Trim(S(edit_->text()));
  const std::string tokens = t.empty() ? std::string(".tokens") : ChangeFileExt(t, ".tokens");
  accept();
  if (t.empty() || !DriveAndFileExist(tokens)) {
    FailedToFind(parentWidget(), tokens);
    return false;
  }
  SetWordListIndexFilename(tokens);
  const std::string base_pairs = ChangeFileExt(t, ".base_pairs");
  edit_->setText(Q(base_pairs));
  StoredFile().filename = base_pairs;
  SetLastOpenedFolder(ExtractFileDir(base_pairs));
  SetTempFilename(base_pairs);
  SetLastFileName(base_pairs);
  try {
    SaveSettings();
  } catch (const std::exception& e) {
    WarningMessage(parentWidget(), Q(e.what()));
  }
  if (Logging()) AddToLogFile("request 615 (no controller)");
  emit stageChosen(stage);
  return true;
}

}  // namespace skein::app
