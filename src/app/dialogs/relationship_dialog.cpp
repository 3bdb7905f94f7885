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

  ok_button_ = new QPushButton(tr("OK"), this);
  ok_button_->setObjectName("ButtonOK");
  ok_button_->setDefault(true);
  cancel_button_ = new QPushButton(tr("Cancel"), this);
  cancel_button_->setObjectName("ButtonCancel");
  help_button_ = new QPushButton(DrawnIcon(TIcon::help), tr("Help"), this);
  help_button_->setObjectName("AdvGlowButtonHelp");
  connect(ok_button_, &QPushButton::clicked, this, &TFormMIChoices::ButtonOKClick);
  connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
  connect(help_button_, &QPushButton::clicked, this,
          [] { OpenHelp(tag::kHelpRelationshipChoices); });
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok_button_);
  buttons->addWidget(cancel_button_);
  buttons->addStretch(1);
  buttons->addWidget(help_button_);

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
  for (QWidget* w : std::initializer_list<QWidget*>{selected_words_choice_, starting_with_choice_,
                                                    start_letter_edit_, end_letter_edit_}) {
    w->setEnabled(false);
    w->setToolTip(every_word);
  }
  all_words_choice_->setToolTip("The pairs are built for every word of the index.");
  if (auto* box = findChild<QGroupBox*>("ElRadioGroupStopLists"))
    box->setToolTip(
        "Not used by this program: the build's notes record the choice, but the pairs are not "
        "filtered by the stop list.");
  pairs_both_ways_box_->setEnabled(false);
  pairs_both_ways_box_->setToolTip("Not used by this program, and not stored.");
  recompute_tokens_box_->setEnabled(false);
  recompute_tokens_box_->setToolTip(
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
  all_or_any_group_->button(0)->setToolTip(
      "Filter: a word passes when every tested statistic reaches its minimum.");
  all_or_any_group_->button(1)->setToolTip(
      "Filter: a word passes when one tested statistic reaches its minimum.");
}

QWidget* TFormMIChoices::CreateWordsPage() {
  auto* page = new QWidget(pages_);
  auto* words = new QButtonGroup(page);
  all_words_choice_ = new QRadioButton("all words", page);
  all_words_choice_->setObjectName("RadioButtonAllWords");
  all_words_choice_->setChecked(true);
  selected_words_choice_ = new QRadioButton("selected words", page);
  selected_words_choice_->setObjectName("RadioButtonSelectedWords");
  starting_with_choice_ = new QRadioButton("all words starting with specific character(s)", page);
  starting_with_choice_->setObjectName("RadioButtonStartingWith");
  text_file_choice_ = new QRadioButton("specific words from plain text file:", page);
  text_file_choice_->setObjectName("RadioButtonTextFile");
  for (QRadioButton* b :
       {all_words_choice_, selected_words_choice_, starting_with_choice_, text_file_choice_})
    words->addButton(b);

  start_letter_edit_ = new QLineEdit("A", page);
  start_letter_edit_->setObjectName("ElEditStartChar");
  end_letter_edit_ = new QLineEdit("B", page);
  end_letter_edit_->setObjectName("ElEditEndChar");
  for (QLineEdit* e : {start_letter_edit_, end_letter_edit_}) {
    e->setMaximumWidth(60);
    e->installEventFilter(this);
  }
  auto* chars = new QHBoxLayout;
  chars->addSpacing(24);
  chars->addWidget(new QLabel("from", page));
  chars->addWidget(start_letter_edit_);
  chars->addWidget(new QLabel("to", page));
  chars->addWidget(end_letter_edit_);
  chars->addStretch(1);

  auto* file_group = new QGroupBox("text file", page);
  file_group->setObjectName("GroupBoxTextFile");
  text_file_edit_ = new QLineEdit(file_group);
  text_file_edit_->setObjectName("ElFileNameEditPlainTextFile");
  text_file_edit_->installEventFilter(this);
  connect(text_file_edit_, &QLineEdit::textEdited, this, [this] { named_by_settings_.clear(); });
  auto* browse = new QToolButton(file_group);
  browse->setObjectName("ButtonBrowseTextFile");
  browse->setText("...");
  connect(browse, &QToolButton::clicked, this, &TFormMIChoices::BrowseTextFile);
  auto* file_row = new QHBoxLayout;
  file_row->addWidget(text_file_edit_, 1);
  file_row->addWidget(browse);

  count_label_ = new QLabel(file_group);
  count_label_->setObjectName("LabelN");
  count_label_->setMinimumWidth(80);
  load_button_ = new QPushButton(Q(Msg("MVLoadCaption")), file_group);
  load_button_->setObjectName("ElPopupButtonTextFileLoad");
  load_button_->setToolTip("press to Load or Clear");
  edit_button_ = new QPushButton("Edit", file_group);
  edit_button_->setObjectName("ElPopupButtonEdit");
  connect(load_button_, &QPushButton::clicked, this,
          &TFormMIChoices::ElPopupButtonTextFileLoadClick);
  connect(edit_button_, &QPushButton::clicked, this, &TFormMIChoices::ElPopupButtonEditClick);
  auto* load_row = new QHBoxLayout;
  load_row->addWidget(count_label_, 1);
  load_row->addWidget(load_button_);
  load_row->addWidget(edit_button_);

  QGroupBox* relate_box = nullptr;
  relate_to_group_ = RadioGroup(file_group, "ElRadioGroupRelation", "relate to",
                                {"only words in list", "ignore words in list"}, relate_box);
  connect(relate_to_group_, &QButtonGroup::idClicked, this, [this] { ChooseTextFile(); });

  auto* file_layout = new QVBoxLayout(file_group);
  file_layout->addLayout(file_row);
  file_layout->addLayout(load_row);
  file_layout->addWidget(relate_box);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(all_words_choice_);
  layout->addWidget(selected_words_choice_);
  layout->addWidget(starting_with_choice_);
  layout->addLayout(chars);
  layout->addWidget(text_file_choice_);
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
  merge_sides_box_ = box("CheckBoxMergeLR", "omit if word1 = word2");
  omit_numbers_box_ = box("CheckBoxOmitNumbers", "omit any containing #");
  pairs_both_ways_box_ = box("ElCheckBoxShowPairsTwice", "show pairs both ways ");
  recompute_tokens_box_ = box("ElCheckBoxRecomputeTokens", "recompute token count");
  right_only_box_ = box("ElCheckBoxToRightOnly", "to right only");
  merge_sides_box_->setChecked(true);
  omit_numbers_box_->setChecked(true);
  QGroupBox* stoplist_box = nullptr;
  stoplist_group_ = RadioGroup(page, "ElRadioGroupStopLists", "stoplist",
                               {"ignore stoplist", "stoplist filters word 1",
                                "stoplist filters word 2", "stoplist filters both"},
                               stoplist_box);
  auto* layout = new QVBoxLayout(page);
  for (QCheckBox* b : {merge_sides_box_, omit_numbers_box_, pairs_both_ways_box_,
                       recompute_tokens_box_, right_only_box_})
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
  max_percent_box_ = NumberBox("AdvSpinEditMaxPercent", kMaxPercentRange);
  max_percent_box_->setToolTip("eg. work on words >= 1.5%");
  min_frequency_box_ = new QSpinBox(page);
  min_frequency_box_->setObjectName("AdvSpinEditMinFreq");
  min_frequency_box_->setRange(static_cast<int>(kMinFreqRange.lo),
                               static_cast<int>(kMinFreqRange.hi));
  stop_at_box_ = new QComboBox(page);
  stop_at_box_->setObjectName("ElComboBoxIndexStopAt");
  stop_at_box_->setToolTip("collocate blocker");
  for (int i = 0; i < kStopAtChoices; ++i) stop_at_box_->addItem(Q(StopAtChoiceName(i)));
  span_box_ = new QSpinBox(page);
  span_box_->setObjectName("AdvSpinEditSpan");
  span_box_->setRange(static_cast<int>(kSpanRange.lo), static_cast<int>(kSpanRange.hi));
  min_texts_box_ = new QSpinBox(page);
  min_texts_box_->setObjectName("AdvSpinEditMinTexts");
  min_texts_box_->setRange(static_cast<int>(kMinTextsRange.lo),
                           static_cast<int>(kMinTextsRange.hi));
  for (QWidget* w : {static_cast<QWidget*>(min_frequency_box_), static_cast<QWidget*>(span_box_),
                     static_cast<QWidget*>(min_texts_box_)}) {
    static_cast<QSpinBox*>(w)->setAlignment(Qt::AlignRight);
    w->setMaximumWidth(max_percent_box_->maximumWidth());
  }

  auto* top = new QFormLayout;
  top->addRow("max. frequency percent", max_percent_box_);
  top->addRow("min. frequency", min_frequency_box_);
  top->addRow("stop at", stop_at_box_);
  top->addRow("span", span_box_);
  top->addRow("min. texts", min_texts_box_);

  auto* thresholds = new QGroupBox("thresholds", page);
  thresholds->setObjectName("GroupBoxThresholds");
  auto* grid = new QFormLayout;
  for (int i = 0; i < kThresholds; ++i) {
    thresholds_[i] = NumberBox(kThresholdNames[i], ThresholdRange(i));
    grid->addRow(kThresholdCaptions[i], thresholds_[i]);
  }
  QGroupBox* requirements = nullptr;
  all_or_any_group_ =
      RadioGroup(thresholds, "AdvOfficeRadioGroupMinRequirements", QString(),
                 {"require ALL of the above", "OK if ANY of the above"}, requirements);
  requirements->setFlat(true);
  set_to_min_button_ = new QPushButton(Q(Msg("MVSetAllToMinimum")), thresholds);
  set_to_min_button_->setObjectName("AdvGlowButtonSetToMin");
  connect(set_to_min_button_, &QPushButton::clicked, this,
          &TFormMIChoices::AdvGlowButtonSetToMinClick);
  auto* set_row = new QHBoxLayout;
  set_row->addStretch(1);
  set_row->addWidget(set_to_min_button_);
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
    box->setEnabled(stoplist_group_->checkedId() != 0);
  set_to_min_button_->setText(Q(Msg("MVSetAllToMinimum")));
  // The relation word list as the settings keep it between runs.
  const std::string file = GetLemmaMatchStopFilename(lk_relation);
  if (GetListLoaded(lk_relation) || text_file_edit_->text().trimmed().isEmpty()) {
    text_file_edit_->setText(Q(file));
    named_by_settings_ = Q(file);
  }
  Check(relate_to_group_, GetRelationMatchWanted() ? 0 : 1);
  ShowLoadedCaption();
}

void TFormMIChoices::ShowLoadedCaption() {
  if (loading_) return;
  if (!GetListLoaded(lk_relation)) {
    load_button_->setText(Q(Msg("MVLoadCaption")));
    return;
  }
  // The count only when the list was read in this run; reading it here
  // would hold up the window.
  const TWordListStore& store = WordLists();
  const bool read =
      store.IsLoaded(current_tool, lk_relation) &&
      store.FileName(current_tool, lk_relation) == GetLemmaMatchStopFilename(lk_relation);
  const std::string clear = Msg("MVClear");
  load_button_->setText(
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
  c.stop_at = stop_at_box_->currentIndex();
  c.merge_lr = merge_sides_box_->isChecked();
  c.omit_numbers = omit_numbers_box_->isChecked();
  c.show_pairs_twice = pairs_both_ways_box_->isChecked();
  c.recompute_tokens = recompute_tokens_box_->isChecked();
  c.to_right_only = right_only_box_->isChecked();
  c.stoplist = stoplist_group_->checkedId();
  c.ok_if_any = all_or_any_group_->checkedId() == 1;
  c.span = span_box_->value();
  c.min_freq = min_frequency_box_->value();
  c.min_texts = min_texts_box_->value();
  c.max_percent = S(max_percent_box_->cleanText());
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
  stop_at_box_->setCurrentIndex(c.stop_at);
  merge_sides_box_->setChecked(c.merge_lr);
  omit_numbers_box_->setChecked(c.omit_numbers);
  pairs_both_ways_box_->setChecked(c.show_pairs_twice);
  recompute_tokens_box_->setChecked(c.recompute_tokens);
  right_only_box_->setChecked(c.to_right_only);
  Check(stoplist_group_, c.stoplist);
  Check(all_or_any_group_, c.ok_if_any ? 1 : 0);
  span_box_->setValue(c.span);
  min_frequency_box_->setValue(c.min_freq);
  min_texts_box_->setValue(c.min_texts);
  ShowNumberText(max_percent_box_, c.max_percent, kMaxPercentRange);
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
    ok = ApplyRelationChoices(Controls(), text_file_choice_->isChecked(),
                              S(text_file_edit_->text().trimmed()), tool_which_called_);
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
  if (set_to_min_button_->text() == Q(Msg("MVSetAllToMinimum"))) {
    SetThresholdTexts(MinimumThresholdTexts());
    set_to_min_button_->setText(Q(Msg("MVRestore")));
    return;
  }
  wordlist_index_settings_rec rec;
  GetWordlistIndexSettings(rec);
  SetThresholdTexts(ControlsFromRelations(rec.relations()).thresholds);
  set_to_min_button_->setText(Q(Msg("MVSetAllToMinimum")));
}

void TFormMIChoices::ChooseTextFile() {
  text_file_choice_->setChecked(true);
}

void TFormMIChoices::BrowseTextFile() {
  ChooseTextFile();
  QFileDialog dialog(this, tr("Relation word list"),
                     QFileInfo(text_file_edit_->text()).absolutePath(),
                     FileDialogFilter(Msg("MVTextAllFilesFilter")));
  dialog.setDefaultSuffix("txt");
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    text_file_edit_->setText(dialog.selectedFiles().first());
    named_by_settings_.clear();
  }
}

void TFormMIChoices::SetLoading(bool on) {
  loading_ = on;
  for (QWidget* w : {static_cast<QWidget*>(load_button_), static_cast<QWidget*>(edit_button_),
                     static_cast<QWidget*>(ok_button_), static_cast<QWidget*>(text_file_edit_)})
    w->setEnabled(!on);
}

void TFormMIChoices::ElPopupButtonTextFileLoadClick() {
  if (loading_) return;
  ChooseTextFile();
  if (load_button_->text().contains(Q(Msg("MVClearCaption")))) {
    try {
      ClearRelationWordList();
    } catch (const EMorvane& e) {
      ErrorMessage(this, Q(e.what()));
      return;
    }
    load_button_->setText(Q(Msg("MVLoadCaption")));
    count_label_->clear();
    lemmas_match_stop_n_in_file_ = 0;
    return;
  }
  const std::string file = S(text_file_edit_->text().trimmed());
  if (!DriveAndFileExist(file)) return;
  const bool only = relate_to_group_->checkedId() == 0;
  struct TResult {
    TRelationWordListLoad load;
    TLoadedListDisplay display;
  };
  auto result = std::make_shared<TResult>();
  // The running count reaches count_label_ through the event loop.
  auto on_count = [this](int32_t n) {
    QMetaObject::invokeMethod(
        this,
        [this, n] {
          lemmas_match_stop_n_in_file_ = n;
          count_label_->setText(Q(IntToDecStr(n)));
        },
        Qt::QueuedConnection);
  };
  lemmas_match_stop_n_in_file_ = 0;
  count_label_->setText(Q(IntToDecStr(0)));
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
          count_label_->clear();
          return;
        }
        const TRelationWordListLoad& load = result->load;
        if (load.entries <= 0) {
          load_button_->setText(Q(Msg("MVClear")));
          count_label_->clear();
          WarningMessage(this, Q(load.error));
          return;
        }
        lemmas_match_stop_n_in_file_ = load.entries;
        count_label_->setText(Q(IntToDecStr(load.entries)));
        const int32_t n = result->display.count > 0 ? result->display.count : load.entries;
        if (display_ && result->display.count > 0) display_(result->display);
        load_button_->setText(Q("(" + IntToDecStr(n) + ") " + Msg("MVClear")));
      },
      TJobShows::nothing);
  if (!started) {
    SetLoading(false);
    count_label_->clear();
  }
}

void TFormMIChoices::ElPopupButtonEditClick() {
  ChooseTextFile();
  // Only a file chosen in this run is handed to the desktop: a name that
  // merely stands in the settings could be any file.
  if (!named_by_settings_.isEmpty() &&
      text_file_edit_->text().trimmed() == named_by_settings_.trimmed()) {
    WarningMessage(this, tr("%1 is named by the settings. Choose it with the browse button (or "
                            "type its name) to edit it.")
                             .arg(named_by_settings_));
    return;
  }
  std::string path;
  try {
    path = RelationWordListFileToEdit(S(text_file_edit_->text().trimmed()));
  } catch (const EMorvane& e) {
    ErrorMessage(this, Q(e.what()));
    return;
  }
  text_file_edit_->setText(Q(path));
  // The desktop's handler for the file (xdg-open), started with the name
  // as one argument; no shell sees the name.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(Q(path))))
    ErrorMessage(this, tr("No program could be started to edit %1.").arg(Q(path)));
}

bool TFormMIChoices::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    if (watched == start_letter_edit_ || watched == end_letter_edit_)
      starting_with_choice_->setChecked(true);
    else if (watched == text_file_edit_)
      ChooseTextFile();
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace skein::app
