// Draws the six pages of the firm window (and the sub-pages of "Betriebsdaten" and "System") on
// the default firm file of a fresh data directory with a few sample values, and saves them as
// firm-*.png into the folder given as the first argument (for looking at them). The page
// "Drucker" holds a stand-in that only says so.
#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Shots.h"
#include "VAccess.h"
#include "masterdata/forms/FirmPrinterPageBase.h"
#include "masterdata/forms/Firm_MDIChild.h"
#include "masterdata/tests/ShotDataDir.h"

namespace {

// Lets the firm window be drawn without asking the machine for printers. The label is made in the
// constructor, so BuildOnce has nothing left to build and SetReadOnly nothing to lock.
class StandInPrinterPage : public TFirmPrinterPageBase {
 public:
  explicit StandInPrinterPage(QWidget* parent) : TFirmPrinterPageBase(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("(Druckerzuordnung je Formular)"), this));
  }
  void BuildOnce() override {}
  void SetReadOnly(bool) override {}
};

// Overwrites the named fields of one existing firm record and never inserts. The layout decides
// which field names apply to the same table: record 1 is opened as FIR_Table, record 3 as
// FIR_TX_Table.
void Fill(ShotDataDir& shot, int record, const char* layout,
          const std::vector<std::pair<const char*, const char*>>& fields) {
  TVAccess view;
  view.SetTableName(layout);
  shot.controll.OpenTable(kTableFirm, view);
  view.SetFieldValue("FirNr", TFieldValue(int64_t(record)));
  // The key must be set before this lookup and the other fields after it, since the read fills the
  // record that Update writes back. A nonzero status leaves the file unchanged.
  if (view.GetEqual() != 0) return;
  for (const auto& [field, text] : fields) view.SetFieldValue(field, std::string(text));
  view.Update();
}

}  // namespace

int main(int argc, char** argv) {
  ShotProgram program(argc, argv);
  ShotDataDir& shot = program.data;
  Fill(shot, 1, "FIR_Table",
       {{"Name1", "Elektro Huber GmbH"},
        {"Name2", "Meisterbetrieb"},
        {"Strasse", "Lindenstraße 12"},
        {"Ort", "80331 München"},
        {"Telefon", "089 123456"},
        {"Bank1", "Stadtsparkasse"},
        {"IBAN1", "DE02700202700010108669"},
        {"Mittellohn", "42"},
        {"NK_P_Direkt", "80"},
        {"NK_P_Allgem", "20"}});
  Fill(shot, 3, "FIR_TX_Table",
       {{"F_Text1", "Zahlbar innerhalb #1 Tagen ohne Abzug."},
        {"F_Text2", "Bei Zahlung bis #6 gewähren wir #2 % Skonto."}});

  TFirm_MDIChildServices services;
  services.Controll = &shot.controll;
  services.DataPath = shot.data;
  services.OptionMF = true;
  services.Settings = [] {
    TFirmSettings s;
    s.EuroKurs = 1.95583;
    return s;
  };
  // Made with new and given the window's own parent widget, which owns it in the usual Qt way.
  services.PrinterPage = [](QWidget* parent) { return new StandInPrinterPage(parent); };
  TFirm_MDIChild window(services);
  window.resize(760, 560);
  window.show();
  QApplication::processEvents();

  // Must follow the tab order of Pages(), as the tab index picks the name: page 4 is saved as
  // firm-system.png.
  const char* const names[] = {"betriebsdaten", "voreinstellung", "zahlungstexte",
                               "laufwerke",     "system",         "drucker"};
  for (int page = 0; page < 6; ++page) {
    window.Pages()->setCurrentIndex(page);
    QApplication::processEvents();
    SaveShot(window, program.out + QStringLiteral("firm-%1.png").arg(QLatin1String(names[page])));
  }
  // The loop above ends on page 5, so the page holding the sub-tabs has to be brought to the front
  // before they are drawn.
  window.Pages()->setCurrentIndex(TFirm_MDIChild::Betriebsdaten);
  auto* firmTabs = window.findChild<QTabWidget*>(QStringLiteral("FirmTabs"));
  const char* const firmSubs[] = {"blz", "iban", "mwst", "erloes"};
  for (int sub = 0; sub < 4; ++sub) {
    firmTabs->setCurrentIndex(sub);
    QApplication::processEvents();
    SaveShot(window, program.out + QStringLiteral("firm-betrieb-%1.png").arg(firmSubs[sub]));
  }
  window.Pages()->setCurrentIndex(TFirm_MDIChild::System);
  auto* systemTabs = window.findChild<QTabWidget*>(QStringLiteral("SystemTabs"));
  // Starts at 1, as firm-system.png already shows the page before any sub-tab is switched here.
  // The number in the name is the tab index.
  for (int sub = 1; sub < 3; ++sub) {
    systemTabs->setCurrentIndex(sub);
    QApplication::processEvents();
    SaveShot(window, program.out + QStringLiteral("firm-system-%1.png").arg(sub));
  }
  return shot.Finish();
}
