// A fresh program root with a data directory for the users tests (the controll fixture's), users
// files of any firm filled through the real engine, the login state reset, and password hashes
// made once per password so that fixtures stay quick.
#pragma once

#include <gtest/gtest.h>

#include <QMap>
#include <optional>

#include "BenRecord.h"
#include "DataDirFixture.h"
#include "LoginState.h"
#include "UserRights.h"
#include "UsersFile.h"
#include "btrieve_api.h"

namespace users_test {

class UsersTest : public controll_test::DataFilesTest {
 protected:
  // The login session the dialogs, the login check and the window work on.
  TLoginSession session_;

  void SetUp() override {
    DataFilesTest::SetUp();
    session_.State = TLoginState();
    session_.RightsTemplate = user_rights::Filled(user_rights::kTemplateNoRead);
  }
  void TearDown() override {
    session_.State = TLoginState();
    DataFilesTest::TearDown();
  }

  // The hash text of a password, from a record hashed once.
  QByteArray HashOf(const QString& password) {
    static QMap<QString, QByteArray> hashes;
    if (!hashes.contains(password)) {
      TUsersFile file(controll_, "HashMaker");
      EXPECT_TRUE(file.Open());
      TBenRecord record;
      EXPECT_TRUE(file.SetPassword(record, password));
      hashes.insert(password, record.PwHash);
    }
    return hashes.value(password);
  }

  TBenRecord UserRecord(const QString& name, const QString& password, const QString& group,
                        const QByteArray& rights = user_rights::Filled(user_rights::kFull)) {
    TBenRecord r;
    r.KZ = QStringLiteral("B");
    r.Name = name;
    r.PwHash = password.isEmpty() ? QByteArray() : HashOf(password);
    r.Gruppe = group;
    r.Zk = rights;
    return r;
  }

  TBenRecord GroupRecord(const QString& name,
                         const QByteArray& rights = user_rights::Filled(user_rights::kFull)) {
    TBenRecord r;
    r.KZ = QStringLiteral("G");
    r.Name = name;
    r.Zk = rights;
    r.Address = {user_rights::kFull, user_rights::kRead, user_rights::kNone};
    return r;
  }

  // Writes records into the users file of firm (the firm digit is restored afterwards).
  void Put(const std::vector<TBenRecord>& records, const QString& firm = QStringLiteral("1")) {
    const QString saved = controll_.Firm().FirmNo;
    controll_.Firm().FirmNo = firm;
    TUsersFile file(controll_, "Fixture");
    ASSERT_TRUE(file.Open()) << AllMessages().toStdString();
    for (TBenRecord r : records) {
      r.Firma = file.CurrentFirm();
      ASSERT_EQ(file.Insert(r), 0) << r.Name.toStdString();
    }
    controll_.Firm().FirmNo = saved;
  }

  std::optional<TBenRecord> Get(const QString& kz, const QString& name,
                                const QString& firm = QStringLiteral("1")) {
    const QString saved = controll_.Firm().FirmNo;
    controll_.Firm().FirmNo = firm;
    TUsersFile file(controll_, "Reader");
    std::optional<TBenRecord> result;
    TBenRecord r;
    if (file.Open() && file.Find(kz, name, r) == 0) result = r;
    controll_.Firm().FirmNo = saved;
    return result;
  }

  bool PasswordIs(const TBenRecord& record, const QString& password) {
    TUsersFile file(controll_, "Checker");
    return file.Open() && file.CheckPassword(record, password);
  }
};

}  // namespace users_test
