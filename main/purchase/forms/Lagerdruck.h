// TLagerdruck ("Lagerdruck"): prints or previews the stock list through a layout of the area
// "Lager" (*.FRL). The page "Druckselektion" holds the layout chooser, the order, the ranges of
// material number, search key, store number and group and the stock quantity; the page
// "Druckereinstellung" the print settings panel, whose copies and collation reach the print as in
// the other list prints. The reading and the report's events are the core's
// (purchase/core/StockList.h).
//
// A reading of more than 10000 stock records without a range of its order asks first; "nein"
// prints nothing. Without a layout "&Drucken" and "&Anzeigen" do nothing.
#pragma once

#include <QString>
#include <memory>

#include "purchase/core/StockList.h"
#include "report/forms/ListPrintDialog.h"
#include "report/forms/PrintSettingsPanel.h"

class QComboBox;
class QLineEdit;
class QTabWidget;
class TVAccess;

struct TLagerdruckServices {
  // The printer list and current printer the window and its panel share; unset: their own.
  print::TPrinters* printers = nullptr;
  // Where previews and prints without trays go; unset: nowhere.
  print::TReportOutput* output = nullptr;
  // The panel's printers, PDF printer and trays; its printers are taken from above when unset.
  print::TPrintSettingsServices panel;
  // The user's settings folder, for the window's position; empty: none is kept.
  QString settingsDir;
};

class TLagerdruck : public print::TListPrintDialog {
  Q_OBJECT

 public:
  TLagerdruck(TForm_Controll& controll, TLagerdruckServices services, QWidget* parent = nullptr);
  ~TLagerdruck() override;

  // The selection as the controls hold it.
  purchase::StockSelection Selection() const;

  void Drucken();
  void Anzeigen();

  // ---- Controls, also for tests
  QTabWidget* Pages() const { return pages_; }
  QComboBox* CBSort() const { return sort_; }
  QComboBox* CBLM() const { return quantity_; }
  // vonMATnr, bisMATNr, vonMatKey, bisMatKey, vonLAGNr, bisLAGNr, vonGruppe, bisGruppe.
  QLineEdit* Edit(const char* name) const;
  print::TPrintSettingsPanel* Panel() const { return panel_; }

 protected:
  void Shown() override;
  void done(int result) override;

 private:
  QWidget* BuildSelectionPage();
  // Prints or previews; false when nothing went out.
  bool Run(bool preview);
  void SetBusy(bool busy);

  TLagerdruckServices services_;
  TVAccess* materials_ = nullptr;
  TVAccess* stock_ = nullptr;
  std::unique_ptr<purchase::StockListReport> report_;
  bool busy_ = false;

  QTabWidget* pages_ = nullptr;
  QComboBox* sort_ = nullptr;
  QComboBox* quantity_ = nullptr;
  QLineEdit* edits_[8] = {};
  print::TPrintSettingsPanel* panel_ = nullptr;
};

// The stock booking window's output button: creates the window, shows it modally and frees it.
void ShowLagerdruck(TForm_Controll& controll, TLagerdruckServices services,
                    QWidget* parent = nullptr);
