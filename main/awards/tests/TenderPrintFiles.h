// A tender of a project in a test's data directory for the tender print: the head (FVK), its chain
// of rows (FVP) written with their links, a bidder (FVA) with his price lines (FVL), the project's
// title records behind the title headings, the customer, and the default layouts in the firm's
// layout folder.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <memory>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "ReportPdfOutput.h"
#include "TableIds.h"
#include "VAccess.h"
#include "awards/core/TenderPrintRun.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/LayoutCodec.h"

namespace awards_test {

// A bare file name; Run and Layout put forms_ before it.
inline const QString kRequestLayout = QStringLiteral("Angebot Ausschreibung.FVG");
inline const QString kConfirmationLayout = QString::fromUtf8("Bestätigung Ausschreibung.FVG");

// The records hang together by fixed keys: project P-7, tender A-2026-1, customer D1000 and bidder
// K500. SetUp leaves a head with zero totals, the customer and one bidder, but no rows. A test
// then appends rows, sets totals where it needs them, gets a prepared run from Run and reads the
// printed words through Print.
class TenderPrintFiles : public controll_test::DataFilesTest {
 protected:
  // The defaults describe a position of lot 01, title 0001, without a line of the bidder.
  struct Row {
    const char* kz = "P";
    const char* lot = "01";
    const char* title = "0001";
    const char* pos = "";
    const char* bez = "";
    double menge = 0;
    const char* unit = "";
    double ep = 0;
    int state = 0;
    const char* kennung = "";
    // The bidder's line: his unit price (negative: no line), the cost kinds of both.
    double bidderEp = -1;
    std::array<double, 5> kinds{};
  };

  void SetUp() override {
    DataFilesTest::SetUp();
    forms_ = controll_.GetFirmPath(9);
    // Layout names are appended directly, so the folder must end in a slash.
    if (!forms_.endsWith(u'/')) forms_ += u'/';
    ASSERT_TRUE(print::WriteDefaultLayouts(forms_).failed.isEmpty());
    fvk_ = Opened(kTableAwardHead, "FVK_Table");
    fvp_ = Opened(kTableAwardPosition, "FVP_Table");
    fva_ = Opened(kTableFva, "FVA_Table");
    fvl_ = Opened(kTableFvl, "FVL_Table");
    ttl_ = Opened(kTableTitle, "Titel_Table");
    deb_ = Opened(kTableCustomer, "DEB_Table");
    deb_->Clear();
    deb_->SetFieldValue("KZ", std::string("D"));
    // The same account stands in the head's Konto.
    deb_->SetFieldValue("Konto", std::string("D1000"));
    deb_->SetFieldValue("Extension", int64_t(0));
    deb_->SetFieldValue("Anrede", std::string("Frau"));
    deb_->SetFieldValue("Bezeichn", std::string("Bauherrin Berg"));
    deb_->SetFieldValue("EMail", std::string("berg@example.org"));
    ASSERT_EQ(deb_->Insert(), 0);
    Head(0, 0);
    Bidder();
  }
  void TearDown() override {
    // The views go before the base class takes down its own part.
    for (auto* view : {&fvk_, &fvp_, &fva_, &fvl_, &ttl_, &deb_}) view->reset();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Opened(TableId table, const std::string& name) {
    auto view = View(name);
    // EXPECT, because gtest's ASSERT macros need a function returning void; after a failure the
    // view is still returned.
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  // The head with the tender's own totals.
  void Head(double netto, double mwstProz, std::array<double, 5> kinds = {}) {
    // The first call, from SetUp, inserts the head; later calls read that record and update it, so
    // the chain ends Add has written stay. Netto 125 with 19 percent gives MwstWert 23.75 and
    // Brutto 148.75.
    const bool stored = head_ != 0;
    if (stored) {
      fvk_->SetPosition(head_);
      ASSERT_EQ(fvk_->GetDirect(), 0);
    } else {
      fvk_->Clear();
      fvk_->SetFieldValue("KommNr", std::string("P-7"));
      fvk_->SetFieldValue("Konto", std::string("D1000"));
      fvk_->SetFieldValue("AusNr", std::string("A-2026-1"));
      fvk_->SetFieldValue("Betr1", std::string("Neubau Lager"));
      fvk_->SetFieldValue("Betr2", std::string("Erdarbeiten"));
    }
    fvk_->SetFieldValue("Netto", netto);
    fvk_->SetFieldValue("MwstProz", mwstProz);
    fvk_->SetFieldValue("MwstWert", netto * mwstProz / 100);
    fvk_->SetFieldValue("Brutto", netto * (1 + mwstProz / 100));
    // Kinds left out are written as 0, so a later call without them resets earlier ones.
    for (int i = 0; i < 5; ++i) fvk_->SetFieldValue(kKindFields[i], kinds[size_t(i)]);
    ASSERT_EQ(stored ? fvk_->Update() : fvk_->Insert(), 0);
    head_ = fvk_->Position();
  }
  void SetHead(const char* field, const std::string& value) {
    // Reads the record anew, as the update writes the whole record and the view may hold something
    // else.
    fvk_->SetPosition(head_);
    ASSERT_EQ(fvk_->GetDirect(), 0);
    fvk_->SetFieldValue(field, value);
    ASSERT_EQ(fvk_->Update(), 0);
  }
  void Bidder(const char* name2 = "") {
    fva_->Clear();
    fva_->SetFieldValue("KommNr", std::string("P-7"));
    // Run prepares the print for this account, and Add writes it into the price lines as LiefNr.
    fva_->SetFieldValue("LKonto", std::string("K500"));
    fva_->SetFieldValue("AusNr", std::string("A-2026-1"));
    fva_->SetFieldValue("Name1", std::string("Tiefbau Kranz GmbH"));
    fva_->SetFieldValue("Name2", std::string(name2));
    fva_->SetFieldValue("Name3", std::string("z. Hd. Herrn Kranz"));
    fva_->SetFieldValue("Strasse", std::string("Kiesweg 4"));
    fva_->SetFieldValue("PLZ", std::string("54321"));
    fva_->SetFieldValue("Ort", std::string("Sandhausen"));
    ASSERT_EQ(fva_->Insert(), 0);
  }
  void SetBidderTotals(double netto, double mwstProz, std::array<double, 5> kinds = {}) {
    // The index comes first, then its key fields, then the lookup; only the record found that way
    // is changed. Tax amount and gross are not written, unlike in Head.
    fva_->SetIndexNumber(1);
    fva_->SetFieldValue("LKonto", std::string("K500"));
    fva_->SetFieldValue("AusNr", std::string("A-2026-1"));
    ASSERT_EQ(fva_->GetEqual(), 0);
    fva_->SetFieldValue("Netto", netto);
    fva_->SetFieldValue("MwstProz", mwstProz);
    for (int i = 0; i < 5; ++i) fva_->SetFieldValue(kKindFields[i], kinds[size_t(i)]);
    ASSERT_EQ(fva_->Update(), 0);
  }

  // A project title record with a surcharge; its position for the title heading's PosSelbst.
  uint32_t ProjectTitle(double surcharge, bool percent) {
    // Stands outside the tender's chain; only the position returned, passed on through TitleRow,
    // ties it to a heading.
    ttl_->Clear();
    ttl_->SetFieldValue("KZ", std::string("T"));
    ttl_->SetFieldValue("T_AUFAB1", surcharge);
    ttl_->SetFieldValue("T_AufAbProz1", percent);
    EXPECT_EQ(ttl_->Insert(), 0);
    return ttl_->Position();
  }

  // Appends a row to the chain; its record position.
  uint32_t Add(const Row& r, uint32_t posSelbst = 0) {
    // The record position is known only after the insert, so linking takes several writes: insert
    // with VOR, update with SELBST, then NAECHST in the row before, then the head. If row c
    // follows row b, c gets VOR b and SELBST c, b gets NAECHST c, and the head's LetztePos becomes
    // c.
    fvp_->Clear();
    fvp_->SetFieldValue("KZ", std::string(r.kz));
    fvp_->SetFieldValue("KommNr", std::string("P-7"));
    fvp_->SetFieldValue("AusNr", std::string("A-2026-1"));
    const bool lot = std::string(r.kz) == "L";
    fvp_->SetFieldValue("LosNr", std::string(r.lot));
    // A lot row has no title, so the default "0001" of Row must not get into it.
    fvp_->SetFieldValue("Titelnr", lot ? std::string() : Title(r.title));
    fvp_->SetFieldValue("PosNr", std::string(r.pos));
    fvp_->SetFieldValue("Kennung", std::string(r.kennung));
    // Headings and positions without a number get no account; position "0001.0010" gets
    // "ART-0001.0010".
    if (std::string(r.kz) == "P" && *r.pos)
      fvp_->SetFieldValue("Pos_Konto", std::string("ART-") + r.pos);
    fvp_->SetFieldValue("Bez1", std::string(r.bez));
    fvp_->SetFieldValue("Menge", r.menge);
    fvp_->SetFieldValue("Einheit", std::string(r.unit));
    fvp_->SetFieldValue("EP", r.ep);
    fvp_->SetFieldValue("Gesamt", TControllKeys::Round2(r.menge * r.ep));
    fvp_->SetFieldValue("StatDr", int64_t(r.state));
    fvp_->SetFieldValue("PosSelbst", int64_t(posSelbst));
    for (int i = 0; i < 5; ++i) fvp_->SetFieldValue(kKindFields[i], r.kinds[size_t(i)]);
    fvp_->SetFieldValue("VOR", int64_t(last_));
    EXPECT_EQ(fvp_->Insert(), 0);
    const uint32_t at = fvp_->Position();
    fvp_->SetFieldValue("SELBST", int64_t(at));
    EXPECT_EQ(fvp_->Update(), 0);
    // The view leaves the new record here, which is why its position was taken before.
    if (last_ != 0) {
      fvp_->SetPosition(last_);
      EXPECT_EQ(fvp_->GetDirect(), 0);
      fvp_->SetFieldValue("NAECHST", int64_t(at));
      EXPECT_EQ(fvp_->Update(), 0);
    }
    fvk_->SetPosition(head_);
    EXPECT_EQ(fvk_->GetDirect(), 0);
    // ErstePos is set by the first row alone, LetztePos moves with each row.
    if (last_ == 0) fvk_->SetFieldValue("ErstePos", int64_t(at));
    fvk_->SetFieldValue("LetztePos", int64_t(at));
    EXPECT_EQ(fvk_->Update(), 0);
    // Comes last, since the steps above still need the row before.
    last_ = at;
    // 0 counts as a price and writes a line; only a negative value leaves it out. The line repeats
    // the row's lot, title, number and quantity, so 10 at a bidder's price of 2.20 gives a Gesamt
    // of 22.00.
    if (r.bidderEp >= 0) {
      fvl_->Clear();
      fvl_->SetFieldValue("LiefNr", std::string("K500"));
      fvl_->SetFieldValue("AusNr", std::string("A-2026-1"));
      fvl_->SetFieldValue("Kommnr", std::string("P-7"));
      fvl_->SetFieldValue("KZ", std::string(r.kz));
      fvl_->SetFieldValue("LosNr", std::string(r.lot));
      fvl_->SetFieldValue("TitelNr", Title(r.title));
      fvl_->SetFieldValue("PosNr", std::string(r.pos));
      fvl_->SetFieldValue("Menge", r.menge);
      fvl_->SetFieldValue("EP", r.bidderEp);
      fvl_->SetFieldValue("Gesamt", TControllKeys::Round2(r.menge * r.bidderEp));
      for (int i = 0; i < 5; ++i) fvl_->SetFieldValue(kKindFields[i], r.kinds[size_t(i)]);
      EXPECT_EQ(fvl_->Insert(), 0);
    }
    return at;
  }
  // Rows and price lines both take their title key from here, so the two stay equal.
  static std::string Title(const char* title) {
    return TControllKeys::JustifyKey(QString::fromLatin1(title), 10).toStdString();
  }
  uint32_t Lot(const char* lot, const char* bez) {
    Row r;
    r.kz = "L";
    r.lot = lot;
    r.bez = bez;
    return Add(r);
  }
  // selbst is the position ProjectTitle returned; 0 leaves the heading without a project title.
  uint32_t TitleRow(const char* lot, const char* title, const char* bez, uint32_t selbst = 0) {
    Row r;
    r.kz = "T";
    r.lot = lot;
    r.title = title;
    r.bez = bez;
    return Add(r, selbst);
  }
  // Covers the common fields only; a row with Kennung or cost kinds goes through Add with a Row of
  // its own.
  uint32_t Pos(const char* lot, const char* title, const char* pos, const char* bez, double menge,
               const char* unit, double ep, int state = 0, double bidderEp = -1) {
    Row r;
    r.lot = lot;
    r.title = title;
    r.pos = pos;
    r.bez = bez;
    r.menge = menge;
    r.unit = unit;
    r.ep = ep;
    r.state = state;
    r.bidderEp = bidderEp;
    return Add(r);
  }

  // The example: lot 01, title 0001 with 10 m at 2.50, title 0002 with 1 at 100.00.
  void Example() {
    // The order of the calls is the order of the chain, so each heading comes before its
    // positions. The rows add up to 25.00 + 100.00 = 125.00, but the head's Netto stays 0 until
    // the test calls Head.
    Lot("01", "Rohbau");
    TitleRow("01", "0001", "Erdarbeiten");
    Pos("01", "0001", "0001.0010", "Aushub", 10, "m", 2.5);
    TitleRow("01", "0002", "Mauerwerk");
    Pos("01", "0002", "0002.0010", "Sockel", 1, "St", 100);
  }

  std::unique_ptr<awards::TenderPrintRun> Run(const QString& layout = kRequestLayout) {
    auto run = std::make_unique<awards::TenderPrintRun>(controll_, *messages_, &output_);
    // opening_ and closing_ are read here, so a test must set them before this call.
    EXPECT_TRUE(run->Prepare(head_, QStringLiteral("K500"), opening_, closing_));
    run->SetLayoutFile(forms_ + layout);
    // A fixed date keeps the printed text independent of the day the test runs.
    run->SetDocumentDate(QDate(2026, 3, 14));
    run->SetOutputPdf(Root() + QStringLiteral("tender.pdf"));
    return run;
  }
  // Prints and answers the words of the PDF joined by blanks.
  QString Print(awards::TenderPrintRun& run) {
    EXPECT_EQ(run.PrintClick(), awards::TenderPrintOutcome::Done) << AllMessages().toStdString();
    // The path must match the one set in Run. Each print of a test uses this same file.
    return print_test::PdfWords(Root() + QStringLiteral("tender.pdf")).join(u' ');
  }

  // A copy of a default layout under another name, changed by edit.
  QString Layout(const QString& name, const std::function<void(print::TWKLayoutForm&)>& edit,
                 const QString& from = kRequestLayout) {
    // Only the copy in memory is edited, so the default stays as it was under its own name. The
    // bare name comes back and can go straight into Run.
    print::TWKLayoutForm form;
    EXPECT_TRUE(print::ReadLayoutFile(forms_ + from, form));
    edit(form);
    EXPECT_TRUE(print::WriteLayoutFile(forms_ + name, form));
    return name;
  }
  // Takes the band of that role out of the layout.
  static void Drop(print::TWKLayoutForm& form, const QString& role) {
    // The band stays in the form; it only loses its role, so BandOf no longer finds it. Every band
    // with that role is renamed.
    for (print::TQRBand* band : form.Report()->Bands())
      if (band->Hint == role) band->Hint = QStringLiteral("weg");
  }
  static print::TQRBand* BandOf(print::TWKLayoutForm& form, const QString& role) {
    for (print::TQRBand* band : form.Report()->Bands())
      if (band->Hint == role) return band;
    // Null when no band has the role; with several, the first one is returned.
    return nullptr;
  }

  // Fixes the order of every kinds array, for head, bidder, rows and price lines: {0, 12.5} means
  // Material 12.5 and 0 for the rest.
  static constexpr const char* kKindFields[5] = {"Lohn", "Material", "Fremdlei", "Geraet",
                                                 "Sonstiges"};

  QString forms_, opening_, closing_;
  // 0 means none yet: Head then inserts instead of updating, and Add starts the chain.
  uint32_t head_ = 0, last_ = 0;
  std::unique_ptr<TVAccess> fvk_, fvp_, fva_, fvl_, ttl_, deb_;
  // Must stay declared before output_, which is built with it; members are initialised in the
  // order of their declaration.
  std::vector<print_test::PdfOutput::Run> runs_;
  print_test::PdfOutput output_{Root(), runs_};
};

}  // namespace awards_test
