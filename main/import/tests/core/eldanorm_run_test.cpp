// The ELDANORM 96 take-over on the tables of a data directory: an article ended by the file, the
// product-group filter, codes 1 and 9 (with and without deleting, an own and another supplier's
// material), prices per price unit, discount groups, the display run that never writes, and a
// cancel while the worker is held.
#include <gtest/gtest.h>

#include <atomic>
#include <semaphore>

#include <optional>
#include "VAccess.h"
#include "btrieve_api.h"
#include "import/core/datanorm/DatanormGroups.h"
#include "import/tests/core/EldanormFixture.h"

namespace {

using namespace elda_test;
using datanorm_test::kSupplier;
using elda::TEldaRunKind;

// The V and K lines that head a file; a display run takes its header from them.
const QString kV = Rec(u'V', {{10, "Elektro Grosshandel"}, {125, "0396"}});
const QString kK = Rec(u'K', {{2, "4000001000005"}, {15, "Grosshandel Muster"}});

class EldanormRunTest : public EldaRunFiles {
 protected:
  // Sets only the number, the supplier and a text by which a test can tell whether the record was
  // changed. The insert must succeed, so the number must not be in the table yet.
  void PutMaterial(const QString& number, const QString& supplier, const QString& text) {
    mat_->Clear();
    mat_->SetFieldValue("M_Konto", number.toStdString());
    mat_->SetFieldValue("LiefNr", supplier.toStdString());
    mat_->SetFieldValue("Bezeichn", text.toStdString());
    ASSERT_EQ(mat_->Insert(), 0);
  }
  // Price records are kept per article and supplier, so one article can have several. The text
  // "alt" shows later whether a record was left alone.
  void PutPrice(const QString& number, const QString& supplier) {
    lip_->Clear();
    lip_->SetFieldValue("P_Konto", number.toStdString());
    lip_->SetFieldValue("LifNr", supplier.toStdString());
    lip_->SetFieldValue("Bez", std::string("alt"));
    ASSERT_EQ(lip_->Insert(), 0);
  }
  void PutLongText(const QString& number, const QString& line) {
    dnorm::DatanormTexts texts({dtx_.get(), ltx_.get(), lxn_.get()}, QString());
    texts.AddTextLine({}, line);
    ASSERT_TRUE(texts.WriteText(u'M', dnorm::TextTarget::Ltx, number).Ok());
  }
  // Here multi is the factor on the price: 0.85 stands for a discount of 15 percent.
  void PutDiscountGroup(const QString& key, const QString& kennung, double multi) {
    dnorm::TDatanormGroups groups(*war_, *rab_, *messages_);
    groups.SetSupplier(kSupplier);
    dnorm::TDiscountGroupRow row;
    row.rabGruppe = key;
    row.rabKennung = kennung;
    row.multi = multi;
    ASSERT_EQ(groups.StoreDiscountRow(row, true), dnorm::TRowResult::Done);
  }
};

// No record follows the Z line, so the article is complete only when the file ends, and the run
// has to store it then.
TEST_F(EldanormRunTest, OneArticleEndedByTheFile) {
  const QString a = Rec(u'A', {{2, "1"},
                               {3, "4012345678901"},
                               {17, "H-100"},
                               {32, "K100"},
                               {47, "Mantelleitung NYM-J"},
                               {74, "zweite Zeile"},
                               {94, "3x1,5"}});
  const QString b = Rec(
      u'B',
      {{36, "W01"}, {40, "  123"}, {60, "13"}, {68, "2"}, {69, "1"}, {70, "00012345"}, {92, "R7"}});
  const QString z = Rec(u'Z', {{19, "01"}, {21, "0043200"}, {28, "00150"}});
  ASSERT_TRUE(RunOver({kV, kK, a, b, z}));
  EXPECT_TRUE(run_->Notices().isEmpty()) << run_->Notices().join('|').toStdString();
  EXPECT_EQ(Mat("K100", "Bezeichn"), "Mantelleitung NYM-J");
  EXPECT_EQ(Mat("K100", "Bez2"), "3x1,5");
  EXPECT_EQ(Mat("K100", "EAN"), "4012345678901");
  // The order number is the EAN; the number from column 17 goes to Herstell_Nr only.
  EXPECT_EQ(Mat("K100", "Bestell_Nr"), "4012345678901");
  EXPECT_EQ(Mat("K100", "Herstell_Nr"), "H-100");
  // The search key is cut at 30 characters: the 19 of the first text, 9 blanks up to the second
  // text, and its first two letters. Bez2 above takes the text from column 94, not this second
  // one.
  EXPECT_EQ(Mat("K100", "Key"), QStringLiteral("Mantelleitung NYM-J") + QString(9, u' ') + "zw");
  EXPECT_EQ(Mat("K100", "Einheit"), "m");
  EXPECT_EQ(Mat("K100", "Gruppe"), "W01");
  EXPECT_EQ(Mat("K100", "Rabattgr"), "R7");
  EXPECT_EQ(Mat("K100", "Katalogseite"), "123");
  EXPECT_EQ(Mat("K100", "Verkauf"), "123,45");
  EXPECT_EQ(Mat("K100", "Einkauf"), "123,45");
  // The weight is in thousandths: 0043200 gives 43.2.
  EXPECT_EQ(Mat("K100", "Werks_Gewicht2"), "43,2");
  EXPECT_EQ(Mat("K100", "Werks_Basis2"), "150");
  EXPECT_EQ(Mat("K100", "Werks_Preiseinh2"), "100");
  EXPECT_EQ(Mat("K100", "LiefNr"), kSupplier);
  EXPECT_EQ(Mat("K100", "Neudatum"), "29.12.26");
  EXPECT_EQ(Lip("K100", "Bestell"), "4012345678901");
  EXPECT_EQ(Lip("K100", "Name"), "Elektro Muster");
  EXPECT_EQ(Lip("K100", "EK"), "123,45");
  EXPECT_EQ(Lip("K100", "RabGrp"), "R7");
  // Counts articles, not records: one article has written both a material and a price record.
  EXPECT_EQ(run_->Written(), 1);
}

// With the group filter on, only articles of the supplier's stored product groups are taken. K2
// names the unknown W02 and is left out, so its D record finds no material and leads to a notice.
TEST_F(EldanormRunTest, ArticlesWithoutANumberOrAnAssignedGroup) {
  run_->Options.article.cbxWarengruppen = true;
  dnorm::TDatanormGroups groups(*war_, *rab_, *messages_);
  groups.SetSupplier(kSupplier);
  ASSERT_EQ(groups.StoreProductGroupRecord({"W01", {}, "W01", {}}).outcome,
            dnorm::TGroupRecordWrite::Inserted);
  ASSERT_TRUE(RunOver({A("K1"), B("W01", "01", u'1', u'1', "100", ""),  // assigned
                       A("K2"), B("W02", "01", u'1', u'1', "100", ""),  // not assigned
                       D("K2", u'1', "", "Zeile"),                      // its group: K2
                       A(""), B("W01", "", u'1', u'1', "1", "")}));
  EXPECT_EQ(Mat("K1", "Bezeichn"), "Kabel");
  EXPECT_EQ(Mat("K2", "Bezeichn"), "<none>");
  EXPECT_EQ(Lip("K2", "EK"), "<none>");
  // The order is checked too: the missing number is reported first, although its A line stands
  // after K2's D record.
  EXPECT_EQ(run_->Notices(),
            (QStringList{"Keine ArtikelNr. angegeben", "Material nicht vorhanden K2!"}));
}

// A has code 1 by default. For a number that is already there, neither the material nor the price
// record is changed, even though the B record brings another price.
TEST_F(EldanormRunTest, CodeOneLeavesAnExistingArticle) {
  PutMaterial("K1", kSupplier, "Alt");
  PutPrice("K1", kSupplier);
  ASSERT_TRUE(RunOver({A("K1", "Neu"), B("", "01", u'1', u'1', "999", "")}));
  EXPECT_EQ(Mat("K1", "Bezeichn"), "Alt");
  EXPECT_EQ(Lip("K1", "Bez"), "alt");
}

TEST_F(EldanormRunTest, CodeNineDeletesOnlyWhenAllowedAndOnlyTheSuppliersOwn) {
  // The round without permission runs first and must leave everything as it was; the records are
  // then removed so that the inserts of the second round do not meet existing keys.
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed);
    PutMaterial("OWN", kSupplier, "eigen");
    PutPrice("OWN", kSupplier);
    PutPrice("OWN", "70002");
    PutLongText("OWN", "Langtext");
    // The same article number under another supplier's material. The run may remove its own price
    // record there, but not the material or the other supplier's price.
    PutMaterial("OTHER", "70002", "fremd");
    PutPrice("OTHER", kSupplier);
    PutPrice("OTHER", "70002");
    {
      dnorm::DatanormTexts texts({dtx_.get(), ltx_.get(), lxn_.get()}, QString());
      ASSERT_TRUE(texts
                      .ReadSharedText(u'D', false, {'T', "T9", {}, "geteilt", {}},
                                      [](dnorm::DatanormTextRecord&) { return false; })
                      .stored.Ok());
    }
    run_->Options.article.cbCanDelete = allowed;
    ASSERT_TRUE(RunOver({A("OWN", "x", u'9'), A("OTHER", "x", u'9')}));
    EXPECT_TRUE(run_->Notices().isEmpty()) << run_->Notices().join('|').toStdString();
    EXPECT_EQ(Mat("OWN", "Bezeichn"), allowed ? "<none>" : "eigen");
    EXPECT_EQ(Lip("OWN", "Bez"), allowed ? "<none>" : "alt");
    // When the material itself goes, the price records of all its suppliers set up here go with
    // it.
    EXPECT_EQ(Lip("OWN", "Bez", "70002"), allowed ? "<none>" : "alt");
    EXPECT_EQ(LongText("OWN"), allowed ? QStringList() : QStringList{"Langtext"});
    // The shared text T9 belongs to no single article and stays in both rounds.
    EXPECT_EQ(DimensionText("T9"), QStringList{"geteilt"});
    EXPECT_EQ(Mat("OTHER", "Bezeichn"), "fremd");
    EXPECT_EQ(Lip("OTHER", "Bez"), allowed ? "<none>" : "alt");
    EXPECT_EQ(Lip("OTHER", "Bez", "70002"), "alt");
    if (!allowed) {
      // Cleared for the second round.
      for (const char* n : {"OWN", "OTHER"}) {
        mat_->Clear();
        mat_->SetFieldValue("M_Konto", std::string(n));
        // Delete works on the record found last, so GetEqual has to come directly before it.
        ASSERT_EQ(mat_->GetEqual(), 0);
        ASSERT_EQ(mat_->Delete(), 0);
        for (const QString& s : {kSupplier, QStringLiteral("70002")}) {
          lip_->Clear();
          lip_->SetIndexNumber(0);
          lip_->SetFieldValue("P_Konto", std::string(n));
          lip_->SetFieldValue("LifNr", s.toStdString());
          ASSERT_EQ(lip_->GetEqual(), 0);
          ASSERT_EQ(lip_->Delete(), 0);
        }
      }
    }
  }
}

TEST_F(EldanormRunTest, PricesPerPriceUnitAndDiscounts) {
  // The discount is noted as (1 - 0.85) * 100 = 15.
  PutDiscountGroup("R2", "2", 0.85);
  struct Case {
    const char* number;
    bool back;
    bool discounts;
    QChar kind, unit;
    const char* price;
    const char* vk;
    const char* ek;
    const char* unitField;
    // U1 converts 123,45 per 100 to a price for one piece, 1,23 after rounding; U2 keeps the price
    // with its unit of 100. U3 has the unknown unit code 0, which counts as 1, so nothing is
    // divided. For R1 the purchase price is 10 * 0.85 = 8,5. R2 has price kind 2, so its purchase
    // price stays at 10, although the discount is still recorded.
    const char* rabatt;
  } cases[] = {
      {"U1", true, false, u'2', u'3', "12345", "1,23", "1,23", "1", "0"},
      {"U2", false, false, u'2', u'3', "12345", "123,45", "123,45", "100", "0"},
      {"U3", true, false, u'2', u'0', "12345", "123,45", "123,45", "1", "0"},
      {"R1", false, true, u'1', u'1', "1000", "10", "8,5", "1", "15"},
      {"R2", false, true, u'2', u'1', "1000", "10", "10", "1", "15"},
  };
  // Each case has its own article number, as code 1 would leave an existing article with the
  // values of the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    run_->Options.article.CBPreisRueck = c.back;
    run_->Options.article.cbxRabattgruppen = c.discounts;
    ASSERT_TRUE(RunOver({A(c.number), B("", "01", c.kind, c.unit, c.price, "R2")}));
    EXPECT_EQ(Mat(c.number, "Verkauf"), c.vk);
    EXPECT_EQ(Mat(c.number, "Einkauf"), c.ek);
    EXPECT_EQ(Mat(c.number, "Preiseinheit"), c.unitField);
    EXPECT_EQ(Mat(c.number, "Rabatt1"), c.rabatt);
    EXPECT_EQ(Lip(c.number, "EK"), c.ek);
  }
}

// The values of a B record must be cleared when the next article begins. K2 would otherwise take
// over the price 50, the group W01 and the unit of K1.
TEST_F(EldanormRunTest, AnArticleWithoutBTakesNothingOfTheOneBefore) {
  ASSERT_TRUE(RunOver({A("K1"), B("W01", "13", u'1', u'1', "5000", "R1"), A("K2")}));
  EXPECT_EQ(Mat("K1", "Verkauf"), "50");
  EXPECT_EQ(Mat("K2", "Verkauf"), "0");
  EXPECT_EQ(Mat("K2", "Gruppe"), "");
  EXPECT_EQ(Mat("K2", "Einheit"), "");
}

TEST_F(EldanormRunTest, ADisplayRunNeverWrites) {
  // An article stands before the K line, so the run reads past it to complete the header and must
  // not store it on the way.
  ASSERT_TRUE(RunOver({kV, A("K1"), kK, A("K2")}, TEldaRunKind::Display));
  EXPECT_EQ(run_->Header().nameErsteller.trimmed(), "Grosshandel Muster");
  EXPECT_EQ(run_->Header().version, "0396");
  EXPECT_EQ(Mat("K1", "Bezeichn"), "<none>");
  // Without a K record it reads to the end, and still writes nothing.
  ASSERT_TRUE(RunOver({kV, A("K1"), B("", "01", u'1', u'1', "100", "")}, TEldaRunKind::Display));
  EXPECT_EQ(Mat("K1", "Bezeichn"), "<none>");
  EXPECT_EQ(run_->Written(), 0);
}

TEST_F(EldanormRunTest, RefusedWritesAreNamedWithKeyAndStatus) {
  {
    // Every insert is answered with status 18, while all other operations reach the engine. The
    // tap ends with the block, so the checks after it run without it.
    controll_test::EngineTap tap([](uint16_t operation, const char*) -> std::optional<int16_t> {
      if (operation == btrieve::op::kInsert) return int16_t(18);
      return std::nullopt;
    });
    ASSERT_TRUE(RunOver({A("K1"), B("", "01", u'1', u'1', "100", "")}));
  }
  EXPECT_EQ(run_->Notices(),
            (QStringList{"Artikel K1 (LIP) konnte nicht gespeichert werden (Status 18).",
                         "Artikel K1 (MAT) konnte nicht gespeichert werden (Status 18)."}));
  // A refused article does not count as written.
  EXPECT_EQ(run_->Written(), 0);
}

TEST_F(EldanormRunTest, ACancelEndsTheJobBeforeTheFileCloses) {
  std::binary_semaphore reached{0}, release{0};
  // Atomic because the test changes it while the worker thread compares it.
  std::atomic<int> holdAt{3};
  // Called by the worker after each line. At the chosen line it reports to the test and then
  // waits, so the test can act at a known point of the file.
  run_->AfterLine = [&](int line) {
    if (line == holdAt) {
      reached.release();
      release.acquire();
    }
  };
  QStringList lines;
  for (int i = 0; i < 50; ++i) lines << A(QStringLiteral("C%1").arg(i));
  ASSERT_TRUE(run_->Start(TEldaRunKind::Articles, WriteFile(lines)));
  reached.acquire();
  // Suspended and resumed: the run goes on.
  run_->Suspend();
  run_->Resume();
  holdAt = 10;
  release.release();
  reached.acquire();
  // Cancelling a suspended run must still end it. Both calls return while the worker is held, so
  // neither may wait for the job to finish.
  run_->Suspend();
  run_->Cancel();
  EXPECT_TRUE(run_->Active());
  EXPECT_TRUE(run_->FileOpen());  // the job still holds it
  EXPECT_EQ(eldaEnded_, 0);
  release.release();
  // The end is reported through the event loop, so events must be served here; a blocking wait
  // would not see it.
  ASSERT_TRUE(ServeEventsUntil([&] { return eldaEnded_ > 0; }, 20000, 10));
  EXPECT_TRUE(run_->Cancelled());
  EXPECT_FALSE(run_->FileOpen());
  EXPECT_FALSE(run_->Active());
  // Articles up to the hold are written, the one pending then and the rest are not.
  EXPECT_EQ(Mat("C8", "Bezeichn"), "Kabel");
  EXPECT_EQ(Mat("C9", "Bezeichn"), "<none>");
  EXPECT_EQ(Mat("C20", "Bezeichn"), "<none>");
}

}  // namespace
