// The position tree of the print dialog on a whole offer printed to PDF: with one position chosen
// in the tree only that position prints, with none chosen every position does.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <memory>

#include "DocPrintFixture.h"
#include "documents/forms/DocPrint.h"
#include "search/forms/SearchFkt.h"

namespace print {
namespace {

using print_test::DocPrintProject;

QString PdfText(const QString& pdf) {
  QProcess process;
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(process.waitForFinished(60000));
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The record position of the position of that number.
uint32_t PositionRecord(TForm_Controll& controll, const QString& posNr) {
  TVAccess pos("TREEPOS");
  pos.SetTableName(TControllTables::TableDef(kTablePosition)->DdfTable);
  if (!controll.OpenTable(kTablePosition, pos)) return 0;
  pos.SetIndexNumber(0);
  for (int16_t status = pos.GetFirst(); status == 0; status = pos.GetNext())
    if (pos.FieldText("KZ") == "P" &&
        QString::fromStdString(pos.FieldText("POSNR")).trimmed() == posNr)
      return pos.Position();
  return 0;
}

// The position tree is the search's, as the program hands it in.
class DocPrintTreeTest : public ::testing::Test {
 protected:
  void SetUp() override { defaults_.PositionTree = PositionTreeAccess(); }
  TDocPrintDefaults defaults_;
};

TEST_F(DocPrintTreeTest, OnlyThePositionsChosenInTheTreePrint) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext is missing: install poppler-utils to read the printed PDF";
  DocPrintProject project;
  const DocPrintProject::Scope scope(project);
  const auto& rows = project.Rows();
  ASSERT_GT(rows.size(), 3u);
  const uint32_t chosen = PositionRecord(project.Controll(), rows[0].posNr);
  ASSERT_NE(chosen, 0u);

  TDocPrint form(project.Controll(), nullptr, TDocFirmSettings{}, defaults_);
  const QString pdf = project.Folder() + QStringLiteral("/tree.pdf");
  form.Run().SetOutputPdf(pdf);
  form.SetDocument(project.ProjectPosition(), QStringLiteral("Angebot"), 0, 0);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  QStringList choice;
  form.ShowPositionTreeModal = [&](TSearchFkt& tree) { tree.Auswahl = choice; };
  auto* tree = form.findChild<QPushButton*>(QStringLiteral("Bt_PosBaum"));
  auto* preview = form.findChild<QPushButton*>(QStringLiteral("TButtonPreview"));
  ASSERT_TRUE(tree && preview);
  ASSERT_TRUE(tree->isVisible());

  for (const bool one : {true, false}) {
    SCOPED_TRACE(one);
    choice = one ? QStringList{QStringLiteral("P;%1").arg(chosen)} : QStringList{};
    QTest::mouseClick(tree, Qt::LeftButton);
    QFile::remove(pdf);
    QTest::mouseClick(preview, Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(pdf)) << project.AllMessages().toStdString();
    const QString text = PdfText(pdf);
    // A printed position's line begins with its number; a supplement never prints in an offer.
    for (size_t i = 0; i < rows.size(); ++i) {
      const QRegularExpression line(
          QStringLiteral("(^|\\n)\\s*%1\\s").arg(QRegularExpression::escape(rows[i].posNr)));
      const bool prints = one ? i == 0 : !rows[i].supplement;
      EXPECT_EQ(text.contains(line), prints) << rows[i].posNr.toStdString();
    }
  }
}

}  // namespace
}  // namespace print
