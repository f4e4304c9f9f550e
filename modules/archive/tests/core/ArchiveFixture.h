// A firm's database for the document management: SYSTEM/DDF_DIR, the firm file with the document
// directory "dokumente\\" (Pfad5), and the library frame's views DOC, FKT, DEB, KRE, PER open on
// it.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <memory>

#include "BTRVTables.h"
#include "DataModuleFixture.h"
#include "archive/core/DocumentRegister.h"
#include "common/core/DMGlobal.h"

namespace archive_test {

using archive::TDocView;

// One DOC record as plain text. datum is a day number written as digits, so "45658" gives
// 01.01.2025, while text that is no number, such as "abc", is accepted too and shows up as "(Kein
// Datum)".
struct Doc {
  QString kz, konto, key, kommnr, kategorie, datum, textname, name2, anrede;
};

class DocumentRegisterTest : public datamodule_test::DataModuleTest {
 protected:
  // The order matters: the directory file, the document directory and the firm file must lie on
  // disk before dm_ reads them, and the views can be opened only after the paths are known. The
  // working directory belongs to the whole process, so the old one is kept for TearDown.
  void SetUp() override {
    DataModuleTest::SetUp();
    saved_ = QDir::currentPath();
    QDir().mkpath(Root() + "SYSTEM");
    Write(Root() + "SYSTEM/DDF_DIR", "DATA\\BASE\\\r\nWERKORA\r\n");
    docs_ = Root() + "dokumente/";
    QDir().mkpath(docs_);
    WriteFirmFile();
    QDir::setCurrent(Root());
    values_.RootDir = Root();
    libframe::TDataModule1 start(values_);
    dm_ =
        std::make_unique<libframe::TDM_Global>(values_, *messages_, libframe::StandardLibrary(),
                                               QCoreApplication::applicationDirPath() + "/schema/");
    ASSERT_TRUE(dm_->ReadDDFDir(""));
    dm_->ReadSettings();
    dm_->ReadPaths();
    for (const char* view : {"DOC", "FKT", "DEB", "KRE", "PER"}) ASSERT_TRUE(dm_->OpenView(view));
    doc_ = dm_->View("DOC");
  }

  // dm_ goes first, while the firm's files and the working directory it was opened with are still
  // in place; doc_ dangles from then on.
  void TearDown() override {
    dm_.reset();
    QDir::setCurrent(saved_);
    DataModuleTest::TearDown();
  }

  // Replaces an existing file's content. The file is closed on return, so the bytes can be read at
  // once. A failed open ends only this helper, and the calling test runs on.
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  // Puts two records into one file through two table layouts: firm number 1 in the layout of
  // FIR_Table, and number 2 in that of FIR_LW_Table, which carries Pfad5. dataDir must end with a
  // slash, because the file name is appended directly; empty means DataPath().
  void WriteFirmFile(const QString& dataDir = {}) {
    const std::string path =
        ((dataDir.isEmpty() ? DataPath() : dataDir) + "WR_FIR_1.DAT").toStdString();
    CreateDataFile(Schema("FIR_Table"), path);
    auto one = Table("FIR_Table", path);
    one->Open();
    one->Append();
    one->FieldByName("FirNr")->SetAsInteger(1);
    one->Post();
    auto two = Table("FIR_LW_Table", path);
    two->Open();
    two->Append();
    two->FieldByName("FirNr")->SetAsInteger(2);
    two->FieldByName("Pfad5")->SetAsString("dokumente\\");
    two->Post();
  }

  // Posts the records through the open view, so doc_ is moved by it. Tests that need a certain
  // record must position doc_ afterwards.
  void Add(const std::vector<Doc>& docs) {
    for (const Doc& d : docs) {
      doc_->Append();
      const std::pair<const char*, QString> fields[] = {{"KZ", d.kz},
                                                        {"konto", d.konto},
                                                        {"key", d.key},
                                                        {"Kommnr", d.kommnr},
                                                        {"Kategorie", d.kategorie},
                                                        {"datum", d.datum},
                                                        {"Textname", d.textname},
                                                        {"Name2", d.name2},
                                                        {"anrede", d.anrede}};
      for (const auto& [f, v] : fields) doc_->FieldByName(f)->SetAsString(v.toStdString());
      doc_->Post();
    }
  }

  // Leaves MArt untouched when mart is null; an empty but non-null string would be written.
  void AddAddress(const char* view, const QString& kz, const QString& konto, const QString& key,
                  const QString& name, const QString& mart = QString()) {
    TBTRVTable& adr = *dm_->View(view);
    adr.Append();
    adr.FieldByName("KZ")->SetAsString(kz.toStdString());
    adr.FieldByName("Konto")->SetAsString(konto.toStdString());
    adr.FieldByName("Extension")->SetAsInteger(0);
    adr.FieldByName("Key")->SetAsString(key.toStdString());
    adr.FieldByName("Anrede")->SetAsString("Firma");
    adr.FieldByName("Bezeichn")->SetAsString(name.toStdString());
    adr.FieldByName("Strasse")->SetAsString("Am Markt 1");
    adr.FieldByName("Ort")->SetAsString("12345 Musterstadt");
    if (!mart.isNull()) adr.FieldByName("MArt")->SetAsString(mart.toStdString());
    adr.Post();
  }

  // The tree as lines: groups, and their documents indented.
  QStringList Tree(TDocView view, const archive::TAccountFilter& filter = {}) {
    // The sort order has to be set before loading, and its result is handed on, since LoadTree
    // depends on both.
    const bool found = archive::SetSortOrder(*doc_, view);
    const archive::TDocTree tree = archive::LoadTree(*doc_, view, found, filter);
    QStringList out{tree.root};
    for (const auto& g : tree.groups) {
      out << g.text;
      for (const auto& d : g.documents) out << "  " + d.text;
    }
    return out;
  }

  // Reads the current record of doc_, including values of an appended record that is not posted
  // yet.
  QString F(const char* field) {
    return QString::fromStdString(doc_->FieldByName(field)->AsString());
  }

  QStringList Texts() const {
    QStringList out;
    for (const auto& m : messages_->Messages()) out << m.text;
    return out;
  }

  libframe::TLibraryValues values_;
  std::unique_ptr<libframe::TDM_Global> dm_;
  // Borrowed from dm_, valid until dm_ is reset.
  TBTRVTable* doc_ = nullptr;
  QString docs_;
  QString saved_;
};

}  // namespace archive_test
