// The stored form of passwords: what is written verifies, what files hold verifies, and damaged or
// padded texts are taken as the fixed fields give them.
#include <gtest/gtest.h>

#include "PasswordHash.h"

namespace {

// Salt 57 65 72 6B 21 07 and the first 12 bytes of PBKDF2-HMAC-SHA256 over the UTF-8 text with
// 600000 rounds, in base64.
const QByteArray kStored = "V2VyayEHVJeeX+gg1DWd6IlM";
const QString kPassword = QStringLiteral("Geheim-Wörtchen7");

TEST(PasswordHash, AStoredFormMatchesItsPasswordOnly) {
  EXPECT_TRUE(PasswordMatches(kStored, kPassword));
  EXPECT_FALSE(PasswordMatches(kStored, QStringLiteral("geheim-wörtchen7")));
  EXPECT_FALSE(PasswordMatches(kStored, kPassword + u' '));
  EXPECT_FALSE(PasswordMatches(kStored, QString()));
}

TEST(PasswordHash, EachHashHasItsOwnSaltAndFillsTheField) {
  const std::optional<QByteArray> first = HashPassword(kPassword);
  const std::optional<QByteArray> second = HashPassword(kPassword);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->size(), 24);
  EXPECT_NE(*first, *second);
  EXPECT_FALSE(first->contains("Geheim"));
  EXPECT_TRUE(PasswordMatches(*first, kPassword));
  EXPECT_TRUE(PasswordMatches(*second, kPassword));
}

TEST(PasswordHash, NoPasswordIsTheEmptyText) {
  EXPECT_EQ(HashPassword(QString()), QByteArray());
  EXPECT_TRUE(PasswordMatches(QByteArray(), QString()));
  EXPECT_TRUE(PasswordMatches("   ", QString()));
  EXPECT_FALSE(PasswordMatches(QByteArray(), kPassword));
}

TEST(PasswordHash, PaddingCountsNotAndDamageMatchesNothing) {
  EXPECT_TRUE(PasswordMatches(" " + kStored + "  \r\n", kPassword));
  EXPECT_FALSE(PasswordMatches("kein base64!", kPassword));
  EXPECT_FALSE(PasswordMatches("kein base64!", QString()));
  // Valid base64 of another length.
  EXPECT_FALSE(PasswordMatches(kStored.left(20), kPassword));
  EXPECT_FALSE(PasswordMatches(kStored + "AAAA", kPassword));
}

}  // namespace
