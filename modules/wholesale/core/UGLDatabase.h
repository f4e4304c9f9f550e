// The exchange's way to the suite's data for one call of the library: the library data module on
// the library-wide values, the database found from the host's folder, the folders of the run, the
// order tables over the purchase views and the suppliers of the address file (KRE key 0: "K",
// account, 0). Owns its data module; views stay open until CloseAll or destruction. Messages go
// through the MessageService handed in. Caller's thread only.
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/core/LibraryValues.h"
#include "wholesale/core/OrderAccess.h"
#include "wholesale/core/OrderViews.h"

class MessageService;
class TBTRVTable;

namespace libframe {
class TDM_Global;
}

namespace wholesale {

class TUGLDatabase {
 public:
  // schemaDir: the program's "schema/" folder.
  TUGLDatabase(libframe::TLibraryValues& values, MessageService& messages,
               const QString& schemaDir);
  ~TUGLDatabase();
  TUGLDatabase(const TUGLDatabase&) = delete;
  TUGLDatabase& operator=(const TUGLDatabase&) = delete;

  // Finds the database of the client from programFolder (ending in "/") and reads the firm's
  // settings and paths; false after "Fehler beim Aufruf des Formulars!" and the error.
  bool Initialise(const QString& programFolder, const QString& firm, const QString& client);

  // The data module's number of the view; -1 for a view the exchange does not use.
  static int FileNumberOf(const std::string& view);
  // Closes the view and opens it again; whether it is open now.
  bool OpenTable(const std::string& view);
  // The view, opened when it is not; nullptr when it cannot be.
  TBTRVTable* Opened(const std::string& view);
  void CloseAll();

  // The supplier of the account number; with tell, a missing one is reported ("Lieferant konnte
  // in der Datenbank nicht gefunden werden!").
  std::optional<T_KRE_Data> FindSupplier(const QString& account, bool tell = true);
  // The supplier at the current record of KRE; none when it is not open.
  std::optional<T_KRE_Data> CurrentSupplier();
  QString SupplierField(const QString& field);

  // The supplier list's filter on KRE: (KZ = 'K') AND (name in one of the four name lines, town,
  // account and search key), each value a prefix pattern inside its own quoted literal.
  static std::string SupplierFilter(const QString& name, const QString& town,
                                    const QString& account, const QString& key);
  // Sets the filter on KRE (case-insensitive or not) and returns the suppliers passing it in key
  // order; the filter stays on the view.
  std::vector<T_KRE_Data> Suppliers(const std::string& filter, bool caseInsensitive);

  // The order services over BKO and BPO; Orders absent when either cannot be opened.
  TOrderServices OrderServices();

  QString DataFolder;  // ends in "/"
  QString UGLFolder;   // DataFolder without its "/" + "/UGL" + firm + "/"

 private:
  libframe::TLibraryValues& values_;
  MessageService& messages_;
  std::unique_ptr<libframe::TDM_Global> dm_;
  std::unique_ptr<TOrderViews> orders_;
};

}  // namespace wholesale
