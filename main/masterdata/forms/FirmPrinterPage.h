// TFirmPrinterPage: the page "Drucker" of the firm window, the only place where the workstation's
// printer table is edited. One row (TDrFoPanel) per entry under the column header, "Neu" (layout
// kinds from the chooser "Drucker-Formularzuordnung"), "Löschen" (the focused row, after asking)
// and a context menu to import another table file and to save the rows as a text file.
//
// The page creates its table with itself and saves it when it goes, whatever became of the firm
// data; deleting and importing save and reload it at once. A row reaches the table when the focus
// leaves it; besides that, a new row is written when it is made and the focused row when the page
// goes or imports, so that no row on the page is lost. At most 25 rows exist, as the table holds.
// Messages go through the message service. Main thread only.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "masterdata/core/FormPrinterTable.h"
#include "masterdata/forms/DrFoPanel.h"
#include "masterdata/forms/FirmPrinterPageBase.h"
#include "report/core/PrinterCapabilities.h"

class QAction;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// What the page stands on, handed in by the firm window.
struct TFirmPrinterPageServices {
  // Whose table it is; its settings folder is where the import dialog starts.
  masterdata::TFormPrinterOwner Owner;
  // The workstation's printers; required.
  std::shared_ptr<const masterdata::TPrinterCapabilities> Printers;
  // The application's current printer; unset, empty or not among the printers: the default one.
  std::function<QString()> CurrentPrinter;
  // Makes a printer the application's current one (reading a row's printer does); unset: nothing.
  std::function<void(const QString& printer)> SetCurrentPrinter;
  // The program's root folder, ending in "/": the text export starts in its "DATA/", and the
  // current folder returns to it after the import dialog. Empty: the current folder stays.
  QString RootDir;
  // A file to open (it must exist) and a file to write (asking before overwriting), chosen over
  // parent under title in folder with a Qt file filter; empty when cancelled. Unset: the
  // desktop's file dialog.
  using TFileChooser = std::function<QString(QWidget* parent, const QString& title,
                                             const QString& folder, const QString& filter)>;
  TFileChooser ChooseImportFile;
  TFileChooser ChooseExportFile;
  // The chooser "Drucker-Formularzuordnung" over parent: fills names, sets choice (the name
  // under the list cursor) and answers whether it was taken over. Unset: TFIRDrFoAnlage, modal.
  std::function<bool(QWidget* parent, QStringList& names, QString& choice)> ChooseForms;
  // The time stamped on the text export; unset: now.
  std::function<QDateTime()> Now;
};

class TFirmPrinterPage : public TFirmPrinterPageBase {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("Betriebsparameter");
  static constexpr int kMaxRows = masterdata::TGetFormularPrinter::kSlots;

  explicit TFirmPrinterPage(TFirmPrinterPageServices services, QWidget* parent = nullptr);
  // Writes the focused row and saves the table.
  ~TFirmPrinterPage() override;

  void BuildOnce() override;
  void SetReadOnly(bool readOnly) override;

  masterdata::TGetFormularPrinter& Table() { return *table_; }
  // The rows in row order.
  const std::vector<TDrFoPanel*>& Rows() const { return rows_; }
  // The first row of that caption, or nullptr.
  TDrFoPanel* Row(const QString& formName) const;
  QPushButton* NeuButton() const { return neu_; }
  QPushButton* LoeschenButton() const { return loeschen_; }
  QAction* ImportAction() const { return import_; }
  QAction* ExportAction() const { return export_; }

  // The page's events, for the buttons, the context menu and tests.
  void Neu();
  void Loeschen();
  void Import();
  void ExportText();

 private:
  void Build();
  void FreeRows();
  TDrFoPanel* AddRow(const QString& formName);
  TDrFoPanel* NewRow(const QString& formName);
  void WriteFocusedRow();
  bool RowsFull() const;
  QString Choose(const TFirmPrinterPageServices::TFileChooser& chooser, bool save,
                 const QString& title, const QString& folder, const QString& filter);

  TFirmPrinterPageServices services_;
  TDrFoPanelContext rowContext_;
  std::unique_ptr<masterdata::TGetFormularPrinter> table_;
  std::vector<TDrFoPanel*> rows_;
  QVBoxLayout* rowsLayout_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QLabel* configInfo_ = nullptr;
  QPushButton* neu_ = nullptr;
  QPushButton* loeschen_ = nullptr;
  QAction* import_ = nullptr;
  QAction* export_ = nullptr;
  bool built_ = false;
};
