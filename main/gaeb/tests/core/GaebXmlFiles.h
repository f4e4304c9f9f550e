// The hand-written GAEB XML files of the tests (tests/core/data), and variants of them made by
// replacing a piece of their text.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <initializer_list>
#include <utility>

namespace gaeb_test {

inline QString XmlFixturePath(const char* name) {
  return QStringLiteral(GAEBXML_TEST_DATA "/") + QString::fromLatin1(name);
}

inline QByteArray XmlFixture(const char* name) {
  QFile file(XmlFixturePath(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

// The fixture with each piece replaced; a piece that is not there fails the test.
inline QByteArray XmlVariant(const char* name,
                             std::initializer_list<std::pair<const char*, const char*>> changes) {
  QByteArray bytes = XmlFixture(name);
  for (const auto& [from, to] : changes) {
    EXPECT_TRUE(bytes.contains(from)) << from;
    bytes.replace(from, to);
  }
  return bytes;
}

}  // namespace gaeb_test
