// Draws the maintenance's windows on a fresh data directory with a few materials and customers:
// the year change on both pages after a run, the engine settings check, the external programs
// browser on the data folder and the backup question. Saves jahreswechsel-material.png,
// jahreswechsel-debitoren.png, datenbankpruefung.png, externe-programme.png and
// datensicherung.png into the folder given as the first argument (for looking at them).
#include <QApplication>

#include "EventWait.h"
#include "MessageService.h"
#include "Shots.h"
#include "TableIds.h"
#include "VAccess.h"
#include "maintenance/forms/BackupQuest.h"
#include "maintenance/forms/ExternForm.h"
#include "maintenance/forms/REGCheckForm.h"
#include "maintenance/forms/WechselJahr.h"
#include "search/tests/ShotDataDir.h"

namespace {

void Insert(TForm_Controll& controll, TableId table,
            const std::vector<std::pair<const char*, TFieldValue>>& fields) {
  TVAccess view;
  view.SetTableName(TControllTables::TableDef(table)->DdfTable);
  if (!controll.OpenTable(table, view)) return;
  view.Clear();
  for (const auto& [field, value] : fields) view.SetFieldValue(field, value);
  view.Insert();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = ShotFolder(argc, argv);
  TShotDataDir dir;
  using S = std::string;
  const char* const articles[][3] = {{"100200", "NYM-J 3x1,5", "NYM"},
                                     {"300100", "Schalter", "SCHALTER"}};
  for (const auto& a : articles)
    Insert(dir.Controll(), kTableMaterial,
           {{"M_Konto", S(a[0])}, {"Bezeichn", S(a[1])}, {"Key", S(a[2])}, {"UmsatzJ3", 120.0}});
  Insert(dir.Controll(), kTableCustomer,
         {{"KZ", S("D")},
          {"Konto", S("10001")},
          {"Bezeichn", S("Bäckerei Huber")},
          {"Key", S("HUBER")},
          {"Ort", S("Rosenheim")},
          {"Umsatzmo3", 850.0}});
  // The data directory records the messages: the year change's first question answers Yes.
  static_cast<RecordingMessageService&>(CurrentMessageService()).QueueAnswer(MessageAnswer::Yes);
  RecordingMessageService answers;

  bool ok = true;
  {
    TWechselJahr window({&dir.Controll(), {}});
    window.resize(520, 420);
    window.show();
    bool ended = false;
    window.RunEnded = [&](maintenance::YearPage, const maintenance::TYearChangeResult&) {
      ended = true;
    };
    window.Start();
    ServeEventsUntil([&] { return ended || !window.Running(maintenance::YearPage::Material); },
                     10000, 10);
    ok &= SaveShot(window, out + QStringLiteral("jahreswechsel-material.png"));
    window.SetActivePage(maintenance::YearPage::Customers);
    ok &= SaveShot(window, out + QStringLiteral("jahreswechsel-debitoren.png"));
  }
  {
    TREGCheckServices services;
    services.Messages = &answers;
    TREGCheckForm form(services);
    ok &= SaveShot(form, out + QStringLiteral("datenbankpruefung.png"));
  }
  {
    TExternForm* form = new TExternForm;
    form->ShowFolder(dir.Data());
    // The file list fills from a thread of the model's own.
    ServeEventsUntil([] { return false; }, 300, 10);
    ok &= SaveShot(*form, out + QStringLiteral("externe-programme.png"));
    form->close();
  }
  {
    TBackupQuest quest;
    ok &= SaveShot(quest, out + QStringLiteral("datensicherung.png"));
  }
  return ok ? 0 : 1;
}
