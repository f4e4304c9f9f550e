/*
 * Types a chain of priced records into a word document row by row and saves it as a file.
 * RunLvRtfExport sets up the page, writes the recipient lines and calls WriteDocumentBody, whose
 * BodyWriter gets the records through the chain callback and chooses the row by the record's kind.
 * The table is filled only by moving right, so each row writer makes six moves and leaves the
 * cursor in the first cell of the next row. Sums gather in fields while positions are written and
 * are put out when a title or lot changes, or in Closing.
 */
#include "gaeb/core/word/LvRtfBody.h"

#include <QFile>
#include <QLocale>
#include <algorithm>
#include <exception>
#include <optional>

#include "ControllKeys.h"
#include "gaeb/core/word/WordDocument.h"

namespace gaeb::word {

using gaeb90::ChainItem;

// The locale is fixed to German, so amounts do not follow the settings of the machine.
QString Amount(double value) {
  return QLocale(QLocale::German).toString(value, 'f', 2);
}

QString TableUnit(const QString& unit) {
  if (unit.size() <= 4) return unit;
  // Only a to z are raised: "Stück" matches, "STÜCK" does not.
  QString upper = unit;
  for (QChar& c : upper)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
  // The small ü survives the raising: "Stück" has become "STüCK" and "stck." has become "STCK.",
  // and both give "Stck". "pauschal" matches neither and is cut to "paus".
  if (upper == QStringLiteral("STüCK") || upper == QStringLiteral("STCK."))
    return QStringLiteral("Stck");
  return TControllKeys::LeftJustify(unit, 4);
}

namespace {

// Holds references to document, project, options and services, so all four must outlive the
// writer. One object writes one body: the sums and last numbers are not reset by Write.
class BodyWriter {
 public:
  BodyWriter(TWordDocument& doc, const LvRtfProject& project, const LvRtfOptions& options,
             const LvRtfServices& services)
      : doc_(doc), project_(project), o_(options), s_(services) {}

  // When the first record is a pre-text, the heading waits for the next one, because the pre-text
  // row stands in the table above the column titles. A chain with only that record gets its
  // heading from the call after the walk.
  BodyEnd Write() {
    bool first = true;
    bool any = false;
    const auto end = s_.chain([&](const ChainItem& item) {
      // Asked before any row is typed, so a cancel at the first record leaves no heading.
      // cancelled_ tells this end from a chain that ran out.
      if (s_.CancelRequested && s_.CancelRequested()) {
        cancelled_ = true;
        return false;
      }
      any = true;
      if (first) {
        first = false;
        if (item.kennung.trimmed() == QStringLiteral("T")) {
          if (s_.ProjectText) preText_ = s_.ProjectText(item);
          return true;
        }
      }
      Heading();
      Record(item);
      return true;
    });
    (void)end;
    if (cancelled_) return BodyEnd::kCancelled;
    if (!any) return BodyEnd::kNothing;
    Heading();
    Closing();
    return BodyEnd::kDone;
  }

 private:
  void Status(const QString& text) {
    if (s_.ShowStatus) s_.ShowStatus(text);
    Step();
  }
  void Step() {
    if (s_.StepProgress) s_.StepProgress();
  }

  // Cell moves as the selection makes them.
  void Fill(const QString& text) {
    doc_.TypeText(text);
    doc_.MoveRight();
  }
  void Skip() { doc_.MoveRight(); }
  // Bold applies to text typed from here on, while an alignment changes the paragraph the cursor
  // is in at once. So Right() must come before the Fill that leaves the cell.
  void Bold(bool on) { doc_.SetBold(on); }
  void Right() { doc_.SetAlignment(Qt::AlignRight); }
  void Left() { doc_.SetAlignment(Qt::AlignLeft); }
  void EmptyCells(int n) {
    for (int i = 0; i < n; ++i) Fill(QString());
  }

  void Heading() {
    if (headed_) return;
    headed_ = true;
    for (const QString& line : project_.betr) {
      doc_.TypeText(line.trimmed());
      doc_.TypeParagraph();
    }
    doc_.TypeParagraph();
    doc_.TypeParagraph();
    doc_.AddTable(6, !o_.ohneRahmen, {45, 38, 38, 230, 61, 61});
    doc_.SetFont(QStringLiteral("Times New Roman"), 8);
    if (!preText_.isEmpty() && o_.vortext)
      TextRow(QStringLiteral("Exportieren... Vortext wird gespeichert."), preText_);
    for (const char* h : {"PosNr", "Menge", "Einheit", "Bezeichnung", "Einzelpreis", "Gesamt"}) {
      Bold(true);
      Fill(QString::fromLatin1(h));
    }
  }

  void Record(const ChainItem& item) {
    const char kind = item.kz;
    switch (kind) {
      case 'L': {
        const QString lot = item.losNr.trimmed();
        Status(QStringLiteral("Exportieren... Los ") + lot);
        // An L record without a number is passed over, so the current lot and its sum go on.
        if (lot != lastLot_.trimmed() && !lot.isEmpty()) LotChange(item);
        break;
      }
      case 'P':
        Status(QStringLiteral("Exportieren... Position ") + item.posNr.trimmed());
        PositionRow(item);
        if (o_.langtext) LongTextRow(item);
        lastPositionTitle_ = item.titelNr.trimmed();
        break;
      case 'T': {
        const QString title = item.titelNr.trimmed();
        Status(QStringLiteral("Exportieren... Titel ") + title);
        if (title != lastTitle_.trimmed()) TitleChange(item);
        break;
      }
      case 'X':
        LongTextRow(item);
        break;
      default:
        break;
    }
    // Set for every kind, also those that write no row, so that Closing can tell whether the chain
    // ended with an A record.
    lastKind_ = kind;
    if (kind == 'A') closing_ = item;
  }

  // A lot's or title's row up to its description: the number bold in cell 1, then cell 4 with
  // bold on.
  void HeaderStart(const QString& number) {
    // Makes three of the row's six moves; the caller types the description and makes the other
    // three.
    Step();
    Bold(true);
    doc_.TypeText(number);
    Bold(false);
    Skip();
    Bold(true);
    Skip();
    Bold(true);
    Skip();
    Bold(true);
  }

  // The sum row of the title written last, and no title current.
  void EndTitle() {
    if (!o_.titelsumme) return;
    if (!currentTitle_.isEmpty()) TitleSumRow();
    currentTitle_.clear();
    titleSum_ = 0;
  }

  void LotChange(const ChainItem& item) {
    // The title sum comes first, so that a lot's last title is closed above the lot's own sum row.
    // Both rows read the current number and sum and must be written before these are replaced.
    EndTitle();
    if (o_.lossumme) {
      if (!currentLot_.isEmpty()) LotSumRow();
      currentLot_.clear();
      lotSum_ = 0;
    }
    // Lets a new lot begin with the title number the old one ended with and still get its title
    // row.
    lastTitle_.clear();
    const QString lot = item.losNr.trimmed();
    const QString text = item.bez.value(0).trimmed();
    currentLot_ = lot;
    HeaderStart(lot);
    Left();
    doc_.TypeText(text);
    Fill(QString());
    Bold(false);
    Fill(QString());
    Bold(false);
    Left();
    Fill(QString());
    lastLot_ = item.losNr.left(2);
  }

  void TitleChange(const ChainItem& item) {
    EndTitle();
    // A title record without a number closes the running title but writes no row. lastTitle_ takes
    // the last position's title, so a T record naming that title again is not seen as a change.
    if (item.titelNr.trimmed().isEmpty()) {
      lastTitle_ = lastPositionTitle_;
      return;
    }
    const QString title = item.titelNr.trimmed();
    currentTitle_ = title;
    const QString text = item.bez.value(0) + item.bez.value(1);
    HeaderStart(title);
    doc_.TypeText(text);
    Bold(false);
    Skip();
    Bold(false);
    Skip();
    Bold(false);
    Left();
    Fill(QStringLiteral(" "));
    lastTitle_ = title.left(12);
  }

  void PositionRow(const ChainItem& read) {
    const QString posNr = read.posNr.trimmed();
    const QString kennung = read.kennung.trimmed();
    // Returns before any cell move, so the table stays in step, and before the sums.
    if (posNr.isEmpty() || kennung == QStringLiteral("Z") || kennung == QStringLiteral("T")) return;
    Step();
    ChainItem item = read;
    QString marker;
    if (item.statDr == 3) marker = QStringLiteral("alternativ");
    if (item.statDr == 7) marker = QStringLiteral("eventual");
    // Rounded to three decimals for the calculation, while the cell shows two: 2.3456 becomes
    // 2.346, is shown as 2,35 and at a price of 10 gives 23,46.
    double quantity = QString::number(item.menge, 'f', 3).toDouble();
    QString unit = item.em;
    // Levels 1 to 3 read preis[0] to preis[2]; one outside goes to the nearer end, so 0 counts as
    // 1 and 5 as 3.
    const int level = std::clamp(o_.level, 1, 3);
    const size_t l = size_t(level - 1);
    double unitPrice = 0;
    if (!o_.kupfer) {
      if (s_.Recalculate) s_.Recalculate(item, level);
      unitPrice = item.preis[l];
    } else {
      CopperPerUnit copper;
      // Copper is asked before Recalculate, which may write to the item, so it gets the record as
      // read.
      if (s_.Copper) copper = s_.Copper(item, level, o_.cuQuote);
      if (s_.Recalculate) s_.Recalculate(item, level);
      unitPrice = item.preis[l] + copper.surcharge;
      // Alternative and eventual positions add no copper. The marker "pauschal" is set further
      // down, so those positions do count here.
      if (marker.isEmpty()) {
        copperValue_ += TControllKeys::Round2(quantity * copper.surcharge);
        copperWeight_ += quantity * copper.weight;
      }
    }
    double total = unitPrice * quantity;
    // A percent position is shown as one lump: quantity 5 at 20 gives 100, and the row reads 1,00,
    // paus, 100,00 and 100,00. The total is taken before the quantity is replaced.
    if (unit.trimmed() == QStringLiteral("%")) {
      unit = QStringLiteral("paus.");
      quantity = 1;
      unitPrice = total;
    }
    unit = TableUnit(unit);
    QString unitText = Amount(unitPrice);
    QString totalText = Amount(total);
    // Marked positions show their unit price, but "EP." as total, and stay out of all three sums.
    if (!marker.isEmpty()) {
      totalText = QStringLiteral("EP.");
    } else {
      if (o_.lossumme) lotSum_ += total;
      if (o_.titelsumme) titleSum_ += total;
      total_ += total;
    }
    const QString text =
        o_.kurztext ? item.bez.value(0).trimmed() + item.bez.value(1).trimmed() : QString();
    Bold(false);
    doc_.TypeText(posNr);
    // Set after the sums, so this position counts with its full total; only its unit price cell
    // stays empty.
    if (item.statDr == 5) {
      marker = QStringLiteral("pauschal");
      unitText.clear();
    }
    if (!marker.isEmpty()) doc_.TypeText(QStringLiteral("\r\n") + marker);
    Skip();
    Bold(false);
    Right();
    Fill(Amount(quantity).trimmed());
    Fill(unit.trimmed());
    Fill(text);
    Right();
    Fill(unitText.trimmed());
    Right();
    Fill(totalText.trimmed());
  }

  void LongTextRow(const ChainItem& item) {
    const QStringList lines = s_.LongText ? s_.LongText(item, o_.textAufloesen) : QStringList();
    // Without text there is no row, and no cell move has been made yet.
    if (lines.isEmpty()) return;
    const bool freeText = item.kz == 'X';
    if (freeText)
      Status(QStringLiteral("Exportieren... \nPositionstext wird gespeichert."));
    else
      Status(QStringLiteral("Exportieren... Position ") + item.posNr.trimmed() +
             QStringLiteral("\nLangtext wird gespeichert."));
    QString joined;
    for (const QString& line : lines) {
      Step();
      joined += line + u' ';
    }
    joined = joined.trimmed();
    Bold(false);
    // A free text goes into cell 1, a position's long text into cell 4; either way the row takes
    // six moves.
    if (freeText) {
      Fill(joined);
      EmptyCells(5);
    } else {
      EmptyCells(3);
      Fill(joined);
      EmptyCells(2);
    }
  }

  // The label stands in cell 4 and the amount in cell 6.
  void SumRow(const QString& status, const QString& label, const QString& number, double sum) {
    Status(status + number);
    EmptyCells(3);
    Bold(true);
    Fill(label + number);
    Bold(true);
    Skip();
    Bold(true);
    doc_.TypeText(Amount(sum));
    Bold(false);
    Right();
    Fill(QString());
  }
  void TitleSumRow() {
    SumRow(QStringLiteral("Titelsumme ausgeben für "), QStringLiteral("Summe für Titel-Nr. "),
           currentTitle_, titleSum_);
  }
  void LotSumRow() {
    SumRow(QStringLiteral("Lossumme ausgeben für "), QStringLiteral("Summe für Los-Nr. "),
           currentLot_, lotSum_);
  }
  void EmptyRow() {
    EmptyCells(3);
    Bold(true);
    Fill(QString());
    Bold(true);
    Fill(QString());
    Bold(false);
    Left();
    Fill(QString());
  }

  // The pre-text and the closing text: the lines in cell 4, not expanded.
  void TextRow(const QString& status, const QStringList& lines) {
    Status(status);
    for (int i = 0; i < 3; ++i) {
      Bold(false);
      Fill(QString());
    }
    Bold(false);
    for (const QString& line : lines) {
      Step();
      doc_.TypeText(line + u' ');
      doc_.TypeParagraph();
    }
    Skip();
    for (int i = 0; i < 2; ++i) {
      Bold(false);
      Fill(QString());
    }
  }

  void TotalRow(const QString& label, double amount, bool bold) {
    EmptyCells(3);
    Bold(true);
    Fill(label);
    Bold(true);
    Skip();
    Bold(bold);
    doc_.TypeText(Amount(amount));
    Bold(false);
    Right();
    Fill(QString());
  }

  void Closing() {
    // The last title and lot have no change record after them, so their sums are written here, the
    // title's first.
    if (o_.titelsumme && !currentTitle_.isEmpty()) TitleSumRow();
    if (o_.lossumme && !currentLot_.isEmpty()) LotSumRow();
    EmptyRow();
    Status(QStringLiteral("Endbetrag ausgeben"));
    const double rate = project_.mwst;
    // Position totals are added unrounded and the net is rounded once. The tax is taken from the
    // rounded net: 200.004 at a rate of 19 gives 200.00, 38.00 and 238.00.
    const double net = TControllKeys::Round2(total_);
    const double vat = TControllKeys::Round2(net * rate * 0.01);
    TotalRow(QStringLiteral("Nettobetrag EUR:"), net, false);
    TotalRow(QStringLiteral("zzgl. ") + Amount(rate) + QStringLiteral(" % MwSt. EUR:"), vat, false);
    TotalRow(QStringLiteral("Betrag in EUR:"), net + vat, true);
    if (o_.kupfer) {
      EmptyRow();
      if (copperValue_ != 0) {
        // Value and weight share one row: two label paragraphs in cell 4 and two amounts in cell
        // 5, in the same order.
        EmptyCells(3);
        Bold(true);
        doc_.TypeText(QStringLiteral("Enthaltender Kupferwert = EUR "));
        doc_.TypeParagraph();
        Fill(QStringLiteral("Kupfergewicht = KG"));
        Bold(true);
        doc_.TypeText(Amount(copperValue_));
        doc_.TypeParagraph();
        Fill(Amount(copperWeight_));
        Bold(false);
        Left();
        Fill(QString());
      }
    }
    // An A record that is not the chain's last gives no closing text.
    if (lastKind_ == 'A' && o_.endtext && closing_) {
      EmptyRow();
      const QStringList lines = s_.ProjectText ? s_.ProjectText(*closing_) : QStringList();
      if (!lines.isEmpty())
        TextRow(QStringLiteral("Exportieren... Abschlußtext wird gespeichert."), lines);
    }
    Status(QStringLiteral("Exportieren abschließen..."));
  }

  TWordDocument& doc_;
  const LvRtfProject& project_;
  const LvRtfOptions& o_;
  const LvRtfServices& s_;
  bool headed_ = false;
  bool cancelled_ = false;
  QStringList preText_;
  double total_ = 0, lotSum_ = 0, titleSum_ = 0, copperValue_ = 0, copperWeight_ = 0;
  // The current numbers name the lot and title whose sums are open, empty for none; the last
  // numbers are what the next record is compared with to find a change.
  QString currentLot_, currentTitle_, lastLot_, lastTitle_, lastPositionTitle_;
  char lastKind_ = 0;
  std::optional<ChainItem> closing_;
};

}  // namespace

BodyEnd WriteDocumentBody(TWordDocument& doc, const LvRtfProject& project,
                          const LvRtfOptions& options, const LvRtfServices& services) {
  return BodyWriter(doc, project, options, services).Write();
}

ExportResult RunLvRtfExport(const QString& path, const LvRtfRecipient& recipient,
                            const LvRtfProject& project, const LvRtfOptions& options,
                            const LvRtfServices& services, bool deleteOnCancel) {
  const auto status = [&](const QString& text) {
    if (services.ShowStatus) services.ShowStatus(text);
    if (services.StepProgress) services.StepProgress();
  };
  ExportResult result;
  bool saved = false;
  try {
    TWordDocument doc;
    status(QStringLiteral("Seiteneinstellungen festlegen..."));
    doc.SetMargins(70, 56, 70, 56);
    status(QStringLiteral("Datenfelder ersetzen..."));
    status(QStringLiteral("Empfänger-Informationen schreiben..."));
    doc.SetFont(QStringLiteral("Arial"), 10);
    doc.SetBold(false);
    const auto line = [&doc](const QString& text) {
      doc.TypeText(text);
      doc.TypeParagraph();
    };
    line(recipient.name1);
    if (!recipient.name2.isEmpty()) line(recipient.name2);
    if (!recipient.name3.isEmpty()) line(recipient.name3);
    line(recipient.strasse);
    line(recipient.ort);
    line(QString(120, u' ') + QStringLiteral("Projekt: ") + recipient.projectNo);
    line(QString(120, u' ') + QStringLiteral("Datum: ") + recipient.date);
    doc.TypeParagraph();
    doc.TypeParagraph();
    // The result is not used: after a cancel or with an empty chain the document is still saved.
    WriteDocumentBody(doc, project, options, services);
    status(QStringLiteral("Dokument speichern..."));
    QString error;
    // Thrown so that a failed save takes the same way out as other errors; the text travels as
    // UTF-8 in both directions.
    if (!doc.SaveAs(path, &error)) throw std::runtime_error(error.toStdString());
    saved = true;
  } catch (const std::exception& e) {
    if (services.ShowStatus)
      services.ShowStatus(QStringLiteral("Export wegen eines Fehlers abgebrochen!"));
    result.error = QStringLiteral("Fehler beim Exportieren!\n") + QString::fromUtf8(e.what());
  }
  // Asked again after the save, so a cancel that comes once the body is complete also counts. It
  // outranks a failure, whose text then stays in error.
  if (services.CancelRequested && services.CancelRequested()) {
    if (deleteOnCancel && QFile::exists(path)) QFile::remove(path);
    result.end = ExportEnd::kCancelled;
  } else {
    result.end = saved ? ExportEnd::kDone : ExportEnd::kFailed;
  }
  return result;
}

}  // namespace gaeb::word
