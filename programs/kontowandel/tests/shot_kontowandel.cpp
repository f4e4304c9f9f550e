// Pictures of the assistant's six steps on a small address file, and of its grid after a loaded
// answer file; the folder is the first argument.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "SchemaTables.h"
#include "Shots.h"
#include "forms/Kontowandel_Form.h"

namespace {

// Answers like a user who cancels. That is enough here, because IBANRUECK lies in the form's own
// folder and no file has to be chosen.
class NoDialogs : public TKontowandelDialogs {
 public:
  QString ChooseFolder(QWidget*, const QString&) override { return {}; }
  QString ChooseFile(QWidget*, const QString&, const QString&, const QString&) override {
    return {};
  }
  bool SetUpPrinter(QWidget*, QPrinter&) override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = ShotFolder(argc, argv);
  QTemporaryDir root;
  const QString schemaDir = QCoreApplication::applicationDirPath() + QStringLiteral("/schema");
  const auto schemas = LoadSchemaDirectory(schemaDir.toStdString());
  QDir(root.path()).mkpath(QStringLiteral("Data/Base"));
  const std::string path = root.path().toStdString() + "/Data/Base/WR_ADR_1.DAT";
  // The empty file must exist before the table below opens it. The schema is dereferenced
  // unchecked, so the schema folder beside the program has to hold DEB_Table.
  CreateDataFile(*FindTableSchema(schemas, "DEB_Table"), path);
  {
    // Lives in a block of its own, so the table is destroyed before the form is built on the same
    // file.
    TBTRVTable table;
    DefineTable(*FindTableSchema(schemas, "DEB_Table"), table);
    table.SetTableName(path);
    table.Open();
    const char* rows[][3] = {{"10001", "37040044", "532013000"}, {"10002", "10020030", "1234"}};
    for (const auto& r : rows) {
      table.Append();
      table.FieldByName("KZ")->SetAsString("D");
      table.FieldByName("Konto")->SetAsString(r[0]);
      table.FieldByName("Blz")->SetAsString(r[1]);
      table.FieldByName("KontoNr")->SetAsString(r[2]);
      table.Post();
    }
  }
  // One answer with an IBAN and "00", one without and "50", so the grid in the last picture shows
  // a converted and a failed row.
  QFile answer(root.path() + QStringLiteral("/IBANRUECK"));
  if (answer.open(QIODevice::WriteOnly)) {
    answer.write(
        "\"01\";\"D\";\"10001\";;;37040044;0532013000;;COBADEFFXXX;DE89370400440532013000;;"
        "\"00\"\r\n"
        "\"01\";\"D\";\"10002\";;;10020030;0000001234;;;;;\"50\"\r\n");
    answer.close();
  }
  TWK_SEPA form(root.path(), schemaDir, std::make_unique<NoDialogs>());
  form.resize(900, 520);
  for (int step = 1; step <= 6; ++step) {
    form.ShowStep(step);
    // The picture is taken before the load, since IbanRueckClick fills the grid and moves on to
    // step 6; the next round then photographs that step with its rows.
    if (step == 5) {
      SaveShot(form, out + QStringLiteral("kontowandel_step5.png"));
      form.IbanRueckClick();
      continue;
    }
    SaveShot(form, out + QStringLiteral("kontowandel_step%1.png").arg(step));
  }
  return 0;
}
