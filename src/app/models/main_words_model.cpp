#include "app/models/main_words_model.h"

#include <QBrush>
#include <QColor>
#include <QMimeData>
#include <algorithm>

#include "app/qt_text.h"
#include "runtime/text.h"
#include "skein/session.h"

namespace skein::app {

TMainWordsModel::TMainWordsModel(QObject* parent) : QAbstractItemModel(parent) {}

void TMainWordsModel::SetSession(const TSkeinSession* session) {
  beginResetModel();
  session_ = session;
  rows_ = session_ ? session_->MainWords().Count() : 0;
  endResetModel();
}

void TMainWordsModel::Refresh() {
  SetSession(session_);
}

QString TMainWordsModel::Word(int row) const {
  if (!session_ || updating_ || row < 0 || row >= rows_) return {};
  TExtraSkeinBaseWordRec e;
  session_->MainWords().GetOne(row, e);
  return Q(e.SkeinBaseWordRec.str);
}

int TMainWordsModel::Slot(int row) const {
  if (!session_ || updating_ || row < 0 || row >= rows_) return -1;
  TExtraSkeinBaseWordRec e;
  session_->MainWords().GetOne(row, e);
  return e.based_on;
}

int TMainWordsModel::RowOfSlot(int slot) const {
  if (!session_ || updating_) return -1;
  TExtraSkeinBaseWordRec e;
  for (int row = 0; row < rows_; ++row) {
    session_->MainWords().GetOne(row, e);
    if (e.based_on == slot) return row;
  }
  return -1;
}

QStringList TMainWordsModel::mimeTypes() const {
  return {QStringLiteral("text/plain")};
}

QMimeData* TMainWordsModel::mimeData(const QModelIndexList& indexes) const {
  QStringList words;
  for (const QModelIndex& i : indexes)
    if (i.column() == 0) words << Word(i.row());
  auto* m = new QMimeData;
  m->setText(words.join('\n'));
  return m;
}

QString TMainWordsModel::WidestFigure() const {
  if (!session_) return {};
  int32_t largest = 0;
  const TSkeinBaseWordRecList& words = session_->MainWords();
  for (int32_t i = 0; i < rows_; ++i) {
    TExtraSkeinBaseWordRec e;
    words.GetOne(i, e);
    largest = std::max(largest, e.SkeinBaseWordRec.WordnumAndFreq.freq - 1);
  }
  return Q(IntToDecStr(largest));
}

QModelIndex TMainWordsModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || row >= rows_ || column < 0 || column >= 2) return {};
  return createIndex(row, column);
}

QModelIndex TMainWordsModel::parent(const QModelIndex&) const {
  return {};
}

int TMainWordsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int TMainWordsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 2;
}

QVariant TMainWordsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !session_ || updating_ || index.row() >= rows_) return {};
  switch (role) {
    case Qt::DisplayRole: {
      TExtraSkeinBaseWordRec e;
      session_->MainWords().GetOne(index.row(), e);
      if (index.column() == 0) return Q(e.SkeinBaseWordRec.str);
      return Q(IntToDecStr(e.SkeinBaseWordRec.WordnumAndFreq.freq - 1));
    }
    case Qt::ForegroundRole:
      return QBrush(index.column() == 0 ? QColor(Qt::red) : QColor(Qt::blue));
    case Qt::BackgroundRole:
      return QBrush(Qt::white);
    case Qt::TextAlignmentRole:
      return index.column() == 1 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                 : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    default:
      return {};
  }
}

QVariant TMainWordsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) {
    if (section == 0) return tr("Word");
    if (section == 1) return tr("Freq");
  }
  if (role == Qt::TextAlignmentRole && section == 1)
    return QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
  return {};
}

Qt::ItemFlags TMainWordsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
         Qt::ItemNeverHasChildren;
}

}  // namespace skein::app
