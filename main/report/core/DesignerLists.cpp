/*
 * Answers the element dialogs' questions about designations, formats, data sources and styles from
 * tables written into the code. The lists are built inside the functions on their first call and
 * handed out as references or spans, so callers share storage that lives until the program ends.
 * Area and entry names are compared exactly, letter case and umlauts included, so renaming an
 * entry means changing the places that compare it too. Lookups that find nothing do not fail but
 * give a fixed answer, such as kAreaTable, nullopt or the "none" style.
 */
#include "report/core/DesignerLists.h"

#include <algorithm>
#include <array>

namespace print {

namespace {

// Counts from 1 and puts the number between the two parts: "Netto", "Summe" and 5 give
// "Netto1Summe" to "Netto5Summe". A count of 0 gives an empty list.
QStringList Numbered(const QString& stem, const QString& suffix, int count) {
  QStringList names;
  for (int i = 1; i <= count; ++i) names << stem + QString::number(i) + suffix;
  return names;
}

}  // namespace

const QStringList& DocumentVariables() {
  static const QStringList list = {
      "AdrName1",
      "AdrName2",
      "AdrName3",
      "AdrName4",
      "AdrStrasse",
      "AdrOrt",
      "AdrProjektNr",
      "AdrAngebotsNr",
      "AdrAuftragsNr",
      "AdrRechnungsNr",
      "AdrKontoNr",
      "AdrBelegNr",
      "AdrDatum",
      "AdrBelegDatum",
      "AdrMontageDatum",
      "AdrKostenstelle",
      "AdrGutschriftDatum",
      "AdrPerNr",
      "AdrPerEMail",
      "AdrErwEMail",
      "AdrVertreter",
      "AdrIhrZeichen",
      "AdrUnsZeichen",
      "AdrBetreff1",
      "AdrBetreff2",
      "AdrBetreff3",
      "AdrBetreff4",
      "AdrBetreff5",
      "AdrBaustelle",
      "AdrTeilrechnung",
      "TxtTextzeile",
      "AdrSteuernummer",
      "LosNr",
      "LosText",
      "TitelNr",
      "TitelText",
      "PosNr",
      "PosMenge",
      "PosEinheit",
      "PosKonto",
      "PosBezeichnung",
      "PosEinzelpreis",
      "PosGesamtpreis",
      "PosStatus",
      "PosEP",
      "PosArtikelNr",
      "LMPosEinzelpreis",
      "LMPosGesamtpreis",
      "LMPosEP",
      "PosLohn",
      "PosMat",
      "PosFrm",
      "PosGer",
      "PosSon",
      "LMLohnBez",
      "LMMatBez",
      "LMFrmBez",
      "LMGerBez",
      "LMSonBez",
      "StkMenge",
      "StkEinheit",
      "StkBezeichnung",
      "StkEinzelpreis",
      "StkGesamtpreis",
      "SumNettoPreis",
      "SumRabattNetto",
      "SumSicherheitNetto",
      "SumZwischen1",
      "SumAbzugNetto",
      "SumZwischen2",
      "SumMwStProz",
      "SumMwSt",
      "SumBruttoPreis",
      "SumBruttoPreisEUR",
      "SumZwischen3",
      "SumAbzugBrutto",
      "SumZwischen4",
      "SumSicherheitBrutto",
      "SumZahlBetrag",
      "SumZahlBetragMwSt",
      "SumUebertrag",
      "NachlassProz",
      "NachlassWert",
      "Zwischensumme",
      "MasMenge",
      "MasZeile",
  };
  return list;
}

const QStringList& OrderVariables() {
  // The lambda runs once, on the first call, so the numbered names can be appended before the list
  // becomes const.
  static const QStringList list = [] {
    QStringList names = {
        "BestellNr",     "LiefNr",      "Anrede",
        "Name1",         "Name2",       "Strasse",
        "Ort",           "Kundenbez",   "KommNr",
        "BEZ1",          "BEZ2",        "LieferNr",
        "LieferAnrede",  "Liefername1", "LieferName2",
        "LieferStrasse", "LieferOrt",   "Zustaendig",
        "BStatus",       "Anlage",      "Termin",
        "Lieferung",     "Ausgang",     "UnserZeichen",
        "Lager",         "Warenwert",   "Zuschlag",
        "Fracht",        "Gewicht",     "Netto",
        "MwSt",          "Gesamt",      "Streckenlieferung",
        "EinText",       "AusText",
    };
    // The 35 names above and three blocks of five make the 50 entries. The plain "Netto" and
    // "MwSt" stay separate entries beside "Netto1Summe" and "MwSt1Summe".
    names << Numbered("Netto", "Summe", 5) << Numbered("MwSt", "Summe", 5)
          << Numbered("Brutto", "Summe", 5);
    return names;
  }();
  return list;
}

const QStringList& TransferVariables() {
  static const QStringList list = {
      "Empfaenger", "Bank",         "BLZ",         "Konto",      "Verwendung1", "Verwendung2",
      "KtoInhaber", "KtoNrInhaber", "Datum",       "Anschrift1", "Anschrift2",  "Anschrift3",
      "Anschrift4", "Anschrift5",   "AusstellOrt", "DM_EUR",     "Betrag",      "Betrag_in_Wort",
  };
  return list;
}

// TextDesignations asks this first, so an area missing here gets no designations there, even if a
// later branch names it.
bool IsDocumentLikeArea(const QString& areaCaption) {
  static const QStringList areas = {"Dokumente",     "Regieauftrag", "Kasse",      "Mahnungen",
                                    "Offene Posten", "Vergabe",      "Kalklisten", "Bestellung"};
  return areas.contains(areaCaption);
}

// The areas that pass the first test but have no list of their own ("Dokumente", "Regieauftrag",
// "Kasse", "Vergabe", "Kalklisten") fall through to the document variables. The empty list is
// static because a reference to it is returned.
const QStringList& TextDesignations(const QString& areaCaption) {
  static const QStringList none;
  if (!IsDocumentLikeArea(areaCaption)) return none;
  if (areaCaption == u"Offene Posten" || areaCaption == u"Mahnungen") return TransferVariables();
  if (areaCaption == u"Bestellung") return OrderVariables();
  return DocumentVariables();
}

// Unlike TextDesignations this does not ask IsDocumentLikeArea, so an unknown or empty caption
// also ends at the document variables.
const QStringList& RichTextDesignations(const QString& areaCaption) {
  static const QStringList openItems = {"Einleitungstext", "Abschlusstext"};
  static const QStringList order = {"Einleitungstext", "Positionstext", "Abschlusstext"};
  if (areaCaption == u"Offene Posten" || areaCaption == u"Mahnungen") return openItems;
  if (areaCaption == u"Bestellung") return order;
  return DocumentVariables();
}

// These strings are built during program start, and FormatEntries copies the first one into its
// table on its first call. That call must therefore not come from the static initialisation of
// another source file, where the mask may not exist yet.
const QString kTextFormatMask = QString(50, u'X');
const QString kNoFormatSampleMask = QString(40, u'X');
const QString kNoFormatText = QStringLiteral("kein Format");

// The date entry has to stay last, since leaving it out just means handing out the first 6 of 7
// entries. A new format belongs before it, and the array size and both counts here grow with it.
std::span<const TFormatEntry> FormatEntries(bool withDate) {
  static const std::array<TFormatEntry, 7> entries = {{
      {kTextFormatMask, pftString},
      {"9999999999", pftLongInt},
      {"#######.##", pftDouble},
      {"#,###,###.##", pftDouble},
      {"$DM#,###,###.##", pftDouble},
      {"$EU#,###,###.##", pftDouble},
      {"TT.MM.JJJJ", pftDate},
  }};
  return std::span<const TFormatEntry>(entries).first(withDate ? 7 : 6);
}

// Searches the same entries the dialog lists, so "TT.MM.JJJJ" gives pftDate with withDate and
// nullopt without it. kNoFormatText is not an entry and gives nullopt as well.
std::optional<TPictureDataType> FormatDataType(const QString& format, bool withDate) {
  for (const TFormatEntry& entry : FormatEntries(withDate))
    if (entry.format == format) return entry.datatype;
  return std::nullopt;
}

namespace {

// One data source and its catalogue number. 0 is a real number here ("Firmenstamm"), which is why
// the special values kAreaTable and kNoDialogTable are negative. A null name marks a row that is
// no source, and loops over the rows must skip it.
struct TSourceRow {
  const char16_t* name;
  int table;
};

// In list order; "MasterDB" and "Langtext" read the area's table.
constexpr std::array<TSourceRow, 32> kSources = {{
    {u"MasterDB", kAreaTable},
    {u"Langtext", kAreaTable},
    {u"Projekt", 17},
    {u"Projektübersicht", 17},
    {u"Los", 18},
    {u"Titel", 19},
    {u"Position", 20},
    {u"Metall", 20},
    {u"Stückliste", 22},
    {u"Zahlungen", 25},
    {u"Massen", 26},
    {u"Kunden", 3},
    {u"Lieferanten", 4},
    {u"Personal", 5},
    {u"Artikel", 6},
    {u"Lieferantenpreis", 7},
    {u"Lager", 8},
    {u"Leistung", 9},
    {u"Leistungstückliste", 12},
    {u"Mahnungen", 41},
    {u"Bestellposition", 47},
    {u"Regie-Positionen", 50},
    {u"Regie-Archiv", 51},
    {u"Statistik", 54},
    {u"Vergabe", 86},
    {u"VergabePos", 87},
    {u"VergabeLiefPreis", 88},
    {u"VergabeLief", 89},
    {u"Firmenstamm", 0},
    {u"Adressen_erweitert", 92},
    {u"Liefersch. Baustelle Positionen", 95},
    {nullptr, 0},
}};

}  // namespace

// The dialog's order is the row order of kSources. The last row has no name and is left out, so 32
// rows give 31 names.
const QStringList& DataSourceNames() {
  static const QStringList names = [] {
    QStringList list;
    for (const TSourceRow& row : kSources)
      if (row.name) list << QString::fromUtf16(row.name);
    return list;
  }();
  return names;
}

int DataSourceTable(const QString& source, const QString& areaCaption) {
  // Must come before the search, which would find the "Position" row and answer 20 for the cash
  // book too.
  if (source == u"Position" && areaCaption == u"Kasse") return kNoDialogTable;
  // The null test also protects the empty source: a null pointer converts to a null string, which
  // equals an empty one, so an empty source would match the last row and read table 0 instead of
  // falling back to kAreaTable.
  for (const TSourceRow& row : kSources)
    if (row.name && source == QString::fromUtf16(row.name)) return row.table;
  return kAreaTable;
}

const QStringList& RichTextKinds() {
  static const QStringList kinds = {"Einleitungs-/Abschlußtext",
                                    "Los-Text",
                                    "Positions-Text",
                                    "Titel-Text",
                                    "Vergabe-Text",
                                    "Zwischentext"};
  return kinds;
}

// The numbers are those kSources gives "VergabePos" (87), "Los" (18), "Titel" (19) and "Position"
// (20), so a change there has to be made here too. "Einleitungs-/Abschlußtext" and "Zwischentext"
// have no branch and reach kAreaTable.
int RichTextKindTable(const QString& kind) {
  if (kind == u"Vergabe-Text") return 87;
  if (kind == u"Los-Text") return 18;
  if (kind == u"Titel-Text") return 19;
  if (kind == u"Positions-Text") return 20;
  return kAreaTable;
}

bool IsRichTextKindArea(const QString& areaCaption) {
  return areaCaption == u"Dokumente" || areaCaption == u"Vergabe" || areaCaption == u"Kalklisten";
}

// The psClear entry must stay last: TextOfPenStyle takes the last text for a style that is not
// listed.
std::span<const TLineStyleEntry> LineStyles() {
  static const std::array<TLineStyleEntry, 6> styles = {{
      {"Strich", TPenStyle::psSolid},
      {"gestrichelt", TPenStyle::psDash},
      {"Strich Punkt", TPenStyle::psDashDot},
      {"Strich 2 Punkte", TPenStyle::psDashDotDot},
      {"gepunktet", TPenStyle::psDot},
      {"kein Strich", TPenStyle::psClear},
  }};
  return styles;
}

// As with the lines, the bsClear entry must stay last, because TextOfBrushStyle falls back to it.
std::span<const TFillStyleEntry> FillStyles() {
  static const std::array<TFillStyleEntry, 8> styles = {{
      {"Füllung", TBrushStyle::bsSolid},
      {"diagonal links", TBrushStyle::bsBDiagonal},
      {"diagonal rechts", TBrushStyle::bsFDiagonal},
      {"horizontal", TBrushStyle::bsHorizontal},
      {"vertikal", TBrushStyle::bsVertical},
      {"diag. Karo", TBrushStyle::bsDiagCross},
      {"Karo", TBrushStyle::bsCross},
      {"keine Füllung", TBrushStyle::bsClear},
  }};
  return styles;
}

// Needs the exact list text: "gepunktet" gives psDot, while "Gepunktet" or an empty text gives
// psClear.
TPenStyle PenStyleOfText(const QString& text) {
  for (const TLineStyleEntry& entry : LineStyles())
    if (entry.text == text) return entry.style;
  return TPenStyle::psClear;
}

TBrushStyle BrushStyleOfText(const QString& text) {
  for (const TFillStyleEntry& entry : FillStyles())
    if (entry.text == text) return entry.style;
  return TBrushStyle::bsClear;
}

// Together with PenStyleOfText this turns a style outside the list into "kein Strich" and then
// psClear, so such a style does not survive a trip through the dialog's text.
QString TextOfPenStyle(TPenStyle style) {
  for (const TLineStyleEntry& entry : LineStyles())
    if (entry.style == style) return entry.text;
  return LineStyles().back().text;
}

// The six listed styles come before any fallback; an unlisted brush style reads "keine Füllung"
// and comes back from BrushStyleOfText as bsClear.
QString TextOfBrushStyle(TBrushStyle style) {
  for (const TFillStyleEntry& entry : FillStyles())
    if (entry.style == style) return entry.text;
  return FillStyles().back().text;
}

}  // namespace print
