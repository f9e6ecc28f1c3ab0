/*
 * Keeps the list's entries in a vector and wraps each change in Qt's begin/end insert, remove or
 * reset calls, so attached views update without a full reload. Rows here are 0-based and are not
 * range-checked, so callers must pass existing rows. Only column 0 yields text, and index() yields
 * nothing until AddColumn has run.
 */
#include "ui/entry_model.h"

namespace tailsweep {

void EntryModel::AddColumn(const QString& header) {
  int column = static_cast<int>(headers_.size());
  beginInsertColumns(QModelIndex(), column, column);
  headers_.push_back(header);
  endInsertColumns();
}

void EntryModel::Append(const std::string& text) {
  int row = Count();
  beginInsertRows(QModelIndex(), row, row);
  // next_id_ only counts up and Clear leaves it alone, so a model never hands out the same id
  // twice.
  entries_.push_back({next_id_++, text});
  endInsertRows();
}

void EntryModel::RemoveRow(int row) {
  beginRemoveRows(QModelIndex(), row, row);
  entries_.erase(entries_.begin() + row);
  endRemoveRows();
}

void EntryModel::Clear() {
  beginResetModel();
  entries_.clear();
  endResetModel();
}

void EntryModel::SetText(int row, const std::string& text) {
  entries_[static_cast<size_t>(row)].text = text;
  QModelIndex changed = index(row, 0);
  emit dataChanged(changed, changed, {Qt::DisplayRole});
}

// This is a linear search, so each lookup costs time in proportion to the number of entries.
std::optional<int> EntryModel::RowOf(EntryId id) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].id == id) return static_cast<int>(i);
  return std::nullopt;
}

int EntryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int EntryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QModelIndex EntryModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || row >= Count() || column < 0 ||
      column >= static_cast<int>(headers_.size()))
    return QModelIndex();
  return createIndex(row, column);
}

QVariant EntryModel::data(const QModelIndex& index, int role) const {
  // The row test keeps a stale index from reading past the vector after rows were removed.
  if (!index.isValid() || index.column() != 0 || index.row() >= Count()) return QVariant();
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
    return QString::fromUtf8(TextAt(index.row()));
  return QVariant();
}

QVariant EntryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
      section < static_cast<int>(headers_.size()))
    return headers_[static_cast<size_t>(section)];
  return QVariant();
}

Qt::ItemFlags EntryModel::flags(const QModelIndex& index) const {
  // Only the invalid index, which stands for the space outside the rows, reports itself
  // drop-enabled; entries themselves never do.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace tailsweep
