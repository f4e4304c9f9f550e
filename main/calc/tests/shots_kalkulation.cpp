// Draws the position calculation form on fresh engine files with a sample project: calculation
// mode and parts-list mode, each on the pages "Position" and "Endpreis", the project totals
// worked out, and saves each as a PNG into the folder given as the first argument (for looking at
// them): kalkulation-calc-position.png, -calc-endpreis.png, -parts-position.png,
// -parts-endpreis.png.
#include <QApplication>
#include <QTabWidget>
#include <QTableView>
#include <string>

#include "Controll.h"
#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "EventWait.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "calc/core/CalcState.h"
#include "calc/core/PosKalk.h"
#include "calc/forms/Kalkulation.h"
#include "calc/tests/CalcShotData.h"

namespace {

using calc_shots::F;
using calc_shots::Open;

// A position of the project, linked after previous (0: the first).
uint32_t AddPosition(TVAccess& fkt, TVAccess& pos, int number, const char* text, double quantity,
                     double minutes, double material, double outside, uint32_t previous) {
  pos.Clear();
  pos.SetFieldValue("KZ", std::string("P"));
  pos.SetFieldValue("KOMMNR", TControllKeys::LeftJustify("2026-0142", 10).toStdString());
  pos.SetFieldValue("LOSNR", std::string("01"));
  pos.SetFieldValue("TITELNR", TControllKeys::JustifyKey("1", 10).toStdString());
  pos.SetFieldValue("POSNR", TControllKeys::JustifyKey(QString::number(number), 10).toStdString());
  calc_shots::SetSamplePosition(pos, text, quantity, minutes, material, outside);
  TPos_Kalk engine{calc::KalkSettings{}};
  for (int l = 1; l <= 3; ++l) engine.CalcPosTotal(fkt, pos, l);
  if (pos.Insert() != 0) return 0;
  return calc_shots::Link(pos, previous != 0 ? &pos : nullptr, previous);
}

// Row fields of a parts-list record of the position numbered 1.
void AddPartsRow(TVAccess& pma, int n, const char* art, const char* konto, const char* text,
                 const char* unit, double quantity, double price, int priceKind, double time) {
  pma.Clear();
  pma.SetFieldValue("KommNr", TControllKeys::LeftJustify("2026-0142", 10).toStdString());
  pma.SetFieldValue("Losnr", std::string("01"));
  pma.SetFieldValue("Titel", TControllKeys::JustifyKey("1", 10).toStdString());
  pma.SetFieldValue("PosNR", TControllKeys::JustifyKey("1", 10).toStdString());
  pma.SetFieldValue("Naechst", int64_t(n));
  pma.SetFieldValue("Art1", std::string(art));
  pma.SetFieldValue("Konto", std::string(konto));
  pma.SetFieldValue("Bez1", std::string(text));
  pma.SetFieldValue("Einheit", std::string(unit));
  for (int l = 1; l <= 3; ++l) {
    const std::string level = std::to_string(l);
    pma.SetFieldValue("Menge" + level, quantity);
    pma.SetFieldValue("Fakt" + level, 1.0);
    pma.SetFieldValue("Zeit" + level, time);
    pma.SetFieldValue("Preis" + std::to_string(priceKind) + "_" + level, price);
  }
  pma.Insert();
}

bool Shoot(TKalkulationServices services, TVAccess& fkt, uint32_t position, uint32_t first,
           int mode, const QString& out, const char* name) {
  TKalkulation form(services);
  form.InitPosition(fkt, position, false, mode, QString(), first);
  form.resize(940, mode == TKalkulation::kPartsListMode ? 520 : 300);
  form.show();
  if (!ServeEventsUntil([&] { return !form.TotalsRunning(); }, 10000, 10)) return false;
  const QString stem = out + QStringLiteral("kalkulation-") + QString::fromLatin1(name);
  bool saved = SaveShot(form, stem + QStringLiteral("-position.png"));
  form.PageControl1()->setCurrentIndex(TKalkulation::kPageEndpreis);
  saved = SaveShot(form, stem + QStringLiteral("-endpreis.png")) && saved;
  form.PageControl1()->setCurrentIndex(TKalkulation::kPagePosition);
  form.close();
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  calc_shots::ShotData data;
  TForm_Controll& controll = data.controll;

  TVAccess fkt("VA_FKT"), pos("VA_POS"), pma("VA_PMA");
  if (!Open(controll, fkt, kTableProject, "FKT_Table") ||
      !Open(controll, pos, kTablePosition, "POS_Table") ||
      !Open(controll, pma, kTablePositionParts, "PMA_Table"))
    return 1;
  calc_shots::NewProject(fkt, TControllKeys::LeftJustify("2026-0142", 10));
  fkt.SetFieldValue("AUFEBENE", int64_t(1));
  fkt.SetFieldValue("GEMKOSTEN", 25.0);
  fkt.SetFieldValue("GEMKOSTENDM", 2.5);
  for (int l = 1; l <= 3; ++l) {
    fkt.SetFieldValue("ANGEBLOHN" + std::to_string(l), 48.5);
    fkt.SetFieldValue(F("MULTIPL", 1, l), 1.05);
  }
  if (fkt.Insert() != 0) return 1;

  const uint32_t p1 = AddPosition(fkt, pos, 1, "Kupferrohr 15 mm verlegen", 24, 12, 6.8, 0, 0);
  const uint32_t p2 = AddPosition(fkt, pos, 2, "Kernbohrung DN 100", 4, 35, 0, 18.5, p1);
  AddPosition(fkt, pos, 3, "Heizkörper montieren", 6, 90, 145, 0, p2);
  fkt.SetFieldValue("ERSTEPOS", int64_t(p1));
  if (fkt.Update() != 0) return 1;
  AddPartsRow(pma, 1, "L", "MONT", "Monteur", "Min.", 12, 48.5, 1, 0);
  AddPartsRow(pma, 2, "M", "CU15", "Kupferrohr 15x1 mm", "m", 1, 4.9, 2, 0);
  AddPartsRow(pma, 3, "M", "PF15", "Pressfitting Bogen 90°", "Stk", 0.5, 3.8, 2, 0);

  calc::CalcState state;
  TKalkulationServices services;
  services.Controll = &controll;
  services.State = &state;
  services.Firm.Std_Pro_Tag = 8;
  services.Firm.EM = {QStringLiteral("Stk"), QStringLiteral("m"),   QStringLiteral("m²"),
                      QStringLiteral("Std"), QStringLiteral("kg"),  QStringLiteral("Psch"),
                      QStringLiteral("lfm"), QStringLiteral("ltr"), QStringLiteral("Satz"),
                      QStringLiteral("Min.")};
  if (!Shoot(services, fkt, p1, p1, TKalkulation::kCalculationMode, out, "calc")) return 2;
  if (!Shoot(services, fkt, p1, p1, TKalkulation::kPartsListMode, out, "parts")) return 3;
  return 0;
}
