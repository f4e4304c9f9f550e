// TForm_EFB: the price-sheet window. One page per printed form page (221 and 222 with two pages
// each, 223 in the variants without and with subcontractor services), each a scroll area over a
// plain drawing of its form with the edits in its rows; the edits carry the sheets' field names.
// The window reads the exchange files once when it is made (Create fails with the reason when the
// position list cannot be read), computes with the sheets' core and keeps nothing: closing asks
// unless the header dialog was cancelled on the first showing.
//
// Dialogs run through RunDialog (exec by default) and questions through the message service, so
// tests drive them without blocking.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "pricesheets/core/ExchangeFiles.h"
#include "pricesheets/core/IntList.h"
#include "pricesheets/core/SheetData.h"
#include "pricesheets/core/SheetValues.h"
#include "pricesheets/forms/SheetDesigner.h"
#include "pricesheets/forms/SheetPrint.h"
#include "report/core/ReportPages.h"

class IniFile;
class MessageService;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace pricesheets {

struct TEFBServices {
  MessageService* Messages = nullptr;
  // Runs a modal dialog of the window; the result of exec.
  std::function<int(QDialog&)> RunDialog;
  // Shows the printed pages of the active sheet (the report preview), with the designer of its
  // layout where the sheet offers one (else empty); empty: "Drucken" is disabled.
  std::function<void(QWidget* owner, const print::TReportPages& pages, const TDesignLayout& design)>
      ShowPages;
  // The folder of the layout files that replace the built-in ones ("SYSTEM/EFB/"), and the
  // folders the layout designer starts in.
  TSheetDesignerPlaces Places;
};

class TForm_EFB : public QDialog {
  Q_OBJECT
 public:
  // Reads both files; nullptr with error set when the position list cannot be read.
  static std::unique_ptr<TForm_EFB> Create(QWidget* parent, const TExchangeFileNames& files,
                                           TEFBServices services, QString& error);

  ~TForm_EFB() override;

  void SetProjekt(int projektId, int fktId);
  void decodeData(const QString& txt);
  void Recalculate();
  void FillPositionSheets();
  void Kopfdaten();
  void PositionAuswaehlen();
  void ToggleTimeUnit();
  void ToggleFremdl();
  // "Drucken": the pages of the active sheet; false when the user declined a blank 223. design,
  // when given, gets the designer of the sheet's layout for the sheets that offer it.
  bool PrintActive(print::TReportPages& pages, TDesignLayout* design = nullptr);
  QCheckBox* Querformat() const { return querformat_; }

  const TData& Data() const { return data_; }
  const TPositionTable& Mem() const { return mem_; }
  const TIntList& PosList() const { return posList_; }
  bool Closed() const { return closed_; }
  bool HoursShown() const { return hours_; }
  QTabWidget* Pages() const { return pages_; }
  // The text of every sheet field by name.
  TSheetFields Fields() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TForm_EFB(QWidget* parent, const TExchangeFileNames& files, TEFBServices services,
            std::vector<TPositionLine> lines);
  void BuildPages();
  QWidget* AddPage(const QString& name, const QString& caption);
  QLineEdit* Field(QWidget* page, const QString& name, bool editable);
  void AddHeader(QWidget* sheet, class QGridLayout* grid, int& row, const QString& bieter,
                 const QString& vergabe, const QString& massnahme, const QString& angebot,
                 const QString& datum);
  std::vector<TPrintPage> PrintPages(std::initializer_list<int> indexes) const;
  void FirstShow();
  void PageChanged();
  void SetField(const QString& name, const QString& text);
  int RunDialog(QDialog& dialog);

  TExchangeFileNames files_;
  TEFBServices services_;
  std::unique_ptr<IniFile> ini_;
  TPositionTable mem_;
  TData data_;
  TIntList posList_;
  bool closed_ = false;
  bool beforeShow_ = true;
  bool hours_ = true;
  bool confirmedClose_ = false;
  QTabWidget* pages_ = nullptr;
  QTreeWidget* posListe_ = nullptr;
  QTreeWidget* posListeFremdl_ = nullptr;
  QCheckBox* querformat_ = nullptr;
  std::vector<QPushButton*> pageButtons223_;
  std::vector<QWidget*> sheetPages_;
  QWidget* fremdlPage_ = nullptr;
  QWidget* firstPage223_ = nullptr;
};

}  // namespace pricesheets
