#pragma once
// TPrintOptionsPanel: the printer controls of the print forms that print a layout of their own
// choice (the project list print, the measurement print): the printer with its status lines, the
// paper size, the trays of the first and the following pages, the copies with collation and the
// page range. The choices live in the panel's printer object (Settings()) and reach a report's
// printer settings through HandOver, which the host calls before every print and preview.
//
// What a host may rely on:
// - Printers, their papers and trays come from the capabilities handed in (the workstation's:
//   print/forms SystemPrinterCapabilities); a printer's status texts from PrinterDetails.
// - Show() starts from the defaults every time (one copy, all pages, no collation) and sets the
//   engine's current printer up: the program's current printer when it is listed, else the
//   default printer, else the first. Nothing of the panel is stored.
// - A failing printer query (the capabilities raising) leaves the boxes empty and says so once
//   through the message service; the settings keep what they had.
// - The properties button ("Eigenschaften") does nothing of its own: the host wires or hides it.

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "report/core/WKLabel.h"
#include "report/forms/SystemPrinters.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TWKComboBox;
class TWKSpinEdit;

namespace masterdata {
class TPrinterCapabilities;
}

namespace print {
// What the print forms' panels differ in; the defaults are the full panel.
struct TPrintPanelForm {
  // "folgende:": without it the following pages keep the engine's default tray.
  bool followingTray = true;
  // "automatisch" is added and chosen when the printer reports sizes the engine cannot number;
  // without it the printer's current paper stays shown.
  bool automaticFallback = true;
  // "Sortierung" and "Druckbereich"; without them first and last page are 0, all pages.
  bool pageRange = true;
  // The page spins start enabled (their edits set the range even while "Alle" is checked).
  bool spinsStartEnabled = false;
  // Choosing the first page's tray sets the output tray too; otherwise it stays the set-up's.
  bool firstTraySetsOutputBin = false;
};
}  // namespace print

class TPrintOptionsPanel : public QWidget {
  Q_OBJECT

 public:
  // The texts of "Type:" and "Standort:" for a printer.
  struct TPrinterDetails {
    QString driver;
    QString port;
  };

  // The capabilities are borrowed and must outlive the panel.
  // The printers too; without them the panel keeps a current printer of its own.
  explicit TPrintOptionsPanel(const masterdata::TPrinterCapabilities& capabilities,
                              QWidget* parent = nullptr, print::TPrinters* printers = nullptr,
                              const print::TPrintPanelForm& form = {});
  ~TPrintOptionsPanel() override;

  // The status texts of a printer; by default its make and model and its location as the print
  // system describes it.
  std::function<TPrinterDetails(const QString& printer)> PrinterDetails;

  // ---- Operations of the host
  // The host's show: the printer object with its defaults, the printer list and the set-up of
  // the engine's current printer.
  void Show();
  // Fills "Name:" with the printer list and gives the status texts their first values.
  void ShowPrinterInfo();
  // Reads the chosen printer's papers and trays into the boxes and the settings. Initial: the
  // engine's current printer is selected in "Name:"; otherwise the box's printer becomes the
  // program's current printer and the engine's printer.
  void SetupPrinter(bool initial);
  // The nine settings into the report's printer settings.
  void HandOver(print::TWKQuickRep& report) const;
  const print::TQRPrinterSettings& Settings() const { return settings_; }
  const print::TPrintPanelForm& Form() const { return form_; }

  // ---- The change handlers, as the controls call them
  void PrintersBoxChange();
  void PaperSizeBoxChange();
  void Schacht1BoxChange();
  void Schacht2BoxChange();
  void ExSpinEditChange();
  void SortBoxClick();
  void allPageCheckedClick();
  void fromtoCheckedClick();
  void fromPageSpinChange();
  void toPageSpinChange();

  // ---- Controls, also for tests
  TWKComboBox* PrintersBox() const { return printersBox_; }
  QLabel* StatusText() const { return statusText_; }
  QLabel* TypeText() const { return typeText_; }
  QLabel* StandortText() const { return standortText_; }
  QPushButton* PropertiesButton() const { return properties_; }
  QComboBox* PaperSizeBox() const { return paperSizeBox_; }
  QComboBox* Schacht1Box() const { return schacht1Box_; }
  QComboBox* Schacht2Box() const { return schacht2Box_; }
  TWKSpinEdit* ExSpinEdit() const { return exSpinEdit_; }
  QCheckBox* SortBox() const { return sortBox_; }
  QLabel* SortImage1() const { return sortImage1_; }
  QLabel* SortImage2() const { return sortImage2_; }
  QCheckBox* AllPageChecked() const { return allPageChecked_; }
  QCheckBox* FromtoChecked() const { return fromtoChecked_; }
  TWKSpinEdit* FromPageSpin() const { return fromPageSpin_; }
  TWKSpinEdit* ToPageSpin() const { return toPageSpin_; }
  // The printers of "Name:" and the tray numbers of the tray boxes, in their order.
  const QStringList& Printers() const { return printers_; }
  const std::vector<int>& TrayNumbers() const { return trayNumbers_; }

 private:
  void Build();
  // The engine's current printer's index in the list; -1 for an empty list.
  int CurrentPrinterIndex() const;
  void ShowStatus(const QString& printer);
  void ClearBoxes();
  // The message of a failed query, once per operation.
  void QueryFailed(const QString& reason);
  // The engine tray index of the selected entry's tray number into `bin`; no index, no change.
  void TakeTray(const QComboBox* box, int& bin);
  void SetPageRange(bool all);

  const masterdata::TPrinterCapabilities& capabilities_;
  const print::TPrintPanelForm form_;
  print::TPrinters ownPrinters_;
  print::TPrinters& printerSet_;
  print::TQRPrinterSettings settings_;
  QStringList printers_;
  std::vector<int> trayNumbers_;
  int paperIndex_ = 0;
  // Set while code fills the boxes, so that their signals change nothing.
  bool filling_ = false;

  TWKComboBox* printersBox_ = nullptr;
  QLabel* statusText_ = nullptr;
  QLabel* typeText_ = nullptr;
  QLabel* standortText_ = nullptr;
  QPushButton* properties_ = nullptr;
  QComboBox* paperSizeBox_ = nullptr;
  QComboBox* schacht1Box_ = nullptr;
  QComboBox* schacht2Box_ = nullptr;
  TWKSpinEdit* exSpinEdit_ = nullptr;
  QCheckBox* sortBox_ = nullptr;
  QLabel* sortImage1_ = nullptr;
  QLabel* sortImage2_ = nullptr;
  QCheckBox* allPageChecked_ = nullptr;
  QCheckBox* fromtoChecked_ = nullptr;
  TWKSpinEdit* fromPageSpin_ = nullptr;
  TWKSpinEdit* toPageSpin_ = nullptr;
  QWidget* sortGroup_ = nullptr;
  QWidget* rangeGroup_ = nullptr;
};
