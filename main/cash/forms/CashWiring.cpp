#include "cash/forms/CashWiring.h"

#include <QDate>

#include "Controll.h"
#include "TableIds.h"
#include "VAccess.h"
#include "cash/core/CashJournal.h"
#include "cash/forms/CashBookSection.h"
#include "cash/forms/SaleCheckout.h"
#include "cash/forms/WKCashBox.h"
#include "projectdata/core/DocJournal.h"
#include "projectdata/core/FieldReads.h"

namespace cash {
namespace {

// The firm's account of cash invoices (EKto5), read at each entry so that a change in the firm
// data counts at once; 0 when firm record 1 cannot be read.
int32_t CashInvoiceAccount(TForm_Controll& controll) {
  TVAccess firm("Kasse_JOU_FIR");
  if (!print::OpenCatalogueView(controll, kTableFirm, firm)) return 0;
  firm.SetIndexNumber(0);
  firm.Clear();
  firm.SetFieldValue("FirNr", std::string("1"));
  const int32_t account =
      firm.GetEqual() == 0 ? int32_t(projects::fields::Whole(firm, "Ekto5")) : 0;
  firm.Close();
  return account;
}

}  // namespace

TKassenBonValues PaymentValues(const TCashSale& sale, bool invoiceMode) {
  TKassenBonValues v;
  v.brutto = sale.totals.Total();
  v.mwSt1 = sale.totals.Vat1();
  v.mwSt2 = sale.totals.Vat2();
  v.brutto1 = sale.totals.Gross1();
  v.brutto2 = sale.totals.Gross2();
  if (sale.firm) {
    v.mwStPro1 = sale.firm->rates.Of(1);
    v.mwStPro2 = sale.firm->rates.Of(3);
  }
  v.kostenstelle = sale.costCentre;
  if (invoiceMode) {
    const CashDiscountTerms terms = TermsOf(sale.paymentTerms);
    v.skontoPro = terms.percent;
    v.skontoTg = terms.days;
  }
  return v;
}

SalePayment PaymentOf(const TKassenBonResult& r, const SaleTotals& totals) {
  SalePayment p;
  p.Brutto = r.brutto;
  p.Rabattpro = r.rabattPro;
  p.Rabatt = r.rabatt;
  p.Verkauf = r.verkauf;
  p.MwSt1 = r.mwSt1;
  p.MwSt2 = r.mwSt2;
  p.gross1 = totals.Gross1();
  p.gross2 = totals.Gross2();
  p.SkontoPro = r.skontoPro;
  p.Skonto = r.skonto;
  p.SkontoTg = r.skontoTg;
  p.Kostenstelle = r.kostenstelle;
  p.Cash = r.cash;
  p.ZArt = r.zArt;
  return p;
}

void InstallCashRegister(TWKCashBoxServices& services, TForm_Controll& controll,
                         print::TReportOutput* output) {
  services.Pay = [&controll, output](QWidget* parent, const TCashSale& sale) {
    if (!sale.views || !sale.rows || !sale.firm) return false;
    const bool invoiceMode = sale.customer.has_value();
    // Once the head is in the cash book the window starts anew, also when a later write failed:
    // a second "&Kassieren" would store the sale a second time under a new number.
    bool headStored = false;
    TSaleCheckoutServices checkout;
    checkout.Settings = &controll;
    checkout.Output = output;
    checkout.Heads = &sale.views->heads;
    checkout.Positions = &sale.views->positions;
    checkout.TaxNumber = controll.Firm().Settings.Steuernummer;
    checkout.Save = [&](const TKassenBonResult& result) -> std::optional<uint32_t> {
      const SaveResult saved = SaveSale(
          *sale.views, *sale.rows, sale.customer ? &*sale.customer : nullptr,
          PaymentOf(result, sale.totals), *sale.firm, controll.Messages(), sale.enterInJournal);
      headStored = saved.headStored;
      // An incomplete receipt is not printed; the save named what failed.
      if (!saved.saved) return std::nullopt;
      return saved.position;
    };
    CheckOutSale(checkout, invoiceMode, PaymentValues(sale, invoiceMode), parent);
    return headStored;
  };
  services.EnterInJournal = [&controll](const SaleHead& head) {
    EnterSaleInJournal(controll, controll.Messages(), head, CashInvoiceAccount(controll),
                       QDate::currentDate());
  };
  InstallCashBook(services, controll);
}

}  // namespace cash
