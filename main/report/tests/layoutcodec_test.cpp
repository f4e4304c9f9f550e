/*
 * Writes layouts built in memory to a temporary directory, reads them back and compares bytes,
 * object trees and fields. A layout takes three forms here: the TWKLayoutForm container, the
 * StreamObject tree of named values, and the bytes of the file. Some tests edit the tree between
 * container and file, which gives the reader input that a valid container would not produce. The
 * helpers walk the property table, so the round trip covers each property listed there without
 * naming it. Failed reads have to leave the container empty.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "report/core/LayoutCodec.h"
#include "report/core/LayoutFile.h"

namespace print {
namespace {

// The length is passed explicitly because a string_view need not end in a null character.
QString Latin(std::string_view text) {
  return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// An unreadable file gives an empty array, so two of them would compare equal. The callers
// therefore assert that writing succeeded before they compare bytes.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A value of the property's kind that is not its default, so that every property is written.
TPropertyValue NonDefault(const TPropertyInfo& info) {
  switch (info.kind) {
    case TPropertyKind::Integer:
      // Negative, so that the sign has to survive as well; the font height check in the round trip
      // test expects this same -27.
      return int64_t(-27);
    case TPropertyKind::Color:
      // Three different bytes, so a swapped byte order would give another value.
      return int64_t(0x123456);
    case TPropertyKind::Float:
      // 0.1 has no exact binary form, unlike 0.5, which a narrower number format could also hold
      // without loss.
      return 0.1;
    case TPropertyKind::String:
      // Umlauts in Windows-1252, and past 255 bytes a long string.
      return QStringLiteral("Grüße €") + QString(300, u'x');
    case TPropertyKind::Boolean:
      // std::get throws if the default is not a bool, so a Boolean entry in the table needs a bool
      // default.
      return !std::get<bool>(info.defaultValue);
    case TPropertyKind::Enum: {
      const std::string_view last = info.identifiers.back();
      // The last identifier is taken unless it is the default, and then the first: with a, b, c
      // and default c the result is a. get_if gives null for a property without such a default,
      // which also leads to the last one. The list must not be empty, and a default needs a second
      // identifier beside it.
      const auto* def = std::get_if<std::string_view>(&info.defaultValue);
      return Latin(def && *def == last ? info.identifiers.front() : last);
    }
    case TPropertyKind::Set: {
      QStringList all;
      // The set is filled with all its identifiers; the label's font style, with four flags
      // combined, is checked against this later.
      for (std::string_view ident : info.identifiers) all << Latin(ident);
      return all;
    }
    case TPropertyKind::Reference:
      // This is the name of the first band in BuildFullLayout. A reference has to name a band of
      // the same layout, or reading fails as in the "Fehlt" case.
      return QStringLiteral("Fuss");
    case TPropertyKind::FloatList:
      // Page.Values takes six numbers and the other lists take four. The round trip test finds 297
      // in pageLength, 45.5 in topMargin and the closing 85 in the label's width.
      return info.name == "Page.Values" ? std::vector<double>{5, 297, 20, 10, 45.5, 210}
                                        : std::vector<double>{4.2, 20, 45, 85};
    case TPropertyKind::Lines:
      // The empty line in the middle must stay an entry of its own, or the third line would move
      // up.
      return QStringList{QStringLiteral("Zeile 1"), QString(), QStringLiteral("Zeile 3")};
    case TPropertyKind::Picture: {
      // The length of 5 is needed because the data holds a zero byte, at which a plain C string
      // would end after "BM".
      TWKPicture picture{QStringLiteral("BMP"), QByteArray("BM\0\x01\x02", 5)};
      return picture.Stored();
    }
  }
  return {};
}

void SetEveryProperty(TQRComponent& component) {
  // ASSERT_TRUE leaves only this function. After a refused value the rest of this component stays
  // unset, while BuildFullLayout goes on with the next one and the test is already marked as
  // failed.
  for (const TPropertyInfo& info : PropertyTable(component.ClassName()))
    ASSERT_TRUE(info.set(component, NonDefault(info))) << component.ClassName() << "." << info.name;
}

// A report with a band of each class and an element of each class, every property set.
void BuildFullLayout(TWKLayoutForm& form) {
  // The order of the bands matters to the round trip test, which finds them by index: 0 is the
  // footer, 1 the child band, 2 the group and 3 the sub detail.
  TWKQuickRep& report = form.AddReport(QStringLiteral("Report"));
  TQRBand& footer = form.AddBand<TQRBand>(report, QStringLiteral("Fuss"));
  TQRChildBand& child = form.AddBand<TQRChildBand>(report, QStringLiteral("Kind"));
  TQRGroup& group = form.AddBand<TQRGroup>(report, QStringLiteral("Gruppe"));
  TQRSubDetail& sub = form.AddBand<TQRSubDetail>(report, QStringLiteral("Unter"));
  // Braced lists are evaluated from left to right, so the elements are added in the order written.
  // All components exist before a property is set, so the band "Fuss" is there when references to
  // it are assigned.
  const std::vector<TQRComponent*> components = {
      &report,
      &footer,
      &child,
      &group,
      &sub,
      &form.AddElement<TWKLabel>(footer, QStringLiteral("Label1")),
      &form.AddElement<TWKDBLabel>(footer, QStringLiteral("DBLabel1")),
      &form.AddElement<TWKExpr>(child, QStringLiteral("Expr1")),
      &form.AddElement<TWKRichText>(child, QStringLiteral("Text1")),
      &form.AddElement<TWKImage>(group, QStringLiteral("Bild1")),
      &form.AddElement<TWKShape>(group, QStringLiteral("Linie1")),
      &form.AddElement<TWKSysData>(sub, QStringLiteral("Seite1")),
      &form.AddElement<TWKBarcode>(sub, QStringLiteral("Code1")),
  };
  for (TQRComponent* c : components) SetEveryProperty(*c);
}

class LayoutCodecTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
  // without a directory.
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString Path(const QString& name) const { return dir_.filePath(name); }

  // The tree written as a file, then read into a container: false with the reader's error.
  bool ReadTree(const StreamObject& tree, TWKLayoutForm& form, QString* error) {
    const QString path = Path(QStringLiteral("Baum.FDC"));
    // EXPECT is used because ASSERT needs a function returning void. The file name is the same on
    // every call, so the loop over damaged layouts relies on the writer replacing the previous
    // file.
    EXPECT_TRUE(WriteLayoutTreeFile(path, tree));
    return ReadLayoutFile(path, form, error);
  }

  // GoogleTest builds a new fixture for each test, and QTemporaryDir removes its directory when
  // destroyed, so tests may reuse file names.
  QTemporaryDir dir_;
};

TEST_F(LayoutCodecTest, EveryClassAndPropertyRoundTripsByteEqual) {
  TWKLayoutForm form;
  BuildFullLayout(form);
  const QString first = Path(QStringLiteral("Rechnung.FDC"));
  QString error;
  ASSERT_TRUE(WriteLayoutFile(first, form, &error)) << error.toStdString();

  // Every property holds a value other than its default, so each is in the file.
  const std::optional<StreamObject> tree = ReadLayoutTreeFile(first, &error);
  ASSERT_TRUE(tree) << error.toStdString();
  ASSERT_EQ(tree->children.size(), 1u);
  // Collects the report, its bands and their elements, 1 + 4 + 8 = 13 objects. The root form is
  // left out, as it is not one of the components with a property table here.
  std::vector<const StreamObject*> objects = {&tree->children[0]};
  for (const StreamObject& band : tree->children[0].children) {
    objects.push_back(&band);
    for (const StreamObject& element : band.children) objects.push_back(&element);
  }
  ASSERT_EQ(objects.size(), 13u);
  // A property that still had its default would be missing from the file, and the count would fall
  // short of the table.
  for (const StreamObject* object : objects)
    EXPECT_EQ(object->properties.size(), PropertyTable(object->className.toStdString()).size())
        << object->className.toStdString();

  TWKLayoutForm read;
  ASSERT_TRUE(ReadLayoutFile(first, read, &error)) << error.toStdString();
  const QString second = Path(QStringLiteral("Rechnung2.FDC"));
  ASSERT_TRUE(WriteLayoutFile(second, read, &error)) << error.toStdString();
  // Equal files show that nothing was lost between reading and writing again. A value already lost
  // in the first write would be missing from both, so the fields need the checks below too.
  EXPECT_EQ(FileBytes(second), FileBytes(first));

  // The values arrive in the classes' own fields.
  TWKQuickRep* report = read.Report();
  ASSERT_NE(report, nullptr);
  ASSERT_EQ(report->Bands().size(), 4u);
  EXPECT_EQ(report->pageLength, 297);
  EXPECT_EQ(report->topMargin, 45.5);
  EXPECT_TRUE(report->onlyFirstPageFooter && report->onlyLastPageFooter);
  EXPECT_TRUE(report->FirstPageHeader && report->LastPageFooter && report->Compression);
  EXPECT_EQ(report->paperSize, TQRPaperSize::Custom);
  // The cast gives null for a band of another class, so this checks the class as well as the order
  // of the bands.
  const auto* child = dynamic_cast<const TQRChildBand*>(report->Bands()[1]);
  const auto* group = dynamic_cast<const TQRGroup*>(report->Bands()[2]);
  ASSERT_TRUE(child && group);
  // Comparing pointers shows that the stored name was resolved to a band of the container just
  // read, not to one of the source form.
  EXPECT_EQ(child->ParentBand, report->Bands()[0]);
  EXPECT_EQ(group->FooterBand, report->Bands()[0]);
  const auto* label = dynamic_cast<const TWKLabel*>(report->Bands()[0]->Elements()[0]);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Band(), report->Bands()[0]);
  EXPECT_EQ(label->size.width, 85);
  EXPECT_EQ(label->look.Font.style, fsBold | fsItalic | fsUnderline | fsStrikeOut);
  EXPECT_EQ(label->look.Font.height, -27);
  EXPECT_TRUE(label->Caption.startsWith(QStringLiteral("Grüße €")));
  const auto* image = dynamic_cast<const TWKImage*>(report->Bands()[2]->Elements()[0]);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Picture.format, QStringLiteral("BMP"));
  EXPECT_EQ(image->Picture.data, QByteArray("BM\0\x01\x02", 5));
}

TEST_F(LayoutCodecTest, DefaultsAreNotWrittenAndTheHeaderIsTheDesigners) {
  TWKLayoutForm form;
  TWKQuickRep& report = form.AddReport(QStringLiteral("Report"));
  form.AddElement<TWKLabel>(form.AddBand<TQRBand>(report, QStringLiteral("Kopf")));
  const QString path = Path(QStringLiteral("Leer.FDC"));
  ASSERT_TRUE(WriteLayoutFile(path, form));
  const QByteArray bytes = FileBytes(path);
  // The checks below read up to byte 18, so the file has to be longer than 19 bytes before they
  // run.
  ASSERT_GT(bytes.size(), 19);
  // The explicit length keeps the zero bytes inside the header, which would otherwise end the
  // string.
  EXPECT_EQ(bytes.first(11), QByteArray("\xFF\x0A\x00TFORM\x00\x30\x10", 11));
  // Puts the length together with its lowest byte first: the bytes 2C 01 00 00 give 44 + 256 =
  // 300. The top byte is widened before the shift, since a quint8 becomes a signed int and a shift
  // by 24 could reach its sign bit.
  const quint32 length = quint8(bytes[11]) | quint8(bytes[12]) << 8 | quint8(bytes[13]) << 16 |
                         quint32(quint8(bytes[14])) << 24;
  // The header takes 11 fixed bytes and 4 for the length, 15 in all. The length counts what
  // follows, including the "TPF0" signature.
  EXPECT_EQ(qsizetype(length), bytes.size() - 15);
  EXPECT_EQ(bytes.mid(15, 4), QByteArray("TPF0"));

  // Only the properties without a default: the page, the band type and the sizes.
  const std::optional<StreamObject> tree = ReadLayoutTreeFile(path);
  ASSERT_TRUE(tree);
  const StreamObject& reportObject = tree->children.at(0);
  ASSERT_EQ(reportObject.properties.size(), 1u);
  EXPECT_EQ(reportObject.properties[0].name, QStringLiteral("Page.Values"));
  const StreamObject& band = reportObject.children.at(0);
  ASSERT_EQ(band.properties.size(), 2u);
  EXPECT_EQ(band.properties[0].name, QStringLiteral("BandType"));
  EXPECT_EQ(band.properties[1].name, QStringLiteral("Size.Values"));
  ASSERT_EQ(band.children.at(0).properties.size(), 1u);
  EXPECT_EQ(band.children[0].properties[0].name, QStringLiteral("Size.Values"));
}

TEST_F(LayoutCodecTest, EventsAccessReferencesAndTheFormsOwnPropertiesAreDropped) {
  TWKLayoutForm form;
  TWKQuickRep& report = form.AddReport(QStringLiteral("Report"));
  form.AddElement<TWKRichText>(form.AddBand<TQRBand>(report, QStringLiteral("Kopf")),
                               QStringLiteral("Text1"));
  std::optional<StreamObject> tree = LayoutTree(form);
  ASSERT_TRUE(tree);
  // Copied before the extra properties go in, as this is the tree that must come out at the end.
  const StreamObject clean = *tree;
  tree->properties.push_back({QStringLiteral("Caption"), StreamValue::String("Form1")});
  tree->properties.push_back({QStringLiteral("ClientHeight"), StreamValue::Integer(480)});
  StreamObject& reportObject = tree->children[0];
  reportObject.properties.push_back({QStringLiteral("VAccess"), StreamValue::Ident("VProjekt")});
  reportObject.properties.push_back(
      {QStringLiteral("OnMouseDown"), StreamValue::Ident("ReportMouseDown")});
  StreamPropertyList& text = reportObject.children[0].children[0].properties;
  for (const char* name : {"TXTAccess", "RTFAccess", "DTXAccess"})
    text.push_back({QString::fromLatin1(name), StreamValue::Ident("VText")});
  // The prefix is spelled "ON" here and "On" in the mouse event above; both spellings have to be
  // dropped.
  text.push_back({QStringLiteral("ONFillStkLangtext"), StreamValue::Ident("FillStk")});

  TWKLayoutForm read;
  QString error;
  ASSERT_TRUE(ReadTree(*tree, read, &error)) << error.toStdString();
  EXPECT_EQ(read.Report()->VAccess, nullptr);
  // Equality covers both sides: none of the extra properties is kept, and nothing else is lost
  // with them.
  EXPECT_EQ(LayoutTree(read), clean);
}

// A valid small tree, changed in one place, fails with a message and hands out nothing.
TEST_F(LayoutCodecTest, DamagedLayoutsFailWithTheContainerEmpty) {
  TWKLayoutForm form;
  TWKQuickRep& report = form.AddReport(QStringLiteral("Report"));
  TQRBand& head = form.AddBand<TQRBand>(report, QStringLiteral("Kopf"));
  form.AddBand<TQRChildBand>(report, QStringLiteral("Kind"));
  form.AddElement<TWKLabel>(head, QStringLiteral("Label1")).Caption = QStringLiteral("Rechnung");
  const std::optional<StreamObject> valid = LayoutTree(form);
  ASSERT_TRUE(valid);
  // The return type is spelled out because a deduced one would drop the reference, and the cases
  // would then change a copy.
  auto band = [](StreamObject& root) -> StreamObject& { return root.children[0].children[0]; };

  const struct {
    const char* what;
    std::function<void(StreamObject&)> change;
    const char* message;
  } cases[] = {
      {"unknown class", [&](StreamObject& r) { band(r).children[0].className = "TWKButton"; },
       "Klasse TWKButton nicht gefunden"},
      {"element class under the report", [&](StreamObject& r) { band(r).className = "TWKLabel"; },
       "TWKLabel \"Kopf\" kann nicht unter TWKQuickRep stehen"},
      {"label under the form", [&](StreamObject& r) { r.children.push_back(band(r).children[0]); },
       "TWKLabel \"Label1\" kann nicht unter TForm stehen"},
      {"element inside an element",
       [&](StreamObject& r) { band(r).children[0].children.push_back(band(r).children[0]); },
       "TWKLabel \"Label1\" kann nicht unter TWKLabel stehen"},
      {"root of another class", [](StreamObject& r) { r.className = "TDataModule"; }, "TForm"},
      {"unknown property",
       [&](StreamObject& r) {
         band(r).children[0].properties.push_back({"Caption2", StreamValue::String("x")});
       },
       "Eigenschaft Caption2 existiert nicht"},
      {"string as integer",
       [&](StreamObject& r) {
         // The label already holds the valid caption "Rechnung"; this further entry has the right
         // name but the wrong kind of value.
         band(r).children[0].properties.push_back({"Caption", StreamValue::Integer(1)});
       },
       "TWKLabel.Caption: Ungültiger Eigenschaftswert"},
      {"identifier not of the enumeration",
       [&](StreamObject& r) {
         band(r).children[0].properties.push_back({"Alignment", StreamValue::Ident("taBlock")});
       },
       "TWKLabel.Alignment"},
      {"size with three values",
       [&](StreamObject& r) {
         // Size.Values is the label's first property, ahead of the caption, so index 0 reaches it.
         // Taking one number away leaves three of the four.
         StreamValue& size = band(r).children[0].properties[0].value;
         size.list.pop_back();
       },
       "TWKLabel.Size.Values"},
      {"reference to no band",
       [](StreamObject& r) {
         // The second child of the report is the band "Kind". The name is a well-formed
         // identifier, so the failure comes from looking it up, not from its kind.
         r.children[0].children[1].properties.push_back(
             {"ParentBand", StreamValue::Ident("Fehlt")});
       },
       "\"Fehlt\" ist nicht vorhanden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new copy for each case keeps one damage from carrying over into the next.
    StreamObject tree = *valid;
    c.change(tree);
    TWKLayoutForm read;
    QString error;
    EXPECT_FALSE(ReadTree(tree, read, &error));
    EXPECT_FALSE(error.isEmpty());
    // The table holds only a part of the message, so the reader may put more around it. fromUtf8
    // is needed for the umlaut in one of the texts.
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
    EXPECT_TRUE(read.IsEmpty());
  }
}

TEST_F(LayoutCodecTest, CutAndMissingFilesFailAndAFilledContainerIsNotRead) {
  TWKLayoutForm form;
  BuildFullLayout(form);
  const QString path = Path(QStringLiteral("Auftrag.FDC"));
  ASSERT_TRUE(WriteLayoutFile(path, form));
  const QByteArray whole = FileBytes(path);
  const QString cut = Path(QStringLiteral("Kurz.FDC"));
  // The cuts fall at different places: nothing at all, one byte short of the 15-byte header, 25
  // bytes into the objects, and just before the last byte.
  for (qsizetype size : {qsizetype(0), qsizetype(14), qsizetype(40), whole.size() - 1}) {
    QFile file(cut);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(whole.first(size));
    // Closing flushes the buffered bytes, so the reader finds the full cut length on disk.
    file.close();
    TWKLayoutForm read;
    QString error;
    EXPECT_FALSE(ReadLayoutFile(cut, read, &error)) << size;
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(read.IsEmpty());
  }
  TWKLayoutForm read;
  QString error;
  EXPECT_FALSE(ReadLayoutFile(Path(QStringLiteral("Fehlt.FDC")), read, &error));
  EXPECT_TRUE(read.IsEmpty());

  // A second read into a filled container would mix two layouts.
  EXPECT_FALSE(ReadLayoutFile(path, form, &error));
  // Still the 13 components of BuildFullLayout: the refused read neither added to the container
  // nor cleared it.
  EXPECT_EQ(form.Components().size(), 13u);
}

}  // namespace
}  // namespace print
