#include "app/windows/keyness_window.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <set>

#include "app/qt_text.h"
#include "output/keyness_export.h"

namespace skein::app {

TKeynessWindow::TKeynessWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("KeynessWindow");
  setWindowTitle("Keyness");
  resize(900, 600);
  model_ = new TKeynessModel(this);

  about_ = new QLabel(this);
  about_->setObjectName("KeynessAbout");
  about_->setWordWrap(true);
  about_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  significance_ = new QComboBox(this);
  significance_->setObjectName("ComboBoxSignificance");
  significance_->addItems({"all skeins", "* p < 0.05 and above", "** p < 0.01 and above",
                           "*** p < 0.001 and above", "**** p < 0.0001"});
  connect(significance_, &QComboBox::currentIndexChanged, this,
          [this](int i) { model_->SetMinimumStars(i); });

  auto* save = new QPushButton("Save As...", this);
  save->setObjectName("ButtonKeynessSaveAs");
  connect(save, &QPushButton::clicked, this, &TKeynessWindow::SaveAsPressed);
  auto* copy = new QPushButton("Copy", this);
  copy->setObjectName("ButtonKeynessCopy");
  connect(copy, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(CopyText()); });

  view_ = new QTableView(this);
  view_->setObjectName("KeynessView");
  view_->setModel(model_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->verticalHeader()->setVisible(false);
  // The table's own order (by keyness) until a heading is clicked.
  view_->horizontalHeader()->setSortIndicator(-1, Qt::DescendingOrder);
  view_->setSortingEnabled(true);

  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel("show:", this));
  bar->addWidget(significance_);
  bar->addStretch(1);
  bar->addWidget(save);
  bar->addWidget(copy);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(about_);
  layout->addLayout(bar);
  layout->addWidget(view_, 1);
}

void TKeynessWindow::ShowTable(TKeynessTable table) {
  QString about;
  for (const auto& [label, text] : KeynessAbout(table))
    about += (about.isEmpty() ? "" : "\n") + Q(label + ": " + text);
  about_->setText(about);
  view_->horizontalHeader()->setSortIndicator(-1, Qt::DescendingOrder);
  model_->SetTable(std::move(table));
  model_->SetMinimumStars(significance_->currentIndex());
  view_->resizeColumnsToContents();
}

QString TKeynessWindow::SaveTo(const QString& file) {
  const QString lower = file.toLower();
  const TKeynessFormat format = lower.endsWith(".htm")    ? TKeynessFormat::htm
                                : lower.endsWith(".xlsx") ? TKeynessFormat::xlsx
                                : lower.endsWith(".xls")  ? TKeynessFormat::xls
                                : lower.endsWith(".tsv")  ? TKeynessFormat::tsv
                                                          : TKeynessFormat::txt;
  return Q(WriteKeyness(model_->ShownTable(), format, S(file)));
}

void TKeynessWindow::SaveAsPressed() {
  const QString file = QFileDialog::getSaveFileName(
      this, "Save As", {},
      "Text (*.txt);;Tab-separated UTF-8 (*.tsv);;Web page (*.htm);;Excel 97-2003 (*.xls);;Excel "
      "workbook (*.xlsx)");
  if (file.isEmpty()) return;
  try {
    SaveTo(file);
  } catch (const std::exception& e) {
    QMessageBox::warning(this, "Keyness", QString::fromStdString(e.what()));
  }
}

QString TKeynessWindow::CopyText() const {
  std::set<int> rows;
  if (view_->selectionModel())
    for (const QModelIndex& i : view_->selectionModel()->selectedRows()) rows.insert(i.row());
  auto line = [](const std::vector<std::string>& cells) {
    QString s;
    for (size_t c = 0; c < cells.size(); ++c) s += (c ? "\t" : "") + Q(cells[c]);
    return s + "\n";
  };
  QString out = line(KeynessHeadings());
  for (int r = 0; r < model_->rowCount(); ++r) {
    if (!rows.empty() && !rows.count(r)) continue;
    out += line(KeynessCells(model_->Table().rows[static_cast<size_t>(model_->TableRow(r))]));
  }
  return out;
}

}  // namespace skein::app
