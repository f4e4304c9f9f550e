/*
 * Prints the post-calculation by feeding a banded report one step at a time. TKostReport reads the
 * project, parks the layout's bands, creates a TKostPrintRun and hooks the report's events; each
 * data request then asks the run for its next step and brings the matching band in. The run holds
 * the row buffer, the group state, the totals and the last printed values, which labels fill as
 * they print and formulas read afterwards. Values therefore depend on print order. On the first
 * page the page header is swapped and its address block closed up.
 */
#include "jobcost/core/KostPrint.h"

#include <QLocale>
#include <cmath>

#include "VAccess.h"
#include "WKParser.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/WKLabel.h"

namespace jobcost {

namespace {

const QString kFormulaError = QStringLiteral("Falscher Formelwert in einem Rechenfeld");

// A field's text as a number: German notation when it holds a decimal comma.
double NumberOf(const QString& text, bool* ok) {
  QString t = text.trimmed();
  // "1.234,50" becomes 1234.50. Without a comma a point is the decimal point, so "1.234" stays
  // 1.234.
  if (t.contains(u',')) t = t.remove(u'.').replace(u',', u'.');
  return t.toDouble(ok);
}

const QString kPos = QStringLiteral("NachkalkPos");
const QString kHeader = QStringLiteral("Gruppenkopf");
const QString kSummary = QStringLiteral("NachkalkSumme");
const QString kPageHeader = QStringLiteral("PageHeader");
const QString kPageHeader2 = QStringLiteral("2.PageHeader");

// The booking buffer as the data-bound labels read a record: the row's column texts.
class TBookingFields final : public print::TWKFieldSource {
 public:
  explicit TBookingFields(const QHash<QString, QString>& booking) : booking_(booking) {}
  QString Name() const override { return QStringLiteral("BEL_DK"); }
  TFieldValue Value(const QString& field) const override { return Text(field).toStdString(); }
  // The keys are searched one by one because a hash lookup would be case-sensitive, and a label
  // may spell a column differently from the list.
  QString Text(const QString& field) const override {
    for (auto it = booking_.cbegin(); it != booking_.cend(); ++it)
      if (it.key().compare(field, Qt::CaseInsensitive) == 0) return it.value();
    return {};
  }
  // The grid shows amounts with thousands separators; the labels read the kit's plain form.
  QString Formatted(const QString& field, const QString&) const override {
    // "1.234,50" comes out as "1234,500"; a text that is no number passes unchanged. The label's
    // own format is not used here.
    const QString text = Text(field);
    bool ok = false;
    const double value = NumberOf(text, &ok);
    return ok ? QString::number(value, 'f', 3).replace(u'.', u',') : text;
  }

 private:
  // Only a reference: the hash must outlive this source, which FillBooking ensures by creating one
  // for each band print.
  const QHash<QString, QString>& booking_;
};

// Whole tenths let positions be added and compared exactly, which SwapPageHeader needs to tell a
// moved label from an unmoved one: 12.34 gives 123.
int Tenths(double mm) {
  return int(std::lround(mm * 10));
}

}  // namespace

// These are the columns CopyRow puts into the buffer. A DB_ variable in a formula finds only names
// from this list, spelled exactly as here.
const QStringList& KostBookingFields() {
  static const QStringList fields = {
      "ProjektNr",   "KundenNr",   "BelegNr",     "BelegBez",     "Datum",     "Kennung",
      "KontoNr",     "KtoBez1",    "KtoBez2",     "UKennung",     "UKontoNr",  "UKtoBez1",
      "UKtoBez2",    "FibuKonto",  "FibuKtoBez",  "Kostenstelle", "KostStBez", "PositionsNr",
      "PosBez",      "Zeit",       "Menge",       "Einzelpreis",  "MwSt",      "MwStPro",
      "SkontoPro",   "SkontoTg",   "Gesamtpreis", "ZulProz",      "Zulage",    "Zeitgebucht",
      "Fibugebucht", "Buchungsart"};
  return fields;
}

TKostPrintRun::TKostPrintRun(const TKostRows& rows, TKostBands bands)
    : rows_(rows), bands_(bands) {}

// Puts the run back to its beginning, so a second print does not add to the totals of the first.
// The registered total names stay and only their sums are cleared. False, for no rows, stops the
// print.
bool TKostPrintRun::Start() {
  std::fill(totals_.begin(), totals_.end(), 0.0);
  current_.clear();
  row_ = 0;
  groups_ = rows_.GroupFields();
  lastValues_.assign(size_t(groups_.size()), QString());
  checkGroups_ = !groups_.isEmpty();
  newRow_ = true;
  finished_ = false;
  summaryDone_ = false;
  level_ = 0;
  return rows_.Count() > 0;
}

void TKostPrintRun::CopyRow() {
  booking_.clear();
  for (const QString& field : KostBookingFields()) booking_.insert(field, rows_.Text(row_, field));
}

// Returns one band per call and keeps its place in row_ and level_ between calls. With two group
// fields the first row takes three calls: header of level 0, header of level 1, then the position.
std::optional<TKostStep> TKostPrintRun::Next() {
  while (!finished_) {
    if (row_ >= rows_.Count()) {
      // Set before the summary is returned, so that the call after it ends the report.
      finished_ = true;
      if (bands_.summary && !summaryDone_) {
        summaryDone_ = true;
        return TKostStep{TKostStep::kSummary, -1, -1, {}};
      }
      return std::nullopt;
    }
    if (newRow_) {
      CopyRow();
      newRow_ = false;
    }
    if (checkGroups_) {
      for (; level_ < int(groups_.size()); ++level_) {
        const QString& field = groups_[level_];
        // A group field that is not among the booking columns is read straight from the row.
        const QString value = booking_.value(field, rows_.Text(row_, field));
        QString& last = lastValues_[size_t(level_)];
        // The empty start value makes the first row open a header at each level, even where its
        // own value is empty.
        if (bands_.header && (last.isEmpty() || last != value)) {
          last = value;
          // Moves on before returning; otherwise the next call would test the same level again.
          const int level = level_++;
          return TKostStep{TKostStep::kHeader, row_, level, field + QStringLiteral(": ") + value};
        }
      }
      level_ = 0;
      checkGroups_ = false;
    }
    // The row counter moves on now, but the buffer is refilled only in the next call. The position
    // band printed in between still reads the row just returned.
    const int printed = row_++;
    checkGroups_ = !groups_.isEmpty();
    newRow_ = true;
    level_ = 0;
    // Without a position band the rows are passed, so that the run still ends.
    if (bands_.position) return TKostStep{TKostStep::kPosition, printed, -1, {}};
  }
  return std::nullopt;
}

// Names and sums are parallel lists. If a name is added twice, lookups find the first entry, so
// elements with the same name share one total.
void TKostPrintRun::AddTotalName(const QString& varName) {
  totalNames_ << varName;
  totals_.push_back(0);
}

int TKostPrintRun::TotalIndex(const QString& varName) const {
  return int(totalNames_.indexOf(varName));
}

double TKostPrintRun::Total(const QString& varName) const {
  const int i = TotalIndex(varName);
  return i < 0 ? 0 : totals_[size_t(i)];
}

// Nothing is returned until an element of that name has printed a number in this run, which keeps
// "not printed" apart from 0.
std::optional<double> TKostPrintRun::Current(const QString& varName) const {
  const auto it = current_.constFind(varName);
  if (it == current_.constEnd()) return std::nullopt;
  return *it;
}

void TKostPrintRun::SetCurrent(const QString& varName, double value) {
  current_.insert(varName, value);
}

// Adds what the label shows, including its rounding, so a column's total matches the printed
// figures. Points are taken as thousands separators: "1.234,50" counts as 1234.5. A text that is
// no number changes neither the total nor the current value.
void TKostPrintRun::LabelPrinted(const QString& varName, const QString& text) {
  bool ok = false;
  QString digits = text.trimmed();
  digits.remove(u'.');
  const double value = QLocale(QLocale::German).toDouble(digits, &ok);
  if (!ok) return;
  if (const int i = TotalIndex(varName); i >= 0) totals_[size_t(i)] += value;
  SetCurrent(varName, value);
}

// Reports each non-empty name as found and gives 0 for a field or element without a number, so a
// formula does not fail over an empty column.
bool TKostPrintRun::Variable(const QString& name, double* value) const {
  if (name.isEmpty()) return false;
  *value = 0;
  const auto fieldValue = [value](const QHash<QString, QString>& fields, const QString& field) {
    const QString text = fields.value(field);
    bool ok = false;
    const double n = NumberOf(text, &ok);
    if (ok) *value = n;
  };
  // DB2_ reads the project record and DB_ the booking row, so DB_Menge is the row's quantity. A
  // name without prefix means the value last printed under it, which is 0 if that element has not
  // printed yet.
  if (name.startsWith(u"DB2_", Qt::CaseInsensitive))
    fieldValue(project, name.mid(4));
  else if (name.startsWith(u"DB_", Qt::CaseInsensitive))
    fieldValue(booking_, name.mid(3));
  else
    *value = current_.value(name, 0);
  return true;
}

// The first character of the formula decides. "@" calculates an expression, "!" followed by a name
// prints that total and sets it back to 0, and a bare name prints the total and lets it run on. An
// unknown name leaves the element's text as it is.
QString TKostPrintRun::ExpressionPrinted(const QString& varName, const QString& formula,
                                         const QString& format, TKostDatatype datatype,
                                         const QString& elementText, QString* error) {
  QString f = formula;
  f.remove(u'\r').remove(u'\n');
  if (f.startsWith(u'@')) {
    TMathParser parser;
    parser.SetParseString(f.mid(1));
    parser.OnGetVar = [this](TMathParser&, const QString& name, long double& value, bool& found) {
      double v = 0;
      found = Variable(name, &v);
      value = v;
    };
    parser.Parse();
    // Leaves before the total and the current value are touched, so a failed formula does not
    // distort later sums.
    if (parser.ParseFailed()) {
      if (error) *error = kFormulaError;
      return elementText;
    }
    const double value = double(parser.ParseValue());
    // The unrounded result is added, so this total can differ slightly from the sum of the printed
    // texts.
    if (const int i = TotalIndex(varName); i >= 0) totals_[size_t(i)] += value;
    SetCurrent(varName, value);
    return print::FormatNumberByMask(format, value);
  }
  const bool reset = f.startsWith(u'!');
  const int i = TotalIndex((reset ? f.mid(1) : f).trimmed());
  if (i < 0) return elementText;
  const double total = totals_[size_t(i)];
  QString text = elementText;
  // A total of 0 keeps the element's own text.
  if (total != 0) {
    // llround gives no usable result beyond the 64-bit range, which ends at about 9.22e18;
    // infinite and NaN totals are caught here as well.
    if (!std::isfinite(total) ||
        (datatype == TKostDatatype::kInteger && std::abs(total) >= 9.2e18)) {
      if (error) *error = kFormulaError;
    } else if (datatype == TKostDatatype::kInteger) {
      // Padded on the left to ten characters: 42 gets eight spaces before it.
      text = QString::number(std::llround(total)).rightJustified(10);
    } else {
      text = print::FormatNumberByMask(format, total);
    }
  }
  // Reset only after the text is made. Two rows of 100 and 50 print 150, and the next group starts
  // from 0.
  if (reset) totals_[size_t(i)] = 0;
  return text;
}

TKostReport::TKostReport(print::TWKLayoutForm& form, const TKostRows& rows, TVAccess& project,
                         double euroRate, QString taxNumber)
    : report_(*form.Report()), rows_(rows), project_(project), euroRate_(euroRate) {
  namespace fields = projects::fields;
  // The project view must already stand on its record: address and fields are copied here once,
  // and later formulas use these copies.
  address_.anrede = fields::Trimmed(project_, "ANREDE");
  address_.bezeichn = fields::Trimmed(project_, "BEZEICHN");
  address_.branche = fields::Trimmed(project_, "BRANCHE");
  address_.postfach = fields::Trimmed(project_, "POSTFACH");
  address_.strasse = fields::Trimmed(project_, "STRASSE");
  address_.ort = fields::Trimmed(project_, "ORT");
  for (int i = 0; i < 5; ++i)
    address_.betreff[size_t(i)] = fields::Text(project_, "BETR" + std::to_string(i + 1));
  address_.steuernummer = std::move(taxNumber);

  store_.Reset(&report_);
  // The loop runs over its own copy of the list, so storing a band cannot disturb it.
  const std::vector<print::TQRBand*> bands = report_.Bands();
  for (print::TQRBand* band : bands) {
    // "Langtext" and "Gruppenfuss" are parked and never brought in.
    for (const char* role : {"NachkalkPos", "PageHeader", "2.PageHeader", "Langtext", "Gruppenkopf",
                             "Gruppenfuss", "NachkalkSumme"})
      if (band->Hint == QLatin1String(role)) store_.Store(*band);
  }
  const TKostBands present{store_.FetchBand(kPos, false) != nullptr,
                           store_.FetchBand(kHeader, false) != nullptr,
                           store_.FetchBand(kSummary, false) != nullptr};
  // Must exist before Bind, which registers the elements' totals in it.
  run_ = std::make_unique<TKostPrintRun>(rows_, present);
  for (int i = 0; i < project_.FieldCount(); ++i) {
    project_.SetFieldIndex(i);
    const std::string name = project_.FieldName();
    run_->project.insert(QString::fromStdString(name), fields::Trimmed(project_, name));
  }
  Bind(form);
  if (print::TQRBand* pos = store_.FetchBand(kPos, false)) {
    pos->BeforePrint = [this](print::TQRBand& band, bool&) { FillBooking(band); };
    // Remembered so that the destructor can take the handler off again.
    hooked_.push_back(pos);
  }
  report_.BeforePrint = [this](print::TWKQuickRep&, bool& print) {
    printed_.clear();
    // Counting from 0 lets the next page start be recognised as page 1.
    page_ = 0;
    print = run_->Start();
  };
  report_.OnNeedData = [this](print::TWKQuickRep&, bool& more) { NeedData(more); };
  report_.OnStartPage = [this](print::TWKQuickRep&) {
    if (++page_ == 1) SwapPageHeader(kPageHeader);
  };
  report_.OnEndPage = [this](print::TWKQuickRep&) {
    // Done at the end of page 1, so that the second header is in place before page 2 begins.
    if (page_ == 1) SwapPageHeader(kPageHeader2);
  };
}

// The report belongs to the form and can outlive this object. These handlers hold this, so they
// must go before it does.
TKostReport::~TKostReport() {
  report_.BeforePrint = nullptr;
  report_.OnNeedData = nullptr;
  report_.OnStartPage = nullptr;
  report_.OnEndPage = nullptr;
  for (print::TQRBand* band : hooked_) band->BeforePrint = nullptr;
}

void TKostReport::Bind(print::TWKLayoutForm& form) {
  for (const auto& component : form.Components()) {
    if (auto* label = dynamic_cast<print::TWKDBLabel*>(component.get())) {
      if (label->BaseName == u"Dokumente" || label->BaseName == u"Projekt")
        label->VAccess = &project_;
      // The booking labels read the buffer as the position band prints.
      if (label->BaseName == u"Nachkalkulation") label->VAccess = nullptr;
      if (label->Datatype == print::TPictureDataType::pftLongInt ||
          label->Datatype == print::TPictureDataType::pftDouble) {
        // Only the long-integer and double labels get a total and a current value; what other
        // labels print cannot be used by name in a formula.
        run_->AddTotalName(label->VarName);
        label->OnPrint = [this](print::TWKCustomLabel& sender, QString& value) {
          run_->LabelPrinted(sender.VarName, value);
        };
      }
    } else if (auto* expr = dynamic_cast<print::TWKExpr*>(component.get())) {
      expr->EuroFaktor = euroRate_;
      expr->VAccess = nullptr;
      run_->AddTotalName(expr->VarName);
      expr->OnPrint = [this](print::TWKCustomExpr& sender, QString& value) {
        using print::TPictureDataType;
        const TPictureDataType t = sender.Datatype;
        // Only the integer kind is treated differently when a total is printed: it is rounded and
        // padded, while real and text both go through the format mask.
        const TKostDatatype datatype =
            t == TPictureDataType::pftLongInt || t == TPictureDataType::pftInteger
                ? TKostDatatype::kInteger
            : t == TPictureDataType::pftReal || t == TPictureDataType::pftDouble
                ? TKostDatatype::kReal
                : TKostDatatype::kText;
        QString error;
        // value goes in as the element's own text, the fallback, and comes back as the text to
        // print.
        value = run_->ExpressionPrinted(sender.VarName, sender.Formel, sender.Format, datatype,
                                        value, &error);
        // An error is only reported; the print goes on with the text returned.
        if (!error.isEmpty() && OnFormulaError) OnFormulaError(error);
      };
    }
  }
}

// Runs just before each position band prints, when the run's buffer holds that row. The null view
// set in Bind marks the labels to be filled from here.
void TKostReport::FillBooking(print::TQRBand& band) const {
  const TBookingFields fields(run_->Booking());
  for (print::TQRPrintable* element : band.Elements())
    if (auto* label = dynamic_cast<print::TWKDBLabel*>(element);
        label && label->BaseName == u"Nachkalkulation" && !label->VAccess)
      label->PrintFrom(&fields);
}

void TKostReport::NeedData(bool& more) {
  const std::optional<TKostStep> step = run_->Next();
  more = step.has_value();
  // With more at false the report ends; no band is touched.
  if (!step) return;
  switch (step->kind) {
    case TKostStep::kHeader:
      if (print::TQRBand* band = store_.ActivateDetail(kHeader)) {
        // Each plain label in the header band gets the same text, for example "Kennung: M".
        for (print::TQRPrintable* element : band->Elements())
          if (auto* label = dynamic_cast<print::TWKLabel*>(element)) label->Caption = step->text;
      }
      printed_ << kHeader;
      break;
    case TKostStep::kPosition:
      store_.ActivateDetail(kPos);
      printed_ << kPos;
      break;
    case TKostStep::kSummary:
      // The summary band prints at the end of the report once it is back in it.
      store_.ParkBand(print::TQRBandType::rbDetail);
      if (print::TQRBand* band = store_.FetchBand(kSummary, true)) report_.AppendBand(*band);
      printed_ << kSummary;
      break;
  }
}

// Copies the band's labels into plain values, lets CompactAddress arrange them and writes the
// changes back to the elements.
void TKostReport::SwapPageHeader(const QString& role) {
  print::TQRBand* band = store_.FetchBand(role, false);
  // Leaves before anything is parked: if the layout lacks this header, the current one stays in
  // use.
  if (!band) return;
  store_.ParkBand(print::TQRBandType::rbPageHeader);
  store_.FetchBand(role, true);
  report_.AppendBand(*band);
  // Both lists are filled together, so index i means the same label in each. CompactAddress must
  // not add, remove or reorder entries.
  std::vector<TAddressLabel> labels;
  std::vector<print::TWKCustomLabel*> elements;
  for (print::TQRPrintable* element : band->Elements()) {
    auto* label = dynamic_cast<print::TWKCustomLabel*>(element);
    if (!label) continue;
    const bool dataBound = dynamic_cast<print::TWKDBLabel*>(label) != nullptr;
    labels.push_back({label->VarName, Tenths(label->size.top), Tenths(label->size.height),
                      dataBound, label->Visible, label->Caption});
    elements.push_back(label);
  }
  int height = Tenths(band->size.height);
  CompactAddress(labels, address_, height);
  band->size.height = height / 10.0;
  for (size_t i = 0; i < labels.size(); ++i) {
    print::TWKCustomLabel& label = *elements[i];
    const TAddressLabel& l = labels[i];
    // A label the block left as it was keeps reading its field.
    if (!l.dataBound || !l.varName.startsWith(u"Adr") ||
        (l.text == label.Caption && l.visible == label.Visible && l.top == Tenths(label.size.top)))
      continue;
    // The block's labels print what it filled in, where it moved them.
    if (auto* db = dynamic_cast<print::TWKDBLabel*>(&label)) db->VAccess = nullptr;
    label.Caption = l.text;
    label.Visible = l.visible;
    label.size.top = l.top / 10.0;
  }
}

// Closes the gaps that empty address and subject lines would leave. It changes only texts,
// visibility, tops and the band height, all in tenths.
void CompactAddress(std::vector<TAddressLabel>& labels, const TProjectAddress& a, int& bandHeight) {
  // Plain labels with a matching name are ignored. The pointers refer into the vector, so it must
  // not grow while they are in use.
  const auto find = [&labels](const QString& name) -> TAddressLabel* {
    for (TAddressLabel& l : labels)
      if (l.dataBound && l.varName == name) return &l;
    return nullptr;
  };
  if (TAddressLabel* l = find(QStringLiteral("AdrSteuernummer"))) l->text = a.steuernummer;
  int shift = 0;
  const std::pair<const char*, QString> names[] = {{"AdrName1", a.anrede},
                                                   {"AdrName2", a.bezeichn},
                                                   {"AdrName3", a.branche},
                                                   {"AdrName4", a.postfach}};
  for (const auto& [name, text] : names) {
    TAddressLabel* l = find(QString::fromLatin1(name));
    if (!l) continue;
    l->text = text.trimmed();
    if (l->text.isEmpty()) {
      l->visible = false;
      // Each hidden line moves those after it up by its height. If AdrName1 is empty and 50 high,
      // AdrName2 at 100 goes to 50. A line the layout does not have adds nothing.
      shift += l->height;
    } else {
      l->top -= shift;
    }
  }
  // Street and town move up by the whole gap, but stay visible even when empty.
  for (const auto& [name, text] :
       {std::pair{"AdrStrasse", a.strasse}, std::pair{"AdrOrt", a.ort}}) {
    if (TAddressLabel* l = find(QString::fromLatin1(name))) {
      l->text = text.trimmed();
      l->top -= shift;
    }
  }

  std::array<TAddressLabel*, 5> subjects{};
  for (int i = 0; i < 5; ++i) subjects[size_t(i)] = find(QStringLiteral("AdrBetreff%1").arg(i + 1));
  // Without a first subject line there is no area to measure, so the subjects and the band height
  // stay as they are.
  if (!subjects[0]) return;
  // The area is the first line's top plus the heights of the lines present: 400 and five lines of
  // 50 give 400 to 650.
  const int areaTop = subjects[0]->top;
  int areaBottom = areaTop;
  for (TAddressLabel* s : subjects)
    if (s) areaBottom += s->height;
  for (const TAddressLabel& l : labels) {
    if (std::find(subjects.begin(), subjects.end(), &l) != subjects.end()) continue;
    // Another label lying wholly inside the area would be overlapped or left behind. The subjects
    // are then left untouched and keep reading their fields.
    if (l.top >= areaTop && l.top + l.height <= areaBottom) return;  // the area is taken
  }
  int shift2 = 0;
  for (size_t i = 0; i < subjects.size(); ++i) {
    TAddressLabel* s = subjects[i];
    if (!s) continue;
    s->text = a.betreff[i].trimmed();
    if (s->text.isEmpty()) {
      s->visible = false;
      shift2 += s->height;
    } else {
      s->top -= shift2;
    }
  }
  // Only the hidden subject lines shorten the band: two of 50 make it 100 lower. The gap closed
  // among the address lines does not count.
  bandHeight -= shift2;
}

}  // namespace jobcost
