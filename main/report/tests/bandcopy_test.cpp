/*
 * Tests copying a band out of a template layout into the layout being edited, from the file mask
 * up to the dialog. The mask picked for a data area selects the files of a directory, the chosen
 * file is read into a layout of its own, and CopyBand adds a plain TQRBand with new elements to
 * the target report unless the band's role or name is already in use there. The first tests call
 * the functions directly on layouts built in memory. The fixture further down drives TWKCopyForm
 * over real files in a temporary directory and sees each refusal through a recording message
 * service.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "MessageService.h"
#include "report/core/BandCopy.h"
#include "report/core/LayoutCodec.h"
#include "report/forms/WKCopyForm.h"

namespace print {
namespace {

TEST(BandCopyMasks, ByDataArea) {
  struct Case {
    const char* dbName;
    // Passed as the second argument of BandCopyMask. The one row that sets it, "Aufmaß", is also
    // the one that expects *.FDM.
    bool measurementBar;
    const char* mask;
  };
  // A mask may hold several patterns separated by a semicolon, as the row for "Offene Posten"
  // does. The strings go through fromUtf8 because "Aufmaß" has a letter outside ASCII.
  for (const Case& c :
       {Case{"Bestellung", false, "*.FRE"}, Case{"Mahnungen", false, "*MAHN*.FRO"},
        Case{"Offene Posten", false, "*OP*.FRO;Vorlagen.FDC"},
        Case{"Baustellenlieferschein", false, "*.FLB"}, Case{"Aufmaß", true, "*.FDM"},
        Case{"Dokumente", false, "*.FDC"}, Case{"Kunden", false, "*.FDC"}})
    EXPECT_EQ(BandCopyMask(QString::fromUtf8(c.dbName), c.measurementBar),
              QString::fromUtf8(c.mask))
        << c.dbName;
}

// Checks three rules at once: letter case plays no part in matching, a name that fits any pattern
// of the mask is listed, and the result is sorted without regard to case. By character code
// "OPLISTE.FRO" would come before "mahnung_op.fro"; here it comes after.
TEST(BandCopyFileList, MatchesTheMaskInAnyLetterCaseSorted) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name :
       {"Vorlagen.FDC", "rech_op1.fro", "OPLISTE.FRO", "Mahn1.FRO", "mahnung_op.fro", "angebot.fdc",
        "Kunden.FR1", "bestell.fre", "alt.FD", "notiz.txt"}) {
    // Opening for writing is enough to create the file. It stays empty, since the listing is
    // expected to go by the name.
    QFile file(dir.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // A directory whose name fits *.FDC. It is in none of the expected lists, so dropping the
  // restriction to files would fail the *.FDC case.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Ordner.FDC")));
  struct Case {
    const char* mask;
    QStringList files;
  };
  // A pattern has to cover the whole name: *.FD finds "alt.FD" but neither "angebot.fdc" nor
  // "Vorlagen.FDC". "Mahn1.FRO" sorts before "mahnung_op.fro" because the digit 1 precedes the
  // letter u.
  const Case cases[] = {
      {"*OP*.FRO;Vorlagen.FDC", {"mahnung_op.fro", "OPLISTE.FRO", "rech_op1.fro", "Vorlagen.FDC"}},
      {"*MAHN*.FRO", {"Mahn1.FRO", "mahnung_op.fro"}},
      {"*.FDC", {"angebot.fdc", "Vorlagen.FDC"}},
      {"*.FR*;*.FD",
       {"alt.FD", "bestell.fre", "Kunden.FR1", "Mahn1.FRO", "mahnung_op.fro", "OPLISTE.FRO",
        "rech_op1.fro"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BandCopyFiles(dir.path(), QString::fromUtf8(c.mask)), c.files) << c.mask;
  EXPECT_EQ(kBandCopyWideMask, QStringLiteral("*.FR*;*.FD"));
  // A directory that does not exist gives an empty list, the same as one without matches.
  EXPECT_TRUE(
      BandCopyFiles(dir.filePath(QStringLiteral("fehlt")), QStringLiteral("*.FDC")).isEmpty());
}

// A source band carrying one element of each kind, with properties off their defaults.
TQRBand& BuildRichBand(TWKLayoutForm& form, TWKQuickRep& report) {
  // The source is a TQRGroup on purpose: the copy test expects a plain TQRBand, so a copy that
  // kept the class of its source would be noticed.
  auto& band = form.AddBand<TQRGroup>(report, QStringLiteral("QRBandSumme"));
  band.BandType = TQRBandType::rbGroupFooter;
  band.Hint = QStringLiteral("NettoSummary");
  // The first value is the height, which the copy test reads back as 18.5.
  band.size = {18.5, 3, 4, 190};
  band.ForceNewPage = true;

  // The one element here with a name. The copy is expected to have none, which keeps element names
  // of the template out of the target layout.
  auto& label = form.AddElement<TWKLabel>(band, QStringLiteral("Text1"));
  label.size = {4.5, 10.25, 2, 30};
  label.Caption = QStringLiteral("Nettosumme");
  label.look.AutoStretch = true;
  label.look.Alignment = TAlignment::taRightJustify;
  label.look.Font = {QStringLiteral("Courier New"), -16, fsBold, 0x0000FF};
  label.look.ParentFont = false;
  label.look.Color = 0x00FFEE;
  label.look.Transparent = true;  // not taken along
  label.VarName = QStringLiteral("Netto");
  label.Format = QStringLiteral("##,###.##");
  label.Datatype = TPictureDataType::pftDouble;
  label.EuroFaktor = 1.95583;

  auto& data = form.AddElement<TWKDBLabel>(band);
  data.size = {4, 50, 2, 25};
  data.Caption = QStringLiteral("Summe01");
  data.VarName = QStringLiteral("S1");
  data.VAFieldName = QStringLiteral("Summe01");
  data.BaseName = QStringLiteral("FKT");

  // Stands third among eight elements, so the copy test also proves that the elements behind a
  // skipped one still arrive and keep their order.
  auto& barcode = form.AddElement<TWKBarcode>(band);
  barcode.size = {10, 80, 1, 30};
  barcode.VarName = QStringLiteral("Nummer");

  auto& expr = form.AddElement<TWKExpr>(band);
  expr.size = {4, 120, 2, 25};
  expr.VarName = QStringLiteral("Brutto");
  expr.Formel = QStringLiteral("Netto*1,19");
  expr.BaseName = QStringLiteral("FKT");
  expr.Format = QStringLiteral("#.##");
  expr.look.Alignment = TAlignment::taCenter;
  expr.Expression = QStringLiteral("SUM(x)");  // not taken along

  auto& rich = form.AddElement<TWKRichText>(band);
  rich.size = {8, 0, 8, 190};
  rich.Lines = {QStringLiteral("Zeile 1"), QStringLiteral("Zeile 2")};
  rich.VarName = QStringLiteral("Schluss");
  rich.VAFieldName = QStringLiteral("Text");
  rich.BaseName = QStringLiteral("TXT");
  rich.DocBaseName = QStringLiteral("Doc");
  rich.look.Font.name = QStringLiteral("Times New Roman");
  rich.look.Color = 0x101010;

  auto& image = form.AddElement<TWKImage>(band);
  // The length is given explicitly so that the data is exactly these four bytes, without depending
  // on a terminating zero.
  image.Picture = {QStringLiteral("BMP"), QByteArray("BM\x01\x02", 4)};
  image.size = {10, 150, 1, 20};
  image.Stretch = true;  // not taken along

  auto& shape = form.AddElement<TWKShape>(band);
  shape.size = {0.3, 0, 17, 190};
  shape.Shape = TQRShapeType::qrsHorLine;
  shape.penColor = 0x808080;
  shape.penWidth = 2;
  shape.penStyle = TPenStyle::psDash;
  shape.brushColor = 0x00FF00;
  shape.brushStyle = TBrushStyle::bsClear;

  auto& sys = form.AddElement<TWKSysData>(band);
  sys.size = {4, 170, 2, 20};
  sys.Data = TQRSysDataType::qrsPageNumber;
  sys.look.Font.height = -11;
  sys.look.Color = 0x333333;
  sys.Text = QStringLiteral("Seite ");  // not taken along
  return band;
}

TEST(BandCopy, TheCopyTakesTheBandAndItsElementsButNoBarcode) {
  TWKLayoutForm sourceForm;
  TWKQuickRep& sourceReport = sourceForm.AddReport();
  const TQRBand& source = BuildRichBand(sourceForm, sourceReport);
  TWKLayoutForm form;
  TWKQuickRep& report = form.AddReport();

  // Source and target are separate forms, as in the dialog, where the template has a layout of its
  // own. The copy must therefore belong to the target report and be the last of its bands.
  TQRBand* copy = CopyBand(form, report, source);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->ClassName(), TQRBand::kClassName);
  EXPECT_EQ(copy->Report(), &report);
  EXPECT_EQ(report.Bands().back(), copy);
  EXPECT_EQ(copy->Name(), QStringLiteral("QRBandSumme"));
  EXPECT_EQ(copy->Hint, QStringLiteral("NettoSummary"));
  EXPECT_EQ(copy->BandType, TQRBandType::rbGroupFooter);
  EXPECT_EQ(copy->size.height, 18.5);
  // The source has ForceNewPage set, so false here shows that the copy leaves this property at its
  // default instead of cloning the whole band.
  EXPECT_FALSE(copy->ForceNewPage);

  const auto& elements = copy->Elements();
  // Eight source elements less the barcode. This must stop the test on failure, because the code
  // below indexes up to elements[6].
  ASSERT_EQ(elements.size(), 7u);
  const std::string_view classes[] = {"TWKLabel", "TWKDBLabel", "TWKExpr",   "TWKRichText",
                                      "TWKImage", "TWKShape",   "TWKSysData"};
  // The index into the source runs apart from i once the barcode is passed. For i = 0 and 1 both
  // are equal; at i = 2 the source has the barcode, so s moves to 3 and stays one ahead, ending at
  // 7 for i = 6.
  std::size_t s = 0;
  for (std::size_t i = 0; i < elements.size(); ++i, ++s) {
    if (source.Elements()[s]->ClassName() == TWKBarcode::kClassName) ++s;
    EXPECT_EQ(elements[i]->ClassName(), classes[i]);
    EXPECT_EQ(elements[i]->size, source.Elements()[s]->size) << classes[i];
    EXPECT_EQ(elements[i]->Report(), &report);
  }

  // The casts below are unchecked and depend on the order compared in the loop above. A new kind
  // of element in BuildRichBand shifts the indexes and needs an entry in classes as well.
  const auto& fromLabel = static_cast<const TWKLabel&>(*source.Elements()[0]);
  const auto& label = static_cast<const TWKLabel&>(*elements[0]);
  EXPECT_EQ(label.Caption, fromLabel.Caption);
  EXPECT_EQ(label.look.Font, fromLabel.look.Font);
  EXPECT_FALSE(label.look.ParentFont);
  EXPECT_EQ(label.look.Alignment, TAlignment::taRightJustify);
  EXPECT_TRUE(label.look.AutoStretch);
  // BuildRichBand never touches AutoSize, yet the copy must have it off; the data label below is
  // held to the same rule.
  EXPECT_FALSE(label.look.AutoSize);
  EXPECT_EQ(label.look.Color, 0x00FFEE);
  EXPECT_FALSE(label.look.Transparent);
  EXPECT_EQ(label.VarName, QStringLiteral("Netto"));
  EXPECT_EQ(label.Format, fromLabel.Format);
  EXPECT_EQ(label.Datatype, TPictureDataType::pftDouble);
  EXPECT_EQ(label.EuroFaktor, 1.95583);
  EXPECT_TRUE(label.Name().isEmpty());

  const auto& data = static_cast<const TWKDBLabel&>(*elements[1]);
  EXPECT_EQ(data.VAFieldName, QStringLiteral("Summe01"));
  EXPECT_EQ(data.BaseName, QStringLiteral("FKT"));
  EXPECT_EQ(data.Caption, QStringLiteral("Summe01"));
  EXPECT_FALSE(data.look.AutoSize);

  const auto& expr = static_cast<const TWKExpr&>(*elements[2]);
  EXPECT_EQ(expr.Formel, QStringLiteral("Netto*1,19"));
  EXPECT_EQ(expr.VarName, QStringLiteral("Brutto"));
  EXPECT_EQ(expr.BaseName, QStringLiteral("FKT"));
  EXPECT_EQ(expr.Format, QStringLiteral("#.##"));
  EXPECT_EQ(expr.look.Alignment, TAlignment::taCenter);
  EXPECT_TRUE(expr.Expression.isEmpty());

  const auto& rich = static_cast<const TWKRichText&>(*elements[3]);
  EXPECT_EQ(rich.Lines, (QStringList{QStringLiteral("Zeile 1"), QStringLiteral("Zeile 2")}));
  EXPECT_EQ(rich.VarName, QStringLiteral("Schluss"));
  EXPECT_EQ(rich.VAFieldName, QStringLiteral("Text"));
  EXPECT_EQ(rich.BaseName, QStringLiteral("TXT"));
  EXPECT_EQ(rich.DocBaseName, QStringLiteral("Doc"));
  EXPECT_EQ(rich.look.Font.name, QStringLiteral("Times New Roman"));
  EXPECT_EQ(rich.look.Color, 0x101010);

  const auto& image = static_cast<const TWKImage&>(*elements[4]);
  EXPECT_EQ(image.Picture.data, QByteArray("BM\x01\x02", 4));
  EXPECT_EQ(image.Picture.format, QStringLiteral("BMP"));
  EXPECT_FALSE(image.Stretch);

  const auto& shape = static_cast<const TWKShape&>(*elements[5]);
  EXPECT_EQ(shape.Shape, TQRShapeType::qrsHorLine);
  EXPECT_EQ(shape.penColor, 0x808080);
  EXPECT_EQ(shape.penWidth, 2);
  EXPECT_EQ(shape.penStyle, TPenStyle::psDash);
  EXPECT_EQ(shape.brushColor, 0x00FF00);
  EXPECT_EQ(shape.brushStyle, TBrushStyle::bsClear);

  const auto& sys = static_cast<const TWKSysData&>(*elements[6]);
  EXPECT_EQ(sys.Data, TQRSysDataType::qrsPageNumber);
  EXPECT_EQ(sys.look.Font.height, -11);
  EXPECT_EQ(sys.look.Color, 0x333333);
  EXPECT_TRUE(sys.Text.isEmpty());
}

// Role and name are compared crosswise. A source band with the role "Fuss" is refused because a
// band without a role is known by that name, and a source band named "PageHeader" is refused
// because that role is present. A band with neither role nor name has nothing to be known by and
// is refused too.
TEST(BandCopy, ABandIsFreeOnlyWhenNeitherItsRoleNorItsNameIsTaken) {
  TWKLayoutForm form;
  TWKQuickRep& report = form.AddReport();
  auto& present = form.AddBand<TQRBand>(report, QStringLiteral("QRBandKopf"));
  present.Hint = QStringLiteral("PageHeader");
  form.AddBand<TQRBand>(report, QStringLiteral("Fuss"));  // known by its name alone
  struct Case {
    const char* hint;
    const char* name;
    bool free;
  };
  for (const Case& c : {Case{"PageHeader", "Anderer", false}, Case{"Position", "QRBandKopf", false},
                        Case{"Fuss", "Neu", false}, Case{"", "PageHeader", false},
                        Case{"", "Fuss", false}, Case{"", "", false}, Case{"Position", "", true},
                        Case{"", "QRBandNeu", true}, Case{"Position", "QRBandPos", true}}) {
    // Each case gets a fresh source form, so the target form is the only state carried from one
    // case to the next.
    TWKLayoutForm sourceForm;
    auto& band = sourceForm.AddBand<TQRBand>(sourceForm.AddReport(), QString::fromUtf8(c.name));
    band.Hint = QString::fromUtf8(c.hint);
    EXPECT_EQ(BandIsFree(report, band), c.free) << c.hint << " / " << c.name;
    // A refused copy must leave no trace, not even a component that belongs to no band, so all
    // components of the form are counted rather than the bands.
    const std::size_t before = form.Components().size();
    EXPECT_EQ(CopyBand(form, report, band) != nullptr, c.free);
    // Takes the accepted copy out again. Two of the accepted cases have the role "Position"; if
    // the first copy stayed, the second would be refused.
    if (c.free) form.Remove(*report.Bands().back());
    EXPECT_EQ(form.Components().size(), before);
  }
}

// The dialog over a form directory below the root, with the template file written there.
class BandCopyDialogTest : public ::testing::Test {
 protected:
  // Builds both sides of a copy: the template file on disk and the target layout in form_. The
  // order of the template's bands matters, as the tests address them by row: 0 page header, 1
  // TitelLosSummary, 2 Position, 3 "Fuss", 4 the band without role and name.
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    ASSERT_TRUE(QDir(root_.path()).mkdir(QStringLiteral("Formulare")));
    auto messages = std::make_unique<RecordingMessageService>();
    // The pointer has to be taken before the move below, which leaves the local unique_ptr empty.
    // The tests read the recorded messages through it until TearDown takes the service out again.
    messages_ = messages.get();
    SetMessageService(std::move(messages));

    TWKLayoutForm templ;
    TWKQuickRep& source = templ.AddReport(QStringLiteral("QuickRep1"));
    auto& header = templ.AddBand<TQRBand>(source, QStringLiteral("QRBandKopf"));
    header.BandType = TQRBandType::rbPageHeader;
    header.Hint = QStringLiteral("PageHeader");
    header.size.height = 60;
    auto& address = templ.AddElement<TWKDBLabel>(header, QStringLiteral("Name1"));
    address.VAFieldName = QStringLiteral("Name1");
    address.size = {5, 20, 40, 80};
    auto& code = templ.AddElement<TWKBarcode>(header, QStringLiteral("Strichcode"));
    code.size = {10, 150, 5, 40};
    templ.AddBand<TQRBand>(source, QStringLiteral("QRBandTL")).Hint =
        QStringLiteral("TitelLosSummary");
    templ.AddBand<TQRBand>(source, QStringLiteral("QRBandPos")).Hint = QStringLiteral("Position");
    templ.AddBand<TQRBand>(source, QStringLiteral("Fuss"));
    templ.AddBand<TQRBand>(source);
    QString error;
    ASSERT_TRUE(WriteLayoutFile(FormDir() + QStringLiteral("/Vorlagen.FDC"), templ, &error))
        << error.toStdString();
    // Fits *.FDC, so it is listed, but its content is no layout and reading it fails. The text
    // reaches the disk at the latest when the QFile closes at the end of SetUp, before a test
    // opens the dialog.
    QFile broken(FormDir() + QStringLiteral("/Kaputt.FDC"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("kein Formular");
    // Fits *.FR* but not *.FDC, so it appears once F8 has widened the mask.
    QFile other(FormDir() + QStringLiteral("/Liste.FR1"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));

    report_.DBName = QStringLiteral("Dokumente");
    auto& present = form_.AddBand<TQRBand>(report_, QStringLiteral("Kopf"));
    present.BandType = TQRBandType::rbPageHeader;
    present.Hint = QStringLiteral("PageHeader");
    // A band of another role under the name of the template's position band.
    form_.AddBand<TQRBand>(report_, QStringLiteral("QRBandPos")).Hint = QStringLiteral("Text");
  }
  void TearDown() override { SetMessageService(nullptr); }

  QString FormDir() const { return root_.path() + QStringLiteral("/Formulare"); }
  std::unique_ptr<TWKCopyForm> Open(const QString& mask = QStringLiteral("*.FDC")) {
    // The firm settings store the form directory relative to the root, in any letter case.
    auto dialog = std::make_unique<TWKCopyForm>(report_, form_, mask, QStringLiteral("FORMULARE\\"),
                                                root_.path() + u'/');
    dialog->show();
    return dialog;
  }
  // Chooses a file as a double click would, calling the handler directly. A failed assertion ends
  // this helper alone and the test goes on, so the checks after a call may fail as a consequence.
  void Read(TWKCopyForm& dialog, const QString& file) {
    const auto items = dialog.FileListBox1()->findItems(file, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << file.toStdString();
    dialog.FileListBox1()->setCurrentItem(items.front());
    dialog.FileListBox1DblClick();
  }
  QStringList Lines(const QListWidget& list) {
    QStringList lines;
    for (int i = 0; i < list.count(); ++i) lines << list.item(i)->text();
    return lines;
  }
  // The row may lie past the end of the list. Then no line is current when the handler runs, which
  // is how the test with the unreadable file uses it.
  void CopyLine(TWKCopyForm& dialog, int row) {
    dialog.BandBox()->setCurrentRow(row);
    dialog.BandBoxDblClick();
  }
  // Finds the first band with this Hint, or null if no band has it.
  TQRBand* BandByRole(const QString& role) {
    for (TQRBand* band : report_.Bands())
      if (band->Hint == role) return band;
    return nullptr;
  }

  QTemporaryDir root_;
  RecordingMessageService* messages_ = nullptr;
  TWKLayoutForm form_;
  // Must stay below form_: members are initialised in the order they are declared, and this
  // reference is bound to a report that form_ creates and owns.
  TWKQuickRep& report_ = form_.AddReport(QStringLiteral("QuickRep1"));
};

TEST_F(BandCopyDialogTest, ShowingListsTheFilesAndF8WidensTheMask) {
  auto dialog = Open();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Bänder kopieren"));
  EXPECT_EQ(Lines(*dialog->FileListBox1()),
            (QStringList{QStringLiteral("Kaputt.FDC"), QStringLiteral("Vorlagen.FDC")}));
  // The wide mask replaces the first one instead of adding to it, so both .FDC files leave the
  // list and "Liste.FR1" is all that remains.
  QTest::keyClick(dialog->FileListBox1(), Qt::Key_F8);
  EXPECT_EQ(dialog->Mask(), kBandCopyWideMask);
  EXPECT_EQ(Lines(*dialog->FileListBox1()), QStringList{QStringLiteral("Liste.FR1")});
}

TEST_F(BandCopyDialogTest, PageHeaderIsRefusedWhilePresentAndCopiedOnceDeleted) {
  auto dialog = Open();
  Read(*dialog, QStringLiteral("Vorlagen.FDC"));
  // A known role is shown as a German caption, a band without a role by its name, and a band with
  // neither by a fixed text. It is listed all the same, though it cannot be copied.
  EXPECT_EQ(Lines(*dialog->BandBox()),
            (QStringList{QStringLiteral("Seitenkopf 1. Seite"), QStringLiteral("Titel- Lossumme"),
                         QStringLiteral("Position"), QStringLiteral("Fuss"),
                         QStringLiteral("(Keine Bandinformationen)")}));

  const std::size_t before = form_.Components().size();
  // The layout's own page header is named "Kopf" and the template's "QRBandKopf", so it is the
  // role alone that causes the refusal.
  CopyLine(*dialog, 0);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Dieses Formularband ist schon vorhanden.\rBitte zuerst löschen."));
  EXPECT_EQ(form_.Components().size(), before);
  EXPECT_FALSE(dialog->Copied());

  ASSERT_TRUE(form_.Remove(*BandByRole(QStringLiteral("PageHeader"))));
  // Drops the refusal recorded above; the checks that follow count from zero.
  messages_->Clear();
  CopyLine(*dialog, 0);
  EXPECT_TRUE(messages_->Messages().empty());
  EXPECT_TRUE(dialog->Copied());
  const TQRBand* copy = BandByRole(QStringLiteral("PageHeader"));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Name(), QStringLiteral("QRBandKopf"));
  EXPECT_EQ(copy->BandType, TQRBandType::rbPageHeader);
  EXPECT_EQ(copy->size.height, 60);
  ASSERT_EQ(copy->Elements().size(), 1u) << "the barcode stays behind";
  EXPECT_EQ(copy->Elements()[0]->ClassName(), TWKDBLabel::kClassName);
  EXPECT_EQ(copy->Elements()[0]->size, (TQRSize{5, 20, 40, 80}));

  // The copied band keeps its name, so a second copy is refused.
  CopyLine(*dialog, 0);
  EXPECT_EQ(messages_->Messages().size(), 1u);
}

TEST_F(BandCopyDialogTest, RefusesABandWhoseNameOrKeyIsTaken) {
  auto dialog = Open();
  Read(*dialog, QStringLiteral("Vorlagen.FDC"));
  const std::size_t before = form_.Components().size();
  // The role "Position" is free in the layout, but the name "QRBandPos" is not, and the name alone
  // is enough to refuse.
  CopyLine(*dialog, 2);  // "Position" named like the layout's "Text" band
  CopyLine(*dialog, 4);  // neither role nor name
  EXPECT_EQ(messages_->Messages().size(), 2u);
  EXPECT_EQ(form_.Components().size(), before);

  CopyLine(*dialog, 3);  // no role: known by its name "Fuss"
  CopyLine(*dialog, 1);
  EXPECT_EQ(messages_->Messages().size(), 2u);
  // Two bands from SetUp and two copies. Copies are appended in the order they are made, so "Fuss"
  // from row 3 stands before the band from row 1.
  EXPECT_EQ(report_.Bands().size(), 4u);
  EXPECT_EQ(report_.Bands()[2]->Name(), QStringLiteral("Fuss"));
  EXPECT_EQ(report_.Bands()[3]->Hint, QStringLiteral("TitelLosSummary"));
}

// A good file is read first so that there are five bands to lose. Row 1 is then tried because that
// band would be free in this layout: if it survived the failed read, it would be copied and Copied
// would turn true.
TEST_F(BandCopyDialogTest, AFileThatDoesNotReadIsReportedAndListsNoBands) {
  auto dialog = Open();
  Read(*dialog, QStringLiteral("Vorlagen.FDC"));
  ASSERT_EQ(dialog->BandBox()->count(), 5);
  Read(*dialog, QStringLiteral("Kaputt.FDC"));
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
  EXPECT_FALSE(messages_->Messages()[0].text.isEmpty());
  EXPECT_EQ(dialog->BandBox()->count(), 0);
  // Nothing of the earlier file is left to copy.
  CopyLine(*dialog, 1);
  EXPECT_FALSE(dialog->Copied());
  EXPECT_EQ(report_.Bands().size(), 2u);
}

}  // namespace
}  // namespace print
