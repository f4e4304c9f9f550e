// Draws the document print dialog for an offer of a small project on a fresh data directory with
// the default layouts: the tab "Formular" (docprint-formular.png), the tab "Drucker"
// (docprint-drucker.png), the tab "Drucker" opened first (docprint-drucker-ohne.png), an
// invoice's tab "Formular" with its booking boxes (docprint-rechnung.png), the discount text
// being reworded (docprint-skontotext.png), the project's payment terms grid with two rows
// (docprint-zbd.png) and the batch print's booking question (docprint-stapel.png), into the
// folder given as the first argument (for looking at them).
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "Controll.h"
#include "ControllKeys.h"
#include "CurrentMessages.h"
#include "DM_Btrieve.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "MessageBoxService.h"
#include "MessageService.h"
#include "SchemaTables.h"
#include "Shots.h"
#include "TableSchema.h"
#include "VAccess.h"
#include "documents/core/DocBooking.h"
#include "documents/forms/DocPaymentTermsGrid.h"
#include "documents/forms/DocPrint.h"
#include "documents/forms/DocSkontoPanel.h"
#include "projectdata/core/PaymentTermsModel.h"
#include "report/core/DefaultLayouts.h"

namespace {

uint32_t WriteProject(TForm_Controll& controll) {
  TVAccess fkt("SHOT17");
  fkt.SetTableName("FKT_Table");
  controll.OpenTable(kTableProject, fkt);
  fkt.Clear();
  fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(QStringLiteral("4711"), 10).toStdString());
  const std::pair<const char*, const char*> fields[] = {
      {"BEZEICHN", "Elektro Huber GmbH"},
      {"KONTO", "10001"},
      {"ANGEBOTSNR", "A-26-0117"},
      {"RECHNNR", "R-26-0042"},
      {"BETR1", "Elektroinstallation Neubau"},
  };
  for (const auto& [field, value] : fields) fkt.SetFieldValue(field, std::string(value));
  fkt.SetFieldValue("AUFEBENE", int64_t(2));
  fkt.Insert();
  return fkt.Position();
}

bool Shot(print::TDocPrint& form, int tab, const QString& file) {
  form.findChild<QTabWidget*>(QStringLiteral("PageControl"))->setCurrentIndex(tab);
  return SaveShot(form, file);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = ShotFolder(argc, argv);
  QTemporaryDir root;
  const QString rootDir = root.path() + u'/';
  SetMessageService(std::make_unique<RecordingMessageService>());
  CurrentMessages currentMessages;
  TForm_Controll controll{currentMessages};
  controll.Firm().DDF.DataPath = rootDir + QStringLiteral("DATA/BASE/");
  controll.Firm().DDF.NewDataFormat = true;
  controll.Firm().FirmNo = QStringLiteral("1");
  controll_test::WriteTestDictionary(controll.Firm().DDF.DataPath);
  TControllEnvironment environment;
  environment.RootDir = rootDir;
  controll.SetEnvironment(environment);
  TControllFirmSettings firm = controll.FirmSettings();
  firm.FirmPaths[8] = QStringLiteral("SYSTEM\\FORM\\");
  controll.SetFirmSettings(firm);
  print::WriteDefaultLayouts(rootDir + QStringLiteral("SYSTEM/FORM"));
  const uint32_t project = WriteProject(controll);

  bool ok = true;
  {
    print::TDocPrint form(controll);
    form.Run().SetOutputPdf(rootDir + QStringLiteral("out.pdf"));
    form.SetDocument(project, QStringLiteral("Angebot"), 0, 0);
    ok = Shot(form, 0, out + QStringLiteral("docprint-formular.png")) && ok;
    ok = Shot(form, 1, out + QStringLiteral("docprint-drucker.png")) && ok;
  }
  {
    print::TDocPrint form(controll);
    form.SetDocument(project, QStringLiteral("Angebot"), 0, 1);
    ok = Shot(form, 1, out + QStringLiteral("docprint-drucker-ohne.png")) && ok;
  }
  {
    print::TDocPrint form(controll);
    form.Run().SetOutputPdf(rootDir + QStringLiteral("out.pdf"));
    form.SetDocument(project, QStringLiteral("Rechnung"), 0, 0);
    ok = Shot(form, 0, out + QStringLiteral("docprint-rechnung.png")) && ok;
    // F2 on the first text: the editing panel with its wording.
    // The panels have no meta-object of their own: found by name.
    auto* skonto = static_cast<print::TDocSkontoPanel*>(
        form.findChild<QWidget*>(QStringLiteral("SkontoPanel")));
    if (skonto && skonto->SkontoBox()->count() > 0) {
      skonto->SkontoBox()->item(0)->setSelected(true);
      skonto->SkontotexteaendernClick();
    }
    ok = Shot(form, 0, out + QStringLiteral("docprint-skontotext.png")) && ok;
  }
  {
    // The payment terms of partial invoice 1 and of every other one.
    TDM_Btrieve dataModule(controll);
    const std::vector<TableSchema> schemas = controll_test::TestSchemas();
    print::TDocPrintDefaults defaults;
    defaults.PaymentTerms = [&] {
      return print::TDocPaymentTermsAccess{
          &dataModule, [&schemas](const std::string& name, TBTRVTable& table) {
            if (const TableSchema* schema = FindTableSchema(schemas, name))
              DefineTable(*schema, table);
          }};
    };
    print::TDocPrint form(controll, nullptr,
                          print::TDocFirmSettings::FromFirm(controll.Firm().Settings), defaults);
    form.Run().SetOutputPdf(rootDir + QStringLiteral("out.pdf"));
    form.SetDocument(project, QStringLiteral("TeilRechnung"), 1, 0);
    form.show();
    if (auto* grid = static_cast<print::TDocPaymentTermsGrid*>(
            form.findChild<QWidget*>(QStringLiteral("PanelZBD")))) {
      grid->ProjektbezogeneSkontotexteClick();
      if (auto* view = grid->findChild<QTableView*>())
        if (auto* model = qobject_cast<projects::TPaymentTermsModel*>(view->model()))
          for (const auto& [percent, days, due] : {std::tuple{3.0, 10, 30}, {2.0, 14, 30}}) {
            model->Insert();
            const int row = model->Current();
            model->setData(model->index(row, 1), percent, Qt::EditRole);
            model->setData(model->index(row, 2), days, Qt::EditRole);
            model->setData(model->index(row, 3), due, Qt::EditRole);
            model->Post();
          }
    }
    ok = Shot(form, 0, out + QStringLiteral("docprint-zbd.png")) && ok;
  }
  {
    // The batch question as the message box shows it; the picture is taken while it waits.
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ok = SaveShot(*box, out + QStringLiteral("docprint-stapel.png")) && ok;
        poll.stop();
        box->reject();
      }
    });
    poll.start();
    MessageBoxService().Ask(
        MessageKind::Question, QStringLiteral("Werkora"),
        print::BatchBookQuestion(QStringLiteral("R-26-0041"), QStringLiteral("4710")),
        MessageButtons::YesNoCancelAll, MessageAnswer::Yes);
  }
  SetMessageService(nullptr);
  return ok ? 0 : 1;
}
