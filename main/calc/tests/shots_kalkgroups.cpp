// Draws the pages "Gruppen" and "Deckung" of the calculation editor over a small project (three
// calculation groups, one lot with two titles) and saves them as kalkgroups-gruppen.png and
// kalkgroups-deckung.png into the folder given as the first argument (for looking at them).
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "OvcFields.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "calc/core/PosKalkRules.h"
#include "calc/core/TimeUnits.h"
#include "calc/forms/KalkGroupPanel.h"
#include "calc/tests/CalcShotData.h"
#include "calc/tests/RowListStore.h"

namespace {

// The rows of the shown project; positions priced as the background calculation would.
class ShotStore : public calc_testing::RowListStore {
 public:
  void CalcRow(calc::TKalkZeile& row, int index, bool) override {
    Price(row);
    SetRow(index, row);
  }
  void WriteRow(int) override {}
  void StartTotals(bool, bool) override {}
  void SetLevel(int l) override { level = l; }
  int Level() const override { return level; }
  calc::TKalkTotals Totals() const override { return {}; }
  double Multipl(int, int) const override { return 1; }
  void SetMultipl(int, int, double) override {}

  static void Price(calc::TKalkZeile& row) {
    for (int l = 1; l <= calc::kCalcLevels; ++l) {
      double price = 0;
      for (int k = 1; k <= calc::kCostKinds; ++k) {
        row.Wert[k][l] = calc::Round2(row.Faktor[k][l] * row.Netto[k][l]);
        price += row.Wert[k][l];
      }
      row.Preis[l] = price;
    }
  }

  int level = 1;
};

calc::TKalkZeile Heading(char art, const char* titel, const char* bez) {
  calc::TKalkZeile r;
  r.Art = art;
  r.LosNr = QStringLiteral("01");
  r.TitelNr = TControllKeys::JustifyKey(QString::fromLatin1(titel), 10);
  r.Bez = QString::fromUtf8(bez);
  return r;
}

// A position of title with wage, material and outside-service cost per unit and minutes.
calc::TKalkZeile Position(const char* titel, const char* gruppe, double menge, double lohn,
                          double material, double fremd, double minutes) {
  calc::TKalkZeile r = Heading('P', titel, "");
  r.Gruppe = QString::fromLatin1(gruppe);
  r.Menge = menge;
  for (int l = 1; l <= calc::kCalcLevels; ++l) {
    r.Netto[1][l] = lohn;
    r.Netto[2][l] = material;
    r.Netto[3][l] = fremd;
    r.Zeit1[l] = minutes;
    for (int k = 1; k <= calc::kCostKinds; ++k) r.Faktor[k][l] = k == 1 ? 1.25 : 1.18 + 0.02 * l;
  }
  ShotStore::Price(r);
  return r;
}

void AddGroup(TVAccess& grp, const char* konto, const char* bez) {
  grp.Clear();
  grp.SetFieldValue("Konto", std::string(konto));
  grp.SetFieldValue("Bez1", std::string(bez));
  grp.Insert();
}

// A page of the editor as the window lays it out: widgets top to bottom.
bool Shoot(const std::vector<QWidget*>& widgets, const QString& file) {
  QWidget page;
  auto* layout = new QVBoxLayout(&page);
  for (QWidget* w : widgets) {
    layout->addWidget(w);
    w->show();
  }
  page.resize(760, 620);
  const bool saved = SaveShot(page, file);
  for (QWidget* w : widgets) w->setParent(nullptr);
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  calc_shots::ShotData data;
  TForm_Controll& controll = data.controll;

  TVAccess fkt("VA_FKT"), grp("VA_GRP");
  if (!calc_shots::Open(controll, fkt, kTableProject, "FKT_Table") ||
      !calc_shots::Open(controll, grp, kTableCalcGroup, "GRP_Table"))
    return 1;
  calc_shots::NewProject(fkt, TControllKeys::LeftJustify("2026-0142", 10));
  fkt.SetFieldValue("ANREDE", std::string("Firma"));
  fkt.SetFieldValue("BEZEICHN", std::string("Stadtwerke Nordheim"));
  fkt.SetFieldValue("BETR1", std::string("Neubau Betriebshof"));
  if (fkt.Insert() != 0) return 1;
  AddGroup(grp, "100", "Kabel und Leitungen");
  AddGroup(grp, "200", "Verteiler und Schaltschränke");

  ShotStore store;
  store.rows = {
      Heading('L', "", "Elektroinstallation"),    Heading('T', "1", "Leitungsverlegung"),
      Position("1", "100", 120, 2.4, 1.85, 0, 3), Position("1", "100", 85, 3.1, 4.2, 0, 4),
      Position("1", "300", 6, 18.5, 0, 42, 25),   Heading('T', "2", "Verteilung"),
      Position("2", "200", 1, 240, 1380, 0, 480), Position("2", "200", 4, 36, 95.5, 0, 45)};
  calc::KalkMultipliers endMult = {};
  calc::KalkSheetHost host;
  host.Store = &store;
  host.EndMult = &endMult;
  host.Groups = [&] { return &grp; };
  host.Project = [&] { return &fkt; };
  host.TimeText = [](double minutes) { return calc::TotalTimeText(minutes, 1, 8); };

  calc::TKalkGroupPanel sheet(host);
  QWidget* panel = sheet.PanelGRP();
  sheet.LoadGroupList(0);
  bool saved = Shoot({sheet.GroupTable(), panel}, out + QStringLiteral("kalkgroups-gruppen.png"));

  // What the window does on "Deckung".
  panel->findChild<QLabel*>(QStringLiteral("LabelFD"))->setText(QStringLiteral("Deckung"));
  for (const QString& name :
       {QStringLiteral("GRP_FN1"), QStringLiteral("GRP_FN2"), QStringLiteral("GRP_FN3"),
        QStringLiteral("GRP_FN4"), QStringLiteral("GRP_FN5"), QStringLiteral("GRP_FNges")}) {
    auto* f = panel->findChild<TOvcPictureField*>(name);
    f->SetPictureMask(QStringLiteral("#####.##"));
    f->setEnabled(true);
  }
  panel->findChild<QLabel*>(QStringLiteral("Label46"))->setVisible(true);
  panel->findChild<QLabel*>(QStringLiteral("ZeitGD"))->setVisible(true);
  sheet.FillCoverage();
  sheet.CoverageList()->findChild<QListWidget*>(QStringLiteral("ListBox1"))->setCurrentRow(2);
  saved =
      Shoot({panel, sheet.CoverageList()}, out + QStringLiteral("kalkgroups-deckung.png")) && saved;
  return saved ? 0 : 1;
}
