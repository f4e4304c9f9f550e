// Draws the services window with a sample service on a fresh data directory: the service being
// edited with a parts list of several kinds and the fixed-price panel shown, and the profit and
// risk dialog of it; saved as lei-*.png into the folder given as the first argument (for looking
// at them).
#include <QApplication>
#include <QFrame>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Controll.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "VAccess.h"
#include "WKLangtextEdit.h"
#include "masterdata/core/WKLMA_RWK.h"
#include "masterdata/forms/GW_Form.h"
#include "masterdata/forms/LeistungNotebook.h"
#include "masterdata/tests/ShotDataDir.h"

namespace {

// Builds one line of the parts list. The five prices go into Preis1_1 to Preis5_1 and are added up
// in EP, which counts on a new PartEntry starting at zero.
masterdata::PartEntry Part(const char* kind, const char* number, const char* text, double quantity,
                           std::array<double, 5> prices, const char* unit) {
  masterdata::PartEntry e;
  e.ST_Art = kind;
  e.Konto = number;
  e.Bez1 = text;
  e.Einheit = unit;
  e.Menge1 = quantity;
  e.Fakt1 = 1;
  e.Preis1_1 = prices[0], e.Preis2_1 = prices[1], e.Preis3_1 = prices[2];
  e.Preis4_1 = prices[3], e.Preis5_1 = prices[4];
  for (double p : prices) e.EP += p;
  // Kind "L" gives its quantity in minutes and its price per hour, hence the 60: 50 minutes at 54
  // make 45. Other kinds multiply directly, as 8 stones at 3.9 make 31.2. kind is turned into a
  // string because comparing the pointer would compare addresses.
  e.GP = quantity * e.EP / (std::string(kind) == "L" ? 60 : 1);
  return e;
}

void SampleData(ShotDataDir& shot) {
  TForm_Controll& controll = shot.controll;
  // The totals are stored figures that have to agree: Netto1 to Netto5 add up to the EP of 101,3.
  // Times 1,1 that is 111,43, and times 1,25 it is 126,63 after rounding, the two fixed prices.
  shot.Insert(kTableService, "LEI_Table",
              {{"L_Konto", "MW-240"},
               {"Key", "MAUERWERK"},
               {"Bezeichn", "Mauerwerk KS 24 cm"},
               {"Bez2", "Kalksandstein, Dünnbettmörtel"},
               {"Gruppe", "ROH"},
               {"Einheit", "m2"},
               {"MwSt", "1"},
               {"Zeit1", "50"},
               {"Netto1", "45"},
               {"Netto2", "38,6"},
               {"Netto3", "12"},
               {"Netto4", "4,5"},
               {"Netto5", "1,2"},
               {"EP", "101,3"},
               {"VK", "128,5"},
               {"Festfakt1", "1,1"},
               {"Festpr1", "111,43"},
               {"Festfakt2", "1,25"},
               {"Festpr2", "126,63"}});
  TVAccess lei;
  lei.SetTableName("LEI_Table");
  controll.OpenTable(kTableService, lei);
  TVAccess lma;
  lma.SetTableName("LMA_Table");
  controll.OpenTable(kTableServiceParts, lma);
  masterdata::TWKLMA_RWK engine;
  engine.Items()[0] = Part("M", "KS-240", "KS-Stein 24 cm", 8, {0, 3.9, 0, 0, 0}, "Stück");
  engine.Items()[1] = Part("M", "DBM-25", "Dünnbettmörtel 25 kg", 0.2, {0, 16, 0, 0, 0}, "Sack");
  // 50 minutes at 54 an hour give 45, matching Zeit1 and Netto1 of the service above.
  engine.Items()[2] = Part("L", "L-MAU", "Maurer", 50, {54, 0, 0, 0, 0}, "Min.");
  engine.Items()[3] = Part("G", "G-KRAN", "Kran", 0.1, {0, 0, 0, 45, 0}, "Std");
  engine.Items()[4] = Part("F", "F-GER", "Gerüststellung", 1, {0, 0, 12, 0, 0}, "m2");
  engine.Items()[5] = Part("X", "", "Kleinmaterial", 1, {0, 0, 0, 0, 1.2}, "psch");
  // Brings lei onto the service just inserted. Write_Parts is given this view as the service the
  // parts belong to, so the lookup has to come first.
  lei.SetIndexNumber(0);
  lei.SetFieldValue("L_Konto", std::string("MW-240"));
  lei.GetEqual();
  engine.Write_Parts(lma, lei);
  TVAccess ltx, lxn;
  ltx.SetTableName("LTX_Table");
  lxn.SetTableName("LTX_Neu_Table");
  controll.OpenTable(kTableLongText, ltx);
  controll.OpenTable(kTableLongTextRich, lxn);
  // The editor is never shown; it serves to store the long text under the service's number through
  // its own saving code. Both long-text tables must be open by then.
  TLTX_Edit editor;
  editor.SetValue({QStringLiteral("Mauerwerk aus Kalksandstein, 24 cm dick, im Dünnbettverfahren"),
                   QStringLiteral("einschließlich aller Nebenarbeiten.")});
  editor.SaveLongText(&ltx, &lxn, QStringLiteral("MW-240"), QStringLiteral("S"));
}

}  // namespace

int main(int argc, char** argv) {
  ShotProgram program(argc, argv);
  const QString& out = program.out;
  ShotDataDir& shot = program.data;
  SampleData(shot);

  TLei_NotebookServices services;
  services.Controll = &shot.controll;
  services.UnitNames = {QStringLiteral("m2"), QStringLiteral("Std"), QStringLiteral("Stück"),
                        QStringLiteral("%")};
  // The same hourly wage as the price in the "Maurer" line, so that wage and parts list fit
  // together.
  services.BM_Lohn = [] { return 54.0; };
  services.FactorTable = [] {
    masterdata::profitrisk::TFactorTable table{};
    table[0] = {1.25, 1.3, 1.4};
    table[1] = {1.10, 1.15, 1.2};
    table[2] = {1.08, 1.1, 1.12};
    table[3] = {1.05, 1.1, 1.15};
    table[4] = {0, 0, 0};
    return table;
  };
  services.ChooseService = [](QWidget*) { return std::optional<TLeiChoice>(); };
  // Set once, as a single window is opened; TakeOpenAtKey leaves it empty afterwards.
  QString openAt = QStringLiteral("MW-240");
  services.TakeOpenAtKey = [&openAt] { return std::exchange(openAt, QString()); };
  // Takes the place of running the dialog and waiting for a user: it shows it, lets events run,
  // takes the picture and returns to the window. The picture must be taken in here, while the
  // dialog passed by reference is sure to exist.
  services.ShowProfitRisk = [&out](TGW_Form& dialog) {
    // Modal as in the program: the window being edited is not left for it.
    dialog.setWindowModality(Qt::ApplicationModal);
    // Comes after the modality is set, because Qt applies a change of modality to a visible window
    // only once it is hidden and shown again.
    dialog.show();
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    SaveShot(dialog, out + QStringLiteral("lei-gewinn-wagnis.png"));
  };

  TLei_Notebook window(services);
  window.resize(900, 760);
  window.show();
  // Opens the window at MW-240 by way of TakeOpenAtKey, so it must come before editing is started.
  window.FormActivate();
  window.Action(masterdata::CatalogueButton::Bearbeiten)->trigger();
  window.ToggleFixedPrices();
  for (int i = 0; i < 10; ++i) QApplication::processEvents();
  window.Sync();
  SaveShot(window, out + QStringLiteral("lei-stueckliste.png"));
  // Comes last, as it leads to ShowProfitRisk and the second picture; the window has been saved by
  // then without the dialog.
  window.KalkButtonClick();
  return shot.Finish();
}
