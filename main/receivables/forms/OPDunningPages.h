// The pages "Mahnen" and "Historie" of the open-items window and its dunning data panel.
//
// "Mahnen" lists the outgoing items with their dunning state, by document number; the tick
// "Mahnen" (nunmahnen) and the level "M St." (0 to 4) are edited in the grid and stored at once
// onto the item as stored then (read again by its ID), a level change clearing the date and fee
// of the level stored before the edit. "Historie" lists the payment history by document number;
// its pop-up menu deletes the selected entries after asking. Both grids colour their rows
// alternately (the dunning list's font red at level 3 and fuchsia above it).
//
// The pages open their views through the service object when first shown and read them again on
// every Refresh. Messages go through the current message service.
#pragma once

#include <QAbstractTableModel>
#include <QGroupBox>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "receivables/core/OpenItemRecords.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeView;
class TForm_Controll;
class TVAccess;

namespace receivables {

class TDunningListModel : public QAbstractTableModel {
 public:
  enum Column {
    kMahnen,
    kKonto,
    kBelegNr,
    kBelegdatum,
    kErwartet,
    kBuchtext,
    kMahnstufe,
    kMahndatum,
    kOffen,
    kZahlbetrag,
    kColumns
  };
  // Stores an edited row; false when it could not be stored (the row keeps its old values).
  using Poster = std::function<bool(int row, OpenItem& edited)>;

  explicit TDunningListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
  void SetRows(std::vector<OpenItem> rows);
  const std::vector<OpenItem>& Rows() const { return rows_; }
  void SetPoster(Poster poster) { poster_ = std::move(poster); }
  void SetEditable(bool editable) { editable_ = editable; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::vector<OpenItem> rows_;
  Poster poster_;
  bool editable_ = true;
};

class THistoryListModel : public QAbstractTableModel {
 public:
  enum Column {
    kID,
    kKonto,
    kBelegNr,
    kBelegDatum,
    kBetrag,
    kSkontoDatum,
    kSkontoProz,
    kTermin,
    kZahldatum,
    kBezahlt,
    kSkonto,
    kAusstand,
    kBearbeiter,
    kBearbDatum,
    kStatus,
    kEinAus,
    kColumns
  };

  explicit THistoryListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
  void SetRows(std::vector<HistoryEntry> rows);
  const std::vector<HistoryEntry>& Rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<HistoryEntry> rows_;
};

}  // namespace receivables

class TOPDunningPage : public QWidget {
  Q_OBJECT

 public:
  TOPDunningPage(TForm_Controll* controll, QWidget* parent = nullptr);
  ~TOPDunningPage() override;

  // Reads the outgoing items again and focuses the first row.
  void Refresh();
  void SetReadOnly(bool readOnly);

  QTreeView* Grid() const { return grid_; }
  receivables::TDunningListModel* Model() const { return model_; }
  QLabel* CountLabel() const { return count_; }

 private:
  bool Post(int row, receivables::OpenItem& edited);

  TForm_Controll* controll_;
  std::unique_ptr<TVAccess> items_;
  bool opened_ = false;
  receivables::TDunningListModel* model_ = nullptr;
  QTreeView* grid_ = nullptr;
  QLabel* count_ = nullptr;
};

class TOPHistoryPage : public QWidget {
  Q_OBJECT

 public:
  TOPHistoryPage(TForm_Controll* controll, QWidget* parent = nullptr);
  ~TOPHistoryPage() override;

  void Refresh();
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  // "Einträge aus Historie löschen": the selected rows, after asking.
  void DeleteHistoryEntries();

  QTreeView* Grid() const { return grid_; }
  receivables::THistoryListModel* Model() const { return model_; }
  QLabel* CountLabel() const { return count_; }
  QMenu* PopupMenu() const { return menu_; }

 private:
  TForm_Controll* controll_;
  std::unique_ptr<TVAccess> history_;
  bool opened_ = false;
  bool readOnly_ = false;
  receivables::THistoryListModel* model_ = nullptr;
  QTreeView* grid_ = nullptr;
  QLabel* count_ = nullptr;
  QMenu* menu_ = nullptr;
};

// "Mahnungen": the dunning state of the item shown on the page "Buchen".
class TOPDunningDataPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit TOPDunningDataPanel(QWidget* parent = nullptr);
  // The item's fields; an empty date shows blank.
  void ShowItem(const receivables::OpenItem* item);
  void SetEditable(bool editable);
  // The fields into item (a blank date is none, the level at most 4); false with the field that
  // holds no date or amount in badField.
  bool ReadInto(receivables::OpenItem& item, QString* badField) const;
  QLineEdit* Field(const QString& name) const;
  QPushButton* HideButton() const { return hide_; }

 private:
  std::map<QString, QLineEdit*> fields_;
  QPushButton* hide_ = nullptr;
};
