// The service object's firm file: one file (tables 0, 1, 2) of three 2029-byte records with key
// FirNr: record 1 the master data, counters and settings (FIR_Table), record 2 the paths and
// layout names (FIR_LW_Table), record 3 the free texts (FIR_TX_Table); schema/FIR_*.tbl gives the
// layouts. Messages go through the message service handed in; main thread only.
#pragma once

#include <QString>
#include <vector>

class MessageService;
class TVAccess;

class TControllFirmFile {
 public:
  // ---- The firm file (ControllFirmFile.cpp) ----

  // Writes the default firm file at control's Location, from the dictionary in its DdfPath (all
  // three firm tables), shows that it did so and opens control on it. False, after a message,
  // when the file could not be written (nothing is left behind) or, written, could not be opened.
  bool CreateDefaultFirmFile(TVAccess& control, MessageService& messages);
  // Record n's fields as the default firm file holds them (texts as FieldValue takes them); the
  // fields not listed are empty, zero or false.
  struct TFirmFieldValue {
    const char* Field;
    QString Text;
  };
  static std::vector<TFirmFieldValue> DefaultFirmRecord(int n);

  // Firm password n (1..9) of record 1 in fir's record buffer (the caller stores the record). The
  // passwords are only ever compared, so the file keeps a salted hash (PasswordHash.h) in PwHashN
  // and never the text; PasswortN is emptied. An empty password removes it. False for n outside
  // 1..9 or when no random salt could be drawn.
  static bool SetFirmPassword(TVAccess& fir, int n, const QString& password);
  // True when typed is firm password n; a password that was never set matches only "".
  static bool CheckFirmPassword(const TVAccess& fir, int n, const QString& typed);

 protected:
  TControllFirmFile() = default;
  ~TControllFirmFile() = default;
};
