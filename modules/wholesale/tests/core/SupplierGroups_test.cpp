// Supplier groups on enciphered settings files: the group of a supplier, creating and refusing
// names, deleting a group whose box folder another group shares, a supplier gone from the address
// file, and the creation dialog's fields from a supplier record.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "wholesale/core/SupplierGroups.h"
#include "wholesale/core/UGLSettings.h"

namespace {

using namespace wholesale;

// Runs the group store against a settings file in a temporary folder, with a map in place of the
// address file. Each call of Store gives a new object, so what one step leaves for the next has to
// pass through the disk. The hooks write messages and questions into lists and reply with answer_,
// which lets a test choose the user's reply and count how often it was asked. Tests change
// suppliers_ between calls to rename a supplier or make it disappear.
class SupplierGroupsTest : public ::testing::Test {
 protected:
  // The closing slash matters, as folder and file names are appended directly. The folder itself
  // is not made here, so the first test starts without one.
  void SetUp() override { ugl_ = dir_.path() + "/UGL1/"; }

  TGroupStore Store() {
    TGroupHooks h;
    h.Info = [this](const QString& t) { messages_ << t; };
    h.Error = [this](const QString& t) { messages_ << t; };
    h.AskYesNo = [this](const QString& q) {
      questions_ << q;
      return answer_;
    };
    h.FindSupplier = [this](const QString& account) -> std::optional<T_KRE_Data> {
      // The check comes first because the operator[] below would insert an empty entry for an
      // unknown account, and the supplier would then count as present.
      if (!suppliers_.contains(account)) return std::nullopt;
      T_KRE_Data k;
      k.LiefNr = account;
      k.Name2 = suppliers_[account];
      return k;
    };
    return TGroupStore(ugl_, "KLAWUDE", h);
  }

  bool Create(const QString& name, const QString& account) {
    T_KRE_Data k;
    k.LiefNr = account;
    k.Name1 = "Firma";
    // value() gives an empty name for an unknown account and adds nothing to the map.
    k.Name2 = suppliers_.value(account);
    return Store().Create(name, k, "900100", "4711");
  }

  QTemporaryDir dir_;
  QString ugl_;
  QMap<QString, QString> suppliers_{{"70001", "Elektro Nord"}, {"70002", "Sanitär Süd"}};
  QStringList messages_, questions_;
  bool answer_ = false;
};

TEST_F(SupplierGroupsTest, GroupsOfSuppliersAndTheirFolders) {
  EXPECT_TRUE(Store().Names().isEmpty());
  ASSERT_TRUE(Create("Nord A", "70001"));
  ASSERT_TRUE(Create("Süd", "70002"));
  ASSERT_TRUE(Create("Nord B", "70001"));
  // Names come in the order of creation, not sorted.
  EXPECT_EQ(Store().Names(), QStringList({"Nord A", "Süd", "Nord B"}));
  EXPECT_TRUE(QDir(ugl_ + "70001").exists());

  const std::optional<TGrpData> g = Store().GroupOfSupplier("70001");
  ASSERT_TRUE(g);
  // Nord A and Nord B both belong to 70001; the group created first is the one returned.
  EXPECT_EQ(g->GroupName, "Nord A");
  EXPECT_FALSE(Store().GroupOfSupplier("70009"));
  EXPECT_TRUE(Store().InfoText("Süd").contains("Sanitär Süd"));
  EXPECT_TRUE(Store().InfoText("Süd").contains("Lief.Nr.:\t900100"));

  // A box folder two groups share stays until the last of them goes.
  QFile f(ugl_ + "70001/A0071214.001");
  // The file makes the folder non-empty, so the last deletion has to remove contents as well.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  ASSERT_TRUE(Store().Delete("Nord A"));
  EXPECT_TRUE(QFile::exists(ugl_ + "70001/A0071214.001"));
  ASSERT_TRUE(Store().Delete("Nord B"));
  EXPECT_FALSE(QDir(ugl_ + "70001").exists());
  EXPECT_EQ(Store().Names(), QStringList{"Süd"});

  // The file is one enciphered line: the group names are in no clear text.
  QFile settings(ugl_ + "UGL_set2.dat");
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  EXPECT_FALSE(settings.readAll().contains("Süd"));
}

TEST_F(SupplierGroupsTest, NamesTheFileCannotHoldAreRefused) {
  ASSERT_TRUE(Create("Nord", "70001"));
  struct Case {
    QString name, account, liefNr, kundenNr, message;
  } cases[] = {
      {"", "70001", "1", "2", "Bitte geben Sie den Gruppennamen an."},
      {"X", "", "1", "2", "Bitte wählen Sie einen Lieferanten aus."},
      {"X", "70001", "", "2", "Bitte geben Sie eine Lieferanten-Nummer des Lieferanten an."},
      {"X", "70001", "1", "", "Bitte geben Sie die Kunden-Nummer beim Lieferanten an."},
      {"Nord", "70001", "1", "2", "Diese Gruppe existiert bereits."},
      {"Proxy", "70001", "1", "2", "Diese Gruppe existiert bereits."},
      {"[x]", "70001", "1", "2",
       "Der Gruppenname darf weder eckige Klammern noch einen Zeilenumbruch enthalten."},
      {"a\nb", "70001", "1", "2",
       "Der Gruppenname darf weder eckige Klammern noch einen Zeilenumbruch enthalten."},
      {"X", "../x", "1", "2", "Die Lieferanten-Nummer ../x kann kein Ordnername sein."},
      {"nord", "70001", "1", "2", ""},
  };
  // CheckNew returns the message to show, and an empty string means accepted. Each refused row
  // breaks one rule. "Proxy" counts as existing though no such group was created, because the
  // settings file uses that section for the proxy. "nord" passes beside "Nord", as names are
  // case-sensitive. The account "../x" fails because the account also names the box folder.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    EXPECT_EQ(Store().CheckNew(c.name, c.account, c.liefNr, c.kundenNr), c.message);
  }
  EXPECT_FALSE(Create("Proxy", "70001"));
  EXPECT_EQ(Store().Names(), QStringList{"Nord"});

  // A file of another pass phrase is reported and stays as it was.
  QFile settings(ugl_ + "UGL_set2.dat");
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  const QByteArray bytes = settings.readAll();
  // An open QFile cannot be opened again, and the second opening below also puts the reading
  // position back to the start.
  settings.close();
  TGroupStore other(ugl_, "ANDERS", {});
  EXPECT_TRUE(other.Names().isEmpty());
  // Names is empty for a new file too; Readable is what tells a file that could not be deciphered
  // from one without groups.
  EXPECT_FALSE(other.Readable());
  EXPECT_FALSE(other.Delete("Nord"));
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  EXPECT_EQ(settings.readAll(), bytes);
}

TEST_F(SupplierGroupsTest, ASupplierGoneFromTheAddressFileAsksOnce) {
  ASSERT_TRUE(Create("Nord", "70001"));
  EXPECT_EQ(Store().TakeOver("Nord"), TGroupStore::TTakeOver::Chosen);
  EXPECT_TRUE(questions_.isEmpty());
  suppliers_["70001"] = "Elektro Nord GmbH";
  Store().TakeOver("Nord");
  // Read through a new store, so the changed name must have been saved by TakeOver and not just
  // held in memory.
  EXPECT_EQ(Store().Value("Nord", "LieferantName2"), "Elektro Nord GmbH");

  suppliers_.remove("70001");
  EXPECT_EQ(Store().TakeOver("Nord"), TGroupStore::TTakeOver::Chosen);
  // With the answer No the group is still chosen; Yes returns Delete to the caller. The list keeps
  // growing, hence 1 here and 2 after the second call.
  EXPECT_EQ(questions_.size(), 1);
  answer_ = true;
  EXPECT_EQ(Store().TakeOver("Nord"), TGroupStore::TTakeOver::Delete);
  EXPECT_EQ(questions_.size(), 2);
}

TEST_F(SupplierGroupsTest, CurrentGroupAndCreationFields) {
  ASSERT_TRUE(Create("Nord", "70001"));
  {
    // What Create stored survives this save: the box below still reads 4711 and 900100.
    Tsaver s(ugl_ + "UGL_set2.dat", "KLAWUDE", true);
    s.PutSectionValue("Nord", "FTP_aktiv", true, "1");
    s.PutSectionValue("Proxy", "PROXY_Host", true, "proxy.local");
    // This group gets a supplier account but no other value, which leads to the error message
    // expected below.
    s.PutSectionValue("Ohne", "LieferantNr", true, "70002");
    ASSERT_TRUE(s.Save());
  }
  TDataBox box({"Nord", "70001"}, ugl_, "KLAWUDE", [this](const QString& t) { messages_ << t; });
  EXPECT_TRUE(box.FtpData.FtpActive);
  EXPECT_EQ(box.FtpData.ProxyHost, "proxy.local");
  EXPECT_EQ(box.UGL_KundenNr, "4711");
  EXPECT_EQ(box.UGL_LiefNr, "900100");
  EXPECT_EQ(box.GetBoxPath(), ugl_ + "70001/");
  EXPECT_TRUE(messages_.isEmpty());

  TDataBox without({"Ohne", "70002"}, ugl_, "KLAWUDE",
                   [this](const QString& t) { messages_ << t; });
  EXPECT_FALSE(without.FtpData.FtpActive);
  // The proxy host stays empty here even though the file has a Proxy section.
  EXPECT_TRUE(without.FtpData.ProxyHost.isEmpty());
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].startsWith("Schwerer Fehler :"));

  T_KRE_Data k;
  k.LiefNr = "70001";
  k.Name2 = "  Elektro Nord  ";
  // A customer number of "0" counts as none and gives an empty field, while "815" is taken as it
  // is.
  k.KundenNr = "0";
  const TNewGroupFields f = FieldsFromSupplier(k);
  EXPECT_EQ(f.Name, "Elektro Nord");
  EXPECT_EQ(f.KundenNr, "");
  EXPECT_EQ(f.Account, "70001");
  k.KundenNr = "815";
  EXPECT_EQ(FieldsFromSupplier(k).KundenNr, "815");
}

}  // namespace
