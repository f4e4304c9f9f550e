/*
 * Runs list reports, hands their pages to a preview or a printer, and builds the dialog frame such
 * prints stand on. RunListReport yields pages only when there is something to deliver, and
 * DeliverListPages takes them from there. The dialog opens catalogue views through its controller,
 * owns them until it is destroyed and gives out plain pointers to them. The chooser's panel
 * borrows such views, so the destructor detaches it before closing them. Shown() is the derived
 * dialog's hook, run after the window has been placed.
 */
#include "report/forms/ListPrintDialog.h"

#include <QBoxLayout>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <exception>

#include "Controll.h"
#include "MessageService.h"
#include "VAccess.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportOutput.h"
#include "report/forms/PrintSettingsPanel.h"
#include "report/forms/SystemPrinters.h"
#include "report/forms/WKGetReportPanel.h"

namespace print {

std::optional<TReportPages> RunListReport(TWKQuickRep& report) {
  TReportPages pages;
  // An exception derived from std::exception ends here as a message; the caller sees the same
  // empty result as for a report without data and need not report anything itself.
  try {
    TReportEngine engine;
    pages = engine.Run(report);
  } catch (const std::exception& e) {
    CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Werkora"),
                                 QString::fromUtf8(e.what()));
    return std::nullopt;
  }
  if (pages.pages.empty()) {
    CurrentMessageService().Show(
        MessageKind::Information, QStringLiteral("Werkora"),
        QStringLiteral(
            "Die Reporterstellung ist beendet.\r\nEs wurden keine Daten zur Anzeige gefunden."));
    return std::nullopt;
  }
  return pages;
}

bool DeliverListPages(const TReportPages& pages, bool preview, const TPreviewOptions& options,
                      TPrintSettingsPanel& panel, TReportOutput* output) {
  if (preview) {
    // Without an output a preview ends quietly: false, and no message.
    if (!output) return false;
    // A list goes to nobody in particular.
    output->MailRecipient.clear();
    output->Preview(pages, options);
    return true;
  }
  QString error;
  // A false result with an empty error text is passed on without a message.
  if (!panel.Print(pages, output, &error)) {
    if (!error.isEmpty())
      CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Werkora"), error);
    return false;
  }
  return true;
}

// printers_ is a reference, so a list handed in must outlive the dialog. Without one it binds to
// ownPrinters_, which is declared before it.
TListPrintDialog::TListPrintDialog(TForm_Controll& controll, QWidget* parent,
                                   const TPrinters* printers, TReportOutput* output)
    : QDialog(parent),
      controll_(controll),
      printers_(printers ? *printers : ownPrinters_),
      output_(output) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
}

TListPrintDialog::~TListPrintDialog() {
  // The chooser's panel goes with the window; it must not read the views after they closed.
  if (chooserPanel_) {
    // The panel is a child widget that Qt deletes in the base class destructor, after the derived
    // dialog's members and views_ are gone. Callback and view pointers must therefore be cleared
    // here.
    TWKGetReport& chooser = Chooser();
    chooser.OnItemClick = nullptr;
    chooser.VAccess1 = chooser.VAccess2 = chooser.VAccess3 = chooser.VAccess4 = nullptr;
  }
  for (const std::unique_ptr<TVAccess>& view : views_) view->Close();
}

// Call AddChooserPanel first: until then chooserPanel_ is null and there is no chooser to return.
TWKGetReport& TListPrintDialog::Chooser() const {
  return chooserPanel_->Chooser();
}

void TListPrintDialog::AddChooserPanel(QBoxLayout& layout) {
  chooserPanel_ = new TWKGetReportPanel(&controll_, output_, this);
  chooserPanel_->setObjectName(QStringLiteral("WKGetReport1"));
  chooserPanel_->setMinimumSize(200, 250);
  layout.addWidget(chooserPanel_, 1);
}

QLabel* TListPrintDialog::AddPrinterBox(QBoxLayout& layout) {
  auto* box = new QGroupBox(QStringLiteral("Drucker"), this);
  box->setObjectName(QStringLiteral("GroupBox3"));
  auto* boxLayout = new QVBoxLayout(box);
  auto* printer = new QLabel(box);
  printer->setObjectName(QStringLiteral("labAktDrucker"));
  boxLayout->addWidget(printer);
  layout.addWidget(box);
  ShowPrinterName(*printer, printers_);
  return printer;
}

TListPrintButtons AddListPrintButtons(QWidget& parent, QBoxLayout& layout) {
  auto* row = new QHBoxLayout;
  const auto button = [&](const char* text, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(text), &parent);
    b->setObjectName(QString::fromUtf8(name));
    // Push buttons in a QDialog are auto-default by default; without this the Enter key could
    // start a print.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
  };
  TListPrintButtons buttons;
  buttons.drucken = button("&Drucken", "BtnDrucken");
  buttons.anzeigen = button("&Anzeigen", "BtnAnzeigen");
  buttons.beenden = button("Be&enden", "BtnBeenden");
  row->addStretch();
  layout.addLayout(row);
  return buttons;
}

QProgressBar* NewPrintProgressBar(QWidget* parent) {
  auto* progress = new QProgressBar(parent);
  progress->setObjectName(QStringLiteral("ProgressBar1"));
  progress->setRange(0, 100);
  progress->setValue(0);
  progress->setTextVisible(false);
  return progress;
}

TVAccess* TListPrintDialog::OpenListView(TableId n, const char* name) {
  if (n == 0) return nullptr;
  const TTableDef* def = TControllTables::TableDef(n);
  // The name given wins, then the table's stem, then an empty name for a number without a
  // definition.
  auto view = std::make_unique<TVAccess>(name ? name : def ? def->Stem : "");
  if (def) view->SetTableName(def->DdfTable);
  controll_.OpenTable(n, *view);
  // The vector may move its unique_ptrs as it grows, but the views stay where they are, so
  // pointers returned earlier remain valid.
  views_.push_back(std::move(view));
  return views_.back().get();
}

void TListPrintDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous events come from the window system, for example on restoring a minimised window;
  // they must neither move the dialog nor run Shown() again.
  if (event->spontaneous()) return;
  // With an available area of 1920 x 1040 at 0,0 and a dialog of 400 x 300 the centres are 959,519
  // and 199,149, so the dialog moves to 760,370.
  if (const QScreen* screen = this->screen())
    move(screen->availableGeometry().center() - rect().center());
  Shown();
}

// Accepting and rejecting both pass through here. The folder is set back before the base class
// ends the dialog, so code reacting to the end already finds the root folder; an empty root leaves
// the folder alone.
void TListPrintDialog::done(int result) {
  if (const QString root = controll_.Environment().RootDir; !root.isEmpty()) QDir::setCurrent(root);
  QDialog::done(result);
}

}  // namespace print
