// The mapping list editor and its assignment dialog, offscreen; the printed list read back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "FakeOutlookDialogs.h"
#include "MessageService.h"
#include "outlook/core/uOutlook.h"
#include "outlook/forms/Translate.h"

namespace {

using namespace outlook;

// Fixture around one export mapping of three rows. The editor is built on list_ and path_, and a
// save shows up in both, so the tests compare list_ and the file at path_ with the rows on screen.
// Questions and dialogs are answered by messages_ and dialogs_, which have to be prepared before
// the click that raises them, because the click returns only when the answer has been used.
class TranslateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list_.App = "WKOutlook";
    list_.Version = "1.0";
    list_.Comment = "Kunden";
    list_.Direction = mdExport;
    // Each row holds the table code, the field in that table and the Outlook label. The third row
    // is the one whose check comes out as 1 in the tests, while the first gives 0.
    list_.Items = {{"DEB", "Bezeichn", "AngezeigterName"},
                   {"DEB", "Ort", "Ortgeschäftlich"},
                   {"DEB", "Gibtsnicht", "Hobby"}};
    // Only the name is set here. No file exists at path_ until an editor saves, and the test of
    // closing without saving relies on that.
    path_ = dir_.filePath("export6x.xml");
  }
  TMappingContext Context() {
    TOutlookClass outlook(messages_);
    TMappingContext c;
    c.Tables = MappingTables('6');
    // The lambda captures nothing, so it can be called long after this function has returned.
    c.FieldsOf = [](const QString& code) { return OfferedFields(code, SCHEMA_SOURCE_DIR); };
    // The connection object serves only to fill the labels and ends with this function. The
    // context keeps the filled labels, not the object.
    outlook.GetFieldLabels(c.Labels);
    return c;
  }
  // Call it after the test has finished changing list_, since the rows come from the list as it
  // stands at construction. The editor has no parent, so the returned pointer is its only owner.
  std::unique_ptr<TTranslate> Editor() {
    auto editor =
        std::make_unique<TTranslate>(nullptr, messages_, dialogs_, Context(), list_, path_);
    // isVisible() on a child widget is true only below a shown window, so the visibility checks in
    // the tests need this call.
    editor->show();
    return editor;
  }
  // The texts come in display order, so one comparison checks the number of rows and their order
  // together.
  static QStringList Column(const TTranslate& e, int column) {
    QStringList texts;
    for (int i = 0; i < e.ListView1->topLevelItemCount(); ++i)
      texts << e.ListView1->topLevelItem(i)->text(column);
    return texts;
  }
  static void Select(TTranslate& e, int row) {
    // Without clearing first, a row selected earlier could stay selected and be moved or deleted
    // as well.
    e.ListView1->clearSelection();
    e.ListView1->topLevelItem(row)->setSelected(true);
  }

  QTemporaryDir dir_;
  QString path_;
  TMappingList list_;
  RecordingMessageService messages_;
  outlook_test::FakeOutlookDialogs dialogs_;
};

TEST_F(TranslateTest, ShowsTheRowsByDirectionWithTheirCheck) {
  auto e = Editor();
  EXPECT_EQ(e->ListView1->headerItem()->text(1), "Outlook Feldname");
  EXPECT_EQ(Column(*e, 1), QStringList({"AngezeigterName", "Ortgeschäftlich", "Hobby"}));
  // In an export the second text column joins the table's display name and the field by a dot:
  // code DEB with field Ort gives "Kundendaten.Ort".
  EXPECT_EQ(Column(*e, 2),
            QStringList({"Kundendaten.Bezeichn", "Kundendaten.Ort", "Kundendaten.Gibtsnicht"}));
  // The result of the row's check lies in column 0 under UserRole + 2, apart from the visible
  // texts.
  EXPECT_EQ(e->ListView1->topLevelItem(0)->data(0, Qt::UserRole + 2).toInt(), 0);
  EXPECT_EQ(e->ListView1->topLevelItem(2)->data(0, Qt::UserRole + 2).toInt(), 1);
  EXPECT_EQ(e->labFileName->text(), "Dateiname: export6x.xml");
  EXPECT_EQ(e->labCount->text(), "Zuordnungen: 3");
  // With no row selected neither button may be on: the "or" inside EXPECT_FALSE fails as soon as
  // one of them is.
  EXPECT_FALSE(e->butDelItem->isEnabled() || e->butUp->isEnabled());
  Select(*e, 0);
  EXPECT_TRUE(e->butDelItem->isEnabled() && e->butUp->isEnabled() && e->butDown->isEnabled());
}

TEST_F(TranslateTest, MovesStopAtBothEnds) {
  auto e = Editor();
  Select(*e, 2);
  // Row 2 is the last of three, so moving it down must change nothing.
  e->butDown->click();
  EXPECT_EQ(Column(*e, 1), QStringList({"AngezeigterName", "Ortgeschäftlich", "Hobby"}));
  e->butUp->click();
  EXPECT_EQ(Column(*e, 1), QStringList({"AngezeigterName", "Hobby", "Ortgeschäftlich"}));
  // The selection goes with the moved row. That is why the clicks below need no new Select and
  // still move "Hobby".
  EXPECT_EQ(e->ListView1->selectedItems().value(0)->text(1), "Hobby");
  e->butUp->click();
  // The click before took the row from place 1 to place 0; this one meets the upper end and leaves
  // the order alone.
  e->butUp->click();
  EXPECT_EQ(Column(*e, 1), QStringList({"Hobby", "AngezeigterName", "Ortgeschäftlich"}));
  EXPECT_EQ(e->ListView1->topLevelItem(0)->data(0, Qt::UserRole + 2).toInt(),
            1);  // image moves along
}

TEST_F(TranslateTest, DeletesAfterYesAndSavesTheRows) {
  auto e = Editor();
  Select(*e, 1);
  // The question appears inside click(), so its answer has to be queued beforehand. Anything but a
  // Yes, here Cancel, must keep all three rows.
  messages_.QueueAnswer(MessageAnswer::Cancel);
  e->butDelItem->click();
  EXPECT_EQ(e->ListView1->topLevelItemCount(), 3);
  messages_.QueueAnswer(MessageAnswer::Yes);
  e->butDelItem->click();
  EXPECT_EQ(Column(*e, 1), QStringList({"AngezeigterName", "Hobby"}));
  EXPECT_EQ(messages_.Messages()[0].text, "Markierte Zuordnung entfernen?");
  // The answer carries blanks at both ends to show that the comment is trimmed before it is
  // displayed and saved.
  dialogs_.answers = {QString("  Neue Beschreibung ")};
  QTest::mouseClick(e->labComment, Qt::LeftButton);
  EXPECT_EQ(e->labComment->text(), "Beschreibung: Neue Beschreibung");
  // Saving writes the rows and the comment to list_ and to the file, and closes the editor.
  e->butSpeichern->click();
  EXPECT_FALSE(e->isVisible());
  EXPECT_EQ(list_.Comment, "Neue Beschreibung");
  EXPECT_EQ(list_.Direction, mdExport);
  TMappingList back;
  ASSERT_TRUE(LoadMapping(path_, back));
  // The file is read back on its own, apart from list_. The row whose check gave 1 is saved like
  // the others: the check only informs, it does not filter.
  EXPECT_EQ(back.Items, (std::vector<TXMLRecord>{{"DEB", "Bezeichn", "AngezeigterName"},
                                                 {"DEB", "Gibtsnicht", "Hobby"}}));
}

TEST_F(TranslateTest, CloseDiscardsAndDeleteAllAsks) {
  auto e = Editor();
  messages_.QueueAnswer(MessageAnswer::Yes);
  e->butDelAll->click();
  EXPECT_EQ(messages_.Messages()[0].text, "Alle Zuordnungen entfernen?");
  EXPECT_EQ(e->ListView1->topLevelItemCount(), 0);
  e->Button1->click();
  // The editor works on rows of its own until it saves. The view was empty, yet after closing by
  // this button list_ still has its three items.
  EXPECT_EQ(list_.Items.size(), 3u);
  EXPECT_FALSE(QFileInfo::exists(path_));
}

TEST_F(TranslateTest, DirectionChangeCancelKeepsYesSavesEmpty) {
  auto e = Editor();
  e->rbutExport->click();  // the direction it has: no question
  EXPECT_TRUE(e->rbutExport->isChecked());
  EXPECT_TRUE(messages_.Messages().empty());
  messages_.QueueAnswer(MessageAnswer::Cancel);
  e->rbutImport->click();
  // The click has already moved the radio button to import by the time the question is asked, so
  // Cancel has to set both buttons back.
  EXPECT_TRUE(e->rbutExport->isChecked());
  EXPECT_FALSE(e->rbutImport->isChecked());
  EXPECT_EQ(e->ListView1->topLevelItemCount(), 3);
  EXPECT_TRUE(e->isVisible());
  EXPECT_TRUE(messages_.Messages()[0].text.startsWith(
      "Möchsten Sie wirklich die Datenrichtung auf \"Import\" ändern?\nAchtung:"));
  // Yes does everything at once: the direction changes, all rows go, the empty mapping is saved
  // and the editor closes. No click on the save button is needed.
  messages_.QueueAnswer(MessageAnswer::Yes);
  e->rbutImport->click();
  EXPECT_FALSE(e->isVisible());
  EXPECT_EQ(list_.Direction, mdImport);
  EXPECT_TRUE(list_.Items.empty());
  TMappingList back;
  ASSERT_TRUE(LoadMapping(path_, back));
  EXPECT_EQ(back.Direction, mdImport);
  EXPECT_TRUE(back.Items.empty());
}

TEST_F(TranslateTest, ImportAssignmentJoinsPartsWithTheirLines) {
  // The list is changed before Editor() because the editor takes direction and rows from it when
  // it is built.
  list_.Direction = mdImport;
  list_.Items.clear();
  auto e = Editor();
  // The caller owns the dialog. Declared after the editor, it is destroyed first, while the editor
  // it adds its rows to still exists.
  std::unique_ptr<TFeldZuweisung> d(e->MakeAssignmentDialog());
  d->show();
  EXPECT_TRUE(d->hcOutlook->isVisible());
  // Nothing is selected yet, so the button may only report this and add no row.
  d->Button1->click();
  EXPECT_EQ(messages_.Messages().back().text, "Keine komplette Zuordnung selektiert.");
  d->lbxFMTable->setCurrentRow(0);  // sorted: "DEB - Kundendaten"
  // The fields are filled from the schema when the table is chosen. A short list would mean the
  // schema was not read, and the searches below would find nothing.
  ASSERT_GT(d->lbxFMFeld->count(), 100);
  d->lbxFMFeld->setCurrentItem(d->lbxFMFeld->findItems("Telefon", Qt::MatchExactly).value(0));
  QListWidgetItem* label =
      d->lbxOutlookFeld->findItems("Telefongeschäftlich", Qt::MatchExactly).value(0);
  ASSERT_NE(label, nullptr);
  d->lbxOutlookFeld->setCurrentItem(label);
  d->sbOLZeile->setValue(2);
  EXPECT_EQ(d->labZeile->text(), "2.Zeile");
  d->LabelDoubleClicked(label->text());
  d->sbOLZeile->setValue(0);
  EXPECT_EQ(d->labZeile->text(), "Komplett");
  d->LabelDoubleClicked(label->text());
  d->Button1->click();
  EXPECT_EQ(messages_.Messages().back().text, "Eintrag wurde in die Zuweisungsliste aufgenommen.");
  // Taking the assignment empties the list of parts, so the next entry does not inherit them.
  EXPECT_EQ(d->lbxOLZuordnung->count(), 0);
  // A second entry: the label alone, no message.
  d->cbNoMessage->setChecked(true);
  const size_t before = messages_.Messages().size();
  d->Button1->click();
  EXPECT_EQ(messages_.Messages().size(), before);
  // For an import the columns change sides: the Werkora field stands first and the Outlook parts,
  // joined by "+", second. The same field may be assigned twice.
  EXPECT_EQ(Column(*e, 1), QStringList({"Kundendaten.Telefon", "Kundendaten.Telefon"}));
  EXPECT_EQ(Column(*e, 2),
            QStringList({"Telefongeschäftlich:2+Telefongeschäftlich", "Telefongeschäftlich"}));
}

TEST_F(TranslateTest, ExportAssignmentTakesOneLabel) {
  auto e = Editor();
  std::unique_ptr<TFeldZuweisung> d(e->MakeAssignmentDialog());
  d->show();
  // An export writes one field to one label, so the list of parts and the choice of a line are
  // hidden.
  EXPECT_FALSE(d->hcOutlook->isVisible());
  EXPECT_FALSE(d->sbOLZeile->isVisible());
  d->lbxFMTable->setCurrentRow(1);  // "KRE - Lieferantendaten"
  d->lbxFMFeld->setCurrentItem(d->lbxFMFeld->findItems("Apperat2", Qt::MatchExactly).value(0));
  d->lbxOutlookFeld->setCurrentItem(
      d->lbxOutlookFeld->findItems("ISDN", Qt::MatchExactly).value(0));
  d->LabelDoubleClicked("ISDN");
  d->Button1->click();
  // A new assignment is added at the end, behind the three rows from SetUp, so the last row is the
  // one to check.
  EXPECT_EQ(Column(*e, 1).last(), "ISDN");
  EXPECT_EQ(Column(*e, 2).last(), "Lieferantendaten.Apperat2");
}

TEST_F(TranslateTest, PrintsTheListOnPages) {
  // Together with the three rows of SetUp this makes 83, enough to run over onto a second page.
  for (int i = 0; i < 80; ++i) list_.Items.push_back({"DEB", QString("Zeile%1").arg(i), "Hobby"});
  auto e = Editor();
  e->Button2->click();  // cancelled: nothing printed
  dialogs_.pdf = dir_.filePath("liste.pdf");
  e->Button2->click();
  ASSERT_TRUE(QFileInfo::exists(dialogs_.pdf));
  QProcess text;
  // The tool pdftotext has to be installed. "-layout" keeps the columns side by side and the final
  // "-" sends the text to standard output, where it is read below.
  text.start("pdftotext", {"-layout", dialogs_.pdf, "-"});
  // If the tool cannot be started this returns false too, so a missing installation fails here and
  // not in the text checks.
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString out = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(out.contains("Werkora Import/Export Zuordnungsliste"));
  EXPECT_TRUE(out.contains("Dateiname: export6x.xml | Beschreibung: Kunden"));
  EXPECT_TRUE(out.contains("Seite: 1 / 2"));
  EXPECT_TRUE(out.contains("Seite: 2 / 2"));
  EXPECT_TRUE(out.contains("Outlook Feldname"));
  EXPECT_TRUE(out.contains("Kundendaten.Bezeichn"));
  // The last of the added rows must be on paper, which shows that the page break loses nothing at
  // the end.
  EXPECT_TRUE(out.contains("Kundendaten.Zeile79"));
  // pdftotext ends each page with a form feed, so two of them mean two pages.
  EXPECT_EQ(out.count("\f"), 2);
}

}  // namespace
