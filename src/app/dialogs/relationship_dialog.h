// TFormMIChoices, "Relationship choices": edits the relation settings (the
// 180 bytes inside the word-list index settings) that govern the pair step,
// and loads the relation word list from a plain-text file.
//
// Pages: "Words to process" (which words; the text file with Load, Edit and
// "relate to"), "Omissions" (five check boxes, the stoplist choice), "Min.
// and  Max." (percent, frequency, stop at, span, texts, the six thresholds
// with ALL/ANY and "set all to minimum"). Buttons: OK, Cancel, Help.
//
// Choices nothing in this program reads ("selected words", "all words
// starting with specific character(s)" with its two letters, the stoplist,
// "show pairs both ways ", "recompute token count") are disabled, with a
// tooltip saying so. The six thresholds and ALL/ANY are the ones Filter and
// the skein list test; each threshold's tooltip says whether its statistic
// is tested now.
//
// Open() shows the first page with every control set from the settings
// store (skein/relation_choices.h says how each control maps to its field).
// OK stores them (ApplyRelationChoices), shows one message per number box
// whose text is no number, closes and emits choicesStored; a refusal (text
// file not found, stop list required but none loaded) shows its message and
// keeps the dialog open with nothing stored. Cancel stores nothing.
//
// Load reads the relation word list as a job of the main window (so the
// window keeps painting); LabelN counts the entries as they are read; when
// it loaded, the first entries show in the message dialogue (the list
// display routine) and the button reads "(n) Clear"; pressed then, it clears
// the list. Edit opens the text file in the desktop's editor (a file of that
// name is made in the user's folder first when none exists); a name that only
// the settings put there is refused until the user chooses or types it.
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
  uint8_t Tool_Which_Called() const { return ftool_which_called; }
  void SetTool_Which_Called(uint8_t tool) { ftool_which_called = tool; }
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
  int32_t LemmasMatchStopNInFile() const { return fLemmasMatchStopNInFile.load(); }
  bool Loading() const { return loading_; }

  QTabWidget* Pages() const { return pages_; }
  QLineEdit* TextFileEdit() const { return ElFileNameEditPlainTextFile; }
  QPushButton* LoadButton() const { return ElPopupButtonTextFileLoad; }
  QPushButton* EditButton() const { return ElPopupButtonEdit; }
  QPushButton* SetToMinButton() const { return AdvGlowButtonSetToMin; }
  QPushButton* OKButton() const { return ButtonOK; }
  QPushButton* CancelButton() const { return ButtonCancel; }
  QLabel* CountLabel() const { return LabelN; }
  QRadioButton* TextFileChoice() const { return RadioButtonTextFile; }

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
  std::atomic<int32_t> fLemmasMatchStopNInFile{0};
  uint8_t ftool_which_called = 0;
  bool loading_ = false;

  QTabWidget* pages_;
  // "Words to process"
  QRadioButton* RadioButtonAllWords;
  QRadioButton* RadioButtonSelectedWords;
  QRadioButton* RadioButtonStartingWith;
  QRadioButton* RadioButtonTextFile;
  QLineEdit* ElEditStartChar;
  QLineEdit* ElEditEndChar;
  QLineEdit* ElFileNameEditPlainTextFile;
  QString named_by_settings_;  // the settings' name while the user has not chosen one
  QLabel* LabelN;
  QPushButton* ElPopupButtonTextFileLoad;
  QPushButton* ElPopupButtonEdit;
  QButtonGroup* ElRadioGroupRelation;
  // "Omissions"
  QCheckBox* CheckBoxMergeLR;
  QCheckBox* CheckBoxOmitNumbers;
  QCheckBox* ElCheckBoxShowPairsTwice;
  QCheckBox* ElCheckBoxRecomputeTokens;
  QCheckBox* ElCheckBoxToRightOnly;
  QButtonGroup* ElRadioGroupStopLists;
  // "Min. and  Max."
  QDoubleSpinBox* AdvSpinEditMaxPercent;
  QSpinBox* AdvSpinEditMinFreq;
  QComboBox* ElComboBoxIndexStopAt;
  QSpinBox* AdvSpinEditSpan;
  QSpinBox* AdvSpinEditMinTexts;
  QDoubleSpinBox* thresholds_[kThresholds];
  QButtonGroup* AdvOfficeRadioGroupMinRequirements;
  QPushButton* AdvGlowButtonSetToMin;
  // buttons
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;
  QPushButton* AdvGlowButtonHelp;
};

// The runtime's file filter ("Text files (*.txt)|*.txt|All files (*)|*") as
// a file dialog's filter ("Text files (*.txt);;All files (*)").
QString FileDialogFilter(const std::string& runtime_filter);

}  // namespace skein::app
