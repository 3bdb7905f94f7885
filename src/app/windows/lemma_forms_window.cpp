#include "app/windows/lemma_forms_window.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/centred_message.h"
#include "app/qt_text.h"
#include "app/windows/on_screen.h"
#include "runtime/errors.h"
#include "runtime/safe_file.h"
#include "runtime/settings_store.h"

namespace skein::app {

// The lines, each cut at its tabs into the columns of the header.
class TLemmaLinesModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  void SetHeaders(const QStringList& headers) {
    beginResetModel();
    headers_ = headers;
    endResetModel();
  }
  const QStringList& Headers() const { return headers_; }
  void SetLines(QStringList lines) {
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
  }
  const QStringList& Lines() const { return lines_; }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : std::max(1, static_cast<int>(headers_.size()));
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const QString& line = lines_.at(index.row());
    const int columns = columnCount();
    // The last column keeps the rest of the line, tabs and all.
    if (columns == 1) return line;
    const QStringList cells = line.split('\t');
    if (index.column() < columns - 1) return cells.value(index.column());
    return QStringList(cells.mid(columns - 1)).join('\t');
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return headers_.value(section);
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  }

 private:
  QStringList headers_;
  QStringList lines_;
};

TFormLemmaShower::TFormLemmaShower(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName("FormLemmaShower");
  setWindowTitle("Lemma forms");
  setProperty("helpContext", 2790);
  resize(451, 300);
  CloseOnEscape(this);
  model_ = new TLemmaLinesModel(this);
  list_ = new QTreeView(this);
  list_->setObjectName("StyledColumnListbox1");
  list_->header()->setObjectName("Header1");
  list_->setModel(model_);
  list_->setRootIsDecorated(false);
  list_->setItemsExpandable(false);
  list_->setUniformRowHeights(true);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setAllColumnsShowFocus(true);
  list_->header()->setSectionsClickable(true);
  list_->header()->setStretchLastSection(true);
  list_->setStyleSheet(
      "QTreeView#StyledColumnListbox1 { background: rgb(218, 234, 253); color: black; "
      "selection-background-color: rgb(125, 165, 224); selection-color: white; }");
  connect(list_->header(), &QHeaderView::sectionClicked, this, &TFormLemmaShower::HeaderClicked);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);
  SetTheHeaders({{QString(), 150}, {QString(), 500}});

  popup_ = new QMenu(this);
  popup_->setObjectName("PopupLemmaShower");
  connect(popup_->addAction("Print"), &QAction::triggered, this, &TFormLemmaShower::PrintPreview);
  connect(popup_->addAction("Print to PDF..."), &QAction::triggered, this,
          &TFormLemmaShower::ChoosePdfFile);
  connect(popup_->addAction("Copy"), &QAction::triggered, this, &TFormLemmaShower::CopyToClipboard);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->popup(list_->viewport()->mapToGlobal(at)); });
}

void TFormLemmaShower::SetTheHeaders(const std::vector<std::pair<QString, int>>& headers) {
  QStringList texts;
  for (const auto& h : headers) texts << h.first;
  model_->SetHeaders(texts);
  for (size_t i = 0; i + 1 < headers.size(); ++i)
    list_->header()->resizeSection(static_cast<int>(i), headers[i].second);
  next_ascending_ = true;
}

QStringList TFormLemmaShower::HeaderTexts() const {
  return model_->Headers();
}

void TFormLemmaShower::ClearLines() {
  model_->SetLines({});
}

void TFormLemmaShower::AddLines(const QStringList& lines) {
  model_->SetLines(model_->Lines() + lines);
}

QStringList TFormLemmaShower::Lines() const {
  return model_->Lines();
}

void TFormLemmaShower::SortLines(bool ascending) {
  QStringList lines = model_->Lines();
  std::stable_sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  });
  if (!ascending) std::reverse(lines.begin(), lines.end());
  model_->SetLines(std::move(lines));
}

void TFormLemmaShower::HeaderClicked(int) {
  SortLines(next_ascending_);
  next_ascending_ = !next_ascending_;
}

void TFormLemmaShower::CopyToClipboard() const {
  QString text;
  for (const QString& line : model_->Lines()) text += line + "\r\n";
  QGuiApplication::clipboard()->setText(text);
}

void TFormLemmaShower::PrintTo(QPrinter* printer) const {
  textsett_rec32 ts;
  GetTextSettings(ts);
  QFont font = QApplication::font();
  if (!ts.print_font().empty()) font.setFamily(Q(ts.print_font()));
  font.setPointSize(std::clamp(ts.print_font_size(), 8, 72));
  QTextDocument doc;
  doc.setDefaultFont(font);
  doc.setPlainText(model_->Lines().join('\n'));
  doc.setMetaInformation(QTextDocument::DocumentTitle, windowTitle());
  printer->setDocName(windowTitle());
  doc.print(printer);
}

bool TFormLemmaShower::PrintToPdf(const QString& file) const {
  // The printer writes into a private folder of its own; the document then
  // goes to the chosen name as every file is written (runtime/safe_file.h).
  QTemporaryDir folder;
  if (!folder.isValid()) return false;
  const QString made = folder.filePath("print.pdf");
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(made);
    PrintTo(&printer);
  }
  QFile pdf(made);
  if (!pdf.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = pdf.readAll();
  if (bytes.isEmpty()) return false;
  try {
    WriteFileSafely(S(file),
                    std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  } catch (const EMorvane&) {
    return false;
  }
  return true;
}

void TFormLemmaShower::PrintPreview() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog preview(&printer, this);
  preview.setObjectName("LemmaPrintPreview");
  preview.setWindowTitle(windowTitle());
  connect(&preview, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter* p) { PrintTo(p); });
  preview.exec();
}

void TFormLemmaShower::ChoosePdfFile() {
  const QString file = QFileDialog::getSaveFileName(
      this, tr("Print to PDF"), windowTitle() + ".pdf", tr("PDF files (*.pdf)"));
  if (!file.isEmpty() && !PrintToPdf(file))
    WarningMessage(this, tr("Could not write %1").arg(file));
}

}  // namespace skein::app
