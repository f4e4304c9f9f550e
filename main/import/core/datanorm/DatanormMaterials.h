// The take-over of a Datanorm file's article records into the material catalogue (MAT) and the
// supplier's price rows (LIP): A records "N" (new), "A" (changed) and "L" (deleted), B records
// (search word, metal data, EAN), C records (working time) and D records (long-text lines).
//
// A new article comes in several records (A, then B, D, Z of the same number): it is assembled in
// the material view's buffer (and its price row in the supplier-price view's) and written once by
// MAT_Speichern, which the run calls before a record of another article and at its end. Changes
// of existing materials are written at once.
//
// What a caller may rely on:
// - The handlers work on the views handed in (opened by the caller on one engine client, alive
//   while the handlers live); the supplier-price view is null when the firm keeps no supplier
//   prices. They move the views' positions and buffers and never close them. The long texts go
//   through the run's DatanormTexts.
// - A new-article record for a material that exists writes only the fields the take-over
//   assembled (and ErloesKto and KalkFaktor, which a take-over resets): stock, average price,
//   storage place, fixed prices and every other field keep their stored values.
// - A price row is inserted only for the article whose row was assembled, once.
// - B, C and D records of an article the product-group filter skipped are consumed without
//   effect (SkippedArticle tells the run which one, for the Z records). A B "N" or D "N" record
//   whose article is not the one in the buffer never changes the buffer.
// - A B or D change record that meets its article still assembled applies to the buffer, which
//   stays to be written; one of another article reads and updates that material.
// - A read other than "not found" and every write the engine refuses is told to the host with
//   the table, the article number and the status; the run goes on.
// - The purchase price rule of the service object may raise (a firm setting not read, a field
//   that is no number); the buffer has then changed, nothing has been written.
// - Not thread-safe: one object per run, used by its worker alone.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "import/core/datanorm/DatanormPrices.h"
#include "import/core/datanorm/DatanormPricesZ.h"
#include "import/core/datanorm/DatanormTexts.h"

class TControllArithmetic;
class TGetFir_Para;
class TVAccess;
struct TFirmSettings;

namespace dnorm {

// The records as the reader's buffers hold them; article numbers carry the supplier's prefix,
// OrigArtikelNr is the number as the file gives it (empty: ArtikelNr).
struct DatanormARecord {
  QString VerarbKz;
  QString ArtikelNr;
  QString OrigArtikelNr;
  QString Kurztext1;
  QString Kurztext2;
  QString PreisKz;
  QString PreisEinheit;
  QString Mengeneinheit;
  QString Preis;  // in hundredths
  QString Rabattgruppe;
  QString Hauptwarengruppe;
  QString LangtextNr;
};

struct DatanormBRecord {
  QString VerarbKz;
  QString ArtikelNr;
  QString Matchcode;
  QString AltArtikelNr;
  QString MetallKz;
  QString MetallBasis;
  QString MetallGewicht;  // in hundredths
  QString EAN;
  QString Warengruppe;
};

struct DatanormCRecord {
  QString VerarbKz;
  QString Leistungskennung;
  QString ArtikelNr;
  QString Zeiteinheit;
  QString Zeit;
};

struct DatanormDRecord {
  QString VerarbKz;
  QString ArtikelNr;
  QString TextKz1;
  QString TextNr1;
  QString Zeile1;
  QString TextKz2;
  QString TextNr2;
  QString Zeile2;
};

// Reads the next line of the file for the D handler: false when the input has ended; otherwise
// kind is the record's kind letter and, for a D record, record holds it. A line the handler does
// not take stays pending for the run (the reader's SatzGelesen stays set).
using NextDatanormLine = std::function<bool(char& kind, DatanormDRecord& record)>;

// The lines of d and of the D records of its article that follow it (read through next) into the
// texts' long-text list; the record that ends them stays pending (flags.SatzGelesen). The kind
// letter of that record, 0 when the input ended.
char TakeDLines(DatanormTexts& texts, const DatanormDRecord& d, const NextDatanormLine& next,
                DatanormZFlags& flags);

// Where a new material's search word comes from (the radio group of the settings page).
enum class SearchWord {
  ArticleNumber,      // none of the three checked: the article number
  ShortText,          // RBKT "Kurztext": Kurztext1 of the A record
  Matchcode,          // RBMc "Matchcode": the B record's Matchcode
  AlternativeNumber,  // RBAltern "Alternative Art.Nr.": the B record's AltArtikelNr
};

// The firm's values the handlers read, fetched on the main thread before the run.
struct DatanormMaterialFirm {
  bool keepSupplierPrices = true;  // OhneLip is "False"
  int anschrift12 = 2;             // 1: a supplier's first name line names it, else the second
  QString revenueAccount;          // Ekto2
  QString materialOverhead;        // M_GemKosten, as the firm record's text
  double hourlyWage = 0;           // BM_Lohn
  double vatPercent = 0;           // MwStS1
};

// Reads them through the firm-parameter reader (GetEkto2, GetMGemKosten, CalcBMLohn) and its last
// settings read.
DatanormMaterialFirm ReadMaterialFirm(TGetFir_Para& firm, const TFirmSettings& settings);

struct DatanormMaterialSettings {
  // The chosen supplier.
  QString LiefNr;
  QString LiefAnrede;    // first name line
  QString LiefBezeichn;  // second name line
  // Options of the settings page.
  bool CBRab = false;         // "Rabattgruppen berücksichtigen"
  bool CBWar = false;         // "Warengruppen berücksichtigen"
  bool cbxAddToLIP = false;   // "Lieferantenpreisdatei ergänzen"
  bool CBPreisRueck = false;  // "EK+VK / Einheit zurückrechnen"
  bool CBReiss = false;       // "Nettopreis + Rabatt"
  bool CBLT = true;           // "Langtexte"
  bool CB_AA = false;         // "AA Datensätze neu anlegen"
  bool CBLiefKZ = false;      // "Lieferantenkennzeichen "
  bool CB_nurLT = false;      // "nur Langtext neu übernehmen"
  bool CBMatchcode = false;   // "Suchbegriff"
  bool CBMatAnz = false;      // "Datenübernahme anzeigen"
  SearchWord searchWord = SearchWord::ShortText;
  // The header check's Valdrun answer and the groups of "VALDRUN.WG", whose prices are gross.
  bool ValdrunFrage = false;
  QStringList Valdrungruppen;
  // "dd.mm.yy": today, and the day the import window was opened.
  QString today;
  QString openedOn;
  DatanormMaterialFirm firm;
};

// What the handlers ask and tell their run.
class DatanormMaterialHost {
 public:
  virtual ~DatanormMaterialHost() = default;
  // The supplier's discount group of that code; nothing when the supplier has none of it.
  virtual std::optional<DatanormDiscountGroup> FindDiscountGroup(const QString& code) = 0;
  // Whether the supplier's main product group is assigned (the product-group filter).
  virtual bool IsProductGroupAssigned(const QString& mainGroup) = 0;
  // The engine answered status to a read or write of the article in that table ("MAT", "LIP").
  virtual void EngineRefused(const QString& table, const QString& articleNo, int16_t status) = 0;
  // A line for the run's notices.
  virtual void Notice(const QString& line) = 0;
  // The copper panel ("Kupferwerte") and the take-over page's list, on the main thread.
  virtual void ShowCopperValues(double basis, double weight, double priceUnit) = 0;
  virtual void ClearTakeOverList() = 0;
};

// The take-over page's fields as MAT_Anzeigen fills them.
struct DatanormMaterialDisplay {
  QString M_Konto, Key, Bezeichn, Bez2, Einheit;
  QString PreisEinheit, Verkauf, Rabatt1, Rabatt2, Einkauf;  // 2 decimals
};

class TDatanormMaterials {
 public:
  // controll computes the calculated purchase price and the price per unit with its firm
  // settings (Kupferinkl, DEL1, Mit_PreisEinh).
  TDatanormMaterials(TVAccess& material, TVAccess* supplierPrices, DatanormTexts& texts,
                     const TControllArithmetic& controll, DatanormMaterialHost& host,
                     DatanormMaterialSettings settings);

  const DatanormMaterialSettings& Settings() const { return settings_; }

  // Records written by MAT_Speichern in this run.
  int Zaehler() const { return zaehler_; }
  // The article the product-group filter skipped last (empty when the last A record was taken);
  // its following records are consumed without effect.
  const QString& SkippedArticle() const { return skipped_; }
  // Whether the material buffer holds that article.
  bool HoldsArticle(const QString& articleNo) const;
  // The article number in the material buffer (M_Konto, trimmed); empty when none.
  const QString& BufferArticle() const;
  // The material buffer was written by another (the Z records): its purchase price is computed
  // anew when next asked for.
  void BufferChanged() { calcFresh_ = false; }

  void MAT_Neuanlage(const DatanormARecord& a, DatanormZFlags& flags);
  void MAT_Aendern(const DatanormARecord& a, DatanormZFlags& flags);
  void MAT_Loeschen(const DatanormARecord& a, DatanormZFlags& flags);
  // A "N" with "nur Langtext neu übernehmen": the article's old long text (lines and rich text)
  // is deleted here, after the product-group filter; the run need not delete it before.
  void MAT_NurLangtext(const DatanormARecord& a, DatanormZFlags& flags);
  void MAT_BSatzNeu(const DatanormBRecord& b, DatanormZFlags& flags);
  void MAT_BSatzAendern(const DatanormBRecord& b, DatanormZFlags& flags);
  // A waiting record is written first.
  void MAT_CSatz(const DatanormCRecord& c, DatanormZFlags& flags);
  // Takes this record's lines and those of the following D records of the article (read through
  // next); the line that ends them stays pending.
  void MAT_DSatz(const DatanormDRecord& d, bool mode, const NextDatanormLine& next,
                 DatanormZFlags& flags);
  void MAT_DSatzAendern(const DatanormDRecord& d, const NextDatanormLine& next,
                        DatanormZFlags& flags);
  // Writes the assembled record.
  void MAT_Speichern(DatanormZFlags& flags);
  DatanormMaterialDisplay MAT_Anzeigen() const;

  // A record whose handler this take-over does not have yet (A "X", P and the like): named in
  // the notices as not taken, and consumed.
  void NotTaken(char kind, const QString& verarbKz, const QString& articleNo,
                DatanormZFlags& flags);

  // What the handlers use themselves.
  void MAT_Suchbegriff(const DatanormBRecord& b);
  // The supplier's name line the firm setting chooses.
  QString SupplierName() const;
  // The supplier's order number of an article: the number as the file gives it.
  static QString OrderNumber(const QString& artikelNr, const QString& origArtikelNr);

 private:
  // A field's index and text width, looked up once per name (the fields are the same for every
  // article); the name's address keys it, so names are literals.
  struct FieldSlot {
    int index = -1;
    int width = 0;
  };
  const FieldSlot& Slot(TVAccess& view, const char* field);
  void Set(const char* field, const QString& text);
  void SetAmount(const char* field, double value);
  void SetNumber(const char* field, double value);
  void SetLip(const char* field, const QString& text);
  void SetLipAmount(const char* field, double value);
  bool SkippedRecord(const QString& articleNo, DatanormZFlags& flags);
  void WritePendingOther(const QString& articleNo, DatanormZFlags& flags);
  bool ProductGroupSkips(const DatanormARecord& a);
  int16_t ReadMaterial(const QString& articleNo);
  bool OwnMaterial() const;
  bool ReadSupplierRow(const DatanormARecord& a);
  void ChangePrices(TVAccess& view, const char* vkField, const char* ekField, const char* rabField,
                    const DatanormARecord& a);
  void ApplyBChange(const DatanormBRecord& b);
  void DeleteLongText(const QString& articleNo);
  void WriteLongTextReference(const QString& articleNo, const QString& longTextNr);
  void CalcPurchasePrice(bool withOverhead);
  void UpdateExisting(const QString& articleNo);
  const std::vector<std::string>& ClearedFields();

  TVAccess& mat_;
  TVAccess* lip_;
  DatanormTexts& texts_;
  const TControllArithmetic& controll_;
  DatanormMaterialHost& host_;
  DatanormMaterialSettings settings_;
  int zaehler_ = 0;
  bool lipVorhanden_ = true;
  QString lipRowFor_;       // the article whose price row is assembled in the LIP buffer
  QString skipped_;         // the article the product-group filter skipped
  std::set<int> assigned_;  // material fields the take-over set since the buffer was cleared
  std::set<std::string>
      defaulted_;  // factors the purchase price rule set to 1 because they were unset
  std::vector<std::string> cleared_;  // each material field as a cleared buffer holds it
  std::unordered_map<const char*, FieldSlot> matSlots_, lipSlots_;
  bool calcFresh_ = false;  // KalkEK (with overhead) was computed from the buffer as it is
  // BufferArticle's text and the field bytes it was made from.
  mutable int numberIndex_ = -1;
  mutable std::string numberData_;
  mutable QString number_;
};

}  // namespace dnorm
