// The price-sheet window offscreen: its first showing with the header dialog, the typing rules,
// recalculation and the position picker.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "EventWait.h"
#include "MessageService.h"
#include "pricesheets/forms/EFBDialogs.h"
#include "pricesheets/forms/EFBForm.h"

namespace {

using namespace pricesheets;

// Brutto1 and Brutto2 add up to 1800, the offer sum that the header test expects as "1.800,00".
const char* const kIni =
    "[FKT]\r\nKommNr=P-1\r\n[SUM]\r\nZeit=600\r\nNetto1=500\r\nBrutto1=600\r\n"
    "Netto2=1000\r\nBrutto2=1200\r\n[Fakt]\r\nGEMKOSTENPROZ=25\r\nGEMKOSTENWERT=5\r\n";
// Los 1 > title 1 > positions 10 and 11, then a Los after a position.
const char* const kList =
    "1;2;1;Los Nord;0;0;;0;0;0;0;0;0;0;0;0;0;0;0;0;0;\r\n"
    "2;6;1;Elektro;0;0;;0;0;0;0;0;0;0;0;0;0;0;0;0;0;\r\n"
    "3;7;10;Kabel| verlegt;30;10;m;12,5;5;7;0;0;0;0;1;1;1;1;1;0;0;\r\n"
    "4;7;11;Dose;6;2;St;3;1;1;0;0;0;0;1;1;1;1;1;0;\r\n"
    "5;2;2;Los Süd;0;0;;0;0;0;0;0;0;0;0;0;0;0;0;0;0;\r\n";

// Writes both exchange files into a temporary folder before each test. Messages go to a recorder
// and dialogs to the RunDialog hook, so a test never waits for a user. Tests that show the window
// set the hook before they call Make.
class EFBFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files_ = ExchangeFileNames("werkmain", dir_.path());
    Write(files_.Settings, kIni);
    // The file gets the ü as the single byte FC, its Latin-1 code. The literal is split because a
    // hex escape swallows following hex digits, and the d would be one.
    Write(files_.Positions, QByteArray(kList).replace("Süd",
                                                      "S\xFC"
                                                      "d"));
    services_.Messages = &messages_;
  }

  static void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  std::unique_ptr<TForm_EFB> Make() {
    QString error;
    auto form = TForm_EFB::Create(nullptr, files_, services_, error);
    // EXPECT rather than ASSERT, because ASSERT only works in functions that return void. The
    // error text of Create goes into the failure report.
    EXPECT_TRUE(form) << error.toStdString();
    if (form) form->SetProjekt(0, 0);
    return form;
  }

  QLineEdit* Edit(TForm_EFB& f, const char* name) {
    auto* e = f.findChild<QLineEdit*>(name);
    // Reports the missing field by its name before the caller uses the null pointer.
    EXPECT_NE(e, nullptr) << name;
    return e;
  }

  QTemporaryDir dir_;
  TExchangeFileNames files_;
  RecordingMessageService messages_;
  TEFBServices services_;
};

TEST_F(EFBFormTest, HeaderCancelledAtFirstShowClosesWithoutTheQuestion) {
  QString cancelText;
  services_.RunDialog = [&](QDialog& d) {
    auto* kopf = qobject_cast<TForm_EFB_Kopf*>(&d);
    // The hook serves every dialog of the window; one this test does not drive is answered with 0.
    if (!kopf) return 0;
    cancelText = kopf->CancelButton()->text();
    kopf->show();
    kopf->CancelButton()->click();
    return 0;
  };
  auto form = Make();
  form->show();
  // The window closes from the event loop some time after show, so the test serves events for up
  // to five seconds. The empty message list below then shows that no closing question was asked.
  ASSERT_TRUE(ServeEventsUntil([&] { return !form->isVisible(); }, 5000, 10));
  EXPECT_EQ(cancelText, "Schließen");
  EXPECT_TRUE(form->Closed());
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(EFBFormTest, TakenOverHeaderFillsEveryGroupAndClosingAsks) {
  services_.RunDialog = [&](QDialog& d) {
    auto* kopf = qobject_cast<TForm_EFB_Kopf*>(&d);
    if (!kopf) return 0;
    kopf->show();
    kopf->findChild<QLineEdit*>("TcxTextEdit_Vergabenummer")->setText("V-7");
    kopf->findChild<QPushButton*>("brn_Uebernahme")->click();
    return 1;
  };
  auto form = Make();
  form->show();
  // The date of sheet 3 turning non-empty is the sign that the header has been taken over.
  ASSERT_TRUE(
      ServeEventsUntil([&] { return !Edit(*form, "tEdit_3_Datum")->text().isEmpty(); }, 5000, 10));
  for (const char* f : {"TcxTextEdit_a1_Vergabenummer", "TcxTextEdit_b1_Vergabenummer",
                        "TcxTextEdit_2_Vergabenummer", "tEdit_3_Vergabenummer"})
    EXPECT_EQ(Edit(*form, f)->text(), "V-7") << f;
  EXPECT_EQ(Edit(*form, "tEdit_3_Angebot")->text(), "P-1");
  EXPECT_EQ(Edit(*form, "TcxTextEdit_a1_Datum")->text(),
            QDate::currentDate().toString("dd.MM.yyyy"));
  // Second pass done: the offer sum reached 222's allocation.
  EXPECT_EQ(Edit(*form, "eEdit_b2_Angebotssumme")->text(), "1.800,00");
  EXPECT_EQ(Edit(*form, "eEdit_b2_UmlageAufEinzelkosten")->text(), "350,00");

  // The answer must be queued before close, since the recorder replies at once in place of a user.
  // No keeps the window open, so the second close asks again, which makes two messages.
  messages_.QueueAnswer(MessageAnswer::No);
  form->close();
  EXPECT_TRUE(form->isVisible());
  messages_.QueueAnswer(MessageAnswer::Yes);
  form->close();
  EXPECT_FALSE(form->isVisible());
  ASSERT_EQ(messages_.Messages().size(), 2u);
  EXPECT_TRUE(messages_.Messages()[0].text.startsWith("Wollen Sie die EFB-Blätter wirklich"));
}

TEST_F(EFBFormTest, TypingRules) {
  services_.RunDialog = [](QDialog&) { return 0; };
  auto form = Make();
  form->show();
  QLineEdit* p = Edit(*form, "pEdit_a1_Lohnnebenkosten1");
  p->clear();
  p->setFocus();
  // Without the a and the dot the keys give 12,3456789. The field is full at seven characters, so
  // 789 is lost.
  QTest::keyClicks(p, "12a,3.456789");
  EXPECT_EQ(p->text(), "12,3456");  // letters and "." dropped, the seventh accepted
  // Backspace has to work in a full field too.
  QTest::keyClick(p, Qt::Key_Backspace);
  EXPECT_EQ(p->text(), "12,345");

  // Enter recalculates: 10 % of a Mittellohn of 36.
  p->setText("10");
  QTest::keyClick(p, Qt::Key_Return);
  EXPECT_EQ(p->text(), "10,00");
  EXPECT_EQ(Edit(*form, "eEdit_a1_Lohnnebenkosten2")->text(), "3,60");

  QLineEdit* amount = Edit(*form, "eEdit_b2_Gehaltskosten");
  amount->clear();
  // The amount field drops the minus sign as well as the dot and the x, so no negative amount can
  // be typed.
  QTest::keyClicks(amount, "-1.234,5x");
  EXPECT_EQ(amount->text(), "1234,5");

  // The memo: a word that no longer fits moves to the next line.
  auto* memo = form->findChild<QPlainTextEdit*>("mMemo_a2_Erlaeuterungen");
  ASSERT_NE(memo, nullptr);
  memo->setFocus();
  // The line is filled by measuring in the memo's own font, so the test does not depend on the
  // fonts of the machine.
  QString line;
  while (QFontMetrics(memo->font()).horizontalAdvance(line + "wort ") < 440) line += "wort ";
  line += "Ende";
  memo->setPlainText(line);
  memo->moveCursor(QTextCursor::End);
  // setPlainText puts in the long line as it is; the typed keys trigger the wrap. "Ende" grows to
  // "Endende" and moves to the second line as a whole word.
  QTest::keyClicks(memo, "nde");
  EXPECT_EQ(memo->document()->blockCount(), 2);
  EXPECT_TRUE(memo->toPlainText().endsWith("\nEndende")) << memo->toPlainText().toStdString();

  // The 20-line memo refuses a 21st line.
  auto* b1 = form->findChild<QPlainTextEdit*>("mMemo_b1_Erlaeuterungen");
  // Nineteen lines with a break and one without make exactly 20 blocks; a final break would
  // already be the 21st.
  b1->setPlainText(QString("x\n").repeated(19) + "x");
  b1->moveCursor(QTextCursor::End);
  QTest::keyClick(b1, Qt::Key_Return);
  EXPECT_EQ(b1->document()->blockCount(), 20);
}

TEST(EFBKopf, WidthLimits) {
  TForm_EFB_Kopf kopf(nullptr);
  kopf.show();
  auto* nr = kopf.findChild<QLineEdit*>("TcxTextEdit_Vergabenummer");
  // The limit is a width in pixels, not a number of characters, so the widest letter is typed far
  // too often. The lower bound below rules out a field that refuses nearly everything.
  QTest::keyClicks(nr, QString(40, u'W'));
  EXPECT_LE(QFontMetrics(nr->font()).horizontalAdvance(nr->text()), 68);
  EXPECT_GT(nr->text().size(), 3);
  auto* memo = kopf.findChild<QPlainTextEdit*>("mMemo_Baumassnahme");
  memo->setPlainText("Zeile eins");
  memo->moveCursor(QTextCursor::End);
  QTest::keyClick(memo, Qt::Key_Return);
  QTest::keyClicks(memo, "zwei");
  // The first Return opened the second line; this one is refused, so the text ends without a
  // break.
  QTest::keyClick(memo, Qt::Key_Return);
  EXPECT_EQ(memo->toPlainText(), "Zeile eins\nzwei");
  // Closed by its close box: cancelled.
  kopf.close();
  EXPECT_EQ(kopf._Return, -1);
}

TEST_F(EFBFormTest, PickerLevelsMarkingAndTheSheet223) {
  std::vector<TPositionLine> lines;
  QString error;
  ASSERT_TRUE(LoadPositionList(files_.Positions, lines, error));
  TPositionTable mem(lines);
  TfrmPosSearch picker(nullptr, mem);
  QTreeWidget* tree = picker.Tree();
  QTreeWidgetItem* root = tree->topLevelItem(0);
  ASSERT_EQ(root->text(0), "Projekt");
  // The Los after a position moves up one level only: beside the title.
  ASSERT_EQ(root->childCount(), 1);
  ASSERT_EQ(root->child(0)->childCount(), 2);
  QTreeWidgetItem* title = root->child(0)->child(0);
  // The tree follows the levels of the list: the first Los holds the title, and the title holds
  // the positions 10 and 11.
  EXPECT_TRUE(title->text(0).startsWith("1 Elektro"));
  ASSERT_EQ(title->childCount(), 2);
  // The "|" in the file stands for a semicolon, which would split the line there; the tree shows
  // the semicolon again.
  EXPECT_EQ(title->child(0)->text(0), "10 Kabel; verlegt |    12,50€");
  EXPECT_TRUE(root->child(0)->child(1)->text(0).startsWith("2 Los Süd"));

  // The ids are those in the first column of the list. Position 11 puts in 4, then the title
  // appends 2, 3 and 4 without looking for duplicates. Unmarking the title takes each of them out
  // once, so one 4 is left.
  picker.ToggleMark(title->child(1));  // position 11
  picker.ToggleMark(title);            // the title and both positions
  std::vector<int64_t> ids;
  for (int i = 0; i < picker.CompList().Count(); ++i)
    ids.push_back(picker.CompList().GetInteger(i));
  EXPECT_EQ(ids, (std::vector<int64_t>{4, 2, 3, 4}));
  picker.ToggleMark(title);  // unmarks them: one 4 stays
  ASSERT_EQ(picker.CompList().Count(), 1);
  EXPECT_EQ(picker.CompList().GetInteger(0), 4);

  // Through the window: the picker's selection fills both lists.
  services_.RunDialog = [](QDialog& d) {
    if (auto* p = qobject_cast<TfrmPosSearch*>(&d)) {
      QTreeWidgetItem* t = p->Tree()->topLevelItem(0)->child(0)->child(0);
      p->ToggleMark(t);
    }
    return 1;
  };
  auto form = Make();
  form->PositionAuswaehlen();
  auto* list = form->findChild<QTreeWidget*>("PosListe");
  // The title was marked along with its positions, but only the two positions become rows.
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(0)->text(0), "10");
  EXPECT_EQ(list->topLevelItem(0)->text(1), "Kabel; verlegt");
  EXPECT_EQ(list->topLevelItem(0)->text(4), "0,500");
  // The list starts in hours: 30 minutes show as 0,500, and after the switch as 30,000.
  form->ToggleTimeUnit();
  EXPECT_EQ(list->topLevelItem(0)->text(4), "30,000");
  // As many columns as the printed 223 layout with "Fremdl." has.
  EXPECT_EQ(form->findChild<QTreeWidget*>("PosListe_fremdl")->columnCount(), 11);
}

TEST_F(EFBFormTest, MissingOrBrokenPositionListOpensNothing) {
  QFile::remove(files_.Positions);
  QString error;
  // RunDialog stays unset here, as no window comes into being that could open a dialog. Create
  // returns null and leaves the reason in error.
  EXPECT_EQ(TForm_EFB::Create(nullptr, files_, services_, error), nullptr);
  EXPECT_TRUE(error.contains("_pos_efb.txt")) << error.toStdString();
  // The third field is no number and the line breaks off after it; the message has to name the
  // line.
  Write(files_.Positions, "1;7;x;\r\n");
  EXPECT_EQ(TForm_EFB::Create(nullptr, files_, services_, error), nullptr);
  EXPECT_TRUE(error.startsWith("Zeile 1:")) << error.toStdString();
}

}  // namespace
