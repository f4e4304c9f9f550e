// The bank's schema check of a SEPA file the tests wrote.
#pragma once

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QString>

namespace receivables_test {

// Fails, never skips, without the schema or xmllint: a file the bank refuses must not pass.
inline void ExpectSchemaValid(const QString& path) {
  const QString xsd = QStringLiteral(RECEIVABLES_SEPA_XSD);
  ASSERT_TRUE(QFileInfo::exists(xsd)) << "no SEPA schema at " << xsd.toStdString()
                                      << ": run scripts/setup-deps, then configure again (cmake)";
  QProcess xmllint;
  xmllint.start(QStringLiteral("xmllint"),
                {QStringLiteral("--noout"), QStringLiteral("--schema"), xsd, path});
  ASSERT_TRUE(xmllint.waitForStarted()) << "xmllint cannot be started: run scripts/setup-deps";
  ASSERT_TRUE(xmllint.waitForFinished(120'000));
  EXPECT_EQ(xmllint.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
}

}  // namespace receivables_test
