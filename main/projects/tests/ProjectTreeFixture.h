// The project document tree on a fresh data directory: the catalogue's views of the project,
// text-position (markers), payment-line, document and order-head files, the award heads as a
// table of the data module (number 86), a document directory, writers for the records a test
// starts from, and the tree as indented lines for comparing.
#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>
#include <memory>
#include <utility>

#include "BTRVTables.h"
#include "DataModuleFixture.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/core/ProjectTreeBuilder.h"

// Readable texts in failures.
static void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace projects_test {

using TreeFields = QList<std::pair<const char*, TFieldValue>>;

class ProjectTreeTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    project_ = Open(kTableProject, "FKT_Table");
    text_ = Open(kTablePositionLines, "POS_TXT_Table");
    lines_ = Open(kTableInvoiceLine, "ZAHL_Table");
    docs_ = Open(kTableCorrespondence, "DOC_Table");
    heads_ = Open(kTableOrderHead, "BKO_Table");
    awards_ = Table("FVK_Table", "WR_FVK_1.DAT");
    ASSERT_TRUE(QDir().mkpath(DocDir()));
  }

  std::unique_ptr<TVAccess> Open(TableId number, const std::string& table) {
    auto view = View(table);
    EXPECT_TRUE(controll_.OpenTable(number, *view)) << table;
    return view;
  }

  QString DocDir() const { return Root() + QStringLiteral("DOCS/"); }

  projects::ProjectTreeViews Views() {
    projects::ProjectTreeViews views;
    views.project = project_.get();
    views.text = text_.get();
    views.lines = lines_.get();
    views.documents = docs_.get();
    views.orderHeads = heads_.get();
    views.awards = awards_.get();
    views.openAwards = [this](TBTRVTable& table) { return dm_.OpenTable(kTableAwardHead, table); };
    return views;
  }

  projects::ProjectTreeSettings Settings() const { return {Root(), DocDir()}; }

  projects::ProjectTreeBuilder Builder(projects::ProjectTreeVariant variant) {
    return projects::ProjectTreeBuilder(Views(), Settings(), variant);
  }

  static void Set(TVAccess& view, const TreeFields& fields) {
    for (const auto& [name, value] : fields) view.SetFieldValue(name, value);
  }

  // A project with that number and fields; its record position.
  uint32_t AddProject(const QString& number, const TreeFields& fields = {}) {
    project_->Clear();
    project_->SetFieldValue("KEY", projects::ProjectKey(number).toStdString());
    Set(*project_, fields);
    EXPECT_EQ(project_->Insert(), 0) << number.toStdString();
    return project_->Position();
  }

  // A payment line (kind "Z") of the project; the kind letter in TITELNR keeps key 0 unique.
  void AddLine(const QString& number, const char* losnr, const char* art, const char* rechnnr,
               double amount, double mwst = 0, const char* redatum = "01.03.26") {
    lines_->Clear();
    lines_->SetFieldValue("KOMMNR", projects::ProjectKey(number).toStdString());
    lines_->SetFieldValue("KZ", std::string("Z"));
    lines_->SetFieldValue("LOSNR", std::string(losnr));
    lines_->SetFieldValue("TITELNR", std::string(art));
    lines_->SetFieldValue("R_ART", std::string(art));
    lines_->SetFieldValue("RECHNNR", std::string(rechnnr));
    lines_->SetFieldValue("REDATUM", std::string(redatum));
    lines_->SetFieldValue("TEILBETRAG", amount);
    lines_->SetFieldValue("MWSTBETRAG", mwst);
    ASSERT_EQ(lines_->Insert(), 0) << losnr << art;
  }

  void AddMarker(const QString& number, int n) {
    ASSERT_EQ(projects::WriteDownPaymentMarker(*text_, number, n, 100), 0) << n;
  }

  int CountMarkers(const QString& number) {
    int n = 0;
    for (int k = 1; k <= 41; ++k) n += projects::FindDownPaymentMarker(*text_, number, k).found;
    return n;
  }

  // A filed document of the project; its position.
  uint32_t AddDocument(const QString& number, const QString& textName, const QString& kategorie,
                       const QString& datum, const QString& betr1) {
    docs_->Clear();
    docs_->SetFieldValue("KZ", std::string("D"));
    docs_->SetFieldValue("Kommnr", projects::ProjectKey(number).toStdString());
    docs_->SetFieldValue("Textname", textName.toStdString());
    docs_->SetFieldValue("Kategorie", kategorie.toStdString());
    docs_->SetFieldValue("datum", datum.toStdString());
    docs_->SetFieldValue("betr1", betr1.toStdString());
    EXPECT_EQ(docs_->Insert(), 0) << textName.toStdString();
    return docs_->Position();
  }

  // A purchase-order head of the project; its position.
  uint32_t AddOrderHead(const QString& number, const char* bestellNr, const char* liefNr,
                        double anlage, const char* bez1, const char* bez2) {
    heads_->Clear();
    heads_->SetFieldValue("BestellNr", std::string(bestellNr));
    heads_->SetFieldValue("LiefNr", std::string(liefNr));
    heads_->SetFieldValue("KommNr", projects::ProjectKey(number).toStdString());
    heads_->SetFieldValue("Anlage", anlage);
    heads_->SetFieldValue("BEZ1", std::string(bez1));
    heads_->SetFieldValue("BEZ2", std::string(bez2));
    EXPECT_EQ(heads_->Insert(), 0) << bestellNr;
    return heads_->Position();
  }

  // An award head, written through the data module's table 86; datum a day number (0: null).
  void AddAward(const QString& number, const QString& ausNr, double datum, const QString& zuschlag,
                const QString& einText = {}) {
    auto table = Table("FVK_Table", "WR_FVK_1.DAT");
    ASSERT_TRUE(dm_.OpenTable(kTableAwardHead, *table));
    table->Append();
    table->FieldByName("KommNr")->SetAsString(number.toStdString());
    if (!ausNr.isNull()) table->FieldByName("AusNr")->SetAsString(ausNr.toStdString());
    if (datum > 0) table->FieldByName("Datum")->SetAsDateTime(datum);
    if (!zuschlag.isNull()) table->FieldByName("Zuschlag")->SetAsString(zuschlag.toStdString());
    if (!einText.isEmpty()) table->FieldByName("Eintext")->SetAsString(einText.toStdString());
    table->Post();
  }

  void WriteFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
  }

  // The node texts, two blanks of indent per level.
  static QStringList Lines(const projects::ProjectTree& tree) {
    QStringList lines;
    AddLines(tree.roots, 0, lines);
    return lines;
  }
  static void AddLines(const std::vector<projects::ProjectTreeNode>& nodes, int depth,
                       QStringList& lines) {
    for (const auto& node : nodes) {
      lines << QString(depth * 2, u' ') + node.text;
      AddLines(node.children, depth + 1, lines);
    }
  }

  // The documents of the project node, in order.
  static const std::vector<projects::ProjectTreeNode>& Documents(const projects::ProjectTree& tree,
                                                                 size_t project = 0) {
    return tree.roots.at(0).children.at(project).children;
  }

  std::unique_ptr<TVAccess> project_, text_, lines_, docs_, heads_;
  std::unique_ptr<TBTRVTable> awards_;
};

}  // namespace projects_test
