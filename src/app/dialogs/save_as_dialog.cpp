#include "app/dialogs/save_as_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/centred_message.h"
#include "app/menu_tags.h"
#include "app/qt_text.h"
#include "runtime/text.h"

namespace skein::app {

TSaveAsDialog::TSaveAsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("SaveAsTxtDlgFeb2012");
  setWindowTitle(CaptionOf(ef_plain_text));

  file_name_ = new QLineEdit(this);
  file_name_->setObjectName("EditFileName");
  file_name_->setMinimumWidth(380);
  browse_ = new QToolButton(this);
  browse_->setObjectName("ButtonBrowse");
  browse_->setText("...");
  browse_->setToolTip(tr("choose the file"));
  connect(browse_, &QToolButton::clicked, this, &TSaveAsDialog::Browse);
  auto* name_row = new QHBoxLayout;
  name_row->addWidget(file_name_, 1);
  name_row->addWidget(browse_);

  file_kind_ = new QComboBox(this);
  file_kind_->setObjectName("ComboFileKind");
  for (const TSaveAsFilter& f : SaveAsFilters()) file_kind_->addItem(Q(f.description));
  connect(file_kind_, &QComboBox::activated, this, [this](int i) { SelectFilter(i + 1); });

  auto* top = new QFormLayout;
  top->addRow(tr("File name:"), name_row);
  top->addRow(tr("Save as type:"), file_kind_);

  // What to write: the two number lists.
  auto* lists = new QGroupBox(tr("What to write"), this);
  rows_ = new QLineEdit(lists);
  rows_->setObjectName("EditRows");
  rows_->setToolTip(
      tr("row numbers and ranges separated by commas, e.g. 0,1-20; the first "
         "row is 0"));
  columns_ = new QLineEdit(lists);
  columns_->setObjectName("EditColumns");
  columns_->setToolTip(
      tr("column numbers and ranges separated by commas, e.g. 1-3; the first "
         "column is 1"));
  selection_only_ = new QCheckBox(tr("selection only"), lists);
  selection_only_->setObjectName("CheckSelectionOnly");
  include_headings_ = new QCheckBox(tr("include headings"), lists);
  include_headings_->setObjectName("CheckIncludeHeadings");
  include_numbers_ = new QCheckBox(tr("include numbers"), lists);
  include_numbers_->setObjectName("CheckIncludeNumbers");
  for (QCheckBox* b : {selection_only_, include_headings_, include_numbers_})
    connect(b, &QCheckBox::clicked, this, &TSaveAsDialog::ListChoiceChanged);
  auto* grid = new QGridLayout(lists);
  grid->addWidget(new QLabel(tr("Rows:"), lists), 0, 0);
  grid->addWidget(rows_, 0, 1);
  grid->addWidget(new QLabel(tr("Columns:"), lists), 1, 0);
  grid->addWidget(columns_, 1, 1);
  auto* checks = new QHBoxLayout;
  checks->addWidget(selection_only_);
  checks->addWidget(include_headings_);
  checks->addWidget(include_numbers_);
  checks->addStretch(1);
  grid->addLayout(checks, 2, 0, 1, 2);

  // Options the tree export keeps for the other lists of the suite.
  auto* options = new QGroupBox(tr("Options"), this);
  thousands_ = new QCheckBox(tr("thousands separator"), options);
  thousands_->setObjectName("CheckThousands");
  exclude_lemmatised_ = new QCheckBox(tr("exclude lemmatised"), options);
  exclude_lemmatised_->setObjectName("CheckExcludeLemmatised");
  separator_tab_ = new QRadioButton(tr("tab"), options);
  separator_tab_->setObjectName("RadioSeparatorTab");
  separator_specify_ = new QRadioButton(tr("specify:"), options);
  separator_specify_->setObjectName("RadioSeparatorSpecify");
  separator_ = new QLineEdit(options);
  separator_->setObjectName("EditSeparator");
  separator_->setMaxLength(1);
  separator_->setFixedWidth(32);
  separator_tab_->setChecked(true);
  separator_->setEnabled(false);
  connect(separator_specify_, &QRadioButton::toggled, separator_, &QLineEdit::setEnabled);
  auto* opts = new QGridLayout(options);
  opts->addWidget(thousands_, 0, 0);
  opts->addWidget(exclude_lemmatised_, 0, 1);
  auto* sep = new QHBoxLayout;
  sep->addWidget(new QLabel(tr("column separator:"), options));
  sep->addWidget(separator_tab_);
  sep->addWidget(separator_specify_);
  sep->addWidget(separator_);
  sep->addStretch(1);
  opts->addLayout(sep, 1, 0, 1, 2);

  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QDialogButtonBox::Ok);
  ok_->setObjectName("ButtonOK");
  buttons->addButton(QDialogButtonBox::Cancel)->setObjectName("ButtonCancel");
  buttons->addButton(QDialogButtonBox::Help)->setObjectName("ButtonHelp");
  connect(buttons, &QDialogButtonBox::accepted, this, &TSaveAsDialog::TryAccept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this, [] { OpenHelp(tag::kHelpTool); });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(lists);
  layout->addWidget(options);
  layout->addWidget(buttons);
  ShowState();
}

QString TSaveAsDialog::CaptionOf(uint8_t format) {
  switch (format) {
    case ef_xml:
      return tr("Save as XML text");
    case ef_excel:
      return tr("Save as Excel spreadsheet");
    case ef_rich_text:
      return tr("Save as plain text named .rtf");
    case ef_xlsx:
      return tr("Save as Excel workbook (.xlsx)");
    case ef_plain_text:
      return tr("Save as plain text");
    default:
      return tr("Save as other");
  }
}

void TSaveAsDialog::SetupSaveAs(const std::string& initial_dir, TSaveAsSelection selection,
                                int32_t n_columns, int32_t n_rows) {
  skein::SetupSaveAs(state_, initial_dir, selection, n_columns, n_rows);
  ShowState();
}

void TSaveAsDialog::SelectFilter(int entry) {
  TakeWidgets();
  FormatChange(state_, entry);
  setWindowTitle(CaptionOf(FormatOfFilterEntry(entry)));
  ShowState();
}

void TSaveAsDialog::SetIncludeNumbers(bool on) {
  TakeWidgets();
  state_.include_numbers = on;
  FillNumberLists(state_);
  ShowState();
}

void TSaveAsDialog::ShowState() {
  showing_ = true;
  file_name_->setText(Q(state_.file_name));
  file_kind_->setCurrentIndex(state_.filter_entry - 1);
  rows_->setText(Q(state_.rows_text));
  columns_->setText(Q(state_.columns_text));
  selection_only_->setChecked(state_.selection_only);
  selection_only_->setEnabled(state_.selection.top > 0 || state_.selection.bottom > 0);
  include_numbers_->setChecked(state_.include_numbers);
  include_headings_->setChecked(state_.include_headings);
  thousands_->setChecked(state_.thousands_separator);
  exclude_lemmatised_->setChecked(state_.exclude_lemmatised);
  (state_.specify_separator ? separator_specify_ : separator_tab_)->setChecked(true);
  separator_->setText(Q(state_.separator_text));
  showing_ = false;
}

void TSaveAsDialog::TakeWidgets() {
  state_.file_name = S(file_name_->text());
  state_.filter_entry = file_kind_->currentIndex() + 1;
  state_.rows_text = S(rows_->text());
  state_.columns_text = S(columns_->text());
  state_.selection_only = selection_only_->isChecked();
  state_.include_numbers = include_numbers_->isChecked();
  state_.include_headings = include_headings_->isChecked();
  state_.thousands_separator = thousands_->isChecked();
  state_.exclude_lemmatised = exclude_lemmatised_->isChecked();
  state_.specify_separator = separator_specify_->isChecked();
  state_.separator_text = S(separator_->text());
}

void TSaveAsDialog::ListChoiceChanged() {
  if (showing_) return;
  TakeWidgets();
  FillNumberLists(state_);
  ShowState();
}

void TSaveAsDialog::Browse() {
  TakeWidgets();
  QStringList filters;
  for (const TSaveAsFilter& f : SaveAsFilters()) filters << Q(f.description);
  QString chosen_filter = filters.value(state_.filter_entry - 1);
  QString start = Q(state_.file_name);
  if (!start.contains('/') && !state_.start_folder.empty())
    start = Q(state_.start_folder) + "/" + start;
  const QString file =
      QFileDialog::getSaveFileName(this, windowTitle(), start, filters.join(";;"), &chosen_filter,
                                   QFileDialog::DontConfirmOverwrite);
  if (file.isEmpty()) return;
  file_name_->setText(file);
  const int entry = static_cast<int>(filters.indexOf(chosen_filter)) + 1;
  SelectFilter(entry >= 1 ? entry : state_.filter_entry);
}

bool TSaveAsDialog::TryAccept() {
  TakeWidgets();
  TSaveAsAnswer answer = AcceptSaveAs(state_);
  ShowState();
  switch (answer.verdict) {
    case TSaveAsVerdict::refuse:
      WarningMessage(this, Q(answer.message));
      return false;
    case TSaveAsVerdict::ask_overwrite: {
      if (!QuestionMessage(this, Q(answer.message))) return false;
      const std::string failed = BackUpBeforeOverwrite(answer.target);
      if (!failed.empty()) {
        WarningMessage(this, Q(failed));
        return false;
      }
      break;
    }
    case TSaveAsVerdict::accept:
      break;
  }
  settings_ = std::move(answer.settings);
  target_ = answer.target;
  accept();
  return true;
}

}  // namespace skein::app
