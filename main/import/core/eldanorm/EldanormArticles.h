// The take-over of an ELDANORM 96 article (its A, B and Z records) into the material catalogue
// (MAT) and the chosen supplier's price rows (LIP), with the supplier's product and discount
// groups.
//
// What a caller may rely on:
// - Processing code "1" inserts a missing material and a missing price row of the supplier; an
//   existing material or row is left as it is.
// - Code "9" with deleting allowed deletes only a material of the chosen supplier, together with
//   every price row and the long texts (LTX, LXN) of that material; the shared dimension texts
//   stay. Another supplier's material stays, and only this supplier's row of it goes.
// - Any other code writes nothing. An article without a number is named in the notices.
// - A refused read or write is named in the notices with table, key and status; the run goes on.
// - The views are the caller's, on one engine client; their buffers and positions move here.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "VAccess.h"

#include "import/core/eldanorm/EldanormRecords.h"

class TControllArithmetic;
class TVAccess;

namespace dnorm {
class DatanormTexts;
class TDatanormGroups;
}  // namespace dnorm

namespace elda {

// The sources of article number, order number and search word, in the lists' order.
enum class TNumberSource { Ean, Hersteller, Grosshaendler, Artikelnummer, Bezeichnung, Typ };

struct TEldaArticleSettings {
  bool cbCanDelete = false;
  bool cbxWarengruppen = false;
  bool cbxRabattgruppen = false;
  bool cbxTypIsBez2 = true;
  bool CBPreisRueck = false;
  TNumberSource artikelnummer = TNumberSource::Grosshaendler;
  TNumberSource bestellnummer = TNumberSource::Ean;
  TNumberSource suchbegriff = TNumberSource::Bezeichnung;
  // The chosen supplier and the firm's values, read on the main thread before the run.
  QString liefNr;
  QString liefName;          // Anrede or Bezeichn as the firm's Anschrift_1_2 chooses
  QString revenueAccount;    // Ekto2
  QString materialOverhead;  // M_GemKosten in percent, as the firm record holds it
  QString today;             // "dd.mm.yy"
};

// What ShowArticle shows of the article written last.
struct TEldaArticleView {
  QString suchbegriff, bezeichnung, bezeichnung2, artikelNr, bestellNr, ean, herstellNr,
      grosshandNr, basis, gewicht, preisEinheit;
};

class TEldaArticles {
 public:
  TEldaArticles(TVAccess& mat, TVAccess& lip, dnorm::TDatanormGroups& groups,
                dnorm::DatanormTexts& texts, const TControllArithmetic& controll,
                TEldaArticleSettings settings, std::function<void(const QString&)> notice);

  // The catalogue key of an A record by the settings' choice (trimmed).
  QString ArticleNumber(const TEldaA& a) const;
  static QString Source(const TEldaA& a, TNumberSource source, const QString& articleNo);

  // ArtikelSpeichern: the article of these records. The article number becomes the last written
  // one in every case (also when nothing is written).
  void Write(const TEldaA& a, const TEldaB& b, const TEldaCopper& copper);

  const QString& LastWritten() const { return lastWritten_; }
  const QString& WrittenBefore() const { return writtenBefore_; }
  // The last written article's material is on file (inserted now or found there).
  bool LastWrittenStored() const { return stored_; }
  TEldaArticleView Shown() const;
  int Written() const { return written_; }

 private:
  void Delete(const QString& number);
  void Refused(const QString& table, const QString& key, int16_t status);
  // Fields by index, each name looked up once (names are literals: their address keys them).
  int Index(TVAccess& view, const char* field);
  void Value(TVAccess& view, const char* field, const TFieldValue& value);
  void Put(TVAccess& view, const char* field, const QString& text);
  void Number(TVAccess& view, const char* field, double value);

  TVAccess& mat_;
  TVAccess& lip_;
  dnorm::TDatanormGroups& groups_;
  dnorm::DatanormTexts& texts_;
  const TControllArithmetic& controll_;
  TEldaArticleSettings settings_;
  std::function<void(const QString&)> notice_;
  QString lastWritten_, writtenBefore_;
  bool stored_ = false;
  TEldaArticleView shown_;
  TEldaCopper shownCopper_;
  std::unordered_map<const char*, int> matFields_, lipFields_;
  int written_ = 0;
};

}  // namespace elda
