// Pictures of the take-over wizard's pages to look at, on a program root with a few addresses and
// an address window waiting in the main program. Argument: the folder for the pictures.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "BTRVTables.h"
#include "Entries.h"
#include "SchemaTables.h"
#include "ShotRoot.h"
#include "Shots.h"
#include "masterdata/core/PhoneDirectory.h"
#include "phoneplugin/core/Assistent.h"
#include "phoneplugin/forms/Oberflaeche.h"

using namespace phoneplugin;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// SYSTEM/DDF_DIR, the firm file and the addresses of the pictures.
void FillRoot(const QString& root) {
  QDir().mkpath(root + "SYSTEM");
  // The first line names the data folder relative to the root, in DOS notation; it is the same
  // folder as DATA/BASE below, where the tables are created.
  WriteFile(root + "SYSTEM/DDF_DIR", "DATA\\BASE\\\r\nWERKORA\r\n");
  const std::vector<TableSchema> schemas = LoadSchemaDirectory(
      (QCoreApplication::applicationDirPath() + QStringLiteral("/schema")).toStdString());
  const std::string data = (root + "DATA/BASE/").toStdString();
  // The data file is created from the schema first, then the table object gets its fields from the
  // same schema and opens that file. The address table below follows the same order.
  CreateDataFile(*FindTableSchema(schemas, "FIR_Table"), data + "WR_FIR_1.DAT");
  TBTRVTable firm;
  DefineTable(*FindTableSchema(schemas, "FIR_Table"), firm);
  firm.SetTableName(data + "WR_FIR_1.DAT");
  firm.Open();
  firm.Append();
  // Firm number 1 matches the _1 in both file names.
  firm.FieldByName("FirNr")->SetAsInteger(1);
  firm.Post();
  firm.Close();
  CreateDataFile(*FindTableSchema(schemas, "DEB_Table"), data + "WR_ADR_1.DAT");
  TBTRVTable adr;
  DefineTable(*FindTableSchema(schemas, "DEB_Table"), adr);
  adr.SetTableName(data + "WR_ADR_1.DAT");
  // The addresses contain umlauts, so the string conversion is set before the table is opened. The
  // firm table receives only a number and does without.
  adr.SetConvertStrings(TConvertStrings::csConvertOEM);
  adr.Open();
  const struct {
    const char *konto, *bezeichn, *strasse, *ort, *telefon;
  } addresses[] = {
      {"10000", "Bäckerei Schmidt", "Marktplatz 3", "12345 Musterstadt", ""},
      {"10001", "Sanitär Meier GmbH", "Industriestraße 12", "54321 Anderswo", "0543 2100"},
  };
  // Each Append starts a new record, and Post stores it before the next one begins.
  for (const auto& a : addresses) {
    adr.Append();
    adr.FieldByName("KZ")->SetAsString("D");
    adr.FieldByName("Konto")->SetAsString(a.konto);
    adr.FieldByName("Extension")->SetAsInteger(0);
    adr.FieldByName("Bezeichn")->SetAsString(a.bezeichn);
    adr.FieldByName("Strasse")->SetAsString(a.strasse);
    adr.FieldByName("Ort")->SetAsString(a.ort);
    adr.FieldByName("Telefon")->SetAsString(a.telefon);
    adr.Post();
  }
  adr.Close();
}

// An entry with its street and numbers.
TDaten Entry(const char* vorname, const char* name, const char* firma, const char* strasse,
             const char* plz, const char* ort, const char* telefon, const char* telefax) {
  // The qualified name is needed: the helper of the same name lives in a namespace this file does
  // not import. It fills names and place; street and numbers are added here.
  TDaten d = phoneplugin_test::Entry(vorname, name, firma, plz, ort);
  d.Strasse = QString::fromUtf8(strasse);
  d.Telefon = QString::fromUtf8(telefon);
  d.Telefax = QString::fromUtf8(telefax);
  return d;
}

// Searching for QAbstractButton covers push buttons and radio buttons alike, so the same helper
// turns pages and makes choices. A name that is not found does nothing.
void Click(QWidget& w, const char* name) {
  if (auto* button = w.findChild<QAbstractButton*>(QString::fromLatin1(name))) button->click();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString folder = ShotFolder(argc, argv);
  ShotRoot root;
  FillRoot(root.Root());
  QTemporaryDir host;
  // The program path is stored in the temporary host folder, and HostDir below names the same
  // folder, which ties the wizard to the prepared root.
  WriteProgPfad(host.path(), root.Root());
  TWizardServices services;
  services.HostDir = host.path();
  services.SchemaDir = QCoreApplication::applicationDirPath() + QStringLiteral("/schema/");
  services.Messages = &root.Messages();
  // The second entry has the street, postal code and town of account 10000 from FillRoot but a
  // shorter name, and so gives the merge page a similar address to show.
  const std::vector<TDaten> entries = {
      Entry("Eva", "Klein", "Malerbetrieb Klein", "Hauptstraße 7", "12345", "Musterstadt",
            "030 1234567", "030 1234568"),
      Entry("", "", "Schmidt", "Marktplatz 3", "12345", "Musterstadt", "0123 11", "0123 99")};
  // Results are collected with &=, which still evaluates the right side after a failure, so one
  // picture that cannot be saved does not stop the others.
  bool ok = true;

  {
    // A main program's address window waits for an address: the completion is offered.
    WriteFile(root.Root() + "klicktel.tmp",
              masterdata::PhoneDirectoryInfoFileContents(QDateTime::currentDateTime(),
                                                         QStringLiteral("werkora-adressen")));
    // The info file has to be there before the wizard is built. It is removed after the picture so
    // that the next wizard starts without a waiting address window.
    TForm_Haupt w(entries, services);
    ok &= SaveShot(w, folder + "wizard_1_info.png");
    QFile::remove(root.Root() + "klicktel.tmp");
  }
  {
    // One wizard serves the remaining pictures, so every click builds on the page and the choices
    // left by the previous one.
    TForm_Haupt w(entries, services);
    Click(w, "Btn_Next");
    w.findChild<QComboBox*>(QStringLiteral("Typ"))->setCurrentIndex(kKreditor);
    Click(w, "Wahl_auto");
    ok &= SaveShot(w, folder + "wizard_2_art.png");
    // Picture 2 shows creditor with the automatic choice; type and choice are now switched to
    // debtor and manual, which leads to the page where the number is typed in.
    w.findChild<QComboBox*>(QStringLiteral("Typ"))->setCurrentIndex(kDebitor);
    Click(w, "Wahl_man");
    Click(w, "Btn_Next");
    // FillRoot wrote the accounts 10000 and 10001, so 10002 is still free.
    w.findChild<QLineEdit*>(QStringLiteral("Edit_ID"))->setText(QStringLiteral("10002"));
    ok &= SaveShot(w, folder + "wizard_3_id.png");
    Click(w, "Btn_Next");
    ok &= SaveShot(w, folder + "wizard_4_merge.png");
    Click(w, "Btn_Back");
    Click(w, "Btn_settings");
    w.findChild<QLineEdit*>(QStringLiteral("Pfad"))->setText(QStringLiteral("/opt/fehlt/"));
    ok &= SaveShot(w, folder + "wizard_5_path.png");
    // The real root goes back into the field, so the wizard does not end with the made-up path.
    w.findChild<QLineEdit*>(QStringLiteral("Pfad"))->setText(root.Root());
  }
  // The exit code is 1 as soon as one picture failed.
  return ok ? 0 : 1;
}
