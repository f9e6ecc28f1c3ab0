// The entries of the file list as a one-column item model: the list control's
// only store. Each entry is a path (bytes, shown as UTF-8) and an id that
// stays with it while other entries move.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "commands/file_list.h"

namespace tailsweep {

class EntryModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  // Adds a column whose header reads `header`. Until one is added the model
  // has no column and shows nothing.
  void AddColumn(const QString& header);

  // 0-based rows.
  void Append(const std::string& text);
  void RemoveRow(int row);
  void Clear();
  int Count() const { return static_cast<int>(entries_.size()); }
  const std::string& TextAt(int row) const { return entries_[static_cast<size_t>(row)].text; }
  void SetText(int row, const std::string& text);
  EntryId IdAt(int row) const { return entries_[static_cast<size_t>(row)].id; }
  std::optional<int> RowOf(EntryId id) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;

 private:
  struct Entry {
    EntryId id;
    std::string text;
  };
  std::vector<Entry> entries_;
  std::vector<QString> headers_;
  EntryId next_id_ = 1;
};

}  // namespace tailsweep
