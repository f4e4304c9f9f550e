/*
 * Does the arithmetic of a counter sale and writes it to the cash book. A catalogue record becomes
 * a row with a gross price, the row is computed with rounding at each money step, and the table
 * adds the rows in cents. The payment functions then work on these sums, and their amounts reach
 * the save through the payment struct. Saving takes the amounts as given and does not recompute
 * them: it draws numbers, stores the head, and then writes positions and stock row by row. It
 * needs the firm's rates, so the firm record is read first.
 */
#include "cash/core/CashSale.h"

#include <QDate>
#include <cmath>
#include <string>
#include <variant>

#include "CommercialRound.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/FirmCounter.h"
#include "receivables/core/Cents.h"

namespace cash {

namespace {

namespace st = btrieve::status;
using receivables::Cents;

const QString kCaption = QStringLiteral("Kasse");

double Round2(double value) {
  return RoundCommercial(value, 2);
}

// Drops white space at both ends, so catalogue texts enter a row without padding.
QString Trimmed(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field)).trimmed();
}

// A logical field counts as 1 or 0, which lets ReadSaleFirm test the price-unit setting against 0
// whether it is stored as a flag or a number.
double Real(const TVAccess& view, const char* field) {
  const TFieldValue value = view.FieldValue(field);
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return double(*i);
  if (const bool* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
  return 0;
}

// The day number of a date: days since 30.12.1899.
double DayNumber(const QDate& date) {
  // For example 30.12.1899 gives 0 and 01.01.1900 gives 2.
  return double(QDate(1899, 12, 30).daysTo(date));
}

void ShowWriteFailure(MessageService& messages, const char* table, int16_t status,
                      const QString& what) {
  messages.Show(MessageKind::Error, kCaption,
                QStringLiteral("%1 konnte nicht gespeichert werden (%2, Status %3).\n"
                               "Der Verkauf wurde nicht vollständig gespeichert.")
                    .arg(what, QString::fromLatin1(table))
                    .arg(status));
}

// A number of a firm counter, or why there is none. A counter that does not end in digits
// gives the empty base again, which would repeat a number already handed out: no number.
bool DrawNumber(TVAccess& firm, const char* counter, MessageService& messages,
                projects::FirmCounterDraw& draw) {
  draw = projects::DrawFirmCounterShown(firm, QString::fromLatin1(counter),
                                        QString::fromLatin1(projects::kHeadDataEmptyBase), messages,
                                        kCaption);
  // No message is added here; the draw was given messages and the caption itself.
  if (draw.status != st::kSuccess) return false;
  if (draw.stored) return true;
  messages.Show(MessageKind::Error, kCaption,
                QStringLiteral("Der Zähler %1 der Firmenstammdaten (\"%2\") endet nicht auf "
                               "Ziffern; es kann keine neue Nummer vergeben werden.")
                    .arg(QString::fromLatin1(counter), draw.previous));
  return false;
}

// SaveSale passes the invoice draw even for a sale without customer, so the test of stored decides
// whether there is anything to return. The drawn number goes along with the previous one so that
// the counter can be compared before it is set back.
void GiveBack(TVAccess& firm, const char* counter, const projects::FirmCounterDraw& draw) {
  if (draw.stored)
    projects::GiveBackFirmCounter(firm, QString::fromLatin1(counter), draw.number, draw.previous);
}

// Reads a record by key under the single-record lock, waiting while another workstation holds
// it, so that two tills booking the same article both count.
int16_t ReadLocked(TVAccess& view) {
  // The caller sets the index and the key fields beforehand. After a success the record stays
  // locked until it is updated or unlocked, so a way out without Update must call Unlock.
  return view.GetEqual(btrieve::op::kBiasSingleWait);
}

// Works on the value in the buffer, so the record must have been read under the lock just before.
// A negative quantity adds.
void Subtract(TVAccess& view, const char* field, double quantity) {
  view.SetFieldValue(field, Real(view, field) - quantity);
}

// Books quantity off the article's stock record (when there is one) and its material. false
// after a failure, which is shown.
bool BookArticle(SaleViews& views, TVAccess*& stock, bool& stockOpened, const QString& number,
                 double quantity, MessageService& messages) {
  // stock and stockOpened belong to the caller and last for the whole sale, so later articles
  // reuse the view opened for the first one.
  TVAccess& materials = views.materials;
  materials.SetIndexNumber(0);
  materials.Clear();
  materials.SetFieldValue("M_Konto", number.toStdString());
  int16_t status = ReadLocked(materials);
  // An article without a material record has nothing to book. That is no failure, and the sale
  // goes on.
  if (status == st::kKeyNotFound) return true;
  if (status != st::kSuccess) {
    ShowWriteFailure(messages, "MAT_Table", status,
                     QStringLiteral("Der Lagerbestand des Artikels %1").arg(number));
    return false;
  }
  // The flag is set before the call, so openStock is asked at most once per sale, even when it
  // answers nullptr.
  if (!stockOpened) {
    stockOpened = true;
    if (views.openStock) stock = views.openStock();
  }
  if (stock) {
    // The stock record is found by article and storage place, both taken from the material just
    // read; the material stays locked meanwhile.
    stock->SetIndexNumber(3);
    stock->Clear();
    stock->SetFieldValue("L_KONTO", materials.FieldText("M_Konto"));
    stock->SetFieldValue("LAGERNR", materials.FieldText("LagerPlatz"));
    status = ReadLocked(*stock);
    // Selling 3 takes 3 off VERBESTAND and LAGERMENGE and, through the negated quantity, adds 3 to
    // ABGANG.
    if (status == st::kSuccess) {
      Subtract(*stock, "VERBESTAND", quantity);
      Subtract(*stock, "ABGANG", -quantity);
      Subtract(*stock, "LAGERMENGE", quantity);
      status = stock->Update();
    } else if (status == st::kKeyNotFound) {
      // No stock record for this storage place: only the material's own quantity is booked below.
      status = st::kSuccess;
    }
    if (status != st::kSuccess) {
      // The material is still locked from the read above; it is released before the message
      // appears.
      materials.Unlock();
      ShowWriteFailure(messages, "LAG_Table", status,
                       QStringLiteral("Der Lagerbestand des Artikels %1").arg(number));
      return false;
    }
  }
  Subtract(materials, "Lagermenge", quantity);
  status = materials.Update();
  if (status != st::kSuccess) {
    materials.Unlock();
    ShowWriteFailure(messages, "MAT_Table", status,
                     QStringLiteral("Der Lagerbestand des Artikels %1").arg(number));
    return false;
  }
  return true;
}

}  // namespace

QString TooManyPositionsMessage() {
  // The limit is typed out in the text, so a change of kMaxPositions must be made here too.
  return QStringLiteral("Es können höchstens 199 Positionen erfasst werden.");
}

QString JoinedText(const QString& line1, const QString& line2) {
  // The line break is added even when both lines are empty, so a joined text is never empty and
  // SaleRow::Free answers false for it.
  return line1 + QStringLiteral("\r\n") + line2;
}

// Example with price 11.90, quantity 3, discount 10 % and a rate of 19: the discount amount is
// 1.19, the unit price 10.71, the total 32.13 and the VAT contained in it 5.13.
void ComputeRow(SaleRow& row, const VatRates& rates) {
  row.vatKey = VatRates::ValidKey(row.vatKey);
  const double rate = rates.Of(row.vatKey);
  row.discountAmount = Round2(row.price * row.discountPercent / 100.0);
  // The unit price is rounded before it is multiplied, so the total matches the price per unit. At
  // 0.99 less 10 % the unit costs 0.89, and 100 units cost 89.00, not 89.10.
  const double unitPrice = Round2(row.price - row.discountPercent * row.price / 100.0);
  row.total = Round2(row.quantity * unitPrice);
  // A rate of 0 contains no VAT.
  row.vat = rate > 0 ? Round2(row.total - row.total / (1.0 + rate / 100.0)) : 0.0;
}

SaleRow RowFromCatalogue(const QString& kind, const QString& number, const QString& line1,
                         const QString& line2, const QString& unit, int vatKey, double net,
                         const VatRates& rates) {
  SaleRow row;
  row.kind = kind;
  row.number = number;
  row.text = JoinedText(line1, line2);
  row.unit = unit;
  row.quantity = 1;
  row.vatKey = VatRates::ValidKey(vatKey);
  // A net of 10.00 at 19 % gives 11.90. Only the VAT is rounded here; further decimals of the net
  // stay in the price.
  row.price = net + Round2(net * rates.Of(row.vatKey) / 100.0);
  ComputeRow(row, rates);
  return row;
}

double ServiceNet(double vk, const std::array<double, 5>& costs,
                  const std::array<double, 5>& level1Factors) {
  // A VK other than 0 wins and the costs are ignored. Otherwise costs of 10 and 20 with factors
  // 1.5 and 0 give 15 + 20 = 35.
  if (vk != 0) return vk;
  double net = 0;
  for (size_t i = 0; i < 5; ++i) net += costs[i] * (level1Factors[i] == 0 ? 1.0 : level1Factors[i]);
  return net;
}

double ArticleNet(double verkauf, double priceUnit, bool withPriceUnit) {
  // Also keeps the division below from dividing by 0. A Verkauf of 250 for a unit of 100 gives
  // 2.50.
  if (priceUnit == 0) priceUnit = 1;
  if (!withPriceUnit || priceUnit == 1) return verkauf;
  return Round2(verkauf / priceUnit);
}

// The wage is taken as the net price of one hour; VAT key 1 is fixed, as it is for services.
SaleRow RowFromWageKind(const TVAccess& wageKinds, const SaleFirm& firm) {
  return RowFromCatalogue(kWageKind, Trimmed(wageKinds, "Konto"), Trimmed(wageKinds, "Bezeichn"),
                          Trimmed(wageKinds, "Bez2"), QStringLiteral("Std."), 1,
                          Real(wageKinds, "Lohn"), firm.rates);
}

SaleRow RowFromService(const TVAccess& services, const SaleFirm& firm) {
  std::array<double, 5> costs{};
  for (size_t i = 0; i < 5; ++i)
    costs[i] = Real(services, ("Netto" + std::to_string(i + 1)).c_str());
  return RowFromCatalogue(kService, Trimmed(services, "L_Konto"), Trimmed(services, "Bezeichn"),
                          Trimmed(services, "Bez2"), Trimmed(services, "Einheit"), 1,
                          ServiceNet(Real(services, "VK"), costs, firm.level1Factors), firm.rates);
}

SaleRow RowFromArticle(const TVAccess& materials, const SaleFirm& firm) {
  const double net =
      ArticleNet(Real(materials, "Verkauf"), Real(materials, "Preiseinheit"), firm.withPriceUnit);
  // The VAT key comes from the material. A missing or unknown key, such as 0, becomes 1 in
  // RowFromCatalogue.
  return RowFromCatalogue(kArticle, Trimmed(materials, "M_Konto"), Trimmed(materials, "Bezeichn"),
                          Trimmed(materials, "Bez2"), Trimmed(materials, "Einheit"),
                          int(Real(materials, "Mwst")), net, firm.rates);
}

QString ScannedArticleNumber(const QString& code) {
  const QString text = code.trimmed();
  // Only the length decides, not whether the characters are digits. "12345678" gives "23.45.67":
  // the first and the last character are dropped.
  if (text.size() != 8) return text;
  return text.mid(1, 2) + u'.' + text.mid(3, 2) + u'.' + text.mid(5, 2);
}

bool SaleTable::Add(const SaleRow& row) {
  if (Full()) return false;
  rows_.push_back(row);
  return true;
}

void SaleTable::Remove(int index) {
  // An index outside the rows, such as -1, changes nothing.
  if (index >= 0 && index < Count()) rows_.erase(rows_.begin() + index);
}

SaleTotals SaleTable::Totals() const {
  SaleTotals totals;
  for (const SaleRow& row : rows_) {
    // Converting each row before adding keeps fractions of a cent from building up. Rows of 10.10
    // with key 1 and 5.05 with key 3 give total 1515, gross1 1010 and gross2 505, so the two
    // groups always add up to the total.
    const int64_t total = Cents(row.total);
    const int64_t vat = Cents(row.vat);
    totals.total += total;
    if (row.vatKey == 1) {
      totals.gross1 += total;
      totals.vat1 += vat;
    } else {
      totals.gross2 += total;
      totals.vat2 += vat;
    }
  }
  return totals;
}

ReceiptAmounts ApplyReceiptDiscount(double brutto, double vat1, double vat2, double percent,
                                    double cashDiscountPercent) {
  // Example with Brutto 119.00, VAT 19.00 of key 1, 10 % discount and 2 % cash discount: discount
  // 11.90, to pay 107.10, VAT 17.10, net 90.00, cash discount 2.14.
  ReceiptAmounts amounts;
  amounts.discount = Round2(percent * brutto / 100.0);
  amounts.toPay = Round2(brutto - amounts.discount);
  amounts.vat1 = Round2(vat1 - percent * vat1 / 100.0);
  amounts.vat2 = Round2(vat2 - percent * vat2 / 100.0);
  // The net is what remains after the rounded VAT, so net and VAT add up to the amount to pay. The
  // cash discount below is only stated, not taken off.
  amounts.net = Round2(amounts.toPay - (amounts.vat1 + amounts.vat2));
  amounts.cashDiscount = Round2(cashDiscountPercent * amounts.toPay / 100.0);
  return amounts;
}

QString SaleKindOf(bool withCustomer, double paid, double toPay) {
  // Compared in cents, so a tiny remainder of a double does not count as a payment. Nothing paid
  // means an invoice, with or without a customer.
  if (Cents(paid) == 0) return kInvoice;
  // What is not paid of an invoice must become an open item.
  if (withCustomer && Cents(paid) < Cents(toPay)) return kInvoice;
  return kPaid;
}

CashDiscountTerms TermsOf(const QString& code) {
  CashDiscountTerms terms;
  // "0214" gives 2 percent and "14" days. If the first two characters are no number the percent is
  // 0, but the days are still taken over as text.
  if (code.size() != 4) return terms;
  bool ok = false;
  const int percent = code.left(2).toInt(&ok);
  terms.percent = ok ? percent : 0;
  terms.days = code.mid(2, 2);
  return terms;
}

int16_t ReadSaleFirm(TVAccess& firmView, SaleFirm& firm) {
  // Firm record 1 is read without a lock, since nothing is written back here.
  firmView.SetIndexNumber(0);
  firmView.Clear();
  firmView.SetFieldValue("FirNr", int64_t(1));
  const int16_t status = firmView.GetEqual();
  if (status != st::kSuccess) return status;
  for (size_t i = 0; i < 5; ++i) {
    // The names are built from the index: the first pass reads MwStS1 and Fakt11, the last one
    // MwStS5 and Fakt51.
    firm.rates.rate[i] = Real(firmView, ("MwStS" + std::to_string(i + 1)).c_str());
    const double factor = Real(firmView, ("Fakt" + std::to_string(i + 1) + "1").c_str());
    firm.level1Factors[i] = factor == 0 ? 1.0 : factor;
  }
  firm.withPriceUnit = Real(firmView, "mit_Preiseinh") != 0;
  return status;
}

SaveResult SaveSale(SaleViews& views, const std::vector<SaleRow>& rows,
                    const SaleCustomer* customer, const SalePayment& payment, const SaleFirm& firm,
                    MessageService& messages, const JournalEntryHook& enterInJournal,
                    double today) {
  SaveResult result;
  // Tested before a number is drawn, so a refused sale uses up none.
  if (int(rows.size()) > kMaxPositions) {
    messages.Show(MessageKind::Error, kCaption, TooManyPositionsMessage());
    return result;
  }
  projects::FirmCounterDraw receipt;
  if (!DrawNumber(views.firm, "KassenNr", messages, receipt)) return result;
  projects::FirmCounterDraw invoice;
  if (customer && !DrawNumber(views.firm, "RechnNr", messages, invoice)) {
    // The receipt number is already drawn at this point and goes back, since no sale will carry
    // it.
    GiveBack(views.firm, "KassenNr", receipt);
    return result;
  }

  SaleHead& head = result.head;
  head.BelegNr = receipt.number;
  const QDate date = QDate::currentDate();
  // A today of 0 stands for the current date; a time of day in the fraction is cut off.
  head.Datum = today != 0 ? std::floor(today) : DayNumber(date);
  // Derived from Datum and not from the clock, so both dates agree when the caller passes a day.
  head.PDatum = QDate(1899, 12, 30).addDays(qint64(head.Datum)).toString(u"dd.MM.yyyy");
  head.Brutto = payment.Brutto;
  head.Rabattpro = payment.Rabattpro;
  head.Rabatt = payment.Rabatt;
  head.Verkauf = payment.Verkauf;
  head.MwSt1 = payment.MwSt1;
  head.MwSt2 = payment.MwSt2;
  head.Netto1 = payment.gross1 - payment.MwSt1;
  head.Netto2 = payment.gross2 - payment.MwSt2;
  head.MwStPro1 = firm.rates.Of(1);
  head.MwStPro2 = firm.rates.Of(3);
  head.SkontoTg = payment.SkontoTg;
  head.SkontoPro = payment.SkontoPro;
  head.Skonto = payment.Skonto;
  head.Cash = payment.Cash;
  head.ZArt = payment.ZArt;
  head.Kostenstelle = payment.Kostenstelle;
  // Name1 takes the customer's Anrede, so the Bezeichn stands in Name2. Without a customer these
  // fields and the invoice number stay empty.
  if (customer) {
    head.RechnungsNr = invoice.number;
    head.KundenKonto = customer->Konto;
    head.Name1 = customer->Anrede;
    head.Name2 = customer->Bezeichn;
    head.Name3 = customer->Branche;
    head.Name4 = customer->Postfach;
    head.Strasse = customer->Strasse;
    head.PLZOrt = customer->Ort;
  }

  SaleHeadToBuffer(head, views.heads);
  int16_t status = views.heads.Insert();
  if (status != st::kSuccess) {
    // Nothing of the sale is on file: its numbers go back unless drawn again meanwhile.
    GiveBack(views.firm, "RechnNr", invoice);
    GiveBack(views.firm, "KassenNr", receipt);
    ShowWriteFailure(messages, "KSH_Table", status,
                     QStringLiteral("Der Kassenbeleg %1").arg(head.BelegNr));
    return result;
  }
  result.headStored = true;
  // Must be taken while the inserted head is still the view's current record.
  result.position = views.heads.Position();
  if (enterInJournal) enterInJournal(head);

  TVAccess* stock = nullptr;
  bool stockOpened = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    const SaleRow& row = rows[i];
    if (row.quantity == 0) break;
    SalePosition position;
    position.BelegNr = head.BelegNr;
    position.LfdNr = QString::number(i + 1);
    position.KZ = row.kind;
    position.Konto = row.number;
    // The text is cut to 80 characters, counting both lines and the CR LF between them.
    position.Bez1 = row.text.left(80);
    position.Menge = row.quantity;
    position.Einheit = row.unit;
    position.Einzelpreis = row.price;
    position.RabattPro = row.discountPercent;
    position.Rabatt = row.discountAmount;
    position.Verkaufspreis = row.total;
    position.Mwstschl = row.vatKey;
    position.Mwst = row.vat;
    SalePositionToBuffer(position, views.positions);
    status = views.positions.Insert();
    if (status != st::kSuccess) {
      ShowWriteFailure(
          messages, "KSP_Table", status,
          QStringLiteral("Die Position %1 des Kassenbelegs %2").arg(position.LfdNr, head.BelegNr));
      // The result leaves with headStored set and saved still false, which tells the caller that
      // the head is on file but the sale is incomplete.
      return result;
    }
    // Wage kinds and services have no stock to book. BookArticle has already shown its failure, so
    // the save just ends here.
    if (row.kind == kArticle &&
        !BookArticle(views, stock, stockOpened, row.number, row.quantity, messages))
      return result;
  }
  result.saved = true;
  return result;
}

}  // namespace cash
