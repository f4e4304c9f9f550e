// TLief_Preis: the supplier-price dialog "Lieferantenpreise" (form name Lief_Preis), the one way in
// which a module lets the user keep or pick the supplier prices of an article (mode 0) or the
// article prices of a supplier (mode 1). The window is the widget side only: the grid, the bottom
// panel and the search panel mirror the SupplierPriceList, which holds the page, the row marks and
// the record operations on LIP and MAT.
//
// Calling protocol: create the dialog, Init, show it modally unless Init answered -1 (the choosing
// mode has nothing to offer), read Result(), free it; ShowSupplierPrices does all of it. Result's
// supplier number is empty when nothing was chosen ("B&eenden", Esc). Closing saves a pending row
// change of the editing mode. The window position is kept in the section "Lief_Preis" of the
// settings file. Questions and messages go through the message service; main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "masterdata/core/CatalogueDialogTypes.h"
#include "masterdata/core/SupplierPriceList.h"

class QFrame;
class QLineEdit;
class QPushButton;
class QTableView;
class TForm_Controll;
class TFormPosition;
class TVAccess;

// What the dialog stands on, handed in by its caller; the referenced objects outlive it.
struct TLiefPreisServices {
  TForm_Controll* Controll = nullptr;  // opens LIP (7) and MAT (6); required
  masterdata::TLiefPreisFirm Firm;
  QString SettingsIniFile;  // "_Werkora.ini" in the per-user settings folder
  // The generic search dialog for suppliers (kind 'K'), modal over parent: the chosen supplier,
  // or nothing. Unset: F2 and "Neue Zuweisung" do nothing in mode 0.
  std::function<std::optional<masterdata::TSupplierChoice>(QWidget* parent)> ChooseSupplier;
  // The catalogue search in pick mode for materials ('M'), modal over parent: the record position
  // of the chosen material, or nothing. Unset: F2 and "Neue Zuweisung" do nothing in mode 1.
  std::function<std::optional<uint32_t>(QWidget* parent)> ChooseMaterial;
};

// The grid's rows over the page of the list: the editing mode shows the whole page, the choosing
// mode the rows read.
class TLiefPreisModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  TLiefPreisModel(masterdata::SupplierPriceList& list, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The list changed: rows, cells and headers shown again.
  void Refresh();

 private:
  masterdata::SupplierPriceList& list_;
  int rows_ = 0;
};

class TLief_Preis : public QDialog, private masterdata::SupplierPriceQuestions {
  Q_OBJECT

 public:
  static constexpr int kMinWidth = 700;
  static constexpr int kMinHeight = 218;

  explicit TLief_Preis(TLiefPreisServices services, QWidget* parent = nullptr);
  ~TLief_Preis() override;

  // False when LIP or MAT could not be opened (the opener has said why): Init then answers -1.
  bool Opened() const { return opened_; }
  // -1 when the choosing mode has no row to offer, else the rows read (the editing mode: 0, its
  // page is read when the dialog is shown). A single row of the choosing mode is taken over here.
  int Init(const masterdata::TLiefPreisInit& init);
  const masterdata::TLiefPreisResult& Result() const { return list_->Result(); }
  masterdata::SupplierPriceList& List() { return *list_; }
  QTableView* Grid() const;

  // The buttons and keys, also for tests.
  void Beenden();
  void Uebernehmen();
  void NeueZuweisung();
  // F2: the chooser of the mode fills the cursor row.
  void Zuweisen();
  void Suchen();
  // Mirrors the list: cells, cursor, selection, colours, hint, buttons.
  void Sync();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void reject() override;  // Esc: "B&eenden"
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class GridView;
  class EditDelegate;

  // masterdata::SupplierPriceQuestions
  bool Ask(const QString& text) override;
  void Warn(const QString& text) override;

  bool GridKey(QKeyEvent* event);
  void CurrentChanged(const QModelIndex& current, const QModelIndex& previous);
  void EditorOpened(const QModelIndex& index);
  void SetLiefTable_Options();
  void CloseSearchPanel();
  int CursorRow() const;

  TLiefPreisServices services_;
  std::unique_ptr<TVAccess> lip_, mat_;
  std::unique_ptr<masterdata::SupplierPriceList> list_;
  bool opened_ = false;
  bool shown_ = false;
  bool syncing_ = false;
  bool closing_ = false;

  TFormPosition* position_ = nullptr;
  GridView* grid_ = nullptr;
  EditDelegate* delegate_ = nullptr;
  TLiefPreisModel* model_ = nullptr;
  QFrame* searchPanel_ = nullptr;
  QLineEdit* articleSearch_ = nullptr;
  QLineEdit* orderSearch_ = nullptr;
  QPushButton* beenden_ = nullptr;
  QPushButton* uebernehmen_ = nullptr;
  QPushButton* neueZuweisung_ = nullptr;
  QPushButton* suchen_ = nullptr;
};

// Creates the dialog over parent, runs Init, shows it modally unless Init answered -1, and
// answers its result (an empty supplier number: nothing chosen).
masterdata::TLiefPreisResult ShowSupplierPrices(QWidget* parent, const TLiefPreisServices& services,
                                                const masterdata::TLiefPreisInit& init);
