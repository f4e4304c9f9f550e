// TBTRVDatabase: one data directory and one engine client. It gives its tables the 16-byte client
// identifier under which the engine sees them, the directory their file names are resolved
// against and, when connected, the data dictionary (FILE.DDF, FIELD.DDF, INDEX.DDF, FIELDEXT.DDF)
// from which tables take their structure.
//
// A process-wide registry holds every live database object under one lock. It is created at its
// first use together with "DefaultDatabase" (client number 0), which serves every table without a
// database of its own and lives to the end of the process. A new database gets one more than the
// highest client number alive. At the end of the process every database still alive is shut down
// (transaction aborted, tables closed, dictionary freed) and the engine is stopped (Stop, 25); the
// objects themselves stay with their owners.
//
// Tables register with their database and implement IBTRVDataset so that the database can close
// them and tell them when it goes away. The dictionary tables come from the layer's dictionary
// reader (TBTRVDictionary); tests may put another reader in its place with SetDictionaryFactory.
// The dictionary files are opened with the database's DDFOwner, the owner name they were created
// with.
// A database object and its tables are used by one thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BTRVErrors.h"

class TBTRVTable;
class TBTRVDatabase;

enum TTransactionType { ttExclusive, ttConcurent };

// TLockFlags is a set of these bits.
enum TLockFlag : uint8_t { tfSingleLock = 1, tfMultiLock = 2, tfWait = 4 };
using TLockFlags = uint8_t;

enum TDDFVersion { dvSSQLv301, dvPSQLv7, dvPSQLv2000 };
enum TDDFPaths { dpRelative, dpAbsolute, dpUNC };

// 12 zero bytes, the two application characters, the client number (little-endian).
using TBTIClientID = std::array<uint8_t, 16>;

// What a database needs of a table registered with it.
class IBTRVDataset {
 public:
  // Closes the table (the database's client, directory or dictionary changes).
  virtual void CloseForDatabase() = 0;
  // The database is being destroyed: the table forgets it and works with the default database.
  virtual void DatabaseDestroyed(TBTRVDatabase* database) = 0;

 protected:
  ~IBTRVDataset() = default;
};

// The open data dictionary of one database, made by the dictionary reader.
class IBTRVDictionary {
 public:
  virtual ~IBTRVDictionary() = default;
  // Opens FILE.DDF, FIELD.DDF and INDEX.DDF of `database` (its DatabaseName and DDFVersion), each
  // bound to the database and opened with `ownerName`; with `useExtFieldTypes` also FIELDEXT.DDF
  // without an owner name when that file exists. Returns whether FIELDEXT.DDF is open. Throws on
  // any failure; the dictionary object is then freed, which frees whatever tables it opened.
  virtual bool Open(TBTRVDatabase& database, const std::string& ownerName,
                    bool useExtFieldTypes) = 0;
  // Sets the table's Offsets to foManual and fills its BTRVFields and IndexDefs.
  virtual void StructFromDDF(TBTRVTable& table) = 0;
  // StructFromDDF, answering the table's file path as the dictionary gives it (empty: the reader
  // gives none).
  virtual std::string StructFromDDFPath(TBTRVTable& table) {
    StructFromDDF(table);
    return {};
  }
  virtual TBTRVTable* XFile() = 0;
  virtual TBTRVTable* XField() = 0;
  virtual TBTRVTable* XIndex() = 0;
  virtual TBTRVTable* XFieldExt() = 0;  // null when FIELDEXT.DDF is not open
};

using TBTRVDictionaryFactory = std::function<std::unique_ptr<IBTRVDictionary>()>;

class TBTRVDatabase {
 public:
  explicit TBTRVDatabase(std::string name = {});
  // Aborts a running transaction, disconnects, tells the remaining tables, leaves the registry.
  // Never throws.
  virtual ~TBTRVDatabase();
  TBTRVDatabase(const TBTRVDatabase&) = delete;
  TBTRVDatabase& operator=(const TBTRVDatabase&) = delete;

  // The first entry of the registry ("DefaultDatabase"), read under the registry lock.
  static TBTRVDatabase& DefaultDatabase();

  // The process-wide dictionary reader (null: the layer's own, TBTRVDictionary).
  static void SetDictionaryFactory(TBTRVDictionaryFactory factory);
  // The process's default owner name of the dictionary files: ".QT..ZR." unless set here. One
  // value for every database and deliverable that reads the same dictionary files.
  static std::string DictionaryOwnerName();
  static void SetDictionaryOwnerName(const std::string& ownerName);
  // What a new database takes as its DDFOwner: the environment variable WERKORA_DDF_OWNER when it
  // is set and not empty, else DictionaryOwnerName().
  static std::string DefaultDDFOwner();

  const std::string& Name() const { return FName; }
  void SetName(const std::string& name) { FName = name; }

  // Set: nothing when unchanged; while loading only the flag; false closes the registered tables
  // and frees the dictionary; true opens the dictionary when it exists (a failure to open it is
  // raised). The flag takes the value in every case.
  bool Connected() const { return FConnected; }
  void SetConnected(bool value);
  bool DictionaryOpen() const { return FDictionary != nullptr; }

  // The data directory, kept with a trailing separator: the one the name already uses ("\" when
  // it holds a backslash, else "/"). An empty name stays empty. A change disconnects first
  // (except while loading).
  const std::string& DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const std::string& value);

  TTransactionType TransactionType() const { return FTransactionType; }
  void SetTransactionType(TTransactionType value);
  TLockFlags TransactionFlags() const { return FFlags; }
  void SetTransactionFlags(TLockFlags value);  // tfMultiLock drops tfSingleLock

  bool UseExtFieldTypes() const { return FUseExtFieldTypes; }
  void SetUseExtFieldTypes(bool value) { FUseExtFieldTypes = value; }

  // The owner name FILE.DDF, FIELD.DDF and INDEX.DDF are opened with (DefaultDDFOwner() at
  // construction). Takes effect at the next opening of the dictionary.
  const std::string& DDFOwner() const { return FDDFOwner; }
  void SetDDFOwner(const std::string& value) { FDDFOwner = value; }

  // Both refused during a transaction; otherwise they close the registered tables first.
  uint16_t ClientID() const;
  void SetClientID(uint16_t value);
  // Two characters: the value's first two, filled up with "A"; a character below "A" becomes "A".
  std::string ClientApp() const;
  void SetClientApp(const std::string& value);
  // The identifier handed to every engine request of the database's tables; lives as long as the
  // database object.
  const TBTIClientID& ClientRec() const { return FClientRec; }

  bool UpdateDDFs() const { return FUpdateDDFs; }
  void SetUpdateDDFs(bool value) { FUpdateDDFs = value; }
  TDDFVersion DDFVersion() const { return FDDFVersion; }
  void SetDDFVersion(TDDFVersion value) { FDDFVersion = value; }
  TDDFPaths DDFPaths() const { return FDDFPaths; }
  void SetDDFPaths(TDDFPaths value) { FDDFPaths = value; }

  bool InTransaction() const { return FInTransaction; }
  int16_t Status() const { return FStatus; }  // of the database's own last engine request

  // Abort Transaction (21) for this client; refused with "Not in transaction" when none runs.
  // The status is kept; 0 ends the transaction.
  void Rollback();

  // Opens the dictionary tables. A failure leaves the database without dictionary tables.
  void OpenDictionary();
  void CloseDatasets();  // closes every registered table in list order
  // DatabaseName is set and FILE.DDF, FIELD.DDF and INDEX.DDF are in it (names in any case), on
  // disk or as the engine keeps them (BTRVFileExists).
  bool Exists() const;
  // Reads `table`'s structure from the open dictionary and answers its file path; refused with
  // "dictionary not open" when the dictionary is not open.
  std::string StructFromDDF(TBTRVTable& table);
  TBTRVTable* XFile() const;
  TBTRVTable* XField() const;
  TBTRVTable* XIndex() const;
  TBTRVTable* XFieldExt() const;

  // Tables call these when their Database changes and when they are destroyed.
  void RegisterTable(IBTRVDataset* table);
  void UnregisterTable(IBTRVDataset* table);

  // Loading from a stored configuration: between the two, Connected and DatabaseName only store
  // their values; Loaded then opens the dictionary when Connected is set and it exists.
  void BeginLoading() { FLoading = true; }
  void Loaded();

  // "Name: text(DatabaseName)."
  std::string FormatMessage(const std::string& text) const;

 protected:
  // The layer never begins a transaction itself; whoever begins one for this client says so here.
  void SetInTransaction(bool value) { FInTransaction = value; }

 private:
  struct Registry;
  static Registry& TheRegistry();
  static void Finalise();
  TBTRVDatabase(std::string name, Registry& registry);
  [[noreturn]] void Refuse(const char* message) const;
  void CloseDictionary();
  void ShutDown() noexcept;  // the end of the process: what the destructor does to the engine

  std::string FName;
  int16_t FStatus = 0;
  // The position block of the database's own requests, also handed over as their data and key
  // buffer; as long as a key buffer, so that the engine's key length of 255 stays inside it.
  std::array<uint8_t, 255> FPosBlock{};
  uint16_t FDataBufLen = 0;
  std::string FDatabaseName;
  TTransactionType FTransactionType = ttExclusive;
  bool FInTransaction = false;
  TLockFlags FFlags = 0;
  bool FConnected = false;
  bool FUseExtFieldTypes = false;
  std::string FDDFOwner;
  TBTIClientID FClientRec{};
  std::vector<IBTRVDataset*> FDataSets;
  bool FUpdateDDFs = true;
  TDDFVersion FDDFVersion = dvPSQLv2000;
  TDDFPaths FDDFPaths = dpRelative;
  std::unique_ptr<IBTRVDictionary> FDictionary;  // the four dictionary tables
  bool FLoading = false;
  Registry& FRegistry;
};

// The database object's refusals (raised after TBTRVDatabase::FormatMessage).
namespace btrv_msg {

inline constexpr char kCannotSetTransactionFlags[] =
    "Cannot set transaction flags when already in transaction";
inline constexpr char kCannotSetTransactionType[] =
    "Cannot set transaction type when already in transaction";
inline constexpr char kCannotSetClientID[] = "Cannot set client ID while transaction is active";
inline constexpr char kCannotSetClientApp[] =
    "Cannot set client application ID while transaction is active";
inline constexpr char kNotInTransaction[] = "Not in transaction";
inline constexpr char kDictionaryReaderNotAvailable[] = "dictionary reader not available";
inline constexpr char kDictionaryNotOpen[] = "dictionary not open";

}  // namespace btrv_msg
