// The take-over of a Datanorm file's articles into the services catalogue (LEI), option
// "Leistungs-/Setübernahme": the service twins of the material take-over. A new service is
// assembled in the service view's buffer over the A, B, C and D records of one article number and
// written once (LEI_Speichern); changes are written at once. Services have no supplier prices and
// no discount groups; their long texts are kept with the kind "S".
//
// What a caller may rely on:
// - The handlers work on the views handed in and move their positions and buffers; the long texts
//   go through the run's DatanormTexts.
// - A new-article record of an existing service keeps that service's other cost shares: EP is the
//   sum of all five.
// - B, C and D records of an article the product-group filter skipped, and B "N" or D "N" records
//   of another article than the one assembled, never change the buffer. A B or D change record of
//   the assembled article joins it; one of another article reads and updates that service.
// - A D "N" record of a service that has a long text already adds nothing and leaves what is
//   assembled to be written.
// - Every read other than "not found" and every write the engine refuses is told to the host with
//   "LEI", the article number and the status; a refused insert of an assembled service becomes an
//   update only for a duplicate.
// - Not thread-safe: one object per run, used by its worker alone.
#pragma once

#include <QString>
#include <functional>

#include "import/core/datanorm/DatanormMaterials.h"

class TVAccess;

namespace dnorm {

class TDatanormServices {
 public:
  // Reads the settings' search word choice, product-group filter, long texts, the firm's hourly
  // wage (C records) and the display option.
  TDatanormServices(TVAccess& service, DatanormTexts& texts, DatanormMaterialHost& host,
                    DatanormMaterialSettings settings);

  int Zaehler() const { return zaehler_; }
  const QString& SkippedArticle() const { return skipped_; }
  // L_Konto of the buffer, trimmed.
  QString BufferArticle() const;

  void LEI_Neuanlage(const DatanormARecord& a, DatanormZFlags& flags);
  void LEI_Aendern(const DatanormARecord& a, DatanormZFlags& flags);
  void LEI_Loeschen(const DatanormARecord& a, DatanormZFlags& flags);
  void LEI_NurLangtext(const DatanormARecord& a, DatanormZFlags& flags);
  void LEI_BSatzNeu(const DatanormBRecord& b, DatanormZFlags& flags);
  void LEI_BSatzAendern(const DatanormBRecord& b, DatanormZFlags& flags);
  void LEI_CSatz(const DatanormCRecord& c, DatanormZFlags& flags);
  void LEI_DSatz(const DatanormDRecord& d, bool mode, const NextDatanormLine& next,
                 DatanormZFlags& flags);
  void LEI_DSatzAendern(const DatanormDRecord& d, const NextDatanormLine& next,
                        DatanormZFlags& flags);
  void LEI_Speichern(DatanormZFlags& flags);
  // The take-over page's first five fields (L_Konto, Key, Bezeichn, Bez2, Einheit).
  QStringList LEI_Anzeigen() const;

 private:
  bool HoldsArticle(const QString& articleNo) const;
  bool Skipped(const QString& articleNo) const;
  // The product-group filter: true when the article is skipped (SkippedArticle names it).
  bool ProductGroupSkips(const DatanormARecord& a);
  int16_t ReadService(const QString& articleNo);
  void Suchbegriff(const DatanormBRecord& b);
  void Update(const QString& articleNo);
  void SumEP();

  TVAccess& lei_;
  DatanormTexts& texts_;
  DatanormMaterialHost& host_;
  DatanormMaterialSettings settings_;
  int zaehler_ = 0;
  QString skipped_;
};

}  // namespace dnorm
