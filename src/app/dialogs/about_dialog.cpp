#include "app/dialogs/about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QtGlobal>

#include "app/icons.h"
#include "app/qt_text.h"
#include "runtime/build_info.h"
#include "runtime/signature.h"
#include "runtime/text.h"

namespace skein::app {

namespace {
QString Megabytes(int64_t bytes) {
  return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1) + " MB";
}
}  // namespace

TAboutDialog::TAboutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("FormAbout");
  setWindowTitle(tr("About and Memory"));
  auto* icon = new QLabel(this);
  icon->setPixmap(DrawnIcon(TIcon::program).pixmap(64, 64));
  text_ = new QLabel(this);
  text_->setObjectName("LabelAbout");
  text_->setTextFormat(Qt::RichText);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addWidget(text_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(buttons);
}

void TAboutDialog::showEvent(QShowEvent* event) {
  Refresh();
  QDialog::showEvent(event);
}

void TAboutDialog::Refresh() {
  QString deps = QString("<tr><td>Qt</td><td>%1</td></tr>").arg(qVersion());
  for (const auto& [name, version] : CoreDependencyVersions())
    deps += QString("<tr><td>%1</td><td>%2</td></tr>").arg(Q(name), Q(version));
  text_->setText(QString("<h2>%1</h2><p>Version %2: skeins of words in a corpus index.</p>"
                         "<p><b>Built with</b></p><table cellspacing=4>%3</table>"
                         "<p><b>Memory in use</b>: %4 (at most so far: %5)</p>")
                     .arg(Q(Tool_Name(current_tool)), Q(ProgramVersion()), deps,
                          Megabytes(MemoryInUseBytes()), Megabytes(PeakMemoryBytes())));
}

QString TAboutDialog::Text() const {
  return text_->text();
}

}  // namespace skein::app
