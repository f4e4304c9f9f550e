// The call monitor's caller lookup and call log.
//
// The lookup walks the address file (customers, suppliers and staff in one file) and compares
// each address's phone fields with the caller's number, after both were brought to one form:
// the caller's number gets the firm's area code (and loses the outside-line prefix), a stored
// number keeps only its digits and "+", and "+490" or "+49" become "0". The addresses come from a
// TCallerAddressSource; TDM_Capi reads them from the address file through the data module.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "CapiConfigData.h"

class TDM_Btrieve;
class TBTRVTable;

// One address as the lookup reads it; a field that holds nothing is nullopt.
struct TCallerAddress {
  std::optional<QString> KZ;        // D customer, K supplier, P staff
  std::optional<QString> Konto;     // account number
  std::optional<QString> Bezeichn;  // name
  // Telefon, Telex, Telefax, Telefon1, compared in this order.
  std::array<std::optional<QString>, 4> Phones;
};

// The addresses in the file's current order. Open is called once before the first Next.
class TCallerAddressSource {
 public:
  virtual ~TCallerAddressSource() = default;
  // False when the address file cannot be opened.
  virtual bool Open() = 0;
  // The next address; false at the end.
  virtual bool Next(TCallerAddress& address) = 0;
};

// Internal numbers (LaengeInterneNr >= 1 and at most that many characters) stay as they are;
// others lose a leading Amtsholung once and get Vorwahl in front unless they begin with "0".
QString NormalizeCallerNumber(const QString& number, const TCapiConfigData& config);
// The stored number, reduced to digits and "+", with its first "+490" and then its first "+49"
// replaced by "0", is not empty and equals number.
bool PhoneNumbersMatch(const QString& stored, const QString& number);

// The address file (file number 3) read through the data module with a table of the table
// layer. The address table's fields and keys are defined by defineTable (the address file's
// schema, which the address subsystem owns); without it the file counts as not openable.
class TDM_Capi : public TCallerAddressSource {
 public:
  TDM_Capi(TDM_Btrieve& dataModule, std::function<void(TBTRVTable&)> defineTable);
  ~TDM_Capi() override;
  bool Open() override;
  bool Next(TCallerAddress& address) override;

  // Clears name and details, normalises number in place and finds the first address one of
  // whose phone fields matches it: name := Bezeichn, details := KZ + Konto. False when the
  // source cannot be opened; true otherwise, with empty texts when no address matched.
  static bool FindCaller(TCallerAddressSource& source, const TCapiConfigData& config,
                         QString& number, QString& name, QString& details);

 private:
  TDM_Btrieve& dataModule_;
  std::function<void(TBTRVTable&)> defineTable_;
  std::unique_ptr<TBTRVTable> table_;
  bool started_ = false;
};

// The lookup and the log as the main window calls them.
class TCapiData {
 public:
  using TSourceFactory = std::function<std::unique_ptr<TCallerAddressSource>()>;

  // config: the settings the lookup and the log follow; it must outlive the object.
  TCapiData(TSourceFactory addressSource, const TCapiConfigData& config)
      : addressSource_(std::move(addressSource)), config_(config) {}

  // Appends "dd.mm.yyyy hh:nn:ss" TAB number TAB name CR LF to the call log when LogCalls is on
  // and Logfilename is set; false when the log cannot be written (or is not kept).
  bool LogCall(const QString& number, const QString& name, const QDateTime& time) const;
  // FindCaller on a fresh source; false also when no source is configured.
  bool LookupCaller(QString& number, QString& name, QString& details) const;

 private:
  TSourceFactory addressSource_;
  const TCapiConfigData& config_;
};

// One line of the call log.
struct TCallLogEntry {
  QString DateTime, Number, Name;
};
// The last `count` lines of the log at path, newest first; empty when the path is blank or the
// file does not exist.
std::vector<TCallLogEntry> ReadCallLog(const QString& path, int count = 50);
