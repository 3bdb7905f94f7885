#include "app/dialogs/index_maker_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>

#include "app/centred_message.h"
#include "app/gui_progress.h"
#include "app/icons.h"
#include "app/language_list.h"
#include "app/main_window/main_window.h"
#include "app/qt_text.h"
#include "index/index_maker.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "runtime/text_encodings.h"

namespace skein::app {

TIndexMakerDialog::TIndexMakerDialog(TFormSkein* main_window)
    : QDialog(main_window), main_(main_window) {
  setObjectName("FormIndexMaker");
  setWindowTitle(tr("Make an index from texts"));
  setWindowIcon(DrawnIcon(TIcon::index));

  inputs_ = new QListWidget(this);
  inputs_->setObjectName("ListInputs");
  inputs_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  inputs_->setToolTip(tr("text files and folders (folders are searched with their subfolders)"));
  auto* add_files = new QPushButton(tr("Add files..."), this);
  add_files->setObjectName("ButtonAddFiles");
  auto* add_folder = new QPushButton(tr("Add folder..."), this);
  add_folder->setObjectName("ButtonAddFolder");
  auto* remove = new QPushButton(tr("Remove"), this);
  remove->setObjectName("ButtonRemoveInput");
  connect(add_files, &QPushButton::clicked, this, &TIndexMakerDialog::AddFiles);
  connect(add_folder, &QPushButton::clicked, this, &TIndexMakerDialog::AddFolder);
  connect(remove, &QPushButton::clicked, this, [this] { qDeleteAll(inputs_->selectedItems()); });
  include_ = new QLineEdit("*.txt", this);
  include_->setObjectName("EditInclude");
  include_->setToolTip(tr("which files of a folder are texts (letter case is ignored)"));

  auto* input_buttons = new QVBoxLayout;
  input_buttons->addWidget(add_files);
  input_buttons->addWidget(add_folder);
  input_buttons->addWidget(remove);
  input_buttons->addStretch(1);
  auto* input_row = new QHBoxLayout;
  input_row->addWidget(inputs_, 1);
  input_row->addLayout(input_buttons);
  auto* texts = new QGroupBox(tr("Texts"), this);
  auto* texts_layout = new QFormLayout(texts);
  texts_layout->addRow(input_row);
  texts_layout->addRow(tr("Files to take from folders"), include_);

  language_ = new QComboBox(this);
  language_->setObjectName("ComboLanguage");
  textsett_rec32 ts;
  GetTextSettings(ts);
  FillLanguageCombo(language_, ts.lcid());
  encoding_ = new QComboBox(this);
  encoding_->setObjectName("ComboEncoding");
  encoding_->addItem(tr("found out for each text"), QString());
  for (const std::string& e : OfferedTextEncodings()) encoding_->addItem(Q(e), Q(e));
  encoding_->setToolTip(
      tr("the encoding of texts without a byte-order mark; found out for each text, the "
         "language's code page being the guess for 8-bit texts that are not UTF-8"));
  keep_case_ = new QCheckBox(tr("Keep upper case (else words are lower-cased)"), this);
  keep_case_->setObjectName("CheckKeepCase");
  strip_markup_ = new QCheckBox(tr("Remove <...> mark-up (paragraphs, headings and sections "
                                   "follow <p>, <head>, <h1>...)"),
                                this);
  strip_markup_->setObjectName("CheckStripMarkup");
  strip_pos_ = new QCheckBox(tr("Remove part-of-speech tags (word/TAG, word_TAG)"), this);
  strip_pos_->setObjectName("CheckStripPosTags");
  ansi_ = new QCheckBox(tr("Store the words as 8-bit text in the language's code page"), this);
  ansi_->setObjectName("CheckAnsi");
  auto* options = new QGroupBox(tr("Options"), this);
  auto* options_layout = new QFormLayout(options);
  options_layout->addRow(tr("Language"), language_);
  options_layout->addRow(tr("Encoding"), encoding_);
  options_layout->addRow(keep_case_);
  options_layout->addRow(strip_markup_);
  options_layout->addRow(strip_pos_);
  options_layout->addRow(ansi_);

  output_ = new QLineEdit(this);
  output_->setObjectName("EditIndexOutput");
  output_->setToolTip(tr("the index file (.tokens); .types, .stats and .markup go beside it"));
  auto* browse = new QPushButton("...", this);
  browse->setObjectName("ButtonBrowseOutput");
  browse->setMaximumWidth(40);
  connect(browse, &QPushButton::clicked, this, &TIndexMakerDialog::BrowseOutput);
  auto* output_row = new QHBoxLayout;
  output_row->addWidget(output_, 1);
  output_row->addWidget(browse);

  status_ = new QLabel(this);
  status_->setObjectName("LabelIndexStatus");
  status_->setWordWrap(true);
  bar_ = new QProgressBar(this);
  bar_->setObjectName("ProgressBarIndex");
  bar_->setRange(0, 100);
  bar_->setValue(0);

  make_ = new QPushButton(DrawnIcon(TIcon::index), tr("Make the index"), this);
  make_->setObjectName("ButtonMakeTheIndex");
  make_->setDefault(true);
  stop_ = new QPushButton(DrawnIcon(TIcon::stop), tr("Stop"), this);
  stop_->setObjectName("ButtonStopIndex");
  stop_->setEnabled(false);
  close_ = new QPushButton(tr("Close"), this);
  close_->setObjectName("ButtonCloseIndex");
  connect(make_, &QPushButton::clicked, this, &TIndexMakerDialog::MakeIndex);
  connect(stop_, &QPushButton::clicked, main_, &TFormSkein::StopPressed);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(make_);
  buttons->addWidget(stop_);
  buttons->addStretch(1);
  buttons->addWidget(close_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(texts, 1);
  layout->addWidget(options);
  auto* out_form = new QFormLayout;
  out_form->addRow(tr("Index file"), output_row);
  layout->addLayout(out_form);
  layout->addWidget(bar_);
  layout->addWidget(status_);
  layout->addLayout(buttons);
  resize(620, 560);

  connect(main_->ProgressLink(), &TGuiProgressLink::recordChanged, this,
          [this](const TProgressRecord& r) {
            if (!stop_->isEnabled()) return;
            bar_->setValue(tProgressParams::IntAt(r.data(), tProgressParams::kThisPercentOffset));
            status_->setText(QString::fromStdU16String(
                tProgressParams::MessageAt(r.data(), tProgressParams::kShortMessageOffset)));
          });
}

void TIndexMakerDialog::ShowModal() {
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
}

void TIndexMakerDialog::reject() {
  if (!stop_->isEnabled()) QDialog::reject();
}

void TIndexMakerDialog::AddInput(const QString& path) {
  if (path.isEmpty() || !inputs_->findItems(path, Qt::MatchExactly).isEmpty()) return;
  inputs_->addItem(path);
  if (output_->text().isEmpty()) {
    // Beside the first input: a folder gives its own name, files "corpus".
    std::filesystem::path p(S(path));
    std::error_code ec;
    const bool folder = std::filesystem::is_directory(p, ec);
    const std::filesystem::path base =
        folder ? p.parent_path() / p.filename() : p.parent_path() / "corpus";
    SetOutput(Q(base.string() + ".tokens"));
  }
}

void TIndexMakerDialog::SetOutput(const QString& tokens_name) {
  output_->setText(tokens_name);
}

void TIndexMakerDialog::AddFiles() {
  const QStringList files = QFileDialog::getOpenFileNames(
      this, tr("Texts"), Q(GetLastOpenedFolder()), tr("Text files (*.txt);;All files (*)"));
  for (const QString& f : files) AddInput(f);
}

void TIndexMakerDialog::AddFolder() {
  const QString folder =
      QFileDialog::getExistingDirectory(this, tr("A folder of texts"), Q(GetLastOpenedFolder()));
  AddInput(folder);
}

void TIndexMakerDialog::BrowseOutput() {
  const QString name = QFileDialog::getSaveFileName(this, tr("Index file"), output_->text(),
                                                    tr("Corpus index (*.tokens)"));
  if (!name.isEmpty()) SetOutput(name);
}

TIndexMakerOptions TIndexMakerDialog::Options() const {
  TIndexMakerOptions o;
  o.output = ChangeFileExt(Trim(S(output_->text())), ".tokens");
  for (int i = 0; i < inputs_->count(); ++i) o.inputs.push_back(S(inputs_->item(i)->text()));
  o.include = S(include_->text().trimmed());
  if (o.include.empty()) o.include = "*.txt";
  o.keep_case = keep_case_->isChecked();
  o.strip_markup = strip_markup_->isChecked();
  o.strip_pos_tags = strip_pos_->isChecked();
  o.ansi = ansi_->isChecked();
  o.lcid = SelectedLanguage(language_);
  o.encoding = S(encoding_->currentData().toString());
  return o;
}

void TIndexMakerDialog::SetRunning(bool running) {
  make_->setEnabled(!running);
  close_->setEnabled(!running);
  stop_->setEnabled(running);
  inputs_->setEnabled(!running);
}

bool TIndexMakerDialog::MakeIndex() {
  if (main_->Building()) return false;
  const TIndexMakerOptions o = Options();
  if (o.inputs.empty()) {
    WarningMessage(this, tr("Add the texts first: files or folders."));
    return false;
  }
  if (Trim(S(output_->text())).empty()) {
    WarningMessage(this, tr("Name the index file."));
    return false;
  }
  if (DriveAndFileExist(o.output) &&
      !QuestionMessage(
          this, tr("%1 exists. Replace that index when the new one is complete?").arg(Q(o.output))))
    return false;
  SetRunning(true);
  bar_->setValue(0);
  status_->setText(tr("indexing..."));
  auto summary = std::make_shared<TIndexMakerSummary>();
  auto warnings = std::make_shared<std::vector<std::string>>();
  const bool started = main_->Services().StartJob(
      "index",
      [o, summary, warnings] {
        TIndexMaker maker(o);
        maker.SetWarningRoutine([warnings](const std::string& m) { warnings->push_back(m); });
        maker.SetProgressRoutine([](size_t done, size_t total, const std::string& file) {
          Progress().ProgressShortMessageOutOf(ExtractFileName(file), static_cast<int64_t>(done),
                                               static_cast<int64_t>(total));
          Progress().OverallPercent(total ? static_cast<int32_t>(done * 100 / total) : 0);
        });
        Progress().ProgressLongMessage(ExtractFileName(o.output));
        *summary = maker.Run();
      },
      [this, summary, warnings, o](const TJobOutcome& outcome) {
        SetRunning(false);
        if (!warnings->empty()) {
          QStringList lines;
          for (const std::string& w : *warnings) lines << Q(w);
          WarningMessage(this, lines.join("\n"));
        }
        if (!outcome.ok) {
          bar_->setValue(0);
          status_->setText(Q(outcome.error));
          ErrorMessage(this, Q(outcome.error));
          emit finished(false);
          return;
        }
        std::string text = "indexed " + IntToDecStr(summary->texts) +
                           " text(s): " + IntToDecStr(summary->running_words) + " running words, " +
                           IntToDecStr(summary->types) + " types";
        if (summary->skipped > 0) text += " (" + IntToDecStr(summary->skipped) + " skipped)";
        if (!summary->OnlyUtf8())
          for (const TEncodingUse& use : summary->encodings)
            text += "\nread as " + DescribeEncodingUse(use);
        Done(true, text, o.output);
      },
      TJobShows::progress_window);
  if (!started) SetRunning(false);
  return started;
}

void TIndexMakerDialog::Done(bool ok, const std::string& summary, const std::string& tokens) {
  bar_->setValue(100);
  status_->setText(Q(summary));
  emit finished(ok);
  if (!QuestionMessage(this, tr("%1\n\nThe index %2 is ready. Use it in the getting-started "
                                "dialog?")
                                 .arg(Q(summary), Q(tokens))))
    return;
  SetWordListIndexFilename(tokens);
  try {
    SaveSettings();
  } catch (const std::exception& e) {
    WarningMessage(this, Q(e.what()));
  }
  accept();
  emit indexOffered(Q(tokens));
}

}  // namespace skein::app
