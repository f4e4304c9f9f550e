// TDMConvert carries two data files of an older release over to their present record layouts:
// the purchase-order heads (BKO, file number 46) and the invoice journal (JOU, file number 37).
// Each conversion opens the live file exclusively, copies its records into a fresh "BAK" file
// that the data module prepares beside it, and then the copy takes the live file's place in one
// step of the engine (Replace Files): the live name holds the old file or the whole copy, even
// after a crash, so every failure leaves the data as it was.
//
// Order heads: every field is copied by name; KZ and the dates BAnlage, BTermin, BLieferung and
// BAusgang are kept when set, and a date left empty is filled from its day count (Anlage, Termin,
// Lieferung, Ausgang) when that is neither empty nor 0. A run over converted heads changes
// nothing of their values.
//
// Journal: converted only when the layout probe finds the old layout (table 36) or the file has
// no key 3 on Drucknummer; the records are copied by field name into the new layout with its
// four keys, text dates become date numbers, and Drucknummer is taken from NrKey when empty.
//
// The one-time markers live under the user's registry key "konvertiert"; the Once runs skip a
// conversion whose marker is set and set it when the conversion answers true. The file decides
// the journal's conversion in any case, so a second user's run leaves a converted file alone.
//
// Main thread only; the caller shows its own waiting window and hands in a progress callback.
// Messages go through the service object's message service.
#pragma once

#include <QString>
#include <functional>
#include <string>

class TBTRVTable;
class TDM_Btrieve;
class TForm_Controll;

namespace purchase {

class TDMConvert {
 public:
  // Gives a table view the fields and keys of the named schema table ("BKO_Table",
  // "JOU_Table", "JOU_TableNeu").
  using DefineTable = std::function<void(const std::string& table, TBTRVTable& view)>;
  // Records copied so far and the records of the file; called before the first record, every
  // few records and after the last.
  using Progress = std::function<void(int done, int total)>;

  TDMConvert(TForm_Controll& controll, TDM_Btrieve& dataModule, DefineTable defineTable,
             Progress progress = {});

  // True when the file stands in the present layout under its name: converted now, or there was
  // nothing to convert. False leaves the live file as it was: the file is held elsewhere, a
  // left-over BAK was not allowed to go, the copy or the swap failed.
  bool ConvertOrderHeaders();
  bool ConvertJournal();

  // The same behind the user's marker of the current firm: true at once when it is set; the
  // marker is set when the conversion answers true.
  bool ConvertOrderHeadersOnce();
  bool ConvertJournalOnce();

  // The marker names under "konvertiert": "BESTELL KZ " and "EINAUSBUCH KZ 6.6 " with the firm
  // digit.
  static QString OrderHeaderMarker(const QString& firmNo);
  static QString JournalMarker(const QString& firmNo);
  static constexpr const char* kMarkerKey = "konvertiert";

 private:
  struct Run;
  bool Once(const QString& marker, bool (TDMConvert::*convert)());
  // Copies every record of the live file in the order it holds them (the copy keeps the order of
  // entry; the keys give every other order): the plain fields, then fill for the rest. False after
  // a message when a record cannot be written.
  bool Copy(Run& run, const std::function<void()>& fill);
  // Puts the closed copy in the live file's place; true when it stands under the live name.
  bool Swap(TBTRVTable& live, TBTRVTable& copy);

  TForm_Controll& controll_;
  TDM_Btrieve& dataModule_;
  DefineTable defineTable_;
  Progress progress_;
};

}  // namespace purchase
