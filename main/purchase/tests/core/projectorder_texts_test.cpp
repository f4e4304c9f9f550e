// Order positions from the parts lists with the articles' catalogue texts, the preview line and
// the texts the in-place editor stores.
#include <gtest/gtest.h>

#include "ProjectOrderFiles.h"

namespace {

using purchase::TProjectOrderPosition;
using purchase_test::ProjectOrderFiles;

class ProjectOrderTextsTest : public ProjectOrderFiles {
 protected:
  // A material line of the position's parts list.
  void AddPart(int naechst, const char* article, double menge, int mwst = 0,
               const char* art = "M") {
    pma_->Clear();
    pma_->SetFieldValue("KommNr", TControllKeys::LeftJustify(kProject, 10).toStdString());
    pma_->SetFieldValue("Losnr", std::string("01"));
    pma_->SetFieldValue("Titel", TControllKeys::JustifyKey("1", 10).toStdString());
    pma_->SetFieldValue("PosNR", TControllKeys::JustifyKey("10", 10).toStdString());
    pma_->SetFieldValue("Naechst", int64_t(naechst));
    pma_->SetFieldValue("Art1", std::string(art));
    pma_->SetFieldValue("Konto", std::string(article));
    pma_->SetFieldValue("Bez1", std::string(article) + " Bezeichnung");
    pma_->SetFieldValue("Lief1", std::string("K9"));
    pma_->SetFieldValue("Einheit", std::string("Stck"));
    pma_->SetFieldValue("Menge1", menge);
    pma_->SetFieldValue("Mwst", int64_t(mwst));
    pma_->SetFieldValue("Preis2_1", 3.456);
    ASSERT_EQ(pma_->Insert(), 0);
  }
  std::vector<purchase::TPartsListRow> Rows() {
    std::vector<purchase::TPartsListRow> rows;
    for (const purchase::TPartsListLine& l : purchase::LoadPartsList(*pma_, *ltp_, kProject))
      rows.push_back(l.row);
    return rows;
  }
  void Catalogue(TVAccess& table, const char* article, const QByteArray& rtf) {
    const TextOwner owner =
        TextStore::OwnerOf(table, QStringLiteral("M"), {}, {}, QString::fromLatin1(article), {});
    ASSERT_EQ(TextStore::WriteChunks(table, owner, rtf), 0);
  }
  void CatalogueLines(const char* article, const QStringList& lines) {
    const TextOwner owner =
        TextStore::OwnerOf(*ltx_, QStringLiteral("M"), {}, {}, QString::fromLatin1(article), {});
    ASSERT_EQ(TextStore::WriteLines(*ltx_, owner, lines), 0);
  }
  int TextRecords() { return Count(*texts_); }
};

TEST_F(ProjectOrderTextsTest, PartsListLinesBecomePositionsWithTheirCatalogueTexts) {
  MakeProject();
  Entry("P", "01", "1", "10", "Wand", {{"MENGE01", 4.0}, {"STATDR", int64_t(5)}});
  AddPart(1, "RTF", 2.5);
  AddPart(2, "LINES", 1, 3);
  AddPart(3, "NONE", 1);
  AddPart(4, "SERVICE", 1, 0, "S");  // not a material: not listed

  // Three chunks of the new form.
  QByteArray words;
  for (int i = 0; i < 1200; ++i) words += "Wort" + QByteArray::number(i) + ' ';
  Catalogue(*lxn_, "RTF", "{\\rtf1\\ansi " + words + "}");
  lxn_->Clear();
  lxn_->SetIndexNumber(0);
  EXPECT_EQ(Count(*lxn_), 3);
  // Two records of the old form: 22 lines, the last ones empty, with control codes.
  QStringList lines;
  for (int i = 1; i <= 19; ++i) lines << QStringLiteral("Zeile %1").arg(i) + QChar(31) + QChar(6);
  lines << QString() << QStringLiteral(" ") << QString();
  CatalogueLines("LINES", lines);

  const std::vector<purchase::TPartsListLine> listed =
      purchase::LoadPartsList(*pma_, *ltp_, kProject);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].ordered, 10.0);

  EXPECT_EQ(purchase::TakeOverPartsList(PartsViews(), Context(), Rows(), *messages_), 3);
  const std::vector<TProjectOrderPosition> p = Positions();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].AMenge, 10);
  EXPECT_EQ(p[0].BMenge, 10);
  EXPECT_EQ(p[0].RMenge, 10);
  EXPECT_EQ(p[0].MwStSchl, 1);
  EXPECT_EQ(p[1].MwStSchl, 3);
  EXPECT_EQ(p[0].EPreis, 3.46);
  EXPECT_EQ(p[0].GPreis, 34.6);
  EXPECT_EQ(p[0].StatDr, 5);
  EXPECT_EQ(p[0].PosArt, QStringLiteral("s"));
  EXPECT_EQ(p[0].Kennung, QStringLiteral("M"));
  EXPECT_EQ(p[0].LieferantNr, QStringLiteral("K9"));
  EXPECT_FALSE(p[0].AusAuftrag);

  // One record per text, the whole text, Arial 10, Naechst 0; the article without text has none.
  EXPECT_EQ(TextRecords(), 2);
  const QString rich = OrderText(1);
  EXPECT_TRUE(rich.startsWith(QStringLiteral("Wort0 Wort1"))) << rich.left(40).toStdString();
  EXPECT_TRUE(rich.trimmed().endsWith(QStringLiteral("Wort1199")));
  const QByteArray rtf = purchase::ReadOrderText(*texts_, kOrder, 1);
  EXPECT_TRUE(rtf.contains("Arial"));
  EXPECT_EQ(purchase::FieldNumber(*texts_, "Naechst"), 0);
  EXPECT_EQ(purchase::FieldString(*texts_, "Konto"), QStringLiteral("RTF"));
  const QStringList plain = OrderText(2).split(u'\n');
  ASSERT_EQ(plain.size(), 19);
  EXPECT_EQ(plain.front(), QStringLiteral("Zeile 1"));
  EXPECT_EQ(plain.back(), QStringLiteral("Zeile 19"));
  EXPECT_EQ(OrderText(3), QStringLiteral("<none>"));
  EXPECT_EQ(purchase::OrderTextPreview(*texts_, kOrder, 3, QStringLiteral("P")),
            QStringLiteral("\t[Kein Text vorhanden]"));
  // A row without a number shows no stored text.
  EXPECT_EQ(purchase::OrderTextPreview(*texts_, kOrder, 0, QStringLiteral("T")), QString());

  // A line whose owning position is gone is skipped without a message.
  messages_->Clear();
  std::vector<purchase::TPartsListRow> rows = Rows();
  rows[0].posNr = QStringLiteral("99");
  EXPECT_EQ(purchase::TakeOverPartsList(PartsViews(), Context(), {rows[0]}, *messages_), 0);
  EXPECT_TRUE(messages_->Messages().empty());
}

// The order text copied from a project text must be the bytes of the document path (read, Arial
// 10, written) for every kind of stored text: plain and formatted paragraphs, the ones left to the
// document (a table, a list), a text line's own key, the plain lines without RTF, and none at
// all.
TEST_F(ProjectOrderTextsTest, ProjectTextsCopyAsTheDocumentPathWritesThem) {
  const QByteArray head =
      "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Times;}{\\f1 Courier;}}"
      "{\\colortbl ;\\red255\\green0\\blue0;}";
  const std::pair<const char*, QByteArray> rich[] = {
      {"10", "{\\rtf1 Zeile eins\\par Zeile zwei}"},
      {"20", head + "\\f0\\fs24 Mauer {\\b fett}\\f1 werk\\cf1 rot\\par\\qc\\li300 mitte\\par}"},
      {"30", head + "\\trowd\\cellx2000\\cellx4000 a\\cell b\\cell\\row}"},
      {"40", head + "{\\pntext\\'95\\tab}Punkt\\par}"},
      {"50", "{\\rtf1 Textzeile}"}};
  const QString project = QString::fromLatin1(kProject);
  for (const auto& [pos, rtf] : rich) {
    const bool line = QByteArray(pos) == "50";
    const TextOwner owner =
        line ? TextStore::OwnerOf(*pxn_, QStringLiteral("T"), {}, {}, QStringLiteral("77"), project)
             : TextStore::OwnerOf(*pxn_, QStringLiteral("M"), QStringLiteral("1"),
                                  QStringLiteral("2"), QString::fromLatin1(pos), project);
    ASSERT_EQ(TextStore::WriteChunks(*pxn_, owner, rtf), 0);
  }
  // Without RTF the plain lines are taken.
  const TextOwner plain = TextStore::OwnerOf(*ptx_, QStringLiteral("M"), QStringLiteral("1"),
                                             QStringLiteral("2"), QStringLiteral("60"), project);
  ASSERT_EQ(
      TextStore::WriteLines(*ptx_, plain, {QStringLiteral("alt eins"), QStringLiteral("zwei")}), 0);

  for (const char* pos : {"10", "20", "30", "40", "50", "60", "70"}) {
    SCOPED_TRACE(pos);
    const bool line = QByteArray(pos) == "50";
    const QString kz = line ? QStringLiteral("X") : QStringLiteral("P");
    const QString kennung = line ? QStringLiteral("T") : QStringLiteral("M");
    QTextDocument doc;
    const bool found = purchase::ProjectTextOf(*ptx_, *pxn_, kz, kennung, project, u"1"_qs, u"2"_qs,
                                               QString::fromLatin1(pos), 77, doc);
    const std::optional<QByteArray> copied = purchase::ProjectOrderTextRtf(
        *ptx_, *pxn_, kz, kennung, project, u"1"_qs, u"2"_qs, QString::fromLatin1(pos), 77);
    ASSERT_EQ(copied.has_value(), found);
    if (found) EXPECT_EQ(copied->toStdString(), purchase::OrderTextRtf(doc).toStdString());
  }
}

TEST_F(ProjectOrderTextsTest, TheEditorStoresWhatWasTyped) {
  const purchase::TOrderTextKey key{"P", kProject, kOrder, "01", "1", "10", "m", {}, 4};
  QTextDocument doc;
  // Opened and left without typing: nothing written.
  ASSERT_EQ(purchase::StoreEditedOrderText(*texts_, key, doc, false), 0);
  EXPECT_EQ(TextRecords(), 0);
  // Typed: one record with Naechst 0.
  doc.setPlainText(QStringLiteral("Bitte frei Baustelle liefern"));
  ASSERT_EQ(purchase::StoreEditedOrderText(*texts_, key, doc, true), 0);
  EXPECT_EQ(TextRecords(), 1);
  EXPECT_EQ(OrderText(4).trimmed(), QStringLiteral("Bitte frei Baustelle liefern"));
  EXPECT_EQ(purchase::FieldNumber(*texts_, "Naechst"), 0);
  // Typed again: the same record.
  doc.setPlainText(QStringLiteral("Anders"));
  ASSERT_EQ(purchase::StoreEditedOrderText(*texts_, key, doc, true), 0);
  EXPECT_EQ(TextRecords(), 1);
  EXPECT_EQ(OrderText(4).trimmed(), QStringLiteral("Anders"));
  // All text deleted: the record goes.
  doc.clear();
  ASSERT_EQ(purchase::StoreEditedOrderText(*texts_, key, doc, true), 0);
  EXPECT_EQ(TextRecords(), 0);
}

}  // namespace
