#pragma once
// The frame the list print dialogs of the catalogue and address windows share: a fixed-size
// dialog with the layout chooser's panel, the current printer's box and the views the chooser
// walks. Shown, it stands in the middle of its screen; closed, it sets the current folder back
// to the program's root folder. Going, it takes the views from the chooser and closes them.

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "TableIds.h"
#include "report/core/ReportPages.h"
#include "report/forms/SystemPrinters.h"

class QBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;
class TForm_Controll;
class TVAccess;

namespace print {

class TPrintSettingsPanel;
class TReportOutput;
class TWKGetReport;
class TWKGetReportPanel;
class TWKQuickRep;
struct TPreviewOptions;

// The list prints' buttons "&Drucken", "&Anzeigen" and "Be&enden" (BtnDrucken, BtnAnzeigen,
// BtnBeenden) on parent, in a row from the left added to layout; none is a default button.
struct TListPrintButtons {
  QPushButton* drucken = nullptr;
  QPushButton* anzeigen = nullptr;
  QPushButton* beenden = nullptr;
};
TListPrintButtons AddListPrintButtons(QWidget& parent, QBoxLayout& layout);

// The prints' progress bar (ProgressBar1): 0 to 100, at 0, without text.
QProgressBar* NewPrintProgressBar(QWidget* parent);

// The pages of a prepared list report; none when nothing is to go out, after the message: the
// engine's error, or that no data was found.
std::optional<TReportPages> RunListReport(TWKQuickRep& report);
// The pages into output's preview (for nobody in particular, with options), or printed on the
// panel's printer with its error shown; false when nothing went out.
bool DeliverListPages(const TReportPages& pages, bool preview, const TPreviewOptions& options,
                      TPrintSettingsPanel& panel, TReportOutput* output);

class TListPrintDialog : public QDialog {
  Q_OBJECT

 public:
  ~TListPrintDialog() override;

  TWKGetReportPanel* ChooserPanel() const { return chooserPanel_; }
  TWKGetReport& Chooser() const;

 protected:
  // Without printers the dialog shows the system's default printer as the current one. The
  // chooser's previews and prints go to output (nullptr: nowhere).
  TListPrintDialog(TForm_Controll& controll, QWidget* parent, const TPrinters* printers = nullptr,
                   TReportOutput* output = nullptr);

  // The chooser's panel (WKGetReport1), stretched into layout.
  void AddChooserPanel(QBoxLayout& layout);
  // The box "Drucker" (GroupBox3) with the current printer's name; returns its label.
  QLabel* AddPrinterBox(QBoxLayout& layout);
  // A view of catalogue table n, opened, named name (the table's stem without one) and kept until
  // the dialog goes; nullptr for n 0. A table that does not open has been reported by the opener;
  // the list then prints nothing.
  TVAccess* OpenListView(TableId n, const char* name = nullptr);

  // Each time the dialog is shown by the program (not by the window system), once centred.
  virtual void Shown() = 0;

  void showEvent(QShowEvent* event) override;
  void done(int result) override;

  TForm_Controll& controll_;

 private:
  TPrinters ownPrinters_;
  const TPrinters& printers_;
  TReportOutput* output_ = nullptr;
  std::vector<std::unique_ptr<TVAccess>> views_;
  TWKGetReportPanel* chooserPanel_ = nullptr;
};

}  // namespace print
