// IBANHIN written from an address file made through the engine, and BIC and IBAN written back.
#include <gtest/gtest.h>

#include "../AdressFixture.h"

using namespace kontowandel;

namespace {

using AdressdateiTest = kontowandel_test::AdressFileTest;

// Found folders keep the spelling they have on disk, and the result ends in one slash whether or
// not the root was passed with one: the second call adds "/" to the root and must not get it
// doubled.
TEST_F(AdressdateiTest, FindsTheDataFolderInAnyCase) {
  EXPECT_EQ(StandardDatenpfad(dir_.path()), dir_.path() + QStringLiteral("/Data/Base/"));
  QTemporaryDir other;
  QDir(other.path()).mkpath(QStringLiteral("DATA/BASE"));
  EXPECT_EQ(StandardDatenpfad(other.path() + "/"), other.path() + QStringLiteral("/DATA/BASE/"));
}

// The addresses go in as P, K, D and must come out as D, K, P, so the order of the lines follows
// the kinds and not the order of entry.
TEST_F(AdressdateiTest, WritesEveryKindInOrder) {
  Add("P", "7", "370 400 44", "532");
  Add("K", "70001", "10020030", "1234567890");
  Add("D", "10001", "37040044", "53 2");
  // An address lacking either the Blz or the KontoNr gets no line and is not listed as faulty,
  // which leaves three lines from five addresses.
  Add("D", "10002", "", "532");
  Add("D", "10003", "37040044", "");
  TAdressViews views(schemaDir_);
  views.SetDatei(path_);
  const TIbanHinErgebnis result = WriteIbanHin(views, dir_.path() + QStringLiteral("/IBANHIN"));
  EXPECT_EQ(result.Fehler, "");
  EXPECT_TRUE(result.Fehlerhaft.isEmpty());
  EXPECT_EQ(result.Zeilen, 3);
  // Blanks inside the numbers are dropped before padding: "370 400 44" becomes 37040044, and "53
  // 2" becomes 532 and then 0000000532.
  EXPECT_EQ(Written(),
            "\"DE\";\"D\";\"10001\";;;37040044;0000000532;;;;;;\r\n"
            "\"DE\";\"K\";\"70001\";;;10020030;1234567890;;;;;;\r\n"
            "\"DE\";\"P\";\"7\";;;37040044;0000000532;;;;;;\r\n");
}

TEST_F(AdressdateiTest, AFaultySupplierIsListedAndTheFileStaysComplete) {
  Add("D", "10001", "37040044", "532");
  // The X makes this Blz faulty. The account is named in Fehlerhaft but its line is still written
  // and counted, and the private address after it follows as usual.
  Add("K", "70001", "1002003X", "1234");
  Add("P", "7", "37040044", "532");
  TAdressViews views(schemaDir_);
  views.SetDatei(path_);
  const TIbanHinErgebnis result = WriteIbanHin(views, dir_.path() + QStringLiteral("/IBANHIN"));
  EXPECT_EQ(result.Fehlerhaft, QStringList{QStringLiteral("- 70001")});
  EXPECT_EQ(result.Zeilen, 3);
  EXPECT_EQ(Written().count("\r\n"), 3);
}

TEST_F(AdressdateiTest, AnUnwritableFileIsReported) {
  Add("D", "10001", "37040044", "532");
  TAdressViews views(schemaDir_);
  views.SetDatei(path_);
  // The folder "fehlt" is never created, so opening the file fails. The failure comes back as text
  // in Fehler with no lines counted.
  const TIbanHinErgebnis result =
      WriteIbanHin(views, dir_.path() + QStringLiteral("/fehlt/IBANHIN"));
  EXPECT_TRUE(result.Fehler.contains(QStringLiteral("kann nicht erstellt werden")))
      << result.Fehler.toStdString();
  EXPECT_EQ(result.Zeilen, 0);
}

TEST_F(AdressdateiTest, WritesBackOnlyWhatTheCodeFound) {
  Add("D", "10001", "37040044", "532");
  // Same account with extension 1: the answer records carry no extension, and only the address
  // with extension 0 may receive the new values.
  Add("D", "10001", "37040044", "532", 1);
  Add("D", "10002", "37040044", "533");
  Add("K", "70001", "10020030", "1234");
  Add("P", "7", "10020030", "1234");
  const auto record = [](const char* kind, const char* konto, const char* bic, const char* iban,
                         const char* code) {
    // Fields not set here stay empty, as in an answer line with gaps.
    TIbanRueckSatz r;
    r.Werte[TIbanRueckSatz::Kurzzeichen] = kind;
    r.Werte[TIbanRueckSatz::Anwender] = konto;
    r.Werte[TIbanRueckSatz::BIC_Neu] = bic;
    r.Werte[TIbanRueckSatz::IBAN_Neu] = iban;
    r.Werte[TIbanRueckSatz::UMST_KZ] = code;
    return r;
  };
  // Codes 00 and 15 are taken over, 50 is refused and counted in WegenCode. The last three have a
  // good code but are not written: one lacks its BIC, one names an account that was not added, one
  // has an unknown kind. They appear in neither count.
  const std::vector<TIbanRueckSatz> records{
      record("D", "10001", "COBADEFFXXX", "DE89370400440532013000", "00"),
      record("D", "10002", "COBADEFFXXX", "DE00370400440000000533", "50"),
      record("K", "70001", "BYLADEM1001", "DE02100200300000001234", "15"),
      record("P", "7", "", "DE02100200300000001234", "00"),
      record("P", "8", "BYLADEM1001", "DE02100200300000001235", "00"),
      record("X", "7", "BYLADEM1001", "DE02100200300000001235", "00"),
  };
  TAdressViews views(schemaDir_);
  views.SetDatei(path_);
  const TUebernahmeErgebnis result = WriteBack(views, records);
  EXPECT_EQ(result.Geschrieben, 2);
  EXPECT_EQ(result.WegenCode, 1);
  // The number in the message is WegenCode, here 1, and not the 2 addresses written.
  EXPECT_TRUE(UebernahmeMeldung(result).contains(QStringLiteral("1 Einträge")));
  EXPECT_EQ(BankOf("D", "10001"), std::make_pair(QStringLiteral("COBADEFFXXX"),
                                                 QStringLiteral("DE89370400440532013000")));
  // BankOf reads through views of its own, so this checks the stored file. A null QString compares
  // equal to an empty one, so blank fields match.
  EXPECT_EQ(BankOf("D", "10001", 1), std::make_pair(QString(), QString()));
  EXPECT_EQ(BankOf("D", "10002"), std::make_pair(QString(), QString()));
  EXPECT_EQ(BankOf("K", "70001"), std::make_pair(QStringLiteral("BYLADEM1001"),
                                                 QStringLiteral("DE02100200300000001234")));
  EXPECT_EQ(BankOf("P", "7"), std::make_pair(QString(), QString()));
}

}  // namespace
