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

  ElFileNameEdit1 = new QLineEdit(this);
  ElFileNameEdit1->setObjectName("ElFileNameEdit1");
  ElFileNameEdit1->setMinimumWidth(360);
  ElFileNameBrowse = new QToolButton(this);
  ElFileNameBrowse->setObjectName("ElFileNameBrowse");
  ElFileNameBrowse->setText("...");
  ElFileNameBrowse->setToolTip(tr("choose the file"));
  connect(ElFileNameBrowse, &QToolButton::clicked, this, &TFormExport::Browse);
  auto* name_label = new QLabel(tr("&filename"), this);
  name_label->setBuddy(ElFileNameEdit1);

  ElSpinEdit1 = new QSpinBox(this);
  ElSpinEdit1->setObjectName("ElSpinEdit1");
  ElSpinEdit1->setRange(1, 2147483647);
  ElSpinEdit1->setValue(1);
  auto* min_label = new QLabel(tr("&minimum skein frequency"), this);
  min_label->setBuddy(ElSpinEdit1);

  ElPopupButtonOK = new QPushButton(tr("OK"), this);
  ElPopupButtonOK->setObjectName("ElPopupButtonOK");
  ElPopupButtonOK->setDefault(true);
  connect(ElPopupButtonOK, &QPushButton::clicked, this, &TFormExport::TryAccept);
  auto* cancel = new QPushButton(tr("Cancel"), this);
  cancel->setObjectName("ElPopupButtonCancel");
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  ElPopupButtonHelp = new QPushButton(tr("Help"), this);
  ElPopupButtonHelp->setObjectName("ElPopupButtonHelp");
  connect(ElPopupButtonHelp, &QPushButton::clicked, this, [] { OpenHelp(kHelpExport); });

  auto* grid = new QGridLayout(this);
  grid->addWidget(name_label, 0, 0);
  auto* name_row = new QHBoxLayout;
  name_row->addWidget(ElFileNameEdit1, 1);
  name_row->addWidget(ElFileNameBrowse);
  grid->addLayout(name_row, 0, 1, 1, 2);
  grid->addWidget(min_label, 1, 0);
  grid->addWidget(ElSpinEdit1, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ElPopupButtonOK);
  buttons->addWidget(cancel);
  buttons->addWidget(ElPopupButtonHelp);
  grid->addLayout(buttons, 2, 0, 1, 3);
  grid->setColumnStretch(2, 1);
}

bool TFormExport::SetSuggestedName(const QString& fullname) {
  ElFileNameEdit1->setText(fullname);
  return true;
}

QString TFormExport::FileName() const {
  return ElFileNameEdit1->text().trimmed();
}

int TFormExport::MinimumFrequency() const {
  return ElSpinEdit1->value();
}

void TFormExport::Browse() {
  const QString file = QFileDialog::getSaveFileName(this, windowTitle(), FileName(),
                                                    tr("Text files (*.txt);;All files (*)"),
                                                    nullptr, QFileDialog::DontConfirmOverwrite);
  if (file.isEmpty()) return;
  QString name = file;
  if (!Q(ExtractFileName(S(name))).contains('.')) name += ".txt";
  ElFileNameEdit1->setText(name);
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
