// "&Ausgabe" of the catalogue windows: the list print of materials, services, devices, outside
// services, wage kinds or calculation groups, one dialog class for the six members of
// masterdata/core/CatalogueListMembers.h. The user picks the sort order and a from/to range of
// that key and a list layout; the dialog hands its choices to the layout chooser on it, which walks
// the catalogue's records and shows or prints the list.
//
// Calling protocol: ShowCatalogueListPrint, or create the dialog, exec it and free it; nothing is
// returned. The dialog opens its own views at creation and closes them when it goes; closing it
// sets the current folder back to the program's root folder. It checks no range: an empty or
// reversed one gives an empty list.
#pragma once

#include <QString>
#include <vector>

#include "masterdata/core/CatalogueListMembers.h"
#include "report/forms/ListPrintDialog.h"

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolBar;
class QWidget;
class TForm_Controll;
class TVAccess;

class TCatalogueListDialog : public print::TListPrintDialog {
  Q_OBJECT

 public:
  TCatalogueListDialog(TForm_Controll& controll, masterdata::TCatalogueList list,
                       QWidget* parent = nullptr, const print::TPrinters* printers = nullptr,
                       print::TReportOutput* output = nullptr);

  const masterdata::TCatalogueListMember& Member() const { return member_; }
  // The sort choice and the range as the dialog holds them.
  const masterdata::TCatalogueListRange& Range() const { return range_; }
  // What "&Anzeigen" and "&Drucken" hand to the chooser now.
  masterdata::TCatalogueListChoice Choice() const;

  // The materials window's start with the shown article: both number fields (before showing).
  void SetNumberRange(const QString& from, const QString& to);

  void Drucken();
  void Anzeigen();

  // ---- Parts, also for tests
  // The sort items by key number; nullptr without a sort choice.
  QButtonGroup* Sortierung() const { return sort_; }
  // The range panel and its fields by key number.
  QWidget* RangePanel(int key) const;
  QLineEdit* FromEdit(int key) const;
  QLineEdit* ToEdit(int key) const;
  // nullptr where the member has none.
  QLabel* PrinterLabel() const { return printer_; }
  QSpinBox* RepeatCount() const { return repeat_; }
  QToolBar* Toolbar() const { return toolbar_; }
  // A push button in the bottom panel, a tool button in the toolbar.
  QAbstractButton* DruckenButton() const { return drucken_; }
  QAbstractButton* AnzeigenButton() const { return anzeigen_; }
  QAbstractButton* BeendenButton() const { return beenden_; }

 protected:
  void Shown() override;

 private:
  struct TPanel {
    QWidget* panel = nullptr;
    QLineEdit* from = nullptr;
    QLineEdit* to = nullptr;
  };

  void BuildWindow();
  QWidget* BuildRangePanels();
  QWidget* BuildRepeatBox();
  void BuildActions(QBoxLayout& layout);
  void OpenTables();
  void SortClicked(int key);
  void TakeRange(int key);
  void HandOver();

  const masterdata::TCatalogueListMember& member_;
  masterdata::TCatalogueListRange range_;
  TVAccess* list_ = nullptr;
  TVAccess* longTexts_ = nullptr;
  TVAccess* richTexts_ = nullptr;
  TVAccess* further_ = nullptr;

  QButtonGroup* sort_ = nullptr;
  std::vector<TPanel> panels_;
  QLabel* printer_ = nullptr;
  QSpinBox* repeat_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QAbstractButton* drucken_ = nullptr;
  QAbstractButton* anzeigen_ = nullptr;
  QAbstractButton* beenden_ = nullptr;
};

// "&Ausgabe" of a catalogue window: the member's list print shown modally over parent and freed.
// For materials, a non-empty from or to (the shown article as both) starts "von Nr.:" and
// "bis Nr.:" with it; the other members ignore them.
void ShowCatalogueListPrint(TForm_Controll& controll, QWidget* parent,
                            masterdata::TCatalogueList list, const QString& from = {},
                            const QString& to = {}, const print::TPrinters* printers = nullptr,
                            print::TReportOutput* output = nullptr);
