// TLager: the modal dialog "Lagerverwaltung" (section "Lager") over the stock records of one
// article: the article panel with its total and purchase price, the list of its records, the
// detail fields of the chosen one, a new record with its location choice, receipts and issues,
// the two-stage delete and the take-over of a record as the article's main location.
//
// The caller creates it, calls Init with the article, shows it modally (the views of LAG and LLI
// are opened when it is first shown) and reads Result() before freeing it; ShowStockDialog does
// all of that. The detail fields are bound to the LAG record buffer of the dialog's
// TStockBooking, which holds every rule; messages go through the message service. Under the
// read-only rights of the materials the fields are read-only in the info colour and only the
// normal buttons show, those that write disabled. Main thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "masterdata/core/CatalogueDialogTypes.h"
#include "masterdata/core/DataModuleLager.h"
#include "masterdata/core/StockBooking.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class TForm_Controll;
class TFormPosition;
class TOvcPictureField;
class TVAccess;
class TWKNumericEdit;

// What the dialog stands on, handed in by its caller; the referenced objects outlive it.
struct TLagerServices {
  TForm_Controll* Controll = nullptr;
  // The read-only rights of the materials (ReadOnlyFlags entry 1); unset: none.
  std::function<bool()> ReadOnlyRights;
  // "_Werkora.ini" in the per-user settings folder; empty: the placement is not kept.
  QString SettingsIniFile;
};

class TLager : public QDialog {
  Q_OBJECT

 public:
  using Button = masterdata::TStockButton;

  static constexpr int kMinWidth = 496;
  static constexpr int kMinHeight = 360;
  inline static const QString kCaption = QStringLiteral("Lagerverwaltung");
  inline static const QString kNoStockQuestion =
      QStringLiteral("Kein Lager zu diesem Artikel gefunden!\rWollen Sie das Lager nun anlegen?");
  inline static const QString kNoLocations = QStringLiteral(
      "\"Daten - Lagerliste\" überprüfen / eintragen!\rSonst keine Neuanlage möglich!");

  explicit TLager(TLagerServices services, QWidget* parent = nullptr);
  ~TLager() override;

  void Init(const masterdata::TLagerInput& input);
  masterdata::TLagerResult Result() const;

  // Null until the dialog was shown.
  masterdata::TStockBooking* Booking() const { return booking_.get(); }
  QPushButton* ButtonOf(Button button) const;
  QTableView* List() const { return list_; }
  QComboBox* LocationChoice() const { return choice_; }

  // The dialog's events, for tests.
  void FormShow();
  void Anlegen();
  void Buchen();
  void Speichern();
  void NichtSpeichern();
  void Loeschen();
  void NichtLoeschen();
  void Uebernehmen();
  // The list row (from 0) clicked.
  void ListClicked(int row);
  // Mirrors the booking: buttons, panels, fields read-only and coloured, the total.
  void Sync();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildArticlePanel();
  void BuildDetails(QWidget* parent);
  void BuildButtons();
  void ShowLocationChoice();
  void FillList();
  void ReadFields();
  bool ReadOnly() const;

  TLagerServices services_;
  masterdata::TLagerInput input_;
  std::unique_ptr<TVAccess> lag_, lli_;
  masterdata::TDataModuleLager module_;
  std::unique_ptr<masterdata::TStockBooking> booking_;
  TFormPosition* position_ = nullptr;
  bool shown_ = false;

  QGroupBox* articlePanel_ = nullptr;
  QLabel* article_ = nullptr;
  QLabel* searchKey_ = nullptr;
  QLabel* description1_ = nullptr;
  QLabel* description2_ = nullptr;
  QLabel* total_ = nullptr;
  TOvcPictureField* price_ = nullptr;  // "EK:"
  QTableView* list_ = nullptr;
  QStandardItemModel* rows_ = nullptr;
  QComboBox* choice_ = nullptr;
  QLineEdit* number_ = nullptr;         // "Lager:"
  TWKNumericEdit* quantity_ = nullptr;  // "aktuelle Lagermenge:"
  TWKNumericEdit* reserved_ = nullptr;  // "Reserv.:"
  std::vector<QLineEdit*> details_;     // every bound detail field
  QGroupBox* bookingPanel_ = nullptr;
  TOvcPictureField* receipt_ = nullptr;
  TOvcPictureField* issue_ = nullptr;
  std::map<Button, QPushButton*> buttons_;
};

// Creates the dialog over parent, shows it modally for the article and gives back its result
// (accepted only for a take-over).
masterdata::TLagerResult ShowStockDialog(QWidget* parent, const TLagerServices& services,
                                         const masterdata::TLagerInput& input);
