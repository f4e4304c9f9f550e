/*
 * Builds the two dunning letters, which share their opening: address block, heading and
 * introductory text. The letter per account adds a table of open items, three sums and a closing
 * text, while the letter per item has nothing beyond the opening. DunningLayouts returns the names
 * and the callback that chooses between them. The texts are empty rich text elements that carry
 * only a name.
 */
#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/DefaultLayoutSets.h"

namespace print {

namespace {

using namespace layoutkit;

// The letter per account takes its texts from the level's text files; the letter per item from
// the text file named like its layout.
const char* const kPerAccountFile = "OP_Mahn_Konto.FRO";
const char* const kPerItemFile = "OP_Mahn_Einzel.FRO";
const char* const kArea = "Mahnung";

// A column has no left edge of its own; it follows from the widths before it. The type decides
// both the alignment of the caption and the kind of element in the row.
struct TColumn {
  const char* caption;
  const char* field;
  double width;
  TPictureDataType type;
};

constexpr TColumn kColumns[] = {
    {"Beleg-Nr.", "BelegNr", 28, TPictureDataType::pftString},
    {"Belegdatum", "Belegdatum", 26, TPictureDataType::pftDate},
    {"fällig am", "Zieldatum", 26, TPictureDataType::pftDate},
    {"Betrag", "Brutto1", 30, TPictureDataType::pftDouble},
    {"bezahlt", "Bezahlt", 30, TPictureDataType::pftDouble},
    {"offen", "Nochoffen", 30, TPictureDataType::pftDouble},
};

void AddressBlock(TLayoutBuilder& b) {
  TQRBand& header = b.Band(TQRBandType::rbPageHeader, QStringLiteral("PageHeader"), 62);
  const double left = 5;
  const char* const fields[] = {"Anrede", "Bezeichn", "Branche", "Postfach", "Strasse", "Ort"};
  double y = 20;
  // Six lines from 20 in steps of 5 put the last one at 45, just above the date at 50.
  for (const char* field : fields) {
    b.Field(header, {}, QStringLiteral("Kunden"), S(field), left, y, 90, kPt10);
    y += 5;
  }
  b.Date(header, kBandWidth - 45, 50, 40);
  b.Label(header, QStringLiteral("Seite#"), kBandWidth - 45, 55, 40, kPt8, 0,
          TAlignment::taRightJustify);
}

TWKRichText& Text(TLayoutBuilder& b, TQRBand& band, const char* name, double top) {
  TWKRichText& text = b.Rich(band, {}, {}, {}, 5, top, kBandWidth - 10);
  // The name is the only thing that sets one text apart from another, since source and field are
  // left empty.
  text.SetName(S(name));
  return text;
}

// The report, the address block and the intro band every letter begins with.
void BeginLetter(TLayoutBuilder& b) {
  TWKQuickRep& report = b.Report(S(kArea), false);
  report.reportTitle = QStringLiteral("Mahnung");
  report.hasPageHeader = report.hasDetail = true;
  AddressBlock(b);
  TQRBand& intro = b.Band(TQRBandType::rbDetail, QStringLiteral("Vortext"), 20);
  b.Label(intro, QStringLiteral("Mahnung"), 5, 2, 80, kPt14, fsBold);
  Text(b, intro, "Einleitungstext", 12);
}

void BuildPerAccount(TWKLayoutForm& form) {
  TLayoutBuilder b(form);
  BeginLetter(b);

  TQRBand& head = b.Band(TQRBandType::rbDetail, QStringLiteral("OPPosHeader"), 11);
  TQRBand& item = b.Band(TQRBandType::rbDetail, QStringLiteral("Position"), 6);
  double x = 5;
  // Caption and value are placed in one pass, so head and item are both held as references while
  // elements are added to either. The widths add up to 170, which takes x from 5 to 175; the rules
  // and sums below are measured from that end.
  for (const TColumn& col : kColumns) {
    const bool amount = col.type == TPictureDataType::pftDouble;
    b.Label(head, S(col.caption), x, 4, col.width - 2, kPt8, fsBold,
            amount ? TAlignment::taRightJustify : TAlignment::taLeftJustify);
    if (amount) {
      b.Amount(item, {}, {}, S(col.field), x, 0.5, col.width - 2, kQuantityMask);
    } else {
      // Dates and strings need their type set by hand; amounts go through Amount with a mask
      // instead.
      TWKDBLabel& field = b.Field(item, {}, {}, S(col.field), x, 0.5, col.width - 2);
      field.Datatype = col.type;
    }
    x += col.width;
  }
  b.Line(head, 5, 9.5, x - 5);

  TQRBand& summary = b.Band(TQRBandType::rbDetail, QStringLiteral("OPSummary"), 22);
  b.Line(summary, 5, 1, x - 5);
  const struct {
    const char* caption;
    const char* field;
  } sums[] = {{"Offener Betrag:", "offengesamt"},
              {"Mahngebühr:", "MahnGebGes"},
              {"Verzugszinsen:", "VZinsenGes"}};
  double y = 3;
  for (const auto& sum : sums) {
    // With x at 175 the amount starts at 145 and is 28 wide, exactly the place of the column
    // "offen". The caption ends at 143, which leaves a gap of 2.
    b.Label(summary, S(sum.caption), x - 90, y, 58, kPt10, 0, TAlignment::taRightJustify);
    b.Amount(summary, {}, {}, S(sum.field), x - 30, y, 28, kQuantityMask);
    y += 6;
  }

  TQRBand& closing = b.Band(TQRBandType::rbDetail, QStringLiteral("Text"), 14);
  Text(b, closing, "Abschlusstext", 2);
}

void BuildPerItem(TWKLayoutForm& form) {
  TLayoutBuilder b(form);
  BeginLetter(b);
}

}  // namespace

TDefaultLayoutSet DunningLayouts() {
  TDefaultLayoutSet set;
  set.names << S(kPerAccountFile) << S(kPerItemFile);
  // Only the exact item file name, in upper or lower case, selects the short letter; other names
  // get the letter per account.
  set.build = [](const QString& name, TWKLayoutForm& form) {
    if (name.compare(S(kPerItemFile), Qt::CaseInsensitive) == 0)
      BuildPerItem(form);
    else
      BuildPerAccount(form);
  };
  return set;
}

}  // namespace print
