#include "app/dialogs/preferences_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>

#include "app/centred_message.h"
#include "app/language_list.h"
#include "app/qt_text.h"
#include "app/windows/on_screen.h"
#include "runtime/errors.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"

namespace skein::app {

namespace {

// The store's current values and help texts by field name.
std::map<std::string, TSettingField> StoreFields() {
  std::map<std::string, TSettingField> out;
  for (TSettingField& f : ListSettingFields()) out[f.name] = f;
  return out;
}

}  // namespace

TPreferencesDialog::TPreferencesDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("FormPreferences");
  setWindowTitle(tr("Preferences"));
  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControlPreferences");

  QFormLayout* text = AddPage(tr("Text"));
  AddLanguage(text);
  AddFont(text, "text.display_font", "text.display_font_size", tr("Display font"));
  AddFont(text, "text.print_font", "text.print_font_size", tr("Print font"));
  {
    // What the display font looks like.
    auto* sample = new QLabel(tr("The quick brown fox jumps over the lazy dog: 0123456789"), this);
    sample->setObjectName("LabelFontSample");
    sample->setFrameShape(QFrame::StyledPanel);
    sample->setMinimumHeight(60);
    sample->setAlignment(Qt::AlignCenter);
    sample->setWordWrap(true);
    text->addRow(tr("Sample"), sample);
    auto* family = qobject_cast<QFontComboBox*>(Editor("text.display_font"));
    auto* size = qobject_cast<QSpinBox*>(Editor("text.display_font_size"));
    auto show = [sample, family, size] {
      QFont f = family->currentFont();
      f.setPointSize(size->value());
      sample->setFont(f);
    };
    connect(family, &QFontComboBox::currentFontChanged, sample, show);
    connect(size, &QSpinBox::valueChanged, sample, show);
  }

  QFormLayout* tool = AddPage(tr("Skeins"));
  AddBool(tool, "skein.show_as_tree", tr("Show the details as a tree"));
  AddBool(tool, "skein.sort_by_frequency", tr("Sort by frequency (else alphabetically)"));
  AddText(tool, "skein.copy_separator", tr("Copy separator (\\t: a tab)"));
  AddInt(tool, "index.main_word_min_freq", tr("Main words: in more skeins than"), 0, 2147483647);
  AddSeparator(tool);
  AddInt(tool, "index.min_type_freq", tr("Index: load types of at least frequency"), 0, 2147483647);
  AddInt(tool, "wordlist.min_word_length", tr("Shortest word (letters)"), 0, 255);
  AddInt(tool, "wordlist.max_word_length", tr("Longest word (letters)"), 0, 255);
  AddInt(tool, "wordlist.min_word_freq", tr("Lowest word frequency"), 0, 255);
  AddInt(tool, "wordlist.max_word_freq", tr("Highest word frequency (0: none)"), 0, 2147483647);
  AddInt(tool, "wordlist.token_limit", tr("Token limit (0: none)"), 0, 65535);
  AddBool(tool, "wordlist.case_sensitive", tr("Case sensitive"));
  AddSeparator(tool);
  {
    auto* choices = new QPushButton(tr("Relationship choices..."), this);
    choices->setObjectName("ButtonRelationshipChoices");
    auto* lists = new QPushButton(tr("Stop-, Lemma- and Matchlists..."), this);
    lists->setObjectName("ButtonWordLists");
    connect(choices, &QPushButton::clicked, this,
            &TPreferencesDialog::relationshipChoicesRequested);
    connect(lists, &QPushButton::clicked, this, &TPreferencesDialog::wordListsRequested);
    auto* row = new QHBoxLayout;
    row->addWidget(choices);
    row->addWidget(lists);
    row->addStretch(1);
    tool->addRow(tr("Pairs and word lists"), row);
  }

  QFormLayout* tags = AddPage(tr("Tags"));
  AddBool(tags, "text.ignore_tags", tr("Ignore tags"));
  AddInt(tags, "text.ignore_tag_type", tr("Kind of tags ignored"), 0, 255);
  AddBool(tags, "tags.keep_wanted", tr("Tags to keep are wanted"));
  AddBool(tags, "tags.exclude_wanted", tr("Tags to exclude are wanted"));
  AddBool(tags, "tags.translate_wanted", tr("Entities to translate are wanted"));
  AddBool(tags, "text.select_within", tr("Select within texts"));
  AddBool(tags, "text.select_between", tr("Select between markers"));
  AddSeparator(tags);
  for (int k = 0; k < 8; ++k) {
    const std::string n = "text.marker_" + std::to_string(14 + k);
    AddText(tags, n, tr("Text marker %1").arg(k + 1));
    AddBool(tags, n + "_auto", tr("  process it automatically"));
  }

  QFormLayout* folders = AddPage(tr("Folders"));
  AddPath(folders, "general.user_folder", tr("Your folder"), true);
  AddPath(folders, "general.last_folder", tr("Last folder opened"), true);
  AddSeparator(folders);
  AddBool(folders, "general.logging", tr("Write the log"));
  AddPath(folders, "general.log_file", tr("Log file"), false);
  AddSeparator(folders);
  {
    auto* reminders = new QLineEdit(this);
    reminders->setObjectName("EditHiddenReminders");
    reminders->setReadOnly(true);
    auto* reset = new QPushButton(tr("Show them all again"), this);
    reset->setObjectName("ButtonShowRemindersAgain");
    connect(reset, &QPushButton::clicked, reminders, &QLineEdit::clear);
    auto* row = new QHBoxLayout;
    row->addWidget(reminders, 1);
    row->addWidget(reset);
    folders->addRow(tr("Messages not shown"), row);
    Add({"general.hidden_reminders",
         kFolders,
         reminders,
         [reminders] { return S(reminders->text()); },
         [reminders](const std::string& v) { reminders->setText(Q(v)); },
         {}});
  }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName("ButtonsPreferences");
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (Apply()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_, 1);
  layout->addWidget(buttons);
  resize(560, 460);
}

QFormLayout* TPreferencesDialog::AddPage(const QString& title) {
  auto* scroll = new QScrollArea(pages_);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* page = new QWidget(scroll);
  auto* form = new QFormLayout(page);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  scroll->setWidget(page);
  pages_->addTab(scroll, title);
  ++page_count_;
  return form;
}

void TPreferencesDialog::Add(TEditor editor) {
  editor.widget->setObjectName(Q("Edit_" + editor.field));
  editors_.push_back(std::move(editor));
}

void TPreferencesDialog::AddBool(QFormLayout* form, const std::string& field,
                                 const QString& label) {
  auto* box = new QCheckBox(label, this);
  form->addRow(QString(), box);
  Add({field,
       page_count_ - 1,
       box,
       [box] { return std::string(box->isChecked() ? "true" : "false"); },
       [box](const std::string& v) { box->setChecked(v == "true"); },
       {}});
}

void TPreferencesDialog::AddInt(QFormLayout* form, const std::string& field, const QString& label,
                                int lo, int hi) {
  auto* spin = new QSpinBox(this);
  spin->setRange(lo, hi);
  spin->setGroupSeparatorShown(true);
  form->addRow(label, spin);
  Add({field,
       page_count_ - 1,
       spin,
       [spin] { return std::to_string(spin->value()); },
       [spin](const std::string& v) { spin->setValue(std::stoi(v)); },
       {}});
}

void TPreferencesDialog::AddText(QFormLayout* form, const std::string& field,
                                 const QString& label) {
  auto* edit = new QLineEdit(this);
  form->addRow(label, edit);
  Add({field,
       page_count_ - 1,
       edit,
       [edit] { return S(edit->text()); },
       [edit](const std::string& v) { edit->setText(Q(v)); },
       {}});
}

void TPreferencesDialog::AddFont(QFormLayout* form, const std::string& family,
                                 const std::string& size, const QString& label) {
  auto* fonts = new QFontComboBox(this);
  // As wide as a font's name, not as the longest name installed.
  fonts->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  fonts->setMinimumContentsLength(24);
  auto* points = new QSpinBox(this);
  points->setRange(4, 96);
  points->setSuffix(tr(" pt"));
  auto* row = new QHBoxLayout;
  row->addWidget(fonts, 1);
  row->addWidget(points);
  form->addRow(label, row);
  Add({family,
       page_count_ - 1,
       fonts,
       [fonts] { return S(fonts->currentFont().family()); },
       [fonts](const std::string& v) { fonts->setCurrentFont(QFont(Q(v))); },
       {}});
  Add({size,
       page_count_ - 1,
       points,
       [points] { return std::to_string(points->value()); },
       [points](const std::string& v) { points->setValue(std::stoi(v)); },
       {}});
}

void TPreferencesDialog::AddPath(QFormLayout* form, const std::string& field, const QString& label,
                                 bool folder) {
  auto* edit = new QLineEdit(this);
  auto* browse = new QToolButton(this);
  browse->setText("...");
  connect(browse, &QToolButton::clicked, this, [this, edit, folder, label] {
    const QString chosen = folder ? QFileDialog::getExistingDirectory(this, label, edit->text())
                                  : QFileDialog::getSaveFileName(this, label, edit->text());
    if (!chosen.isEmpty()) edit->setText(chosen);
  });
  auto* row = new QHBoxLayout;
  row->addWidget(edit, 1);
  row->addWidget(browse);
  form->addRow(label, row);
  Add({field,
       page_count_ - 1,
       edit,
       [edit] { return S(edit->text()); },
       [edit](const std::string& v) { edit->setText(Q(v)); },
       {}});
}

void TPreferencesDialog::AddSeparator(QFormLayout* form) {
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  form->addRow(line);
}

void TPreferencesDialog::AddLanguage(QFormLayout* form) {
  // One choice by name stands for three fields: the language number, its
  // name and the code page of its 8-bit texts.
  language_ = new QComboBox(this);
  form->addRow(tr("Language of the texts"), language_);
  QComboBox* combo = language_;
  Add({"text.lcid",
       page_count_ - 1,
       combo,
       [combo] { return std::to_string(SelectedLanguage(combo)); },
       [combo](const std::string& v) {
         FillLanguageCombo(combo, static_cast<uint32_t>(std::stoul(v)));
       },
       {}});
  Add({"text.language",
       page_count_ - 1,
       combo,
       [combo] {
         // The record keeps at most 17 characters: the language without
         // its region.
         std::string name = S(combo->currentText());
         const size_t paren = name.find(" (");
         if (paren != std::string::npos) name.resize(paren);
         const std::u16string u = Utf8ToUtf16(name);
         return Utf16ToUtf8(u.substr(0, 17));
       },
       [](const std::string&) {},
       {}});
  Add({"text.codepage",
       page_count_ - 1,
       combo,
       [combo] { return std::to_string(LCIDToCodePage(SelectedLanguage(combo))); },
       [](const std::string&) {},
       {}});
}

QWidget* TPreferencesDialog::Editor(const std::string& field) const {
  for (const TEditor& e : editors_)
    if (e.field == field) return e.widget;
  return nullptr;
}

void TPreferencesDialog::Load() {
  const auto fields = StoreFields();
  for (TEditor& e : editors_) {
    auto it = fields.find(e.field);
    e.loaded = it == fields.end() ? std::string() : it->second.value;
    if (it != fields.end()) {
      e.set(e.loaded);
      if (!it->second.help.empty()) e.widget->setToolTip(Q(it->second.help));
    }
  }
  // What the editors show now is the baseline: only a change is written.
  for (TEditor& e : editors_) e.loaded = e.get();
}

void TPreferencesDialog::OpenAt(int page) {
  Load();
  pages_->setCurrentIndex(std::clamp(page, 0, page_count_ - 1));
  setWindowModality(Qt::ApplicationModal);
  show();
  FitPages();
  raise();
  activateWindow();
}

void TPreferencesDialog::FitPages() {
  // The pages share one size: the dialog grows by what a page lacks, for
  // every page that then fits on the screen (the long list of text
  // markers on "Tags" scrolls); then it lies inside the screen.
  layout()->activate();
  const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
  const QSize room = screen ? screen->availableGeometry().size() - QSize(16, 48) : size();
  // Only the page shown has been laid out: its room is every page's.
  const auto* shown = qobject_cast<QScrollArea*>(pages_->currentWidget());
  if (!shown) return;
  const QSize viewport = shown->maximumViewportSize();
  QSize grow(0, 0);
  for (int i = 0; i < pages_->count(); ++i) {
    auto* scroll = qobject_cast<QScrollArea*>(pages_->widget(i));
    if (!scroll || !scroll->widget()) continue;
    const QSize lack = (scroll->widget()->minimumSizeHint() - viewport).expandedTo({0, 0});
    const QSize wanted = size() + lack;
    if (wanted.width() <= room.width() && wanted.height() <= room.height())
      grow = grow.expandedTo(lack);
  }
  if (!grow.isNull()) resize(size() + grow);
  PlaceOnScreen(this, parentWidget());
}

bool TPreferencesDialog::Apply() {
  const auto before = StoreFields();
  std::vector<std::string> written;
  for (const TEditor& e : editors_) {
    const std::string now = e.get();
    if (now == e.loaded) continue;
    try {
      SetField(e.field, now);
      written.push_back(e.field);
    } catch (const EMorvane& ex) {
      // The fields written before this one are taken back.
      for (const std::string& f : written) SetField(f, before.at(f).value);
      pages_->setCurrentIndex(e.page);
      e.widget->setFocus();
      ErrorMessage(this, Q(ex.what()));
      return false;
    }
  }
  const bool changed = !written.empty();
  if (!changed) return true;
  try {
    SaveSettings();
  } catch (const std::exception& ex) {
    ErrorMessage(this, Q(ex.what()));
    return false;
  }
  for (TEditor& e : editors_) e.loaded = e.get();
  emit settingsChanged();
  return true;
}

}  // namespace skein::app
