// The export's way to the data: the installation check, the database object, the field readers,
// the postcode split and the two record readers on a firm's database.
#include <gtest/gtest.h>

#include "DatevFixture.h"
#include "accounting/core/DatevExport.h"
#include "accounting/core/KundenLieferanten.h"
#include "accounting/core/Rechnungsbuch.h"

namespace {

using accounting::TKundeLieferant;
using accounting::TRechnungsbuch;
using accounting_test::DatevTest;
using accounting_test::Invoice;

// The files appear step by step: none, the description alone, the writer alone, both. While the
// writer is missing it is the one named, even if both are. Empty files are enough, so only their
// presence counts.
TEST_F(DatevTest, InstallationNeedsTheWriterAndItsFormatDescription) {
  const QString missingWriter =
      "Datev wurde nicht korrekt installiert! (Fehler: libSelf32.so fehlt)";
  const QString missingIni = "Datev wurde nicht korrekt installiert! (Fehler: Datev.ini fehlt)";
  EXPECT_EQ(accounting::InstallationError(ProgramFolder), missingWriter);
  WriteFile(ProgramFolder + "Datev.ini", "");
  EXPECT_EQ(accounting::InstallationError(ProgramFolder), missingWriter);
  QFile::remove(ProgramFolder + "Datev.ini");
  WriteFile(ProgramFolder + "libSelf32.so", "");
  EXPECT_EQ(accounting::InstallationError(ProgramFolder), missingIni);
  WriteFile(ProgramFolder + "Datev.ini", "");
  EXPECT_EQ(accounting::InstallationError(ProgramFolder), "");
}

TEST_F(DatevTest, ConnectFindsTheDataSetAndTheFoldersOfTheFirm) {
  EXPECT_EQ(database_->DataPath, DataPath());
  // The interface folder is made of the data path, "Datev" and the digit of the firm.
  EXPECT_EQ(database_->InterfaceFolder, DataPath() + "Datev1/");
  EXPECT_EQ(database_->ProgramFolder, ProgramFolder);
  EXPECT_EQ(database_->Firm, "1");

  // "Standard" in this exact spelling means the default set and leaves the name empty. Of the firm
  // only the first digit counts, so "12" opens firm 1. A data set name is cut to eight characters:
  // Filiale123 becomes Filiale1.
  struct Case {
    const char* firm;
    const char* dataSet;
    const char* expectedFirm;
    const char* expectedDataSet;
  } cases[] = {
      {"1", "Standard", "1", ""},
      {"12", "", "1", ""},
      {"1", "standard", "1", "standard"},
      {"1", "Filiale123", "1", "Filiale1"},
  };
  // "standard" in other case is a data set of its own with its own DDF file.
  WriteFile(Root() + "SYSTEM/DDF_DIR.standard", "DATA\\BASE\\\r\nWERKORA\r\n");
  // The file carries the shortened name, because that is the one looked up.
  WriteFile(Root() + "SYSTEM/DDF_DIR.Filiale1", "DATA\\BASE\\\r\nWERKORA\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.firm) + "/" + c.dataSet);
    auto db = Connect(c.firm, c.dataSet);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->Firm, c.expectedFirm);
    // The fixture's values_ is filled anew by each Connect, so it shows this case and not the
    // connection made in SetUp.
    EXPECT_EQ(values_.DataSetName, c.expectedDataSet);
    EXPECT_EQ(db->InterfaceFolder, DataPath() + "Datev" + c.expectedFirm + "/");
  }
}

TEST_F(DatevTest, AnEmptyFirmDigitReachesNoFirmFile) {
  // Drops anything SetUp may have caused, so that the count below is about this call only.
  messages_->Clear();
  EXPECT_EQ(Connect("", ""), nullptr);
  EXPECT_EQ(values_.FirmNo, "");
  ASSERT_EQ(Texts().size(), 1);
  // Only the heading is compared. The detail after it is not pinned.
  EXPECT_TRUE(Texts()[0].startsWith("Fehler beim Aufruf des Formulars!\n"))
      << Texts()[0].toStdString();
}

TEST_F(DatevTest, ADatabaseThatIsNotThereIsRefused) {
  // Overwrites the fixture's file with a directory that does not exist. The second Connect has to
  // read it again, not reuse what the first one found.
  WriteFile(Root() + "SYSTEM/DDF_DIR", "DATA\\WEG\\\r\nWERKORA\r\n");
  messages_->Clear();
  EXPECT_EQ(Connect("1", ""), nullptr);
  ASSERT_EQ(Texts().size(), 1);
  EXPECT_TRUE(Texts()[0].startsWith("Fehler beim Aufruf des Formulars!\n"))
      << Texts()[0].toStdString();
}

// Three situations have to be kept apart: a null field gives a neutral value in silence, a field
// that is not there also gives a message, and a closed table gives null in silence.
TEST_F(DatevTest, FieldReadersGiveNeutralValuesForNullMissingAndClosed) {
  AddInvoices({{"A", 7, QDate(2007, 3, 1), 119.0, 19, "10001", 8400}});
  ASSERT_TRUE(database_->OpenTable("REA"));
  TBTRVTable* rea = database_->View("REA");
  rea->First();
  messages_->Clear();
  bool isNull = false;
  // ZielDatum, ID were never written: null.
  EXPECT_EQ(accounting::ReadIntField(*messages_, rea, "Sachkonto", isNull), 8400);
  EXPECT_FALSE(isNull);
  // Trimmed, so padding around the stored text doesn't matter.
  EXPECT_EQ(accounting::ReadTextField(*messages_, rea, "Konto", isNull).trimmed(), "10001");
  EXPECT_FALSE(isNull);
  // Null gives an invalid date, not day 0, and nothing is told.
  EXPECT_FALSE(accounting::ReadDateField(*messages_, rea, "ZielDatum").isValid());
  EXPECT_TRUE(Texts().isEmpty());

  // The result is 0, as it could be for a real value, so isNull is what tells the two apart. The
  // message names the table's file and the field.
  EXPECT_EQ(accounting::ReadIntField(*messages_, rea, "GibtEsNicht", isNull), 0);
  EXPECT_TRUE(isNull);
  ASSERT_EQ(Texts().size(), 1);
  EXPECT_EQ(Texts()[0],
            "Fehler: Fehler beim auslesen der Datenbank. \nTabelle: WR_REA_1.DAT\nFeldname: "
            "GibtEsNicht");
  EXPECT_EQ(accounting::ReadRealField(*messages_, rea, "GibtEsNicht", isNull), 0.0);
  EXPECT_TRUE(isNull);

  // Brutto was 119 a moment ago. Once the table is closed the reader gives 0 and null, and does
  // not report it as a missing field.
  rea->Close();
  messages_->Clear();
  EXPECT_EQ(accounting::ReadRealField(*messages_, rea, "Brutto", isNull), 0.0);
  EXPECT_TRUE(isNull);
  EXPECT_TRUE(Texts().isEmpty());
}

TEST(SplitPostcodeTown, SplitsAtTheFirstNonDigitAfterTheDigits) {
  // What stands before the digits stays with the postcode, as in D-12345. Without any digit the
  // whole text is the town. Spaces at the ends and around the split are dropped: "  12345   Berlin
  // " gives 12345 and Berlin.
  struct Case {
    const char* text;
    const char* postcode;
    const char* town;
  } cases[] = {
      {"12345 Berlin", "12345", "Berlin"},
      {"Berlin", "", "Berlin"},
      {"12345", "12345", ""},
      {"  12345   Berlin  ", "12345", "Berlin"},
      {"D-12345 Berlin", "D-12345", "Berlin"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    QString postcode, town;
    accounting::SplitPostcodeTown(c.text, postcode, town);
    EXPECT_EQ(postcode, c.postcode) << c.text;
    EXPECT_EQ(town, c.town) << c.text;
  }
}

TEST_F(DatevTest, FindTakesTheInvoiceOfTheNumberInThePeriod) {
  // The number 7 occurs three times. Kind and period together pick one: A7 in 2007 is account
  // 10002, while the A7 of 2006 lies outside and E7 belongs to the other side.
  AddInvoices({
      {"A", 7, QDate(2006, 11, 20), 50, 16, "10001", 8400},
      {"A", 7, QDate(2007, 2, 10), 119, 19, "10002", 8400},
      {"A", 8, QDate(2007, 2, 11), 238, 19, "10003", 8400},
      {"E", 7, QDate(2007, 2, 12), 107, 7, "70001", 3400},
  });
  TRechnungsbuch book(*database_, database_->InterfaceFolder);
  const QDate from(2007, 1, 1), to(2007, 12, 31);
  // Both failures leave no account, but only the unused number 9 gives a message. The unknown kind
  // "e" is refused in silence.
  struct Case {
    const char* number;
    const char* kind;
    bool found;
    const char* konto;
    bool message;
  } cases[] = {
      {"7", "A", true, "10002", false},  // the older invoice of the same number is passed over
      {"8", "A", true, "10003", false}, {"7", "E", true, "70001", false},
      {"7", "e", false, "", false},     {"9", "A", false, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + c.number);
    messages_->Clear();
    EXPECT_EQ(book.Find(c.number, c.kind, from, to), c.found);
    // After a miss the account is empty, so the one found in the pass before doesn't linger in the
    // reader.
    EXPECT_EQ(book.Konto, c.konto);
    EXPECT_EQ(Texts().size(), c.message ? 1 : 0);
  }
  // The messages are cleared in each pass, so what is left here comes from the last case, A9.
  EXPECT_EQ(Texts(), QStringList{"WR_REA_1.DAT(4)"});
  // The same reader has to work again after a miss and fill its fields anew.
  ASSERT_TRUE(book.Find("7", "A", from, to));
  EXPECT_EQ(book.Datum, QDate(2007, 2, 10));
  EXPECT_EQ(book.Brutto, 119);
  EXPECT_EQ(book.Sachkonto, 8400);
  EXPECT_FALSE(book.ZielDatum.isValid());

  // Only before the period: not found, and nothing to tell.
  messages_->Clear();
  // A8 is dated 11 February, before this period. The number exists, so nothing is told, unlike for
  // A9.
  EXPECT_FALSE(book.Find("8", "A", QDate(2007, 3, 1), to));
  EXPECT_TRUE(Texts().isEmpty());
  // After a miss the account is -1, which can't be confused with an invoice whose account is 0.
  EXPECT_EQ(book.Sachkonto, -1);
}

TEST_F(DatevTest, ReadTakesCustomersAndSuppliersByTheirRanges) {
  // 10000 is really in the address file, so its refusal below comes from the range and not from a
  // missing record. 69999 and 70000 are the neighbours where customers end and suppliers begin.
  AddAddresses({{"D", "10000", "Zu klein"},
                {"D", "69999", "Kunde Letzter", "Hauptstr. 1", "12345 Berlin"},
                {"K", "70000", "Lieferant Erster", "", "Hamburg"}});
  TKundeLieferant account(*database_, database_->InterfaceFolder);
  // Besides the edges there are a text that is no number and one with a digit too many. Both are
  // refused, and the fields have to be empty afterwards, though the pass before filled them.
  struct Case {
    const char* account;
    bool found;
    const char* name;
    const char* kz;
  } cases[] = {
      {"10000", false, "", ""},
      {"69999", true, "Kunde Letzter", "D"},
      {"70000", true, "Lieferant Erster", "K"},
      {"7000A", false, "", ""},
      {"100000", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    EXPECT_EQ(account.Read(c.account), c.found);
    EXPECT_EQ(account.Bezeichn, c.name);
    EXPECT_EQ(account.KZ, c.kz);
  }
  // Read again, because the last case of the loop was a miss and left the fields empty.
  ASSERT_TRUE(account.Read("69999"));
  EXPECT_EQ(account.Ort, "12345 Berlin");
  EXPECT_EQ(account.Status, 0);
}

}  // namespace
