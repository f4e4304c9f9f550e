// TGarantie ("Garantie / Seriennummern"): the warranty records of delivered items. Mode "N" takes
// an order position over as a new record; mode "S" searches every record by article, serial
// number, manufacturer's number, designation or delivery date. Deleting needs two presses of
// "&Löschen"; a refused write shows its table and status. Main thread only.
#pragma once

#include <QDialog>
#include <QString>

#include "VAccess.h"
#include "purchase/core/Warranty.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QWidget;
class TForm_Controll;

namespace purchase {

// "Position nach Garantieverwaltung": the position's values as a new record, shown modally.
void ShowWarrantyForPosition(QWidget* parent, TForm_Controll& controll,
                             const TWarrantyRecord& fromPosition, bool readOnly = false);
// "Garantieverwaltung": the search over every record, shown modally.
void ShowWarrantySearch(QWidget* parent, TForm_Controll& controll, bool readOnly = false);

}  // namespace purchase

class TGarantie : public QDialog {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("Garantie / Seriennummern");
  enum TState { kBrowse = 1, kDeleteQuestion = 2, kNewRecord = 3 };

  // Opens GAR twice (the edited record and the list) through controll. readOnly: the user may
  // not change the catalogue; the fields only show.
  TGarantie(TForm_Controll& controll, bool readOnly, QWidget* parent = nullptr);

  bool Opened() const { return opened_; }
  // "N" with the record to take over, or "S".
  void OpenNew(const purchase::TWarrantyRecord& record);
  void OpenSearch();

  TState State() const { return state_; }
  // The fields as a record (the current record's position kept).
  purchase::TWarrantyRecord FieldsRecord() const;
  // The records the list shows.
  const std::vector<purchase::TWarrantyRecord>& Listed() const { return listed_; }
  // Shows the list by a search from a text (or the date of "Lieferdatum:").
  void Search(purchase::TWarrantySearch by, const QString& text);
  // Takes the list's row into the fields (a double click).
  void TakeRow(int row);

  void B_NeuClick();
  void B_speichernClick();
  void B_LoeschenClick();
  void B_LoeschNeinClick();
  void B_NspeichernClick();
  void B_SuchenClick();
  void MonateChange();

  QLineEdit *Artikelnr = nullptr, *Seriennummer = nullptr, *Bez1 = nullptr, *Bez2 = nullptr,
            *Bestellnr = nullptr, *LiefNr = nullptr, *LiefName = nullptr, *Herstellernr = nullptr,
            *Hersteller = nullptr, *Type = nullptr, *BisDatum = nullptr;
  QDateEdit* LiefDatum = nullptr;
  QSpinBox* Monate = nullptr;
  QComboBox* Abwicklung = nullptr;
  QLineEdit *SuchArtikel = nullptr, *SuchSerie = nullptr, *SuchHersteller = nullptr,
            *SuchBez = nullptr;
  QDateEdit* SuchDatum = nullptr;
  QTreeWidget* List = nullptr;
  QPushButton *B_Neu = nullptr, *B_speichern = nullptr, *B_Loeschen = nullptr,
              *B_LoeschNein = nullptr, *B_Nspeichern = nullptr, *B_Suchen = nullptr,
              *B_Beenden = nullptr;
  QWidget* DataPanel = nullptr;
  QWidget* SearchPanel = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetState(TState state);
  void ColourFields(bool deleting);
  void ShowRecord(const purchase::TWarrantyRecord& record);
  void FillList();

  TVAccess gar_{"GAR"};
  TVAccess garS_{"GARS"};
  bool opened_ = false;
  bool readOnly_ = false;
  bool newRecord_ = true;
  bool browse_ = false;
  bool deleteArmed_ = false;
  bool filling_ = false;
  TState state_ = kBrowse;
  purchase::TWarrantyRecord current_;
  std::vector<purchase::TWarrantyRecord> listed_;
};
