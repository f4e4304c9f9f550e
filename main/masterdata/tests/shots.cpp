// Draws the extended-address dialog and the invoice-address dialog (list and edit view) with
// sample data on a fresh data directory, and the files assigned to a customer, and saves them as
// adrlong.png, adrrechnung-list.png, adrrechnung-edit.png and doczuord.png into the folder given as
// the first argument (for looking at them).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "BTRVTables.h"
#include "Controll.h"
#include "DM_Btrieve.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "SchemaTables.h"
#include "Shots.h"
#include "masterdata/core/AddressRecord.h"
#include "masterdata/forms/ADRLong.h"
#include "masterdata/forms/ADRRechnung.h"
#include "masterdata/forms/DocZuOrd.h"
#include "masterdata/forms/LinkOpener.h"

namespace {

struct Sample {
  const char* konto;
  const char* kz;
  int index;
  std::vector<std::pair<const char*, const char*>> text;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  QTemporaryDir dir;
  const QString root = dir.path() + u'/';
  const QString data = root + QStringLiteral("DATA/BASE/");
  QDir().mkpath(data);
  DDFSettings.DataPath = data;
  DDFSettings.NewDataFormat = true;
  FirmNo = QStringLiteral("1");
  FirmSettings.FibuMandant = 1;
  auto recorder = std::make_unique<RecordingMessageService>();
  const RecordingMessageService* messages = recorder.get();
  SetMessageService(std::move(recorder));
  TForm_Controll controll;
  TControllEnvironment environment;
  environment.RootDir = root;
  controll.SetEnvironment(environment);
  controll_test::WriteTestDictionary(data);
  TDM_Btrieve dm(controll);
  const std::vector<TableSchema> schemas = controll_test::TestSchemas();

  TAddressClipboard clipboard;
  TDesktopLinkOpener links;
  TAddressFormServices services;
  services.DataModule = &dm;
  services.DefineTable = [&schemas](const std::string& table, TBTRVTable& view) {
    DefineTable(*FindTableSchema(schemas, table), view);
  };
  services.Clipboard = &clipboard;
  services.Links = &links;
  services.SettingsIniFile = root + QStringLiteral("_Werkora.ini");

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
    services.DefineTable("ADR_Table", table);
    table.SetTableName("WR_ADL_1.DAT");
    dm.OpenTable(92, table);
    for (const Sample& s : samples) {
      table.Append();
      table.FieldByName("Konto")->SetAsString(s.konto);
      table.FieldByName("KZ")->SetAsString(s.kz);
      for (const auto& [field, text] : s.text) table.FieldByName(field)->SetAsString(text);
      table.Post();
      if (std::string(s.kz) == "R") {
        const uint32_t position = table.GetPositionBookmark();
        table.Edit();
        table.FieldByName("Index")->SetAsInteger(int(position));
        table.Post();
      }
    }
  }

  TADRLongRecord customer;
  customer.Reference = QStringLiteral("D");
  {
    TADRLong dialog(services);
    if (dialog.InitForAccount(u'A', QStringLiteral("10001"), customer))
      SaveShot(dialog, out + QStringLiteral("adrlong.png"));
  }
  {
    TADRRechnung dialog(services);
    dialog.SetTakeOverOffered(true);
    if (dialog.InitForAccount(u'R', QStringLiteral("10001"), customer)) {
      dialog.SelectRow(1);
      SaveShot(dialog, out + QStringLiteral("adrrechnung-list.png"));
      dialog.Bearbeiten();
      SaveShot(dialog, out + QStringLiteral("adrrechnung-edit.png"));
    }
  }
  {
    const QString files = root + QStringLiteral("Kunden/10001/");
    QDir().mkpath(files + QStringLiteral("Fotos Baustelle"));
    for (const char* name : {"Angebot 2026-114.txt", "Aufmass Bad.csv"}) {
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
    input.AddressLines = {QStringLiteral("Firma"),
                          QStringLiteral("Meier Haustechnik GmbH & Co. KG"),
                          QString(),
                          QString(),
                          QStringLiteral("Lindenweg 4a"),
                          QStringLiteral("12345 Musterstadt")};
    input.DefaultFolder = files;
    if (window.Init(input)) {
      window.DropPaths({files + QStringLiteral("Angebot 2026-114.txt"),
                        files + QStringLiteral("Aufmass Bad.csv"),
                        files + QStringLiteral("Fotos Baustelle"),
                        files + QStringLiteral("Rechnung alt.pdf")});
      window.SelectEntry(0);
      SaveShot(window, out + QStringLiteral("doczuord.png"));
    }
  }
  // A message here means a dialog could not be drawn.
  for (const RecordingMessageService::Message& m : messages->Messages())
    fprintf(stderr, "%s\n", qPrintable(m.text));
  const bool clean = messages->Messages().empty();
  SetMessageService(nullptr);
  return clean ? 0 : 1;
}
