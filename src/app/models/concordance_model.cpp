#include "app/models/concordance_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "app/qt_text.h"
#include "runtime/text.h"

namespace skein::app {

namespace {

// Context on one line: line ends and tabs of the source shown as blanks.
QString OneLine(const std::string& s) {
  QString q = Q(s);
  for (QChar& c : q)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return q;
}

bool CannotBeShown(TConcordLineState s) {
  return s == TConcordLineState::text_missing || s == TConcordLineState::text_unreadable ||
         s == TConcordLineState::no_such_text;
}

}  // namespace

TConcordanceModel::TConcordanceModel(QObject* parent) : QAbstractTableModel(parent) {}

void TConcordanceModel::SetConcordance(std::unique_ptr<TConcordance> concordance) {
  beginResetModel();
  concordance_ = std::move(concordance);
  sorted_by_ = TConcordSort::request;
  order_ = Qt::AscendingOrder;
  endResetModel();
}

size_t TConcordanceModel::LineIndex(int row) const {
  const size_t n = concordance_ ? concordance_->Lines().size() : 0;
  const size_t r = static_cast<size_t>(row);
  return order_ == Qt::DescendingOrder ? n - 1 - r : r;
}

const TConcordLine& TConcordanceModel::Line(int row) const {
  return concordance_->Lines().at(LineIndex(row));
}

TConcordSort TConcordanceModel::SortOfColumn(int column) {
  switch (column) {
    case kLeft:
      return TConcordSort::left;
    case kRight:
      return TConcordSort::right;
    case kText:
    case kPosition:
    case kNote:
      return TConcordSort::text;
    default:
      return TConcordSort::request;
  }
}

void TConcordanceModel::Sort(TConcordSort how, Qt::SortOrder order) {
  if (!concordance_) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  concordance_->Sort(how);
  sorted_by_ = how;
  order_ = order;
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TConcordanceModel::sort(int column, Qt::SortOrder order) {
  Sort(SortOfColumn(column), order);
}

int TConcordanceModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !concordance_) return 0;
  return static_cast<int>(concordance_->Lines().size());
}

int TConcordanceModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant TConcordanceModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TConcordLine& line = Line(index.row());
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      switch (column) {
        case kNumber:
          return index.row() + 1;
        case kLeft:
          return OneLine(line.left);
        case kSkein:
          return OneLine(line.CentreText());
        case kRight:
          return OneLine(line.right);
        case kText:
          return Q(line.text_name);
        case kPosition:
          return Q(IntToDecStr(line.byte_position));
        case kNote:
          return Q(TConcordance::StateText(line));
      }
      return {};
    case SegmentsRole: {
      if (column != kSkein) return {};
      QVariantList segments;
      for (const TConcordSegment& s : line.centre)
        segments.push_back(QVariantMap{{"text", OneLine(s.text)}, {"mark", int(s.mark)}});
      return segments;
    }
    case StateRole:
      return static_cast<int>(line.state);
    case Qt::TextAlignmentRole:
      if (column == kNumber || column == kPosition)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
      if (column == kLeft) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
      return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
      if (CannotBeShown(line.state)) return QBrush(QColor(255, 226, 226));
      if (line.text_changed) return QBrush(QColor(255, 246, 200));
      return {};
    case Qt::ForegroundRole:
      if (column == kNote && line.state != TConcordLineState::found)
        return QBrush(QColor(160, 20, 20));
      if (column == kNumber || column == kPosition) return QBrush(QColor(90, 90, 90));
      return {};
    case Qt::ToolTipRole: {
      if (column != kSkein && column != kNote) return {};
      QString tip;
      if (concordance_ && line.entry >= 0) {
        QStringList words;
        for (const std::string& w : concordance_->EntryWords(line.entry)) words << Q(w);
        tip = tr("skein: %1").arg(words.join(' '));
      }
      const std::string note = TConcordance::StateText(line);
      if (!note.empty()) tip += (tip.isEmpty() ? "" : "\n") + Q(note);
      return tip;
    }
    default:
      return {};
  }
}

QVariant TConcordanceModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) {
    switch (section) {
      case kNumber:
        return "N";
      case kLeft:
        return tr("Left");
      case kSkein:
        return tr("Skein");
      case kRight:
        return tr("Right");
      case kText:
        return tr("Text");
      case kPosition:
        return tr("Position");
      case kNote:
        return tr("Note");
    }
  }
  if (role == Qt::ToolTipRole) {
    switch (SortOfColumn(section)) {
      case TConcordSort::left:
        return tr("sort by the words to the left, nearest first");
      case TConcordSort::right:
        return tr("sort by the words to the right, nearest first");
      case TConcordSort::text:
        return tr("sort by text and place");
      case TConcordSort::request:
        return tr("the order of the request");
    }
  }
  return {};
}

}  // namespace skein::app
