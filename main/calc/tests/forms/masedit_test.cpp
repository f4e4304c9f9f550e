// The measurement lines panel on the measurement table and a position view of fresh data files:
// storing and loading through the panel with its failures, the marker warnings, the status line,
// the number columns, the keypad, the subtotal lines, the popup menu, the search, the formula
// hook, the partial quantities window and the error sound.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <optional>
#include <string>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "OvcFields.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "calc/core/MeasurementLanguage.h"
#include "calc/forms/NummericList.h"
#include "calc/forms/TMengenForm.h"
#include "calc/forms/WKMasEdit.h"

namespace calc_forms_test {
namespace {

// The fixture owns at most one panel. Every call of Panel() replaces it, so a reference from an
// earlier call is dead from then on. All panels of a test work on the same two views, and that is
// how one panel's stored lines reach the next.
class MasEditTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    mas_ = View("MAS_Table");
    pos_ = View("POS_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableMeasurement, *mas_)) << AllMessages().toStdString();
    ASSERT_TRUE(controll_.OpenTable(kTablePosition, *pos_)) << AllMessages().toStdString();
    sounds_ = Root() + QStringLiteral("sound/");
    QDir().mkpath(sounds_);
    // The panel takes its position from the buffer of pos_, so the record is filled here, before a
    // test builds its first panel.
    SetPositionRecord("10");
  }

  void TearDown() override {
    // The panel goes first. It holds plain pointers to both views, and its destructor can still
    // call PlaySound, which appends to played_. Left to the member destruction it would die after
    // played_, which is declared later and so destroyed earlier.
    panel_.reset();
    mas_.reset(), pos_.reset();
    DataFilesTest::TearDown();
  }

  // Position posNr of project 4711 in the position view's buffer.
  void SetPositionRecord(const std::string& posNr) {
    pos_->Clear();
    pos_->SetFieldValue("KZ", std::string("P"));
    // The order, title and position numbers are all brought to key width 10, but by two different
    // helpers: KOMMNR by LeftJustify, TITELNR and POSNR by JustifyKey. A plain "4711" or "1" would
    // not be the key in its stored form.
    pos_->SetFieldValue("KOMMNR", TControllKeys::LeftJustify("4711", 10).toStdString());
    pos_->SetFieldValue("LOSNR", std::string("01"));
    pos_->SetFieldValue("TITELNR", TControllKeys::JustifyKey("1", 10).toStdString());
    pos_->SetFieldValue("POSNR",
                        TControllKeys::JustifyKey(QString::fromStdString(posNr), 10).toStdString());
    pos_->SetFieldValue("KENNUNG", std::string("N"));
  }

  // Controll, SoundFolder and PlaySound are overwritten whatever the caller passes. A test
  // therefore only sets the hooks it is about, such as AskSubtotalRange or PickFormula.
  TWKMasEdit& Panel(TWKMasEditServices services = {}) {
    services.Controll = &controll_;
    services.SoundFolder = sounds_;
    services.PlaySound = [this](const QString& file) { played_ << file; };
    // The new panel is built before the assignment destroys the old one. If the old one still
    // shows an error, its destructor sounds at this point and adds to played_.
    panel_ = std::make_unique<TWKMasEdit>(std::move(services));
    panel_->SetTVAccessMAS(mas_.get());
    panel_->SetTVAccessPOS(pos_.get());
    panel_->resize(700, 300);
    // SetPosition leaves the keypad switched off until LoadLines has run. Tests that click keys
    // therefore load first, even when nothing is stored.
    panel_->SetPosition(QStringLiteral("m2"), 1);
    return *panel_;
  }

  // Shows the panel active with the text control focused, as the user types into it.
  void Focus(TWKMasEdit& panel) {
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    panel.MemoMas()->setFocus();
    // Lets pending window and focus events arrive, so that the panel has settled before the first
    // key is sent.
    QApplication::processEvents();
    ASSERT_TRUE(panel.MemoMas()->hasFocus());
  }

  // Sends one key event per character, so the panel evaluates every intermediate text as it does
  // for a user. A line break has to go in as the Return key.
  static void Type(TWKMasEdit& panel, const QString& text) {
    QPlainTextEdit* memo = panel.MemoMas();
    for (QChar c : text) {
      if (c == u'\n')
        QTest::keyClick(memo, Qt::Key_Return);
      else
        QTest::keyClicks(memo, QString(c));
    }
  }

  // setPlainText leaves the caret at the top, so the caret line is set after the text. caretLine
  // counts from 0, while the panel's messages count lines from 1.
  static void SetText(TWKMasEdit& panel, const QString& text, int caretLine = 0) {
    panel.MemoMas()->setPlainText(text);
    panel.SetItemIndex(caretLine);
  }

  // The position's stored lines, read back through a panel of their own.
  QString StoredText() {
    // The reader gets empty services and is no member, so it neither replaces panel_ nor adds to
    // played_.
    TWKMasEdit reader({});
    reader.SetTVAccessMAS(mas_.get());
    reader.SetTVAccessPOS(pos_.get());
    // EXPECT instead of ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns one. A position without lines also counts as loaded and gives an empty
    // string.
    EXPECT_TRUE(reader.LoadLines());
    return reader.MemoMas()->toPlainText();
  }

  // The panel only sounds when this file exists. PlaySound is replaced by a recorder, so the
  // content is never played and four bytes are enough.
  void MakeSound() {
    QFile wave(sounds_ + QStringLiteral("mas_error.wav"));
    ASSERT_TRUE(wave.open(QIODevice::WriteOnly));
    wave.write("RIFF");
  }

  std::unique_ptr<TVAccess> mas_, pos_;
  std::unique_ptr<TWKMasEdit> panel_;
  QString sounds_;
  QStringList played_;
};

TEST_F(MasEditTest, TypedLinesAreStoredAndComeBack) {
  TWKMasEdit& panel = Panel();
  Focus(panel);
  // 2,5*4 = 10 stands before any marker and goes to Totals()[1]. The marker !2 moves the following
  // 7 to Totals()[3], as the index is the marker's number plus one. The total label shows 10,00
  // and not 17,00.
  Type(panel, QStringLiteral("2,5*4\n!2\n7"));
  EXPECT_TRUE(panel.Modified());
  EXPECT_EQ(panel.MessageLabel()->text(), "Berechnung OK.");
  EXPECT_EQ(panel.TotalLabel()->text(), "Gesamt: 10,00");
  // Leaving the text and coming back keeps the change.
  panel.MemoMas()->clearFocus();
  panel.MemoMas()->setFocus();
  EXPECT_TRUE(panel.Modified());

  ASSERT_TRUE(panel.Recalculate()) << AllMessages().toStdString();
  EXPECT_FALSE(panel.Modified());
  EXPECT_EQ(panel.Status(), 0);
  EXPECT_EQ(panel.Totals()[1], 10);
  EXPECT_EQ(panel.Totals()[3], 7);
  // LoadLines has not run on this panel, and storing does not switch the keypad on.
  EXPECT_FALSE(panel.Key(QStringLiteral("SB_ABS"))->isEnabled());
  EXPECT_FALSE(panel.ProgressBar()->isVisible());
  EXPECT_TRUE(panel.PartialQuantitiesButton()->isVisible());
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();

  // A fresh panel on the position loads and evaluates them; the keypad is on.
  TWKMasEdit& again = Panel();
  // A wrong value on purpose: loading stored lines has to replace it with the evaluated 10.
  again.Totals()[1] = 99;
  ASSERT_TRUE(again.LoadLines());
  EXPECT_EQ(again.MemoMas()->toPlainText(), "2,5*4\n___Teilaufmaß: 2___\n7");
  // The marker line keeps a place in the list, so the index stays that of the text line. Its entry
  // is "0.00" with a point, while calculated lines have a comma.
  EXPECT_EQ(again.ResultList(), (QStringList{"10,00", "0.00", "7,00"}));
  EXPECT_EQ(again.Totals()[1], 10);
  EXPECT_EQ(again.Totals()[3], 7);
  EXPECT_FALSE(again.Modified());
  EXPECT_TRUE(again.Key(QStringLiteral("SB_ABS"))->isEnabled());

  // DeleteLines takes them all.
  EXPECT_EQ(again.DeleteLines(), 0);
  EXPECT_EQ(StoredText(), "");
}

// The counterpart to loading stored lines, where the totals are replaced: with nothing to
// evaluate, LoadLines empties the text and the results but leaves the totals as the caller set
// them.
TEST_F(MasEditTest, APositionWithoutLinesKeepsTheCallersTotals) {
  TWKMasEdit& panel = Panel();
  SetText(panel, QStringLiteral("3"));
  panel.SetPosition(QStringLiteral("m2"), 2);
  // Set after SetPosition and directly before the load, so that the check concerns LoadLines
  // alone.
  panel.Totals()[1] = 5;
  panel.Totals()[2] = 4;
  ASSERT_TRUE(panel.LoadLines());
  EXPECT_EQ(panel.MemoMas()->toPlainText(), "");
  EXPECT_EQ(panel.Totals()[1], 5);
  EXPECT_EQ(panel.Totals()[2], 4);
  EXPECT_TRUE(panel.ResultList().isEmpty());
}

TEST_F(MasEditTest, AFailedStoreIsShownKeepsTheStoredLinesAndStaysModified) {
  const QString sign(calc::MeasurementSigns::Cp850().pi);
  struct Case {
    const char* label;
    QString text;
    std::optional<uint16_t> failing;  // the engine operation that fails with 80
    QString message;
    int16_t status;  // -1: no engine operation, the status stays
    int caretLine;
  };
  const Case cases[] = {
      {"a storage sign", "1\n2*" + sign, std::nullopt,
       "Zeile 2 enthält das Zeichen „" + sign + "“, das sich nicht speichern lässt.", -1, 1},
      {"a line too long", QString(61, u'1'), std::nullopt, "Zeile 1 ist länger als 60 Zeichen.", -1,
       0},
      {"an insert", "5\n6", btrieve::op::kInsert,
       "Die Aufmaßzeilen konnten nicht gespeichert werden (Status 80). Die gespeicherten Zeilen "
       "bleiben unverändert.",
       80, 0},
  };
  {
    // Stores the lines "1\n2" that every case must leave alone. The reference ends with the block,
    // because the loop replaces this panel.
    TWKMasEdit& first = Panel();
    SetText(first, QStringLiteral("1\n2"));
    ASSERT_TRUE(first.Recalculate());
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Without this the errors of the earlier cases would still be in the list compared below.
    messages_->Clear();
    TWKMasEdit& panel = Panel();
    ASSERT_TRUE(panel.LoadLines());
    SetText(panel, c.text);
    // The flag is set directly, so finding it still set afterwards shows that the failed store did
    // not clear it.
    panel.SetModified(true);
    bool stored = true;
    {
      // The tap exists only for a case with a failing operation and only inside this block.
      // StoredText() below therefore reads through the untouched engine.
      std::optional<controll_test::EngineTap> tap;
      if (c.failing)
        tap.emplace([&](uint16_t op, const char*) -> std::optional<int16_t> {
          // A returned status makes the operation fail with it, and nullopt lets it run as usual.
          if (op == *c.failing) return int16_t(80);
          return std::nullopt;
        });
      stored = panel.Recalculate();
    }
    EXPECT_FALSE(stored);
    EXPECT_TRUE(panel.Modified());
    if (c.status >= 0) {
      EXPECT_EQ(panel.Status(), c.status);
    }
    EXPECT_EQ(Texts(MessageKind::Error), QStringList{c.message});
    EXPECT_EQ(panel.ItemIndex(), c.caretLine);
    EXPECT_EQ(StoredText(), "1\n2");
  }
}

// A load that breaks off must not lead to a store, which would replace the full set of lines by
// what was read so far. The panel locks itself until the next SetPosition.
TEST_F(MasEditTest, LinesThatCouldNotBeReadAreNotStoredOver) {
  TWKMasEdit& panel = Panel();
  QStringList lines;
  for (int i = 1; i <= 7; ++i) lines << QString::number(i);
  SetText(panel, lines.join(u'\n'));
  ASSERT_TRUE(panel.Recalculate());

  TWKMasEdit& reader = Panel();
  {
    int reads = 0;
    controll_test::EngineTap tap([&](uint16_t op, const char*) -> std::optional<int16_t> {
      // The counter only moves for kGetEqual, as && stops before it for other operations. The
      // first such read succeeds and the second fails, so the error comes in the middle of the
      // load.
      if (op == btrieve::op::kGetEqual && ++reads == 2) return int16_t(84);
      return std::nullopt;
    });
    EXPECT_FALSE(reader.LoadLines());
  }
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{"Die Aufmaßzeilen konnten nicht gelesen werden (Status 84)."});
  EXPECT_TRUE(reader.MemoMas()->isReadOnly());
  EXPECT_FALSE(reader.Key(QStringLiteral("SB_ABS"))->isEnabled());
  // Marks the panel as changed, so that Recalculate has a reason to store and its refusal comes
  // from the failed load.
  reader.SetModified(true);
  EXPECT_FALSE(reader.Recalculate());
  EXPECT_EQ(StoredText(), lines.join(u'\n'));
  // The next position is editable again.
  reader.SetPosition(QStringLiteral("m2"), 1);
  EXPECT_FALSE(reader.MemoMas()->isReadOnly());
}

TEST_F(MasEditTest, MarkerWarningsShowInTheStatusLineAndOnceWhenStored) {
  TWKMasEdit& panel = Panel();
  Focus(panel);
  // !45 is above the limit, so the 2 below it counts for partial number 40 and lands in
  // Totals()[41]. The third line is a marker without a number. While typing, only the status line
  // reports this, and it shows the warning of the first line.
  Type(panel, QStringLiteral("!45\n2\n___Teilaufmaß: ___"));
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
  EXPECT_EQ(panel.MessageLabel()->text(), "Max. 40 Teilrechnungen sind möglich!!!");
  EXPECT_EQ(panel.Totals()[41], 2);

  ASSERT_TRUE(panel.Recalculate());
  // Both warnings come in a single message when the lines are stored, each with its line number,
  // and the store still succeeds.
  ASSERT_EQ(messages_->Messages().size(), 1u) << AllMessages().toStdString();
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Warning);
  EXPECT_EQ(messages_->Messages()[0].text,
            "Zeile 1: Max. 40 Teilrechnungen sind möglich!!!\n"
            "Zeile 3: Korrekte Teilaufmaßnummer eingeben!!!");
}

TEST_F(MasEditTest, StatusLine) {
  struct Case {
    const char* label;
    QString text;
    int caretLine;
    QString caret;
    bool red;
    QString errorLine;  // empty: hidden
    QString message;
  };
  const Case cases[] = {
      {"caret after a final line break", "1\n2\n", 2, "Zeile: 3 / 3", false, {}, "Berechnung OK."},
      {"first faulty line 1", "1/0\n2", 1, "Zeile: 2 / 2", true, {}, "Nicht berechenbar."},
      {"first faulty line 5", "1\n2\n3\n4\n2X3\n1", 0, "Zeile: 1 / 6", true, "(Zeile: 5)",
       "Falscher Rechenbefehl."},
  };
  TWKMasEdit& panel = Panel();
  // isVisible() is false for every child of a window that is not shown, so the check of the error
  // line label needs a shown panel.
  panel.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetText(panel, c.text, c.caretLine);
    EXPECT_EQ(panel.CaretLabel()->text(), c.caret);
    EXPECT_EQ(panel.MessageLabel()->text(), c.message);
    EXPECT_EQ(panel.MessageLabel()->palette().color(QPalette::WindowText) == Qt::red, c.red);
    EXPECT_EQ(panel.ErrorLineLabel()->isVisible(), !c.errorLine.isEmpty());
    if (!c.errorLine.isEmpty()) {
      EXPECT_EQ(panel.ErrorLineLabel()->text(), c.errorLine);
    }
  }
}

TEST_F(MasEditTest, ParseErrorsAreForwardedOnceTheEvaluationIsShown) {
  TWKMasEdit& panel = Panel();
  std::vector<std::pair<int, QString>> seen;
  // The handler keeps the label text as it is at the moment of the call. This proves that the
  // status line is already up to date when the error is forwarded.
  panel.OnParseError = [&](int code) { seen.emplace_back(code, panel.MessageLabel()->text()); };
  SetText(panel, QStringLiteral("2X3"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], std::make_pair(4, QStringLiteral("Falscher Rechenbefehl.")));

  // A handler that changes the text gets the new text evaluated.
  panel.OnParseError = [&](int) { panel.MemoMas()->setPlainText(QStringLiteral("4")); };
  SetText(panel, QStringLiteral("2X3"));
  EXPECT_EQ(panel.ResultList(), QStringList{"4,00"});
  EXPECT_FALSE(panel.HasError());
}

TEST_F(MasEditTest, ColumnsFollowTheFirstVisibleLine) {
  TWKMasEdit& panel = Panel();
  panel.resize(700, 200);
  panel.show();
  QStringList lines;
  for (int i = 1; i <= 60; ++i) lines << QString::number(i) + QStringLiteral(",5");
  SetText(panel, lines.join(u'\n'));
  // The layout has to be done before the rows are checked, since their number depends on the
  // panel's height.
  QApplication::processEvents();
  TWKNummericList* numbers = panel.LineNumbers();
  TWKNummericList* results = panel.Results();
  ASSERT_GT(numbers->RowCount(), 3);
  EXPECT_EQ(numbers->RowText(1), "1");
  EXPECT_EQ(results->RowText(2), "2,500");
  EXPECT_EQ(numbers->HighlightedRow(), 1);

  // Scrolled so that line 21 is the first shown, the caret on it.
  panel.MemoMas()->verticalScrollBar()->setValue(20);
  panel.SetItemIndex(20);
  QApplication::processEvents();
  EXPECT_EQ(numbers->RowText(1), "21");
  EXPECT_EQ(results->RowText(1), "21,500");
  EXPECT_EQ(numbers->HighlightedRow(), 1);
  EXPECT_EQ(results->HighlightedRow(), 1);
  // Rows count from 1 at the first visible line: index 22 with index 20 on top gives 22 - 20 + 1 =
  // 3.
  panel.SetItemIndex(22);
  EXPECT_EQ(results->HighlightedRow(), 3);

  // A faulty line shows 0; rows below the last line are empty.
  SetText(panel, QStringLiteral("1/0\n4"));
  EXPECT_EQ(results->RowText(1), "0,000");
  EXPECT_EQ(results->RowText(2), "4,000");
  EXPECT_EQ(numbers->RowText(3), "");
  EXPECT_EQ(results->RowText(3), "");
}

TEST_F(MasEditTest, ItemIndexPlacesTheCaretAtALineStart) {
  TWKMasEdit& panel = Panel();
  SetText(panel, QStringLiteral("11\n22\n33\n44\n55"));
  panel.SetItemIndex(2);
  EXPECT_EQ(panel.ItemIndex(), 2);
  // "11\n22\n" takes six characters, so line index 2 starts at position 6. An index below 0 ends
  // at the start of the text.
  EXPECT_EQ(panel.MemoMas()->textCursor().position(), 6);
  panel.SetItemIndex(-1);
  EXPECT_EQ(panel.MemoMas()->textCursor().position(), 0);
}

TEST_F(MasEditTest, KeypadInsertsAtTheCaret) {
  TWKMasEdit& panel = Panel();
  // click() does nothing on a disabled button, so the keypad has to be switched on by a load
  // first.
  ASSERT_TRUE(panel.LoadLines());
  struct Case {
    QString key;
    QString before;
    QString after;
    int caret;
  };
  // A function key puts the caret between its brackets: "2*" plus "SQRT()" has 8 characters and
  // the caret stands at 7. Digits and the comma leave it behind the inserted character.
  const Case cases[] = {
      {"SB_SQRT", "2*", "2*SQRT()", 7}, {"SB_ABS", "", "ABS()", 4}, {"7", "2*", "2*7", 3},
      {"SB_SQR", "", "SQR()", 4},       {",", "2", "2,", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    SetText(panel, c.before);
    panel.MemoMas()->moveCursor(QTextCursor::End);
    // Cleared after the text is set, so that only the click can set it again.
    panel.SetModified(false);
    QToolButton* key = panel.Key(c.key);
    ASSERT_NE(key, nullptr);
    key->click();
    EXPECT_EQ(panel.MemoMas()->toPlainText(), c.after);
    EXPECT_EQ(panel.MemoMas()->textCursor().position(), c.caret);
    EXPECT_TRUE(panel.Modified());
  }
  // The keypad goes off with the position and on with the loaded lines.
  panel.SetPosition(QStringLiteral("m2"), 1);
  for (const char* name : {"SB_ABS", "SB_SUMME", "9", ")"})
    EXPECT_FALSE(panel.Key(QLatin1String(name))->isEnabled()) << name;
  EXPECT_FALSE(panel.PartialQuantitiesButton()->isEnabled());
}

TEST_F(MasEditTest, SubtotalLines) {
  int askedFrom = 0, askedTo = 0;
  std::optional<std::pair<int, int>> answer;
  TWKMasEditServices services;
  // from and to come in with the preset and go out with the answer; false means cancelled. The
  // hook refers to the local variables, so the test can change the answer between two calls.
  services.AskSubtotalRange = [&](QWidget*, int& from, int& to) {
    askedFrom = from, askedTo = to;
    if (!answer) return false;
    std::tie(from, to) = *answer;
    return true;
  };
  TWKMasEdit& panel = Panel(services);
  ASSERT_TRUE(panel.LoadLines());
  const QString text = QStringLiteral("1\n2\n3,5\n4 \"Wand\"\n5");

  // The keypad's sum: lines 1 to 4 after line 4, a comment that counts for nothing.
  SetText(panel, text, 3);
  // 1 + 2 + 3,5 + 4 = 10,5, with the comment "Wand" ignored. The new line is a quoted comment, so
  // the total stays at 10,5 + 5 = 15,5. Its 59 characters stay below the limit of 60 for a stored
  // line.
  panel.Key(QStringLiteral("SB_SUMME"))->click();
  QStringList lines = calc::SplitLines(panel.MemoMas()->toPlainText());
  ASSERT_EQ(lines.size(), 6);
  const QString sum = lines[4];
  EXPECT_EQ(sum.size(), 59);
  EXPECT_TRUE(sum.startsWith(QStringLiteral("\"     ")));
  EXPECT_TRUE(sum.endsWith(QStringLiteral("Zwischensumme: ") + QString(8, u' ') +
                           QStringLiteral("10,50\"")))
      << sum.toStdString();
  EXPECT_EQ(panel.Totals()[1], 15.5);
  EXPECT_TRUE(panel.Modified());

  // From..to as asked, the dialog preset with 1 and the caret's line.
  SetText(panel, text, 1);
  answer.reset();
  panel.InsertRangeSubtotal();
  EXPECT_EQ(askedFrom, 1);
  EXPECT_EQ(askedTo, 2);
  EXPECT_EQ(panel.MemoMas()->toPlainText(), text);
  answer = std::make_pair(2, 3);
  panel.InsertRangeSubtotal();
  lines = calc::SplitLines(panel.MemoMas()->toPlainText());
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[2].size(), 59);
  // The part after "Zwischensumme " takes 26 characters, the sum 13.
  EXPECT_TRUE(lines[2].endsWith(QStringLiteral("Zwischensumme von Zeile: 2 bis: 3") +
                                QString(7 + 9, u' ') + QStringLiteral("5,50\"")))
      << lines[2].toStdString();

  // The partial subtotal: after the last marker above, 0 on a marker line, from line 1 without.
  struct Case {
    QString text;
    int caret;
    double sum;
  };
  const Case cases[] = {
      {"1\n!2\n3\n4", 3, 7},
      {"1\n___Teilaufmaß: 2___\n3\n4", 2, 3},
      {"1\n!2\n3", 1, 0},
      {"1\n2\n3", 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    SetText(panel, c.text, c.caret);
    EXPECT_EQ(panel.SectionSubtotal(), c.sum);
  }
  SetText(panel, QStringLiteral("1\n!2\n3\n4"), 3);
  panel.InsertPartialSubtotal();
  lines = calc::SplitLines(panel.MemoMas()->toPlainText());
  ASSERT_EQ(lines.size(), 5);
  EXPECT_TRUE(lines[4].endsWith(QStringLiteral("TR. Zwischensumme: ") + QString(9, u' ') +
                                QStringLiteral("7,00\"")))
      << lines[4].toStdString();

  // After a final line break the line is appended.
  SetText(panel, QStringLiteral("2\n"), 1);
  panel.InsertOfferSubtotal();
  // Two lines mean that no empty line is left between the 2 and the subtotal.
  EXPECT_EQ(calc::SplitLines(panel.MemoMas()->toPlainText()).size(), 2);
}

TEST_F(MasEditTest, PopupMenu) {
  TWKMasEdit& withoutRange = Panel();
  ASSERT_TRUE(withoutRange.LoadLines());
  std::unique_ptr<QMenu> menu = withoutRange.CreatePopupMenu();
  QStringList captions;
  QStringList disabled;
  // A separator is noted as "-", so one comparison covers the captions, their order and the place
  // of the separator.
  for (QAction* a : menu->actions()) {
    captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    if (!a->isSeparator() && !a->isEnabled()) disabled << a->text();
  }
  EXPECT_EQ(captions, (QStringList{"&Ausschneiden", "&Kopieren", "&Einfügen", "Löschen",
                                   "Alles &markieren", "-", "Zwischensumme",
                                   "Zwischensumme von/bis", "TR. Zwischensumme", "Suchen"}));
  // Nothing selected, no range dialog.
  EXPECT_EQ(disabled,
            (QStringList{"&Ausschneiden", "&Kopieren", "Löschen", "Zwischensumme von/bis"}));
  // The separator counts as an action too: it has index 5, and "Zwischensumme" follows at 6.
  EXPECT_EQ(menu->actions()[6]->statusTip(), "Bei Angebot Zwischensumme bilden!");
}

TEST_F(MasEditTest, SearchGoesFromMarkerToMarker) {
  TWKMasEdit& panel = Panel();
  SetText(panel, QStringLiteral("1\n___Teilaufmaß: 1___\n2\n___Teilaufmaß: 2___\n3"));
  panel.FindMarker();
  // The dialog's edit field is looked up by its object name, so renaming it breaks this test.
  auto* text = panel.FindDialog()->findChild<QLineEdit*>(QStringLiteral("FindText"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "Teilaufmaß: ");
  ASSERT_TRUE(panel.FindNext(text->text()));
  EXPECT_EQ(panel.ItemIndex(), 1);
  EXPECT_EQ(panel.MemoMas()->textCursor().selectedText(), "Teilaufmaß: ");
  // The search goes on behind the last hit, from the marker on line index 1 to the one on 3, and
  // ignores upper and lower case. After the last hit it does not wrap around but reports that
  // nothing more was found.
  ASSERT_TRUE(panel.FindNext(QStringLiteral("teilaufmaß: ")));
  EXPECT_EQ(panel.ItemIndex(), 3);
  EXPECT_TRUE(messages_->Messages().empty());
  EXPECT_FALSE(panel.FindNext(text->text()));
  EXPECT_EQ(Texts(MessageKind::Information), QStringList{"Keinen weiteren Eintrag gefunden!"});
  // A new search starts at the top again.
  panel.FindMarker();
  ASSERT_TRUE(panel.FindNext(text->text()));
  EXPECT_EQ(panel.ItemIndex(), 1);
}

TEST_F(MasEditTest, FormulaCatalogueGivesALine) {
  {
    // Without a PickFormula hook the key stays off even after a load.
    TWKMasEdit& without = Panel();
    ASSERT_TRUE(without.LoadLines());
    EXPECT_FALSE(without.Key(QStringLiteral("SB_Formel"))->isEnabled());
  }
  QString line = QStringLiteral("2*PI*3");
  int asked = 0;
  TWKMasEditServices services;
  services.PickFormula = [&](QWidget*) {
    ++asked;
    return line;
  };
  TWKMasEdit& panel = Panel(services);
  ASSERT_TRUE(panel.LoadLines());
  EXPECT_TRUE(panel.Key(QStringLiteral("SB_Formel"))->isEnabled());
  SetText(panel, QStringLiteral("1\n2"), 0);
  // F4 and the key call the same hook. Its line goes below the caret's line, and 2*PI*3 =
  // 18,849... shows as 18,85.
  QTest::keyClick(panel.MemoMas(), Qt::Key_F4);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(panel.MemoMas()->toPlainText(), "1\n2*PI*3\n2");
  EXPECT_EQ(panel.ResultList()[1], "18,85");
  // The hook returns this variable, now empty. It is still asked, but an empty answer inserts
  // nothing.
  line.clear();
  panel.Key(QStringLiteral("SB_Formel"))->click();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(panel.MemoMas()->toPlainText(), "1\n2*PI*3\n2");
}

TEST_F(MasEditTest, PartialQuantitiesShowTheTotalsReadOnly) {
  TWKMasEdit& panel = Panel();
  panel.SetPosition(QStringLiteral("m2"), 3);
  ASSERT_TRUE(panel.LoadLines());
  SetText(panel, QStringLiteral("10\n!2\n4"));
  bool seen = false;
  // The click below only returns once the modal window is closed, so the checks are queued first
  // and run inside the window's own event loop. The reject() at their end lets the click return.
  QTimer::singleShot(0, [&] {
    auto* window = qobject_cast<TTeilmengen*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr);
    seen = true;
    EXPECT_EQ(window->windowTitle(), "Teilmengen der Massenberechnung");
    // The window's fields are numbered like the markers, 0 for the lines before the first one.
    // This is one less than the index in Totals().
    EXPECT_EQ(window->Field(0)->AsFloat(), 10);
    EXPECT_EQ(window->Field(2)->AsFloat(), 4);
    EXPECT_FALSE(window->Field(2)->isEnabled());
    EXPECT_FALSE(window->TakeOverButton()->isVisible());
    EXPECT_EQ(window->Field(2)->palette().color(QPalette::Base), QColor(0, 255, 255));
    window->reject();
  });
  panel.PartialQuantitiesButton()->click();
  // Shows that the queued checks really ran.
  EXPECT_TRUE(seen);
}

TEST_F(MasEditTest, ErrorSound) {
  TWKMasEdit& panel = Panel();
  SetText(panel, QStringLiteral("1/0"));
  panel.SetPosition(QStringLiteral("m2"), 1);  // no sound file: nothing
  EXPECT_TRUE(played_.isEmpty());

  MakeSound();
  const QString wave = sounds_ + QStringLiteral("mas_error.wav");
  SetText(panel, QStringLiteral("1/0"));
  // Setting the faulty text is silent. The sound comes with the Return key while the error stands,
  // so exactly one entry is expected.
  QTest::keyClick(panel.MemoMas(), Qt::Key_Return);
  EXPECT_EQ(played_, QStringList{wave});
  // Clear sounds for the error that is still there and then removes it. This is why the next
  // SetPosition and Return are silent.
  panel.Clear();
  EXPECT_EQ(played_.size(), 2);
  EXPECT_FALSE(panel.HasError());
  panel.SetPosition(QStringLiteral("m2"), 1);  // no error left: silent
  QTest::keyClick(panel.MemoMas(), Qt::Key_Return);
  EXPECT_EQ(played_.size(), 2);
  SetText(panel, QStringLiteral("1/0"));
  panel_.reset();  // the destructor sounds too
  EXPECT_EQ(played_.size(), 3);
}

TEST_F(MasEditTest, EnteringAndLeavingThePanel) {
  QWidget window;
  auto* other = new QLineEdit(&window);
  TWKMasEditServices services;
  // Built without Panel(), as this panel needs a neighbour in one window to lose the focus to. The
  // window is the parent and deletes both children.
  auto* panel = new TWKMasEdit(services, &window);
  panel->move(0, 40);
  // The spies listen from before the window is shown, so a single Entered also proves that showing
  // and activating did not count as entering.
  QSignalSpy entered(panel, &TWKMasEdit::Entered), exited(panel, &TWKMasEdit::Exited);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  other->setFocus();
  // The panel passes the focus on to its text control, and this still counts as one entry and no
  // exit.
  panel->setFocus();
  EXPECT_TRUE(panel->MemoMas()->hasFocus());
  EXPECT_EQ(entered.count(), 1);
  EXPECT_EQ(exited.count(), 0);
  other->setFocus();
  EXPECT_EQ(exited.count(), 1);
}

}  // namespace
}  // namespace calc_forms_test
