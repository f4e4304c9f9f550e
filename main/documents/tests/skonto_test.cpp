// The payment terms and discount lines of a document print on real engine files: the project's
// payment terms per partial invoice, the customer's payment code, the project head's invoice date,
// and the default invoice layout's band "Skonto". The steps are bound as the run binds them and
// called as the totals and the report's BeforePrint call them.
#include <gtest/gtest.h>

#include <QDate>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "ControllTables.h"
#include "DataDirFixture.h"
#include "VAccess.h"
#include "calc/core/PosKalk.h"
#include "documents/core/DocDataLoop.h"
#include "documents/core/DocPrintBinders.h"
#include "projectdata/core/ProjectRecords.h"
#include "report/core/DefaultLayouts.h"

namespace print {
namespace {

const char* const kProject = "4711";
const char* const kCustomer = "10020";

double DayNumber(const QDate& date) {
  return double(QDate(1899, 12, 30).daysTo(date));
}

QString Date(const QDate& date) {
  return date.toString(QStringLiteral("dd.MM.yyyy"));
}

const QDate kInvoiceDate(2026, 3, 1);

struct RecordedMessages : TDocPrintMessages {
  RecordedMessages() {
    Error = Warning = [this](const QString& text) { shown << text; };
  }
  QStringList shown;
};

class SkontoTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    if (HasFatalFailure()) return;
    for (auto [table, view] : {std::pair{kTableProject, &fkt_},
                               {kTableCustomer, &deb_},
                               {kTablePaymentTerms, &zbd_},
                               {kTablePosition, &pos_}}) {
      view->SetTableName(TControllTables::TableDef(table)->DdfTable);
      ASSERT_TRUE(controll_.OpenTable(table, *view)) << int(table);
    }
    // Row 0 holds the project's terms, row 2 those of its second partial invoice.
    AddTerms(0, 3, 10, 20);
    AddTerms(2, 2, 14, 21);
    // The customer's code: 5 % within 20 days, due in 45.
    deb_.Clear();
    deb_.SetFieldValue("Konto", std::string(kCustomer));
    deb_.SetFieldValue("KZ", std::string("D"));
    deb_.SetFieldValue("Zahlung", std::string("0520"));
    deb_.SetFieldValue("Faellig", int64_t(45));
    ASSERT_EQ(deb_.Insert(), 0);

    fkt_.Clear();
    fkt_.SetFieldValue("KEY", projects::ProjectKey(kProject).toStdString());
    fkt_.SetFieldValue("KONTO", std::string(kCustomer));
    fkt_.SetFieldValue("RechDate", DayNumber(kInvoiceDate));
    ASSERT_EQ(fkt_.Insert(), 0);

    views_.DBFKT = &fkt_;
    views_.DBDEB = &deb_;
    views_.DBPOS = &pos_;
    run_.Kind = QStringLiteral("Rechnung");
    totals_.amountDue = 1000;
    totals_.costKinds[0] = {100, 19, 119};
    totals_.costKinds[4] = {-12.5, -2.38, -14.88};
    hooks_.EndPaymentTermsEditing = [this] { ++termsEditingEnded_; };
    steps_.ResetPageAndTotals = [this] { ++earlierResets_; };

    context_ = std::make_unique<TDocRunContext>(TDocRunContext{
        controll_, views_, options_, hooks_, steps_, run_, firm_, groups_, store_, look_,
        prep_.Prepared(), memo_, progress_, messages_, shared_, totals_, calc_, nullptr});
    bands_ = std::make_unique<TDocPositionBands>(*context_);
    loop_ = std::make_unique<TDocDataLoop>(*context_, *bands_);
    TDocBindTarget target{*context_, steps_, hooks_, *loop_, keep_};
    BindPaymentTerms(target);

    layout_ = std::make_unique<TWKLayoutForm>();
    ASSERT_TRUE(BuildDefaultLayout(QStringLiteral("Rechnung.FDC"), *layout_));
    ASSERT_TRUE(prep_.PrepareReport(layout_.get()));
    ASSERT_TRUE(steps_.FillSkontoBand && steps_.ExpandSkontoText && steps_.ResetPageAndTotals);
  }

  void TearDown() override {
    store_.Reset(nullptr);
    DataFilesTest::TearDown();
  }

  void AddTerms(int tr, double percent, int days, int due) {
    zbd_.Clear();
    zbd_.SetFieldValue("KommNr", projects::ProjectKey(kProject).toStdString());
    zbd_.SetFieldValue("TRNummer", int64_t(tr));
    zbd_.SetFieldValue("SkontoProz", percent);
    zbd_.SetFieldValue("SkontoTage", int64_t(days));
    zbd_.SetFieldValue("FaelligTage", int64_t(due));
    ASSERT_EQ(zbd_.Insert(), 0) << tr;
  }

  // Picks the texts in the dialog's list.
  void Pick(const QStringList& texts) {
    run_.SkontoTexts = texts;
    run_.SkontoSelected = QList<bool>(texts.size(), true);
  }

  // What the band's discount label holds after the totals filled it.
  QString Filled() {
    steps_.FillSkontoBand();
    TQRBand* band = store_.FetchBand(QStringLiteral("Skonto"), false);
    if (!band) return QStringLiteral("<no band>");
    for (TQRPrintable* element : band->Elements())
      if (auto* label = dynamic_cast<TWKLabel*>(element);
          label && label->VarName == u"SumSkontoText")
        return label->Caption;
    return QStringLiteral("<no label>");
  }

  TVAccess fkt_{"DBFKT"}, deb_{"DBDEB"}, zbd_{"ZBD"}, pos_{"DBPOS"}, titel_{"DBTITEL"};
  TDocPrintViews views_;
  TDocPrintOptions options_;
  TDocPrintHooks hooks_;
  TDocPrintSteps steps_;
  TDocRunState run_;
  TDocFirmSettings firm_;
  TDocGroupTables groups_;
  TDocBandStore store_;
  RecordedMessages messages_;
  TDocLookAhead look_{pos_, options_, hooks_, messages_};
  TDocPageBreaks breaks_{look_, pos_, titel_, options_, hooks_};
  TDocReportPrep prep_{views_, options_, hooks_, store_, breaks_};
  PercentMemo memo_;
  PercentProgress progress_;
  TDocWalkShared shared_;
  TDocTotals totals_;
  calc::KalkSettings kalkSettings_;
  TPos_Kalk calc_{kalkSettings_};
  std::unique_ptr<TDocRunContext> context_;
  std::unique_ptr<TDocPositionBands> bands_;
  std::unique_ptr<TDocDataLoop> loop_;
  std::vector<std::shared_ptr<void>> keep_;
  std::unique_ptr<TWKLayoutForm> layout_;
  // The rich text of an end text, the sender of its placeholder event.
  TWKRichText endText_;
  int termsEditingEnded_ = 0;
  int earlierResets_ = 0;
};

TEST_F(SkontoTest, PlaceholdersAreFilledFromTheTermsTheDocumentAndItsTotals) {
  const QString today = Date(QDate::currentDate());
  struct Case {
    const char* kind;
    int partial;
    const char* project;  // the project head's key (another one has no terms rows)
    QString text;
    QString expected;
  } cases[] = {
      {"Rechnung", 0, kProject, "#2 % bis #6", "3 % bis 11.03.2026"},
      // Digits after "#6" replace the days there, not in "#1", which is filled before.
      {"Rechnung", 0, kProject, "#1 Tage, bis #614, wieder #6",
       "10 Tage, bis 15.03.2026, wieder 15.03.2026"},
      {"Rechnung", 0, kProject, "fällig #7, spätestens #730, dann #7",
       "fällig 21.03.2026, spätestens 31.03.2026, dann 31.03.2026"},
      {"Rechnung", 0, kProject, "Rechnung vom #5", "Rechnung vom 01.03.2026"},
      // Right-aligned in 10 and 13 characters, the blanks kept.
      {"Rechnung", 0, kProject, "Skonto #3, Rest #4", "Skonto      30,00, Rest        970,00"},
      {"Rechnung", 0, kProject, "Lohn #ln + #Lm = #LB, Sonst #SN",
       "Lohn 100,00 + 19,00 = 119,00, Sonst -12,50"},
      // A partial invoice with terms of its own, and one that falls back to the project's row.
      {"TeilRechnung", 2, kProject, "#2 % in #1 Tagen bis #6", "2 % in 14 Tagen bis 15.03.2026"},
      {"TeilRechnung", 3, kProject, "#2 % in #1 Tagen bis #6", "3 % in 10 Tagen bis 11.03.2026"},
      // Without rows for the project the customer's code and due days count.
      {"Rechnung", 0, "4712", "#2 % in #1 Tagen, fällig #7", "5 % in 20 Tagen, fällig 15.04.2026"},
      // An offer counts from today, whatever invoice date the project holds.
      {"Angebot", 0, kProject, "vom #5", "vom " + today},
      {"Auftrag", 0, kProject, "bis #6", "bis " + Date(QDate::currentDate().addDays(10))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString() + " / " + c.kind + " " + std::to_string(c.partial));
    run_.Kind = QString::fromLatin1(c.kind);
    run_.PartialNo = c.partial;
    fkt_.SetFieldValue("KEY", projects::ProjectKey(c.project).toStdString());
    Pick({c.text});
    EXPECT_EQ(Filled().toStdString(), c.expected.toStdString());
  }
  EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join(u'|').toStdString();
}

TEST_F(SkontoTest, BlankTextsComeBackUntouchedWithoutReadingTheTerms) {
  for (const QString& blank : {QString(), QStringLiteral("   ")}) {
    QString text = blank;
    steps_.ExpandSkontoText(endText_, text);
    EXPECT_EQ(text.toStdString(), blank.toStdString());
  }
  EXPECT_EQ(termsEditingEnded_, 0);
  QString text = QStringLiteral("#2 %");
  steps_.ExpandSkontoText(endText_, text);
  EXPECT_EQ(text.toStdString(), "3 %");
  EXPECT_EQ(termsEditingEnded_, 1);
}

TEST_F(SkontoTest, TheBandTakesThePickedTextsInListOrder) {
  const QStringList texts = {"zahlbar bis #7", "#2 % Skonto", "netto"};
  struct Case {
    const char* what;
    QList<bool> selected;
    bool flagsGiven;
    std::vector<int> flags;
    QString expected;
  } cases[] = {
      {"selection", {true, false, true}, false, {}, "zahlbar bis 21.03.2026\nnetto"},
      {"none", {false, false, false}, false, {}, ""},
      {"shorter selection", {false, true}, false, {}, "3 % Skonto"},
      // The batch print's flags decide; flags beyond the list take nothing.
      {"flags", {true, true, true}, true, {1, 7}, "3 % Skonto"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run_.SkontoTexts = texts;
    run_.SkontoSelected = c.selected;
    run_.SkontoFlagsGiven = c.flagsGiven;
    run_.SkontoFlags = {};
    for (int i : c.flags) run_.SkontoFlags[size_t(i)] = true;
    EXPECT_EQ(Filled().toStdString(), c.expected.toStdString());
  }
}

TEST_F(SkontoTest, CostKindsWithPercentagesOrSurchargesWarnOncePerRun) {
  const QString head = QStringLiteral(
      "Es wird darauf hingewiesen, dass die über Platzhalter ermittelten "
      "Projektgesamtbestandteile\r\nfür Lohn, Material, Fremdleistung oder Geräte durch die "
      "gleichzeitige Verwendung\r\nvon ");
  const QString tail = QStringLiteral(
      " verfälscht werden.\r\n\r\nDer Zu- bzw. Abzug wird in die Summe des Kalkulationsanteils "
      "\"Sonstiges\" eingerechnet.");
  struct Case {
    bool percent, surcharge;
    QStringList texts;
    const char* named;  // nullptr: no warning
  } cases[] = {
      {true, false, {"Lohn #LB", "brutto #lb"}, "Prozentpositionen"},
      {false, true, {"Lohn #LB"}, "Titelzu-/abschlägen"},
      {true, true, {"Lohn #LB"}, "Prozentpositionen und Titelzu-/abschlägen"},
      {false, false, {"Lohn #LB"}, nullptr},
      // Other placeholders alone do not warn.
      {true, true, {"#2 % bis #6"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts.join(u'|').toStdString());
    messages_.shown.clear();
    steps_.ResetPageAndTotals();
    shared_.PercentPrinted = c.percent;
    shared_.TitleSurchargePrinted = c.surcharge;
    Pick(c.texts);
    Filled();
    if (c.named) {
      // A second fill in the same run, and the end texts' placeholders, stay silent.
      QString endText = QStringLiteral("Material #MB");
      steps_.ExpandSkontoText(endText_, endText);
      Filled();
    }
    if (c.named)
      EXPECT_EQ(messages_.shown.join(u'|').toStdString(),
                (head + QString::fromUtf8(c.named) + tail).toStdString());
    else
      EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join(u'|').toStdString();
  }
  // The next run warns again; the reset found at binding still runs first.
  messages_.shown.clear();
  const int before = earlierResets_;
  steps_.ResetPageAndTotals();
  EXPECT_EQ(earlierResets_, before + 1);
  shared_.PercentPrinted = true;
  Pick({"Lohn #LB"});
  Filled();
  EXPECT_EQ(messages_.shown.size(), 1);
}

}  // namespace
}  // namespace print
