// TADRRechnung: the invoice addresses of one customer, "Verwaltung für Rechnungsanschriften".
// They are "R" records of the extended-address file under the customer's account; each one's
// Index is its own record position, which stays unique in the file. The dialog lists them
// (Name, Strasse, Ort), creates, edits and deletes them, and in pick mode (or with take-over
// offered) lets the user choose one: ChosenIndex() after the dialog closed, 0 for none.
//
// The caller creates the dialog, sets pick mode and take-over, calls InitForAccount, shows the
// dialog modally only when that was true, and reads ChosenIndex(). A new address is written in two
// steps (inserted, then given its position as Index); when the second step fails the record is
// deleted again, so that no address is left with a stand-in Index. The customer list needs the
// customer search of the services; without one "&Kundenliste" is disabled. The window position
// is kept in the section "Rechnungsanschriften" of the settings file.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <memory>
#include <vector>

#include "masterdata/core/AddressForms.h"
#include "masterdata/core/AddressRecord.h"
#include "masterdata/forms/AddressDialogParts.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;
class QToolBar;
class QToolButton;
class TBTRVTable;
class TFormPosition;

// The invoice addresses of the list view, read once per refresh.
class TInvoiceAddressModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  struct Row {
    QString Konto, KZ;
    int Index = 0;
    uint32_t Position = 0;
    QString Name2, Strasse, Ort;
  };

  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Reads every record the table's filter lets through, from its first one.
  void Fill(TBTRVTable& table);
  const std::vector<Row>& Rows() const { return rows_; }

 private:
  std::vector<Row> rows_;
};

class TADRRechnung : public QDialog {
  Q_OBJECT

 public:
  explicit TADRRechnung(TAddressFormServices services, QWidget* parent = nullptr);
  ~TADRRechnung() override;

  bool PickMode() const { return pickMode_; }
  void SetPickMode(bool value) { pickMode_ = value; }
  bool TakeOverOffered() const { return takeOver_; }
  void SetTakeOverOffered(bool value) { takeOver_ = value; }
  int ChosenIndex() const { return chosenIndex_; }

  // Only kind "R" prepares the dialog. Address's reference ("D", "K", "P" or "R" for a project's
  // customer) chooses the heading.
  bool InitForAccount(QChar kind, const QString& account, TADRLongRecord address);

  // The grid: a click on a row selects it, a double-click edits it.
  void SelectRow(int row);
  void ActivateRow(int row);

  // The buttons.
  void Loeschen();
  void Erstellen();
  void Speichern();
  void NichtSpeichern();
  void Bearbeiten();
  void Kundenliste();
  void Uebernehmen();

  bool EditViewShown() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Selected {
    QString Konto, KZ;
    int Index = 0;
    uint32_t Position = 0;
    bool Empty() const { return Konto.isEmpty() || KZ.isEmpty(); }
  };

  // False, after the message, when the list cannot be read.
  bool ShowListView();
  void ShowEditView();
  bool ReloadSelected();
  void SaveNew();
  void DiscardPending();
  void Refresh();

  TAddressFormServices services_;
  std::unique_ptr<TBTRVTable> table_;
  QString account_;
  QString kind_;
  Selected selected_;
  bool new_ = false;
  bool pickMode_ = false;
  bool takeOver_ = false;
  int chosenIndex_ = 0;
  bool positionRestored_ = false;

  TFormPosition* position_;
  QGroupBox* listBox_;
  QGroupBox* editBox_;
  QLabel* listHeading_;
  QLabel* editHeading_;
  QTableView* grid_;
  TInvoiceAddressModel* model_;
  masterdata::TLines lines_;
  QToolBar* bar_;
  QToolButton* loeschen_;
  QToolButton* beenden_;
  QToolButton* neu_;
  QToolButton* speichern_;
  QToolButton* nichtSpeichern_;
  QToolButton* bearbeiten_;
  QToolButton* kundeSuchen_;
  QToolButton* uebernehmen_;
};
