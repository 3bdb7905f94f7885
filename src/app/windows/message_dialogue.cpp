#include "app/windows/message_dialogue.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QBrush>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/centred_message.h"
#include "app/icons.h"

namespace skein::app {

// The lines of the dialogue, each with its colours.
class TColourLinesModel : public QAbstractListModel {
 public:
  struct TLine {
    QString text;
    QColor fore, back;
  };

  using QAbstractListModel::QAbstractListModel;

  void Clear() {
    beginResetModel();
    lines_.clear();
    endResetModel();
  }
  void Add(TLine line) {
    const int n = static_cast<int>(lines_.size());
    beginInsertRows({}, n, n);
    lines_.push_back(std::move(line));
    endInsertRows();
  }
  void SetWithNumbers(bool on) {
    beginResetModel();
    with_numbers_ = on;
    endResetModel();
  }
  const TLine& At(int i) const { return lines_.at(static_cast<size_t>(i)); }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TLine& l = At(index.row());
    switch (role) {
      case Qt::DisplayRole:
        return with_numbers_ ? QString("%1\t%2").arg(index.row() + 1).arg(l.text) : l.text;
      case Qt::ForegroundRole:
        return l.fore.isValid() ? QVariant(QBrush(l.fore)) : QVariant();
      case Qt::BackgroundRole:
        return l.back.isValid() ? QVariant(QBrush(l.back)) : QVariant();
      default:
        return {};
    }
  }

 private:
  std::vector<TLine> lines_;
  bool with_numbers_ = false;
};

TWMessageDialogue::TWMessageDialogue(QWidget* parent) : QDialog(parent, Qt::Window) {
  setObjectName("WMessageDialogue");
  setWindowTitle("Morvane Tools");
  setSizeGripEnabled(true);
  lines_ = new TColourLinesModel(this);
  list_ = new QListView(this);
  list_->setObjectName("ListBoxEntries");
  list_->setModel(lines_);
  list_->setUniformItemSizes(true);
  help_ = new QPushButton(DrawnIcon(TIcon::help), tr("Help"), this);
  help_->setObjectName("ButtonHelp");
  ok_ = new QPushButton(tr("OK"), this);
  ok_->setObjectName("ButtonOK");
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(help_, &QPushButton::clicked, this, [this] { OpenHelp(help_context_); });
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(help_);
  bottom->addStretch(1);
  bottom->addWidget(ok_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(bottom);
  resize(267, 358);
  if (QScreen* s = QApplication::primaryScreen())
    move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TWMessageDialogue::SetParams(int help_context, bool lb_visible, const QString& caption,
                                  bool with_numbers) {
  help_context_ = help_context;
  setWindowTitle(caption);
  lines_->SetWithNumbers(with_numbers);
  list_->setVisible(lb_visible);
  lines_->Clear();
}

void TWMessageDialogue::SetListFontName(const QString& family) {
  if (family.isEmpty()) return;
  QFont f = list_->font();
  f.setFamily(family);
  list_->setFont(f);
}

void TWMessageDialogue::AddToListbox(const QString& s, const QColor& fore, const QColor& back) {
  lines_->Add({s, fore, back});
}

int TWMessageDialogue::LineCount() const {
  return lines_->rowCount();
}

QString TWMessageDialogue::Line(int i) const {
  return lines_->At(i).text;
}

}  // namespace skein::app
