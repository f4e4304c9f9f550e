/*
 * Reads the addresses of three kinds through separate views of one table file, writes a line for
 * each one with bank data, and later stores the converter's BIC and IBAN in the same records. The
 * constructor prepares the views closed and without a file; SetDatei must name the file before
 * WriteIbanHin or WriteBack opens them. Both functions share the views and their filter flag, so
 * each sets the flag itself before Open. WriteIbanHin hands errors back as text in its result,
 * while WriteBack lets them through to the caller.
 */
#include "Adressdatei.h"

#include <QDir>
#include <QFile>
#include <exception>

#include "SchemaTables.h"
#include "WinPath.h"
#include "common/core/LibHelpers.h"

namespace kontowandel {

namespace {

// A slash is added only where none ends the path; an empty path becomes "/".
QString MitSlash(QString path) {
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

}  // namespace

// The inner slash separates the root from "Data/Base/"; the outer one lets a caller append the
// file name directly, whatever ending the found path has.
QString StandardDatenpfad(const QString& rootPfad) {
  return MitSlash(FindExistingPath(MitSlash(rootPfad) + QStringLiteral("Data/Base/")));
}

// A missing layout throws here, so an object that exists has all three views; WriteIbanHin and
// WriteBack rely on this when they dereference View() for "D", "K" and "P" unchecked.
TAdressViews::TAdressViews(const QString& schemaDir) : database_("DB_WR") {
  database_.SetClientID(1);
  database_.SetClientApp("AA");
  database_.SetTransactionType(ttExclusive);
  database_.SetConnected(false);
  const std::vector<TableSchema> schemas = LoadSchemaDirectory(schemaDir.toStdString());
  const std::pair<const char*, const char*> kinds[] = {
      {"D", "DEB_Table"}, {"K", "KRE_Table"}, {"P", "PER_Table"}};
  for (const auto& [kind, schemaName] : kinds) {
    const TableSchema* schema = FindTableSchema(schemas, schemaName);
    if (!schema)
      throw std::runtime_error(std::string("Die Tabellenbeschreibung ") + schemaName +
                               " fehlt im Ordner " + schemaDir.toStdString() + ".");
    auto view = std::make_unique<TBTRVTable>();
    DefineTable(*schema, *view);
    // The view keeps a pointer to database_. views_ is declared after it and is therefore
    // destroyed first, while the database still exists.
    view->SetDatabase(&database_);
    view->SetLockFlags(0);
    // Text as the main program's views of the file convert it.
    view->SetConvertStrings(TConvertStrings::csConvertOEM);
    // The order of these fields is the order of the key values that WriteBack passes to FindKey;
    // change both together.
    view->SetIndexFieldNames("KZ;Konto;Extension");
    view->SetFilter(std::string("KZ='") + kind + "'");
    view->SetFiltered(true);
    views_.emplace_back(QString::fromLatin1(kind), std::move(view));
  }
}

TAdressViews::~TAdressViews() {
  try {
    CloseAll();
  } catch (...) {
    // Nothing leaves a destructor; the engine closes what is left with the process.
  }
}

// Passes the name on without opening anything or looking for the file, so a wrong path is not
// noticed here.
void TAdressViews::SetDatei(const QString& path) {
  datei_ = path;
  for (auto& [kind, view] : views_) view->SetTableName(path.toStdString());
}

// The pointer stays owned by views_; callers must not delete it or use it after this object is
// gone.
TBTRVTable* TAdressViews::View(const QString& kind) {
  for (auto& [k, view] : views_) {
    if (k == kind) return view.get();
  }
  return nullptr;
}

// Skips views that are not active, so it can follow a run that stopped halfway as well as one that
// closed everything itself.
void TAdressViews::CloseAll() {
  for (auto& [kind, view] : views_) {
    if (view->Active()) view->Close();
  }
}

namespace {

// Removes inner blanks too: "370 400 44" becomes "37040044".
QString OhneBlanks(QString s) {
  return s.remove(QLatin1Char(' '));
}

}  // namespace

TIbanHinErgebnis WriteIbanHin(TAdressViews& views, const QString& path) {
  TIbanHinErgebnis result;
  QFile file(path);
  try {
    // Truncate empties an existing file at once, even if no address then yields a line.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw std::runtime_error(QStringLiteral("Die Datei %1 kann nicht erstellt werden: %2")
                                   .arg(QDir::toNativeSeparators(path), file.errorString())
                                   .toStdString());
    for (const QString kind : {QStringLiteral("D"), QStringLiteral("K"), QStringLiteral("P")}) {
      TBTRVTable& view = *views.View(kind);
      view.SetFiltered(true);
      view.Open();
      for (view.First(); !view.Eof(); view.Next()) {
        const QString blzText = libframe::FieldText(&view, QStringLiteral("BLZ"));
        const QString kontoNrText = libframe::FieldText(&view, QStringLiteral("KontoNr"));
        if (blzText.isEmpty() || kontoNrText.isEmpty()) continue;
        const QString blz = OhneBlanks(blzText);
        const QString kontoNr = OhneBlanks(kontoNrText);
        const QString konto = libframe::FieldText(&view, QStringLiteral("Konto"));
        // A faulty address is listed, yet its line is still written and counted; the caller
        // decides by Fehlerhaft what happens next.
        if (BankdatenFehlerhaft(blz, kontoNr)) result.Fehlerhaft << QStringLiteral("- ") + konto;
        // The file is not opened in text mode, so "\r\n" reaches it unchanged on every platform.
        const QByteArray line = AnsiBytes(IbanHinZeile(kind, konto, blz, kontoNr)) + "\r\n";
        if (file.write(line) != line.size())
          throw std::runtime_error(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
                                       .arg(QDir::toNativeSeparators(path), file.errorString())
                                       .toStdString());
        ++result.Zeilen;
      }
      view.Close();
    }
  } catch (const std::exception& e) {
    result.Fehler = QString::fromStdString(e.what());
  }
  file.close();
  try {
    // Needed after an exception, which skips the Close in the loop. An error raised here is
    // reported only if there was no earlier one.
    views.CloseAll();
  } catch (const std::exception& e) {
    if (result.Fehler.isEmpty()) result.Fehler = QString::fromStdString(e.what());
  }
  return result;
}

TUebernahmeErgebnis WriteBack(TAdressViews& views, const std::vector<TIbanRueckSatz>& records) {
  TUebernahmeErgebnis result;
  try {
    for (const QString kind : {QStringLiteral("D"), QStringLiteral("K"), QStringLiteral("P")}) {
      TBTRVTable& view = *views.View(kind);
      if (view.Active()) view.Close();
      // The search below goes by key, and the kind is already its first part, so the filter is not
      // needed.
      view.SetFiltered(false);
      view.Open();
    }
    for (const TIbanRueckSatz& record : records) {
      const QString& bic = record[TIbanRueckSatz::BIC_Neu];
      const QString& iban = record[TIbanRueckSatz::IBAN_Neu];
      // This check comes before the code check, so a record lacking either new value is skipped
      // without counting in WegenCode.
      if (bic.isEmpty() || iban.isEmpty()) continue;
      if (!UmstellungErfolgreich(record[TIbanRueckSatz::UMST_KZ])) {
        ++result.WegenCode;
        continue;
      }
      // The field may hold up to five characters, but only the first names the kind: "D12" selects
      // the view "D".
      TBTRVTable* view = views.View(record[TIbanRueckSatz::Kurzzeichen].left(1));
      if (!view) continue;
      const std::string kind = record[TIbanRueckSatz::Kurzzeichen].left(1).toStdString();
      // The third value is the Extension; 0 selects the account's main record.
      if (!view->FindKey({TFieldValue(kind),
                          TFieldValue(record[TIbanRueckSatz::Anwender].toStdString()),
                          TFieldValue(int64_t(0))}))
        continue;
      view->Edit();
      view->FieldByName("BIC")->SetAsString(bic.toStdString());
      view->FieldByName("IBAN")->SetAsString(iban.toStdString());
      view->Post();
      ++result.Geschrieben;
    }
  } catch (...) {
    views.CloseAll();
    throw;
  }
  views.CloseAll();
  return result;
}

QString UebernahmeMeldung(const TUebernahmeErgebnis& result) {
  QString text = QStringLiteral("Die Übernahme ist beendet!\rBitte überprüfen Sie die Meldungen!");
  if (result.WegenCode > 0) {
    text += QStringLiteral("\r%1 Einträge ohne ermittelte IBAN wurden nicht übernommen.")
                .arg(result.WegenCode);
  }
  return text;
}

}  // namespace kontowandel
