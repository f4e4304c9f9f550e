// Draws the editor's page right after "Ne&u" with the offer's preface (editor-new.png), then the
// same page with one band of every kind inserted through the editor's commands (preface, lot,
// title, positions, subtotal, position text, picture, closing text, grand total:
// editor-bands.png) and with the position tree shown (editor-tree.png), on a fresh data directory
// with the default layouts, into the folder given as the first argument (for looking at them).
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <cstdio>
#include <memory>

#include "Controll.h"
#include "ControllKeys.h"
#include "CurrentMessages.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "LockFiles.h"
#include "MessageService.h"
#include "Shots.h"
#include "VAccess.h"
#include "WKCtrls.h"
#include "WKRichEdit.h"
#include "editor/forms/EditorBandSet.h"
#include "editor/forms/LotBand.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PictureBand.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/TextBand.h"
#include "editor/forms/TitleBand.h"
#include "report/core/DefaultLayouts.h"

namespace {

const QString kProject = QStringLiteral("5001");

void WritePreface(const QString& folder) {
  QDir().mkpath(folder);
  QFile file(folder + QStringLiteral("_Angebot-Vortext.RTF"));
  file.open(QIODevice::WriteOnly);
  file.write(
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Sehr geehrte Damen und "
      "Herren,\\par wir bieten Ihnen die folgenden Arbeiten an:\\par}");
}

QString WritePicture(const QString& folder) {
  QImage image(160, 90, QImage::Format_RGB32);
  image.fill(QColor(0xdd, 0xee, 0xff));
  QPainter painter(&image);
  painter.setPen(QPen(Qt::darkBlue, 3));
  painter.drawRect(10, 10, 140, 70);
  painter.drawLine(10, 45, 150, 45);
  painter.drawLine(80, 10, 80, 80);
  painter.end();
  const QString path = folder + QStringLiteral("plan.jpg");
  image.save(path, "JPG");
  return path;
}

void Press(editor::TPageEditor& window, int key) {
  // The insert keys wait for the position button, which comes back 250 ms after an insert.
  QToolButton* button = window.Button(QStringLiteral("TButtonPosition"));
  QElapsedTimer waited;
  waited.start();
  while (!button->isEnabled() && waited.elapsed() < 2000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  window.FormKeyDown(&window, key, Qt::NoModifier);
  QApplication::processEvents();
}

template <typename Band>
Band* Active(editor::TPageEditor& window) {
  return dynamic_cast<Band*>(window.GetActiveBand(false));
}

void SetText(editor::TWKCustomBand* band, const QString& text) {
  if (!band || !band->TextEdit()) return;
  band->TextEdit()->setPlainText(text);
  band->MarkModified();
}

void AddPosition(editor::TPageEditor& window, const QString& text, const QString& unit,
                 const QString& quantity, const QString& price) {
  Press(window, Qt::Key_F12);
  auto* band = Active<editor::TWKPosBand>(window);
  if (!band) return;
  SetText(band, text);
  band->UnitField()->setText(unit);
  band->QuantityField()->setText(quantity);
  band->UnitPriceField()->setText(price);
  band->UnitChanged();
  band->RecalcTotal();
  band->MarkModified();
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
  // Firm paths 5 (texts) and 9 (layouts), counted from 1.
  firm.FirmPaths[4] = QStringLiteral("SYSTEM\\TEXTE\\");
  firm.FirmPaths[8] = QStringLiteral("SYSTEM\\FORM\\");
  controll.SetFirmSettings(firm);
  print::WriteDefaultLayouts(rootDir + QStringLiteral("SYSTEM/FORM"));
  WritePreface(rootDir + QStringLiteral("SYSTEM/TEXTE/"));
  const QString picture = WritePicture(rootDir);
  editor::TWKEditorBandSet bandSet;
  bandSet.Pictures.ChooseFile = [picture](QWidget*, const QString&, const QString&) {
    return picture;
  };

  editor::TPageEditorServices services;
  services.Controll = &controll;
  services.BandSet = &bandSet;
  services.DataPath = controll.Firm().DDF.DataPath;
  services.NewDocumentData = [&controll](editor::TPageEditor&, TVAccess& fkt) {
    CreateLockFile(controll.Firm().DDF.DataPath, kProject);
    const std::pair<const char*, const char*> fields[] = {
        {"KEY", "5001"},
        {"ANREDE", "Firma"},
        {"BEZEICHN", "Elektro Huber GmbH"},
        {"STRASSE", "Lindenweg 4a"},
        {"ORT", "79100 Freiburg"},
        {"ANGEBOTSNR", "A-26-0118"},
        {"DATUM", "18.12.2026"},
        {"BETR1", "Elektroinstallation Neubau"},
    };
    for (const auto& [field, value] : fields) fkt.SetFieldValue(field, std::string(value));
    fkt.SetFieldValue("AUFEBENE", int64_t(1));
    fkt.SetFieldValue("POSABSTAND", int64_t(1));
    fkt.SetFieldValue("MWST", 19.0);
    return editor::TPageEditorServices::TNewDocumentChoice{1, false};
  };
  editor::TPageEditor window(services);
  window.resize(900, 1000);
  window.show();
  window.Button(QStringLiteral("TButtonNeuanlegen"))->click();
  bool ok = window.HasDocument();
  if (!ok) std::fprintf(stderr, "no new document\n");
  ok = SaveShot(window, out + QStringLiteral("editor-new.png")) && ok;

  Press(window, Qt::Key_F10);
  SetText(Active<editor::TWKLosBand>(window), QStringLiteral("Erdgeschoss"));
  Press(window, Qt::Key_F11);
  SetText(Active<editor::TWKTitelBand>(window), QStringLiteral("Elektroinstallation"));
  AddPosition(window, QStringLiteral("Mantelleitung NYM-J 3x1,5 mm² liefern und verlegen"),
              QStringLiteral("m"), QStringLiteral("120"), QStringLiteral("4,25"));
  AddPosition(window, QStringLiteral("Schukosteckdose unter Putz setzen und anschließen"),
              QStringLiteral("Stk"), QStringLiteral("18"), QStringLiteral("17,50"));
  window.TButtonTextClick(QStringLiteral("miZwischentext"));
  SetText(Active<editor::TWKTextBand>(window),
          QStringLiteral("Die Leitungen werden in vorhandene Leerrohre eingezogen."));
  AddPosition(window, QStringLiteral("Unterverteiler anschließen"), QStringLiteral("Stk"),
              QStringLiteral("1"), QStringLiteral("380"));
  window.Button(QStringLiteral("TButtonZWSumme"))->click();
  window.Button(QStringLiteral("TButtonPicture"))->click();
  if (auto* band = Active<editor::TWKPictureBand>(window)) {
    band->Image()->ChoosePicture();
    band->MarkModified();
  }
  window.TButtonTextClick(QStringLiteral("miAbschlusstext"));
  for (editor::TWKCustomBand* band : window.ActivePage()->Bands)
    if (window.BandTypeOf(band) == editor::btClosingText) {
      band->SetFocus();
      QApplication::processEvents();
      SetText(band, QStringLiteral("Wir freuen uns auf Ihren Auftrag.\nMit freundlichen Grüßen"));
    }
  window.findChild<QToolBar*>(QStringLiteral("WorkToolbar"))->setFocus();
  QApplication::processEvents();
  window.RestartLayout();
  window.PageOKTerminate();
  window.MakePage(1, false);
  ok = SaveShot(window, out + QStringLiteral("editor-bands.png")) && ok;

  window.Button(QStringLiteral("TButtonExplorer"))->click();
  window.PageOKTerminate();
  ok = SaveShot(window, out + QStringLiteral("editor-tree.png")) && ok;

  auto& messages = static_cast<RecordingMessageService&>(CurrentMessageService());
  for (const auto& m : messages.Messages()) std::fprintf(stderr, "%s\n", qPrintable(m.text));
  window.SaveProject(false);
  SetMessageService(nullptr);
  return ok ? 0 : 1;
}
