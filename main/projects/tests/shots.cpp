// Draws the down-payment dialog and the chain check window with sample data on fresh engine files
// and saves each as a PNG into the folder given as the first argument (for looking at them; run
// inside an X server).
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>

#include "ControllKeys.h"
#include "CurrentMessages.h"
#include "DataDirFixture.h"
#include "EventWait.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "projects/forms/AbschlagProzent.h"
#include "projects/forms/DebugBox.h"
#include "projects/tests/ShotParts.h"

namespace {

// A small chain: a lot, a title, four positions, one of them marked by the editor (ART 1), the
// last one leading back to the title.
uint32_t WriteChain(TVAccess& view, const std::string& project) {
  struct Rec {
    const char* kz;
    const char* los;
    const char* titel;
    const char* pos;
    int art;
  };
  const Rec records[] = {{"L", "01", "", "", 0},       {"T", "01", "01", "", 0},
                         {"P", "01", "01", "0010", 0}, {"P", "01", "01", "0020", 1},
                         {"P", "01", "01", "0030", 0}, {"P", "01", "01", "0040", 0}};
  std::vector<uint32_t> at;
  for (const Rec& r : records) {
    view.Clear();
    view.SetFieldValue("KZ", std::string(r.kz));
    view.SetFieldValue("KOMMNR", project);
    view.SetFieldValue("LOSNR", std::string(r.los));
    view.SetFieldValue("TITELNR", std::string(r.titel));
    view.SetFieldValue("POSNR", std::string(r.pos));
    view.SetFieldValue("ART", int64_t(r.art));
    view.Insert();
    at.push_back(view.Position());
  }
  for (size_t i = 0; i < at.size(); ++i) {
    view.SetPosition(at[i]);
    view.GetDirect();
    view.SetFieldValue("VOR", int64_t(i == 0 ? 0 : at[i - 1]));
    view.SetFieldValue("SELBST", int64_t(at[i]));
    view.SetFieldValue("NAECHST", int64_t(i + 1 < at.size() ? at[i + 1] : at[1]));
    view.Update();
  }
  return at[0];
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  QTemporaryDir dir;
  const QString root = dir.path() + u'/';

  TFormAuftragProz downPayment;
  downPayment.SetOrderValue(12345.67);
  downPayment.findChild<QLineEdit*>(QStringLiteral("Prozent"))->setText(QStringLiteral("10"));
  SaveShot(downPayment, out + QStringLiteral("abschlag.png"));

  SetMessageService(std::make_unique<RecordingMessageService>());
  CurrentMessages currentMessages;
  TForm_Controll controll{currentMessages};
  controll.Firm().DDF = TDDFSettings();
  controll.Firm().DDF.DataPath = root + QStringLiteral("DATA/BASE/");
  controll.Firm().DDF.NewDataFormat = true;
  controll.Firm().FirmNo = QStringLiteral("1");
  TControllEnvironment environment;
  environment.RootDir = root;
  controll.SetEnvironment(environment);
  controll_test::WriteTestDictionary(controll.Firm().DDF.DataPath);
  TVAccess positions("VA_POS");
  positions.SetTableName("POS_Table");
  TVAccess project("VA_FKT");
  project.SetTableName("FKT_Table");
  if (!controll.OpenTable(kTablePosition, positions) || !controll.OpenTable(kTableProject, project))
    return 1;
  const std::string key = TControllKeys::LeftJustify(QStringLiteral("2024-0815"), 10).toStdString();
  project.Clear();
  project.SetFieldValue("KEY", key);
  project.SetFieldValue("ERSTEPOS", int64_t(WriteChain(positions, key)));
  if (project.Insert() != 0) return 1;
  project.Clear();

  // As the reorganisation opens it: the number typed, the link check ticked.
  TDebugForm chain(positions, project, QString(), QString());
  chain.show();
  chain.findChild<QCheckBox*>(QStringLiteral("CheckChain"))->setChecked(true);
  auto* entry = chain.findChild<QLineEdit*>(QStringLiteral("ProjectEdit"));
  entry->setText(QStringLiteral("2024-0815"));
  emit entry->returnPressed();
  ServeEventsUntil([&] { return !chain.Walking(); }, 10000, 5);
  SaveShot(chain, out + QStringLiteral("debugform.png"));
  for (const auto& [name, part] : shots::Parts())
    if (int rc = part(out)) {
      std::fprintf(stderr, "shots %s failed: %d\n", name, rc);
      return rc;
    }
  return 0;
}
