// TDataModuleLager: the stock locations in memory. It keeps the location list LLI as an array of
// MaxLager entries sorted by number, builds LLI once from the stock records LAG, and gives other
// windows the locations as lines to choose from.
//
// What a caller may rely on:
// - The views are the caller's (LagerAccess on LAG, ListeAccess on LLI, both opened) and must
//   outlive the module's use of them; the module opens and closes nothing.
// - The filled entries come first, in the order of their numbers compared as text; an entry with
//   an empty number is empty. Rows count from 1, as in the stock list's grid.
// - The array follows LLI: an entry changes only after the engine stored its record, so a refused
//   store leaves both as they were. Every operation answers the engine's status or an outcome, and
//   never shows anything itself.
// Main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class TVAccess;

namespace masterdata {

struct TLagerEntry {
  uint32_t position = 0;  // of the LLI record
  QString number;         // Konto, at most 10 characters
  QString key;            // Key, at most 15
  QString name;           // Name, at most 30
  QString place;          // Ort, at most 30
  bool Empty() const { return number.isEmpty(); }
};

// How saving a location in the stock list ended.
enum class TLocationSave {
  Saved,
  EmptyNumber,   // "Nummer darf nicht leer sein!"
  MissingKey,    // a new location without a search key
  NumberExists,  // a new location whose number is taken
  NotFound,      // the changed location's record could not be positioned
  StoreFailed,   // the engine refused the insert or update (Status)
};

class TDataModuleLager {
 public:
  static constexpr int MaxLager = 500;
  // The bytes one entry took in the array: position, number, key, name, place.
  static constexpr int LagerSize = 4 + 10 + 15 + 30 + 30;
  static constexpr int kNumberLength = 10;
  static constexpr int kKeyLength = 15;
  static constexpr int kNameLength = 30;
  static constexpr int kPlaceLength = 30;

  TDataModuleLager();

  TVAccess* LagerAccess() const { return lager_; }
  void SetLagerAccess(TVAccess* access) { lager_ = access; }
  TVAccess* ListeAccess() const { return liste_; }
  void SetListeAccess(TVAccess* access) { liste_ = access; }
  // True once BuildStockList went through to its end.
  bool MakeOK() const { return makeOK_; }
  // The lines of LoadStockList.
  const QStringList& LagerListe() const { return lagerListe_; }

  // ---- The array
  // The entry of a row, 1 to MaxLager; an empty entry for any other row.
  const TLagerEntry& Entry(int row) const;
  // The number of filled entries.
  int Count() const;

  // Fills the array from LLI in key order, at most MaxLager records (records without a number are
  // left out, so that the filled entries stay first). 0, or the status of the read that failed;
  // an empty file is no failure.
  int16_t LoadEntries();
  // Deletes the location of the row (nothing for a row below 1 or an empty one): its LLI record
  // read by position and deleted, the entries below moved up. The status of the failing call,
  // and then the array is as it was.
  int16_t DeleteEntry(int row);
  // Inserts one LLI record per location number of LAG (walked in key order; numbers compared
  // trimmed): Konto the number, Key the location's name or, when that is blank, its LAGERKEY,
  // Name and Ort from the record. progress, when set, is called after each LAG record with the
  // records done and the file's record count. MakeOK is set at the end; an insert the engine
  // refuses ends the run with its status and MakeOK stays false.
  int16_t BuildStockList(const std::function<void(int done, int total)>& progress = {});
  // Fills LagerListe with "number (10 characters) name" for each LLI record with a number; true
  // when the first read succeeded.
  bool LoadStockList();

  // ---- The stock list window's work on the array (numbers compare as text, trimmed)
  // The first row whose number (or search key) begins with text; 0 for none.
  int FindNumberPrefix(const QString& text) const;
  int FindKeyPrefix(const QString& text) const;
  // The row of that number; 0 for none.
  int FindNumber(const QString& number) const;
  // Whether LLI holds a record with that number (read equal on key 0).
  bool NumberInList(const QString& number);
  // A new location: put at its sorted place (the last entry drops out of a full array) and
  // inserted into LLI. A number behind every entry of a full array is stored in LLI only.
  TLocationSave InsertLocation(const TLagerEntry& entry);
  // A changed location, found by its number: its LLI record's Key, Name and Ort updated, and the
  // entry with them. A search key the window did not change keeps the record's longer one. A
  // number no entry holds is inserted as a new location.
  TLocationSave ChangeLocation(const TLagerEntry& entry);
  // The row the last InsertLocation or ChangeLocation stored (0: none in the array).
  int SavedRow() const { return savedRow_; }
  // The engine's status of the last failed call.
  int16_t Status() const { return status_; }

 private:
  static QString Cut(const QString& text, int length);
  // The first row whose number is not less than number, or the first empty one; 0 when neither.
  int SortedRow(const QString& number) const;
  TLagerEntry EntryFromRecord() const;

  TVAccess* lager_ = nullptr;
  TVAccess* liste_ = nullptr;
  bool makeOK_ = false;
  QStringList lagerListe_;
  std::vector<TLagerEntry> entries_;
  int savedRow_ = 0;
  int16_t status_ = 0;
};

}  // namespace masterdata
