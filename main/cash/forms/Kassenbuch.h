// TKassenbuch ("Kassenbuch"): prints or previews the cash book, the paid receipts of a range of
// dates, receipt numbers or customer accounts, through a layout of the area "Kassenliste"
// (*.FRK). Invoices ("R") are left out by the chooser's selection field "Cash".
//
// The cash register's window opens it modally from "Aus&gabe" in its section "Kassenbuch"
// (ShowCashBookPrint) and frees it when it closes; closing sets the current folder back to the
// program's root folder.
#pragma once

#include <QString>

#include "report/forms/ListPrintDialog.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TWKDateEdit;

class TKassenbuch : public print::TListPrintDialog {
  Q_OBJECT
 public:
  TKassenbuch(TForm_Controll& controll, QWidget* parent = nullptr,
              const print::TPrinters* printers = nullptr, print::TReportOutput* output = nullptr);

  // What goes to the chooser: the key number (0 receipt number, 1 date, 2 account) and the range.
  int Key() const { return key_; }
  const QString& From() const { return from_; }
  const QString& To() const { return to_; }

  void Drucken();
  void Anzeigen();

  // ---- Parts, also for tests
  QButtonGroup* RadioGroup1() const { return sort_; }
  QStackedWidget* Panels() const { return panels_; }
  TWKDateEdit* DateFrom() const { return dateFrom_; }
  TWKDateEdit* DateTo() const { return dateTo_; }
  QLineEdit* Edit(int n) const;  // 1 to 4

 protected:
  void Shown() override;

 private:
  void SortClicked(int item);
  void DateChanged();
  void AccountChanged();
  void NumberChanged();
  void HandOver();

  int key_ = 1;
  QString from_, to_;
  QButtonGroup* sort_ = nullptr;
  QStackedWidget* panels_ = nullptr;
  TWKDateEdit* dateFrom_ = nullptr;
  TWKDateEdit* dateTo_ = nullptr;
  QLineEdit* edits_[4] = {};
};

// The entry of the cash register's window: the dialog, run modally and freed.
void ShowCashBookPrint(TForm_Controll& controll, QWidget* window,
                       const print::TPrinters* printers = nullptr,
                       print::TReportOutput* output = nullptr);
