// TSearchDialog ("Suchen"): the generic modal chooser of one record of the address and catalogue
// files: customers 'D', suppliers 'K', fitters 'P', materials 'M', services 'S', devices 'G' and
// external services 'F'. The user searches by up to four keys of the file as he types; the rows
// come from the virtual record list, the chosen record's details stand in the panel beside it.
//
// Calling protocol: create the dialog, set Art and, where wanted, ZielTabelle and StartText, show
// it modally, read the results, free it. The modal result is always cancel: a choice was made when
// Ergebnis2 (the search term) is not empty. The results stay valid until the dialog is freed.
//
// What a caller may rely on:
// - The kind's table is a view of the dialog's own, opened when shown and closed when the dialog
//   closes; the caller's ZielTabelle (an address view, kinds 'D', 'K', 'P') is only read: after a
//   take-over it stands on the chosen record, and only Ergebnis1 and Ergebnis2 come from it.
// - A row is taken only when its record reads back; a row that no longer reads (deleted on another
//   workstation) takes nothing, says "Datensatz nicht gefunden! Fragmentdatei bitte
//   aktualisieren." and the dialog stays open. Closing without a row takes nothing.
// - StartText is the start text of key 0 when the dialog is shown: the account field shows it and
//   the list starts there.
// - The placement is kept in the section "SearchDialog" of "_Werkora.ini" in the per-user
//   settings folder. Messages go through the message service; main thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <vector>

#include "VAccess.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QToolButton;
class TBTR_ListBox;
class TForm_Controll;
class TFormPosition;
class TOvcPictureField;
class TWKNotifyPanel;

class TSearchDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kSplitterPosition = 450;

  explicit TSearchDialog(TForm_Controll& controll, QWidget* parent = nullptr);
  ~TSearchDialog() override;

  // ---- Set by the caller before showing
  char Art = 0;
  TVAccess* ZielTabelle = nullptr;
  QString StartText;

  // ---- Results, empty at creation
  QString Ergebnis1, Ergebnis2, Ergebnis3, Ergebnis4, Ergebnis5, Ergebnis6, Ergebnis7;
  QString Ergebnis8, Ergebnis9, Ergebnis10, Ergebnis11, Ergebnis12, Ergebnis13, Ergebnis14;
  QString ErgZahlung;
  int ErgFaellig = 0;
  QString ErgKennung;

  // The VAT rate of the material panel's gross prices: the firm's first rate, 19 when it is 0.
  double MwStSatz = 0;

  // Shows the list from start on key (the dialog's kind, no filter letter).
  void Suche(int key, const QString& start);
  // Fills the results from the record of the list's current row; false when nothing was taken.
  bool TakeOver();
  // Positions the kind's table on the list's current row and fills the panel.
  void ShowRecord();
  // The gross prices beside "VK:" and "EK:".
  void CalcGrossPrices();
  void ToggleZoom();
  // The currency button of the material and service panels.
  void ToggleCurrency();

  // ---- Parts, also for tests
  TVAccess& Table();  // the kind's view
  TBTR_ListBox* List() const { return list_; }
  // Edit971 to Edit974 by n = 1 to 4.
  QLineEdit* SearchField(int n) const { return fields_[size_t(n - 1)]; }
  QLabel* SearchLabel(int n) const { return labels_[size_t(n - 1)]; }
  // Edit1 to Edit8 of the address panel by n = 1 to 8.
  QLineEdit* InfoEdit(int n) const { return infoEdits_[size_t(n - 1)]; }
  QSplitter* Splitter() const { return splitter_; }
  bool Zoomed() const { return zoom_; }
  bool EuroDisplay() const { return euro_; }
  int LastKey() const { return key_; }
  TOvcPictureField* GrossSale() const { return grossSale_; }
  TOvcPictureField* GrossPurchase() const { return grossPurchase_; }
  QLabel* StockUnit() const { return stockUnit_; }

  // The kinds' views.
  TVAccess DEBS{"DEBS"}, KRES{"KRES"}, PERS{"PERS"}, MATS{"MATS"}, LEIS{"LEIS"}, GERS{"GERS"},
      FRMS{"FRMS"};

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct KindDef;
  static const KindDef* FindKind(char art);
  const KindDef* Kind() const;

  void BuildSearchPanel();
  void BuildAddressPanel();
  void BuildMaterialPanel();
  void BuildServicePanel();
  void BuildDevicePanel();
  void ArrangeFields();
  void FieldEntered(int n);
  void FieldChanged(int n);
  void SetFieldText(int n, const QString& text);
  void ReturnInField();
  void Choose();
  void ListKey(int key);
  // Reads the kind's table at the current row's position: 1 read, 0 no row, -1 failed.
  int ReadCurrentRow();
  QString Text(const char* field) const;
  void SendCurrency();
  // The list's width; the panels take the rest.
  void SetSplitter(int position);

  TForm_Controll& controll_;
  TFormPosition* position_ = nullptr;
  QSplitter* splitter_ = nullptr;
  TBTR_ListBox* list_ = nullptr;
  std::array<QLineEdit*, 4> fields_{};
  std::array<QLabel*, 4> labels_{};
  std::array<QLineEdit*, 8> infoEdits_{};
  TWKNotifyPanel* dkpPanel_ = nullptr;
  TWKNotifyPanel* matPanel_ = nullptr;
  TWKNotifyPanel* leiPanel_ = nullptr;
  TWKNotifyPanel* gerPanel_ = nullptr;
  TOvcPictureField* grossSale_ = nullptr;
  TOvcPictureField* grossPurchase_ = nullptr;
  QLabel* stockUnit_ = nullptr;
  std::vector<QToolButton*> currencyButtons_;
  QPushButton* uebernehmen_ = nullptr;
  QPushButton* zoomButton_ = nullptr;
  QPushButton* beenden_ = nullptr;

  int key_ = 0;
  bool zoom_ = false;
  bool euro_ = false;
  // Texts set by the dialog itself start no search.
  bool settingText_ = false;
  // The entering of Edit971 that showing the dialog causes keeps its start text.
  bool keepOnEnter_ = false;
};

// The dialog shown modally over parent for the address kind art ('D', 'K', 'P') on the caller's
// target view, starting at start; true when an address was taken over (target stands on it).
bool ChooseAddressInSearchDialog(TForm_Controll& controll, QWidget* parent, char art,
                                 TVAccess& target, const QString& start);
