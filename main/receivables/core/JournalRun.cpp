/*
 * Walks the invoice journal, answers one display row per step and, in a hand-over run, books the
 * entry behind that row on the way. Start sets up the scan, the booking file and empty caches;
 * Next is then called until it answers false, and Finish closes the file and reports the undated
 * entries. Next passes an unbooked entry to Process, which checks the customer, builds the revenue
 * split, feeds the accounting link and the booking file, and then sets the marks. The scan and the
 * updates share the caller's journal view, so its position must stay on the entry being processed.
 */
#include "receivables/core/JournalRun.h"

#include <map>
#include <optional>

#include "CommercialRound.h"
#include "Controll.h"
#include "MessageService.h"
#include "TableIds.h"
#include "btrieve_api.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"

namespace receivables {

namespace st = btrieve::status;
using projects::fields::Flag;
using projects::fields::Real;
using projects::fields::Trimmed;
using projects::fields::Whole;

// The run's own views, kept open from one Start to the next. A flag is set only by a successful
// open, so a failed open is tried again the next time the view is needed by Start or BuildSplit.
struct TJournalRun::Views {
  TVAccess customers{"JOU_Run_DEB"};
  TVAccess projects{"JOU_Run_FKT"};
  TVAccess chain{"JOU_Run_POS"};
  TVAccess parts{"JOU_Run_PMA"};
  TVAccess materials{"JOU_Run_MAT"};
  bool customersOpen = false, projectsOpen = false, chainOpen = false, partsOpen = false,
       materialsOpen = false;
  // Revenue account and VAT key by material number (upper case, as the key compares), read once
  // per run; none for a number without material.
  std::map<QString, std::optional<std::pair<int32_t, int>>> materials_;
};

BookingFirmValues ReadBookingFirmValues(TForm_Controll& controll, bool euroOutput) {
  BookingFirmValues v;
  const TFirmSettings& s = controll.Firm().Settings;
  v.mwstPauschal = s.MwStPauschal;
  v.euro = s.Euro;
  v.euroKonv = s.EuroKonv;
  v.euroKurs = s.EuroKurs;
  v.mwstS = s.MwStS;
  v.euroOutput = euroOutput;
  const TDDFSettings& ddf = controll.Firm().DDF;
  v.costCentreDigits = ddf.CostCentreMode ? ddf.CostCentreDigits : 0;
  TVAccess firm("JOU_Run_FIR");
  // When the table does not open or record "1" is not found, the four accounts keep their
  // defaults; the settings above are filled in either case.
  if (print::OpenCatalogueView(controll, kTableFirm, firm)) {
    firm.SetIndexNumber(0);
    firm.Clear();
    firm.SetFieldValue("FirNr", std::string("1"));
    if (firm.GetEqual() == st::kSuccess) {
      v.revenueAccount = int32_t(Whole(firm, "Erloeskonto"));
      v.ekto1 = int32_t(Whole(firm, "Ekto1"));
      v.ekto2 = int32_t(Whole(firm, "Ekto2"));
      v.vatClaimAccount = int32_t(Whole(firm, "Kto_Mwst_Nach"));
    }
    firm.Close();
  }
  return v;
}

TJournalRun::TJournalRun(TForm_Controll& controll, TVAccess& journal, JournalRunServices services)
    : controll_(controll),
      journal_(journal),
      services_(std::move(services)),
      views_(std::make_unique<Views>()) {}

// Defined here because the unique_ptr can destroy Views only where that type is complete.
TJournalRun::~TJournalRun() = default;

bool TJournalRun::Start(const JournalRunOptions& options, const BookingFirmValues& firm) {
  options_ = options;
  firm_ = firm;
  // Process calls BookEntry without testing it, so accounting must be off when no callback was
  // given.
  if (!services_.BookEntry) options_.accounting = false;
  askEmptyNumber_ = askMissingCustomer_ = true;
  totals_ = {};
  undated_.clear();
  knownCustomer_.clear();
  views_->materials_.clear();
  subjectProject_ = QStringLiteral("\n");  // no project number has a line break
  subject_.clear();
  Views& v = *views_;
  if (!v.customersOpen)
    v.customersOpen = print::OpenCatalogueView(controll_, kTableCustomer, v.customers);
  if (!v.projectsOpen)
    v.projectsOpen = print::OpenCatalogueView(controll_, kTableProject, v.projects);
  bool ok = true;
  file_.Close();
  // A file that cannot be opened makes Start answer false, but the scan is still created below, so
  // the rows can be listed.
  if (options_.handOver && !options_.bookingFile.isEmpty() && !file_.Open(options_.bookingFile)) {
    if (services_.messages)
      services_.messages->Show(MessageKind::Error, QStringLiteral("Rechnungsjournal"),
                               BookingFileErrorMessage(options_.bookingFile, file_.Error()));
    ok = false;
  }
  scan_ = std::make_unique<JournalScan>(journal_, options_.key, options_.ranges, options_.filter);
  return ok;
}

int64_t TJournalRun::Shown(double stored) const {
  // With a rate of 1.95583, a stored 195.583 is shown as 100.00, that is 10000 cents.
  if (firm_.Converts() && stored != 0) return Cents(stored / firm_.euroKurs);
  return Cents(stored);
}

JournalRow TJournalRun::RowOf(const print::TJournalEntry& e) const {
  JournalRow r;
  r.konto = e.debKonto;
  r.name = e.debName;
  r.branche = e.debBranche;
  r.number = e.drucknummer;
  const QDate date = print::JournalDate(e.druckDatum);
  r.date = date.isValid() ? date.toString(u"dd.MM.yyyy") : QString();
  double vat = e.mwstWert[0];
  // The five rates are added up as stored and converted to cents once, as one sum.
  if (!firm_.mwstPauschal)
    vat = e.mwstWert[0] + e.mwstWert[1] + e.mwstWert[2] + e.mwstWert[3] + e.mwstWert[4];
  r.netto = Shown(e.warenwert);
  r.mwst = Shown(vat);
  r.skonto = Shown(e.skontoWert);
  r.brutto = Shown(e.gesamtpreis);
  r.booked = e.fMerk == 255;
  r.kostenstelle = e.kostenstelle;
  r.kostentraeger = e.kostentraeger;
  r.erloeskonto = e.erloeskonto;
  return r;
}

bool TJournalRun::Next() {
  if (!scan_) return false;
  while (scan_->Next()) {
    const print::TJournalEntry entry = scan_->Entry();
    // A skipped entry is left out of the totals too, so they match the rows handed out.
    if (!options_.showBooked && entry.fMerk == 255) continue;
    row_ = RowOf(entry);
    totals_.netto += row_.netto;
    totals_.mwst += row_.mwst;
    totals_.skonto += row_.skonto;
    totals_.brutto += row_.brutto;
    // The row was built before this call, so its booked flag tells the state before the hand-over.
    // An entry already marked is only listed: it gets no turnover booking here either.
    if (options_.handOver && entry.fMerk != 255) Process(entry);
    return true;
  }
  return false;
}

void TJournalRun::Process(const print::TJournalEntry& entry) {
  MessageService* messages = services_.messages;
  const QString caption = QStringLiteral("Rechnungsjournal");
  // An empty number is only a warning, and the entry is processed further. The answer "Ignore"
  // holds until the next Start.
  if (entry.nrKey.isEmpty() && askEmptyNumber_ && messages) {
    const QString text = MissingNumberMessage(entry.drucknummer) +
                         QStringLiteral(
                             "\n\nKlicken Sie auf \"Ignorieren\", um diese Meldung "
                             "nicht mehr anzuzeigen");
    if (messages->Ask(MessageKind::Error, caption, text, MessageButtons::OkIgnore,
                      MessageAnswer::Ok) == MessageAnswer::Ignore)
      askEmptyNumber_ = false;
  }
  if (entry.debKonto.isEmpty()) {
    if (!toldNoCustomerNumber_ && messages)
      messages->Show(MessageKind::Error, caption, NoCustomerNumberMessage());
    toldNoCustomerNumber_ = true;
    return;
  }
  // The entry is skipped whether or not the message is still shown, and it gets neither a booking
  // nor turnover. A customer view that did not open counts as a missing customer.
  if (!CustomerExists(entry.debKonto)) {
    if (askMissingCustomer_ && messages &&
        messages->Ask(MessageKind::Warning, caption, CustomerNotFoundMessage(entry.debKonto),
                      MessageButtons::OkIgnore, MessageAnswer::Ok) == MessageAnswer::Ignore)
      askMissingCustomer_ = false;
    return;
  }
  // Kept so that the record can be fetched again if the update below fails.
  const uint32_t position = scan_->Position();
  const bool dated = print::JournalDate(entry.druckDatum).isValid();
  // An entry without a valid date goes to neither target, yet its turnover can still be booked
  // further down. It is noted for the closing message only when there was a target to miss.
  const bool toAccounting = (file_.IsOpen() || options_.accounting) && dated;
  if (!dated && (file_.IsOpen() || options_.accounting)) undated_ << entry.drucknummer;
  split_.Clear();
  // Built once before both targets, so that the accounting link and the file get the same split.
  if (controll_.Firm().Settings.ErloseKtoSplitt && toAccounting) BuildSplit(entry, split_);
  bool handed = false;
  if (toAccounting && options_.accounting) handed = services_.BookEntry(entry, split_);
  if (toAccounting && file_.IsOpen()) {
    const QStringList lines = BookingLines(entry, Subject(entry.auftragsNr), split_, firm_);
    // Success at either target is enough for the mark; a failed write does not take back what the
    // accounting link accepted.
    if (file_.Write(lines)) {
      handed = true;
    } else if (messages) {
      messages->Show(MessageKind::Error, caption,
                     BookingFileErrorMessage(options_.bookingFile, file_.Error()));
    }
  }
  // The view still stands on the entry the scan handed out: nothing above moves it, and an
  // update keeps the scan's place.
  bool current = true;
  if (handed) {
    journal_.SetFieldValue("FMerk", int64_t(255));
    current = journal_.Update() == st::kSuccess;
  }
  if (!current) {
    // Reading the record again replaces the buffer, which still holds the FMerk that was not
    // stored. BookTurnover updates from this same buffer and would otherwise write that mark along
    // with its own.
    journal_.SetPosition(position);
    current = journal_.GetDirect() == st::kSuccess;
  }
  // DMerk is independent of FMerk: turnover is added once per entry, even when the booking was
  // refused.
  if (current && options_.turnover && entry.dMerk == 0) BookTurnover(entry);
}

bool TJournalRun::ReadCustomer(const QString& konto) {
  TVAccess& c = views_->customers;
  if (!views_->customersOpen) return false;
  c.SetIndexNumber(0);
  c.Clear();
  c.SetFieldValue("KZ", std::string("D"));
  c.SetFieldValue("Konto", konto.toStdString());
  c.SetFieldValue("Extension", int64_t(0));
  return c.GetEqual() == st::kSuccess;
}

bool TJournalRun::CustomerExists(const QString& konto) {
  // The entries of one customer follow each other in the customer order.
  if (konto == knownCustomer_) return true;
  // Forgotten before the read, so that a failed read cannot leave an earlier customer as the known
  // one.
  knownCustomer_.clear();
  if (!ReadCustomer(konto)) return false;
  knownCustomer_ = konto;
  return true;
}

QString TJournalRun::Subject(const QString& auftragsNr) {
  if (!views_->projectsOpen) return {};
  if (auftragsNr == subjectProject_) return subject_;
  // The number is remembered before the read, so a project that cannot be read is cached with an
  // empty subject and not looked up again for the next entry. BuildSplit fills the same pair.
  subjectProject_ = auftragsNr;
  subject_.clear();
  if (projects::ReadProject(views_->projects, auftragsNr) == st::kSuccess)
    subject_ = Trimmed(views_->projects, "BETR1");
  return subject_;
}

bool TJournalRun::BookTurnover(const print::TJournalEntry& entry) {
  // The caller stands the journal view on the entry.
  TVAccess& c = views_->customers;
  const QDate date = print::JournalDate(entry.druckDatum);
  // The customer's sums and the entry's DMerk belong in one transaction: stored apart, a failure
  // between them could count the entry twice or not at all.
  TVAccessTransaction transaction;
  if (transaction.Begin() != st::kSuccess) return false;
  // The sums as they are now, not as an earlier entry of the customer left them in the buffer.
  if (!ReadCustomer(entry.debKonto)) return false;
  // A net of 250.00 dated in March raises Umsatz and Umsatzmo3 by 250.00 each; without a valid
  // date only Umsatz grows.
  c.SetFieldValue("Umsatz", Real(c, "Umsatz") + entry.warenwert);
  if (date.isValid()) {
    const std::string month = "Umsatzmo" + std::to_string(date.month());
    c.SetFieldValue(month, Real(c, month) + entry.warenwert);
  }
  if (c.Update() != st::kSuccess) return false;
  journal_.SetFieldValue("DMerk", int64_t(255));
  if (journal_.Update() != st::kSuccess) return false;
  return transaction.Commit() == st::kSuccess;
}

void TJournalRun::Finish() {
  file_.Close();
  if (!undated_.isEmpty() && services_.messages)
    services_.messages->Show(MessageKind::Warning, QStringLiteral("Rechnungsjournal"),
                             UndatedEntriesMessage(undated_));
  undated_.clear();
  // Without a scan, Next answers false until Start is called again.
  scan_.reset();
}

void TJournalRun::BuildSplit(const print::TJournalEntry& entry, RevenueSplit& split) {
  split.Clear();
  Views& v = *views_;
  if (!v.projectsOpen)
    v.projectsOpen = print::OpenCatalogueView(controll_, kTableProject, v.projects);
  if (!v.chainOpen) v.chainOpen = print::OpenCatalogueView(controll_, kTablePosition, v.chain);
  if (!v.partsOpen) v.partsOpen = print::OpenCatalogueView(controll_, kTablePositionParts, v.parts);
  if (!v.materialsOpen)
    v.materialsOpen = print::OpenCatalogueView(controll_, kTableMaterial, v.materials);
  // The split stays empty when one of these three is closed. The parts view is not required:
  // without it only the positions of kind S and X are passed over.
  if (!v.projectsOpen || !v.chainOpen || !v.materialsOpen) return;
  // The project's subject comes with it, for the booking lines.
  subjectProject_ = entry.auftragsNr;
  subject_.clear();
  if (projects::ReadProject(v.projects, entry.auftragsNr) != st::kSuccess) return;
  const TVAccess& p = v.projects;
  subject_ = Trimmed(p, "BETR1");
  // The level picks the set of price fields: 2 reads MULTIPL22, FAKTOR22, NETTO22 and FESTON2. A
  // value outside 1 to 3 counts as 1.
  int level = int(Whole(p, "AUFEBENE"));
  if (level < 1 || level > 3) level = 1;
  const std::string l = std::to_string(level);
  const double multiplier = RoundCommercial(Real(p, "MULTIPL2" + l), 6);
  // The quantity fields run from MENGE01 to MENGE41; an entry numbered outside takes the first.
  const int partNumber = entry.tRechNr >= 1 && entry.tRechNr <= 41 ? entry.tRechNr : 1;
  // The number is padded to two digits, so 7 reads MENGE07.
  const QString part = QString::number(partNumber).rightJustified(2, u'0');
  const std::string quantityField = "MENGE" + part.toStdString();
  const std::array<double, 5>& rates = firm_.mwstS;
  const int32_t ekto2 = firm_.ekto2;

  // The revenue account and VAT key of a material; false when there is none of that number.
  const auto material = [&](const QString& konto, int32_t& revenue, QString& key, int& vatKey) {
    // try_emplace adds an empty value for a new number, and only then is the table read. A number
    // without a record keeps that empty value, so it is not searched again in this run.
    auto [known, added] = v.materials_.try_emplace(konto.toUpper());
    if (added) {
      TVAccess& m = v.materials;
      m.SetIndexNumber(0);
      m.Clear();
      m.SetFieldValue("M_Konto", konto.toStdString());
      if (m.GetEqual() == st::kSuccess)
        known->second = std::pair{int32_t(Whole(m, "ErloesKto")), int(Whole(m, "Mwst"))};
    }
    if (!known->second) return false;
    revenue = known->second->first;
    key = konto;
    // A material without a revenue account falls back to Ekto2, and its number is dropped from the
    // split line.
    if (revenue == 0) {
      revenue = ekto2;
      key.clear();
    }
    vatKey = known->second->second;
    // The key indexes the five rates in add, so it must lie between 1 and 5.
    if (vatKey < 1 || vatKey > 5) vatKey = 1;
    return true;
  };
  const auto add = [&](int32_t revenue, const QString& key, int vatKey, double net) {
    const double rate = rates[size_t(vatKey - 1)];
    // The VAT is the rounded gross less the net: at 19 percent, a net of 100.00 gives 119.00 and
    // so 19.00.
    const double vat = RoundCommercial((rate + 100) * 0.01 * net) - net;
    split.Add(revenue, key, vatKey, entry.tRechNr, Cents(net), Cents(vat));
  };

  projects::VAccessChainSource source(v.chain);
  projects::ChainWalker walker(source, uint32_t(Whole(p, "ERSTEPOS")));
  while (walker.Next()) {
    const TVAccess& pos = v.chain;
    const int stat = int(Whole(pos, "STATDR"));
    if (!(stat == 0 || stat == 2 || stat == 4 || stat == 5 || stat == 6)) continue;
    if (walker.Current().head.kz != 'P') continue;
    const QString kennung = Trimmed(pos, "KENNUNG");
    const double q = Real(pos, quantityField);
    const bool fixed = Flag(pos, "FESTON" + l);
    const double gesamt = Real(pos, "GESAMT");
    const double faktor = Real(pos, "FAKTOR2" + l);
    if (kennung == u"M") {
      int32_t revenue = 0;
      QString key;
      int vatKey = 1;
      if (!material(Trimmed(pos, "POS_KONTO"), revenue, key, vatKey)) continue;
      // A fixed price is taken as it stands, whatever the quantity. Otherwise the unit price is
      // rounded before it is multiplied by the quantity, and the product is rounded again.
      const double net =
          fixed
              ? gesamt
              : RoundCommercial(RoundCommercial(Real(pos, "NETTO2" + l) * faktor * multiplier) * q);
      add(revenue, key, vatKey, net);
    } else if ((kennung == u"S" || kennung == u"X") && v.partsOpen) {
      struct PartLine {
        int32_t revenue;
        QString key;
        int vatKey;
        double calculated;
      };
      std::vector<PartLine> lines;
      TVAccess& pm = v.parts;
      // The key parts are taken as raw field text, not trimmed, because the same strings both
      // start the search and decide in the loop where the position's parts end.
      const std::string komm = pos.FieldText("KOMMNR"), los = pos.FieldText("LOSNR"),
                        titel = pos.FieldText("TITELNR"), posNr = pos.FieldText("POSNR");
      pm.SetIndexNumber(0);
      pm.Clear();
      pm.SetFieldValue("KommNr", komm);
      pm.SetFieldValue("Losnr", los);
      pm.SetFieldValue("Titel", titel);
      pm.SetFieldValue("PosNR", posNr);
      for (int16_t s = pm.GetGreaterOrEqual(); s == st::kSuccess; s = pm.GetNext()) {
        if (pm.FieldText("KommNr") != komm || pm.FieldText("Losnr") != los ||
            pm.FieldText("Titel") != titel || pm.FieldText("PosNR") != posNr)
          break;
        const QString konto = Trimmed(pm, "Konto");
        if (Trimmed(pm, "Art1") != u"M" || konto.isEmpty()) continue;
        PartLine line{};
        // A line whose material is unknown drops out before the sharing, so a fixed price is
        // spread over the remaining lines only.
        if (!material(konto, line.revenue, line.key, line.vatKey)) continue;
        line.calculated =
            RoundCommercial(RoundCommercial(Real(pm, "Preis2_" + l) * Real(pm, "Fakt" + l) *
                                            Real(pm, "Menge" + l) * faktor * multiplier) *
                            q);
        lines.push_back(line);
      }
      if (!fixed) {
        for (const PartLine& line : lines)
          add(line.revenue, line.key, line.vatKey, line.calculated);
        continue;
      }
      // A fixed price is shared among the material lines by their calculated nets, all of it on
      // the first when those are 0; the last line takes the rounding rest.
      double total = 0;
      for (const PartLine& line : lines) total += line.calculated;
      // The sharing runs in cents so that the shares add up exactly: 100.00 over three lines of
      // equal value gives 33.33, 33.33 and, from the rest, 33.34.
      int64_t rest = Cents(gesamt);
      for (size_t i = 0; i < lines.size(); ++i) {
        int64_t share = 0;
        if (i + 1 == lines.size())
          share = rest;
        else if (total != 0)
          share = Cents(gesamt * lines[i].calculated / total);
        else if (i == 0)
          share = rest;
        rest -= share;
        add(lines[i].revenue, lines[i].key, lines[i].vatKey, double(share) / 100.0);
      }
    }
  }
}

QString NoCustomerNumberMessage() {
  return QStringLiteral(
      "Achtung: Es wurde mindestens ein Eintrag gefunden, zu dem\n"
      "keine Kundennummer eingetragen ist.\n"
      "Die Daten des Journals sind möglicherweise fehlerhaft.\n"
      "Bitte wenden Sie sich an den Support.");
}

QString CustomerNotFoundMessage(const QString& konto) {
  return QStringLiteral(
             "Kundenadresse: \"%1\" nicht gefunden!\nIgnorieren = Meldung nicht mehr "
             "anzeigen!")
      .arg(konto);
}

// The numbers follow the text one per line; Finish asks for this message only when the list is not
// empty.
QString UndatedEntriesMessage(const QStringList& numbers) {
  return QStringLiteral(
             "Diese Rechnungen haben kein gültiges Rechnungsdatum und wurden nicht an die "
             "Finanzbuchhaltung übergeben:\n") +
         numbers.join(u'\n');
}

}  // namespace receivables
