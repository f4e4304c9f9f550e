// TDrFoPanel: one row of the printer page, the printer, paper, trays and copies of one layout
// kind. It reads a printer's capabilities into its lists when its printer is set from the table,
// when it is new and whenever the user picks another printer; it writes itself into its table
// (SetEntry) when the focus leaves it, unless it is Deleted. Entering it gives it the info
// background, leaving it the button face.
//
// A row whose stored printer is not installed shows the stored name in red with nothing selected.
// Until the user picks a printer in it, such a row writes its stored printer, paper and trays back
// as they were (only the copies from its field), so that visiting it loses nothing.
//
// The page owns the rows and the context, which outlives them. Main thread only.
#pragma once

#include <QFrame>
#include <QMetaObject>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "masterdata/core/FormPrinterTable.h"
#include "report/core/PrinterCapabilities.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QSpinBox;

// What the rows of a page share.
struct TDrFoPanelContext {
  const masterdata::TPrinterCapabilities* Printers = nullptr;
  // The application's current printer; unset, empty or not among the printers: the default one.
  std::function<QString()> CurrentPrinter;
  // Makes a printer the application's current one; unset: nothing.
  std::function<void(const QString& printer)> SetCurrentPrinter;
};

class TDrFoPanel : public QFrame {
  Q_OBJECT

 public:
  // The tray lists keep the first trays of a printer, the table stores codes up to kMaxBinCode.
  static constexpr int kMaxTrays = 65;
  static constexpr int kMinCopies = 1;
  static constexpr int kMaxCopies = 99;
  // Caption, printer, paper, first page, following pages, copies; the page's column header uses
  // the same widths, margins and spacing.
  static constexpr std::array<int, 6> kColumnWidths = {110, 180, 160, 130, 130, 50};
  static constexpr int kMargin = 4;
  static constexpr int kSpacing = 4;

  enum class Colour { Left, Entered, Marked };

  // A row's frame and its column layout (margins, spacing); the column header is made the same.
  static QHBoxLayout* ColumnLayout(QFrame* frame);

  TDrFoPanel(const TDrFoPanelContext& context, QWidget* parent = nullptr);
  ~TDrFoPanel() override;

  QString FormName() const;
  void SetFormName(const QString& name);
  // The selected printer; empty when none is selected.
  QString Printers() const;
  // Selects the printer of that name (ignoring case) and reads its capabilities; an absent name
  // is shown in red with nothing selected.
  void SetPrinters(const QString& name);
  // The paper index 0..120 of the paper shown.
  int PaperSize() const;
  void SetPaperSize(int index);
  // The bin code of the selected tray; 0 for none and for codes above kMaxBinCode.
  int Bin1() const;
  int Bin2() const;
  // Selects the first tray with that code (0 counts as 1); none: the selection stays.
  void SetBin1(int code);
  void SetBin2(int code);
  int Duplicates() const;
  void SetDuplicates(int copies);
  bool HasFocus() const { return hasFocus_; }
  masterdata::TGetFormularPrinter* DataBase() const { return dataBase_; }
  void SetDataBase(masterdata::TGetFormularPrinter* table) { dataBase_ = table; }
  bool Deleted() const { return deleted_; }
  void SetDeleted(bool deleted) { deleted_ = deleted; }

  // The printer index found when the printer was set (-1 for a new row or a missing printer).
  int PrinterIndex() const { return printerIndex_; }
  // The printer set from the table is not installed (and the user has not picked another).
  bool PrinterMissing() const { return stored_.has_value(); }

  // The printer list: every printer, the application's current one selected, no capabilities.
  void FillPrinterList();
  // Fills the row from a table entry: Printers, then paper, trays and copies.
  void FillFromEntry(const masterdata::TFormPrinterEntry& entry);
  // The selected printer (none: the default one) becomes the application's current printer and
  // its papers and trays fill the lists; copies 1.
  void ReadPrinterCapabilities();
  // SetEntry of the row into its table, unless Deleted.
  void WriteEntry();
  void SetColour(Colour colour);

  // The texts shown, for the text export.
  masterdata::TFormPrinterTextRow TextRow() const;

  QComboBox* PrinterList() const { return printers_; }
  QComboBox* PaperList() const { return papers_; }
  QComboBox* Bin1List() const { return bins1_; }
  QComboBox* Bin2List() const { return bins2_; }
  QSpinBox* Copies() const { return copies_; }

 private:
  void FocusChanged(QWidget* now);
  void PrinterPicked(int index);
  void SetMissingLook(bool missing);
  int BinOf(const QComboBox* list) const;
  void SelectBin(QComboBox* list, int code);

  const TDrFoPanelContext& context_;
  masterdata::TGetFormularPrinter* dataBase_ = nullptr;
  QLabel* caption_ = nullptr;
  QComboBox* printers_ = nullptr;
  QComboBox* papers_ = nullptr;
  QComboBox* bins1_ = nullptr;
  QComboBox* bins2_ = nullptr;
  QSpinBox* copies_ = nullptr;
  std::vector<int> binCodes_;  // of the trays in list order
  int printerIndex_ = -1;
  int pickedPrinter_ = -1;  // the printer list's index the capabilities were read for
  std::optional<masterdata::TFormPrinterEntry> stored_;  // of a missing printer
  bool hasFocus_ = false;
  bool deleted_ = false;
  QMetaObject::Connection focusConnection_;
};
