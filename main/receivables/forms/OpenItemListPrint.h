#pragma once
// TOPPrint ("Offene Posten drucken"): prints or previews a list of the open items (mode "O") or
// of their history ("H") through a layout of the area "OffenePosten" or "OPHistorie" (OP_DEB*,
// OP_KRE*, OPH_DEB*, OPH_KRE* by the side). The page "Druckauswahl" chooses customers or
// suppliers, the sort and its from/to range, and the layout; "Druckereinstellung" holds the print
// settings panel. The walk and the report's steps are the core's (OpenItemListPrint.h).
//
// The open-items window opens it modally from "Ausgabe" on its pages "Buchen" ("O") and
// "Historie" ("H"). A date that is no date stops the print with "'…' ist kein gültiges Datum"; an
// account range that is no pair of account numbers with the core's message.

#include <QChar>
#include <QString>
#include <memory>

#include "receivables/core/OpenItemListPrint.h"
#include "report/forms/ListPrintDialog.h"
#include "report/forms/PrintSettingsPanel.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class TWKDateEdit;

struct TOPPrintServices {
  // The printer list and current printer the window and its panel share; unset: their own.
  print::TPrinters* printers = nullptr;
  // Where previews and prints without trays go; unset: nowhere.
  print::TReportOutput* output = nullptr;
  // The panel's printers, PDF printer and trays; its printers are taken from above when unset.
  print::TPrintSettingsServices panel;
};

class TOPPrint : public print::TListPrintDialog {
  Q_OBJECT

 public:
  // mode: 'O' open items, 'H' history.
  TOPPrint(TForm_Controll& controll, QChar mode, TOPPrintServices services,
           QWidget* parent = nullptr);
  ~TOPPrint() override;

  QChar Mode() const { return mode_; }
  // The selection as the print would use it now; the message of a date that is no date when it
  // cannot be read.
  bool ReadSelection(receivables::OpenItemListSelection& selection, QString* error) const;

  void Drucken();
  void Anzeigen();

  // ---- Controls, also for tests
  QLabel* Title() const { return title_; }
  QRadioButton* Side(int index) const { return side_[index]; }
  QRadioButton* Sort(int index) const { return sort_[index]; }
  QStackedWidget* Details() const { return details_; }
  QLineEdit* Edit(int index) const;  // 1, 2, 5, 6, 7, 8
  TWKDateEdit* DateFrom() const { return date3_; }
  TWKDateEdit* DateTo() const { return date4_; }
  QTabWidget* Pages() const { return pages_; }
  print::TPrintSettingsPanel* Panel() const { return panel_; }

 protected:
  void Shown() override;

 private:
  QWidget* BuildSelectionPage();
  int SortIndex() const;
  QChar SideLetter() const;
  // The side's account bounds, then the sort choice.
  void SideChanged();
  // Shows the sort's panel, passes the range and the side, and keeps the chosen layout.
  void SortChanged();
  void PassRange();
  // Prepares the loaded layout's run; false (after its message) when nothing can print.
  bool Run(bool preview);

  QChar mode_;
  TOPPrintServices services_;
  TVAccess* view_ = nullptr;
  std::unique_ptr<receivables::OpenItemListReport> report_;

  QTabWidget* pages_ = nullptr;
  QLabel* title_ = nullptr;
  QRadioButton* side_[2] = {};
  QRadioButton* sort_[5] = {};
  QButtonGroup* sideGroup_ = nullptr;
  QButtonGroup* sortGroup_ = nullptr;
  QStackedWidget* details_ = nullptr;
  QLineEdit* edit1_ = nullptr;
  QLineEdit* edit2_ = nullptr;
  QLineEdit* edit5_ = nullptr;
  QLineEdit* edit6_ = nullptr;
  QLineEdit* edit7_ = nullptr;
  QLineEdit* edit8_ = nullptr;
  TWKDateEdit* date3_ = nullptr;
  TWKDateEdit* date4_ = nullptr;
  QProgressBar* progress_ = nullptr;
  print::TPrintSettingsPanel* panel_ = nullptr;
};
