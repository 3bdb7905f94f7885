#include "app/dialogs/relationship_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

#include "app/centred_message.h"
#include "app/icons.h"
#include "app/main_window/main_window.h"
#include "app/menu_tags.h"
#include "app/qt_text.h"
#include "runtime/loaded_lists.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/signature.h"
#include "runtime/text.h"
#include "runtime/word_list_store.h"
#include "skein/relation_lists.h"

namespace skein::app {

namespace {

const char* const kThresholdNames[kThresholds] = {
    "AdvSpinEditMinDice",          "AdvSpinEditMinMI",
    "AdvSpinEditMinMI3",           "AdvSpinEditMinZScore",
    "AdvSpinEditMinLogLikelihood", "AdvSpinEditMinTScore"};
const char* const kThresholdCaptions[kThresholds] = {
    "min. Dice",    "min. mutual info",    "min. MI3",
    "min. Z score", "min. log likelihood", "min. T score"};

// A group box of radio buttons, one button group over them (ids 0, 1, ...).
QButtonGroup* RadioGroup(QWidget* owner, const char* name, const QString& title,
                         const QStringList& items, QGroupBox*& box) {
  box = new QGroupBox(title, owner);
  box->setObjectName(name);
  auto* group = new QButtonGroup(box);
  group->setObjectName(QString(name) + "Buttons");
  auto* layout = new QVBoxLayout(box);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], box);
    b->setObjectName(QString("%1Item%2").arg(name).arg(i));
    group->addButton(b, i);
    layout->addWidget(b);
  }
  group->button(0)->setChecked(true);
  return group;
}

void Check(QButtonGroup* group, int id) {
  if (QAbstractButton* b = group->button(id)) b->setChecked(true);
}

}  // namespace

QString FileDialogFilter(const std::string& runtime_filter) {
  const QStringList parts = Q(runtime_filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i];
  return out.join(";;");
}

TFormMIChoices::TFormMIChoices(TFormSkein* main) : QDialog(main), main_(main) {
  setObjectName("FormMIChoices");
  setWindowTitle("Relationship choices");
  pages_ = new QTabWidget(this);
  pages_->setObjectName("ElPageControlChoices");
  pages_->addTab(CreateWordsPage(), "Words to process");
  pages_->addTab(CreateOmissionsPage(), "Omissions");
  pages_->addTab(CreateMinMaxPage(), "Min. and  Max.");

  ButtonOK = new QPushButton(tr("OK"), this);
  ButtonOK->setObjectName("ButtonOK");
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(tr("Cancel"), this);
  ButtonCancel->setObjectName("ButtonCancel");
  AdvGlowButtonHelp = new QPushButton(DrawnIcon(TIcon::help), tr("Help"), this);
  AdvGlowButtonHelp->setObjectName("AdvGlowButtonHelp");
  connect(ButtonOK, &QPushButton::clicked, this, &TFormMIChoices::ButtonOKClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(AdvGlowButtonHelp, &QPushButton::clicked, this,
          [] { OpenHelp(tag::kHelpRelationshipChoices); });
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  buttons->addStretch(1);
  buttons->addWidget(AdvGlowButtonHelp);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(pages_, 1);
  layout->addLayout(buttons);
  resize(480, 502);
  ShowUnusedChoices();
}

// Choices the dialog keeps for the suite's other tools: nothing in this
// program reads them, so they are shown but cannot be changed.
void TFormMIChoices::ShowUnusedChoices() {
  const QString every_word =
      "Not used by this program: the pairs are built for every word of the index.";
  for (QWidget* w : std::initializer_list<QWidget*>{
           RadioButtonSelectedWords, RadioButtonStartingWith, ElEditStartChar, ElEditEndChar}) {
    w->setEnabled(false);
    w->setToolTip(every_word);
  }
  RadioButtonAllWords->setToolTip("The pairs are built for every word of the index.");
  if (auto* box = findChild<QGroupBox*>("ElRadioGroupStopLists"))
    box->setToolTip(
        "Not used by this program: the build's notes record the choice, but the pairs are not "
        "filtered by the stop list.");
  ElCheckBoxShowPairsTwice->setEnabled(false);
  ElCheckBoxShowPairsTwice->setToolTip("Not used by this program, and not stored.");
  ElCheckBoxRecomputeTokens->setEnabled(false);
  ElCheckBoxRecomputeTokens->setToolTip(
      "Not used by this program: the filter always counts the running words of the index.");
}

// Each threshold says whether Filter tests its statistic now.
void TFormMIChoices::ShowTestedThresholds() {
  TSkeinMutualChecks checks;
  GetSkeinMutualChecks(checks);
  for (int i = 0; i < kThresholds; ++i)
    thresholds_[i]->setToolTip(
        checks.enabled(i)
            ? QString("Filter and the skein list test this value.")
            : QString("Filter does not test this statistic at present (it is switched off in the "
                      "settings); the value is kept."));
  AdvOfficeRadioGroupMinRequirements->button(0)->setToolTip(
      "Filter: a word passes when every tested statistic reaches its minimum.");
  AdvOfficeRadioGroupMinRequirements->button(1)->setToolTip(
      "Filter: a word passes when one tested statistic reaches its minimum.");
}

QWidget* TFormMIChoices::CreateWordsPage() {
  auto* page = new QWidget(pages_);
  auto* words = new QButtonGroup(page);
  RadioButtonAllWords = new QRadioButton("all words", page);
  RadioButtonAllWords->setObjectName("RadioButtonAllWords");
  RadioButtonAllWords->setChecked(true);
  RadioButtonSelectedWords = new QRadioButton("selected words", page);
  RadioButtonSelectedWords->setObjectName("RadioButtonSelectedWords");
  RadioButtonStartingWith = new QRadioButton("all words starting with specific character(s)", page);
  RadioButtonStartingWith->setObjectName("RadioButtonStartingWith");
  RadioButtonTextFile = new QRadioButton("specific words from plain text file:", page);
  RadioButtonTextFile->setObjectName("RadioButtonTextFile");
  for (QRadioButton* b : {RadioButtonAllWords, RadioButtonSelectedWords, RadioButtonStartingWith,
                          RadioButtonTextFile})
    words->addButton(b);

  ElEditStartChar = new QLineEdit("A", page);
  ElEditStartChar->setObjectName("ElEditStartChar");
  ElEditEndChar = new QLineEdit("B", page);
  ElEditEndChar->setObjectName("ElEditEndChar");
  for (QLineEdit* e : {ElEditStartChar, ElEditEndChar}) {
    e->setMaximumWidth(60);
    e->installEventFilter(this);
  }
  auto* chars = new QHBoxLayout;
  chars->addSpacing(24);
  chars->addWidget(new QLabel("from", page));
  chars->addWidget(ElEditStartChar);
  chars->addWidget(new QLabel("to", page));
  chars->addWidget(ElEditEndChar);
  chars->addStretch(1);

  auto* file_group = new QGroupBox("text file", page);
  file_group->setObjectName("GroupBoxTextFile");
  ElFileNameEditPlainTextFile = new QLineEdit(file_group);
  ElFileNameEditPlainTextFile->setObjectName("ElFileNameEditPlainTextFile");
  ElFileNameEditPlainTextFile->installEventFilter(this);
  connect(ElFileNameEditPlainTextFile, &QLineEdit::textEdited, this,
          [this] { named_by_settings_.clear(); });
  auto* browse = new QToolButton(file_group);
  browse->setObjectName("ButtonBrowseTextFile");
  browse->setText("...");
  connect(browse, &QToolButton::clicked, this, &TFormMIChoices::BrowseTextFile);
  auto* file_row = new QHBoxLayout;
  file_row->addWidget(ElFileNameEditPlainTextFile, 1);
  file_row->addWidget(browse);

  LabelN = new QLabel(file_group);
  LabelN->setObjectName("LabelN");
  LabelN->setMinimumWidth(80);
  ElPopupButtonTextFileLoad = new QPushButton(Q(Msg("MVLoadCaption")), file_group);
  ElPopupButtonTextFileLoad->setObjectName("ElPopupButtonTextFileLoad");
  ElPopupButtonTextFileLoad->setToolTip("press to Load or Clear");
  ElPopupButtonEdit = new QPushButton("Edit", file_group);
  ElPopupButtonEdit->setObjectName("ElPopupButtonEdit");
  connect(ElPopupButtonTextFileLoad, &QPushButton::clicked, this,
          &TFormMIChoices::ElPopupButtonTextFileLoadClick);
  connect(ElPopupButtonEdit, &QPushButton::clicked, this, &TFormMIChoices::ElPopupButtonEditClick);
  auto* load_row = new QHBoxLayout;
  load_row->addWidget(LabelN, 1);
  load_row->addWidget(ElPopupButtonTextFileLoad);
  load_row->addWidget(ElPopupButtonEdit);

  QGroupBox* relate_box = nullptr;
  ElRadioGroupRelation = RadioGroup(file_group, "ElRadioGroupRelation", "relate to",
                                    {"only words in list", "ignore words in list"}, relate_box);
  connect(ElRadioGroupRelation, &QButtonGroup::idClicked, this, [this] { ChooseTextFile(); });

  auto* file_layout = new QVBoxLayout(file_group);
  file_layout->addLayout(file_row);
  file_layout->addLayout(load_row);
  file_layout->addWidget(relate_box);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(RadioButtonAllWords);
  layout->addWidget(RadioButtonSelectedWords);
  layout->addWidget(RadioButtonStartingWith);
  layout->addLayout(chars);
  layout->addWidget(RadioButtonTextFile);
  layout->addWidget(file_group);
  layout->addStretch(1);
  return page;
}

QWidget* TFormMIChoices::CreateOmissionsPage() {
  auto* page = new QWidget(pages_);
  auto box = [page](const char* name, const char* caption) {
    auto* b = new QCheckBox(caption, page);
    b->setObjectName(name);
    return b;
  };
  CheckBoxMergeLR = box("CheckBoxMergeLR", "omit if word1 = word2");
  CheckBoxOmitNumbers = box("CheckBoxOmitNumbers", "omit any containing #");
  ElCheckBoxShowPairsTwice = box("ElCheckBoxShowPairsTwice", "show pairs both ways ");
  ElCheckBoxRecomputeTokens = box("ElCheckBoxRecomputeTokens", "recompute token count");
  ElCheckBoxToRightOnly = box("ElCheckBoxToRightOnly", "to right only");
  CheckBoxMergeLR->setChecked(true);
  CheckBoxOmitNumbers->setChecked(true);
  QGroupBox* stoplist_box = nullptr;
  ElRadioGroupStopLists = RadioGroup(page, "ElRadioGroupStopLists", "stoplist",
                                     {"ignore stoplist", "stoplist filters word 1",
                                      "stoplist filters word 2", "stoplist filters both"},
                                     stoplist_box);
  auto* layout = new QVBoxLayout(page);
  for (QCheckBox* b : {CheckBoxMergeLR, CheckBoxOmitNumbers, ElCheckBoxShowPairsTwice,
                       ElCheckBoxRecomputeTokens, ElCheckBoxToRightOnly})
    layout->addWidget(b);
  layout->addSpacing(8);
  layout->addWidget(stoplist_box);
  layout->addStretch(1);
  return page;
}

QDoubleSpinBox* TFormMIChoices::NumberBox(const char* name, TChoiceRange range) {
  auto* b = new QDoubleSpinBox(this);
  b->setObjectName(name);
  // Numbers read the same in every language: "." is the decimal point.
  b->setLocale(QLocale::c());
  b->setDecimals(kChoiceDecimals);
  b->setSingleStep(0.1);
  b->setRange(range.lo, range.hi);
  b->setAlignment(Qt::AlignRight);
  // The widest value (3.4e38) would make the box as wide as its 43 digits.
  b->setMaximumWidth(b->fontMetrics().horizontalAdvance("-9999999.999") + 40);
  return b;
}

QWidget* TFormMIChoices::CreateMinMaxPage() {
  auto* page = new QWidget(pages_);
  AdvSpinEditMaxPercent = NumberBox("AdvSpinEditMaxPercent", kMaxPercentRange);
  AdvSpinEditMaxPercent->setToolTip("eg. work on words >= 1.5%");
  AdvSpinEditMinFreq = new QSpinBox(page);
  AdvSpinEditMinFreq->setObjectName("AdvSpinEditMinFreq");
  AdvSpinEditMinFreq->setRange(static_cast<int>(kMinFreqRange.lo),
                               static_cast<int>(kMinFreqRange.hi));
  ElComboBoxIndexStopAt = new QComboBox(page);
  ElComboBoxIndexStopAt->setObjectName("ElComboBoxIndexStopAt");
  ElComboBoxIndexStopAt->setToolTip("collocate blocker");
  for (int i = 0; i < kStopAtChoices; ++i) ElComboBoxIndexStopAt->addItem(Q(StopAtChoiceName(i)));
  AdvSpinEditSpan = new QSpinBox(page);
  AdvSpinEditSpan->setObjectName("AdvSpinEditSpan");
  AdvSpinEditSpan->setRange(static_cast<int>(kSpanRange.lo), static_cast<int>(kSpanRange.hi));
  AdvSpinEditMinTexts = new QSpinBox(page);
  AdvSpinEditMinTexts->setObjectName("AdvSpinEditMinTexts");
  AdvSpinEditMinTexts->setRange(static_cast<int>(kMinTextsRange.lo),
                                static_cast<int>(kMinTextsRange.hi));
  for (QWidget* w :
       {static_cast<QWidget*>(AdvSpinEditMinFreq), static_cast<QWidget*>(AdvSpinEditSpan),
        static_cast<QWidget*>(AdvSpinEditMinTexts)}) {
    static_cast<QSpinBox*>(w)->setAlignment(Qt::AlignRight);
    w->setMaximumWidth(AdvSpinEditMaxPercent->maximumWidth());
  }

  auto* top = new QFormLayout;
  top->addRow("max. frequency percent", AdvSpinEditMaxPercent);
  top->addRow("min. frequency", AdvSpinEditMinFreq);
  top->addRow("stop at", ElComboBoxIndexStopAt);
  top->addRow("span", AdvSpinEditSpan);
  top->addRow("min. texts", AdvSpinEditMinTexts);

  auto* thresholds = new QGroupBox("thresholds", page);
  thresholds->setObjectName("GroupBoxThresholds");
  auto* grid = new QFormLayout;
  for (int i = 0; i < kThresholds; ++i) {
    thresholds_[i] = NumberBox(kThresholdNames[i], ThresholdRange(i));
    grid->addRow(kThresholdCaptions[i], thresholds_[i]);
  }
  QGroupBox* requirements = nullptr;
  AdvOfficeRadioGroupMinRequirements =
      RadioGroup(thresholds, "AdvOfficeRadioGroupMinRequirements", QString(),
                 {"require ALL of the above", "OK if ANY of the above"}, requirements);
  requirements->setFlat(true);
  AdvGlowButtonSetToMin = new QPushButton(Q(Msg("MVSetAllToMinimum")), thresholds);
  AdvGlowButtonSetToMin->setObjectName("AdvGlowButtonSetToMin");
  connect(AdvGlowButtonSetToMin, &QPushButton::clicked, this,
          &TFormMIChoices::AdvGlowButtonSetToMinClick);
  auto* set_row = new QHBoxLayout;
  set_row->addStretch(1);
  set_row->addWidget(AdvGlowButtonSetToMin);
  auto* t = new QVBoxLayout(thresholds);
  t->addLayout(grid);
  t->addWidget(requirements);
  t->addLayout(set_row);

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(top);
  layout->addWidget(thresholds);
  layout->addStretch(1);
  return page;
}

// ---- showing

void TFormMIChoices::FormShow() {
  pages_->setCurrentIndex(0);
  wordlist_index_settings_rec rec;
  GetWordlistIndexSettings(rec);
  SetControls(ControlsFromRelations(rec.relations()));
  ShowTestedThresholds();
  // The stoplist choice is not used; it stays open only while it holds a
  // choice other than "ignore stoplist", which OK would refuse without a
  // stop list.
  if (auto* box = findChild<QGroupBox*>("ElRadioGroupStopLists"))
    box->setEnabled(ElRadioGroupStopLists->checkedId() != 0);
  AdvGlowButtonSetToMin->setText(Q(Msg("MVSetAllToMinimum")));
  // The relation word list as the settings keep it between runs.
  const std::string file = GetLemmaMatchStopFilename(lk_relation);
  if (GetListLoaded(lk_relation) || ElFileNameEditPlainTextFile->text().trimmed().isEmpty()) {
    ElFileNameEditPlainTextFile->setText(Q(file));
    named_by_settings_ = Q(file);
  }
  Check(ElRadioGroupRelation, GetRelationMatchWanted() ? 0 : 1);
  ShowLoadedCaption();
}

void TFormMIChoices::ShowLoadedCaption() {
  if (loading_) return;
  if (!GetListLoaded(lk_relation)) {
    ElPopupButtonTextFileLoad->setText(Q(Msg("MVLoadCaption")));
    return;
  }
  // The count only when the list was read in this run; reading it here
  // would hold up the window.
  const TWordListStore& store = WordLists();
  const bool read =
      store.IsLoaded(current_tool, lk_relation) &&
      store.FileName(current_tool, lk_relation) == GetLemmaMatchStopFilename(lk_relation);
  const std::string clear = Msg("MVClear");
  ElPopupButtonTextFileLoad->setText(
      Q(read ? "(" + IntToDecStr(store.TraversedOne(current_tool, INT32_MAX, lk_relation)) + ") " +
                   clear
             : clear));
}

void TFormMIChoices::Open() {
  FormShow();
  setWindowModality(Qt::ApplicationModal);
  if (QWidget* owner = parentWidget())
    move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
  show();
  raise();
  activateWindow();
}

// ---- controls

TRelationChoiceControls TFormMIChoices::Controls() const {
  TRelationChoiceControls c;
  c.stop_at = ElComboBoxIndexStopAt->currentIndex();
  c.merge_lr = CheckBoxMergeLR->isChecked();
  c.omit_numbers = CheckBoxOmitNumbers->isChecked();
  c.show_pairs_twice = ElCheckBoxShowPairsTwice->isChecked();
  c.recompute_tokens = ElCheckBoxRecomputeTokens->isChecked();
  c.to_right_only = ElCheckBoxToRightOnly->isChecked();
  c.stoplist = ElRadioGroupStopLists->checkedId();
  c.ok_if_any = AdvOfficeRadioGroupMinRequirements->checkedId() == 1;
  c.span = AdvSpinEditSpan->value();
  c.min_freq = AdvSpinEditMinFreq->value();
  c.min_texts = AdvSpinEditMinTexts->value();
  c.max_percent = S(AdvSpinEditMaxPercent->cleanText());
  for (int i = 0; i < kThresholds; ++i)
    c.thresholds[static_cast<size_t>(i)] = S(thresholds_[i]->cleanText());
  return c;
}

namespace {

// A number box shows the text: its value when the text is a number, else
// the text as typed (it stays until the box corrects it or OK reads it).
void ShowNumberText(QDoubleSpinBox* box, const std::string& text, TChoiceRange range) {
  if (const auto v = ReadChoiceNumber(text, range)) {
    box->setValue(*v);
    return;
  }
  if (auto* edit = box->findChild<QLineEdit*>()) edit->setText(Q(text));
}

}  // namespace

void TFormMIChoices::SetControls(const TRelationChoiceControls& c) {
  ElComboBoxIndexStopAt->setCurrentIndex(c.stop_at);
  CheckBoxMergeLR->setChecked(c.merge_lr);
  CheckBoxOmitNumbers->setChecked(c.omit_numbers);
  ElCheckBoxShowPairsTwice->setChecked(c.show_pairs_twice);
  ElCheckBoxRecomputeTokens->setChecked(c.recompute_tokens);
  ElCheckBoxToRightOnly->setChecked(c.to_right_only);
  Check(ElRadioGroupStopLists, c.stoplist);
  Check(AdvOfficeRadioGroupMinRequirements, c.ok_if_any ? 1 : 0);
  AdvSpinEditSpan->setValue(c.span);
  AdvSpinEditMinFreq->setValue(c.min_freq);
  AdvSpinEditMinTexts->setValue(c.min_texts);
  ShowNumberText(AdvSpinEditMaxPercent, c.max_percent, kMaxPercentRange);
  SetThresholdTexts(c.thresholds);
}

void TFormMIChoices::SetThresholdTexts(const std::array<std::string, kThresholds>& texts) {
  for (int i = 0; i < kThresholds; ++i)
    ShowNumberText(thresholds_[i], texts[static_cast<size_t>(i)], ThresholdRange(i));
}

// ---- handlers

void TFormMIChoices::ButtonOKClick() {
  if (loading_) return;
  TRelationChoicesOk ok;
  try {
    ok = ApplyRelationChoices(Controls(), RadioButtonTextFile->isChecked(),
                              S(ElFileNameEditPlainTextFile->text().trimmed()), ftool_which_called);
  } catch (const EMorvane& e) {
    ErrorMessage(this, Q(e.what()));
    return;
  }
  if (!ok.stored()) {
    WarningMessage(this, Q(ok.refusal));
    return;
  }
  for (const std::string& m : ok.invalid_numbers) WarningMessage(this, Q(m));
  accept();
  emit choicesStored();
}

void TFormMIChoices::AdvGlowButtonSetToMinClick() {
  if (AdvGlowButtonSetToMin->text() == Q(Msg("MVSetAllToMinimum"))) {
    SetThresholdTexts(MinimumThresholdTexts());
    AdvGlowButtonSetToMin->setText(Q(Msg("MVRestore")));
    return;
  }
  wordlist_index_settings_rec rec;
  GetWordlistIndexSettings(rec);
  SetThresholdTexts(ControlsFromRelations(rec.relations()).thresholds);
  AdvGlowButtonSetToMin->setText(Q(Msg("MVSetAllToMinimum")));
}

void TFormMIChoices::ChooseTextFile() {
  RadioButtonTextFile->setChecked(true);
}

void TFormMIChoices::BrowseTextFile() {
  ChooseTextFile();
  QFileDialog dialog(this, tr("Relation word list"),
                     QFileInfo(ElFileNameEditPlainTextFile->text()).absolutePath(),
                     FileDialogFilter(Msg("MVTextAllFilesFilter")));
  dialog.setDefaultSuffix("txt");
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    ElFileNameEditPlainTextFile->setText(dialog.selectedFiles().first());
    named_by_settings_.clear();
  }
}

void TFormMIChoices::SetLoading(bool on) {
  loading_ = on;
  for (QWidget* w :
       {static_cast<QWidget*>(ElPopupButtonTextFileLoad), static_cast<QWidget*>(ElPopupButtonEdit),
        static_cast<QWidget*>(ButtonOK), static_cast<QWidget*>(ElFileNameEditPlainTextFile)})
    w->setEnabled(!on);
}

void TFormMIChoices::ElPopupButtonTextFileLoadClick() {
  if (loading_) return;
  ChooseTextFile();
  if (ElPopupButtonTextFileLoad->text().contains(Q(Msg("MVClearCaption")))) {
    try {
      ClearRelationWordList();
    } catch (const EMorvane& e) {
      ErrorMessage(this, Q(e.what()));
      return;
    }
    ElPopupButtonTextFileLoad->setText(Q(Msg("MVLoadCaption")));
    LabelN->clear();
    fLemmasMatchStopNInFile = 0;
    return;
  }
  const std::string file = S(ElFileNameEditPlainTextFile->text().trimmed());
  if (!DriveAndFileExist(file)) return;
  const bool only = ElRadioGroupRelation->checkedId() == 0;
  struct TResult {
    TRelationWordListLoad load;
    TLoadedListDisplay display;
  };
  auto result = std::make_shared<TResult>();
  // The running count reaches LabelN through the event loop.
  auto on_count = [this](int32_t n) {
    QMetaObject::invokeMethod(
        this,
        [this, n] {
          fLemmasMatchStopNInFile = n;
          LabelN->setText(Q(IntToDecStr(n)));
        },
        Qt::QueuedConnection);
  };
  fLemmasMatchStopNInFile = 0;
  LabelN->setText(Q(IntToDecStr(0)));
  SetLoading(true);
  const bool started = main_->Services().StartJob(
      "relation word list",
      [file, only, on_count, result] {
        result->load = LoadRelationWordList(file, only, on_count);
        if (result->load.entries > 0)
          result->display = LoadedListDisplay(current_tool, lk_relation);
      },
      [this, result](const TJobOutcome& outcome) {
        SetLoading(false);
        for (const std::string& w : outcome.warnings) WarningMessage(this, Q(w));
        if (!outcome.ok) {
          if (!outcome.Stopped()) ErrorMessage(this, Q(outcome.error));
          LabelN->clear();
          return;
        }
        const TRelationWordListLoad& load = result->load;
        if (load.entries <= 0) {
          ElPopupButtonTextFileLoad->setText(Q(Msg("MVClear")));
          LabelN->clear();
          WarningMessage(this, Q(load.error));
          return;
        }
        fLemmasMatchStopNInFile = load.entries;
        LabelN->setText(Q(IntToDecStr(load.entries)));
        const int32_t n = result->display.count > 0 ? result->display.count : load.entries;
        if (display_ && result->display.count > 0) display_(result->display);
        ElPopupButtonTextFileLoad->setText(Q("(" + IntToDecStr(n) + ") " + Msg("MVClear")));
      },
      TJobShows::nothing);
  if (!started) {
    SetLoading(false);
    LabelN->clear();
  }
}

void TFormMIChoices::ElPopupButtonEditClick() {
  ChooseTextFile();
  // Only a file chosen in this run is handed to the desktop: a name that
  // merely stands in the settings could be any file.
  if (!named_by_settings_.isEmpty() &&
      ElFileNameEditPlainTextFile->text().trimmed() == named_by_settings_.trimmed()) {
    WarningMessage(this, tr("%1 is named by the settings. Choose it with the browse button (or "
                            "type its name) to edit it.")
                             .arg(named_by_settings_));
    return;
  }
  std::string path;
  try {
    path = RelationWordListFileToEdit(S(ElFileNameEditPlainTextFile->text().trimmed()));
  } catch (const EMorvane& e) {
    ErrorMessage(this, Q(e.what()));
    return;
  }
  ElFileNameEditPlainTextFile->setText(Q(path));
  // The desktop's handler for the file (xdg-open), started with the name
  // as one argument; no shell sees the name.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(Q(path))))
    ErrorMessage(this, tr("No program could be started to edit %1.").arg(Q(path)));
}

bool TFormMIChoices::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    if (watched == ElEditStartChar || watched == ElEditEndChar)
      RadioButtonStartingWith->setChecked(true);
    else if (watched == ElFileNameEditPlainTextFile)
      ChooseTextFile();
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace skein::app
