#include "app/dialogs/form_export.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "app/centred_message.h"
#include "app/qt_text.h"
#include "output/export_target.h"
#include "runtime/errors.h"
#include "runtime/messages.h"
#include "runtime/text.h"
#include "skein/session.h"

namespace skein::app {

namespace {
constexpr int kHelpExport = 2860;
}

TFormExport::TFormExport(QWidget* parent) : QDialog(parent) {
  setObjectName("FormExport");
  setWindowTitle(tr("Export Skeins"));

  file_name_edit_ = new QLineEdit(this);
  file_name_edit_->setObjectName("ElFileNameEdit1");
  file_name_edit_->setMinimumWidth(360);
  browse_button_ = new QToolButton(this);
  browse_button_->setObjectName("ElFileNameBrowse");
  browse_button_->setText("...");
  browse_button_->setToolTip(tr("choose the file"));
  connect(browse_button_, &QToolButton::clicked, this, &TFormExport::Browse);
  auto* name_label = new QLabel(tr("&filename"), this);
  name_label->setBuddy(file_name_edit_);

  min_frequency_box_ = new QSpinBox(this);
  min_frequency_box_->setObjectName("ElSpinEdit1");
  min_frequency_box_->setRange(1, 2147483647);
  min_frequency_box_->setValue(1);
  auto* min_label = new QLabel(tr("&minimum skein frequency"), this);
  min_label->setBuddy(min_frequency_box_);

  ok_button_ = new QPushButton(tr("OK"), this);
  ok_button_->setObjectName("ElPopupButtonOK");
  ok_button_->setDefault(true);
  connect(ok_button_, &QPushButton::clicked, this, &TFormExport::TryAccept);
  auto* cancel = new QPushButton(tr("Cancel"), this);
  cancel->setObjectName("ElPopupButtonCancel");
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  help_button_ = new QPushButton(tr("Help"), this);
  help_button_->setObjectName("ElPopupButtonHelp");
  connect(help_button_, &QPushButton::clicked, this, [] { OpenHelp(kHelpExport); });

  auto* grid = new QGridLayout(this);
  grid->addWidget(name_label, 0, 0);
  auto* name_row = new QHBoxLayout;
  name_row->addWidget(file_name_edit_, 1);
  name_row->addWidget(browse_button_);
  grid->addLayout(name_row, 0, 1, 1, 2);
  grid->addWidget(min_label, 1, 0);
  grid->addWidget(min_frequency_box_, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_button_);
  buttons->addWidget(cancel);
  buttons->addWidget(help_button_);
  grid->addLayout(buttons, 2, 0, 1, 3);
  grid->setColumnStretch(2, 1);
}

bool TFormExport::SetSuggestedName(const QString& fullname) {
  file_name_edit_->setText(fullname);
  return true;
}

QString TFormExport::FileName() const {
  return file_name_edit_->text().trimmed();
}

int TFormExport::MinimumFrequency() const {
  return min_frequency_box_->value();
}

void TFormExport::Browse() {
  const QString file = QFileDialog::getSaveFileName(this, windowTitle(), FileName(),
                                                    tr("Text files (*.txt);;All files (*)"),
                                                    nullptr, QFileDialog::DontConfirmOverwrite);
  if (file.isEmpty()) return;
  QString name = file;
  if (!Q(ExtractFileName(S(name))).contains('.')) name += ".txt";
  file_name_edit_->setText(name);
}

bool TFormExport::TryAccept() {
  if (FileName().isEmpty()) {
    WarningMessage(this, Q(Msg("MVProvideAFilenameOrCancel")));
    return false;
  }
  try {
    CheckExportTarget(S(FileName()), inputs_);
  } catch (const EMorvane& e) {
    WarningMessage(this, Q(e.what()));
    return false;
  }
  accept();
  return true;
}

}  // namespace skein::app
