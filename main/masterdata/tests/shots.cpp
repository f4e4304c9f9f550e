// Draws the extended-address dialog and the invoice-address dialog (list and edit view) with
// sample data on a fresh data directory, the files assigned to a customer and the address window
// (its three pages in browse, a customer in edit, a customer another workstation holds, the search
// panel with its list, the turnover panel), and saves them as adrlong.png, adrrechnung-list.png,
// adrrechnung-edit.png, doczuord.png and adressen-*.png into the folder given as the first argument
// (for looking at them).
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>

#include "BTRVTables.h"
#include "Controll.h"
#include "DM_Btrieve.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "DesktopFileManager.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "SchemaTables.h"
#include "Shots.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "masterdata/core/AddressRecord.h"
#include "masterdata/forms/ADRLong.h"
#include "masterdata/forms/ADRRechnung.h"
#include "masterdata/forms/AdressNotebook.h"
#include "masterdata/forms/DocZuOrd.h"
#include "masterdata/forms/LinkOpener.h"
#include "masterdata/tests/ShotDataDir.h"

namespace {

using Fields = std::vector<std::pair<const char*, const char*>>;

// One address record. kz and konto stand apart from the other fields because kz also decides which
// table the record goes into. The field list may have any length, so a sample names only what it
// wants filled.
struct AddressSample {
  const char* kz;
  const char* konto;
  Fields fields;
};

// The address window on sample customers, suppliers and staff.
void AddressWindowShots(TForm_Controll& controll, const TAddressFormServices& forms,
                        const QString& root, const QString& out) {
  // The turnover figures are written out and have to add up by hand: 1200 + 3400,4 + 13650 =
  // 18250,4 for this year and 800 + 3400,4 + 15909,6 = 20110 for the year before.
  const AddressSample samples[] = {
      {"D",
       "10001",
       {{"Key", "MEIER"},
        {"Anrede", "Firma"},
        {"Bezeichn", "Meier Haustechnik GmbH & Co. KG"},
        {"Branche", "Sanitär und Heizung"},
        {"Strasse", "Lindenweg 4a"},
        {"Ort", "12345 Musterstadt"},
        {"Telefon", "0123 45678-0"},
        {"Telefax", "0123 45678-99"},
        {"AutoTelefon", "0171 2345678"},
        {"Ansprech", "Herr Meier"},
        {"Telefon1", "12"},
        {"Rabatt1", "3"},
        {"KundenStdLohn", "58,5"},
        {"Zahlung", "0208"},
        {"Faellig", "14"},
        {"Mwst", "1"},
        {"Bank", "Sparkasse Musterstadt"},
        {"IBAN", "DE02120300000000202051"},
        {"BIC", "BYLADEM1001"},
        {"Gruppe", "A"},
        {"Anlage", "04.03.19"},
        {"Umsatz", "18250,4"},
        {"Umsatzmo1", "1200"},
        {"Umsatzmo2", "3400,4"},
        {"Umsatzmo3", "13650"},
        {"UmsatzVJ", "20110"},
        {"UmsatzVjMo1", "800"},
        {"UmsatzVjMo2", "3400,4"},
        {"UmsatzVjMo3", "15909,6"}}},
      {"D",
       "10002",
       {{"Key", "SCHULZE"},
        {"Anrede", "Frau"},
        {"Bezeichn", "Erika Schulze"},
        {"Strasse", "Am Markt 12"},
        {"Ort", "12345 Musterstadt"},
        {"Telefon", "0123 98765"}}},
      {"D", "10003", {{"Key", "WOHNBAU"}, {"Bezeichn", "Wohnungsbau Nord eG"}}},
      {"K",
       "70001",
       {{"key", "GROSSHANDEL"},
        {"Anrede", "Firma"},
        {"Bezeichn", "Sanitär-Großhandel Süd"},
        {"Strasse", "Industriestraße 7"},
        {"Ort", "23456 Nordhafen"},
        {"Telefon", "0456 1234-0"},
        {"UnsKuNr", "K-4711"},
        {"MindestBw", "150"},
        {"KZahlung", "0314"}}},
      {"P",
       "1000",
       {{"Key", "WAGNER"},
        {"Anrede", "Herr"},
        {"Bezeichn", "Jonas Wagner"},
        {"Strasse", "Birkenallee 3"},
        {"Ort", "12345 Musterstadt"},
        {"GebDatum", "12.05.88"},
        {"Eingestellt", "01.08.12"},
        {"Beruf", "Anlagenmechaniker"},
        {"StdLohn", "24,5"},
        {"UrlaubSoll", "30"},
        {"Urlaub3", "5"},
        {"Urlaub7", "10"},
        {"Krank2", "2"},
        {"PBildDatei", "wagner.jpg"}}},
  };
  // The order matters, as the loop picks index 0 for D, 1 for K and 2 for P. A kind other than D
  // or K is treated as staff.
  const TableId tables[] = {kTableCustomer, kTableSupplier, kTableStaff};
  for (const AddressSample& a : samples) {
    const char kind = a.kz[0];
    TVAccess view;
    view.SetTableName(kind == 'D' ? "DEB_Table" : kind == 'K' ? "KRE_Table" : "PER_Table");
    controll.OpenTable(tables[kind == 'D' ? 0 : kind == 'K' ? 1 : 2], view);
    view.Clear();
    view.SetFieldValue("KZ", std::string(a.kz));
    view.SetFieldValue("Konto", std::string(a.konto));
    // KZ, Konto and Extension are the three fields by which a customer is looked up again further
    // down, so all three are set on each record.
    view.SetFieldValue("Extension", int64_t(0));
    for (const auto& [field, text] : a.fields) view.SetFieldValue(field, std::string(text));
    view.Insert();
  }
  {
    // Creates the folder before saving, as QImage::save does not. The file name must match
    // PBildDatei of the staff sample.
    QDir().mkpath(root + QStringLiteral("Bilder"));
    QImage picture(300, 400, QImage::Format_RGB32);
    picture.fill(QColor(90, 140, 200));
    QPainter painter(&picture);
    painter.setBrush(QColor(240, 210, 180));
    painter.drawEllipse(90, 60, 120, 150);
    painter.setBrush(QColor(60, 60, 60));
    painter.drawRect(50, 230, 200, 170);
    // Finishes drawing before the image is written, since the painter lives on to the end of the
    // block.
    painter.end();
    picture.save(root + QStringLiteral("Bilder/wagner.jpg"), "JPG");
  }
  // Works on a copy: two folders are replaced, the remaining settings are handed back as they
  // were. The indexes count from 0, so 4 and 7 are the fifth and eighth path.
  TControllFirmSettings firm = controll.FirmSettings();
  firm.FirmPaths[4] = QStringLiteral("Notizen/");
  firm.FirmPaths[7] = QStringLiteral("Bilder/");
  controll.SetFirmSettings(firm);
  controll.Firm().Settings.EuroKonv = true;
  controll.Firm().Settings.DialPrefix = QStringLiteral("callto:");

  TAdressNotebookServices services;
  services.Controll = &controll;
  services.Forms = forms;
  services.RootDir = root;
  // Looks the prefix up at each call, so a later change of the setting takes effect without new
  // services.
  services.DialSetting = [&controll] { return controll.Firm().Settings.DialPrefix; };
  // An empty function instead of an unset one: it can be called and makes no sound.
  services.Beep = [] {};
  // Builds a new window for each picture, so page, edit state and open panels do not carry over.
  // The preparation runs after show and before the picture is saved.
  auto shoot = [&](const std::function<void(TAdressNotebook&)>& prepare, const char* name) {
    TAdressNotebook window(services);
    window.resize(820, 720);
    window.show();
    prepare(window);
    SaveShot(window, out + QLatin1String(name));
  };
  using masterdata::AddressButton;
  // Nothing to prepare: the picture shows the window as it opens.
  shoot([](TAdressNotebook&) {}, "adressen-kunden.png");
  shoot([](TAdressNotebook& w) { w.Pages()->setCurrentIndex(1); }, "adressen-lieferanten.png");
  shoot([](TAdressNotebook& w) { w.Pages()->setCurrentIndex(2); }, "adressen-personal.png");
  shoot([](TAdressNotebook& w) { w.Action(AddressButton::Bearbeiten)->trigger(); },
        "adressen-bearbeiten.png");
  shoot(
      [](TAdressNotebook& w) {
        // Editing is switched on first, so the turnover panel is shown for a customer being
        // edited.
        w.Action(AddressButton::Bearbeiten)->trigger();
        w.ToggleTurnoverPanel();
      },
      "adressen-umsatz.png");
  shoot(
      [](TAdressNotebook& w) {
        w.Action(AddressButton::Suchen)->trigger();
        w.activateWindow();
        // The search field is found by its object name. If there is none, the picture is still
        // taken, just without the focus set there.
        if (auto* field = w.findChild<QLineEdit*>(QStringLiteral("DEB_Such1"))) field->setFocus();
        w.Sync();
      },
      "adressen-suchen.png");
  {
    // Another workstation holds customer 10002.
    TVAccess other;
    other.SetTableName("DEB_Table");
    controll.OpenTable(kTableCustomer, other);
    other.SetFieldValue("KZ", std::string("D"));
    other.SetFieldValue("Konto", std::string("10002"));
    other.SetFieldValue("Extension", int64_t(0));
    // Locks customer 10002 without waiting. The view lives until the end of the block, so that the
    // lock is still held while the window below is open.
    other.GetEqual(btrieve::op::kBiasSingleNoWait);
    shoot(
        [](TAdressNotebook& w) {
          // Steps on from 10001 to 10002, the locked record, which follows it both by number and
          // by key. Sync then brings the window up to date before the picture.
          w.Controller().MoveRecord(masterdata::address_move::kNext);
          w.Sync();
        },
        "adressen-nurlesen.png");
  }
  controll.Firm().Settings.DialPrefix.clear();
}

// One record for the address table. The pairs in text are field names and values, so records with
// different fields can stand in one array.
struct Sample {
  const char* konto;
  const char* kz;
  int index;
  std::vector<std::pair<const char*, const char*>> text;
};

}  // namespace

int main(int argc, char** argv) {
  ShotProgram program(argc, argv);
  const QString& out = program.out;
  ShotDataDir& shot = program.data;
  const QString& root = shot.root;
  TForm_Controll& controll = shot.controll;
  controll.Firm().Settings.FibuMandant = 1;
  TDM_Btrieve dm(controll);
  // DefineTable below captures this list by reference, so it must live as long as the services are
  // used.
  const std::vector<TableSchema> schemas = controll_test::TestSchemas();

  // The services hold only pointers to these objects and to dm. They are declared in main so that
  // they outlive every dialog built below.
  TAddressClipboard clipboard;
  TDesktopLinkOpener links;
  TAddressFormServices services;
  services.DataModule = &dm;
  services.DefineTable = [&schemas](const std::string& table, TBTRVTable& view) {
    // The result of the search is dereferenced directly, so the table name passed in must occur in
    // the schemas.
    DefineTable(*FindTableSchema(schemas, table), view);
  };
  services.Clipboard = &clipboard;
  services.Links = &links;
  services.SettingsIniFile = root + QStringLiteral("_Werkora.ini");

  // One account with one A record and three R records. The letters are the ones the two dialogs
  // below are opened with.
  const Sample samples[] = {
      {"10001",
       "A",
       0,
       {{"Name1", "Firma"},
        {"Name2", "Meier Haustechnik GmbH & Co. KG"},
        {"Name3", "Niederlassung Süd"},
        {"Name4", "z. Hd. Frau Dr. Meier-Lüdenscheidt"},
        {"Strasse", "Lindenweg 4a"},
        {"Ort", "12345 Musterstadt"},
        {"Email", "info@meier-haustechnik.de"},
        {"Homepage", "www.meier-haustechnik.de"}}},
      {"10001",
       "R",
       0,
       {{"Name2", "Meier Haustechnik, Buchhaltung"},
        {"Strasse", "Postfach 1201"},
        {"Ort", "12340 Musterstadt"}}},
      {"10001",
       "R",
       0,
       {{"Name1", "Firma"},
        {"Name2", "Meier Immobilien GmbH"},
        {"Strasse", "Am Markt 12"},
        {"Ort", "12345 Musterstadt"},
        {"Telefon", "0123 45678-0"},
        {"Ansprechpartner", "Herr Meier"}}},
      {"10001",
       "R",
       0,
       {{"Name2", "Wohnungsbau Nord eG"},
        {"Strasse", "Hafenstraße 88"},
        {"Ort", "23456 Nordhafen"}}},
  };
  {
    TBTRVTable table;
    // The view gets its fields first, then its file name, and is opened last.
    services.DefineTable("ADR_Table", table);
    table.SetTableName("WR_ADL_1.DAT");
    dm.OpenTable(kTableAddress, table);
    for (const Sample& s : samples) {
      table.Append();
      table.FieldByName("Konto")->SetAsString(s.konto);
      table.FieldByName("KZ")->SetAsString(s.kz);
      for (const auto& [field, text] : s.text) table.FieldByName(field)->SetAsString(text);
      table.Post();
      if (std::string(s.kz) == "R") {
        // The position exists only after Post has stored the record, so an R record is written
        // twice: first inserted, then edited to put its own position into Index. That gives the
        // three R records of the account different values, which Konto and KZ alone do not.
        const uint32_t position = table.GetPositionBookmark();
        table.Edit();
        table.FieldByName("Index")->SetAsInteger(int(position));
        table.Post();
      }
    }
  }

  // Shared by both dialogs below.
  TADRLongRecord customer;
  customer.Reference = QStringLiteral("D");
  {
    TADRLong dialog(services);
    // If the account cannot be opened, the picture is left out and the run goes on.
    if (dialog.InitForAccount(u'A', QStringLiteral("10001"), customer))
      SaveShot(dialog, out + QStringLiteral("adrlong.png"));
  }
  {
    TADRRechnung dialog(services);
    dialog.SetTakeOverOffered(true);
    if (dialog.InitForAccount(u'R', QStringLiteral("10001"), customer)) {
      // Bearbeiten below works on this selection, so the list picture and the edit picture show
      // the same second row. Both come from one dialog, which moves from list to edit view between
      // them.
      dialog.SelectRow(1);
      SaveShot(dialog, out + QStringLiteral("adrrechnung-list.png"));
      dialog.Bearbeiten();
      SaveShot(dialog, out + QStringLiteral("adrrechnung-edit.png"));
    }
  }
  {
    const QString files = root + QStringLiteral("Kunden/10001/");
    // Creates the missing parent folders Kunden and 10001 as well, so the files below can be
    // written.
    QDir().mkpath(files + QStringLiteral("Fotos Baustelle"));
    for (const char* name : {"Angebot 2026-114.txt", "Aufmass Bad.csv"}) {
      // Each QFile is closed by its destructor at the end of its round, so the contents are
      // written out before the paths are dropped on the window.
      QFile file(files + QLatin1String(name));
      file.open(QIODevice::WriteOnly);
      file.write("Werkora\n");
    }
    TDesktopFileManager fileManager;
    TDocZuOrd window(services, &fileManager);
    TDocZuOrdInput input;
    input.Kind = u'D';
    input.Account = QStringLiteral("10001");
    input.SearchTerm = QStringLiteral("MEIER");
    // The two empty strings keep the places of unused lines, so street and town stay fifth and
    // sixth.
    input.AddressLines = {QStringLiteral("Firma"),
                          QStringLiteral("Meier Haustechnik GmbH & Co. KG"),
                          QString(),
                          QString(),
                          QStringLiteral("Lindenweg 4a"),
                          QStringLiteral("12345 Musterstadt")};
    input.DefaultFolder = files;
    if (window.Init(input)) {
      // Drops two files, a folder and a fourth path, "Rechnung alt.pdf", for which no file was
      // created above. The list thus also has an entry without a file on disk.
      window.DropPaths({files + QStringLiteral("Angebot 2026-114.txt"),
                        files + QStringLiteral("Aufmass Bad.csv"),
                        files + QStringLiteral("Fotos Baustelle"),
                        files + QStringLiteral("Rechnung alt.pdf")});
      window.SelectEntry(0);
      SaveShot(window, out + QStringLiteral("doczuord.png"));
    }
  }
  // Runs last because it changes firm settings such as the paths, which the dialogs above are
  // drawn without. It also inserts the customer, supplier and staff records, while the earlier
  // dialogs work on the address table filled in main.
  AddressWindowShots(controll, services, root, out);
  return shot.Finish();
}
