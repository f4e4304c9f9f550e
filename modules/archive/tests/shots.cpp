// Pictures of the document management: the window on a small register, vertical and horizontal,
// the project chooser and the wait window of a started program.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTreeWidget>

#include "BTRVTables.h"
#include "SchemaTables.h"
#include "ShotRoot.h"
#include "Shots.h"
#include "TestSchemas.h"
#include "WaitForm.h"
#include "archive/core/DocumentData.h"
#include "archive/forms/DokumentenForm.h"
#include "archive/forms/FKTSearch.h"
#include "common/core/DMGlobal.h"

namespace {

void WriteText(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// The firm file with the document folder "dokumente\" (firm path 5).
void WriteFirmFile(const QString& data) {
  const std::vector<TableSchema> schemas = controll_test::TestSchemas();
  const std::string path = (data + "WR_FIR_1.DAT").toStdString();
  CreateDataFile(*FindTableSchema(schemas, "FIR_Table"), path);
  for (const auto& [schema, number] : {std::pair{"FIR_Table", 1}, {"FIR_LW_Table", 2}}) {
    TBTRVTable t;
    DefineTable(*FindTableSchema(schemas, schema), t);
    t.SetTableName(path);
    t.Open();
    t.Append();
    t.FieldByName("FirNr")->SetAsInteger(number);
    if (number == 2) t.FieldByName("Pfad5")->SetAsString("dokumente\\");
    t.Post();
  }
}

void Add(TBTRVTable& doc, const std::vector<std::vector<const char*>>& rows) {
  const char* fields[] = {"KZ", "konto", "key", "Kommnr", "Kategorie", "Textname", "Name2"};
  for (const auto& row : rows) {
    doc.Append();
    for (size_t i = 0; i < row.size(); ++i) doc.FieldByName(fields[i])->SetAsString(row[i]);
    doc.Post();
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = ShotFolder(argc, argv);
  ShotRoot root;
  const QString r = root.Root();
  QDir().mkpath(r + "SYSTEM");
  QDir().mkpath(r + "dokumente");
  WriteText(r + "SYSTEM/DDF_DIR", "DATA\\BASE\\\r\nWERKORA\r\n");
  WriteFirmFile(r + "DATA/BASE/");
  QDir::setCurrent(r);

  libframe::TLibraryValues values;
  values.RootDir = r;
  archive::TDocumentData data(values, root.Messages(),
                              QCoreApplication::applicationDirPath() + "/schema/");
  if (!data.OpenDataSet("1", "Standard")) return 1;
  TBTRVTable& doc = *data.DM().View("DOC");
  Add(doc, {{"D", "10001", "MEIER", "P-1", "Angebot", "angebot.odt", "Meier GmbH"},
            {"D", "10001", "MEIER", "P-1", "Rechnung", "rechnung.pdf", "Meier GmbH"},
            {"K", "70001", "HOLZ", "", "Lieferschein", "ls-4711.pdf", "Holzhandel Nord"},
            {"P", "9999", "LEHR", "", "Vertrag", "vertrag.docx", "Lehrling"}});
  TBTRVTable& fkt = *data.DM().View("FKT");
  for (const auto& [key, name] : {std::pair{"P-1", "Baustelle Meier"}, {"P-2", "Dach Schulz"}}) {
    fkt.Append();
    fkt.FieldByName("KEY")->SetAsString(key);
    fkt.FieldByName("KONTO")->SetAsString("10001");
    fkt.FieldByName("BEZEICHN")->SetAsString(name);
    fkt.Post();
  }

  bool ok = true;
  {
    archive::TFKTSearch_Form chooser(nullptr, fkt);
    chooser.Grid()->setCurrentCell(0, 0);
    ok &= SaveShot(chooser, out + "projekt_waehlen.png");
  }
  {
    TWaitForm wait;
    wait.setWindowTitle("Externe Dokumentenbearbeitung (Windows Modus)");
    wait.setLabelText("Beenden Sie das externe Programm um fortzufahren.");
    wait.PlayCommonAvi(TWaitForm::FindFile);
    wait.ShowCancelButton();
    ok &= SaveShot(wait, out + "warten.png");
  }
  // Last: the window closes the views when it goes.
  {
    archive::TDokumentenServices services;
    services.messages = &root.Messages();
    archive::TDokumentenverwaltung window(nullptr, data, std::move(services));
    window.SetHeaderFooter("kopf.odt", "fuss.odt");
    window.Start();
    window.resize(1000, 620);
    // One document there and the others missing, as the tree marks them; the letter selected.
    WriteText(r + "dokumente/angebot.odt", "");
    window.Tree()->expandAll();
    if (QTreeWidgetItem* letter = window.Tree()->topLevelItem(0)->child(0)->child(0)) {
      window.Tree()->setCurrentItem(letter);
      window.SelectNode(letter);
    }
    ok &= SaveShot(window, out + "dokumente_vertikal.png");
    window.Arrange(false);
    ok &= SaveShot(window, out + "dokumente_horizontal.png");
  }
  return ok ? 0 : 1;
}
