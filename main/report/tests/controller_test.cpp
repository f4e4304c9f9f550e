/*
 * Checks how a form controller finds, loads and indexes a print layout, and how a page size
 * controller derives the space left for the body from it. The fixture tests go through LoadLayout
 * with real files in a temporary directory and count the recorded messages. The plain tests build
 * a TWKLayoutForm in memory and hand it over with UseLayout. Since the form is moved in and not
 * copied, references to bands and elements taken beforehand stay valid and are compared by address
 * afterwards. A load that fails must report one error and leave the controller empty.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ControllSettings.h"
#include "MessageService.h"
#include "report/core/LayoutCodec.h"
#include "report/core/WKFormController.h"

namespace print {
namespace {

struct TestSettings : TControllSettings {};

// A length in layout units as a layout stores it.
double Mm(double points) {
  // The factor is the one the element index uses in the other direction: 72 points are stored as
  // 25.4, which the index test below reads back as 72.
  return points / kPointsPerMillimetre;
}

// Puts one band on the report and uses the role twice, as the component's name and as its Hint.
// The height is given in points and stored in layout units. The form owns the band; the reference
// outlives a move of the unique_ptr that holds the form.
TQRBand& Band(TWKLayoutForm& form, TWKQuickRep& report, TQRBandType type, const QString& role,
              double heightPoints = 20) {
  TQRBand& band = form.AddBand<TQRBand>(report, role);
  band.BandType = type;
  band.Hint = role;
  band.size.height = Mm(heightPoints);
  return band;
}

class ControllerTest : public ::testing::Test {
 protected:
  // Installs a recording message service, so an error is counted instead of shown, and points the
  // settings at an empty temporary directory. An invalid directory stops the test before any path
  // is built from it.
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    auto messages = std::make_unique<RecordingMessageService>();
    // The raw pointer has to be taken before the move below empties the unique_ptr.
    messages_ = messages.get();
    SetMessageService(std::move(messages));
    SetRoot(root_.path() + u'/', {});
  }
  void TearDown() override { SetMessageService(nullptr); }

  // Replaces both settings at once. With an empty form directory the layouts are looked up
  // directly in the root, which is where the damaged-layout test puts its files.
  void SetRoot(const QString& rootDir, const QString& formDirectory) {
    TControllEnvironment environment;
    environment.RootDir = rootDir;
    settings_.SetEnvironment(environment);
    TControllFirmSettings firm;
    firm.FirmPaths[8] = formDirectory;
    settings_.SetFirmSettings(firm);
  }

  QTemporaryDir root_;
  TestSettings settings_;
  // Borrowed: the installed service is owned through SetMessageService, so this must not be used
  // once TearDown has replaced it.
  RecordingMessageService* messages_ = nullptr;
};

// The state a refused layout must leave behind: no components, no report, each band pointer null
// and no index. The label lookup at the end shows that searching an empty controller yields null
// and does not fail.
void ExpectEmpty(const TWKFormController& controller) {
  EXPECT_TRUE(controller.Container().Components().empty());
  EXPECT_EQ(controller.Report(), nullptr);
  const TWKEditorBands& bands = controller.Bands();
  for (const TQRBand* band :
       {bands.pageHeader, bands.secondPageHeader, bands.columnHeader, bands.text, bands.lot,
        bands.title, bands.position, bands.pageFooter, bands.docSummary, bands.secondDocSummary,
        bands.subtotal, bands.picture})
    EXPECT_EQ(band, nullptr);
  EXPECT_TRUE(controller.Elements().empty());
  EXPECT_EQ(controller.FindLabel(QStringLiteral("Position"), 1), nullptr);
}

// The kind is an index from 0 to 8 into the file names, so their order here is part of the
// contract: kind 3 has to name Rechnung.FDC. The message carries the bare file name without its
// directory.
TEST_F(ControllerTest, AMissingLayoutNamesTheKindsFileInTheMessage) {
  const char* files[] = {"Projekt.FDC",    "Angebot.FDC",      "Auftrag.FDC",
                         "Rechnung.FDC",   "Teilrechnung.FDC", "Direktrechnung.FDC",
                         "AbschlRech.FDC", "SchlussRech.FDC",  "Gutschrift.FDC"};
  for (int kind = 0; kind < 9; ++kind) {
    SCOPED_TRACE(kind);
    // Without this the count of one would include the messages of the kinds before.
    messages_->Clear();
    TWKFormController controller(settings_, CurrentMessageService());
    EXPECT_FALSE(controller.LoadLayout(kind));
    // Fatal on purpose, because the next lines read element 0.
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
    EXPECT_EQ(messages_->Messages()[0].text,
              QStringLiteral("Es ist ein Fehler aufgetreten.\r\nDas Formular ist fehlerhaft oder "
                             "nicht vorhanden.\r\n\r\nDateiname: ") +
                  QString::fromLatin1(files[kind]));
    ExpectEmpty(controller);
  }
}

TEST_F(ControllerTest, LoadsTheKindsLayoutFromTheFormDirectoryUnderALongRoot) {
  // A host path far longer than the old 84 characters, the form directory as the firm file
  // stores it, and a file spelt in other letter case on disk.
  const QString rootDir = root_.path() + u'/' + QString(90, u'r') + u'/';
  // The directory is created in lower case while the settings say "Formulare\" with a backslash,
  // so the load has to cope with both the spelling and the separator.
  ASSERT_TRUE(QDir().mkpath(rootDir + QStringLiteral("formulare")));
  SetRoot(rootDir, QStringLiteral("Formulare\\"));
  {
    TWKLayoutForm form;
    TWKQuickRep& report = form.AddReport(QStringLiteral("QuickRep1"));
    TQRBand& position = Band(form, report, TQRBandType::rbDetail, QStringLiteral("Position"));
    TQRBand& footer =
        Band(form, report, TQRBandType::rbPageFooter, QStringLiteral("PageFooter"), 100);
    // The element carries a VarName, and it is this that becomes its key in the index, here
    // Position/Menge.
    TWKDBLabel& menge = form.AddElement<TWKDBLabel>(position, QStringLiteral("Menge"));
    menge.VarName = QStringLiteral("Menge");
    menge.Format = QStringLiteral("$EU#,###,###.##");
    form.AddElement<TWKLabel>(footer, QStringLiteral("Label1"));
    QString error;
    // Saved as RECHNUNG.fdc although kind 3 asks for Rechnung.FDC, so an exact name comparison
    // would miss it on a file system that tells case apart.
    ASSERT_TRUE(WriteLayoutFile(rootDir + QStringLiteral("formulare/RECHNUNG.fdc"), form, &error))
        << error.toStdString();
  }
  // Remembered because loading must not leave the process in another working directory; relative
  // paths elsewhere would then change their meaning.
  const QString current = QDir::currentPath();

  TWKFormController controller(settings_, CurrentMessageService());
  ASSERT_TRUE(controller.LoadLayout(3));
  EXPECT_TRUE(messages_->Messages().empty());
  EXPECT_EQ(QDir::currentPath(), current);
  ASSERT_NE(controller.Report(), nullptr);
  EXPECT_EQ(controller.Report()->Name(), QStringLiteral("QuickRep1"));
  ASSERT_NE(controller.Bands().position, nullptr);
  EXPECT_EQ(controller.Bands().pageFooter->Hint, QStringLiteral("PageFooter"));
  const ElementRecord* menge =
      controller.FindElement(QStringLiteral("Position"), QStringLiteral("Menge"));
  ASSERT_NE(menge, nullptr);
  // The three characters "$EU" go and the remaining 12 are under the limit of 20, so nothing is
  // cut off.
  EXPECT_EQ(menge->mask, QStringLiteral("#,###,###.##"));
  // The data label on Position does not use up a label number, so the first plain label is number
  // 1 although it is the second element added.
  EXPECT_NE(controller.FindLabel(QStringLiteral("PageFooter"), 1), nullptr);
  // At the default zoom of 250 the body is 830 less the footer: 830 - 100 = 730.
  EXPECT_EQ(TWKPageSizeController(controller).BodyHeight(), 730);
}

// Two different failures with the same outcome: kind 1 finds a file that is no layout, kind 2 a
// readable layout that holds no report.
TEST_F(ControllerTest, ADamagedLayoutOrOneWithoutAReportFails) {
  QFile damaged(root_.filePath(QStringLiteral("Angebot.FDC")));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("kein Layout");
  // Closing flushes the text to disk before the controller opens the file under the same name.
  damaged.close();
  {
    TWKLayoutForm form;
    QString error;
    ASSERT_TRUE(WriteLayoutFile(root_.filePath(QStringLiteral("Auftrag.FDC")), form, &error))
        << error.toStdString();
  }
  for (const int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    messages_->Clear();
    TWKFormController controller(settings_, CurrentMessageService());
    EXPECT_FALSE(controller.LoadLayout(kind));
    ASSERT_EQ(messages_->Messages().size(), 1u);
    // Compares the end of the text only; the full wording is covered by the test for missing
    // files.
    EXPECT_TRUE(messages_->Messages()[0].text.endsWith(QStringLiteral("Dateiname: ") +
                                                       LayoutFileOfKind(kind)));
    ExpectEmpty(controller);
  }
}

// Each slot of TWKEditorBands is filled by the band's type together with its Hint. The bands are
// compared by address, so a band of the right role but the wrong instance fails too.
TEST(FormController, PicksTheBandsByRoleAndType) {
  TestSettings settings;
  auto form = std::make_unique<TWKLayoutForm>();
  TWKQuickRep& report = form->AddReport();
  using enum TQRBandType;
  TQRBand& header = Band(*form, report, rbPageHeader, QStringLiteral("PageHeader"));
  TQRBand& header2 = Band(*form, report, rbPageHeader, QStringLiteral("2.PageHeader"));
  // Has no role at all: a column header is recognised by its type alone.
  TQRBand& column = Band(*form, report, rbColumnHeader, {});
  TQRBand& text = Band(*form, report, rbDetail, QStringLiteral("Text"));
  Band(*form, report, rbDetail, QStringLiteral("Los"));
  // For bands the later one of a role wins, unlike elements, where the first of two equal keys is
  // found.
  TQRBand& lot = Band(*form, report, rbDetail, QStringLiteral("Los"));  // replaces the first
  TQRBand& title = Band(*form, report, rbDetail, QStringLiteral("Titel"));
  TQRBand& position = Band(*form, report, rbDetail, QStringLiteral("Position"));
  TQRBand& footer = Band(*form, report, rbPageFooter, QStringLiteral("PageFooter"));
  // The carry-over footer after the footer replaces nothing.
  Band(*form, report, rbPageFooter, QStringLiteral("PageUebFooter"));
  TQRBand& summary = Band(*form, report, rbSummary, QStringLiteral("DocSummary"));
  TQRBand& summary7 = Band(*form, report, rbSummary, QStringLiteral("DocSummary7"));
  TQRBand& subtotal = Band(*form, report, rbChild, QStringLiteral("ZwSummary"));
  TQRBand& picture = Band(*form, report, rbChild, QStringLiteral("Picture"));
  // A detail band whose role has no slot; it must not push out text, lot, title or position, which
  // are of the same type.
  Band(*form, report, rbDetail, QStringLiteral("Bemerkung"));

  TWKFormController controller(settings, CurrentMessageService());
  ASSERT_TRUE(controller.UseLayout(std::move(form)));
  const TWKEditorBands& bands = controller.Bands();
  EXPECT_EQ(controller.Report(), &report);
  EXPECT_EQ(bands.pageHeader, &header);
  EXPECT_EQ(bands.secondPageHeader, &header2);
  EXPECT_EQ(bands.columnHeader, &column);
  EXPECT_EQ(bands.text, &text);
  EXPECT_EQ(bands.lot, &lot);
  EXPECT_EQ(bands.title, &title);
  EXPECT_EQ(bands.position, &position);
  EXPECT_EQ(bands.docSummary, &summary);
  EXPECT_EQ(bands.secondDocSummary, &summary7);
  EXPECT_EQ(bands.subtotal, &subtotal);
  EXPECT_EQ(bands.picture, &picture);
  EXPECT_EQ(bands.pageFooter, &footer);
}

// Both orders are needed. If the last page footer simply won, PageUebFooter would be picked when
// it comes second; if the first won, it would be picked when it comes first.
TEST(FormController, TheCarryOverFooterIsNeverThePageFooter) {
  for (const bool footerFirst : {true, false}) {
    SCOPED_TRACE(footerFirst);
    TestSettings settings;
    auto form = std::make_unique<TWKLayoutForm>();
    TWKQuickRep& report = form->AddReport();
    if (footerFirst) Band(*form, report, TQRBandType::rbPageFooter, QStringLiteral("PageFooter"));
    Band(*form, report, TQRBandType::rbPageFooter, QStringLiteral("PageUebFooter"));
    if (!footerFirst) Band(*form, report, TQRBandType::rbPageFooter, QStringLiteral("PageFooter"));
    TWKFormController controller(settings, CurrentMessageService());
    ASSERT_TRUE(controller.UseLayout(std::move(form)));
    ASSERT_NE(controller.Bands().pageFooter, nullptr);
    EXPECT_EQ(controller.Bands().pageFooter->Hint, QStringLiteral("PageFooter"));
  }
}

TEST(FormController, ALayoutWithoutAReportIsRefused) {
  TestSettings settings;
  TWKFormController controller(settings, CurrentMessageService());
  // The form itself exists but has no report, so UseLayout returns false and the controller stays
  // as it was created.
  EXPECT_FALSE(controller.UseLayout(std::make_unique<TWKLayoutForm>()));
  ExpectEmpty(controller);
}

// Builds ten elements of which eight are indexed. An element with a VarName as its key is listed
// under it, the others under their kind and a number. The label number runs on over the bands: two
// labels on PageHeader make the one on Position Label3, while barcodes, shapes and images each
// count from 1.
TEST(FormController, IndexesTheElementsWithNumbersRunningAcrossBands) {
  TestSettings settings;
  auto form = std::make_unique<TWKLayoutForm>();
  TWKQuickRep& report = form->AddReport();
  TQRBand& header = Band(*form, report, TQRBandType::rbPageHeader, QStringLiteral("PageHeader"));
  TQRBand& position = Band(*form, report, TQRBandType::rbDetail, QStringLiteral("Position"));
  TQRBand& picture = Band(*form, report, TQRBandType::rbChild, QStringLiteral("Picture"));

  TWKLabel& first = form->AddElement<TWKLabel>(header);
  // Layout units, which the record turns into points: 25.4 gives 72, 12.7 gives 36, 5.08 gives
  // 14.4 and 50.8 gives 144.
  first.size = {.height = 5.08, .left = 25.4, .top = 12.7, .width = 50.8};
  first.VarName = QStringLiteral("Kopf");
  first.Format = QStringLiteral("##.##");
  first.look.Color = 0x00FF00;
  form->AddElement<TWKLabel>(header);
  form->AddElement<TWKSysData>(header);  // not indexed
  TWKDBLabel& menge = form->AddElement<TWKDBLabel>(position);
  menge.VarName = QStringLiteral("Menge");
  // Without "$DM" the mask has 24 characters, so cutting it at 20 drops the last "#" of the final
  // group and the whole ".##".
  menge.Format = QStringLiteral("$DM#,###,###,###,###,###.##");
  form->AddElement<TWKLabel>(position);
  TWKRichText& rich = form->AddElement<TWKRichText>(position);
  rich.VarName = QStringLiteral("LangText");
  rich.look.Color = 0x0000FF;
  form->AddElement<TWKExpr>(position);  // not indexed
  TWKBarcode& barcode = form->AddElement<TWKBarcode>(picture);
  TWKShape& shape = form->AddElement<TWKShape>(picture);
  TWKImage& image = form->AddElement<TWKImage>(picture);

  TWKFormController controller(settings, CurrentMessageService());
  ASSERT_TRUE(controller.UseLayout(std::move(form)));
  EXPECT_EQ(
      controller.ElementNames(),
      QStringList({"PageHeader/Label1", "PageHeader/Label2", "Position/Menge", "Position/Label3",
                   "Position/LangText", "Picture/Barcode1", "Picture/Shape1", "Picture/Image1"}));
  ASSERT_EQ(controller.Elements().size(), 8u);

  const ElementRecord* label = controller.FindLabel(QStringLiteral("PageHeader"), 1);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->element, &first);
  EXPECT_EQ(label->bandRole, QStringLiteral("PageHeader"));
  EXPECT_EQ(label->VarName, QStringLiteral("Kopf"));
  EXPECT_DOUBLE_EQ(label->Left, 72);
  EXPECT_DOUBLE_EQ(label->Top, 36);
  EXPECT_DOUBLE_EQ(label->Height, 14.4);
  EXPECT_DOUBLE_EQ(label->Width, 144);
  // The record points at the element's own font and does not copy it, so it is valid only as long
  // as the element lives.
  EXPECT_EQ(label->font, &first.look.Font);
  EXPECT_EQ(label->color, 0x00FF00);
  EXPECT_EQ(label->mask, QStringLiteral("##.##"));
  EXPECT_EQ(controller.FindLabel(QStringLiteral("Position"), 3)->element->Band(), &position);
  // Number 1 exists, but on PageHeader; a label is found only under the band it stands on.
  EXPECT_EQ(controller.FindLabel(QStringLiteral("Position"), 1), nullptr);

  const ElementRecord* found =
      controller.FindElement(QStringLiteral("Position"), QStringLiteral("Menge"));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->element, &menge);
  // LastElement follows the latest FindElement, so it has to be compared before the next search.
  EXPECT_EQ(controller.LastElement(), found);
  // A currency mask loses "$DM"; at most 20 characters are kept.
  EXPECT_EQ(found->mask, QStringLiteral("#,###,###,###,###,##"));

  const ElementRecord* text =
      controller.FindElement(QStringLiteral("Position"), QStringLiteral("LangText"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->font, &rich.look.Font);
  EXPECT_EQ(text->color, 0x0000FF);
  // The VarName of a rich text serves as its key only; the record leaves the field empty, and the
  // mask as well.
  EXPECT_TRUE(text->VarName.isEmpty());
  EXPECT_TRUE(text->mask.isEmpty());

  EXPECT_EQ(controller.FindElement(QStringLiteral("Position"), QStringLiteral("Fehlt")), nullptr);
  // A search without a hit also clears the last element instead of keeping the earlier hit.
  EXPECT_EQ(controller.LastElement(), nullptr);

  // Images and shapes are found as the components; their records carry no font.
  EXPECT_EQ(controller.FindImage(QStringLiteral("Picture"), 1), &image);
  EXPECT_EQ(controller.FindShape(QStringLiteral("Picture"), 1), &shape);
  EXPECT_EQ(controller.FindShape(QStringLiteral("Picture"), 2), nullptr);
  EXPECT_EQ(controller.FindImage(QStringLiteral("Position"), 1), nullptr);
  const ElementRecord* code =
      controller.FindElement(QStringLiteral("Picture"), QStringLiteral("Barcode1"));
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->element, &barcode);
  EXPECT_EQ(code->font, nullptr);
  EXPECT_EQ(code->color, 0);
}

// Equal keys are both kept in the index, and a search returns the one added first. Letter case is
// ignored, but the key must match as a whole.
TEST(FormController, TheFirstOfTwoEqualKeysIsFoundWhateverTheCase) {
  TestSettings settings;
  auto form = std::make_unique<TWKLayoutForm>();
  TWKQuickRep& report = form->AddReport();
  TQRBand& position = Band(*form, report, TQRBandType::rbDetail, QStringLiteral("Position"));
  TWKDBLabel& first = form->AddElement<TWKDBLabel>(position);
  first.VarName = QStringLiteral("Menge");
  form->AddElement<TWKDBLabel>(position).VarName = QStringLiteral("Menge");
  TQRBand& text = Band(*form, report, TQRBandType::rbDetail, QStringLiteral("Text"));
  TWKDBLabel& line = form->AddElement<TWKDBLabel>(text);
  line.VarName = QStringLiteral("TxtTextzeile");
  TWKFormController controller(settings, CurrentMessageService());
  ASSERT_TRUE(controller.UseLayout(std::move(form)));
  // Two records for Menge and one for the text line: the duplicate is not dropped.
  EXPECT_EQ(controller.Elements().size(), 3u);
  EXPECT_EQ(controller.FindElement(QStringLiteral("Position"), QStringLiteral("Menge"))->element,
            &first);
  // The editor spells the designation otherwise than the designer writes it.
  const ElementRecord* found =
      controller.FindElement(QStringLiteral("Text"), QStringLiteral("TxtTextZeile"));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->element, &line);
  // Lacks the leading "Txt", so ignoring case does not stretch to a partial match.
  EXPECT_EQ(controller.FindElement(QStringLiteral("Text"), QStringLiteral("Textzeile")), nullptr);
}

// The expected body is (830 - footer) * zoom / 250, rounded to a whole number. With a footer of
// 100 and zoom 300 that is 730 * 1.2 = 876; with 99 and 125 it is 731 / 2 = 365.5, which becomes
// 366.
TEST(PageSizeController, BodyHeightAndZoomFollowThePageFooter) {
  TestSettings settings;
  auto form = std::make_unique<TWKLayoutForm>();
  TWKQuickRep& report = form->AddReport();
  Band(*form, report, TQRBandType::rbPageHeader, QStringLiteral("PageHeader"), 120);
  TQRBand& footer = Band(*form, report, TQRBandType::rbPageFooter, QStringLiteral("PageFooter"));
  TWKFormController controller(settings, CurrentMessageService());
  ASSERT_TRUE(controller.UseLayout(std::move(form)));

  const struct {
    double footer;
    int zoom;
    int body;
  } cases[] = {
      {100, 250, 730},
      {100, 300, 876},
      {100, 220, 642},  // 642.4
      {0, 250, 830},
      // Halves go to the even integer: 365.5 and 366.5 both give 366.
      {99, 125, 366},
      {97, 125, 366},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.footer);
    SCOPED_TRACE(c.zoom);
    // The layout already belongs to the controller, but the reference still reaches the same band.
    // The size controller is created after the change so that it works with the new height.
    footer.size.height = Mm(c.footer);
    TWKPageSizeController size(controller);
    // The height went into layout units and back, and has to come out as the same whole number of
    // points.
    EXPECT_EQ(size.BandHeights().pageFooter, int(c.footer));
    size.Zoom = c.zoom;
    EXPECT_EQ(size.BodyHeight(), c.body);
  }

  // A fresh controller, to show the defaults: zoom and base zoom are equal, which makes the factor
  // exactly 1.
  TWKPageSizeController size(controller);
  EXPECT_EQ(size.Zoom, 250);
  EXPECT_EQ(size.BaseZoom, 250);
  EXPECT_TRUE(size.AutoNumber);
  EXPECT_EQ(&size.Controller(), &controller);
  EXPECT_DOUBLE_EQ(size.ZoomFactor(), 1.0);
  size.Zoom = 300;
  // The factor is base zoom over zoom, so it falls as the zoom rises: 250 / 300 is about 0.83.
  EXPECT_DOUBLE_EQ(size.ZoomFactor(), 250.0 / 300.0);
  EXPECT_EQ(size.BandHeights().pageHeader, 120);
  // Bands the layout lacks count 0.
  EXPECT_EQ(size.BandHeights().position, 0);
  EXPECT_EQ(size.BandHeights().docSummary, 0);
}

}  // namespace
}  // namespace print
