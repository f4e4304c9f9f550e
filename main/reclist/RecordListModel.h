// TRecordListModel: the lines of the virtual record list as a list model, one text per line. The
// list sets all lines after each page step and appends the search reader's lines one by one.
#pragma once

#include <QAbstractListModel>
#include <QStringList>

class TRecordListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit TRecordListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  const QStringList& Lines() const { return lines_; }
  void SetLines(const QStringList& lines);
  void Append(const QString& line);
  void SetLine(int row, const QString& line);
  void Clear() { SetLines({}); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  QStringList lines_;
};
