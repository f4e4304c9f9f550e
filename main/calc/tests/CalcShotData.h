// The data set the calculation windows' pictures draw on: a fresh dictionary under root, the
// global paths and firm pointing there, messages recorded instead of shown; the sample position,
// the project record and the chain of the pictures' projects.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "Controll.h"
#include "ControllKeys.h"
#include "CurrentMessages.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "VAccess.h"

namespace calc_shots {

inline void PrepareData(TForm_Controll& controll, const QString& root) {
  controll.Firm().DDF = TDDFSettings();
  controll.Firm().DDF.DataPath = root + QStringLiteral("DATA/BASE/");
  controll.Firm().DDF.NewDataFormat = true;
  controll.Firm().FirmNo = QStringLiteral("1");
  SetMessageService(std::make_unique<RecordingMessageService>());
  TControllEnvironment environment;
  environment.RootDir = root;
  controll.SetEnvironment(environment);
  controll_test::WriteTestDictionary(controll.Firm().DDF.DataPath);
}

// A fresh data directory, prepared, and the controller on it; lives as long as the picture.
struct ShotData {
  QTemporaryDir dir;
  QString root = dir.path() + u'/';
  CurrentMessages currentMessages;
  TForm_Controll controll{currentMessages};
  ShotData() { PrepareData(controll, root); }
};

inline bool Open(TForm_Controll& controll, TVAccess& view, TableId table, const char* name) {
  view.SetTableName(name);
  return controll.OpenTable(table, view);
}

inline std::string F(const char* base, int kind, int level) {
  return base + std::to_string(kind) + std::to_string(level);
}

// The sample position of the pictures, a position of kind "S" in metres: its text, quantity,
// minutes, material, outside service and a little of the fifth cost kind per unit, the same
// wage rate and factors on every level.
inline void SetSamplePosition(TVAccess& pos, const char* text, double quantity, double minutes,
                              double material, double outside) {
  pos.SetFieldValue("KENNUNG", std::string("S"));
  pos.SetFieldValue("POSBEZ1", std::string(text));
  pos.SetFieldValue("POSBEZ2", std::string("inkl. Befestigungsmaterial"));
  pos.SetFieldValue("EM", std::string("m"));
  pos.SetFieldValue("MENGE01", quantity);
  for (int l = 1; l <= 3; ++l) {
    const std::string level = std::to_string(l);
    pos.SetFieldValue("STDLOHN" + level, 48.5);
    pos.SetFieldValue("ZEIT1" + level, minutes);
    pos.SetFieldValue("KALKON" + level, std::string("True"));
    pos.SetFieldValue(F("NETTO", 2, l), material);
    pos.SetFieldValue(F("NETTO", 3, l), outside);
    pos.SetFieldValue(F("NETTO", 5, l), 0.35);
    for (int k = 1; k <= 5; ++k)
      pos.SetFieldValue(F("FAKTOR", k, l), k == 1 ? 1.0 : 1.15 + 0.05 * l);
  }
}

// Links the chain record just inserted through view after the one at previous, read through
// previousView (none: the first).
inline uint32_t Link(TVAccess& view, TVAccess* previousView, uint32_t previous) {
  const uint32_t at = view.Position();
  view.SetFieldValue("SELBST", int64_t(at));
  view.SetFieldValue("VOR", int64_t(previous));
  view.Update();
  if (previousView) {
    previousView->SetPosition(previous);
    if (previousView->GetDirect() == 0) {
      previousView->SetFieldValue("NAECHST", int64_t(at));
      previousView->Update();
    }
  }
  return at;
}

// Clears fkt for the project record of kind "A" with that key (left-justified).
inline void NewProject(TVAccess& fkt, const QString& key) {
  fkt.Clear();
  fkt.SetFieldValue("KENNZ", std::string("A"));
  fkt.SetFieldValue("KEY", key.toStdString());
}

// The chain of a picture's project as it is written: records of the project with that key
// (left-justified), linked in the order they are added.
struct Chain {
  QString key;
  TVAccess* last = nullptr;
  uint32_t lastPos = 0, first = 0;

  // Clears view for a record of kind kz with that lot, title and position number.
  void Head(TVAccess& view, const char* kz, const char* losNr, const char* titelNr,
            const char* posNr) const {
    view.Clear();
    view.SetFieldValue("KZ", std::string(kz));
    view.SetFieldValue("KOMMNR", key.toStdString());
    view.SetFieldValue("LOSNR", std::string(losNr));
    view.SetFieldValue("TITELNR", TControllKeys::JustifyKey(titelNr, 10).toStdString());
    view.SetFieldValue("POSNR", TControllKeys::JustifyKey(posNr, 10).toStdString());
  }
  // Inserts the record in view's buffer and links it after the last one.
  void Add(TVAccess& view) {
    if (view.Insert() != 0) return;
    lastPos = Link(view, last, lastPos);
    last = &view;
    if (first == 0) first = lastPos;
  }
};

}  // namespace calc_shots
