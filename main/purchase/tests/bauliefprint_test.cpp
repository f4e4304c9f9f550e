// The site delivery note print on fixture notes and the default layout: both page headers, the
// long texts, the address window without an empty first line, and the booking that only a
// completed print writes, asking at positions booked before.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

#include "MessageService.h"
#include "ReportPdfOutput.h"
#include "core/SiteDeliveryFiles.h"
#include "projectdata/core/FieldReads.h"
#include "purchase/core/SiteDeliveryPrint.h"
#include "purchase/forms/BauliefPrint.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/LayoutCodec.h"

namespace purchase_test {
namespace {

using purchase::TDeliveryPosition;
using purchase::TSiteDeliveryPrintOutcome;
using purchase::TSiteDeliveryPrintRun;

// The default layout that SetUp writes to the forms directory under this name.
const QString kLayout = QStringLiteral("Baustellenlieferschein.FLB");

// Each test prints note L1 of project P-1, which has two positions: 3 of R1 with kind "1" from
// store L-01, and 2 of R2 with kind "0". Run builds a print run on it, Print sends it to a PDF,
// and Stock and Journal read back what was booked. R1 starts with a stock of 10, so one booked
// print leaves 7 and adds two journal entries.
class BauliefPrintTest : public SiteDeliveryFiles {
 protected:
  void SetUp() override {
    SiteDeliveryFiles::SetUp();
    forms_ = controll_.GetFirmPath(9);
    // File names are appended directly to this path, so it must end in a slash.
    if (!forms_.endsWith(u'/')) forms_ += u'/';
    ASSERT_TRUE(print::WriteDefaultLayouts(forms_).failed.isEmpty());
    lag_ = Opened(kTableStock, "LAG_Table");
    ltx_ = Opened(kTableLongText, "LTX_Table");
    AddMaterial("R1", 10, 0, 0, "L-01");
    // Update changes the current record, which is R1 just after it was added; the stock must be
    // set before R2 is added.
    mat_->SetFieldValue("Lagermenge", 10.0);
    ASSERT_EQ(mat_->Update(), 0);
    AddMaterial("R2", 5, 0);
    lag_->Clear();
    lag_->SetFieldValue("LAGERNR", std::string("L-01"));
    lag_->SetFieldValue("L_KONTO", std::string("R1"));
    lag_->SetFieldValue("LAGERMENGE", 10.0);
    lag_->SetFieldValue("VERBESTAND", 10.0);
    ASSERT_EQ(lag_->Insert(), 0);
    // Only R1 has a long text.
    ltx_->Clear();
    ltx_->SetFieldValue("kennung", std::string("M"));
    ltx_->SetFieldValue("Pos_konto", std::string("R1"));
    ltx_->SetFieldValue("Naechst", int64_t(1));
    ltx_->SetFieldValue("Line1", std::string("Kupferrohr hartgezogen"));
    ltx_->SetFieldValue("GueltigeAnz", int64_t(1));
    ASSERT_EQ(ltx_->Insert(), 0);
    // The first call creates the note L1; later ones change it.
    SetAnrede("Herrn");
    AddPosition(10000, "R1", "1", 3);
    AddPosition(10001, "R2", "0", 2);
  }
  // Closes the accesses opened here before the base class clears up, in the reverse order of
  // SetUp.
  void TearDown() override {
    lag_.reset();
    ltx_.reset();
    SiteDeliveryFiles::TearDown();
  }

  void SetAnrede(const char* anrede) {
    // FindNote decides between insert and update and, on a hit, leaves the note as the current
    // record that ReadHead and Update work on. Reading the stored head first keeps the fields not
    // set below.
    const bool stored = purchase::FindNote(*lbh_, QStringLiteral("P-1"), QStringLiteral("L1")) == 0;
    purchase::TDeliveryNoteHead head;
    if (stored)
      head = purchase::ReadHead(*lbh_);
    else
      lbh_->Clear();
    head.Kommnr = QStringLiteral("P-1");
    head.Lieferscheinnr = QStringLiteral("L1");
    head.Key = QStringLiteral("D1000");
    head.Datum = QStringLiteral("14.03.2026");
    head.Anrede = QString::fromUtf8(anrede);
    head.Bezeichn = QStringLiteral("Bauherr");
    head.Strasse = QStringLiteral("Hauptstr. 1");
    head.Ort = QStringLiteral("12345 Musterstadt");
    purchase::WriteHead(head, *lbh_);
    ASSERT_EQ(stored ? lbh_->Update() : lbh_->Insert(), 0);
  }
  void AddPosition(double key, const char* article, const char* kind, double quantity) {
    TDeliveryPosition row;
    row.Auftragsnr = QStringLiteral("P-1");
    row.Lieferscheinnr = QStringLiteral("L1");
    row.PosRecNo = key;
    // Derives the shown number from the key: 10000 gives 001 and 10059 gives 060.
    row.Posnr = QStringLiteral("%1").arg(int(key) - 9999, 3, 10, QLatin1Char('0'));
    row.PosKonto = QString::fromLatin1(article);
    row.PosBez1 = QStringLiteral("Rohr ") + row.PosKonto;
    // A store is named for kind "1" alone; other kinds take nothing from a store and leave it
    // empty.
    row.LagerKeyL = *kind == '1' ? QStringLiteral("L-01") : QString();
    row.BuchArt = QString::fromLatin1(kind);
    row.Menge = quantity;
    row.EM = QStringLiteral("m");
    ASSERT_EQ(purchase::InsertPosition(*lbp_, row), 0);
  }

  std::unique_ptr<TSiteDeliveryPrintRun> Run(const QString& layout = kLayout) {
    auto run = std::make_unique<TSiteDeliveryPrintRun>(controll_, *messages_, &output_);
    run->SetNote(QStringLiteral("P-1"), QStringLiteral("L1"));
    run->SetLayoutFile(forms_ + layout);
    return run;
  }
  // Each print writes the same note.pdf, so a test has to read what it needs from it before
  // printing again.
  TSiteDeliveryPrintOutcome Print(TSiteDeliveryPrintRun& run) {
    run.SetOutputPdf(Root() + QStringLiteral("note.pdf"));
    return run.PrintClick();
  }
  QString PdfText(const QString& file) { return print_test::PdfWords(file).join(u' '); }

  // Looks R1 up in store L-01 and leaves that stock record current, which SetUpAgain relies on.
  // The key fields must be set before GetEqual.
  double Stock() {
    lag_->SetIndexNumber(3);
    lag_->SetFieldValue("L_KONTO", std::string("R1"));
    lag_->SetFieldValue("LAGERNR", std::string("L-01"));
    EXPECT_EQ(lag_->GetEqual(), 0);
    return projects::fields::Real(*lag_, "LAGERMENGE");
  }
  int Journal() {
    int count = 0;
    bel_->SetIndexNumber(0);
    // A status other than 0 ends the walk, the normal end of the table included.
    for (int16_t s = bel_->GetFirst(); s == 0; s = bel_->GetNext()) ++count;
    return count;
  }
  // Back to the stock and journal before any booking.
  void SetUpAgain() {
    // The row is a copy, changed and then written back, so that the next print takes the position
    // as not yet booked.
    for (TDeliveryPosition row :
         purchase::NotePositions(*lbp_, QStringLiteral("P-1"), QStringLiteral("L1"))) {
      row.gebucht = false;
      ASSERT_EQ(purchase::UpdatePosition(*lbp_, row), 0);
    }
    // Called for its side effect: it makes the stock record current for the update that follows.
    Stock();
    lag_->SetFieldValue("LAGERMENGE", 10.0);
    lag_->SetFieldValue("VERBESTAND", 10.0);
    ASSERT_EQ(lag_->Update(), 0);
    // The loop fetches the first entry again after each deletion until none is left. A failed
    // deletion leaves through the ASSERT, as the loop would otherwise meet the same entry forever.
    bel_->SetIndexNumber(0);
    while (bel_->GetFirst() == 0) ASSERT_EQ(bel_->Delete(), 0);
    messages_->Clear();
  }
  int Questions() {
    int count = 0;
    // `question` counts as 0 or 1, so the sum is the number of messages that asked something.
    for (const auto& m : messages_->Messages()) count += m.question;
    return count;
  }

  QString forms_;
  std::unique_ptr<TVAccess> lag_, ltx_;
  // Must be declared before output_, which is initialised with it; members are initialised in the
  // order of their declaration.
  std::vector<print_test::PdfOutput::Run> runs_;
  // Initialised when the fixture is constructed, so Root() is called before SetUp runs.
  print_test::PdfOutput output_{Root(), runs_};
};

TEST_F(BauliefPrintTest, PageOneShowsTheFirstHeaderAndTheFollowingPagesTheSecond) {
  // Adds 58 positions to the two of the fixture, 60 in all, enough to run past the first page.
  for (int k = 2; k < 60; ++k) AddPosition(10000 + k, "R2", "0", 1);
  auto run = Run();
  ASSERT_EQ(Print(*run), TSiteDeliveryPrintOutcome::Done) << AllMessages().toStdString();
  const int pages = int(run->LastPages().pages.size());
  // With a single page the count of continuation headers would be 0 = 1 - 1 and prove nothing.
  ASSERT_GE(pages, 2);
  const QString text = PdfText(Root() + QStringLiteral("note.pdf"));
  EXPECT_EQ(text.count(QStringLiteral("Lieferschein-Nr.:")), 1);
  EXPECT_EQ(text.count(QStringLiteral("(Fortsetzung)")), pages - 1);
  EXPECT_TRUE(text.contains(QStringLiteral("Rohr R1")));
  EXPECT_TRUE(text.contains(QStringLiteral("Bauherr"))) << text.left(600).toStdString();
}

TEST_F(BauliefPrintTest, LongTextsFollowTheirPositionsOnlyWhenAsked) {
  struct Case {
    const char* name;
    bool langtext;
    QStringList roles;
  };
  const Case cases[] = {
      {"without long texts", false, {"Position", "Position"}},
      // R2 has no long text: nothing follows it.
      {"with long texts", true, {"Position", "Langtext", "Position"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = Run();
    run->Options().Langtext = c.langtext;
    ASSERT_EQ(Print(*run), TSiteDeliveryPrintOutcome::Done) << AllMessages().toStdString();
    EXPECT_EQ(run->Roles(), c.roles);
    EXPECT_EQ(PdfText(Root() + QStringLiteral("note.pdf")).contains(u"hartgezogen"), c.langtext);
  }
}

TEST_F(BauliefPrintTest, AnEmptyFirstAddressLineHidesItsLabelAndMovesTheOthersUp) {
  // The top of a word in the PDF, in points.
  const auto top = [](const QString& file, const QString& word) {
    // Needs the pdftotext program on the machine; with -bbox it lists each word with its
    // coordinates.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, "-"});
    EXPECT_TRUE(pdftotext.waitForFinished(30000));
    // The word must directly follow the tag and end at the next one, so a longer word that merely
    // contains it does not match.
    const QRegularExpression re(QStringLiteral("yMin=\"([0-9.]+)\"[^>]*>") + word + u'<');
    const QRegularExpressionMatch m =
        re.match(QString::fromUtf8(pdftotext.readAllStandardOutput()));
    // -1 stands for a word that is not on the page; real positions start at 0.
    return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
  };
  auto run = Run();
  ASSERT_EQ(Print(*run), TSiteDeliveryPrintOutcome::Done);
  const double before = top(Root() + QStringLiteral("note.pdf"), QStringLiteral("Bauherr"));
  EXPECT_GE(top(Root() + QStringLiteral("note.pdf"), QStringLiteral("Herrn")), 0);
  // Changes the stored note between two prints of the same run, so the second print has to read
  // the head again.
  SetAnrede("");
  ASSERT_EQ(Print(*run), TSiteDeliveryPrintOutcome::Done);
  const double after = top(Root() + QStringLiteral("note.pdf"), QStringLiteral("Bauherr"));
  EXPECT_EQ(top(Root() + QStringLiteral("note.pdf"), QStringLiteral("Herrn")), -1.0);
  ASSERT_GT(before, 0);
  // One 10-point line higher.
  EXPECT_NEAR(before - after, 12, 3);
}

TEST_F(BauliefPrintTest, OnlyACompletedPrintBooksAndAStockKindZeroLeavesTheStock) {
  auto run = Run();
  run->Options().Buchen = true;
  // Booking is switched on, yet a preview leaves stock and journal alone and asks nothing.
  ASSERT_EQ(run->PreviewClick(), TSiteDeliveryPrintOutcome::Done);
  EXPECT_EQ(runs_.size(), 1u);
  EXPECT_EQ(Stock(), 10);
  EXPECT_EQ(Journal(), 0);
  EXPECT_EQ(Questions(), 0);

  ASSERT_EQ(Print(*run), TSiteDeliveryPrintOutcome::Done) << AllMessages().toStdString();
  EXPECT_EQ(run->LastBooking().booked, 2);
  // R1 of kind "1" leaves the stock; R2 of kind "0" only reaches the journal.
  EXPECT_EQ(Stock(), 7);
  EXPECT_EQ(Journal(), 2);
  for (const TDeliveryPosition& row :
       purchase::NotePositions(*lbp_, QStringLiteral("P-1"), QStringLiteral("L1")))
    EXPECT_TRUE(row.gebucht) << row.PosKonto.toStdString();

  // A failed print books nothing.
  run->SetOutputPdf({});
  run->SetPrintOutput([](const print::TReportPages&, QString& error) {
    error = QStringLiteral("Drucker aus");
    return false;
  });
  // Both positions are booked by now. A Yes would book them again and bring the stock to 4, so the
  // unchanged 7 shows that the failed print stopped it.
  messages_->QueueAnswer(MessageAnswer::Yes);
  EXPECT_EQ(run->PrintClick(), TSiteDeliveryPrintOutcome::Failed);
  EXPECT_EQ(Stock(), 7);
  EXPECT_EQ(Journal(), 2);
}

TEST_F(BauliefPrintTest, PrintingAgainAsksAtTheFirstBookedPosition) {
  struct Case {
    const char* name;
    // The answers for the second print, in the order of its questions. It starts at stock 7 with 2
    // entries: Ja books both rows, 7 - 3 = 4 and 2 + 2 = 4; OK, given as Ignore, books R1 alone,
    // so the stock is 4 as well but with 3 entries.
    std::vector<MessageAnswer> answers;
    int questions;
    double stock;
    int journal;
  };
  const Case cases[] = {
      {"Nein keeps the stock", {MessageAnswer::No}, 1, 7, 2},
      {"Ja books all without asking again", {MessageAnswer::Yes}, 1, 4, 4},
      {"OK books this one and asks at the next",
       {MessageAnswer::Ignore, MessageAnswer::No},
       2,
       4,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is set up once for the whole loop, so each case has to undo the bookings of the
    // one before.
    SetUpAgain();
    auto run = Run();
    run->Options().Buchen = true;
    ASSERT_EQ(Print(*run), TSiteDeliveryPrintOutcome::Done);
    ASSERT_EQ(Stock(), 7);
    // Drops the messages of the first print, so that Questions counts those of the second alone.
    messages_->Clear();
    for (MessageAnswer a : c.answers) messages_->QueueAnswer(a);
    ASSERT_EQ(Print(*run), TSiteDeliveryPrintOutcome::Done);
    EXPECT_EQ(Questions(), c.questions);
    const auto question =
        std::find_if(messages_->Messages().begin(), messages_->Messages().end(),
                     [](const RecordingMessageService::Message& m) { return m.question; });
    // Checked before the iterator is used; without a question it would point past the end.
    ASSERT_NE(question, messages_->Messages().end());
    EXPECT_TRUE(question->text.startsWith(
        QStringLiteral("Lager und Nachkalkulation schon gebucht!\rArtikel:R1 Lager:L-01")));
    EXPECT_EQ(Stock(), c.stock);
    EXPECT_EQ(Journal(), c.journal);
  }
}

TEST_F(BauliefPrintTest, ALayoutWithoutAPositionBandPrintsAndBooksNoPositions) {
  print::TWKLayoutForm form;
  ASSERT_TRUE(print::ReadLayoutFile(forms_ + kLayout, form));
  // Giving the position band another role leaves the layout without a band for positions. It is
  // saved under a name of its own, so the default layout stays as it was.
  for (print::TQRBand* band : form.Report()->Bands())
    if (band->Hint == u"Position") band->Hint = QStringLiteral("BLPosHeader");
  ASSERT_TRUE(print::WriteLayoutFile(forms_ + QStringLiteral("Ohne.FLB"), form));
  auto run = Run(QStringLiteral("Ohne.FLB"));
  run->Options().Buchen = true;
  ASSERT_EQ(Print(*run), TSiteDeliveryPrintOutcome::Done);
  EXPECT_FALSE(PdfText(Root() + QStringLiteral("note.pdf")).contains(u"Rohr"));
  // Booking follows the printed positions: none was printed, so none is booked, although the print
  // was completed with Buchen set.
  EXPECT_EQ(Stock(), 10);
  EXPECT_EQ(Journal(), 0);
}

TEST_F(BauliefPrintTest, AMissingNoteOrCustomerIsNamed) {
  auto run = Run();
  // No customer was added for the key D1000. That gives a notice and the print still completes,
  // while a missing note ends it with NotFound.
  EXPECT_EQ(Print(*run), TSiteDeliveryPrintOutcome::Done);
  EXPECT_EQ(Texts(MessageKind::Information), QStringList{"Kundendaten nicht gefunden!"});
  messages_->Clear();
  run->SetNote(QStringLiteral("P-1"), QStringLiteral("L9"));
  EXPECT_EQ(Print(*run), TSiteDeliveryPrintOutcome::NotFound);
  EXPECT_EQ(Texts(MessageKind::Error), QStringList{"Baustellenlieferschein nicht gefunden!"});
}

TEST_F(BauliefPrintTest, TheWindowPreviewsTheFirstLayoutOfItsArea) {
  purchase::TBauliefPrintServices services;
  services.Controll = &controll_;
  services.Output = &output_;
  purchase::TBauliefPrint window(services, QStringLiteral("P-1"), QStringLiteral("L1"));
  window.show();
  // The box asks for booking, but the click is on the preview, so the stock must still be 10
  // afterwards.
  window.findChild<QCheckBox*>(QStringLiteral("CBBUCHEN"))->setChecked(true);
  window.findChild<QPushButton*>(QStringLiteral("TButtonPreview"))->click();
  ASSERT_EQ(runs_.size(), 1u);
  // No layout was chosen in the window; the preview must come about with the one it picked itself.
  EXPECT_TRUE(runs_.back().preview);
  EXPECT_TRUE(PdfText(runs_.back().file).contains(u"Rohr R1"));
  EXPECT_EQ(Stock(), 10);
  const auto* tabs = window.findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("Formular"));
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("Drucker"));
}

}  // namespace
}  // namespace purchase_test
