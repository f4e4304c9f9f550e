// The hits of a fragment search as a list model: a row's display text is the index line as stored
// (not upper-cased), its Qt::UserRole the record position (an integer). Rows refer to the index
// snapshot the search ran on, which the model keeps while it shows them. Main thread only.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <cstdint>
#include <vector>

#include "search/core/FragmentIndex.h"

class TFragmentHitModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit TFragmentHitModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  int Count() const { return int(lines_.size()); }
  // The line as stored, in Windows-1252 bytes and as text.
  const std::string& LineBytes(int row) const;
  QString Text(int row) const;
  int32_t Position(int row) const;

  void Clear();
  // Appends the lines of index with these line numbers.
  void Append(const TFragmentSnapshot& index, const std::vector<uint32_t>& lines);

 private:
  TFragmentSnapshot index_;
  std::vector<uint32_t> lines_;
};
