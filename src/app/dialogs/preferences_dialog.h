// TPreferencesDialog: the program's settings pages over the settings store,
// in place of the suite controller's pages.
//
// Pages: "Text" (language and fonts), "Skeins" (the tool's own settings and
// how an index is loaded), "Tags" (mark-up tags and text markers),
// "Folders" (the user's folder, the log, the messages switched off).
// Every editor stands for one named field of the store (runtime/
// settings_store.h). OK writes the fields that changed (SetField) and saves
// the settings file; a value the store refuses keeps the dialog open on
// its page with the store's message, and nothing is saved. After a save the
// dialog emits settingsChanged, on which the main window refreshes as for
// code 233.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QFormLayout;
class QTabWidget;

namespace skein::app {

class TPreferencesDialog : public QDialog {
  Q_OBJECT

 public:
  enum TPage { kText = 0, kTool = 1, kTags = 2, kFolders = 3 };

  explicit TPreferencesDialog(QWidget* parent = nullptr);

  // Loads the values from the store and shows the page (modal, without
  // blocking the caller).
  void OpenAt(int page);
  // Writes the changed fields and saves; false, with the message shown,
  // when the store refused one (nothing is saved then).
  bool Apply();

  // The editor of a field (tests).
  QWidget* Editor(const std::string& field) const;
  QTabWidget* Pages() const { return pages_; }

 signals:
  void settingsChanged();
  // The buttons on the "Skeins" page that open the dialogs of their own.
  void relationshipChoicesRequested();
  void wordListsRequested();

 private:
  struct TEditor {
    std::string field;
    int page = 0;
    QWidget* widget = nullptr;
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;
    std::string loaded;
  };

  void Load();
  // Sizes the dialog so that every page shows without scroll bars where
  // the screen has room for it.
  void FitPages();
  QFormLayout* AddPage(const QString& title);
  void AddBool(QFormLayout* form, const std::string& field, const QString& label);
  void AddInt(QFormLayout* form, const std::string& field, const QString& label, int lo, int hi);
  void AddText(QFormLayout* form, const std::string& field, const QString& label);
  void AddFont(QFormLayout* form, const std::string& family, const std::string& size,
               const QString& label);
  void AddPath(QFormLayout* form, const std::string& field, const QString& label, bool folder);
  void AddSeparator(QFormLayout* form);
  void AddLanguage(QFormLayout* form);
  void Add(TEditor editor);

  QTabWidget* pages_;
  std::vector<TEditor> editors_;
  int page_count_ = 0;
  QComboBox* language_ = nullptr;
};

}  // namespace skein::app
