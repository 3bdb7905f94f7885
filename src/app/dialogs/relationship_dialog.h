// TFormMIChoices, "Relationship choices": edits the relation settings (the
// 180 bytes inside the word-list index settings) that govern the pair step,
// and loads the relation word list from a plain-text file. Three pages:
// which words, omissions, minimums and maximums with the six thresholds.
//
// Choices nothing in this program reads are disabled, with a tooltip saying
// so; each threshold's tooltip says whether Filter and the skein list test
// it now. skein/relation_choices.h says how each control maps to its field.
//
// Open() sets every control from the settings store. OK stores them
// (ApplyRelationChoices), shows one message per number box whose text is no
// number, closes and emits choicesStored; a refusal (text file not found,
// stop list required but none loaded) shows its message and keeps the
// dialog open with nothing stored. Cancel stores nothing.
//
// Load reads the relation word list as a job of the main window and shows
// its first entries through the list display; pressed again it clears the
// list. Edit opens the text file in the desktop's editor (making it in the
// user's folder first when none exists); a name that only the settings put
// there is refused until the user chooses or types it.
#pragma once

#include <QDialog>
#include <atomic>
#include <cstdint>
#include <functional>

#include "runtime/loaded_list_display.h"
#include "skein/relation_choices.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace skein::app {

class TFormSkein;

class TFormMIChoices : public QDialog {
  Q_OBJECT

 public:
  explicit TFormMIChoices(TFormSkein* main);

  // The tool on whose behalf lists are loaded; 0 after creation.
  void SetTool_Which_Called(uint8_t tool) { tool_which_called_ = tool; }
  // Where a loaded list is shown (the message dialogue).
  void SetListDisplay(std::function<void(const TLoadedListDisplay&)> display) {
    display_ = std::move(display);
  }

  // FormShow, then shown modally without blocking the caller.
  void Open();
  void FormShow();

  // The button handlers.
  void ButtonOKClick();
  void AdvGlowButtonSetToMinClick();
  void ElPopupButtonTextFileLoadClick();
  void ElPopupButtonEditClick();

  TRelationChoiceControls Controls() const;
  void SetControls(const TRelationChoiceControls& c);
  int32_t LemmasMatchStopNInFile() const { return lemmas_match_stop_n_in_file_.load(); }
  bool Loading() const { return loading_; }

  QTabWidget* Pages() const { return pages_; }
  QLineEdit* TextFileEdit() const { return text_file_edit_; }
  QPushButton* LoadButton() const { return load_button_; }
  QPushButton* EditButton() const { return edit_button_; }
  QPushButton* SetToMinButton() const { return set_to_min_button_; }
  QPushButton* OKButton() const { return ok_button_; }
  QPushButton* CancelButton() const { return cancel_button_; }
  QLabel* CountLabel() const { return count_label_; }
  QRadioButton* TextFileChoice() const { return text_file_choice_; }

 signals:
  // After OK stored the choices.
  void choicesStored();

 private:
  QWidget* CreateWordsPage();
  QWidget* CreateOmissionsPage();
  QWidget* CreateMinMaxPage();
  void ShowUnusedChoices();
  void ShowTestedThresholds();
  QDoubleSpinBox* NumberBox(const char* name, TChoiceRange range);
  void ChooseTextFile();
  void BrowseTextFile();
  void SetThresholdTexts(const std::array<std::string, kThresholds>& texts);
  void SetLoading(bool on);
  void ShowLoadedCaption();
  bool eventFilter(QObject* watched, QEvent* event) override;

  TFormSkein* main_;
  std::function<void(const TLoadedListDisplay&)> display_;
  std::atomic<int32_t> lemmas_match_stop_n_in_file_{0};
  uint8_t tool_which_called_ = 0;
  bool loading_ = false;

  QTabWidget* pages_;
  // "Words to process"
  QRadioButton* all_words_choice_;
  QRadioButton* selected_words_choice_;
  QRadioButton* starting_with_choice_;
  QRadioButton* text_file_choice_;
  QLineEdit* start_letter_edit_;
  QLineEdit* end_letter_edit_;
  QLineEdit* text_file_edit_;
  QString named_by_settings_;  // the settings' name while the user has not chosen one
  QLabel* count_label_;
  QPushButton* load_button_;
  QPushButton* edit_button_;
  QButtonGroup* relate_to_group_;
  // "Omissions"
  QCheckBox* merge_sides_box_;
  QCheckBox* omit_numbers_box_;
  QCheckBox* pairs_both_ways_box_;
  QCheckBox* recompute_tokens_box_;
  QCheckBox* right_only_box_;
  QButtonGroup* stoplist_group_;
  // "Min. and  Max."
  QDoubleSpinBox* max_percent_box_;
  QSpinBox* min_frequency_box_;
  QComboBox* stop_at_box_;
  QSpinBox* span_box_;
  QSpinBox* min_texts_box_;
  QDoubleSpinBox* thresholds_[kThresholds];
  QButtonGroup* all_or_any_group_;
  QPushButton* set_to_min_button_;
  // buttons
  QPushButton* ok_button_;
  QPushButton* cancel_button_;
  QPushButton* help_button_;
};

// The runtime's file filter ("Text files (*.txt)|*.txt|All files (*)|*") as
// a file dialog's filter ("Text files (*.txt);;All files (*)").
QString FileDialogFilter(const std::string& runtime_filter);

}  // namespace skein::app
