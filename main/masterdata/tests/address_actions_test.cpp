// The rules behind the address window's actions: the dial command (never a command line), the
// clipboard text and take-over, the staff picture's box, the note files, the fields a copy or a
// phone-directory hand-over sets, and the turnover differences on a real customer record.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DataModuleFixture.h"
#include "VAccess.h"
#include "masterdata/core/AddressActions.h"
#include "masterdata/core/AddressRecord.h"

namespace {

using masterdata::AddressKind;
using masterdata::AddressLines;
using masterdata::DialCommand;
using masterdata::DialCommandFor;
using masterdata::PageFieldValue;

// Each case pairs a dial setting with a typed number. In these cases a setting that ends in a
// colon, once outer blanks and a double quote are gone, gives a URL, and other text gives a
// program with its argument held separately. A blank setting, or a number without a digit, gives
// neither.
TEST(AddressActions, DialCommandHandsOnlyDigitsAndPlus) {
  using Kind = DialCommand::Kind;
  struct Case {
    const char* setting;
    const char* number;
    Kind kind;
    const char* target;    // the URL, or the program
    const char* argument;  // the program's argument
  };
  // The first number loses its blanks, brackets and hyphen but keeps the bracketed zero: " +49 (0
  // 89) 123-45 67 " becomes +490891234567. Text after a program's name is not split off as further
  // arguments: "wr-dial; rm -rf ~" stays one program name, while the number "030; rm -rf ~"
  // shrinks to 030.
  const Case cases[] = {
      {"callto:", " +49 (0 89) 123-45 67 ", Kind::Url, "callto:+490891234567", ""},
      {"tel:", "0711/55 66", Kind::Url, "tel:07115566", ""},
      {"sip:", "+49 30 1", Kind::Url, "sip:+49301", ""},
      {"callto:\"", "(030) 12-34", Kind::Url, "callto:0301234", ""},
      {" callto: ", "1", Kind::Url, "callto:1", ""},
      {"wr-dial", "+49 (30) 12-34", Kind::Program, "wr-dial", "+49301234"},
      {"/opt/dial/wr-dial \"", "030 1", Kind::Program, "/opt/dial/wr-dial", "0301"},
      {"wr-dial; rm -rf ~", "030; rm -rf ~", Kind::Program, "wr-dial; rm -rf ~", "030"},
      {"callto:", "Zentrale", Kind::None, "", ""},
      {"callto:", "  ", Kind::None, "", ""},
      {"", "030 1234", Kind::None, "", ""},
      {"   ", "030 1234", Kind::None, "", ""},
      {"\"", "030 1234", Kind::None, "", ""},
  };
  for (const Case& c : cases) {
    // All cases share the same expectations below, so the trace is what tells which setting and
    // number failed.
    SCOPED_TRACE(std::string(c.setting) + " | " + c.number);
    const DialCommand command =
        DialCommandFor(QString::fromUtf8(c.setting), QString::fromUtf8(c.number));
    EXPECT_EQ(command.kind, c.kind);
    if (c.kind == Kind::Url) {
      EXPECT_EQ(command.url.toString(QUrl::FullyEncoded).toStdString(), c.target);
      EXPECT_TRUE(command.program.isEmpty());
    } else {
      // Covers Program and None alike: for None the table holds two empty texts, so the checks
      // demand that URL, program and argument are all empty.
      EXPECT_TRUE(command.url.isEmpty());
      EXPECT_EQ(command.program.toStdString(), c.target);
      EXPECT_EQ(command.argument.toStdString(), c.argument);
    }
  }
  // Outer blanks do not count here either: " tel: " is a configured setting, two blanks are not.
  EXPECT_TRUE(masterdata::DialingConfigured(QStringLiteral(" tel: ")));
  EXPECT_FALSE(masterdata::DialingConfigured(QStringLiteral("  ")));
}

// Covers two copies of the same six lines: the plain text, which closes up over blank name lines,
// and the address clipboard's record, where each line keeps its place.
TEST(AddressActions, CopyPutsTheFilledNameLinesOnTheClipboard) {
  // The blank third line and the null fourth one vanish from the text. The first line comes out
  // trimmed, whereas street and town keep their outer blanks, hence " Hauptstr. 1" and "12345
  // Stadt " in the expected text.
  const AddressLines customer{QStringLiteral("  Firma "),     QStringLiteral("Meier GmbH"),
                              QStringLiteral("   "),          QString(),
                              QStringLiteral(" Hauptstr. 1"), QStringLiteral("12345 Stadt ")};
  EXPECT_EQ(masterdata::ClipboardText(customer).toStdString(),
            "Firma\nMeier GmbH\n Hauptstr. 1\n12345 Stadt ");
  // Street and town stay even when empty: the address band counts on their lines.
  EXPECT_EQ(masterdata::ClipboardText({QStringLiteral("A"), {}, {}, {}, {}, {}}).toStdString(),
            "A\n\n");

  // The clipboard first holds another address with an e-mail. The copy has to replace that record
  // as a whole: Reference goes from D to N and Email ends up empty, so nothing of the earlier
  // address mixes with the new name.
  TAddressClipboard clipboard;
  TADRLongRecord before;
  before.Reference = QStringLiteral("D");
  before.Email = QStringLiteral("old@meier.de");
  clipboard.Set(before);
  // Has to be longer than kAddressLineWidth, or the check of Name1 would no longer show that the
  // line is cut.
  const QString longLine(45, u'x');
  masterdata::CopyToAddressClipboard(
      clipboard, {longLine, QStringLiteral("Meier"), QString(), QStringLiteral("z. Hd."),
                  QStringLiteral("Weg 2"), QStringLiteral("1 Ort")});
  ASSERT_TRUE(clipboard.HoldsAddress());
  const TADRLongRecord& held = clipboard.Record();
  EXPECT_EQ(held.Reference, QStringLiteral("N"));
  EXPECT_EQ(held.Name1, longLine.left(kAddressLineWidth));
  EXPECT_EQ(held.Name2, QStringLiteral("Meier"));
  // The empty third line leaves a gap, and "z. Hd." stays in Name4 rather than moving up as it
  // would in the plain text.
  EXPECT_TRUE(held.Name3.isEmpty());
  EXPECT_EQ(held.Name4, QStringLiteral("z. Hd."));
  EXPECT_EQ(held.Strasse, QStringLiteral("Weg 2"));
  EXPECT_EQ(held.Ort, QStringLiteral("1 Ort"));
  EXPECT_TRUE(held.Email.isEmpty());
}

// The text is split at LF, CR LF or CR, and its lines go to the six address fields by position.
// The search term is one of the first two lines, chosen by anschrift12.
TEST(AddressActions, TakeOverFillsLinesInOrder) {
  struct Case {
    const char* text;
    int anschrift12;
    AddressLines lines;
    const char* searchTerm;
  };
  // With 1 the first line becomes the search term, with 2 or 0 the second. " Müller " is stored
  // trimmed, and the seventh line "mehr" is dropped. In "A\rB\r\rD" the doubled CR counts as an
  // empty third line, so D lands in Postfach and not in Branche.
  const Case cases[] = {
      {"Herr\n Müller \nBau", 2, {"Herr", "Müller", "Bau", "", "", ""}, "Müller"},
      {"Meier GmbH\r\nz. Hd. Frau Schulz\r\nVertrieb\r\nHaus 3\r\nWeg 1\r\n12345 Ort\r\nmehr",
       1,
       {"Meier GmbH", "z. Hd. Frau Schulz", "Vertrieb", "Haus 3", "Weg 1", "12345 Ort"},
       "Meier GmbH"},
      {"A\rB\r\rD\rE\rF\r", 0, {"A", "B", "", "D", "E", "F"}, "B"},
      {"", 1, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const masterdata::ClipboardTakeOver taken =
        masterdata::TakeOverFromClipboard(QString::fromUtf8(c.text), c.anschrift12);
    // Qt treats a null and an empty QString as equal, so the case with {} accepts either in the
    // unfilled fields.
    EXPECT_EQ(taken.lines.Anrede, c.lines.Anrede);
    EXPECT_EQ(taken.lines.Bezeichn, c.lines.Bezeichn);
    EXPECT_EQ(taken.lines.Branche, c.lines.Branche);
    EXPECT_EQ(taken.lines.Postfach, c.lines.Postfach);
    EXPECT_EQ(taken.lines.Strasse, c.lines.Strasse);
    EXPECT_EQ(taken.lines.Ort, c.lines.Ort);
    EXPECT_EQ(taken.searchTerm.toStdString(), c.searchTerm);
  }
}

// The name check goes by the ending after the last dot, whatever its case; a dot in a folder name
// does not count. The box check places a picture inside the staff frame.
TEST(AddressActions, StaffPictureKindsAndBox) {
  for (const char* name : {"Meier.bmp", "a.b.JPG", "x.Ico", "y.wmf", "z.EMF"})
    EXPECT_TRUE(masterdata::IsLoadablePictureName(QString::fromUtf8(name))) << name;
  for (const char* name :
       {"Meier.png", "Meier.jpeg", "Meier", "bmp", "dir.bmp/Meier", "Meier.bmp~"})
    EXPECT_FALSE(masterdata::IsLoadablePictureName(QString::fromUtf8(name))) << name;

  struct Case {
    QSize picture, frame;
    QRect box;
  };
  // The numbers follow from the smaller of the two ratios frame to picture, less two pixels per
  // side length. For 300x600 that is 152/600 = 0.2533, so 76x152 becomes 74x150, and the left edge
  // is (202 - 74) / 2 = 64. A picture of at most 200x150 is not enlarged. A width of zero gives an
  // empty box instead of a division by zero.
  const Case cases[] = {
      {{400, 300}, {202, 152}, {1, 1, 200, 150}},  // f = 0.505
      {{300, 600}, {202, 152}, {64, 1, 74, 150}},
      {{200, 150}, {202, 152}, {1, 1, 200, 150}},  // fits: own size
      {{201, 150}, {202, 152}, {1, 1, 200, 149}},  // one pixel too wide: scaled
      {{50, 40}, {202, 152}, {76, 56, 50, 40}},    // small: own size, centred
      {{0, 300}, {202, 152}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.picture.width()) + "x" + std::to_string(c.picture.height()));
    EXPECT_EQ(masterdata::PictureBoxInFrame(c.picture, c.frame), c.box);
  }
}

// The account number is trimmed and gets an ending for its kind of address. An empty result means
// there is no usable file name, as for a blank number or one that contains path steps.
TEST(AddressActions, NoteFilesByKind) {
  EXPECT_EQ(masterdata::NoteFileName(AddressKind::Customer, QStringLiteral("10001")),
            QStringLiteral("10001.TXD"));
  EXPECT_EQ(masterdata::NoteFileName(AddressKind::Supplier, QStringLiteral(" 70001 ")),
            QStringLiteral("70001.TXK"));
  EXPECT_EQ(masterdata::NoteFileName(AddressKind::Staff, QStringLiteral("1000")),
            QStringLiteral("1000.TXP"));
  EXPECT_TRUE(masterdata::NoteFileName(AddressKind::Customer, QStringLiteral("  ")).isEmpty());
  EXPECT_TRUE(masterdata::NoteFileName(AddressKind::Customer, QStringLiteral("../../x")).isEmpty());

  // The endings in the filters must agree with those of NoteFileName, or the dialog would not list
  // the notes stored under these names.
  EXPECT_EQ(masterdata::NoteFileFilter(AddressKind::Customer),
            QStringLiteral("|Kundeninfo(*.TXD)|*.TXD"));
  EXPECT_EQ(masterdata::NoteFileFilter(AddressKind::Supplier),
            QStringLiteral("|Lieferanteninfo(*.TXK)|*.TXK"));
  EXPECT_EQ(masterdata::NoteFileFilter(AddressKind::Staff),
            QStringLiteral("|Personalinfo(*.TXP)|*.TXP"));
}

// Field names are compared trimmed, without regard to case and as whole words: " E-Mail " is left
// out of a copy, but "Emails" and "Url2" are still copied.
TEST(AddressActions, CopyLeavesMailAndHomepageAndPrefillsHomepage) {
  for (const char* name : {"Email", " E-Mail ", "URL", "homepage", "EMAIL"})
    EXPECT_FALSE(masterdata::IsCopiedFromOtherAddress(QString::fromUtf8(name))) << name;
  for (const char* name : {"Konto", "Key", "Bezeichn", "Telefon", "Emails", "Url2"})
    EXPECT_TRUE(masterdata::IsCopiedFromOtherAddress(QString::fromUtf8(name))) << name;

  // Only an empty homepage gets the prefix; text already there comes back unchanged.
  EXPECT_EQ(masterdata::HomepageAfterDoubleClick({}), QStringLiteral("http://www."));
  EXPECT_EQ(masterdata::HomepageAfterDoubleClick(QStringLiteral("www.meier.de")),
            QStringLiteral("www.meier.de"));
}

// The fields a hand-over sets, as "field=value" with "e:" for the e-mail record's.
std::vector<std::string> Described(const std::vector<PageFieldValue>& fields) {
  // The order of the fields is kept, so the comparisons below fix the order as well as the values.
  std::vector<std::string> out;
  for (const PageFieldValue& f : fields)
    out.push_back((f.emailRecord ? "e:" : "") + f.field.toStdString() + "=" +
                  f.value.toStdString());
  return out;
}

// GoogleTest wants one fixture class per suite, so the tests that need tables have a suite of
// their own beside the plain TEST cases.
class AddressActionsFiles : public datamodule_test::DataModuleTest {};

TEST_F(AddressActionsFiles, PhoneDirectoryFieldsPerPage) {
  masterdata::TPhoneDirectoryAddress address;
  address.Name = QStringLiteral("Müller");
  address.Anrede = QStringLiteral("Herr");
  address.Firma = QStringLiteral("Bau");
  address.Zusatz = QStringLiteral("z. Hd.");
  address.Strasse = QStringLiteral("Weg 1");
  address.Ort = QStringLiteral("12345 Stadt");
  address.Telefon = QStringLiteral("030 1");
  address.Fax = QStringLiteral("030 2");
  address.Handy = QStringLiteral("0170 3");
  address.Email = QStringLiteral("m@bau.de");
  address.Url = QStringLiteral("www.bau.de");

  // The name fills both Key and Bezeichn. E-mail and homepage belong to the separate address
  // record, marked "e:".
  const std::vector<std::string> customer = {
      "Key=Müller",      "Bezeichn=Müller",    "Anrede=Herr",      "Branche=Bau",
      "Postfach=z. Hd.", "Strasse=Weg 1",      "Ort=12345 Stadt",  "Telefon=030 1",
      "Telefax=030 2",   "AutoTelefon=0170 3", "e:Email=m@bau.de", "e:Homepage=www.bau.de"};
  EXPECT_EQ(Described(masterdata::PhoneDirectoryFields(AddressKind::Customer, address)), customer);
  // Suppliers differ in the spelling of two names alone. They are patched by position, so a change
  // to the customer list's order has to be followed here.
  std::vector<std::string> supplier = customer;
  supplier[0] = "key=Müller";
  supplier[9] = "Autotelefon=0170 3";
  EXPECT_EQ(Described(masterdata::PhoneDirectoryFields(AddressKind::Supplier, address)), supplier);
  // The staff list has no entry for company, addition or homepage, so Firma, Zusatz and Url are
  // not handed over.
  const std::vector<std::string> staff = {
      "Key=Müller",    "Bezeichn=Müller",    "Anrede=Herr",
      "Strasse=Weg 1", "Ort=12345 Stadt",    "Telefon=030 1",
      "Telefax=030 2", "Autotelefon=0170 3", "e:Email=m@bau.de"};
  EXPECT_EQ(Described(masterdata::PhoneDirectoryFields(AddressKind::Staff, address)), staff);

  // Every field named is one of its record's layout, so that the page can bind it.
  const auto hasField = [this](const char* table, const QString& field) {
    // Case is ignored, so "Key" and "key" both match whichever spelling the schema has.
    const auto& fields = Schema(table).fields;
    return std::any_of(fields.begin(), fields.end(), [&](const SchemaField& f) {
      return QString::fromStdString(f.name).compare(field, Qt::CaseInsensitive) == 0;
    });
  };
  const std::pair<AddressKind, const char*> pages[] = {{AddressKind::Customer, "DEB_Table"},
                                                       {AddressKind::Supplier, "KRE_Table"},
                                                       {AddressKind::Staff, "PER_Table"}};
  // The address is left empty because the loop looks at field names, not values.
  for (const auto& [kind, table] : pages)
    for (const PageFieldValue& f : masterdata::PhoneDirectoryFields(kind, {}))
      EXPECT_TRUE(hasField(f.emailRecord ? "ADR_Table" : table, f.field))
          << table << " " << f.field.toStdString();
}

// Each text is (previous year - this year) / this year in percent, so a drop in the previous
// year's favour is positive: month 12 gives (250 - 200) / 200 = 25,00. The record is filled in the
// buffer and not inserted.
TEST_F(AddressActionsFiles, TurnoverDifferencesPerMonth) {
  auto customer = View("DEB_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableCustomer, *customer)) << AllMessages().toStdString();
  // Must come before the values are set; the months not set afterwards count as zero in both years
  // and give 0,00.
  customer->Clear();
  customer->SetFieldValue("UmsatzVjMo3", 50.0);  // previous year: first operand
  customer->SetFieldValue("Umsatzmo3", 100.0);
  customer->SetFieldValue("UmsatzVjMo4", 80.0);  // nothing this year: +100
  customer->SetFieldValue("Umsatzmo5", 30.0);    // nothing last year: -100
  customer->SetFieldValue("UmsatzVjMo6", 1.0);
  customer->SetFieldValue("Umsatzmo6", 3.0);  // -66.666... rounded
  customer->SetFieldValue("UmsatzVjMo7", 12.5);
  customer->SetFieldValue("Umsatzmo7", 12.5);
  customer->SetFieldValue("UmSatzVjMo12", 250.0);
  customer->SetFieldValue("Umsatzmo12", 200.0);
  // The year has fields of its own and is not summed from the months: the previous year's months
  // add up to 393.5, not 381.5. From the fields, (381.5 - 345.5) / 345.5 gives the 10,42 expected.
  customer->SetFieldValue("UmsatzVJ", 381.5);
  customer->SetFieldValue("Umsatz", 345.5);

  const std::array<QString, 13> texts = masterdata::TurnoverDifferenceTexts(*customer);
  // Twelve months followed by the year, with a decimal comma and two places; "month 13" in a
  // failure therefore means the year.
  const char* expected[13] = {"0,00", "0,00", "-50,00", "100,00", "-100,00", "-66,67", "0,00",
                              "0,00", "0,00", "0,00",   "0,00",   "25,00",   "10,42"};
  for (size_t m = 0; m < 13; ++m)
    EXPECT_EQ(texts[m].toStdString(), expected[m]) << "month " << m + 1;
}

}  // namespace
