// Draws the material window with sample articles on a fresh data directory (the firm shows copper):
// each of its six pages on an article being edited, the search panel with its second row, and an
// article another workstation holds; saved as material-*.png into the folder given as the first
// argument (for looking at them).
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Controll.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "masterdata/forms/MaterialVerwaltung.h"
#include "masterdata/tests/ShotDataDir.h"

namespace {

// Stores two articles, two stock records and a picture file, then photographs the material window
// in eight states. The data must be complete before the first window opens, since the window is
// started on NYM-315 by its number. Each picture gets a new window, which is activated, brought
// into its state by a small preparation function and saved. The last picture needs a second table
// view that keeps a lock on AD-100 while the window is open. The other dialogs the window could
// call are replaced by functions that answer at once.
void SampleData(ShotDataDir& shot, const QString& root) {
  // Values are passed as text with a decimal comma. Derived prices are written out, not computed,
  // and must be kept in step by hand: 98,50 less 35 and 3 percent gives 62,10, and the factors
  // 1,4, 1,6 and 2 on that give 86,94, 99,36 and 124,20.
  shot.Insert(kTableMaterial, "MAT_Table",
              {{"M_Konto", "NYM-315"},
               {"Key", "KABEL NYM"},
               {"Bezeichn", "Mantelleitung NYM-J 3x1,5 mm²"},
               {"Bez2", "grau, Ring 100 m"},
               {"EAN", "4012345678901"},
               {"Herstell_Nr", "NYMJ3X15"},
               {"ErloesKto", "8400"},
               {"Mwst", "1"},
               {"Altdatum", "04.03.19"},
               {"Neudatum", "12.02.26"},
               {"LiefNr", "70001"},
               {"LiefName", "Elektro-Großhandel Süd"},
               {"Bestell_Nr", "EGS-11820"},
               {"Gruppe", "KAB"},
               {"Warengr", "K12"},
               {"Einheit", "m"},
               {"Rabattgr", "R3"},
               {"Preiseinheit", "100"},
               {"Verkauf", "98,50"},
               {"Rabatt1", "35"},
               {"Rabatt2", "3"},
               {"Einkauf", "62,10"},
               {"Werkpreis", "58,90"},
               {"EinkaufD", "61,45"},
               {"Zeit", "1,5"},
               {"Preiszeit", "1,20"},
               {"Bilddatei", "nym.jpg"},
               {"Zus_Fbez1", "Fracht"},
               {"Zus_Faktor1", "1,03"},
               {"Zus_Fbez2", "Verschnitt"},
               {"Zus_Faktor2", "1,05"},
               {"M_Gemkosten", "12"},
               {"KalkFaktor", "1,25"},
               {"LagerPlatz", "HL-01"},
               {"Festfakt1", "1,4"},
               {"Festpr1", "86,94"},
               {"Festfakt2", "1,6"},
               {"Festpr2", "99,36"},
               {"Festfakt3", "2"},
               {"Festpr3", "124,20"},
               {"Werks_Basis2", "150"},
               {"Werks_Gewicht2", "4,32"},
               {"Werks_Preiseinh2", "100"},
               {"Werks_Art1", "5"},
               {"Werks_Einheit1", "kg"},
               {"Werks_Gewicht1", "12,5"},
               {"Werks_Einkauf1", "4,97"},
               {"UmsatzJ1", "1240"},
               {"UmsatzJ2", "980,5"},
               {"UmsatzJ3", "1502"},
               {"UmsatzVJ1", "1100"},
               {"UmsatzVJ2", "1210"},
               {"UmsatzVJ3", "0"},
               {"UmsatzVJ4", "860"}});
  // Sorts ahead of NYM-315 both by number and by key, so a move to the first record lands on it.
  // The picture of the held article relies on this.
  shot.Insert(kTableMaterial, "MAT_Table",
              {{"M_Konto", "AD-100"},
               {"Key", "ABZWEIGDOSE"},
               {"Bezeichn", "Abzweigdose Aufputz 100 x 100"},
               {"Einheit", "Stück"},
               {"Verkauf", "4,20"},
               {"Einkauf", "2,31"}});
  for (const auto& [place, quantity, available] :
       {std::tuple{"HL-01", "240", "180"}, std::tuple{"BL-02", "0", "35"}}) {
    // LAGERKEY repeats LAGERNR and L_KONTO in one string, justified to 10 and 15 places. The three
    // fields must change together.
    const std::string key = (TForm_Controll::LeftJustify(QLatin1String(place), 10) +
                             TForm_Controll::LeftJustify(QStringLiteral("NYM-315"), 15))
                                .toStdString();
    // The name is chosen by comparing contents through std::string, as comparing the two char
    // pointers would compare addresses.
    shot.Insert(kTableStock, "LAG_Table",
                {{"LAGERNR", place},
                 {"L_KONTO", "NYM-315"},
                 {"LAGERKEY", key.c_str()},
                 {"LAGERNAME", std::string(place) == "HL-01" ? "Hauptlager" : "Baustellenlager"},
                 {"LAGERORT", "Halle 2, Regal 14"},
                 {"LAGERMENGE", quantity},
                 {"VERBESTAND", available},
                 {"RESBESTAND", "60"},
                 {"MINMENGE", "100"},
                 {"MAXMENGE", "500"},
                 {"MELDEBESTAND", "150"},
                 {"ZUGANG", "300"},
                 {"ABGANG", "60"},
                 {"BESTELLTEMENGE", "200"},
                 {"BESTELLDATUM", "02.03.26"}});
  }
  // QImage::save does not create folders, so this one has to exist first. mkpath also succeeds
  // when it is already there.
  QDir().mkpath(root + QStringLiteral("Bilder"));
  QImage picture(320, 240, QImage::Format_RGB32);
  // A new QImage has undefined pixels until it is filled.
  picture.fill(QColor(235, 235, 230));
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(120, 120, 120), 18));
  painter.setBrush(Qt::NoBrush);
  // Four rings with radii 40, 60, 80 and 100. The pen is 18 wide, which leaves a gap of 2 between
  // them, and the outermost reaches 109 from the centre, inside the 120 available.
  for (int r = 40; r <= 100; r += 20) painter.drawEllipse(QPoint(160, 120), r, r);
  // The painter is still in scope, so it is ended by hand to finish drawing before the image is
  // saved.
  painter.end();
  // The file name must match Bilddatei of NYM-315, and the folder must match Pfad8 below.
  picture.save(root + QStringLiteral("Bilder/nym.jpg"), "JPG");
}

}  // namespace

int main(int argc, char** argv) {
  ShotProgram program(argc, argv);
  const QString& out = program.out;
  ShotDataDir& shot = program.data;
  const QString& root = shot.root;
  TForm_Controll& controll = shot.controll;
  SampleData(shot, root);

  TMaterialServices services;
  services.Controll = &controll;
  services.RootDir = root;
  services.Firm.mitCU = true;
  services.Firm.EuroKonv = true;
  services.Firm.DEL1 = 712.4;
  services.Firm.UseSupplierPrices = true;
  // Contains the units used by the sample articles: m, Stück and kg.
  services.Firm.UnitNames = {QStringLiteral("Stück"), QStringLiteral("m"),  QStringLiteral("kg"),
                             QStringLiteral("Std"),   QStringLiteral("qm"), QStringLiteral("Pkt")};
  services.Firm.Ekto2 = QStringLiteral("8400");
  services.Firm.M_GemKosten = QStringLiteral("12");
  services.Firm.BM_Lohn = [] { return 48.0; };
  services.Firm.Pfad5 = root + QStringLiteral("Notizen/");
  services.Firm.Pfad8 = root + QStringLiteral("Bilder/");
  // This and the two callbacks below return default-made results without showing anything, so the
  // run cannot stop at a dialog.
  services.SupplierPrices = [](QWidget*, const masterdata::TLiefPreisInit&) {
    return masterdata::TLiefPreisResult{};
  };
  services.StockDialog = [](QWidget*, const masterdata::TLagerInput&) {
    return masterdata::TLagerResult{};
  };
  services.ChooseMaterial = [](QWidget*) { return QString(); };
  QString openAt;
  // Hands the key over once: exchange returns it and leaves an empty string, so a second call does
  // not open the article again.
  services.TakeOpenAtKey = [&openAt] { return std::exchange(openAt, QString()); };

  // openAt is filled right before FormActivate, so a request for the key from there gets NYM-315.
  // The preparation runs after that, on a window already shown and activated.
  auto shoot = [&](const std::function<void(TMaterialVerwaltung&)>& prepare, const QString& name) {
    TMaterialVerwaltung window(services);
    window.resize(900, 760);
    window.show();
    openAt = QStringLiteral("NYM-315");
    window.FormActivate();
    prepare(window);
    SaveShot(window, out + name);
  };
  // The order must follow the window's tabs, because the index picks both the tab and the file
  // name: page 4 gives material-kupfer.png.
  const char* const pages[] = {"zuschlaege", "lager",  "umsaetze",
                               "festpreise", "kupfer", "werkstoff"};
  for (int page = 0; page < 6; ++page) {
    shoot(
        [page](TMaterialVerwaltung& w) {
          // Each page has its own window, so editing must be switched on anew each time.
          w.Action(masterdata::CatalogueButton::Bearbeiten)->trigger();
          w.Pages()->setCurrentIndex(page);
        },
        QStringLiteral("material-%1.png").arg(QLatin1String(pages[page])));
  }
  shoot(
      [](TMaterialVerwaltung& w) {
        QApplication::setActiveWindow(&w);
        w.Action(masterdata::CatalogueButton::Suchen)->trigger();
        w.ToggleSearchRows();
        // Handling an event can post further ones, such as layout and paint requests, so one pass
        // may not be enough before the picture.
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
      },
      QStringLiteral("material-suchen.png"));
  {
    // Another workstation holds the article.
    TVAccess other;
    other.SetTableName("MAT_Table");
    controll.OpenTable(kTableMaterial, other);
    other.SetFieldValue("M_Konto", std::string("AD-100"));
    // Reads AD-100 with a single-record lock that does not wait. The view stays in scope until the
    // picture is saved, so that the lock is still held when the window reads the record.
    other.GetEqual(btrieve::op::kBiasSingleNoWait);
    shoot(
        [](TMaterialVerwaltung& w) {
          // The window starts on NYM-315 like the others and only then moves to the first record,
          // the locked AD-100.
          w.Controller().MoveRecord(masterdata::move::kFirst);
          w.Sync();
        },
        QStringLiteral("material-nurlesen.png"));
  }
  return shot.Finish();
}
