/*
 * Builds the program's default print layouts in code and writes those a folder lacks to disk.
 * Tables at the top describe the document kinds and the plain master-data lists, and one builder
 * function per kind of band turns a table row into bands and elements of a form. The layouts of
 * the other subsystems come in as sets of names with a build callback. DefaultLayoutNames lists
 * the file names, BuildDefaultLayout maps a name back to its builder, and WriteDefaultLayouts
 * joins the two, leaving existing files untouched. Designations, record field names and band roles
 * are the contract with the print code, which fills and finds elements by them.
 */
#include "report/core/DefaultLayouts.h"

#include <QDir>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "WinPath.h"
#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/DefaultLayoutSets.h"
#include "report/core/LayoutCodec.h"

namespace print {

namespace {

using namespace layoutkit;
using TBuilder = TLayoutBuilder;

// Text column of the body (page x 25 to 190).
constexpr double kTextLeft = X(25);
// Like kTextLeft this is already a band x, so it must not go through X() again. The two lie 165 mm
// apart whatever the left margin is, and TColumns divides up that width.
constexpr double kTextRight = X(190);

// These four stay in page coordinates, unlike kTextLeft and kTextRight. Each use has to convert
// them with X() or Y(); used raw, an element would be displaced by the page margin.
constexpr double kWindowLeft = kAddressWindowLeft;
constexpr double kWindowTop = kAddressWindowTop;
constexpr double kWindowWidth = kAddressWindowWidth;
constexpr double kInfoLeft = kInfoBlockLeft;

// How the document kinds differ.
struct TDocKind {
  // The stem of the two file names, and also the key by which OwnDateField picks the date field.
  // Renaming a kind can therefore change which date it prints.
  const char* name;
  const char* title;
  const char* numberCaption;
  // The designation of the document number. It needs an entry in the numberFields map of
  // FirstPageHeader, because the row is built without a record field of its own. "AdrProjektNr"
  // suppresses the separate project number row, and "AdrRechnungsNr" makes OwnDateField choose the
  // invoice date.
  const char* numberVar;
  // A second dated line of the info block ("" for none).
  const char* dateCaption;
  // Must be an empty string and not nullptr when there is no second date: FirstPageHeader reads
  // its first character to decide on the row. A value here needs an entry in numberFields as well.
  const char* dateVar;
  // Switches the two price columns, the width of the position texts, the whole block of sum bands
  // and the carry-over line in the footer.
  bool prices;
  bool skonto;
  // Partial invoices: the settlement block and the deduction of the paid invoices.
  bool settlement;
  // The lot and title recap.
  bool recap;
  // Adds the row with the partial invoice number to both page headers.
  bool partNumber;
};

// The order here is the order of the file names in DefaultLayoutNames. Name and title may differ:
// "Direktrechnung" is a file of its own but prints under the title "Rechnung". The titles are
// narrow strings that S() decodes as UTF-8, so the umlauts depend on this source being stored and
// compiled as UTF-8.
constexpr TDocKind kDocKinds[] = {
    {"Projekt", "Projekt", "Projekt-Nr.:", "AdrProjektNr", "", "", true, false, false, true, false},
    {"Angebot", "Angebot", "Angebots-Nr.:", "AdrAngebotsNr", "", "", true, false, false, true,
     false},
    {"Auftrag", "Auftragsbestätigung", "Auftrags-Nr.:", "AdrAuftragsNr", "", "", true, false, false,
     true, false},
    {"Lieferschein", "Lieferschein", "Lieferschein-Nr.:", "AdrBelegNr",
     "Lieferdatum:", "AdrMontageDatum", false, false, false, false, false},
    {"Rechnung", "Rechnung", "Rechnungs-Nr.:", "AdrRechnungsNr",
     "Leistungsdatum:", "AdrMontageDatum", true, true, false, true, false},
    {"Teilrechnung", "Teilrechnung", "Rechnungs-Nr.:", "AdrRechnungsNr",
     "Leistungsdatum:", "AdrMontageDatum", true, true, true, false, true},
    {"Direktrechnung", "Rechnung", "Rechnungs-Nr.:", "AdrRechnungsNr",
     "Leistungsdatum:", "AdrMontageDatum", true, true, false, false, false},
    {"AbschlRech", "Abschlagsrechnung", "Rechnungs-Nr.:", "AdrRechnungsNr",
     "Leistungsdatum:", "AdrMontageDatum", true, true, true, false, false},
    {"SchlussRech", "Schlussrechnung", "Rechnungs-Nr.:", "AdrRechnungsNr",
     "Leistungsdatum:", "AdrMontageDatum", true, true, true, true, false},
    {"Gutschrift", "Gutschrift", "Gutschrift-Nr.:", "AdrRechnungsNr",
     "Gutschriftdatum:", "AdrGutschriftDatum", true, false, false, false, false},
};

// A plain list: the data area, its title and its columns (caption, field, width, numeric).
struct TListColumn {
  // A null caption marks the end of the columns, see kNone.
  const char* caption;
  const char* field;
  // Millimetres from this column's left edge to the next one's. The elements are made 2 mm
  // narrower, which leaves the gap between columns.
  double width;
  // Right-justifies the heading and the field, and gives the field the double type with the
  // quantity mask.
  bool number;
};

// Unlike a document kind, a list kind carries its full file name with extension and yields a
// single file without a "_PDF" twin.
struct TListKind {
  const char* fileName;
  const char* area;
  const char* title;
  std::array<TListColumn, 5> columns;
};

// Fills the unused places of the fixed array of five. BuildList stops at the first one, so it may
// stand only behind the last real column; anything after it would be dropped.
constexpr TListColumn kNone{nullptr, nullptr, 0, false};

// The widths of a row should add up to no more than the band width less the 5 mm that BuildList
// keeps free on either side. The customer list, for example, uses 20 + 55 + 40 + 45 + 30 = 190 mm.
// Nothing checks the sum.
constexpr TListKind kListKinds[] = {
    {"Kunden.FR1",
     "Kunden",
     "Kundenliste",
     {{{"Konto", "Konto", 20, false},
       {"Name", "Bezeichn", 55, false},
       {"Straße", "Strasse", 40, false},
       {"Ort", "Ort", 45, false},
       {"Telefon", "Telefon", 30, false}}}},
    {"Lieferanten.FR2",
     "Lieferanten",
     "Lieferantenliste",
     {{{"Konto", "Konto", 20, false},
       {"Name", "Bezeichn", 55, false},
       {"Straße", "Strasse", 40, false},
       {"Ort", "Ort", 45, false},
       {"Telefon", "Telefon", 30, false}}}},
    {"Personal.FR3",
     "Personal",
     "Personalliste",
     {{{"Konto", "Konto", 20, false},
       {"Name", "Bezeichn", 55, false},
       {"Straße", "Strasse", 40, false},
       {"Ort", "Ort", 45, false},
       {"Telefon", "Telefon", 30, false}}}},
    {"Artikel.FR4",
     "Artikel",
     "Artikelliste",
     {{{"Artikel-Nr.", "M_Konto", 35, false},
       {"Bezeichnung", "Bezeichn", 90, false},
       {"Einheit", "Einheit", 20, false},
       kNone,
       kNone}}},
    {"Leistungen.FR5",
     "Leistungen",
     "Leistungsliste",
     {{{"Leistungs-Nr.", "L_Konto", 35, false},
       {"Bezeichnung", "Bezeichn", 90, false},
       {"Einheit", "Einheit", 20, false},
       {"Preis", "Netto1", 30, true},
       kNone}}},
    {"Fremdleistungen.FR6",
     "Fremdleistungen",
     "Fremdleistungsliste",
     {{{"Nr.", "F_KONTO", 35, false},
       {"Bezeichnung", "BEZEICHN", 90, false},
       {"Einheit", "EINHEIT", 20, false},
       {"Preis", "PREIS", 30, true},
       kNone}}},
    {"Geraete.FR7",
     "Geräte",
     "Geräteliste",
     {{{"Geräte-Nr.", "G_KONTO", 35, false},
       {"Bezeichnung", "BEZEICHN", 90, false},
       {"Einheit", "EINHEIT", 20, false},
       {"Preis", "Listenpreis", 30, true},
       kNone}}},
    {"Lohnarten.FR8",
     "Lohnarten",
     "Lohnartenliste",
     {{{"Nr.", "Konto", 35, false},
       {"Bezeichnung", "Bezeichn", 90, false},
       {"Lohn", "Lohn", 30, true},
       kNone,
       kNone}}},
    {"Kalkulationsgruppen.FRG",
     "KalkGRP",
     "Kalkulationsgruppenliste",
     {{{"Gruppe", "Konto", 25, false},
       {"Bezeichnung 1", "Bez1", 80, false},
       {"Bezeichnung 2", "Bez2", 80, false},
       kNone,
       kNone}}},
};

constexpr const char* kTemplateName = "Vorlagen";

// ---- Document bands

const QString kFirm = QStringLiteral("Firmenstamm");
// The base name of the labels that read the document's own record: address, dates, rates and the
// stored sums. Labels with an empty base name are instead filled by their designation.
const QString kProject = QStringLiteral("Dokumente");
const QString kLot = QStringLiteral("Los");
const QString kTitle = QStringLiteral("Titel");
const QString kPosition = QStringLiteral("Position");
const QString kPayments = QStringLiteral("Zahlungen");

// Fold marks at 105 and 210 mm and the hole mark at 148.5 mm, on every page.
void FoldMarks(TBuilder& b) {
  // The overlay is as high as the page between its top and bottom margins, so that marks given as
  // page positions fall inside one band.
  TQRBand& band =
      b.Band(TQRBandType::rbOverlay, {}, kPageLength - kDefaultTopMargin - kDefaultBottomMargin);
  b.Line(band, X(5), Y(105), 5);
  b.Line(band, X(5), Y(148.5), 8);
  b.Line(band, X(5), Y(210), 5);
}

// The date the print writes for the kind when it prints the document (a day number), or the
// project's date text for the kinds without one: the project sheet, and the delivery note, whose
// print writes that text. The credit note prints its own date on a line of its own on page 1.
QString OwnDateField(const TDocKind& kind, bool firstPage) {
  // The checks run from the special to the general. The credit note has "AdrRechnungsNr" as its
  // number designation too, so it must be caught by name before the test on numberVar, or it would
  // get the invoice date.
  const QString name = S(kind.name);
  if (name == u"Angebot") return QStringLiteral("AngDate");
  if (name == u"Auftrag") return QStringLiteral("AuftrDate");
  if (name == u"Gutschrift")
    return firstPage ? QStringLiteral("Datum") : QStringLiteral("GutschrDate");
  // Catches all the invoice kinds at once, and the templates as well, whose number designation is
  // the same. What remains is the project sheet and the delivery note.
  if (QLatin1String(kind.numberVar) == QLatin1String("AdrRechnungsNr"))
    return QStringLiteral("RechDate");
  return QStringLiteral("Datum");
}

// Builds the header of page 1 from top to bottom: letterhead, address window with the info block
// beside it, then title, site and subject. Positions are given as page coordinates and converted
// with X() and Y(), so the address stays in the envelope window when the margins change.
void FirstPageHeader(TBuilder& b, const TDocKind& kind) {
  // The band reaches down to page y 134. The fifth subject line starts at 110 + 4 * 4.5 = 128 and
  // ends at 132.5, so one more line would no longer fit.
  TQRBand& band = b.Band(TQRBandType::rbPageHeader, QStringLiteral("PageHeader"), Y(134));
  // Letterhead.
  b.Field(band, {}, kFirm, QStringLiteral("Name1"), X(110), Y(15), 80, kPt14, fsBold,
          TAlignment::taRightJustify);
  b.Field(band, {}, kFirm, QStringLiteral("Name2"), X(110), Y(23), 80, kPt9, 0,
          TAlignment::taRightJustify);
  b.Field(band, {}, kFirm, QStringLiteral("Strasse"), X(110), Y(27.5), 80, kPt9, 0,
          TAlignment::taRightJustify);
  b.Field(band, {}, kFirm, QStringLiteral("Ort"), X(110), Y(32), 80, kPt9, 0,
          TAlignment::taRightJustify);
  b.Field(band, {}, kFirm, QStringLiteral("Telefon"), X(110), Y(36.5), 80, kPt9, 0,
          TAlignment::taRightJustify);

  // Return line in the first 5 mm of the window, then the address.
  const double inner = kWindowLeft + 5;
  // The return line is made of three equal fields side by side, which together span the window
  // less 5 mm at either side. Each is underlined on its own, and at 7 pt they are 3 mm high,
  // ending 4 mm below the window's top.
  const double third = (kWindowWidth - 10) / 3;
  b.Field(band, {}, kFirm, QStringLiteral("Name1"), X(inner), Y(kWindowTop + 1), third, kPt7,
          fsUnderline);
  b.Field(band, {}, kFirm, QStringLiteral("Strasse"), X(inner + third), Y(kWindowTop + 1), third,
          kPt7, fsUnderline);
  b.Field(band, {}, kFirm, QStringLiteral("Ort"), X(inner + 2 * third), Y(kWindowTop + 1), third,
          kPt7, fsUnderline);
  // address and fields run in parallel: entry i of one belongs to entry i of the other. A change
  // to one needs the same change in the other and in the loop's count of 6. The last entry, the
  // town, is the bold one.
  const char* address[] = {"AdrName1", "AdrName2", "AdrName3", "AdrName4", "AdrStrasse", "AdrOrt"};
  const char* fields[] = {"Anrede", "Bezeichn", "Branche", "Postfach", "Strasse", "Ort"};
  for (int i = 0; i < 6; ++i)
    b.Field(band, S(address[i]), kProject, S(fields[i]), X(inner),
            Y(kWindowTop + 8 + i * Step(kPt10)), kWindowWidth - 10, kPt10,
            i == 5 ? uint8_t(fsBold) : uint8_t(0));

  // Info block.
  struct TInfo {
    const char* caption;
    const char* var;
    const char* field;
  };
  // The rows are collected first and placed afterwards, because optional rows shift those below
  // them. An empty field means that the record field is looked up in numberFields by the
  // designation.
  std::vector<TInfo> info;
  info.push_back({kind.numberCaption, kind.numberVar, ""});
  // The project sheet already shows the project number as its document number, so the row would
  // appear twice there.
  if (QLatin1String(kind.numberVar) != QLatin1String("AdrProjektNr"))
    info.push_back({"Projekt-Nr.:", "AdrProjektNr", "Key"});
  info.push_back({"Kunden-Nr.:", "AdrKontoNr", "Konto"});
  // Has to be a named variable that outlives the loop over info: the row keeps just the pointer
  // from constData(), which would dangle if the byte array were a temporary.
  const QByteArray ownDate = OwnDateField(kind, true).toLatin1();
  info.push_back({"Datum:", "AdrDatum", ownDate.constData()});
  if (*kind.dateVar) info.push_back({kind.dateCaption, kind.dateVar, ""});
  info.push_back({"Ihr Zeichen:", "AdrIhrZeichen", "I_Zchn"});
  info.push_back({"Unser Zeichen:", "AdrUnsZeichen", "U_Zchn"});
  info.push_back({"Bearbeiter:", "AdrVertreter", "Vertreter"});
  info.push_back({"Telefon:", "AdrPerNr", "UTel"});
  // Translates a designation into the record field behind it. For an invoice the first row arrives
  // as "AdrRechnungsNr" with no field and reads "RechnNr"; its service date row reads
  // "MontageDate".
  const std::map<QString, QString> numberFields = {
      {QStringLiteral("AdrProjektNr"), QStringLiteral("Key")},
      {QStringLiteral("AdrAngebotsNr"), QStringLiteral("AngebotsNr")},
      {QStringLiteral("AdrAuftragsNr"), QStringLiteral("AuftragsNr")},
      {QStringLiteral("AdrRechnungsNr"), QStringLiteral("RechnNr")},
      {QStringLiteral("AdrBelegNr"), QStringLiteral("Angebotsnr")},
      {QStringLiteral("AdrMontageDatum"), QStringLiteral("MontageDate")},
      {QStringLiteral("AdrGutschriftDatum"), QStringLiteral("GutschrDate")}};
  double y = kWindowTop + 8;
  for (const TInfo& row : info) {
    const QString var = S(row.var);
    QString field = S(row.field);
    // at() throws std::out_of_range for a designation missing from the map. A new document kind
    // with a new number or date designation therefore fails here until it is entered above.
    if (field.isEmpty()) field = numberFields.at(var);
    b.Label(band, S(row.caption), X(kInfoLeft), Y(y), 32, kPt9);
    TWKDBLabel& value = b.Field(band, var, kProject, field, X(kInfoLeft + 33), Y(y), 32, kPt9);
    // The document, delivery and credit dates are day numbers; the project date is kept as text.
    if (var.endsWith(QLatin1String("Datum")) && field != u"Datum")
      value.Datatype = TPictureDataType::pftDate;
    // One 9 pt line is 4 mm. A partial invoice has nine rows, so its part number below lands 8 + 9
    // * 4 = 44 mm under the window's top.
    y += Step(kPt9);
  }
  if (kind.partNumber) {
    b.Label(band, QStringLiteral("Teilrechnung Nr.:"), X(kInfoLeft), Y(y), 32, kPt9);
    // Its caption becomes the partial-invoice number.
    TWKLabel& part = b.Label(band, {}, X(kInfoLeft + 33), Y(y), 32, kPt9);
    // Replaces the generated name. The later header has a label for the same value, and since
    // component names must be unique in the layout, that one is called "AdrTeilrechnung2" while
    // both share the designation.
    part.SetName(QStringLiteral("AdrTeilrechnung"));
    part.VarName = QStringLiteral("AdrTeilrechnung");
  }

  // Title, site and subject lines. The subject lines close the band: the print shortens it by
  // the empty ones, so nothing may stand below them.
  b.Label(band, S(kind.title), kTextLeft, Y(97), 100, kPt14, fsBold);
  b.Label(band, QStringLiteral("Baustelle:"), kTextLeft, Y(104), 25);
  b.Field(band, QStringLiteral("AdrBaustelle"), kProject, QStringLiteral("Baustelle"),
          kTextLeft + 25, Y(104), 100);
  for (int i = 0; i < 5; ++i)
    b.Field(band, QStringLiteral("AdrBetreff%1").arg(i + 1), kProject,
            QStringLiteral("Betr%1").arg(i + 1), kTextLeft, Y(110 + i * Step(kPt10)),
            kTextRight - kTextLeft, kPt10, i == 0 ? uint8_t(fsBold) : uint8_t(0));
}

// The short header for the pages after the first, told apart from the first by its role, as both
// bands have the same type. Its y values are plain distances from the band's top and not page
// positions, since it has no address window to meet.
void LaterPageHeader(TBuilder& b, const TDocKind& kind) {
  TQRBand& band = b.Band(TQRBandType::rbPageHeader, QStringLiteral("2.PageHeader"), 24);
  b.Label(band, S(kind.title), kTextLeft, 2, 60, kPt10, fsBold);
  b.Label(band, QStringLiteral("Projekt-Nr.:"), X(kInfoLeft), 2, 32, kPt9);
  b.Field(band, QStringLiteral("AdrProjektNr"), kProject, QStringLiteral("Key"), X(kInfoLeft + 33),
          2, 32, kPt9);
  b.Label(band, QStringLiteral("Datum:"), X(kInfoLeft), 6.5, 32, kPt9);
  TWKDBLabel& date = b.Field(band, QStringLiteral("AdrDatum"), kProject, OwnDateField(kind, false),
                             X(kInfoLeft + 33), 6.5, 32, kPt9);
  // Tests the field that was actually chosen, so the decision stays in OwnDateField. The project
  // sheet and the delivery note keep their date as text. The credit note uses a day number here
  // although its first page shows the text date under the same designation.
  if (date.VAFieldName != u"Datum") date.Datatype = TPictureDataType::pftDate;
  if (kind.partNumber) {
    b.Label(band, QStringLiteral("Teilrechnung Nr.:"), X(kInfoLeft), 11, 32, kPt9);
    TWKLabel& part = b.Label(band, {}, X(kInfoLeft + 33), 11, 32, kPt9);
    part.SetName(QStringLiteral("AdrTeilrechnung2"));
    part.VarName = QStringLiteral("AdrTeilrechnung");
  }
  b.Field(band, QStringLiteral("AdrName1"), kProject, QStringLiteral("Anrede"), kTextLeft, 7, 80,
          kPt9);
  b.Field(band, QStringLiteral("AdrName2"), kProject, QStringLiteral("Bezeichn"), kTextLeft, 11.5,
          80, kPt9);
  b.Field(band, QStringLiteral("AdrOrt"), kProject, QStringLiteral("Ort"), kTextLeft, 16, 80, kPt9);
  // Set on the same line as the town, at the right edge of the text column. The first page's
  // header has no page number; there the footer supplies it.
  b.PageNumber(band, kTextRight - 30, 16, 30);
}

// Column layout of the position table.
struct TColumns {
  // Measured from kTextLeft, the columns are: number 0 to 18, quantity 18 to 38, unit 40 to 55,
  // text from 56, unit price 110 to 137, total 138 to 165. The prices are set from the right edge
  // and the rest from the left. The sum, settlement and recap bands take their places from here
  // too, so moving a column moves them along.
  double pos = kTextLeft, posWidth = 18;
  double qty = kTextLeft + 18, qtyWidth = 20;
  double unit = kTextLeft + 40, unitWidth = 15;
  double text = kTextLeft + 56;
  double price = kTextRight - 55, priceWidth = 27;
  double total = kTextRight - 27, totalWidth = 27;
  // With prices the text ends 2 mm before the unit price: 110 - 2 - 56 = 52 mm. Without them it
  // runs to the right edge: 165 - 56 = 109 mm.
  double TextWidth(bool prices) const { return (prices ? price - 2 : kTextRight) - text; }
};

// Takes the same TColumns as ChainBands, so that headings and values line up. Quantity and prices
// are right-justified like the numbers below them, and the text heading has the width of the
// position text.
void ColumnHeader(TBuilder& b, const TDocKind& kind, const TColumns& c) {
  TQRBand& band = b.Band(TQRBandType::rbColumnHeader, QStringLiteral("PosHeader"), 7);
  b.Label(band, QStringLiteral("Pos."), c.pos, 1, c.posWidth, kPt9, fsBold);
  b.Label(band, QStringLiteral("Menge"), c.qty, 1, c.qtyWidth, kPt9, fsBold,
          TAlignment::taRightJustify);
  b.Label(band, QStringLiteral("Einheit"), c.unit, 1, c.unitWidth, kPt9, fsBold);
  b.Label(band, QStringLiteral("Bezeichnung"), c.text, 1, c.TextWidth(kind.prices), kPt9, fsBold);
  if (kind.prices) {
    b.Label(band, QStringLiteral("Einzelpreis"), c.price, 1, c.priceWidth, kPt9, fsBold,
            TAlignment::taRightJustify);
    b.Label(band, QStringLiteral("Gesamtpreis"), c.total, 1, c.totalWidth, kPt9, fsBold,
            TAlignment::taRightJustify);
  }
  b.Line(band, kTextLeft, 6, kTextRight - kTextLeft);
}

// Creates the bands for the body of the document, one for each kind of row. Apart from the
// introduction they all have the detail type and are told apart by their role. Elements that can
// grow are rich texts, which stretch; the band heights are those of a single line.
void ChainBands(TBuilder& b, const TDocKind& kind, const TColumns& c) {
  // Lots, titles and free texts have no prices beside them, so they use the full 109 mm in every
  // kind of document.
  const double full = kTextRight - c.text;
  TQRBand& intro = b.Band(TQRBandType::rbTitle, QStringLiteral("Vortext"), 6);
  b.Rich(intro, QStringLiteral("TxtTextzeile"), QStringLiteral("Einleitungs-/Abschlußtext"), {},
         kTextLeft, 1, kTextRight - kTextLeft);

  TQRBand& text = b.Band(TQRBandType::rbDetail, QStringLiteral("Text"), 5);
  b.Rich(text, QStringLiteral("TxtTextzeile"), QStringLiteral("Zwischentext"), {}, c.text, 0.5,
         full);

  TQRBand& lot = b.Band(TQRBandType::rbDetail, QStringLiteral("Los"), 7);
  // The number may run across the quantity column, as a lot row has no quantity: 18 + 20 = 38 mm,
  // well short of the text at 56. The title number does the same.
  b.Field(lot, QStringLiteral("LosNr"), kLot, QStringLiteral("LOSNR"), c.pos, 2, c.posWidth + 20,
          kPt10, fsBold);
  b.Rich(lot, QStringLiteral("LosText"), QStringLiteral("Los-Text"), QStringLiteral("L_BEZ1"),
         c.text, 2, full, fsBold);

  TQRBand& title = b.Band(TQRBandType::rbDetail, QStringLiteral("Titel"), 7);
  b.Field(title, QStringLiteral("TitelNr"), kTitle, QStringLiteral("TITELNR"), c.pos, 2,
          c.posWidth + 20, kPt10, fsBold);
  b.Rich(title, QStringLiteral("TitelText"), QStringLiteral("Titel-Text"), QStringLiteral("T_BEZ1"),
         c.text, 2, full, fsBold);

  TQRBand& position = b.Band(TQRBandType::rbDetail, QStringLiteral("Position"), 5);
  b.Field(position, QStringLiteral("PosNr"), kPosition, QStringLiteral("POSNR"), c.pos, 0.5,
          c.posWidth);
  b.Amount(position, QStringLiteral("PosMenge"), kPosition, QStringLiteral("MENGE01"), c.qty, 0.5,
           c.qtyWidth, kQuantityMask);
  b.Field(position, QStringLiteral("PosEinheit"), kPosition, QStringLiteral("EM"), c.unit, 0.5,
          c.unitWidth);
  TWKRichText& shortText =
      b.Rich(position, QStringLiteral("PosBezeichnung"), QStringLiteral("Positions-Text"),
             QStringLiteral("POSBEZ1"), c.text, 0.5, c.TextWidth(kind.prices));
  // The short and the long text of a position read the same field, POSBEZ1. This flag and LangText
  // on the other band tell them apart.
  shortText.KurzText = true;
  if (kind.prices) {
    b.Amount(position, QStringLiteral("PosEinzelpreis"), kPosition, QStringLiteral("PREIS1"),
             c.price, 0.5, c.priceWidth);
    b.Amount(position, QStringLiteral("PosGesamtpreis"), kPosition, QStringLiteral("GESAMT"),
             c.total, 0.5, c.totalWidth);
  }

  // Has the same left edge and width as the short text, so the long text continues it in the same
  // column and stays clear of the prices.
  TQRBand& longText = b.Band(TQRBandType::rbDetail, QStringLiteral("Langtext"), 5);
  // The editor's continuation pieces of position long texts edit in the text line element.
  TWKRichText& lines =
      b.Rich(longText, QStringLiteral("TxtTextzeile"), QStringLiteral("Positions-Text"),
             QStringLiteral("POSBEZ1"), c.text, 0.5, c.TextWidth(kind.prices));
  lines.LangText = true;

  TQRBand& picture = b.Band(TQRBandType::rbDetail, QStringLiteral("Picture"), 32);
  b.Image(picture, QStringLiteral("Picture"), c.text, 1, 60, 30);
}

// A sum line: caption on the left of the amount column, the amount under "Gesamtpreis". A line
// with a rate between caption and amount keeps that room free (`captionGap` mm).
// How a sum line's amount is filled.
enum class TSumAmount {
  Field,  // a data label: the project's sum field, or without one the editor's sum by name
  Text,   // a plain label whose caption the print writes (the settlement's sums)
};

// The common form of the sum lines. An unruled line is 5.5 mm high with its text at 0.5; a ruled
// one is 7 mm with the rule at 0.5 and the text at 2. The band is returned so that callers can add
// a rate or further lines to it.
TQRBand& SumBand(TBuilder& b, const QString& role, const QString& caption, const QString& var,
                 bool bold = false, bool ruled = false, double captionGap = 0,
                 const QString& field = {}, TSumAmount amount = TSumAmount::Field) {
  const TColumns c;
  TQRBand& band = b.Band(TQRBandType::rbDetail, role, ruled ? 7 : 5.5);
  const double top = ruled ? 2 : 0.5;
  if (ruled) b.Line(band, c.price, 0.5, kTextRight - c.price);
  const uint8_t style = bold ? uint8_t(fsBold) : uint8_t(0);
  // Right-justified, so the caption ends captionGap before the price column. With a gap of 30 its
  // width is 54 - 30 = 24 mm, and the text ends 2 mm before the rate, which starts at c.price -
  // 28.
  b.Label(band, caption, c.text, top, c.price - c.text - captionGap, kPt10, style,
          TAlignment::taRightJustify);
  if (amount == TSumAmount::Text) {
    // The field argument plays no part here: a plain label has no record field, only the
    // designation under which its caption is written.
    b.Label(band, {}, c.total, top, c.totalWidth, kPt10, style, TAlignment::taRightJustify)
        .VarName = var;
    return band;
  }
  // The printed sums read the project's sum fields the totals fill; the editor's own sum bands
  // fill their amounts by name.
  b.Amount(band, var, field.isEmpty() ? QString() : kProject, field, c.total, top, c.totalWidth,
           kPricedMask, style);
  return band;
}

// A sum line with a rate between caption and amount: the rate read from the project field
// rateField, the amount from amountField.
TQRBand& RatedSumBand(TBuilder& b, const QString& role, const QString& caption, const QString& var,
                      const QString& rateField, const QString& amountField) {
  const TColumns c;
  // The gap of 30 mm is matched to the two elements below: the rate takes c.price - 28 to c.price
  // - 12 and the percent sign c.price - 11 to c.price - 6. Moving one of them means adjusting the
  // gap. Both sit at y 0.5, the text height of an unruled line, so this works for such lines
  // alone.
  TQRBand& band = SumBand(b, role, caption, var, false, false, 30, amountField);
  b.Amount(band, {}, kProject, rateField, c.price - 28, 0.5, 16, kPercentMask);
  b.Label(band, QStringLiteral("%"), c.price - 11, 0.5, 5);
  return band;
}

// The bands fall into four groups: running subtotals, the editor's total, the printed sums and,
// for kinds with a settlement, what has been paid and is still due. Which of them appear in a
// printout is decided by the print; here all that could be needed are created.
void SumBands(TBuilder& b, const TDocKind& kind) {
  const TColumns c;
  SumBand(b, QStringLiteral("ZwSummary"), QStringLiteral("Zwischensumme"),
          QStringLiteral("Zwischensumme"), false, true);
  if (kind.recap) {
    // A lot's or title's sum; a title's surcharge adds its line and the title's total below
    // (shown only then, the band grows for them).
    TQRBand& group = SumBand(b, QStringLiteral("TitelLosSummary"), QStringLiteral("Summe"),
                             QStringLiteral("Zwischensumme"), true, true);
    // Gives the caption that SumBand made a designation, so the print can replace its text. The
    // loop has to run before the hidden lines are added, because it would overwrite the
    // designations of their captions too.
    for (TQRPrintable* element : group.Elements())
      if (auto* caption = dynamic_cast<TWKLabel*>(element))
        caption->VarName = QStringLiteral("TextZwischensumme");
    const double width = c.price - c.text;
    const struct {
      const char* captionVar;
      const char* caption;
      const char* amountVar;
      double top;
    } lines[] = {{"TTLZuAbText", "Aufgebot:", "TTLZuAb", 6},
                 {"TTLSummeBez", "Summe Titel", "TTLSumme", 9.6}};
    for (const auto& line : lines) {
      TWKLabel& caption = b.Label(group, S(line.caption), c.text, line.top, width, kPt9, 0,
                                  TAlignment::taRightJustify);
      caption.VarName = S(line.captionVar);
      caption.Visible = false;
      TWKDBLabel& amount =
          b.Amount(group, S(line.amountVar), {}, {}, c.total, line.top, c.totalWidth);
      // Amount() has sized the label for 10 pt. Font and height are both brought down to the
      // caption's 9 pt, from 4.5 to 4 mm, so that the two stay on one line.
      amount.Visible = false;
      amount.look.Font.height = kPt9;
      amount.size.height = caption.size.height;
    }
  }

  // The editor's grand total.
  TQRBand& doc = b.Band(TQRBandType::rbDetail, QStringLiteral("DocSummary"), 17);
  b.Line(doc, c.price, 0.5, kTextRight - c.price);
  b.Label(doc, QStringLiteral("Nettobetrag"), c.text, 2, c.price - c.text - 30, kPt10, 0,
          TAlignment::taRightJustify);
  b.Amount(doc, QStringLiteral("SumNettoPreis"), {}, {}, c.total, 2, c.totalWidth);
  b.Label(doc, QStringLiteral("zzgl. MwSt."), c.text, 6.5, c.price - c.text - 30, kPt10, 0,
          TAlignment::taRightJustify);
  // These amounts have neither base name nor field, in contrast to the printed block below, which
  // reads the stored sums. The same designations, such as "SumMwSt", occur in both.
  b.Amount(doc, QStringLiteral("SumMwStProz"), {}, {}, c.price - 28, 6.5, 16, kPercentMask);
  b.Label(doc, QStringLiteral("%"), c.price - 11, 6.5, 5);
  b.Amount(doc, QStringLiteral("SumMwSt"), {}, {}, c.total, 6.5, c.totalWidth);
  b.Label(doc, QStringLiteral("Gesamtbetrag"), c.text, 11.5, c.price - c.text - 30, kPt10, fsBold,
          TAlignment::taRightJustify);
  b.Amount(doc, QStringLiteral("SumBruttoPreis"), {}, {}, c.total, 11.5, c.totalWidth, kPricedMask,
           fsBold);

  // The printed sums block, in the order the summary prints it. Each amount reads the project
  // field the totals write for it; the lines whose text the print writes (deductions, cost kinds)
  // are plain labels it finds by their designation.
  SumBand(b, QStringLiteral("NettoSummary"), QStringLiteral("Nettobetrag"),
          QStringLiteral("SumNettoPreis"), false, true, 0, QStringLiteral("Summe01"));
  // The totals per cost kind, one line each (wage, material ...), when asked for.
  TQRBand& costKind = b.Band(TQRBandType::rbDetail, QStringLiteral("LMFGSSumme"), 5.5);
  b.Label(costKind, {}, c.text, 0.5, c.price - c.text, kPt10, 0, TAlignment::taRightJustify)
      .VarName = QStringLiteral("KalkartBez");
  b.Label(costKind, {}, c.total, 0.5, c.totalWidth, kPt10, 0, TAlignment::taRightJustify).VarName =
      QStringLiteral("KalkartBetrag");
  // Reads as caption, rate, percent sign, amount: the rate comes from GrRabatt1 and the discount
  // itself from Summe02. The subtotal after it takes Summe03.
  RatedSumBand(b, QStringLiteral("DiscountSummary"), QStringLiteral("abzüglich Rabatt"),
               QStringLiteral("SumRabattNetto"), QStringLiteral("GrRabatt1"),
               QStringLiteral("Summe02"));
  SumBand(b, QStringLiteral("DZSummary"), QStringLiteral("Zwischensumme"),
          QStringLiteral("SumZwischen1"), false, true, 0, QStringLiteral("Summe03"));
  // A deduction: its name, its share of the net and its amount; then what is left.
  TQRBand& deduction = b.Band(TQRBandType::rbDetail, QStringLiteral("NettoSubstract"), 5.5);
  b.Label(deduction, {}, c.text, 0.5, c.price - c.text - 30, kPt10, 0, TAlignment::taRightJustify)
      .VarName = QStringLiteral("NettoAbzugBez");
  b.Label(deduction, {}, c.price - 28, 0.5, 24, kPt10, 0, TAlignment::taRightJustify).VarName =
      QStringLiteral("NettoAbzugProz");
  b.Label(deduction, {}, c.total, 0.5, c.totalWidth, kPt10, 0, TAlignment::taRightJustify).VarName =
      QStringLiteral("NettoAbzug");
  TQRBand& deducted = b.Band(TQRBandType::rbDetail, QStringLiteral("NettoSubstractSummary"), 7);
  b.Line(deducted, c.price, 0.5, kTextRight - c.price);
  b.Label(deducted, QStringLiteral("Zwischensumme:"), c.text, 2, c.price - c.text, kPt10, 0,
          TAlignment::taRightJustify)
      .VarName = QStringLiteral("NettoAbzugSummeBez");
  b.Label(deducted, {}, c.total, 2, c.totalWidth, kPt10, 0, TAlignment::taRightJustify).VarName =
      QStringLiteral("NettoAbzugSumme");
  RatedSumBand(b, QStringLiteral("SaveSummary"), QStringLiteral("abzüglich Sicherheitseinbehalt"),
               QStringLiteral("SumSicherheitNetto"), QStringLiteral("Sicherheit"),
               QStringLiteral("Summe04"));
  SumBand(b, QStringLiteral("SZSummary"), QStringLiteral("Zwischensumme"),
          QStringLiteral("SumZwischen2"), false, true, 0, QStringLiteral("Summe05"));
  // Per VAT rate: the net, its VAT and the gross, when a part is taxed at the reduced rate.
  RatedSumBand(b, QStringLiteral("NettoSummaryTax"), QStringLiteral("Nettobetrag zu"), {},
               QStringLiteral("MwSt"), QStringLiteral("AufwNetto"));
  // Built by hand and not with RatedSumBand, because the rate needs the designation "SumMwStProz"
  // here, while RatedSumBand leaves its rate without one. The geometry has to match that
  // function's: gap 30, rate at c.price - 28, percent sign at c.price - 11.
  TQRBand& tax = SumBand(b, QStringLiteral("TaxSummary"), QStringLiteral("zzgl. MwSt."),
                         QStringLiteral("SumMwSt"), false, false, 30, QStringLiteral("Summe06"));
  b.Amount(tax, QStringLiteral("SumMwStProz"), kProject, QStringLiteral("MwSt"), c.price - 28, 0.5,
           16, kPercentMask);
  b.Label(tax, QStringLiteral("%"), c.price - 11, 0.5, 5);
  // The caption runs on into the rate: with 19 in MwSt the line reads "Bruttobetrag zu 19 %" and
  // then the amount. The bands ending in 7 do the same with the field MwSt7 and amounts of their
  // own.
  RatedSumBand(b, QStringLiteral("BruttoSummaryTax"), QStringLiteral("Bruttobetrag zu"), {},
               QStringLiteral("MwSt"), QStringLiteral("AufwBrutto"));
  RatedSumBand(b, QStringLiteral("NettoSummaryTax7"), QStringLiteral("Nettobetrag zu"), {},
               QStringLiteral("MwSt7"), QStringLiteral("AufWNetto7"));
  RatedSumBand(b, QStringLiteral("TaxSummary7"), QStringLiteral("zzgl. MwSt."), {},
               QStringLiteral("MwSt7"), QStringLiteral("AufWMwSt7"));
  RatedSumBand(b, QStringLiteral("BruttoSummaryTax7"), QStringLiteral("Bruttobetrag zu"), {},
               QStringLiteral("MwSt7"), QStringLiteral("AufWBrutto7"));
  SumBand(b, QStringLiteral("BruttoSummary"), QStringLiteral("Gesamtbetrag"),
          QStringLiteral("SumBruttoPreis"), true, true, 0, QStringLiteral("Summe07"));
  if (kind.settlement) {
    SumBand(b, QStringLiteral("PartSummary"), QStringLiteral("abzüglich Abschlagszahlungen"),
            QStringLiteral("SumAbzugBrutto"), false, false, 0, QStringLiteral("Summe08"));
    // This band and the three after it all read Summe09. They differ in role, caption, designation
    // and weight, not in the figure, so the print can choose the wording by the band it uses.
    SumBand(b, QStringLiteral("PZSummary"), QStringLiteral("Zwischensumme"),
            QStringLiteral("SumZwischen3"), false, true, 0, QStringLiteral("Summe09"));
    SumBand(b, QStringLiteral("PZSummaryNetto"), QStringLiteral("Zwischensumme"),
            QStringLiteral("SumZwischen4"), false, true, 0, QStringLiteral("Summe09"));
    SumBand(b, QStringLiteral("BillSummary"), QStringLiteral("Zahlbetrag"),
            QStringLiteral("SumZahlBetrag"), true, true, 0, QStringLiteral("Summe09"));
    SumBand(b, QStringLiteral("BillSummarySichBrutto"), QStringLiteral("Zahlbetrag"),
            QStringLiteral("SumZahlBetrag"), true, true, 0, QStringLiteral("Summe09"));
    SumBand(b, QStringLiteral("PartTaxSummary"),
            QStringLiteral("darin enthaltene MwSt. der Abschlagszahlungen"), {}, false, false, 0,
            QStringLiteral("Summe10"));
    SumBand(b, QStringLiteral("EndTaxSummary"), QStringLiteral("darin enthaltene MwSt."),
            QStringLiteral("SumZahlBetragMwSt"), false, false, 0, QStringLiteral("Summe15"));
  }
  // The retention as a note below the sums, when it is kept and not deducted.
  RatedSumBand(b, QStringLiteral("SaveText"), QStringLiteral("Sicherheitseinbehalt"),
               QStringLiteral("SumSicherheitBrutto"), QStringLiteral("Sicherheit"),
               QStringLiteral("Summe04"));
  // Uses the room of the rate for a weight: CU_Gewicht with the quantity mask and "kg" in place of
  // the percent sign, and the surcharge CU_Wert in the amount column.
  TQRBand& metal = SumBand(b, QStringLiteral("MetalSummary"), QStringLiteral("Metallzuschlag"), {},
                           false, false, 30, QStringLiteral("CU_Wert"));
  b.Amount(metal, {}, kProject, QStringLiteral("CU_Gewicht"), c.price - 28, 0.5, 16, kQuantityMask);
  b.Label(metal, QStringLiteral("kg"), c.price - 11, 0.5, 5);
}

// The picked discount texts, one a line, filled from the document's own payment terms (the
// project's terms of this invoice, else the customer's code). Nothing here reads the payment-line
// view: it stands on whatever line was read last, of this project or another.
void PaymentTerms(TBuilder& b) {
  const TColumns c;
  TQRBand& band = b.Band(TQRBandType::rbDetail, QStringLiteral("Skonto"), 11);
  // Spans the whole text column: 138 + 27 = 165 mm from kTextLeft.
  TWKLabel& texts = b.Label(band, {}, kTextLeft, 3, c.total + c.totalWidth - kTextLeft);
  texts.VarName = QStringLiteral("SumSkontoText");
  // The texts keep the width of the sums and wrap there; the band grows with them.
  texts.look.AutoSize = false;
  texts.look.AutoStretch = true;
}

// The settlement block of partial and final invoices: the invoices so far and the payments.
void Settlement(TBuilder& b) {
  const TColumns c;
  const double date = kTextLeft + 35;
  const double note = kTextLeft + 60;
  // A detail band although it holds headings, since the block starts in the middle of the body and
  // not at the top of a page. Its Netto and Brutto stand over the price and total columns that the
  // rows below use as well.
  TQRBand& head = b.Band(TQRBandType::rbDetail, QStringLiteral("AbrHead"), 8);
  b.Label(head, QStringLiteral("Rechnung"), kTextLeft, 2, 30, kPt9, fsBold);
  b.Label(head, QStringLiteral("Datum"), date, 2, 22, kPt9, fsBold);
  b.Label(head, QStringLiteral("Netto"), c.price, 2, c.priceWidth, kPt9, fsBold,
          TAlignment::taRightJustify);
  b.Label(head, QStringLiteral("Brutto"), c.total, 2, c.totalWidth, kPt9, fsBold,
          TAlignment::taRightJustify);
  b.Line(head, kTextLeft, 7, kTextRight - kTextLeft);

  // The settlement numbers its invoices and its payments ("1.", "2." ...).
  const double number = kTextLeft + 7;
  TQRBand& bill = b.Band(TQRBandType::rbDetail, QStringLiteral("AbrBill"), 5);
  b.Label(bill, {}, kTextLeft, 0.5, 6, kPt9).VarName = QStringLiteral("Zaehler");
  // The running number takes the first 6 mm, the invoice number follows at 7 and is 35 - 7 - 2 =
  // 26 mm wide, ending 2 mm before the date.
  b.Field(bill, {}, kPayments, QStringLiteral("RECHNNR"), number, 0.5, date - number - 2, kPt9);
  b.Field(bill, {}, kPayments, QStringLiteral("REDATUM"), date, 0.5, 22, kPt9).Datatype =
      TPictureDataType::pftDate;
  // The print writes the invoice's net and gross (the line holds the gross only).
  b.Label(bill, {}, c.price, 0.5, c.priceWidth, kPt10, 0, TAlignment::taRightJustify).VarName =
      QStringLiteral("AbrReNetto");
  b.Label(bill, {}, c.total, 0.5, c.totalWidth, kPt10, 0, TAlignment::taRightJustify).VarName =
      QStringLiteral("AbrReBrutto");
  // The earlier invoices split by VAT rate: the older rate's share and the current rate's.
  TQRBand& split = b.Band(TQRBandType::rbDetail, QStringLiteral("AbrBillNetto"), 10);
  // Both rows are alike but for the number at the end of their designations: "AbrNetto1" in the
  // first, "AbrNetto2" in the second. At 4 mm a row they end 8.5 mm down in the 10 mm band.
  for (int row = 0; row < 2; ++row) {
    const double top = 0.5 + row * Step(kPt9);
    const QString n = QString::number(row + 1);
    b.Label(split, QStringLiteral("davon zu"), number, top, date - number - 2, kPt9);
    b.Label(split, {}, date, top, 12, kPt9, 0, TAlignment::taRightJustify).VarName =
        QStringLiteral("AbrMwStPro") + n;
    b.Label(split, QStringLiteral("% MwSt."), date + 13, top, 15, kPt9);
    b.Label(split, {}, c.price - 28, top, 26, kPt9, 0, TAlignment::taRightJustify).VarName =
        QStringLiteral("AbrMwStWert") + n;
    b.Label(split, {}, c.price, top, c.priceWidth, kPt9, 0, TAlignment::taRightJustify).VarName =
        QStringLiteral("AbrNetto") + n;
    b.Label(split, {}, c.total, top, c.totalWidth, kPt9, 0, TAlignment::taRightJustify).VarName =
        QStringLiteral("AbrBrutto") + n;
  }

  // The settlement's totals are no project fields, so their amounts are plain labels and the field
  // argument stays empty.
  SumBand(b, QStringLiteral("AbrBillSummary"), QStringLiteral("Summe Rechnungen"),
          QStringLiteral("AbrReBruttoSumme"), false, true, 0, {}, TSumAmount::Text);

  TQRBand& payment = b.Band(TQRBandType::rbDetail, QStringLiteral("AbrPayment"), 5);
  b.Label(payment, {}, kTextLeft, 0.5, 6, kPt9).VarName = QStringLiteral("Zaehler");
  b.Field(payment, {}, kPayments, QStringLiteral("ZAHLDATUM"), date, 0.5, 22, kPt9).Datatype =
      TPictureDataType::pftDate;
  // The remark fills the space between date and amounts, 110 - 60 - 2 = 48 mm. A payment has a
  // single amount, which stands under Brutto.
  b.Field(payment, {}, kPayments, QStringLiteral("BEMERKUNG"), note, 0.5, c.price - note - 2, kPt9);
  b.Amount(payment, {}, kPayments, QStringLiteral("ZAHLBETRAG"), c.total, 0.5, c.totalWidth);

  SumBand(b, QStringLiteral("AbrPaySummary"), QStringLiteral("Summe Zahlungen"),
          QStringLiteral("AbrZahlBruttoSumme"), false, true, 0, {}, TSumAmount::Text);
  // A retention or a deduction from the gross: its name, its VAT and its amount.
  TQRBand& deduction = b.Band(TQRBandType::rbDetail, QStringLiteral("AbrSubstract"), 5.5);
  b.Label(deduction, {}, c.text, 0.5, c.price - c.text - 30, kPt10, 0, TAlignment::taRightJustify)
      .VarName = QStringLiteral("AbrAbzugBezeichnung");
  b.Label(deduction, {}, c.price - 28, 0.5, 26, kPt10, 0, TAlignment::taRightJustify).VarName =
      QStringLiteral("AbrAbzugMwSt");
  b.Label(deduction, {}, c.total, 0.5, c.totalWidth, kPt10, 0, TAlignment::taRightJustify).VarName =
      QStringLiteral("AbrAbzug");
  SumBand(b, QStringLiteral("AbrEndSummary"), QStringLiteral("Restbetrag"),
          QStringLiteral("AbrEndSumme"), true, true, 0, {}, TSumAmount::Text);
}

// Lot and title recap: a head of its own on its pages and one line per lot or title.
void Recap(TBuilder& b) {
  const TColumns c;
  // A page header by type, like the two document headers, and distinguished from them by its role.
  TQRBand& head = b.Band(TQRBandType::rbPageHeader, QStringLiteral("ZusHeader"), 14);
  b.Label(head, QStringLiteral("Zusammenstellung"), kTextLeft, 2, 80, kPt10, fsBold).VarName =
      QStringLiteral("Zus.Überschrift");
  b.Label(head, QStringLiteral("Nr."), kTextLeft, 8, 30, kPt9, fsBold);
  b.Label(head, QStringLiteral("Bezeichnung"), c.text, 8, c.price - c.text, kPt9, fsBold);
  b.Label(head, QStringLiteral("Betrag"), c.total, 8, c.totalWidth, kPt9, fsBold,
          TAlignment::taRightJustify);
  b.Line(head, kTextLeft, 13, kTextRight - kTextLeft);

  // The print fills every label of a row: the lot's or the title's number, its text and value,
  // and for a title with a surcharge the surcharge and the title's total below.
  TQRBand& line = b.Band(TQRBandType::rbDetail, QStringLiteral("ZusDetail"), 5);
  // The two number labels lie exactly on top of each other, so in any one row no more than one of
  // them should hold text.
  for (const char* number : {"Zus.LosNr", "Zus.TitelNr"})
    b.Label(line, {}, kTextLeft, 0.5, 30).VarName = S(number);
  b.Label(line, {}, c.text, 0.5, c.price - c.text - 2).VarName = QStringLiteral("Zus.Text");
  // Wider than a normal amount: it covers the price and the total column, 55 mm, as the recap has
  // no unit prices. Its right edge still meets the "Betrag" heading.
  b.Label(line, {}, c.price, 0.5, c.total + c.totalWidth - c.price, kPt10, 0,
          TAlignment::taRightJustify)
      .VarName = QStringLiteral("Zus.Wert");
  const struct {
    const char* captionVar;
    const char* caption;
    const char* amountVar;
    double top;
  } lines[] = {{"Zus.ZuAbText", "Aufgebot:", "Zus.Zu", 4.5},
               {"Zus.GesamtText", "Gesamt", "Zus.Gesamt", 7.5}};
  for (const auto& row : lines) {
    TWKLabel& caption = b.Label(line, S(row.caption), c.text, row.top, c.price - c.text - 2, kPt9);
    caption.VarName = S(row.captionVar);
    // Both surcharge lines start out hidden and lie at or below the lower edge of the row's own
    // text; an ordinary row keeps its 5 mm.
    caption.Visible = false;
    TWKLabel& amount = b.Label(line, {}, c.price, row.top, c.total + c.totalWidth - c.price, kPt9,
                               0, TAlignment::taRightJustify);
    amount.VarName = S(row.amountVar);
    amount.Visible = false;
  }
}

// Firm data and tax number; the carry-over footer shows the amount carried to the next page.
void Footer(TBuilder& b, const QString& role, bool carryOver) {
  const TColumns c;
  TQRBand& band = b.Band(TQRBandType::rbPageFooter, role, 24);
  // Moves down as the footer is filled. Plain, the rule is at 1 and the firm data start at 2; with
  // the carry-over they are at 6 and 7, since the 10 pt caption takes the space from 1 to 5.5.
  double top = 1;
  if (carryOver) {
    // Caption and value show only while positions print (the print hides them otherwise); the
    // value is the sum the print carries in the project record.
    TWKLabel& caption = b.Label(band, QStringLiteral("Übertrag"), c.text, 1, c.price - c.text,
                                kPt10, fsBold, TAlignment::taRightJustify);
    caption.VarName = QStringLiteral("UebText");
    b.Amount(band, QStringLiteral("UebSumme"), kProject, QStringLiteral("Summe14"), c.total, 1,
             c.totalWidth, kPricedMask, fsBold);
    top = 6;
  }
  b.Line(band, kTextLeft, top, kTextRight - kTextLeft);
  top += 1;
  // Three blocks of 165 / 3 = 55 mm: address, telephone and tax number, bank. Their lines share
  // the 3 mm step of 7 pt, which keeps them level.
  const double col = (kTextRight - kTextLeft) / 3;
  const char* firm[] = {"Name1", "Strasse", "Ort"};
  for (int i = 0; i < 3; ++i)
    b.Field(band, {}, kFirm, S(firm[i]), kTextLeft, top + i * Step(kPt7), col, kPt7);
  b.Label(band, QStringLiteral("Telefon:"), kTextLeft + col, top, 15, kPt7);
  b.Field(band, {}, kFirm, QStringLiteral("Telefon"), kTextLeft + col + 15, top, col - 15, kPt7);
  b.Label(band, QStringLiteral("Steuernummer:"), kTextLeft + col, top + Step(kPt7), 20, kPt7);
  b.Field(band, QStringLiteral("AdrSteuernummer"), kFirm, QStringLiteral("Steuernummer"),
          kTextLeft + col + 20, top + Step(kPt7), col - 20, kPt7);
  b.Field(band, {}, kFirm, QStringLiteral("Bank1"), kTextLeft + 2 * col, top, col, kPt7);
  b.Label(band, QStringLiteral("IBAN:"), kTextLeft + 2 * col, top + Step(kPt7), 10, kPt7);
  b.Field(band, {}, kFirm, QStringLiteral("IBAN1"), kTextLeft + 2 * col + 10, top + Step(kPt7),
          col - 10, kPt7);
  b.Label(band, QStringLiteral("BIC:"), kTextLeft + 2 * col, top + 2 * Step(kPt7), 10, kPt7);
  b.Field(band, {}, kFirm, QStringLiteral("BIC1"), kTextLeft + 2 * col + 10, top + 2 * Step(kPt7),
          col - 10, kPt7);
  // Stands below the three lines of firm data. With the carry-over it starts at 7 + 9 + 0.5 = 16.5
  // mm and ends at 20, inside the band's 24 mm.
  b.PageNumber(band, kTextRight - 30, top + 3 * Step(kPt7) + 0.5, 30);
}

// Puts a document layout together from the parts above; the flags of the kind leave out what it
// doesn't need. The recap takes its title and lot sums from SumBands, so a kind with recap also
// needs prices.
void BuildDocument(TWKLayoutForm& form, const TDocKind& kind) {
  TBuilder b(form);
  b.Report(QStringLiteral("Dokumente"), true);
  const TColumns c;
  FoldMarks(b);
  FirstPageHeader(b, kind);
  LaterPageHeader(b, kind);
  ColumnHeader(b, kind, c);
  ChainBands(b, kind, c);
  if (kind.prices) SumBands(b, kind);
  if (kind.skonto) PaymentTerms(b);
  if (kind.settlement) Settlement(b);
  if (kind.recap) Recap(b);
  Footer(b, QStringLiteral("PageFooter"), false);
  // Created for documents without prices as well, then without the carry-over line: the report
  // ends each page but the last with this footer, so a delivery note of several pages needs it
  // too.
  Footer(b, QStringLiteral("PageUebFooter"), kind.prices);
}

// Every band role the band copy dialog offers from it, with the document bands' contents.
void BuildTemplates(TWKLayoutForm& form) {
  // Not an entry of kDocKinds, as that would list it among the documents and give it a "_PDF"
  // file. With all the flags set, BuildDocument leaves no optional band out. The values are
  // positional, so a new member of TDocKind has to be added here as well.
  TDocKind all{kTemplateName,
               "Vorlagen",
               "Rechnungs-Nr.:",
               "AdrRechnungsNr",
               "Leistungsdatum:",
               "AdrMontageDatum",
               true,
               true,
               true,
               true,
               true};
  BuildDocument(form, all);
}

// Places heading and field of a column at the same x and moves on by the column width. In contrast
// to ListColumns, the fields here are designated by their caption and all read from the base name
// "MasterDB"; the area goes into the report alone.
void BuildList(TWKLayoutForm& form, const TListKind& kind) {
  TBuilder b(form);
  TWKQuickRep& report = b.Report(S(kind.area), false);
  report.reportTitle = S(kind.title);
  report.hasTitle = report.hasColumnHeader = report.hasDetail = report.hasPageFooter = true;
  const double left = 5;
  const double right = kBandWidth - 5;

  ListTitleBand(b, S(kind.title), left, right);

  TQRBand& head = b.Band(TQRBandType::rbColumnHeader, {}, 7);
  TQRBand& detail = b.Band(TQRBandType::rbDetail, {}, 5);
  double x = left;
  for (const TListColumn& col : kind.columns) {
    // Ends the list at the first unused place. It must come before S(), since the null field and
    // the zero width of kNone would otherwise make an empty element 2 mm less than nothing wide.
    if (!col.caption) break;
    const TAlignment align = col.number ? TAlignment::taRightJustify : TAlignment::taLeftJustify;
    b.Label(head, S(col.caption), x, 1, col.width - 2, kPt9, fsBold, align);
    TWKDBLabel& field = b.Field(detail, S(col.caption), QStringLiteral("MasterDB"), S(col.field), x,
                                0.5, col.width - 2, kPt9, 0, align);
    if (col.number) {
      field.Datatype = TPictureDataType::pftDouble;
      field.Format = S(kQuantityMask);
    }
    x += col.width;
  }
  // The rule runs to the right edge and not to the end of the last column, so it matches the
  // footer's rule even for narrow lists.
  b.Line(head, left, 6, right - left);

  ListPageFooter(b, left, right);
}

// Names are compared without regard to case, both for a requested name and for files already in
// the folder. "kunden.fr1" thus counts as "Kunden.FR1" even on a file system that tells them
// apart.
bool SameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Collects the sets anew at each call. Their order fixes the order of the names and, should two
// sets hold the same name, which one builds it: the first. A new subsystem has to be added here to
// be listed and written.
std::vector<TDefaultLayoutSet> SubsystemSets() {
  return {
      PositionLayouts(),     MetalLayouts(),          ProjectListLayouts(), MeasurementLayouts(),
      OpenItemListLayouts(), DunningLayouts(),        PaymentSlipLayouts(), CashLayouts(),
      CashBookListLayouts(), StatisticsListLayouts(), StockListLayouts(),   PurchaseOrderLayouts(),
      PriceEnquiryLayouts(), SiteDeliveryLayouts(),   TenderLayouts(),      JobcostLayouts(),
      DayWageLayouts(),
  };
}

}  // namespace

// The names in writing order: documents, their "_PDF" twins, templates, lists, subsystems.
// BuildDefaultLayout must know each of them, as the writer passes them on without looking at its
// result.
QStringList DefaultLayoutNames() {
  QStringList names;
  for (const TDocKind& kind : kDocKinds) names << S(kind.name) + QStringLiteral(".FDC");
  for (const TDocKind& kind : kDocKinds) names << S(kind.name) + QStringLiteral("_PDF.FDC");
  names << S(kTemplateName) + QStringLiteral(".FDC");
  for (const TListKind& kind : kListKinds) names << S(kind.fileName);
  for (const TDefaultLayoutSet& set : SubsystemSets()) names << set.names;
  return names;
}

// Fills the form for a file name and returns true, or returns false and leaves the form as it was
// if no default goes by that name. The form should be empty, because bands are added to it and
// nothing is cleared.
bool BuildDefaultLayout(const QString& fileName, TWKLayoutForm& form) {
  for (const TDocKind& kind : kDocKinds) {
    const QString stem = S(kind.name);
    // Both files get the same layout. They are separate files so that each can be changed on its
    // own later.
    if (SameName(fileName, stem + QStringLiteral(".FDC")) ||
        SameName(fileName, stem + QStringLiteral("_PDF.FDC"))) {
      BuildDocument(form, kind);
      return true;
    }
  }
  if (SameName(fileName, S(kTemplateName) + QStringLiteral(".FDC"))) {
    BuildTemplates(form);
    return true;
  }
  for (const TListKind& kind : kListKinds) {
    if (SameName(fileName, S(kind.fileName))) {
      BuildList(form, kind);
      return true;
    }
  }
  for (const TDefaultLayoutSet& set : SubsystemSets()) {
    for (const QString& name : set.names) {
      if (SameName(fileName, name)) {
        // Passes the set's own spelling and not the caller's, so the callback may compare names
        // exactly even when the request came in another case.
        set.build(name, form);
        return true;
      }
    }
  }
  return false;
}

// Puts each name into exactly one of three lists: kept if a file was there, written, or failed.
// One failure doesn't stop the others, and a second call tries again just what is still absent.
TDefaultLayoutsResult WriteDefaultLayouts(const QString& folder) {
  TDefaultLayoutsResult result;
  const QString dir = FindExistingPath(folder);
  // Records every failed name but keeps the first reason alone, so the error text belongs to the
  // first entry in failed.
  auto fail = [&result](const QString& name, const QString& why) {
    result.failed << name;
    if (result.error.isEmpty()) result.error = why;
  };
  if (!QDir().mkpath(dir)) {
    // Without the folder nothing can be written, so all names are reported as failed with the same
    // reason. mkpath also succeeds when the folder already exists.
    for (const QString& name : DefaultLayoutNames())
      fail(name, QStringLiteral("Das Verzeichnis %1 kann nicht angelegt werden.").arg(dir));
    return result;
  }
  // Read once before anything is written. Hidden files are included so that a hidden layout is
  // kept and not overwritten, and the listing allows the comparison without regard to case that a
  // plain test for existence would leave to the file system.
  const QStringList present = QDir(dir).entryList(QDir::Files | QDir::Hidden);
  for (const QString& name : DefaultLayoutNames()) {
    const bool there = std::any_of(present.begin(), present.end(),
                                   [&name](const QString& p) { return SameName(p, name); });
    if (there) {
      result.kept << name;
      continue;
    }
    // A new form for each file, because the builders only add; a reused one would carry the bands
    // of the previous layout along.
    TWKLayoutForm form;
    BuildDefaultLayout(name, form);
    QString error;
    if (WriteLayoutFile(QDir(dir).filePath(name), form, &error))
      result.written << name;
    else
      fail(name, error);
  }
  return result;
}

}  // namespace print
