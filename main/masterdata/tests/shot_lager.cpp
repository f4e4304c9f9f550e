// Draws the stock list window (browse, a new location, a deletion awaiting its second press) and
// the stock dialog of one article (its records, a receipt being booked, a new record choosing its
// location) with sample data on a fresh data directory, and saves them as lagerliste*.png and
// lager*.png into the folder given as the first argument (for looking at them).
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>

#include "Controll.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "VAccess.h"
#include "masterdata/forms/Lager.h"
#include "masterdata/forms/LagerForm.h"
#include "masterdata/tests/ShotDataDir.h"
#include "masterdata/tests/ShotWindows.h"

namespace {

// The texts of one stock location. The pointers refer to string literals, so they stay valid for
// the whole run.
struct Location {
  const char* number;
  const char* key;
  const char* name;
  const char* place;
};

const Location kLocations[] = {
    {"1", "HAUPTLAGER", "Hauptlager", "Werkhalle Nord"},
    {"2", "KELLER", "Kellerlager", "Haus 2, UG"},
    {"3", "FAHRZEUG1", "Kundendienstwagen 1", "MU-KD 101"},
    {"4", "FAHRZEUG2", "Kundendienstwagen 2", "MU-KD 102"},
    {"10", "BAUSTELLE", "Baustellencontainer", "Am Markt 12"},
    {"20", "AUSSEN", "Außenlager", "Hof hinten"},
};

// What one location holds of the sample article. number and name repeat those of an entry in
// kLocations and have to match it.
struct Stock {
  const char* number;
  const char* name;
  const char* place;
  double quantity, available, receipts, issues, minimum, maximum;
};

// In each row available is receipts less issues: 200 - 80 = 120, 40 - 5 = 35, 20 - 8 = 12.
// Together they make 167, the total quantity given to the dialog further down, so a change here
// has to be carried over there.
const Stock kStock[] = {
    {"1", "Hauptlager", "Regal 4, Fach 2", 120, 120, 200, 80, 50, 300},
    {"2", "Kellerlager", "Haus 2, UG", 0, 35, 40, 5, 0, 0},
    {"3", "Kundendienstwagen 1", "MU-KD 101", 12, 12, 20, 8, 10, 25},
};

}  // namespace

int main(int argc, char** argv) {
  ShotProgram program(argc, argv);
  const QString& out = program.out;
  ShotDataDir& shot = program.data;
  TForm_Controll& controll = shot.controll;

  {
    TVAccess lli;
    lli.SetTableName("LLI_Table");
    controll.OpenTable(kTableStockLocation, lli);
    for (const Location& l : kLocations) {
      // Empties the record, so that no value of the previous location remains in a field.
      lli.Clear();
      lli.SetFieldValue("Konto", std::string(l.number));
      lli.SetFieldValue("Key", std::string(l.key));
      lli.SetFieldValue("Name", std::string(l.name));
      lli.SetFieldValue("Ort", std::string(l.place));
      lli.Insert();
    }
    TVAccess lag;
    lag.SetTableName("LAG_Table");
    controll.OpenTable(kTableStock, lag);
    for (const Stock& s : kStock) {
      lag.Clear();
      lag.SetFieldValue("LAGERNR", std::string(s.number));
      // The article number the dialog is opened with below; records under another number would not
      // belong to it.
      lag.SetFieldValue("L_KONTO", std::string("CU-15"));
      // A key of fixed width: the location padded to 10 characters, then the article padded to 15.
      // Location 1 gives "1", nine blanks, "CU-15" and ten blanks, 25 characters in all. Without
      // the padding the article would not start at the same position for "1" and "10".
      lag.SetFieldValue("LAGERKEY", (QString::fromLatin1(s.number).leftJustified(10) +
                                     QStringLiteral("CU-15").leftJustified(15))
                                        .toStdString());
      lag.SetFieldValue("LAGERNAME", std::string(s.name));
      lag.SetFieldValue("LAGERORT", std::string(s.place));
      lag.SetFieldValue("LAGERMENGE", s.quantity);
      lag.SetFieldValue("VERBESTAND", s.available);
      lag.SetFieldValue("ZUGANG", s.receipts);
      lag.SetFieldValue("ABGANG", s.issues);
      lag.SetFieldValue("MINMENGE", s.minimum);
      lag.SetFieldValue("MAXMENGE", s.maximum);
      lag.SetFieldValue("BESTELLTEMENGE", 50.0);
      lag.SetFieldValue("BESTELLDATUM", std::string("12.03.26"));
      lag.Insert();
    }
  }

  TLagerFormServices listServices;
  listServices.Controll = &controll;
  const TWindowShots<TLagerForm, TLagerFormServices> shootList{
      listServices, out, {700, 520}, [](TLagerForm&) { QApplication::processEvents(); }, 0};
  shootList([](TLagerForm& w) { w.SetActiveRow(2); }, "lagerliste.png");
  shootList(
      [](TLagerForm& w) {
        // Starts the new entry before its fields are filled. Number 5 is free in the sample data,
        // and nothing is saved, so the later pictures still show six locations.
        w.Neu();
        w.findChild<QLineEdit*>(QStringLiteral("Nummer"))->setText(QStringLiteral("5"));
        w.findChild<QLineEdit*>(QStringLiteral("Suchbegriff"))
            ->setText(QStringLiteral("WERKSTATT"));
      },
      "lagerliste-neu.png");
  shootList(
      [](TLagerForm& w) {
        w.SetActiveRow(3);
        // Called once, which leaves the deletion waiting; a second call would be the confirming
        // press.
        w.Loeschen();
      },
      "lagerliste-loeschen.png");
  shootList(
      [](TLagerForm& w) {
        w.Suchen();
        // The search field is "SuchBegriff" with a capital B, while the entry field used above is
        // "Suchbegriff". Object names are compared with case, so the two must not be mixed up.
        auto* key = w.findChild<QLineEdit*>(QStringLiteral("SuchBegriff"));
        key->setFocus();
        key->setText(QStringLiteral("FAHR"));
        // Set after the search text, so that a row chosen in answer to the text can't replace this
        // one.
        w.SetActiveRow(5);
      },
      "lagerliste-suchen.png");

  TLagerServices services;
  services.Controll = &controll;
  // The dialog is told about the article through this structure. Its number has to be the L_KONTO
  // of the stock records, and mainPlace is the number of "Hauptlager".
  masterdata::TLagerInput input;
  input.articleNo = QStringLiteral("CU-15");
  input.mainPlace = QStringLiteral("1");
  input.searchKey = QStringLiteral("KUPFERROHR 15");
  input.description1 = QStringLiteral("Kupferrohr 15 x 1,0 mm");
  input.description2 = QStringLiteral("Stangen zu 5 m, blank");
  input.totalQuantity = 167;
  input.averagePurchasePrice = 4.12;
  input.lastPurchasePrice = 4.35;
  // Init has to run before show, so that the dialog already knows its article when it appears.
  const auto shootDialog = [&](const std::function<void(TLager&)>& prepare, const char* name) {
    TLager dialog(services);
    dialog.Init(input);
    dialog.resize(760, 460);
    dialog.show();
    QApplication::processEvents();
    prepare(dialog);
    SaveShot(dialog, out + QLatin1String(name));
  };
  shootDialog([](TLager& d) { d.ListClicked(1); }, "lager.png");
  shootDialog(
      [](TLager& d) {
        d.Buchen();
        // The receipt is typed but not confirmed, so the stock stays as it was for the next
        // picture.
        d.findChild<QLineEdit*>(QStringLiteral("BuchZugang"))->setText(QStringLiteral("25"));
      },
      "lager-buchen.png");
  // Locations 4, 10 and 20 have no record for this article yet, so there are places left for a new
  // one.
  shootDialog([](TLager& d) { d.Anlegen(); }, "lager-neu.png");

  return shot.Finish();
}
