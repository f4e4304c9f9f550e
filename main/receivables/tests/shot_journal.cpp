// Draws the journal window on a fresh data directory with a few entries: the options, and the
// delete list with a row armed for deletion. Saves journal_optionen.png and journal_liste.png
// into the folder given as the first argument (for looking at them).
#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QTableView>

#include "RegionalGuard.h"
#include "ShotRoot.h"
#include "Shots.h"
#include "VAccess.h"
#include "projectdata/core/DocJournal.h"
#include "receivables/forms/REC_Journal.h"

namespace {

// Fills the journal table with four entries, then opens TREC_Journal and photographs it before and
// after switching to the delete list. The entries must be stored before the window is built. Each
// entry writes its number and its date twice, into the shown field and into the matching key
// field, and the two must agree for lookups by key to find what is displayed.
void Entry(TVAccess& v, const char* konto, const char* name, const char* nr, QDate date,
           double netto, int64_t kst, bool handedOver) {
  v.Clear();
  const int64_t d = print::DateTimeToBtrvDate(date);
  v.SetFieldValue("DebKonto", std::string(konto));
  v.SetFieldValue("DebName", std::string(name));
  v.SetFieldValue("Drucknummer", std::string(nr));
  v.SetFieldValue("NrKey", std::string(nr));
  v.SetFieldValue("DruckDatum", d);
  v.SetFieldValue("DatumKey", d);
  v.SetFieldValue("Kostenstelle", kst);
  v.SetFieldValue("Warenwert", netto);
  // Gross at 19 percent: 2000 becomes 2380, and the credit note over -200 becomes -238.
  v.SetFieldValue("Gesamtpreis", netto * 1.19);
  // The flag is stored as 255 or 0, not as 1 or 0.
  v.SetFieldValue("FMerk", int64_t(handedOver ? 255 : 0));
  v.Insert();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  ShotRoot shotRoot;
  TForm_Controll& controll = shotRoot.Controll();

  TVAccess journal;
  journal.SetTableName("JOU_TableNeu");
  if (!controll.OpenTable(kTableJournal, journal)) return 1;
  Entry(journal, "10001", "Elektro Meier GmbH", "R2026-014", QDate(2026, 1, 15), 2000, 17, true);
  Entry(journal, "10001", "Elektro Meier GmbH", "R2026-031", QDate(2026, 3, 2), 100, 0, false);
  Entry(journal, "10002", "Karl Bauer", "R2026-022", QDate(2026, 2, 20), 13000.42, 18, false);
  Entry(journal, "10003", "Anna Schulze", "G2026-002", QDate(2026, 3, 5), -200, 0, false);

  TREC_JournalServices services;
  services.Controll = &controll;
  TREC_Journal form(services);
  form.resize(760, 560);
  form.show();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  bool saved = SaveShot(form, out + QStringLiteral("journal_optionen.png"));
  form.Button_LoeschauswahlClick();
  auto* table = form.findChild<QTableView*>(QStringLiteral("OvcTable1"));
  // Rows count from 0, so this selects the second row, the same one that DeleteKeyOnRow(1) arms
  // next.
  table->setCurrentIndex(form.DeleteList().index(1, 0));
  form.DeleteKeyOnRow(1);
  // Lets the table repaint, so that the picture shows the armed row.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  saved = SaveShot(form, out + QStringLiteral("journal_liste.png")) && saved;
  return saved ? 0 : 1;
}
