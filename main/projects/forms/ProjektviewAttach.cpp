/*
 * Connects the project overview window with its outputs and its two result pages.
 * WithProjektviewOutputs completes the services, and since the window takes them by value, it has
 * to run before the window is created. AttachProjektviewPages then works on the finished window:
 * it creates one shared state, passes pointers to it to both pages and places them in their hosts.
 * Both pages write to the same result table, which is why it is emptied on a page change.
 */
#include "projects/forms/ProjektviewAttach.h"

#include <QDate>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>
#include <memory>

#include "BTRVTables.h"
#include "Controll.h"
#include "DM_Btrieve.h"
#include "GetFir_Para.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "projects/core/OverviewEvaluationTable.h"
#include "projects/forms/Projektprint.h"
#include "projects/forms/ProjektviewAccrualPage.h"
#include "projects/forms/ProjektviewEvaluationPage.h"

namespace {

// What both pages share, living as long as the window.
class PagesState : public QObject {
 public:
  // The engine is built from the member, not from the parameter of the same name, because the
  // caller passes a temporary. The member settings must therefore stay declared before engine.
  PagesState(QObject* window, const calc::KalkSettings& settings)
      : QObject(window), settings(settings), engine(this->settings) {}

  calc::KalkSettings settings;
  TPos_Kalk engine;
  projects::OverviewResults results;
  TBTRVTable bookings;
  bool bookingsDefined = false;
};

void PageOutput(QWidget& host) {
  // Looks the page up at each call, so the service can be set before any page exists. A host
  // without a page does nothing.
  if (auto* page = host.findChild<TOverviewGridPage*>()) page->Output();
}

}  // namespace

TProjektviewServices WithProjektviewOutputs(TProjektviewServices services) {
  if (!services.ProjectListPrint) {
    TForm_Controll* controll = services.Controll;
    print::TPrinters* printers = services.Printers;
    print::TReportOutput* output = services.Output;
    // Captures the pointers one by one, since services is a local copy that is returned. The
    // firm's settings are read at each click, whereas the pages keep those read when they were
    // attached.
    services.ProjectListPrint = [controll, printers, output](QWidget& window) {
      if (!controll) return;
      TProjektprintServices print;
      print.printerList = printers;
      print.output = output;
      TProjektprint dialog(*controll, calc::KalkSettings::FromFirm(controll->Firm().Settings),
                           print, &window);
      dialog.exec();
    };
  }
  if (!services.EvaluationOutput) services.EvaluationOutput = PageOutput;
  if (!services.AccrualOutput) services.AccrualOutput = PageOutput;
  return services;
}

void AttachProjektviewPages(TProjektview& window, const TProjektviewServices& services) {
  const TFirmSettings firm =
      services.Controll ? services.Controll->Firm().Settings : TFirmSettings();
  auto* state = new PagesState(&window, calc::KalkSettings::FromFirm(firm));
  if (services.DataModule && services.DefineTable) {
    try {
      services.DefineTable("BEL_Table", state->bookings);
      state->bookings.SetTableName("WR_BEL_1.DAT");
      // Set last, so it is true only when both the definition and the file name went through. If
      // not, the pages get neither the table nor a function to open it.
      state->bookingsDefined = true;
    } catch (const std::exception&) {
      state->bookingsDefined = false;
    }
  }

  TProjektviewResultServices pages;
  pages.Projects = &window.FKTP();
  pages.Positions = &window.POSP();
  pages.Lines = &window.ZAHLP();
  pages.Engine = &state->engine;
  pages.Results = &state->results;
  pages.Controll = services.Controll;
  pages.Settings = &state->settings;
  pages.Printers = services.Printers;
  pages.Output = services.Output;
  if (state->bookingsDefined) {
    pages.Bookings = &state->bookings;
    TDM_Btrieve* dataModule = services.DataModule;
    // Opens the table on first use and returns at once when it is already active. A failure to
    // open comes back as false, never as an exception. The data module pointer is copied because
    // services is only a reference for the length of this call.
    pages.OpenBookings = [dataModule](TBTRVTable& table) {
      if (table.Active()) return true;
      try {
        return dataModule->OpenTable(kTableCostBooking, table);
      } catch (const std::exception&) {
        return false;
      }
    };
  }

  const auto host = [](QWidget* widget, TOverviewGridPage* page) {
    auto* layout = widget->layout();
    if (!layout) layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
  };
  auto* evaluation = new TProjektviewEvaluationPage(pages, window.EvaluationHost());
  host(window.EvaluationHost(), evaluation);
  auto* accrual = new TProjektviewAccrualPage(pages, window.AccrualHost());
  host(window.AccrualHost(), accrual);
  accrual->SetDefaultDates(QDate::currentDate());

  QObject::connect(window.Pages(), &QTabWidget::currentChanged, evaluation,
                   [evaluation, accrual](int page) {
                     // Without this, a page would be entered with the rows the other one computed.
                     // Going to "Projekte" clears nothing.
                     if (page == TProjektview::kPageAuswertung) evaluation->ClearResults();
                     if (page == TProjektview::kPageAbgrenzung) accrual->ClearResults();
                   });
}
