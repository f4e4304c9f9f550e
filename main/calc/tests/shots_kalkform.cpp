// Draws the calculation editor on fresh engine files with a small project (a lot, two titles,
// four positions) open on the page "Position", its rows loaded and totalled, and saves it as
// kalkform-position.png into the folder given as the first argument (for looking at it).
#include <QApplication>
#include <string>

#include "Controll.h"
#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "EventWait.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "calc/core/CalcState.h"
#include "calc/core/DMKalk.h"
#include "calc/forms/KalkForm.h"
#include "calc/forms/KalkFormWidgets.h"
#include "calc/tests/CalcShotData.h"

namespace {

using calc_shots::Chain;
using calc_shots::F;
using calc_shots::Open;

const QString kKey = TControllKeys::LeftJustify("2026-0142", 10);

void AddPosition(Chain& chain, TVAccess& pos, const char* titelNr, const char* posNr,
                 const char* text, double quantity, double minutes, double material,
                 double outside) {
  chain.Head(pos, "P", "01", titelNr, posNr);
  calc_shots::SetSamplePosition(pos, text, quantity, minutes, material, outside);
  chain.Add(pos);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  calc_shots::ShotData data;
  TForm_Controll& controll = data.controll;

  TVAccess fkt("VA_FKT"), los("VA_LOS"), titel("VA_TITEL"), pos("VA_POS");
  if (!Open(controll, fkt, kTableProject, "FKT_Table") ||
      !Open(controll, los, kTableLot, "LOS_Table") ||
      !Open(controll, titel, kTableTitle, "Titel_Table") ||
      !Open(controll, pos, kTablePosition, "POS_Table"))
    return 1;
  calc_shots::NewProject(fkt, kKey);
  fkt.SetFieldValue("BEZEICHN", std::string("Sanierung Schulzentrum"));
  fkt.SetFieldValue("ANREDE", std::string("Stadtverwaltung"));
  fkt.SetFieldValue("BRANCHE", std::string("Hochbauamt"));
  fkt.SetFieldValue("STRASSE", std::string("Marktplatz 4"));
  fkt.SetFieldValue("ORT", std::string("74523 Lindenau"));
  fkt.SetFieldValue("BETR1", std::string("Heizungs- und Sanitärinstallation"));
  fkt.SetFieldValue("BETR2", std::string("Bauabschnitt 2, Turnhalle"));
  fkt.SetFieldValue("KONTO", std::string("10042"));
  fkt.SetFieldValue("DATUM", std::string("12.03.2026"));
  fkt.SetFieldValue("AUFEBENE", int64_t(1));
  fkt.SetFieldValue("TRECHNR", int64_t(1));
  fkt.SetFieldValue("GEMKOSTEN", 25.0);
  fkt.SetFieldValue("GEMKOSTENDM", 2.5);
  for (int l = 1; l <= 3; ++l) {
    fkt.SetFieldValue("ANGEBLOHN" + std::to_string(l), 48.5);
    fkt.SetFieldValue(F("MULTIPL", 1, l), 1.05);
  }
  if (fkt.Insert() != 0) return 1;

  Chain chain{kKey};
  chain.Head(los, "L", "01", "", "");
  los.SetFieldValue("L_BEZ1", std::string("Heizung"));
  chain.Add(los);
  chain.Head(titel, "T", "01", "1", "");
  titel.SetFieldValue("T_BEZ1", std::string("Rohrleitungen"));
  chain.Add(titel);
  AddPosition(chain, pos, "1", "1", "Kupferrohr 15 mm verlegen", 24, 12, 6.8, 0);
  AddPosition(chain, pos, "1", "2", "Kernbohrung DN 100", 4, 35, 0, 18.5);
  chain.Head(titel, "T", "01", "2", "");
  titel.SetFieldValue("T_BEZ1", std::string("Heizflächen"));
  chain.Add(titel);
  AddPosition(chain, pos, "2", "3", "Heizkörper montieren", 6, 90, 145, 0);
  AddPosition(chain, pos, "2", "4", "Thermostatventil einbauen", 6, 15, 22.4, 0);
  fkt.SetFieldValue("ERSTEPOS", int64_t(chain.first));
  if (fkt.Update() != 0) return 1;
  fkt.Unlock();

  calc::CalcState state;
  TKalkFormServices services;
  services.Controll = &controll;
  services.State = &state;
  services.Firm.Std_Pro_Tag = 8;
  services.RootDir = data.root;
  services.ChooseProject = [](QWidget*) { return QString(); };
  TKalkForm form(services);
  AttachKalkFormWidgets(form);
  form.resize(1100, 600);
  form.show();
  form.OpenProject(QStringLiteral("2026-0142"));
  if (!ServeEventsUntil(
          [&] {
            return form.isEnabled() && form.DMKalk().Loaded() && !form.DMKalk().TotalsRunning();
          },
          20000, 10))
    return 2;
  form.ShowRow(2);
  if (!ServeEventsUntil([&] { return !form.DMKalk().TotalsRunning(); }, 20000, 10)) return 3;
  form.ShowProjectColumns();
  bool saved = SaveShot(form, out + QStringLiteral("kalkform-position.png"));
  // The other pages with their sheets, on the same project.
  const struct {
    int page;
    const char* file;
  } pages[] = {{TKalkForm::kPageEndpreis, "kalkform-endpreis.png"},
               {TKalkForm::kPageGruppen, "kalkform-gruppen.png"},
               {TKalkForm::kPageDeckung, "kalkform-deckung.png"},
               {TKalkForm::kPageZuschlag, "kalkform-zuschlag.png"}};
  for (const auto& p : pages) {
    form.GoToPage(p.page);
    if (!ServeEventsUntil([&] { return !form.DMKalk().TotalsRunning(); }, 20000, 10)) return 3;
    QApplication::processEvents();
    saved = SaveShot(form, out + QString::fromLatin1(p.file)) && saved;
  }
  form.ShowRow(0);
  QApplication::processEvents();
  saved = SaveShot(form, out + QStringLiteral("kalkform-los.png")) && saved;
  return saved ? 0 : 4;
}
