// The login check against the users file: the found user with his rights, the unknown user, the
// wrong password, the missing group, rights strings that are short or corrupt, passwords of older
// data that were kept in the clear (hashed at their first login), the creation of the main user at
// a firm's first start and database errors while the last login is written.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "UserLogin.h"
#include "UsersFixture.h"

namespace {

using namespace menu_positions;
using namespace users_test;
namespace ur = user_rights;

// Drives TUserLogin, mainly CheckPasswort, against records written with Put and read back with
// Get. A call is judged by the returned TLoginCheck, by the session state it filled or left empty
// and by the messages collected in messages_. Login() builds the object on first use and returns
// the same one afterwards, so several logins in a test share one object and one session. The two
// tests with failing writes open the login first and put an EngineTap in place after that.
constexpr char kGroupMessage[] =
    "Der Loginvorgang ist fehlgeschlagen, weil die\nBerechtigungen nicht korrekt sind. Bitte "
    "wenden\nSie sich an den Administrator, um die Gruppeneinstellung\nzu korrigieren.";

class LoginTest : public UsersTest {
 protected:
  TUserLogin& Login() {
    if (!login_) {
      login_ = std::make_unique<TUserLogin>(controll_, session_, QStringLiteral("Admin"));
      // ASSERT_TRUE needs a function that returns void, so a failed Open is only noted here and
      // the test runs on.
      EXPECT_TRUE(login_->Open());
      // Answers the question for a new main password. The lambda reads newPassword_ at the moment
      // of the call, so a test can change the answer between two logins; an empty optional means
      // the question was cancelled.
      login_->AskMainPassword = [this]() -> std::optional<QString> {
        ++asked_;
        return newPassword_;
      };
    }
    return *login_;
  }

  std::unique_ptr<TUserLogin> login_;
  std::optional<QString> newPassword_;
  int asked_ = 0;
};

TEST_F(LoginTest, CheckPasswortCases) {
  // 200 bytes of rights are accepted although the field is longer, while the 155 bytes of Lang155
  // and the empty string of Leer count as corrupt.
  QByteArray shortRights(200, char(ur::kRead));
  shortRights[4] = char(ur::kNone);  // menu 4 and, through the shared byte, item 4 of menu 0
  QByteArray with55 = ur::Filled(ur::kFull);
  // One byte that is no known right spoils the whole string: the Kaputt case expects all rights to
  // come out as none, not just the one at index 99.
  with55[99] = char(55);
  TBenRecord legacy = UserRecord("Alt", "", "Team");
  legacy.Kennwort = "geheim";
  Put({GroupRecord("Team"), UserRecord("Meier", "meier1", "Team", shortRights),
       UserRecord("Ohne", "ohne1", ""), UserRecord("Verwaist", "v1", "Weg"),
       UserRecord("Kaputt", "k1", "Team", with55), UserRecord("Leer", "l1", "Team", {}),
       UserRecord("Lang155", "x1", "Team", QByteArray(155, char(ur::kFull))), legacy,
       UserRecord("Admin", "chef", "")});

  struct Case {
    const char* name;
    const char* password;
    TLoginCheck result;
    const char* message;  // the one message shown, "" for none
    bool mainUser;
    bool corrupt;  // the rights came out as no rights at all
  };
  // The records live on from case to case, so the order counts: the two wrong entries for Alt come
  // before the right one, because that login replaces the clear password they are meant to be
  // compared with. Verwaist belongs to a group without a record; with a wrong password he gets
  // WrongPassword and no group message, so the password is checked before the group. Admin has no
  // group and still gets in.
  const Case cases[] = {
      {"Meier", "meier1", TLoginCheck::Ok, "", false, false},
      {"Meier", "Meier1", TLoginCheck::WrongPassword, "", false, false},
      {"Meier", "", TLoginCheck::WrongPassword, "", false, false},
      {"Niemand", "x", TLoginCheck::UserNotFound,
       "Benutzer nicht angelegt!\nneu eingeben oder beenden!", false, false},
      {"Ohne", "ohne1", TLoginCheck::Refused, kGroupMessage, false, false},
      {"Verwaist", "v1", TLoginCheck::Refused, kGroupMessage, false, false},
      {"Verwaist", "falsch", TLoginCheck::WrongPassword, "", false, false},
      {"Kaputt", "k1", TLoginCheck::Ok, "Die Berechtigungen", false, true},
      {"Leer", "l1", TLoginCheck::Ok, "Die Berechtigungen", false, true},
      {"Lang155", "x1", TLoginCheck::Ok, "Die Berechtigungen", false, true},
      {"Alt", "", TLoginCheck::WrongPassword, "", false, false},
      {"Alt", "Geheim", TLoginCheck::WrongPassword, "", false, false},
      {"Alt", "geheim", TLoginCheck::Ok, "", false, false},
      {"Admin", "chef", TLoginCheck::Ok, "", true, false},
      {"Admin", "falsch", TLoginCheck::WrongPassword, "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.password);
    messages_->Clear();
    // Without this reset a failed case would still show the name of the user who logged in before
    // it.
    session_.State = TLoginState();
    const TLoginCheck result = Login().CheckPasswort(c.name, c.password, {});
    EXPECT_EQ(result, c.result);
    if (*c.message) {
      ASSERT_EQ(messages_->Messages().size(), 1u) << AllMessages().toStdString();
      EXPECT_TRUE(messages_->Messages()[0].text.startsWith(QString::fromUtf8(c.message)))
          << messages_->Messages()[0].text.toStdString();
    } else {
      EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
    }
    if (result != TLoginCheck::Ok) {
      EXPECT_TRUE(session_.State.UserName.isEmpty());
      continue;
    }
    EXPECT_EQ(session_.State.UserName, c.name);
    EXPECT_EQ(session_.State.MainUser, c.mainUser);
    EXPECT_TRUE(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$")
                    .match(session_.State.LoginTime)
                    .hasMatch())
        << session_.State.LoginTime.toStdString();
    ASSERT_EQ(session_.State.UserRights.size(), ur::kLength);
    if (c.corrupt) {
      EXPECT_EQ(session_.State.UserRights, ur::Filled(ur::kNone));
    }
    const auto stored = Get("B", c.name);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->lZeit, session_.State.LoginTime);
    // The first 10 characters are the date: 24.12.2025 08:15:00 gives 24.12.2025.
    EXPECT_EQ(stored->lDatum, session_.State.LoginTime.left(10));
  }

  // The clear password of older data went with its first login; its hash takes over.
  const auto migrated = Get("B", "Alt");
  ASSERT_TRUE(migrated);
  EXPECT_TRUE(migrated->Kennwort.isEmpty());
  EXPECT_FALSE(migrated->PwHash.isEmpty());
  // The same password now runs against the hash. The empty entry must go on failing although
  // Kennwort is empty from now on.
  EXPECT_EQ(Login().CheckPasswort("Alt", "geheim", {}), TLoginCheck::Ok);
  EXPECT_EQ(Login().CheckPasswort("Alt", "", {}), TLoginCheck::WrongPassword);
}

TEST_F(LoginTest, TheRightsOfAShortStringAndTheAddressRightsReachTheLoginState) {
  QByteArray rights(200, char(ur::kRead));
  rights[4] = char(ur::kNone);
  TBenRecord user = UserRecord("Meier", "meier1", "Team", rights);
  user.Kurzzeichen = "ME";
  // The 0 is no right at all; the record keeps it as a blank and reads it back as 0, so the array
  // can be compared unchanged below.
  user.Address = {ur::kFull, ur::kRead, 0};
  Put({GroupRecord("Team"), user});
  ASSERT_EQ(Login().CheckPasswort("Meier", "meier1", {}), TLoginCheck::Ok);
  EXPECT_EQ(session_.State.UserSign, "ME");
  EXPECT_EQ(ur::At(session_.State.UserRights, ur::MenuPosition(Daten)), ur::kNone);
  EXPECT_EQ(ur::At(session_.State.UserRights, ur::ItemPosition(kProgrammBeenden)),
            ur::kNone);  // the same byte
  // The stored 200 bytes cover positions 1 to 200, as positions count from 1. Position 200 is
  // therefore still kRead, and 201 to 255 are filled up with no right.
  EXPECT_EQ(ur::At(session_.State.UserRights, 200), ur::kRead);
  for (int p = 201; p <= 255; ++p) EXPECT_EQ(ur::At(session_.State.UserRights, p), ur::kNone) << p;
  EXPECT_EQ(session_.State.AddressRights, (std::array<uint8_t, 3>{ur::kFull, ur::kRead, 0}));
}

TEST_F(LoginTest, TheChosenClientAndFirmAreWrittenWithTheLastLogin) {
  Put({GroupRecord("Team"), UserRecord("Meier", "meier1", "Team")});
  ASSERT_EQ(Login().CheckPasswort("Meier", "meier1", {true, "Filiale", true, "1 Standard"}),
            TLoginCheck::Ok);
  auto stored = Get("B", "Meier");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->LastMandant, "Filiale");
  EXPECT_EQ(stored->LastFirma, "1 Standard");
  // Without clients and firms the two stay as they were.
  ASSERT_EQ(Login().CheckPasswort("Meier", "meier1", {}), TLoginCheck::Ok);
  stored = Get("B", "Meier");
  EXPECT_EQ(stored->LastMandant, "Filiale");
  EXPECT_EQ(stored->LastFirma, "1 Standard");
}

TEST_F(LoginTest, TheFirstStartAsksForTheMainUsersPasswordAndKeepsOnlyItsHash) {
  newPassword_ = "Start#2025";
  // No record was put, so the main user's name is met in an empty file and his password is asked
  // for. An empty typed password logs in together with the new one; a typed one would have to
  // match it.
  ASSERT_EQ(Login().CheckPasswort("Admin", "", {}), TLoginCheck::Ok) << AllMessages().toStdString();
  EXPECT_EQ(asked_, 1);
  EXPECT_TRUE(session_.State.MainUser);
  EXPECT_EQ(session_.State.UserName, "Admin");
  EXPECT_EQ(session_.State.UserRights, ur::Filled(ur::kRead));
  const auto stored = Get("B", "Admin");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Zk, ur::Filled(ur::kRead));
  EXPECT_TRUE(stored->Kennwort.isEmpty());
  // 24 base64 characters hold 18 bytes: 6 of salt and 12 of the derived key.
  EXPECT_EQ(stored->PwHash.size(), 24);
  EXPECT_TRUE(PasswordIs(*stored, "Start#2025"));

  // The next login is a normal password check; nothing is asked again.
  messages_->Clear();
  EXPECT_EQ(Login().CheckPasswort("Admin", "irgendwas", {}), TLoginCheck::WrongPassword);
  EXPECT_EQ(Login().CheckPasswort("Admin", "Start#2025", {}), TLoginCheck::Ok);
  EXPECT_EQ(asked_, 1);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

// Pins the stored form. A change to the rounds, the salt length or the text encoding would lock
// out users whose hash is already on file, and a test that writes and checks a hash with the same
// code would not notice it.
TEST_F(LoginTest, AUsersPasswordHashedEarlierStillLogsIn) {
  TBenRecord earlier = UserRecord("Meier", "", "Team");
  // Salt 57 65 72 6B 21 07 and the first 12 bytes of PBKDF2-HMAC-SHA256 over the UTF-8 text with
  // 600000 rounds, in base64: the form files keep.
  earlier.PwHash = "V2VyayEHVJeeX+gg1DWd6IlM";
  Put({GroupRecord("Team"), earlier});
  // One missing character at the end must fail. The ö brings the UTF-8 conversion into the check,
  // since its bytes differ in other encodings.
  EXPECT_EQ(Login().CheckPasswort("Meier", "Geheim-Wörtchen", {}), TLoginCheck::WrongPassword);
  EXPECT_EQ(Login().CheckPasswort("Meier", "Geheim-Wörtchen7", {}), TLoginCheck::Ok)
      << AllMessages().toStdString();
}

TEST_F(LoginTest, TheFirstStartChecksATypedPasswordAndCreatesNothingWithoutANewOne) {
  // Cancelled: no main user, no login.
  newPassword_.reset();
  EXPECT_EQ(Login().CheckPasswort("Admin", "", {}), TLoginCheck::Refused);
  // The record is inserted only once there is a new password, so a cancelled question leaves the
  // file as it was and the next login asks again.
  EXPECT_FALSE(Get("B", "Admin"));
  EXPECT_FALSE(session_.State.MainUser);

  // A typed password other than the new one does not log in, though the main user now exists.
  newPassword_ = "neu-1";
  EXPECT_EQ(Login().CheckPasswort("Admin", "admin", {}), TLoginCheck::WrongPassword);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            "Das Kennwort des Hauptbenutzers wurde festgelegt.\nBitte melden Sie sich mit dem "
            "neuen Kennwort an.");
  EXPECT_FALSE(session_.State.MainUser);
  EXPECT_TRUE(Get("B", "Admin"));
  EXPECT_EQ(Login().CheckPasswort("Admin", "neu-1", {}), TLoginCheck::Ok);
}

TEST_F(LoginTest, AFailedWriteOfTheLastLoginIsReportedAndTheLoginFails) {
  Put({GroupRecord("Team"), UserRecord("Meier", "meier1", "Team")});
  // Opens the login before the tap exists, so that only the login itself runs under it.
  Login();
  // A returned number becomes the status of the operation and nullopt lets it run. Reads still
  // work here, so the password check succeeds and the login fails at the update that writes the
  // last login.
  controll_test::EngineTap tap([](uint16_t op, const char*) -> std::optional<int16_t> {
    if (op == btrieve::op::kUpdate) return int16_t(80);
    return std::nullopt;
  });
  EXPECT_EQ(Login().CheckPasswort("Meier", "meier1", {}), TLoginCheck::Refused);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            "Fehler beim Zugriff auf die Datenbank.\nBitte prüfen Sie, ob alle "
            "Datenbank-Einstellungen korrekt sind.\n\nStatus: 80 (Update)");
  // A right password is not enough: without the written last login nobody may be left logged in.
  EXPECT_TRUE(session_.State.UserName.isEmpty());
}

TEST_F(LoginTest, AFailedInsertOfTheMainUserIsReported) {
  Login();
  newPassword_ = "neu-1";
  // Only inserts fail, so the search that finds no Admin runs normally and the error comes after
  // the new password was given.
  controll_test::EngineTap tap([](uint16_t op, const char*) -> std::optional<int16_t> {
    if (op == btrieve::op::kInsert) return int16_t(18);
    return std::nullopt;
  });
  EXPECT_EQ(Login().CheckPasswort("Admin", "", {}), TLoginCheck::Refused);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(messages_->Messages()[0].text.endsWith("Status: 18 (Insert)"));
  EXPECT_FALSE(session_.State.MainUser);
}

TEST_F(LoginTest, VerifyingTheMainUserChangesNothing) {
  Put({UserRecord("Admin", "chef", ""), UserRecord("Meier", "meier1", "")});
  EXPECT_TRUE(Login().VerifyMainUser("Admin", "chef"));
  EXPECT_FALSE(Login().VerifyMainUser("Admin", "falsch"));
  // The password is right, but the name is not that of the main user, so the answer is still no.
  EXPECT_FALSE(Login().VerifyMainUser("Meier", "meier1"));
  EXPECT_TRUE(Get("B", "Admin")->lZeit.isEmpty());
  EXPECT_TRUE(session_.State.UserName.isEmpty());
}

}  // namespace
