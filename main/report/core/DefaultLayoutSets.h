#pragma once
// The built-in layouts of the subsystems that print through layouts of their own data areas:
// each set names its files and builds one of them into an empty form. The default layouts
// (DefaultLayouts.h) write them together with the document layouts.

#include <QString>
#include <QStringList>
#include <functional>

#include "report/core/WKLabel.h"

namespace print {

struct TDefaultLayoutSet {
  // The file names, in the order they are written.
  QStringList names;
  // Builds the layout of one of the names into the empty form.
  std::function<void(const QString& name, TWKLayoutForm& form)> build;
};

// Area "Positionen" (*.FR9): the calculation prints.
TDefaultLayoutSet PositionLayouts();
// Area "Metall" (*.FRM): the metal list.
TDefaultLayoutSet MetalLayouts();
// Area "Projektübersicht": the project list print.
TDefaultLayoutSet ProjectListLayouts();
// Area "Aufmass" (*.FDM): the measurement sheets.
TDefaultLayoutSet MeasurementLayouts();

// Areas "OffenePosten" and "OPHistorie" (*.FRO): the open-item and history lists of customers
// (OP_DEB, OPH_DEB) and suppliers (OP_KRE, OPH_KRE).
TDefaultLayoutSet OpenItemListLayouts();
// Area "Mahnung" (OP_Mahn*.FRO): the dunning letters, one letter per account ("OP_Mahn_Konto")
// and one per item ("OP_Mahn_Einzel").
TDefaultLayoutSet DunningLayouts();
// Area "DTA" (DTA*.FRD): the accompanying slip of a payment file; area "OffenePosten" (BANK_U*,
// BANK_S*, BANK_Z*.FRO): the transfer order (classic and SEPA), the cheque and the payment slip.
TDefaultLayoutSet PaymentSlipLayouts();

// Area "Kasse" (*.FDK): the cash register's receipt ("KassenBon") and invoice ("Rechnung").
TDefaultLayoutSet CashLayouts();

// Area "Kassenliste" (*.FRK): the cash book's paid receipts ("Kassenbuch").
TDefaultLayoutSet CashBookListLayouts();

// Area "Statistik" (*.FRS): the sales statistics list ("Statistik").
TDefaultLayoutSet StatisticsListLayouts();

// Area "Lager" (*.FRL): the stock list ("Lager"), its labels of base name "Artikel" on the
// material, "Lager" on the stock record.
TDefaultLayoutSet StockListLayouts();

// Areas "Bestellung" (*.FRE: "Bestellung", "Preisvergleich", "Rueckstand", "Anfrage",
// "Uebersicht") and "ProjektBestellung" ("ProjBestellung.FRE"): the order letters with the bands
// the order print fetches by role.
TDefaultLayoutSet PurchaseOrderLayouts();
// Area "Preisanfrage" (Lief*.FDP): the price enquiry to a supplier ("Lieferpreisanfrage").
TDefaultLayoutSet PriceEnquiryLayouts();

// Area "Baustellenlieferschein" (*.FLB): the site delivery note, with the bands "Position",
// "Langtext", "PageHeader" and "2.PageHeader" and the address labels "AdrName1" to "AdrName4".
TDefaultLayoutSet SiteDeliveryLayouts();

// Area "Vergabe" (*.FVG): the tender as a request for offers with its own prices ("Angebot
// Ausschreibung") and as a confirmation with the bidder's ("Bestätigung Ausschreibung"), with every
// role band the tender print puts in use.
TDefaultLayoutSet TenderLayouts();

// Areas "Belege", "Positionen" (*.FRB) and "Nachkalk" (*.FRN): the post-calculation's journal,
// project and cost tables, the target/actual list, the three disposition lists and the cost
// evaluation, with the variable and band names their prints fill.
TDefaultLayoutSet JobcostLayouts();

// Area "Regieauftrag": the day-wage invoice ("Regierechnung.FDT") and delivery note
// ("Lieferschein.FDT") with the bands "PageHeader", "2.PageHeader", "Position", "BruttoSummary"
// and "Skonto"; the day list ("Regieliste.FRT", bands "Titel" and "Position") and the archive list
// ("RgArchiv.FRT").
TDefaultLayoutSet DayWageLayouts();

}  // namespace print
