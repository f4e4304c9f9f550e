// The address file "WR_ADR_1.DAT" as the converter uses it: one view per address kind (DEB, KRE,
// PER, each with its kind's layout and filter), the "IBANHIN" file written from them and BIC and
// IBAN written back from the converter's answer.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "BTRVDatabase.h"
#include "BTRVTables.h"
#include "TableSchema.h"
#include "core/IbanDateien.h"

namespace kontowandel {

inline constexpr const char* kAdressDatei = "WR_ADR_1.DAT";

// The data folder below the program folder, "Data/Base/" spelled as on disk.
QString StandardDatenpfad(const QString& rootPfad);

class TAdressViews {
 public:
  // schemaDir: the program's "schema/" folder with the layouts of DEB, KRE and PER.
  explicit TAdressViews(const QString& schemaDir);
  ~TAdressViews();
  TAdressViews(const TAdressViews&) = delete;
  TAdressViews& operator=(const TAdressViews&) = delete;

  // The address file of the three views.
  void SetDatei(const QString& path);
  const QString& Datei() const { return datei_; }

  // The view of the kind letter "D", "K" or "P"; nullptr for any other.
  TBTRVTable* View(const QString& kind);
  void CloseAll();

 private:
  TBTRVDatabase database_;
  std::vector<std::pair<QString, std::unique_ptr<TBTRVTable>>> views_;
  QString datei_;
};

struct TIbanHinErgebnis {
  int Zeilen = 0;
  QStringList Fehlerhaft;  // "- " + account of every address whose bank data cannot be converted
  QString Fehler;          // the error that interrupted the writing; empty when none did
};

// Writes "IBANHIN" at path from the customers, suppliers and staff in this order: a line for every
// address with both bank code and account number. The views are closed afterwards.
TIbanHinErgebnis WriteIbanHin(TAdressViews& views, const QString& path);

struct TUebernahmeErgebnis {
  int Geschrieben = 0;
  int WegenCode = 0;  // records with both new values whose code says no IBAN was found
};

// Writes BIC and IBAN into the main record of each account named in the records whose code says
// an IBAN was found; an account not in the file is passed over. Layer errors raise; the views are
// closed afterwards in every case.
TUebernahmeErgebnis WriteBack(TAdressViews& views, const std::vector<TIbanRueckSatz>& records);

// The closing message of the write-back.
QString UebernahmeMeldung(const TUebernahmeErgebnis& result);

}  // namespace kontowandel
