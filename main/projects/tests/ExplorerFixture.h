// The project explorer's core on a fresh data directory: the catalogue's views of the project,
// invoice-line, correspondence, extended-address and customer files, the payment terms and the
// award heads as tables of the data module (numbers 59 and 86), a document directory, and
// writers for the records a test starts from.
#pragma once

#include <QDir>
#include <QFile>
#include <QHash>
#include <memory>
#include <optional>
#include <utility>

#include "BTRVTables.h"
#include "DataModuleFixture.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/core/ExplorerData.h"

// Readable texts in failures.
static void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace projects_test {

using Fields = QList<std::pair<const char*, QString>>;

class ExplorerTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    project_ = Open(kTableProject, "FKT_Table");
    lines_ = Open(kTableInvoiceLine, "ZAHL_Table");
    docs_ = Open(kTableCorrespondence, "DOC_Table");
    addresses_ = Open(kTableAddress, "ADR_Table");
    customers_ = Open(kTableCustomer, "DEB_Table");
    terms_ = Table("ZBD_Table", "WR_ZBD_1.DAT");
    ASSERT_TRUE(dm_.OpenTable(kTablePaymentTerms, *terms_));
    awards_ = Table("FVK_Table", "WR_FVK_1.DAT");
    ASSERT_TRUE(QDir().mkpath(DocDir()));
  }

  std::unique_ptr<TVAccess> Open(TableId number, const std::string& table) {
    auto view = View(table);
    EXPECT_TRUE(controll_.OpenTable(number, *view)) << table;
    return view;
  }

  QString DocDir() const { return Root() + QStringLiteral("DOCS/"); }

  // An explorer on the fixture's views; the award heads are opened when the tree is filled.
  std::unique_ptr<projects::ExplorerData> Explorer() {
    projects::ExplorerViews views;
    views.project = project_.get();
    views.lines = lines_.get();
    views.correspondence = docs_.get();
    views.addresses = addresses_.get();
    views.terms = terms_.get();
    views.awards = awards_.get();
    views.openAwards = [this](TBTRVTable& table) { return dm_.OpenTable(kTableAwardHead, table); };
    projects::ExplorerSettings settings;
    settings.rootDir = Root();
    settings.pfad5 = DocDir();
    settings.fibuMandant = 3;
    return std::make_unique<projects::ExplorerData>(std::move(views), settings);
  }

  static void Set(TVAccess& view, const Fields& fields) {
    for (const auto& [name, value] : fields) view.SetFieldValue(name, value.toStdString());
  }

  // A project with that number and fields; its record position.
  uint32_t AddProject(const QString& number, const Fields& fields = {}) {
    project_->Clear();
    project_->SetFieldValue("KEY", projects::ProjectKey(number).toStdString());
    Set(*project_, fields);
    EXPECT_EQ(project_->Insert(), 0) << number.toStdString();
    return project_->Position();
  }

  // An invoice line (kind "Z") of the project.
  void AddLine(const QString& number, const char* losnr, const char* art, const char* rechnnr,
               double amount) {
    lines_->Clear();
    lines_->SetFieldValue("KOMMNR", projects::ProjectKey(number).toStdString());
    lines_->SetFieldValue("KZ", std::string("Z"));
    lines_->SetFieldValue("LOSNR", std::string(losnr));
    lines_->SetFieldValue("R_ART", std::string(art));
    lines_->SetFieldValue("RECHNNR", std::string(rechnnr));
    lines_->SetFieldValue("REDATUM", std::string("01.03.26"));
    lines_->SetFieldValue("TEILBETRAG", amount);
    ASSERT_EQ(lines_->Insert(), 0) << losnr;
  }

  // A correspondence record of the project; its position.
  uint32_t AddDocument(const QString& number, const QString& textName, const QString& kategorie,
                       const QString& datum, const QString& betr1) {
    docs_->Clear();
    docs_->SetFieldValue("KZ", std::string("D"));
    Set(*docs_, {{"Kommnr", projects::ProjectKey(number)},
                 {"Textname", textName},
                 {"Kategorie", kategorie},
                 {"datum", datum},
                 {"betr1", betr1}});
    EXPECT_EQ(docs_->Insert(), 0) << textName.toStdString();
    return docs_->Position();
  }

  void WriteFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
  }

  // An award head, written through the data module's table 86.
  void AddAward(const QString& number, const QString& ausNr, double datum,
                const QString& zuschlag) {
    auto table = Table("FVK_Table", "WR_FVK_1.DAT");
    ASSERT_TRUE(dm_.OpenTable(kTableAwardHead, *table));
    table->Append();
    table->FieldByName("KommNr")->SetAsString(number.toStdString());
    table->FieldByName("AusNr")->SetAsString(ausNr.toStdString());
    if (datum > 0) table->FieldByName("Datum")->SetAsDateTime(datum);
    table->FieldByName("Zuschlag")->SetAsString(zuschlag.toStdString());
    table->Post();
  }

  // A payment-terms row.
  void AddTerm(const QString& number, int trNummer) {
    auto view = Open(kTablePaymentTerms, "ZBD_Table");
    view->Clear();
    view->SetFieldValue("KommNr", number.toStdString());
    view->SetFieldValue("TRNummer", int64_t(trNummer));
    ASSERT_EQ(view->Insert(), 0) << trNummer;
  }

  // An extended-address record; its position.
  void AddAddress(const QString& konto, const char* kz, int index, const Fields& fields = {}) {
    addresses_->Clear();
    addresses_->SetFieldValue("Konto", konto.toStdString());
    addresses_->SetFieldValue("KZ", std::string(kz));
    addresses_->SetFieldValue("Index", int64_t(index));
    Set(*addresses_, fields);
    ASSERT_EQ(addresses_->Insert(), 0) << konto.toStdString() << kz;
  }

  // Name1 of the extended-address record, nullopt when there is none.
  std::optional<QString> AddressName(const QString& konto, const char* kz, int index) {
    auto view = Open(kTableAddress, "ADR_Table");
    view->Clear();
    view->SetFieldValue("Konto", konto.toStdString());
    view->SetFieldValue("KZ", std::string(kz));
    view->SetFieldValue("Index", int64_t(index));
    if (view->GetEqual() != 0) return std::nullopt;
    return QString::fromStdString(view->FieldText("Name1")).trimmed();
  }

  // The stored project record's field, read through a view of its own.
  QString Stored(const QString& number, const char* field) {
    auto view = Open(kTableProject, "FKT_Table");
    EXPECT_EQ(projects::ReadProject(*view, number), 0);
    return QString::fromStdString(view->FieldText(field)).trimmed();
  }

  std::unique_ptr<TVAccess> project_, lines_, docs_, addresses_, customers_;
  std::unique_ptr<TBTRVTable> terms_, awards_;
};

}  // namespace projects_test
