// Group price maintenance ("Gruppenpreispflege"): after new discount groups of a supplier came
// in, the purchase prices and discounts of the supplier's price rows (LIP) inside a selection are
// computed anew from the groups, and optionally copied into the materials; a firm that keeps no
// supplier prices has its materials (MAT) computed anew directly.
//
// What a caller may rely on:
// - Runs on the calling thread (the window's, with InArbeit set); events are let through every
//   kEventsMs ms and the host's Abbruch is asked at each record. Writes go in transactions of
//   kRecordsPerCommit records on the client the views work under.
// - Rows are read in article order (LIP key 0, MAT key 0) from KontoVon on; a row whose article
//   number is greater than Kontobis ends the run. Bounds compare trimmed fields as texts,
//   character by character (both bounds included).
// - The works-price calculation writes the effective discount Round2((1 - EK / VK) x 100) into
//   Rab1 for both kinds of group (Rab1 stays when VK is 0); the plain calculation writes the
//   group's discount (Multi, or (1 - Multi) x 100 rounded). Without a group (and, for the works
//   price, without a net price and group "000") the row's prices and discount stay. A row whose
//   EK, VK and Rab1 (rounded) do not change keeps its Aenderung date.
// - The material step of the LIP run touches only materials of the chosen supplier.
// - A write the engine refuses is named in the result's notices with the article number, the
//   file and the status; the run goes on with the next row.
// - The views are the caller's, opened and alive during the run; their positions and buffers
//   move.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TVAccess;

namespace dnorm {

struct TDiscountGroupFound;

// The bounds of PanelGP. The "to" bounds of an untouched panel let every text through.
struct TGroupPriceSelection {
  inline static const QString kUpper15 = QString(15, QChar(0xFC));  // "üüü..."
  inline static const QString kUpper6 = QString(6, QChar(0xFC));
  QString KontoVon, Kontobis = kUpper15;
  QString WGvon, WGbis = kUpper6;
  QString RGvon, RGbis = kUpper6;
  QString Bestellvon, Bestellbis = kUpper15;
};

struct TGroupPriceOptions {
  bool Werkspreis = false;  // "Werkspreis berücksichtigen"
  bool CBMatAnz = false;    // "Datenübernahme anzeigen": each material shown before it is written
};

struct TGroupPriceFiles {
  TVAccess* lip = nullptr;  // null while the firm keeps no supplier prices: the MAT run
  TVAccess* mat = nullptr;
};

// What the run asks and tells its window; every call on the calling thread.
class TGroupPriceHost {
 public:
  virtual ~TGroupPriceHost() = default;
  // The supplier's discount group of that code (FindDiscountGroup).
  virtual TDiscountGroupFound FindDiscountGroup(const QString& code) = 0;
  // A question with Yes and No; true for Yes.
  virtual bool Ask(const QString& text) = 0;
  // ProgressBar1's value, 0 to 100 and round again; 0 at the end.
  virtual void Progress(int value) = 0;
  // Lets the window's events through (the cancel button may set Abbruch).
  virtual void ProcessEvents() = 0;
  virtual bool Abbruch() const = 0;
  // MAT_Anzeigen of the material view's buffer (with "Datenübernahme anzeigen").
  virtual void ShowMaterial(TVAccess& mat) { (void)mat; }
};

struct TGroupPriceResult {
  int rows = 0;       // price rows (or materials, for the MAT run) written
  int materials = 0;  // materials written by the LIP run's material step
  QStringList notices;
};

class TGroupPrices {
 public:
  inline static const QString kFrage = QStringLiteral(
      "Die Lieferantenpreisdatei wird aktualisiert! \nSollen die Materialpreise auch "
      "aktualisiert werden!");
  static constexpr int kRecordsPerCommit = 1000;
  static constexpr int kEventsMs = 50;

  // today is "dd.mm.yyyy" (Aenderung) and todayShort "dd.mm.yy" (NeuDatum).
  TGroupPrices(const TGroupPriceFiles& files, TGroupPriceHost& host, QString liefNr, QString today,
               QString todayShort);

  // SBGPRunClick's work: Gruppenpreis_LIP with a supplier price view, else Gruppenpreis_MAT.
  TGroupPriceResult Run(const TGroupPriceSelection& selection, const TGroupPriceOptions& options);

  TGroupPriceResult Gruppenpreis_LIP(const TGroupPriceSelection& selection,
                                     const TGroupPriceOptions& options);
  TGroupPriceResult Gruppenpreis_MAT(const TGroupPriceSelection& selection,
                                     const TGroupPriceOptions& options);

 private:
  TGroupPriceFiles files_;
  TGroupPriceHost& host_;
  QString liefNr_, today_, todayShort_;
};

}  // namespace dnorm
