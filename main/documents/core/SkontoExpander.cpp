/*
 * Fills the numbered codes "#1" to "#7" and the cost-kind codes such as "#LN" in discount and end
 * texts. ExpandSkontoText handles one text from start to finish and has ReadTerms fetch the terms
 * afresh for it, so a number of days that one text overrides does not reach the next.
 * FillSkontoBand runs the picked texts through it and joins them into the band's labels.
 * BindPaymentTerms hangs a single expander into the document's steps, so all of them share the
 * terms table, which is reused while active, and the mark that limits the warning to one per run.
 */
#include "documents/core/SkontoExpander.h"

#include <QDate>
#include <cmath>
#include <functional>

#include "Controll.h"
#include "ControllTables.h"
#include "TextUtils.h"
#include "documents/core/DocPrintBinders.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"

namespace print {

namespace {

namespace fields = projects::fields;

constexpr int kEverywhere = kReplaceAll | kIgnoreCase;

const QString kWarningHead = QStringLiteral(
    "Es wird darauf hingewiesen, dass die über Platzhalter ermittelten "
    "Projektgesamtbestandteile\r\nfür Lohn, Material, Fremdleistung oder Geräte durch die "
    "gleichzeitige Verwendung\r\nvon ");
const QString kWarningTail = QStringLiteral(
    " verfälscht werden.\r\n\r\nDer Zu- bzw. Abzug wird in die Summe des Kalkulationsanteils "
    "\"Sonstiges\" eingerechnet.");

// The regional forms of the German profile.
QString GeneralFloat(double value) {
  // Up to 15 significant digits without trailing zeros: 14 gives "14", 2.5 gives "2,5".
  return QString::number(value, 'g', 15).replace(u'.', u',');
}

QString FixedTwo(double value) {
  return QString::number(value, 'f', 2).replace(u'.', u',');
}

QString ShortDate(const QDate& date) {
  return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// Day numbers as the project record holds dates (day 0: 30.12.1899), the fraction the time.
QDateTime FromDayNumber(double day) {
  // Rounding down keeps the remaining fraction between 0 and 1, also for negative numbers. 45000.5
  // splits into day 45000, which is 15.03.2023, and half a day, so the result is 12:00 on that
  // date.
  const double whole = std::floor(day);
  const QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
  return QDateTime(date, QTime(0, 0)).addMSecs(qint64(std::llround((day - whole) * 86400000.0)));
}

// "#6" and "#7": each occurrence becomes base + days; one or two digits right after the code
// replace the days for this and every later occurrence in the text, and leave the text.
bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

template <class Days>
void ReplaceDates(QString& text, const QString& code, const QDate& base, Days& days,
                  const std::function<QDate(const QDate&, const Days&)>& add,
                  const std::function<Days(const QString&)>& fromDigits) {
  // The search starts from the front each time. It ends because every pass removes one code and
  // the inserted date contains no "#".
  for (qsizetype p = text.indexOf(code); p >= 0; p = text.indexOf(code)) {
    const qsizetype after = p + code.size();
    if (after < text.size() && IsDigit(text.at(after))) {
      qsizetype n = 1;
      // At most two digits belong to the code: with base 01.03.2024, "#630" becomes 31.03.2024,
      // while "#6100" counts 10 days and leaves the last "0" standing behind the date.
      if (after + 1 < text.size() && IsDigit(text.at(after + 1))) n = 2;
      days = fromDigits(text.mid(after, n));
      text.remove(after, n);
    }
    text.remove(p, code.size());
    text.insert(p, ShortDate(add(base, days)));
  }
}

}  // namespace

TSkontoExpander::TSkontoExpander(TDocRunContext& context) : context_(context) {}

QDateTime TSkontoExpander::InvoiceBaseDate() const {
  if (IsInvoiceKind(context_.run.Kind) && context_.views.DBFKT) {
    const double day = fields::Real(*context_.views.DBFKT, "RechDate");
    // Day 0 stands for an invoice without a date and falls through to the current time.
    if (day != 0) return FromDayNumber(day);
  }
  return QDateTime::currentDateTime();
}

bool TSkontoExpander::OpenTerms() {
  if (terms_.Active()) return true;
  const TTableDef* def = TControllTables::TableDef(kTablePaymentTerms);
  if (!def) return false;
  terms_.SetTableName(def->DdfTable);
  // The file keeps its texts in the bytes they were written with.
  terms_.Converter().SetConvertStrings(TConvertStrings::csNoConvert);
  // A failed opening is not remembered: ReadTerms falls back to the customer's terms, and the next
  // text tries the table again.
  return context_.controll.OpenTable(kTablePaymentTerms, terms_) && terms_.Active();
}

TSkontoExpander::Terms TSkontoExpander::ReadTerms() {
  Terms terms;
  const QString project =
      context_.views.DBFKT ? fields::Trimmed(*context_.views.DBFKT, "KEY") : QString();
  bool found = false;
  if (OpenTerms()) {
    const int partial = context_.run.PartialNo;
    if (partial >= 1) found = projects::ReadPaymentTerms(terms_, project, partial) == 0;
    // Record 0 holds the project's own terms and is read when no partial invoice is printed or
    // that invoice has no record. Once either record is found, the customer is not consulted, even
    // if the record's values are 0.
    if (!found) found = projects::ReadPaymentTerms(terms_, project, 0) == 0;
  }
  if (found) {
    terms.percent = fields::Real(terms_, "SkontoProz");
    terms.days = double(fields::Whole(terms_, "SkontoTage"));
    terms.dueDays = QString::number(fields::Whole(terms_, "FaelligTage"));
    return terms;
  }
  if (const TVAccess* customer = context_.views.DBDEB) {
    // "0214": 2 % within 14 days.
    const QString code = fields::Text(*customer, "Zahlung");
    // The code is read by position, two characters each, so a shorter one fills only what it
    // covers: "02" gives 2 % and leaves the days at 0.
    if (code.size() >= 2) terms.percent = code.left(2).trimmed().toDouble();
    if (code.size() >= 4) terms.days = code.mid(2, 2).trimmed().toInt();
    terms.dueDays = QString::number(fields::Whole(*customer, "Faellig"));
  }
  return terms;
}

void TSkontoExpander::ExpandSkontoText(QString& text) {
  const QString original = text;
  if (text.trimmed().isEmpty()) return;

  if (context_.hooks.EndPaymentTermsEditing) context_.hooks.EndPaymentTermsEditing();
  Terms terms = ReadTerms();

  const double payable = context_.totals.amountDue;
  // With 1190.00 due and 2 %, the discount is 23.80, and "#4" shows the remaining 1166.20. A
  // percentage of 0 or less gives no discount.
  const double discount = terms.percent > 0 ? 0.01 * payable * terms.percent : 0;
  const QDate base = InvoiceBaseDate().date();

  // "#1" is filled before the dates, so it shows the days of the terms even where a later "#630"
  // makes the date count 30.
  text = StrReplace(text, QStringLiteral("#1"), GeneralFloat(terms.days), kEverywhere);
  text = StrReplace(text, QStringLiteral("#2"), GeneralFloat(terms.percent), kEverywhere);
  text = StrReplace(text, QStringLiteral("#3"),
                    FormatNumberByMask(QStringLiteral("###,###.##"), discount), kEverywhere);
  text = StrReplace(text, QStringLiteral("#4"),
                    FormatNumberByMask(QStringLiteral("##,###,###.##"), payable - discount),
                    kEverywhere);
  text = StrReplace(text, QStringLiteral("#5"), ShortDate(base), kEverywhere);

  ReplaceDates<double>(
      text, QStringLiteral("#6"), base, terms.days,
      [](const QDate& from, const double& days) { return from.addDays(qint64(days)); },
      [](const QString& digits) { return double(digits.toInt()); });
  ReplaceDates<QString>(
      text, QStringLiteral("#7"), base, terms.dueDays,
      [](const QDate& from, const QString& days) { return from.addDays(days.toInt()); },
      [](const QString& digits) { return QString::number(digits.toInt()); });

  static const char kKinds[] = {'L', 'M', 'F', 'G', 'S'};
  bool costKindUsed = false;
  for (size_t k = 0; k < 5; ++k) {
    const TDocCostKindLine& line = context_.totals.costKinds[k];
    const struct {
      char part;
      double value;
    } parts[] = {{'N', line.discounted}, {'M', line.vat}, {'B', line.gross}};
    for (const auto& part : parts) {
      const QString code = QStringLiteral("#") + QLatin1Char(kKinds[k]) + QLatin1Char(part.part);
      // The code is built in capitals, hence the comparison with the text in capitals; the
      // replacement ignores case as well, so "#ln" is found and filled like "#LN".
      if (!text.toUpper().contains(code)) continue;
      text = StrReplace(text, code, FixedTwo(part.value), kEverywhere);
      costKindUsed = true;
    }
  }

  const bool percent = context_.shared.PercentPrinted;
  const bool surcharge = context_.shared.TitleSurchargePrinted;
  // The warning needs a cost-kind code that was really filled and a percentage item or title
  // surcharge already printed in this run. The mark is set before the message is shown.
  if (costKindUsed && text != original && !warningShown_ && (percent || surcharge)) {
    warningShown_ = true;
    const QString what = percent && surcharge ? QStringLiteral(
                                                    "Prozentpositionen und "
                                                    "Titelzu-/abschlägen")
                         : percent ? QStringLiteral("Prozentpositionen")
                                   : QStringLiteral("Titelzu-/abschlägen");
    context_.messages.ShowWarning(kWarningHead + what + kWarningTail);
  }
}

QStringList TSkontoExpander::PickedTexts() const {
  const TDocRunState& run = context_.run;
  QStringList picked;
  // Flags given with the run replace the selection completely: if all of them are off, nothing is
  // picked, whatever SkontoSelected holds. In both lists, entries without a matching text are
  // ignored.
  if (run.SkontoFlagsGiven) {
    for (size_t i = 0; i < run.SkontoFlags.size(); ++i)
      if (run.SkontoFlags[i] && qsizetype(i) < run.SkontoTexts.size())
        picked << run.SkontoTexts.at(qsizetype(i));
    return picked;
  }
  for (qsizetype i = 0; i < run.SkontoTexts.size(); ++i)
    if (i < run.SkontoSelected.size() && run.SkontoSelected.at(i)) picked << run.SkontoTexts.at(i);
  return picked;
}

void TSkontoExpander::FillSkontoBand() {
  QStringList lines;
  for (QString text : PickedTexts()) {
    // The loop works on a copy, so the run's texts keep their codes for the next run. Expansion
    // comes before the band is looked up, so the warning can appear even with a layout that lacks
    // the band.
    ExpandSkontoText(text);
    lines << text;
  }
  TQRBand* band = context_.store.FetchBand(QStringLiteral("Skonto"), false);
  if (!band) return;
  for (TQRPrintable* element : band->Elements())
    if (auto* label = dynamic_cast<TWKLabel*>(element); label && label->VarName == u"SumSkontoText")
      label->Caption = lines.join(u'\n');
}

void BindPaymentTerms(TDocBindTarget& target) {
  auto expander = std::make_shared<TSkontoExpander>(target.context);
  target.keep.push_back(expander);
  // The steps hold only the plain pointer; the shared pointer in target.keep keeps the expander
  // alive for them.
  TSkontoExpander* e = expander.get();
  target.steps.ExpandSkontoText = [e](TWKRichText&, QString& text) { e->ExpandSkontoText(text); };
  target.steps.FillSkontoBand = [e] { e->FillSkontoBand(); };
  // The handler set so far is captured before it is replaced and still runs first, so binding the
  // payment terms does not cut off resets bound earlier.
  target.steps.ResetPageAndTotals = [e, before = target.steps.ResetPageAndTotals] {
    if (before) before();
    e->ResetRun();
  };
}

}  // namespace print
