/*
 * Builds the default print layouts by file name and checks that the bands and elements which the
 * print and the page editor look up are there, bound to the right values and placed on the page.
 * Most tests take a list of files, call BuildDefaultLayout into a fresh TWKLayoutForm and then
 * search its report with FindBand and the name helpers. The expectations live in constant tables
 * at namespace level, keyed by band role and by the document kind PrintKind derives from the file
 * name. The later tests go through the disk: they write the set into a temporary folder, compare
 * bytes, and finally load it through TWKFormController. That last test also installs a message
 * service for the whole process and takes it out again at its end.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <set>

#include "ControllSettings.h"
#include "MessageService.h"
#include "documents/core/DocPrintRunState.h"
#include "report/core/DefaultLayoutSets.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/DesignerLists.h"
#include "report/core/LayoutCodec.h"
#include "report/core/WKFormController.h"

namespace print {
namespace {

// The designations the document print itself fills beyond the designer's list: the group sum and
// recap labels, the carry-over caption and value, the settlement's numbering and sums, the skonto
// lines.
const std::set<QString> kPrintVariables = {
    "SumSkontoText", "TextZwischensumme", "TTLZuAbText", "TTLZuAb", "TTLSummeBez", "TTLSumme",
    "Zus.Überschrift", "Zus.LosNr", "Zus.TitelNr", "Zus.Text", "Zus.Wert", "Zus.ZuAbText", "Zus.Zu",
    "Zus.GesamtText", "Zus.Gesamt", "UebText", "UebSumme", "Zaehler", "AbrReBruttoSumme",
    "AbrZahlBruttoSumme", "AbrEndSumme",
    // The sums block's lines the summary writes, and the settlement's.
    "KalkartBez", "KalkartBetrag", "NettoAbzugBez", "NettoAbzug", "NettoAbzugProz",
    "NettoAbzugSummeBez", "NettoAbzugSumme", "AbrReNetto", "AbrReBrutto", "AbrNetto1", "AbrNetto2",
    "AbrBrutto1", "AbrBrutto2", "AbrMwStPro1", "AbrMwStPro2", "AbrMwStWert1", "AbrMwStWert2",
    "AbrAbzugBezeichnung", "AbrAbzug", "AbrAbzugMwSt"};

// These stems are file names, not kinds: PrintKind turns them into the spelling the kind tables
// use, so a new stem may need a case there and an entry in those tables.
const QStringList kDocumentNames = {"Projekt",     "Angebot",      "Auftrag",        "Lieferschein",
                                    "Rechnung",    "Teilrechnung", "Direktrechnung", "AbschlRech",
                                    "SchlussRech", "Gutschrift"};

// Ten stems give two files each, for example "Angebot.FDC" and "Angebot_PDF.FDC", and
// "Vorlagen.FDC" has no twin, which makes 21 entries.
QStringList DocumentFiles() {
  QStringList files;
  for (const QString& name : kDocumentNames) files << name + ".FDC" << name + "_PDF.FDC";
  files << "Vorlagen.FDC";
  return files;
}

// The prefix test covers the plain file and its "_PDF" twin alike. "Vorlagen.FDC" counts as
// priced, so it has to meet the price requirements too.
bool Priced(const QString& file) {
  return !file.startsWith(QLatin1String("Lieferschein"));
}

// Role and type must both match, since list layouts have several bands with an empty role that
// differ only in type. The first match wins. The result belongs to the form, and null means no
// such band: some callers assert against it, others take the absence itself as the answer.
const TQRBand* FindBand(const TWKQuickRep& report, const QString& role, TQRBandType type) {
  for (const TQRBand* band : report.Bands())
    if (band->Hint == role && band->BandType == type) return band;
  return nullptr;
}

// The designation under which the page editor's index finds an element ("" for none).
QString IndexName(const TQRPrintable& e) {
  // Only data labels and rich texts count here. A designation carried by a plain label does not
  // turn up, which is why the sums test collects the VarName of TWKLabel elements itself.
  if (const auto* l = dynamic_cast<const TWKDBLabel*>(&e)) return l->VarName;
  if (const auto* r = dynamic_cast<const TWKRichText*>(&e)) return r->VarName;
  return {};
}

// Asks for TWKCustomLabel where IndexName asks for TWKDBLabel. The check that a designation is
// known uses this one, and skips elements for which it returns an empty string.
QString VarNameOf(const TQRPrintable& e) {
  if (const auto* l = dynamic_cast<const TWKCustomLabel*>(&e)) return l->VarName;
  if (const auto* r = dynamic_cast<const TWKRichText*>(&e)) return r->VarName;
  return {};
}

// Elements without a designation add an empty string to the set. That does no harm as long as
// callers look up non-empty names only.
std::set<QString> IndexNames(const TQRBand& band) {
  std::set<QString> names;
  for (const TQRPrintable* e : band.Elements()) names.insert(IndexName(*e));
  return names;
}

// Captions are kept exactly as written, so a lookup has to include punctuation: "Pos." is found,
// "Pos" is not.
std::set<QString> Captions(const TQRBand& band) {
  std::set<QString> captions;
  for (const TQRPrintable* e : band.Elements())
    if (const auto* l = dynamic_cast<const TWKLabel*>(e)) captions.insert(l->Caption);
  return captions;
}

// Compares complete lists, so a missing, an extra and a doubled name all fail. A layout added to
// the set must be added here as well, except for the position layouts, whose names are taken from
// PositionLayouts() itself.
TEST(DefaultLayoutsTest, TheSetHasTheDocumentsTheirPdfTwinsTheTemplatesAndTheLists) {
  QStringList expected = DocumentFiles();
  expected << PositionLayouts().names;
  expected << "Kunden.FR1"
           << "Lieferanten.FR2"
           << "Personal.FR3"
           << "Artikel.FR4"
           << "Leistungen.FR5"
           << "Fremdleistungen.FR6"
           << "Geraete.FR7"
           << "Lohnarten.FR8"
           << "Kalkulationsgruppen.FRG"
           << "Projektliste.FRP"
           << "Metallliste.FRM"
           << "Positionsliste.FDM"
           << "Aufmassliste.FDM"
           << "Massenzusammenstellung.FDM"
           << "OP_DEB.FRO"
           << "OP_KRE.FRO"
           << "OPH_DEB.FRO"
           << "OPH_KRE.FRO"
           << "OP_Mahn_Konto.FRO"
           << "OP_Mahn_Einzel.FRO"
           << "DTA_Begleitzettel.FRD"
           << "BANK_Ueberweisung.FRO"
           << "BANK_Ueberweisung_SEPA.FRO"
           << "BANK_Scheck.FRO"
           << "BANK_Zahlschein.FRO"
           << "KassenBon.FDK"
           << "Rechnung.FDK"
           << "Kassenbuch.FRK"
           << "Statistik.FRS"
           << "Lager.FRL";
  expected << "Bestellung.FRE"
           << "Preisvergleich.FRE"
           << "Rueckstand.FRE"
           << "Anfrage.FRE"
           << "Uebersicht.FRE"
           << "ProjBestellung.FRE"
           << "Lieferpreisanfrage.FDP"
           << "Baustellenlieferschein.FLB"
           << "Angebot Ausschreibung.FVG" << QString::fromUtf8("Bestätigung Ausschreibung.FVG");
  expected << "Jour.FRB"
           << "Proj.FRB"
           << "Kost.FRB"
           << "SollIst.FRB"
           << "Dispo.FRB"
           << "FRMDispo.FRB"
           << "MatDispo.FRB"
           << "Nachkalk.FRN";
  expected << "Regierechnung.FDT"
           << "Lieferschein.FDT"
           << "Regieliste.FRT"
           << "RgArchiv.FRT";
  // Both sides are sorted because the order does not matter here. The tests that write files
  // compare against DefaultLayoutNames() unsorted and so do depend on its order.
  QStringList names = DefaultLayoutNames();
  names.sort();
  expected.sort();
  EXPECT_EQ(names, expected);

  // An unknown name must return false and leave the form empty, which is what lets the same form
  // serve the next call. The lower-case "angebot.fdc" shows that the lookup ignores letter case.
  TWKLayoutForm form;
  EXPECT_FALSE(BuildDefaultLayout("Unbekannt.FDC", form));
  EXPECT_TRUE(form.Components().empty());
  EXPECT_TRUE(BuildDefaultLayout("angebot.fdc", form));
}

TEST(DefaultLayoutsTest, DocumentsHaveEveryBandAndDesignationTheEditorAndThePrintLookUp) {
  using T = TQRBandType;
  // One row is one demand on one band. An empty name list asks only that the band exists, and
  // pricedOnly drops the whole row, including the band's existence, for the delivery note.
  struct Need {
    const char* role;
    TQRBandType type;
    std::vector<QString> names;  // designations the band must hold
    bool pricedOnly;
  };
  // "Position" has two rows so that its price fields can be asked for separately:
  // "Lieferschein.FDC" is held to the first row only, "Angebot.FDC" to both. The names are
  // searched with IndexNames, so they must sit on data labels or rich texts.
  const std::vector<Need> needs = {
      {"PageHeader",
       T::rbPageHeader,
       {"AdrName1", "AdrName2", "AdrName3", "AdrName4", "AdrStrasse", "AdrOrt", "AdrProjektNr",
        "AdrKontoNr", "AdrDatum", "AdrIhrZeichen", "AdrUnsZeichen", "AdrBetreff1", "AdrBetreff2",
        "AdrBetreff3", "AdrBetreff4", "AdrBetreff5", "AdrBaustelle"},
       false},
      {"2.PageHeader", T::rbPageHeader, {"AdrProjektNr", "AdrName1", "AdrDatum"}, false},
      {"PosHeader", T::rbColumnHeader, {}, false},
      {"Vortext", T::rbTitle, {"TxtTextzeile"}, false},
      {"Text", T::rbDetail, {"TxtTextzeile"}, false},
      {"Los", T::rbDetail, {"LosNr", "LosText"}, false},
      {"Titel", T::rbDetail, {"TitelNr", "TitelText"}, false},
      {"Position", T::rbDetail, {"PosNr", "PosMenge", "PosEinheit", "PosBezeichnung"}, false},
      {"Position", T::rbDetail, {"PosEinzelpreis", "PosGesamtpreis"}, true},
      {"Langtext", T::rbDetail, {"TxtTextzeile"}, false},
      {"Picture", T::rbDetail, {}, false},
      {"ZwSummary", T::rbDetail, {"Zwischensumme"}, true},
      {"DocSummary",
       T::rbDetail,
       {"SumNettoPreis", "SumMwStProz", "SumMwSt", "SumBruttoPreis"},
       true},
      {"NettoSummary", T::rbDetail, {"SumNettoPreis"}, true},
      {"TaxSummary", T::rbDetail, {"SumMwStProz", "SumMwSt"}, true},
      {"BruttoSummary", T::rbDetail, {"SumBruttoPreis"}, true},
      {"PageFooter", T::rbPageFooter, {"AdrSteuernummer"}, false},
      {"PageUebFooter", T::rbPageFooter, {"AdrSteuernummer"}, false},
  };
  for (const QString& file : DocumentFiles()) {
    SCOPED_TRACE(file.toStdString());
    TWKLayoutForm form;
    // A failing ASSERT leaves the whole test, so the files after this one go unchecked. It is used
    // where the following lines dereference the result; the EXPECT checks let the loop go on.
    ASSERT_TRUE(BuildDefaultLayout(file, form));
    const TWKQuickRep* report = form.Report();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->DBName, "Dokumente");
    EXPECT_TRUE(report->FirstPageHeader && report->LastPageFooter && report->onlyLastPageFooter);
    for (const Need& need : needs) {
      if (need.pricedOnly && !Priced(file)) continue;
      const TQRBand* band = FindBand(*report, need.role, need.type);
      ASSERT_NE(band, nullptr) << need.role;
      const std::set<QString> names = IndexNames(*band);
      for (const QString& n : need.names)
        EXPECT_TRUE(names.count(n)) << need.role << " " << n.toStdString();
    }
    // The column heads, the price columns only where there are prices.
    const std::set<QString> heads = Captions(*FindBand(*report, "PosHeader", T::rbColumnHeader));
    // The PosHeader band could be dereferenced without a check because the needs above have
    // already asserted it for each file, priced or not.
    for (const char* head : {"Pos.", "Menge", "Einheit", "Bezeichnung"})
      EXPECT_TRUE(heads.count(head));
    // The comparison works both ways: a priced document without the head fails, and so does a
    // delivery note that has it.
    for (const char* head : {"Einzelpreis", "Gesamtpreis"})
      EXPECT_EQ(heads.count(head) == 1, Priced(file)) << head;
    // The page editor takes one band per role: no role twice.
    std::set<QString> roles;
    for (const TQRBand* band : report->Bands()) {
      // Bands without a role may repeat. For the others insert() reports false in second when the
      // role is already in the set, so the message names the repeated role.
      if (!band->Hint.isEmpty()) {
        EXPECT_TRUE(roles.insert(band->Hint).second) << band->Hint.toStdString();
      }
    }
    // Every designation is one the designer offers; partial invoices know their number.
    for (const auto& c : form.Components()) {
      // Components() also holds objects that are not printable elements; the cast gives null for
      // them and they are passed over.
      const auto* e = dynamic_cast<const TQRPrintable*>(c.get());
      if (e && !VarNameOf(*e).isEmpty()) {
        // A new designation in a default layout must be listed either in DocumentVariables(),
        // where the designer offers it, or in kPrintVariables when the print alone fills it.
        EXPECT_TRUE(DocumentVariables().contains(VarNameOf(*e)) ||
                    kPrintVariables.count(VarNameOf(*e)))
            << VarNameOf(*e).toStdString();
      }
    }
    // "Vorlagen.FDC" belongs to no single kind and is expected to carry the partial invoice's
    // number as well. The prefix takes in "Teilrechnung_PDF.FDC".
    const bool partial = file.startsWith(QLatin1String("Teilrechnung")) || file == "Vorlagen.FDC";
    // The number must be a plain label whose designation and component name are both
    // "AdrTeilrechnung". It is checked in both directions, so a document other than a partial
    // invoice or the template file must not have it.
    bool hasPartNumber = false;
    for (const TQRPrintable* e : FindBand(*report, "PageHeader", T::rbPageHeader)->Elements())
      if (const auto* l = dynamic_cast<const TWKLabel*>(e))
        hasPartNumber |= l->VarName == "AdrTeilrechnung" && l->Name() == "AdrTeilrechnung";
    EXPECT_EQ(hasPartNumber, partial);
  }
  // Payment terms on invoices, the settlement block on partial and final invoices.
  struct Extra {
    const char* file;
    bool skonto;
    bool settlement;
  };
  // The flags state presence and absence: "Rechnung.FDC" must have the Skonto band and must have
  // none of the five settlement bands, while "SchlussRech.FDC" must have all of them.
  for (const Extra& x : std::vector<Extra>{{"Angebot.FDC", false, false},
                                           {"Rechnung.FDC", true, false},
                                           {"SchlussRech.FDC", true, true},
                                           {"Gutschrift.FDC", false, false},
                                           {"Vorlagen.FDC", true, true}}) {
    TWKLayoutForm form;
    ASSERT_TRUE(BuildDefaultLayout(x.file, form));
    EXPECT_EQ(FindBand(*form.Report(), "Skonto", T::rbDetail) != nullptr, x.skonto) << x.file;
    for (const char* role : {"AbrHead", "AbrBill", "AbrPayment", "AbrEndSummary", "BillSummary"})
      EXPECT_EQ(FindBand(*form.Report(), role, T::rbDetail) != nullptr, x.settlement)
          << x.file << " " << role;
  }
}

// The document kind each file prints as.
QString PrintKind(const QString& file) {
  // First the extension is cut, then the twin's suffix: "Teilrechnung_PDF.FDC" becomes
  // "Teilrechnung_PDF", then "Teilrechnung", and is returned as "TeilRechnung". The capital R
  // matters because the kind lists are searched with letter case. "Vorlagen" comes back unchanged
  // and is in none of the lists, so callers treat that file separately.
  const QString stem = file.section(u'.', 0, 0).section(u'_', 0, 0);
  if (stem == u"Teilrechnung") return QStringLiteral("TeilRechnung");
  if (stem == u"Direktrechnung") return QStringLiteral("Rechnung");
  return stem;
}

// The sums block and the settlement as the summary and the settlement print them: per band the
// kinds that can print it and what its lines show, the project fields the totals write or the
// labels the print writes by designation.
struct TSumRole {
  // Compared with the band's Hint, and only among detail bands.
  const char* role;
  // Kinds in the spelling PrintKind returns. A kind that is not listed is simply not checked; the
  // band may still exist in its layout.
  QStringList kinds;
  QStringList fields;  // data labels of area "Dokumente"
  QStringList labels;  // plain labels, by designation
};

// Ten stems shrink to eight kinds: "Direktrechnung" prints as "Rechnung", and "Lieferschein" is
// left out. As no other list names the delivery note either, no row of kSumRoles applies to it.
const QStringList kPriced = {"Projekt",      "Angebot",    "Auftrag",     "Rechnung",
                             "TeilRechnung", "AbschlRech", "SchlussRech", "Gutschrift"};
// Net deductions: invoices, and offers and orders when asked for.
const QStringList kDeducting = {"Angebot",      "Auftrag",    "Rechnung",
                                "TeilRechnung", "AbschlRech", "SchlussRech"};
// Retention from the net: the kinds other than invoices, final invoices, offers and orders.
const QStringList kNetRetention = {"Projekt", "TeilRechnung", "AbschlRech", "Gutschrift"};
// Retention from the gross.
const QStringList kGrossRetention = kDeducting;
// Earlier invoices and payments: partial, down-payment and final invoices.
const QStringList kSettled = {"TeilRechnung", "AbschlRech", "SchlussRech"};
// The settled kinds plus the ordinary invoice, which can grant payment terms but has no
// settlement.
const QStringList kInvoices = {"Rechnung", "TeilRechnung", "AbschlRech", "SchlussRech"};

// The rows copy the kind lists while the program starts up, and variables in one source file are
// initialised in the order they are written. The lists must therefore stay above this table, or
// the rows would copy lists not yet constructed. For example, "SZSummary" is demanded of
// "TeilRechnung" but not of "Rechnung", and "AbrHead" with two empty lists only has to exist.
const std::vector<TSumRole> kSumRoles = {
    {"LMFGSSumme", kPriced, {}, {"KalkartBez", "KalkartBetrag"}},
    {"NettoSummary", kPriced, {"Summe01"}, {}},
    {"DiscountSummary", kPriced, {"GrRabatt1", "Summe02"}, {}},
    {"DZSummary", kPriced, {"Summe03"}, {}},
    {"NettoSubstract", kDeducting, {}, {"NettoAbzugBez", "NettoAbzugProz", "NettoAbzug"}},
    {"NettoSubstractSummary", kDeducting, {}, {"NettoAbzugSummeBez", "NettoAbzugSumme"}},
    {"SaveSummary", kPriced, {"Sicherheit", "Summe04"}, {}},
    {"SZSummary", kNetRetention, {"Summe05"}, {}},
    {"NettoSummaryTax", kPriced, {"MwSt", "AufwNetto"}, {}},
    {"TaxSummary", kPriced, {"MwSt", "Summe06"}, {}},
    {"BruttoSummaryTax", kPriced, {"MwSt", "AufwBrutto"}, {}},
    {"NettoSummaryTax7", kPriced, {"MwSt7", "AufWNetto7"}, {}},
    {"TaxSummary7", kPriced, {"MwSt7", "AufWMwSt7"}, {}},
    {"BruttoSummaryTax7", kPriced, {"MwSt7", "AufWBrutto7"}, {}},
    {"BruttoSummary", kPriced, {"Summe07"}, {}},
    {"PartSummary", kSettled, {"Summe08"}, {}},
    {"PZSummary", kSettled, {"Summe09"}, {}},
    {"PZSummaryNetto", kSettled, {"Summe09"}, {}},
    {"BillSummary", kSettled, {"Summe09"}, {}},
    {"BillSummarySichBrutto", {"TeilRechnung", "AbschlRech"}, {"Summe09"}, {}},
    {"SaveText", kGrossRetention, {"Sicherheit", "Summe04"}, {}},
    {"PartTaxSummary", kSettled, {"Summe10"}, {}},
    {"EndTaxSummary", kSettled, {"Summe15"}, {}},
    {"Skonto", kInvoices, {}, {"SumSkontoText"}},
    {"MetalSummary", kPriced, {"CU_Wert"}, {}},
    {"AbrHead", kSettled, {}, {}},
    {"AbrBillNetto",
     kSettled,
     {},
     {"AbrNetto1", "AbrNetto2", "AbrBrutto1", "AbrBrutto2", "AbrMwStPro1", "AbrMwStPro2",
      "AbrMwStWert1", "AbrMwStWert2"}},
    {"AbrBill", kSettled, {}, {"Zaehler", "AbrReNetto", "AbrReBrutto"}},
    {"AbrBillSummary", kSettled, {}, {"AbrReBruttoSumme"}},
    {"AbrPayment", kSettled, {}, {"Zaehler"}},
    {"AbrPaySummary", kSettled, {}, {"AbrZahlBruttoSumme"}},
    {"AbrSubstract", kSettled, {}, {"AbrAbzugBezeichnung", "AbrAbzugMwSt", "AbrAbzug"}},
    {"AbrEndSummary", kSettled, {}, {"AbrEndSumme"}},
};

TEST(DefaultLayoutsTest, EveryKindCarriesTheSumsAndSettlementLinesItCanPrintBoundToTheirValues) {
  for (const QString& file : DocumentFiles()) {
    SCOPED_TRACE(file.toStdString());
    TWKLayoutForm form;
    ASSERT_TRUE(BuildDefaultLayout(file, form));
    const QString kind = PrintKind(file);
    for (const TSumRole& role : kSumRoles) {
      // "Vorlagen.FDC" skips the kind filter and so must satisfy all the rows, as the template
      // that holds the lines of all kinds.
      if (file != u"Vorlagen.FDC" && !role.kinds.contains(kind)) continue;
      const TQRBand* band = FindBand(*form.Report(), role.role, TQRBandType::rbDetail);
      ASSERT_NE(band, nullptr) << role.role;
      std::set<QString> fields, labels;
      for (const TQRPrintable* e : band->Elements()) {
        // Data labels are sorted out first, so one bound to another area than "Dokumente" ends up
        // in neither set and cannot pass for a plain label.
        if (const auto* data = dynamic_cast<const TWKDBLabel*>(e)) {
          // Field names are upper-cased here and again at the lookup, so "AufWNetto7" matches
          // whatever case the layout uses. Designations of plain labels are compared exactly.
          if (data->BaseName == u"Dokumente") fields.insert(data->VAFieldName.toUpper());
        } else if (const auto* label = dynamic_cast<const TWKLabel*>(e)) {
          labels.insert(label->VarName);
        }
      }
      for (const QString& field : role.fields)
        EXPECT_TRUE(fields.count(field.toUpper())) << role.role << " " << field.toStdString();
      for (const QString& label : role.labels)
        EXPECT_TRUE(labels.count(label)) << role.role << " " << label.toStdString();
    }
  }
}

// The payment-line view stands on whatever line was read last, also another project's: the
// discount line shows the document's own terms through the expanded texts, and an earlier
// invoice's net and gross are what the settlement works out, not the line's raw amounts.
TEST(DefaultLayoutsTest, DiscountAndEarlierInvoiceLinesReadNoAmountsOffThePaymentLine) {
  for (const char* file : {"Rechnung.FDC", "Teilrechnung.FDC", "SchlussRech.FDC", "Vorlagen.FDC"}) {
    SCOPED_TRACE(file);
    TWKLayoutForm form;
    ASSERT_TRUE(BuildDefaultLayout(file, form));
    for (const char* role : {"Skonto", "AbrBill"}) {
      const TQRBand* band = FindBand(*form.Report(), role, TQRBandType::rbDetail);
      // Not each file has both bands: the ordinary invoice has no settlement, so a missing band is
      // passed over here. Whether it should exist is for the tests above to decide.
      if (!band) continue;
      for (const TQRPrintable* e : band->Elements()) {
        const auto* data = dynamic_cast<const TWKDBLabel*>(e);
        if (!data || data->BaseName != u"Zahlungen") continue;
        // Wrapping the literal in std::string compares the text, not the pointers. In the Skonto
        // band this fails for any label bound to "Zahlungen"; in AbrBill such labels are allowed,
        // as long as the next check finds that they are not formatted as amounts.
        EXPECT_NE(role, std::string("Skonto")) << data->VAFieldName.toStdString();
        EXPECT_NE(data->Datatype, TPictureDataType::pftDouble)
            << role << " " << data->VAFieldName.toStdString();
      }
    }
  }
}

// A document shows the date its print writes for its kind, on the first page and on the later
// ones: a day number, or the project's date text where the print writes no day (the project sheet,
// the delivery note). The credit note's first page has a line of its own for it.
TEST(DefaultLayoutsTest, EveryDocumentShowsTheDateItsPrintWrites) {
  for (const QString& file : DocumentFiles()) {
    // The template file prints as no single kind, so there is no one date field to expect in it.
    if (file == u"Vorlagen.FDC") continue;
    SCOPED_TRACE(file.toStdString());
    // An empty answer from DateFieldOfKind stands for a kind whose print writes no day number; the
    // project's text field "Datum" is expected instead.
    QString field = DateFieldOfKind(PrintKind(file));
    if (field.isEmpty()) field = QStringLiteral("Datum");
    TWKLayoutForm form;
    ASSERT_TRUE(BuildDefaultLayout(file, form));
    for (const char* header : {"PageHeader", "2.PageHeader"}) {
      const TQRBand* band = FindBand(*form.Report(), header, TQRBandType::rbPageHeader);
      ASSERT_NE(band, nullptr) << header;
      bool shown = false;
      for (const TQRPrintable* e : band->Elements()) {
        const auto* data = dynamic_cast<const TWKDBLabel*>(e);
        // Elements of another kind, area or field are passed over, and the field name is compared
        // without regard to letter case. One match is enough to set shown, but each match has its
        // data type checked.
        if (!data || data->BaseName != u"Dokumente" ||
            data->VAFieldName.compare(field, Qt::CaseInsensitive) != 0)
          continue;
        shown = true;
        // The date format must be set exactly when the field is a day number. The field "Datum"
        // already holds text and must not be formatted as a date.
        EXPECT_EQ(data->Datatype == TPictureDataType::pftDate, field != u"Datum") << header;
      }
      EXPECT_TRUE(shown) << header << " " << field.toStdString();
    }
  }
}

TEST(DefaultLayoutsTest, EveryLayoutIsA4AndEveryElementLiesInItsBand) {
  for (const QString& file : DefaultLayoutNames()) {
    SCOPED_TRACE(file.toStdString());
    TWKLayoutForm form;
    ASSERT_TRUE(BuildDefaultLayout(file, form));
    const TWKQuickRep& r = *form.Report();
    EXPECT_EQ(r.paperSize, TQRPaperSize::A4);
    EXPECT_EQ(r.orientation, TPrinterOrientation::poPortrait);
    EXPECT_EQ(r.pageWidth, 210);
    EXPECT_EQ(r.pageLength, 297);
    // The printable width in millimetres: 210 less both side margins. Each band must have exactly
    // this width, so changing a margin means changing the bands with it.
    const double width = r.pageWidth - r.leftMargin - r.rightMargin;
    double fixedHeight = 0;  // bands on every page
    for (const TQRBand* band : r.Bands()) {
      EXPECT_EQ(band->size.width, width);
      // Takes the tallest page header rather than the sum, because the first page and the later
      // pages each print a header of their own. The "ZusHeader" band is left out of the figure.
      if (band->BandType == TQRBandType::rbPageHeader && band->Hint != "ZusHeader")
        fixedHeight = std::max(fixedHeight, band->size.height);
      for (const TQRPrintable* e : band->Elements()) {
        const TQRSize& s = e->size;
        EXPECT_GE(s.left, 0) << e->Name().toStdString();
        EXPECT_GE(s.top, 0) << e->Name().toStdString();
        // The tiny allowance absorbs rounding in the floating-point sum of position and width, so
        // an element that ends exactly at the band's edge passes.
        EXPECT_LE(s.left + s.width, band->size.width + 1e-9) << e->Name().toStdString();
        // A line the layout hides may lie below: the print shows it when it makes the band grow.
        const auto* label = dynamic_cast<const TWKCustomLabel*>(e);
        // Elements that are not labels have no exemption and must fit the band's height in any
        // case. Hidden labels are still held to the left, top and right limits checked above.
        if (!label || label->Visible) {
          EXPECT_LE(s.top + s.height, band->size.height + 1e-9) << e->Name().toStdString();
        }
      }
    }
    // The header must be lower than the page's printable height, or nothing would be left for the
    // content below it.
    EXPECT_LT(fixedHeight, r.pageLength - r.topMargin - r.bottomMargin);
    if (!file.endsWith(QLatin1String(".FDC"))) continue;
    // The address lies in the window, the info block right of it.
    const TQRBand* header = FindBand(r, "PageHeader", TQRBandType::rbPageHeader);
    ASSERT_NE(header, nullptr);
    for (const TQRPrintable* e : header->Elements()) {
      const QString name = IndexName(*e);
      // Element positions count from the band's corner, the window constants from the edge of the
      // paper. Adding the margins brings both to the same origin; this works for the page header
      // because it begins at the top margin.
      const double left = e->size.left + r.leftMargin;
      const double top = e->size.top + r.topMargin;
      if (QStringList{"AdrName1", "AdrName2", "AdrName3", "AdrName4", "AdrStrasse", "AdrOrt"}
              .contains(name)) {
        EXPECT_GE(left, kAddressWindowLeft) << name.toStdString();
        EXPECT_LE(left + e->size.width, kAddressWindowLeft + kAddressWindowWidth);
        // The address lines must also keep clear of the window's top 5 mm, while the lower limit
        // is the window's full height.
        EXPECT_GE(top, kAddressWindowTop + 5) << name.toStdString();
        EXPECT_LE(top + e->size.height, kAddressWindowTop + kAddressWindowHeight);
      }
      if (name == "AdrKontoNr" || name == "AdrDatum") {
        EXPECT_GE(left, kInfoBlockLeft);
      }
    }
  }
}

TEST(DefaultLayoutsTest, ListsHaveTitleColumnHeadsDetailLineAndPageNumber) {
  for (const QString& file : DefaultLayoutNames()) {
    if (file.endsWith(QLatin1String(".FDC"))) continue;
    SCOPED_TRACE(file.toStdString());
    TWKLayoutForm form;
    ASSERT_TRUE(BuildDefaultLayout(file, form));
    const TWKQuickRep& r = *form.Report();
    EXPECT_FALSE(r.DBName.isEmpty());
    // Prints that choose a role band per row have no plain detail line.
    if (FindBand(r, "Position", TQRBandType::rbDetail) ||
        FindBand(r, "OPPosition", TQRBandType::rbDetail) ||
        FindBand(r, "Vortext", TQRBandType::rbDetail) ||
        FindBand(r, "NachkalkPos", TQRBandType::rbDetail))
      continue;
    // Forms print once, from their title band, without records.
    if (FindBand(r, "Formular", TQRBandType::rbTitle)) continue;
    // The title stands in the title band, or on every page in the page header (the evaluation
    // lists with the project's address).
    EXPECT_TRUE((r.hasTitle || r.hasPageHeader) && r.hasColumnHeader && r.hasDetail &&
                r.hasPageFooter);
    // An empty role finds the band that has none. When there is no title band the page header has
    // to stand in for it, and the assertion below makes sure one of them was found.
    const TQRBand* title = r.hasTitle ? FindBand(r, {}, TQRBandType::rbTitle)
                                      : FindBand(r, {}, TQRBandType::rbPageHeader);
    const TQRBand* head = FindBand(r, {}, TQRBandType::rbColumnHeader);
    const TQRBand* detail = FindBand(r, {}, TQRBandType::rbDetail);
    if (!detail) detail = FindBand(r, "Detail", TQRBandType::rbDetail);  // switched by its print
    const TQRBand* footer = FindBand(r, {}, TQRBandType::rbPageFooter);
    ASSERT_TRUE(title && head && detail && footer);
    size_t heads = 0, fields = 0;
    for (const TQRPrintable* e : head->Elements())
      heads += dynamic_cast<const TWKLabel*>(e) != nullptr;
    // Only data labels count as fields, so lines or other decoration in the detail band do not
    // upset the comparison with the heads.
    for (const TQRPrintable* e : detail->Elements())
      if (const auto* l = dynamic_cast<const TWKDBLabel*>(e)) {
        ++fields;
        // Read from the record source, or filled by its print by name.
        EXPECT_FALSE(l->VAFieldName.isEmpty() && l->VarName.isEmpty());
      }
    EXPECT_GE(fields, 3u);
    // A list needs one head label for each field. Adding a column to a layout means adding both,
    // and any further plain label in the head band would break the count.
    EXPECT_EQ(heads, fields);
    bool pageNumber = false;
    for (const TQRPrintable* e : footer->Elements())
      if (const auto* d = dynamic_cast<const TWKSysData*>(e))
        pageNumber |= d->Data == TQRSysDataType::qrsPageNumber;
    EXPECT_TRUE(pageNumber);
  }
}

// A file that cannot be opened yields the same empty array as an empty file. Callers comparing two
// files should first make sure that both were read or written successfully.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(DefaultLayoutsTest, WrittenSetReadsBackAndWritesTheSameBytes) {
  QTemporaryDir root;
  // Neither level of this folder exists yet in the fresh temporary directory, so the call has to
  // create the whole path.
  const QString folder = root.filePath("SYSTEM/FORM");
  const TDefaultLayoutsResult result = WriteDefaultLayouts(folder);
  ASSERT_TRUE(result.Ok()) << result.error.toStdString();
  EXPECT_EQ(result.written, DefaultLayoutNames());
  for (const QString& name : DefaultLayoutNames()) {
    SCOPED_TRACE(name.toStdString());
    const QString path = QDir(folder).filePath(name);
    TWKLayoutForm form;
    QString error;
    ASSERT_TRUE(ReadLayoutFile(path, form, &error)) << error.toStdString();
    // The same path is used for each layout, so a write must replace the previous content
    // completely; a leftover tail from a longer layout would show up in the byte comparison.
    const QString again = root.filePath("again");
    ASSERT_TRUE(WriteLayoutFile(again, form, &error)) << error.toStdString();
    EXPECT_EQ(Bytes(again), Bytes(path));
  }
}

TEST(DefaultLayoutsTest, ExistingFilesAreKeptInAnyLetterCase) {
  QTemporaryDir root;
  const QString folder = root.filePath("form");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString own = QDir(folder).filePath("angebot.fdc");
  {
    // The inner scope closes the file at its end, so its content is on disk before
    // WriteDefaultLayouts looks at the folder.
    QFile f(own);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("eigenes Formular");
  }
  const TDefaultLayoutsResult first = WriteDefaultLayouts(folder);
  // The result reports the name as the set spells it, not as it is spelled on disk.
  EXPECT_EQ(first.kept, QStringList{"Angebot.FDC"});
  EXPECT_FALSE(first.written.contains("Angebot.FDC"));
  EXPECT_EQ(Bytes(own), "eigenes Formular");
  EXPECT_FALSE(QFile::exists(QDir(folder).filePath("Angebot.FDC")));

  // A second start writes nothing.
  if (first.Ok()) {
    // Checked only after a complete first run, because files that failed then would rightly be
    // written now. The user's own file counts as kept along with the rest, so kept equals the full
    // list in the set's order.
    const TDefaultLayoutsResult second = WriteDefaultLayouts(folder);
    EXPECT_TRUE(second.written.isEmpty());
    EXPECT_EQ(second.kept, DefaultLayoutNames());
  }
}

TEST(DefaultLayoutsTest, AFolderThatCannotBeMadeFailsEveryFileWithAReason) {
  QTemporaryDir root;
  // An ordinary file named "SYSTEM" occupies the place of the parent folder, so "SYSTEM/FORM"
  // cannot be created beneath it.
  QFile blocker(root.filePath("SYSTEM"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const TDefaultLayoutsResult result = WriteDefaultLayouts(root.filePath("SYSTEM/FORM"));
  EXPECT_FALSE(result.Ok());
  EXPECT_TRUE(result.written.isEmpty());
  // The failure is reported for each layout by name, in the set's order, rather than once for the
  // folder.
  EXPECT_EQ(result.failed, DefaultLayoutNames());
  EXPECT_FALSE(result.error.isEmpty());
}

struct TestSettings : TControllSettings {};

// The page editor loads each kind's written default from the form folder of a new firm file and
// finds there the bands and elements it builds its pages from.
TEST(DefaultLayoutsTest, ThePageEditorLoadsEveryKindFromTheWrittenFormFolder) {
  QTemporaryDir root;
  ASSERT_TRUE(WriteDefaultLayouts(root.filePath("SYSTEM/FORM")).Ok());
  auto owned = std::make_unique<RecordingMessageService>();
  // The raw pointer is taken before ownership moves to the message service. It may be used only
  // while that service stays installed, so the messages must be read before
  // SetMessageService(nullptr) at the end.
  RecordingMessageService* messages = owned.get();
  SetMessageService(std::move(owned));
  TestSettings settings;
  TControllEnvironment environment;
  // path() ends without a separator, and the firm's form path is relative, so the slash is added
  // here. Joined with the backslash path below, it must lead to the folder that was written as
  // "SYSTEM/FORM".
  environment.RootDir = root.path() + u'/';
  settings.SetEnvironment(environment);
  TControllFirmSettings firm;
  firm.FirmPaths[8] = QStringLiteral("SYSTEM\\FORM\\");  // as the default firm record has it
  settings.SetFirmSettings(firm);

  const std::vector<std::pair<QString, QStringList>> elements = {
      {"PageHeader", {"AdrName1", "AdrStrasse", "AdrOrt", "AdrDatum", "AdrBetreff1"}},
      {"2.PageHeader", {"AdrProjektNr", "AdrName1", "AdrDatum"}},
      {"Position", {"PosNr", "PosMenge", "PosEinheit", "PosBezeichnung", "PosEinzelpreis"}},
      {"Los", {"LosNr", "LosText"}},
      {"Titel", {"TitelNr", "TitelText"}},
      {"Text", {"TxtTextzeile"}},
      {"ZwSummary", {"Zwischensumme"}},
      {"DocSummary", {"SumNettoPreis", "SumMwStProz", "SumMwSt", "SumBruttoPreis"}},
  };
  for (int kind = 0; kind < 9; ++kind) {
    SCOPED_TRACE(kind);
    // A new controller for each kind keeps bands and elements of the previous layout from
    // satisfying the checks for this one.
    TWKFormController controller(settings, CurrentMessageService());
    ASSERT_TRUE(controller.LoadLayout(kind));
    const TWKEditorBands& bands = controller.Bands();
    for (const TQRBand* band : {bands.pageHeader, bands.secondPageHeader, bands.columnHeader,
                                bands.text, bands.lot, bands.title, bands.position,
                                bands.pageFooter, bands.docSummary, bands.subtotal, bands.picture})
      EXPECT_NE(band, nullptr);
    // Repeated as an ASSERT because the next line dereferences the footer. The documents have two
    // page footer bands, "PageFooter" and "PageUebFooter", and the editor must pick the first of
    // these.
    ASSERT_NE(bands.pageFooter, nullptr);
    EXPECT_EQ(bands.pageFooter->Hint, "PageFooter");
    for (const auto& [role, names] : elements)
      for (const QString& name : names)
        EXPECT_NE(controller.FindElement(role, name), nullptr)
            << role.toStdString() << "/" << name.toStdString();
    const ElementRecord* price =
        controller.FindElement(QStringLiteral("Position"), QStringLiteral("PosEinzelpreis"));
    ASSERT_NE(price, nullptr);
    // The mask has to survive writing the file and loading it into the editor's element record.
    // The price field is demanded for each of the kinds 0 to 8, so none of their layouts may drop
    // it.
    EXPECT_EQ(price->mask, "#,###,###.##");
    EXPECT_GT(TWKPageSizeController(controller).BodyHeight(), 0);
  }
  // Loading all the kinds must not have raised a single message, even one that left LoadLayout
  // returning true.
  EXPECT_TRUE(messages->Messages().empty());
  SetMessageService(nullptr);
}

}  // namespace
}  // namespace print
