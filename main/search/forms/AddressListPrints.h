// "Drucken": the list prints of the address window, one dialog per address kind (TKdAusgabe
// customers, TKreAusgabe suppliers, TPerAusgabe staff). The user picks the sort order and a
// from/to range of that key, the dialog shows the current printer and hands the choices to the
// layout chooser, which walks the kind's records and prints or previews the chosen list layout.
//
// Calling protocol: ShowAddressListPrint with the address page's kind letter, or create the
// dialog, exec it and free it. Nothing is returned. The dialog opens its own views at creation and
// closes them when it goes; closing it sets the current folder back to the program's root folder.
// Ranges are passed as typed: the chooser decides what an empty or inverted range selects.
#pragma once

#include <QString>
#include <array>

#include "report/forms/ListPrintDialog.h"
#include "search/core/AddressListPrint.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TForm_Controll;
class TVAccess;

class TAddressListPrint : public print::TListPrintDialog {
  Q_OBJECT

 public:
  // letter: 'D', 'K' or 'P' (AddressListKind); any other letter gives the supplier dialog's
  // look without a kind and prints nothing, so callers check the letter first.
  TAddressListPrint(TForm_Controll& controll, QChar letter, QWidget* parent = nullptr,
                    const print::TPrinters* printers = nullptr,
                    print::TReportOutput* output = nullptr);

  const search::TAddressListKind& Kind() const { return kind_; }
  // What goes to the chooser when printing or previewing.
  const search::TAddressListChoice& Choice() const { return choice_; }

  // "&Drucken", "&Anzeigen".
  void Drucken();
  void Anzeigen();

  // ---- Parts, also for tests
  QLabel* Label8() const { return title_; }
  // The sort items by key number 0 to 3.
  QButtonGroup* RadioGroup1() const { return sort_; }
  // Panel1 to Panel4 by n; Panel1 holds key 0, Panel2 key 1, Panel4 key 2, Panel3 key 3.
  QWidget* Panel(int n) const { return panels_[size_t(n - 1)]; }
  // The panel of a key number.
  QWidget* PanelOfKey(int key) const;
  // Edit1 to Edit8, Edit11 and Edit12 by n (nullptr for others and, but for customers, 11/12).
  QLineEdit* Edit(int n) const;
  // The label before a panel's edits.
  QLabel* PanelLabel(int n) const { return panelLabels_[size_t(n - 1)]; }
  QLineEdit* BemVON() const { return bemVon_; }
  QLineEdit* BemBIS() const { return bemBis_; }
  QLabel* LabAktDrucker() const { return printer_; }
  print::TWKGetReportPanel* WKGetReport1() const { return ChooserPanel(); }
  QPushButton* DruckenButton() const { return drucken_; }
  QPushButton* AnzeigenButton() const { return anzeigen_; }
  QPushButton* BeendenButton() const { return beenden_; }

 protected:
  void Shown() override;

 private:
  void BuildWindow();
  void OpenTables();
  void RadioGroup1Click(int key);
  void Edit1Change(int edit);
  void SetRangeOfKey(int key);
  void HandOver();

  search::TAddressListKind kind_;
  bool valid_ = false;
  search::TAddressListChoice choice_;
  TVAccess* list_ = nullptr;
  TVAccess* adrList_ = nullptr;

  QLabel* title_ = nullptr;
  QButtonGroup* sort_ = nullptr;
  std::array<QWidget*, 4> panels_{};
  std::array<QLabel*, 4> panelLabels_{};
  // Edit1 to Edit8, then Edit11 and Edit12.
  std::array<QLineEdit*, 10> edits_{};
  QLineEdit* bemVon_ = nullptr;
  QLineEdit* bemBis_ = nullptr;
  QLabel* printer_ = nullptr;
  QPushButton* drucken_ = nullptr;
  QPushButton* anzeigen_ = nullptr;
  QPushButton* beenden_ = nullptr;
};

class TKdAusgabe : public TAddressListPrint {
  Q_OBJECT

 public:
  explicit TKdAusgabe(TForm_Controll& controll, QWidget* parent = nullptr,
                      const print::TPrinters* printers = nullptr,
                      print::TReportOutput* output = nullptr)
      : TAddressListPrint(controll, u'D', parent, printers, output) {}
};

class TKreAusgabe : public TAddressListPrint {
  Q_OBJECT

 public:
  explicit TKreAusgabe(TForm_Controll& controll, QWidget* parent = nullptr,
                       const print::TPrinters* printers = nullptr,
                       print::TReportOutput* output = nullptr)
      : TAddressListPrint(controll, u'K', parent, printers, output) {}
};

class TPerAusgabe : public TAddressListPrint {
  Q_OBJECT

 public:
  explicit TPerAusgabe(TForm_Controll& controll, QWidget* parent = nullptr,
                       const print::TPrinters* printers = nullptr,
                       print::TReportOutput* output = nullptr)
      : TAddressListPrint(controll, u'P', parent, printers, output) {}
};

// "&Ausgabe" of the address window: the list print of the address page in front ('D' customers,
// 'K' suppliers, 'P' staff) shown modally over window and freed. False, and nothing shown, for
// any other letter.
bool ShowAddressListPrint(TForm_Controll& controll, QWidget* window, QChar kind,
                          const print::TPrinters* printers = nullptr,
                          print::TReportOutput* output = nullptr);
