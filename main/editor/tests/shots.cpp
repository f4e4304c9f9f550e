// Draws the document editor without a document, pages 1 and 2 of an offer of 80 positions (with
// a few second lines, print states and long texts) in the short view, page 1 in the long view and
// the font window, on a fresh data directory with the default layouts, and saves them as
// editor-empty.png, editor-page1.png, editor-page2.png, editor-page1-long.png and editor-font.png
// into the folder given as the first argument (for looking at them).
#include <QApplication>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "CurrentMessages.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "Shots.h"
#include "TextStore.h"
#include "VAccess.h"
#include "editor/forms/PageEditor.h"
#include "report/core/DefaultLayouts.h"

namespace {

const QString kProject = QStringLiteral("4711");

std::unique_ptr<TVAccess> Open(TForm_Controll& controll, TableId table, const char* name) {
  auto view = std::make_unique<TVAccess>("SHOT" + std::to_string(table));
  view->SetTableName(name);
  controll.OpenTable(table, *view);
  return view;
}

// Every 13th position has a print state, in this order.
constexpr int kPrintStates[] = {2, 3, 5, 7, 4};

void WriteProject(TForm_Controll& controll) {
  auto fkt = Open(controll, kTableProject, "FKT_Table");
  auto pos = Open(controll, kTablePosition, "POS_Table");
  auto ptx = Open(controll, kTablePositionText, "PTX_Table");
  auto pxn = Open(controll, kTablePositionTextRich, "PTX_Neu_Table");
  fkt->Clear();
  fkt->SetFieldValue("KEY", TControllKeys::LeftJustify(kProject, 10).toStdString());
  const std::pair<const char*, const char*> fields[] = {
      {"ANREDE", "Firma"},
      {"BEZEICHN", "Elektro Huber GmbH"},
      {"BRANCHE", "z. Hd. Frau Sommer"},
      {"STRASSE", "Lindenweg 4a"},
      {"ORT", "79100 Freiburg"},
      {"KONTO", "10001"},
      {"ANGEBOTSNR", "A-26-0117"},
      {"DATUM", "17.12.2026"},
      {"I_ZCHN", "Som/12"},
      {"U_ZCHN", "Hu"},
      {"VERTRETER", "Huber"},
      {"UTEL", "0761 4711"},
      {"BAUSTELLE", "Neubau Lindenweg 4a"},
      {"BETR1", "Elektroinstallation Neubau"},
      {"BETR2", "Unser Angebot vom 17.12.2026"},
  };
  for (const auto& [field, value] : fields) fkt->SetFieldValue(field, std::string(value));
  fkt->SetFieldValue("AUFEBENE", int64_t(1));
  fkt->SetFieldValue("POSABSTAND", int64_t(1));
  fkt->Insert();
  const uint32_t head = fkt->Position();
  std::vector<uint32_t> chain;
  for (int i = 1; i <= 80; ++i) {
    pos->Clear();
    pos->SetFieldValue("KOMMNR", TControllKeys::LeftJustify(kProject, 10).toStdString());
    pos->SetFieldValue("KZ", std::string("P"));
    pos->SetFieldValue("LOSNR", std::string("01"));
    const QString number = TControllKeys::JustifyKey(QString::number(i), 10);
    pos->SetFieldValue("KENNUNG", std::string("X"));
    pos->SetFieldValue("POSNR", number.toStdString());
    pos->SetFieldValue("POSBEZ1", std::string("Kabel NYM-J 3x1,5 verlegen"));
    if (i % 9 == 0) pos->SetFieldValue("POSBEZ2", std::string("in vorhandene Leerrohre"));
    pos->SetFieldValue("EM", std::string("m"));
    pos->SetFieldValue("MENGE01", double(10 + i));
    pos->SetFieldValue("NETTO21", 3.54);
    pos->SetFieldValue("FAKTOR21", 1.2);
    pos->SetFieldValue("PREIS1", 4.25);
    if (i % 13 == 0)
      pos->SetFieldValue("STATDR", int64_t(kPrintStates[(i / 13 - 1) % std::size(kPrintStates)]));
    pos->Insert();
    chain.push_back(pos->Position());
    if (i % 6 == 1) {
      QTextDocument doc;
      doc.setPlainText(
          QStringLiteral("Mantelleitung NYM-J 3x1,5 mm² liefern und in vorhandene Leerrohre "
                         "einziehen, einschließlich Anschluss an beiden Enden. ")
              .repeated(1 + i / 6 % 3)
              .trimmed());
      TextStore store;
      store.SavePlainText(false, *ptx, QStringLiteral("X"), QStringLiteral("01"), QString(), number,
                          kProject, doc);
      store.SaveRTFText(*pxn, QStringLiteral("X"), QStringLiteral("01"), QString(), number,
                        kProject, doc);
    }
  }
  for (size_t i = 0; i < chain.size(); ++i) {
    pos->SetPosition(chain[i]);
    pos->GetDirect();
    pos->SetFieldValue("VOR", int64_t(i ? chain[i - 1] : 0));
    pos->SetFieldValue("SELBST", int64_t(chain[i]));
    pos->SetFieldValue("NAECHST", int64_t(i + 1 < chain.size() ? chain[i + 1] : 0));
    pos->Update();
  }
  fkt->SetPosition(head);
  fkt->GetDirect();
  fkt->SetFieldValue("ERSTEPOS", int64_t(chain.front()));
  fkt->Update();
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
  WriteProject(controll);

  editor::TPageEditorServices services;
  services.Controll = &controll;
  services.DataPath = controll.Firm().DDF.DataPath;
  services.ChooseDocument = [](editor::TPageEditor&) {
    return editor::TDocChoice{editor::dtAngebot, 0, false};
  };
  editor::TPageEditor window(services);
  window.resize(900, 1000);
  bool ok = SaveShot(window, out + QStringLiteral("editor-empty.png"));
  window.ProjectKey = kProject;
  window.OpenProject();
  window.PageOKTerminate();
  ok = SaveShot(window, out + QStringLiteral("editor-page1.png")) && ok;
  window.ShowPage(2);
  ok = SaveShot(window, out + QStringLiteral("editor-page2.png")) && ok;
  // The long view: laid out and built again with the long texts.
  window.Button(QStringLiteral("TButtonShortLong"))->setChecked(false);
  window.RestartLayout();
  window.PageOKTerminate();
  window.MakePage(1, false);
  ok = SaveShot(window, out + QStringLiteral("editor-page1-long.png")) && ok;
  window.TextFontForm()->show();
  ok = SaveShot(*window.TextFontForm(), out + QStringLiteral("editor-font.png")) && ok;
  window.SaveProject(false);
  SetMessageService(nullptr);
  return ok ? 0 : 1;
}
