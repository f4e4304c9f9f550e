// A program folder with an address file made through the engine ("Data/Base/WR_ADR_1.DAT"), the
// addresses added in their kinds' layouts, and what the converter's views read back.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "SchemaTables.h"
#include "common/core/LibHelpers.h"
#include "core/Adressdatei.h"

namespace kontowandel_test {

using namespace kontowandel;

class AdressFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    schemaDir_ = QCoreApplication::applicationDirPath() + QStringLiteral("/schema");
    schemas_ = LoadSchemaDirectory(schemaDir_.toStdString());
    QDir(dir_.path()).mkpath(QStringLiteral("Data/Base"));
    path_ = dir_.path() + QStringLiteral("/Data/Base/WR_ADR_1.DAT");
    CreateDataFile(*FindTableSchema(schemas_, "DEB_Table"), path_.toStdString());
  }

  // An address of the kind with its own layout; extension 0 unless given.
  void Add(const char* kind, const char* konto, const char* blz, const char* kontoNr,
           int extension = 0) {
    const char* schema = *kind == 'D' ? "DEB_Table" : *kind == 'K' ? "KRE_Table" : "PER_Table";
    TBTRVTable table;
    DefineTable(*FindTableSchema(schemas_, schema), table);
    table.SetTableName(path_.toStdString());
    table.SetConvertStrings(TConvertStrings::csConvertOEM);
    table.Open();
    table.Append();
    table.FieldByName("KZ")->SetAsString(kind);
    table.FieldByName("Konto")->SetAsString(konto);
    table.FieldByName("Extension")->SetAsString(std::to_string(extension));
    table.FieldByName("Blz")->SetAsString(blz);
    table.FieldByName("KontoNr")->SetAsString(kontoNr);
    table.Post();
    table.Close();
  }

  // BIC and IBAN of the account's record with the extension.
  std::pair<QString, QString> BankOf(const char* kind, const char* konto, int extension = 0) {
    TAdressViews views(schemaDir_);
    views.SetDatei(path_);
    TBTRVTable& view = *views.View(QString::fromLatin1(kind));
    view.Open();
    EXPECT_TRUE(view.FindKey({TFieldValue(std::string(kind)), TFieldValue(std::string(konto)),
                              TFieldValue(int64_t(extension))}));
    return {libframe::FieldText(&view, QStringLiteral("BIC")),
            libframe::FieldText(&view, QStringLiteral("IBAN"))};
  }

  QByteArray Written() const {
    QFile file(dir_.path() + QStringLiteral("/IBANHIN"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

  QTemporaryDir dir_;
  QString schemaDir_;
  std::vector<TableSchema> schemas_;
  QString path_;
};

}  // namespace kontowandel_test
