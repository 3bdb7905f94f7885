// TAboutDialog, "About and Memory": the program's version, the libraries it
// was built with and the memory it uses now (refreshed every time it opens).
#pragma once

#include <QDialog>

class QLabel;

namespace skein::app {

class TAboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutDialog(QWidget* parent = nullptr);
  void Refresh();
  QString Text() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* text_;
};

}  // namespace skein::app
