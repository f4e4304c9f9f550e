/*
 * Decides from a file's raw properties which of three data files need converting, and rewrites
 * those through an old and a current view. The layout table drives both halves: detection compares
 * its old record length, conversion takes the view names and catalogue numbers from it. A
 * conversion opens the old view and an empty copy, lets TTableCopier move the records, closes both
 * and only then asks for the replacement. A failure ends that one file; the next flagged one is
 * still tried.
 */
#include "maintenance/core/RecordCheck.h"

#include <cmath>
#include <cstring>

#include "BTRVAPI32.h"
#include "Controll.h"
#include "VAccess.h"
#include "maintenance/core/ReorgCopy.h"

namespace maintenance {

namespace st = btrieve::status;

namespace {

struct TLayout {
  TableId table;     // the catalogue number of the current view
  TableId oldTable;  // ... of the old view (the same file)
  const char* newDdf;
  const char* oldDdf;
  const char* stem;
  uint16_t oldLength;
};

// DetectRecordCheck picks these rows by position, Convert by table number, so reordering them
// would mix up the flags. The cost bookings keep one catalogue number for both views and differ
// only in the view name.
const TLayout kLayouts[] = {
    {kTablePositionParts, kTablePositionParts526, "PMA_Table", "PMA_Table526", "PMA", 526},
    {kTableServiceParts, kTableServiceParts526, "LMA_Table", "LMA_Table526", "LMA", 526},
    {kTableCostBooking, kTableCostBooking, "BEL_Table", "BelALT_Table", "BEL", 964},
};

const TLayout* LayoutOf(TableId table) {
  for (const TLayout& l : kLayouts)
    if (l.table == table) return &l;
  return nullptr;
}

// A file that cannot be opened counts as not due, just like one of another length or without
// records.
bool Due(TForm_Controll& controll, const TLayout& layout) {
  TRawStepper stepper;
  const QString file = controll.GetTableFileName(layout.table, QString::fromLatin1(layout.stem));
  return stepper.Open(file) == st::kSuccess && stepper.RecordLength() == layout.oldLength &&
         stepper.RecordCount() > 0;
}

// The fields behind the material surcharge kind that the 526-byte parts lists hold one byte
// further on.
std::vector<std::string> ShiftedPartsFields() {
  std::vector<std::string> names;
  // Gives Ws_Art_1 to Ws_Gewicht_4, sixteen names, before the seven unnumbered ones.
  for (int n = 1; n <= 4; ++n)
    for (const char* f : {"Ws_Art_", "Ws_Basis_", "Ws_Pr_Einh_", "Ws_Gewicht_"})
      names.push_back(f + std::to_string(n));
  for (const char* f : {"LagerKey", "Gebucht", "MatLagerNr", "Akkord_T_Art", "PreisArt",
                        "Ohne_Kalk", "Akkordpreis"})
    names.emplace_back(f);
  return names;
}

}  // namespace

TRecordCheckFlags DetectRecordCheck(TForm_Controll& controll) {
  TRecordCheckFlags flags;
  flags.pma = Due(controll, kLayouts[0]);
  flags.lma = Due(controll, kLayouts[1]);
  flags.bel = Due(controll, kLayouts[2]);
  return flags;
}

bool TRecordCheckRun::Run(const TRecordCheckFlags& flags) {
  bool all = true;
  // Convert stands left of && so that it runs even after an earlier failure; the other way round,
  // a failed PMA would skip LMA and BEL.
  if (flags.pma) all = Convert(kTablePositionParts) && all;
  if (flags.lma) all = Convert(kTableServiceParts) && all;
  if (flags.bel) all = Convert(kTableCostBooking) && all;
  return all;
}

bool TRecordCheckRun::Convert(TableId table) {
  const TLayout* layout = LayoutOf(table);
  if (!layout) return false;
  TForm_Controll& controll = *services_.Controll;
  auto status = [&](const QString& text) {
    if (view_.Status) view_.Status(text);
  };
  if (view_.Meter) view_.Meter(0);
  const QString dataFile = controll.GetTableFileName(table, QString::fromLatin1(layout->stem));
  if (view_.FileLabel) view_.FileLabel(dataFile);

  TVAccess oldView(std::string("Check_") + layout->stem + "alt");
  oldView.SetTableName(layout->oldDdf);
  TVAccess copy(std::string("Check_") + layout->stem);
  copy.SetTableName(layout->newDdf);
  const QString refused = QStringLiteral("      Dateiüberprüfung beendet!");
  if (!controll.OpenTable(layout->oldTable, oldView)) {
    status(refused);
    return false;
  }
  // The copy must start empty, or records already in it would mix with the converted ones.
  if (!controll.OpenTableReorg(table, copy) || copy.RecordCount() != 0) {
    copy.Close();
    status(refused);
    return false;
  }
  const QString copyFile = QString::fromStdString(copy.Location());

  const bool parts = table != kTableCostBooking;
  const std::vector<std::string> shifted =
      parts ? ShiftedPartsFields() : std::vector<std::string>{};
  TFieldMap byName;
  TTableCopier::Hooks hooks;
  hooks.Pump = view_.Pump;
  hooks.Phase = services_.Phase;
  int count = 0;
  hooks.Progress = [&](int position, int maximum) {
    count = maximum;
    if (view_.Meter && maximum > 0)
      view_.Meter(int(std::lround(double(position) * 100.0 / maximum)));
  };
  TTableCopier copier(hooks);
  // Parts lists take over the record image, after which the shifted fields are set again by name
  // from the old view. Cost bookings take no image and are filled by field name alone.
  const TCopyResult result = copier.Copy(dataFile, oldView, copy, parts,
                                         [&](TVAccess& old, TVAccess& dst, QString*) {
                                           if (parts) {
                                             for (const std::string& f : shifted)
                                               dst.SetFieldValue(f, old.FieldValue(f));
                                           } else {
                                             byName.Apply(old, dst);
                                           }
                                           return true;
                                         },
                                         {});
  oldView.Close();
  copy.Close();
  // The counts must also match: with 500 records read and 499 inserted, the copy is not allowed to
  // replace the file.
  if (!result.Complete() || result.inserted != result.read) {
    // The data file stays as it was; its incomplete copy goes again.
    BTRVDeleteFile(copyFile.toStdString());
    status(refused);
    return false;
  }
  // The 1 stands in for a missing replace function and counts as a refusal, because only the
  // success status goes on.
  const int16_t replaced =
      services_.ReplaceFiles ? services_.ReplaceFiles({{copyFile, dataFile}}) : int16_t(1);
  if (replaced != st::kSuccess) {
    status(QStringLiteral("    Dateiüberprüfung beendet...!"));
    return false;
  }
  if (services_.Phase) services_.Phase("reorg-set-done");
  status(QStringLiteral("Dateiüberprüfung erfolgreich beendet!"));
  return true;
}

}  // namespace maintenance
