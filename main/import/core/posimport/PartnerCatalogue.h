// The partner's catalogue of ready-made service positions (XML): positions with their texts,
// values and parts lists, read into two lists in document order.
//
// What a caller may rely on:
// - A document type declaration or an entity reference is refused (the file is not read): no
//   entity is ever expanded and nothing outside the file is fetched.
// - Texts are taken in the single-byte code page of the data files: characters outside it become
//   an inverted question mark.
// - Numbers are read in the German form (a decimal point is taken too); one that cannot be read
//   counts as 0.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace posimp {

struct TPartnerPosition {
  int ai = 0;  // running number from 1
  QString bez1, bez2;
  QString langtext;  // the "Line_" values joined by CR LF
  QString artikel;   // LeistungenDachArtikel
  QString bild;      // LeistungenDachBild
  QString rtf;       // LeistungenDachRTF, trailing blanks removed
  double menge = 0;
  QString mengeneinheit;
  double baustellenzeit = 0;
  double werkstattzeit = 0;
  double vkPreis = 0;
};

struct TPartnerItem {
  int ai = 0;  // of its position
  QString bez1, bez2;
  QString artikelnummer;
  QString mengeneinheit;
  double menge = 0;
  double verschnitt = 0;
  double preis = 0;  // divided by the price basis when that is above 1
  double preisbasis = 0;
};

struct TPartnerCatalogue {
  std::vector<TPartnerPosition> positions;
  std::vector<TPartnerItem> items;
  QString error;  // empty when the file was read without error
  bool Ok() const { return error.isEmpty(); }
};

// The catalogue of an XML document. On an error the lists hold what was read before it.
TPartnerCatalogue ReadPartnerCatalogue(const QByteArray& xml);

// A position's name into its two short-text lines: a line break within the first 40 characters
// ends line 1 there (line 2 stays empty); otherwise the name up to a later break is split at 40.
void SplitPartnerName(const QString& name, QString& bez1, QString& bez2);

}  // namespace posimp
