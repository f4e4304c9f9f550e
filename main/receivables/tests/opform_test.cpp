// The open items' window on a data directory: the import handed in runs once, at the first
// activation, under the waiting window, and a failed step closes the window; re-sorting only
// rebuilds the tree. Selecting a node shows its record, direction and VAT note; F12, the
// reorganisation reminder, the toolbar modes, read-only rights, the searches of the pop-up menu
// and the module's registration.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest/QTest>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "EventWait.h"
#include "MessageService.h"
#include "UserRegistry.h"
#include "VAccess.h"
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "receivables/core/OpenItemRecords.h"
#include "receivables/forms/OPForm.h"
#include "receivables/forms/ReceivablesModules.h"
#include "receivables/tests/core/OpenItemFiles.h"

namespace {

using receivables::OpenItem;
using Button = TOP_Form::Button;

double Day(int year, int month, int day) {
  return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

// Builds an unpaid invoice with 19 % VAT, dated 2.3.2026 and with payment expected on 1.4.2026.
// Tests that need something unusual change single fields of the result before inserting it.
OpenItem Item(const char* einAus, const char* konto, const char* name, const char* number,
              double gross) {
  OpenItem item;
  item.EinAus = QString::fromLatin1(einAus);
  item.Konto = QString::fromLatin1(konto);
  item.Name = QString::fromUtf8(name);
  item.Belegdatum = Day(2026, 3, 2);
  item.BelegNr = QString::fromLatin1(number);
  item.Buchtext =
      (item.EinAus == "A" ? QStringLiteral("AR, ") : QStringLiteral("ER, ")) + item.Name;
  item.Brutto[0] = gross;
  item.MwSt[0] = 19;
  // The gross amount includes the tax, so the tax is 19/119 of it: 1190 gives 190 tax and 1000
  // net. Net is taken as the difference, which keeps net plus tax equal to gross.
  item.Steuer[0] = gross * 19 / 119;
  item.Netto[0] = gross - item.Steuer[0];
  item.Nochoffen = gross;
  item.ZlGerWartet = Day(2026, 4, 1);
  return item;
}

// Opens the window with callbacks that record what they were asked and answer from the fields
// below. A test sets those fields, calls Open() and then compares the counters and the form. The
// callbacks capture the fixture, so the window has to be gone before the fixture is.
class OPFormTest : public receivables_test::OpenItemFiles {
 protected:
  void SetUp() override {
    OpenItemFiles::SetUp();
    ASSERT_TRUE(registry_.isValid());
    // Sends the user settings to a temporary directory, so each test starts without the program's
    // key. Qt applies the path to settings objects created afterwards, so this has to come before
    // any window or UserRegistry.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, registry_.path());
  }

  void TearDown() override {
    // The window goes before the data files, because its services point to controll_ and to this
    // fixture. Events still queued are then served while the tables are there.
    form_.reset();
    QApplication::processEvents();
    DataFilesTest::TearDown();
  }

  // Two customer invoices and one supplier invoice: the outgoing side sums to 1190 + 238 = 1428,
  // the incoming side to 500. Each account also gets an address record, which the account search
  // needs. The names there are in capitals, so a node reading "10002 Schulz" shows that its name
  // comes from the item.
  void InsertSample() {
    Insert(Item("A", "10001", "Meier", "R100", 1190));
    Insert(Item("A", "10002", "Schulz", "R101", 238));
    Insert(Item("E", "70001", "Großhandel Süd", "L-7", 500));
    Address(*customers_, "D", "10001", "MEIER");
    Address(*customers_, "D", "10002", "SCHULZ");
    Address(*suppliers_, "K", "70001", "GROSS");
  }

  // The program's key exists once the program has written anything under it.
  static void CreateProgramKey() {
    UserRegistry registry;
    registry.WriteString(QStringLiteral("Version"), QStringLiteral("1"));
    registry.Flush();
  }

  // The callbacks read the fixture's fields when they are called, so a test may change
  // chosenAccount_ or inputs_ while the window is open. withImport_ is the exception: it is read
  // here, and must be set before Open().
  TOP_FormServices Services() {
    TOP_FormServices services;
    services.Controll = &controll_;
    services.ReadOnlyRights = [this] { return readOnly_; };
    services.ChooseAddress = [this](QWidget*, char kind, TVAccess& target, const QString&) {
      askedKinds_.push_back(kind);
      // An empty choice stands for a search closed by the user. The target record is then left
      // untouched.
      if (chosenAccount_.isEmpty()) return false;
      // Positions the caller's table on the chosen address, as a real search would: choose the
      // index, empty the buffer, fill the key of KZ, Konto and Extension, then read. A result
      // other than 0 counts as no choice, so an account without an address record finds nothing.
      target.SetIndexNumber(0);
      target.Clear();
      target.SetFieldValue("KZ", std::string(1, kind));
      target.SetFieldValue("Konto", chosenAccount_.toStdString());
      target.SetFieldValue("Extension", int64_t(0));
      return target.GetEqual() == 0;
    };
    services.InputText = [this](QWidget*, const QString& caption,
                                const QString& prompt) -> std::optional<QString> {
      inputAsked_ << caption + u'/' + prompt;
      // An empty queue stands for a cancelled input. A test therefore queues one text for each
      // expected question and leaves out the one it wants cancelled.
      if (inputs_.empty()) return std::nullopt;
      std::optional<QString> answer = inputs_.front();
      inputs_.pop_front();
      return answer;
    };
    if (withImport_) services.Import = [this] { return Hook(); };
    return services;
  }

  // Counts the calls of the three import steps and lets a test make Prepare or Import fail. Close
  // is expected once after a successful Prepare, whether or not Import then succeeds, and not at
  // all after a failed one.
  TOpenItemImportHook Hook() {
    TOpenItemImportHook hook;
    hook.Prepare = [this] {
      ++prepared_;
      return prepareOk_;
    };
    hook.Import = [this](const std::function<void(int)>& progress) {
      ++imported_;
      // The waiting window exists just while the import runs, so its title and visibility are
      // noted here for later comparison. form_ is already set, since the import starts at the
      // activation and not in the constructor.
      if (auto* wait = form_->findChild<QDialog*>(QStringLiteral("WaitWindow"))) {
        waitTitle_ = wait->windowTitle();
        waitVisible_ = wait->isVisible();
      }
      // True as soon as either way to act on the window is open, the Beenden button or the tree.
      // The tests expect both to be locked during the import.
      closableDuringImport_ =
          form_->Action(Button::Beenden)->isEnabled() || form_->TreeView()->isEnabled();
      progress(1);
      // Runs inside the import, before the first tree is built, so records inserted here must
      // appear in that tree.
      if (duringImport_) duringImport_();
      return importOk_;
    };
    hook.Close = [this] { ++closed_; };
    return hook;
  }

  // Opens the window as the opener does and waits for its first tree, or for it to give up.
  TOP_Form& Open() {
    // The new window is constructed before the assignment destroys the previous one. References
    // from an earlier Open() end here, while the counters keep running unless the test resets
    // them.
    form_ = std::make_unique<TOP_Form>(Services());
    form_->show();
    // Opening ends in one of two ways: the first tree is there, which enables Beenden, or a failed
    // import has hidden the window. Waiting for Beenden alone would run into the time limit in the
    // second case.
    const bool settled = ServeEventsUntil(
        [this] { return !form_->isVisible() || form_->Action(Button::Beenden)->isEnabled(); }, 5000,
        10);
    EXPECT_TRUE(settled);
    return *form_;
  }

  // Finds a node by a part of its text. A result below 0 means no such node, which is why the
  // tests compare with >= 0.
  int NodeOf(const char* part) const { return form_->Tree().FindText(QString::fromUtf8(part)); }

  QString CurrentText() const {
    const int node = form_->CurrentNode();
    return node < 0 ? QString() : form_->Tree().Node(node).text;
  }

  // Collects the buttons by the visible flag of their actions. Whether a button is enabled plays
  // no part and is checked separately.
  std::set<Button> Visible() const {
    std::set<Button> visible;
    for (Button b : kAllButtons)
      if (form_->Action(b)->isVisible()) visible.insert(b);
    return visible;
  }

  // Visible() looks at these buttons and no others, so a new toolbar button must be added here or
  // the mode tests will not notice it.
  static constexpr Button kAllButtons[] = {
      Button::Count,     Button::Aendern,        Button::Buchen,          Button::NeuAnlegen,
      Button::Ausgabe,   Button::Loeschen,       Button::LoeschenConfirm, Button::NichtLoeschen,
      Button::Speichern, Button::NichtSpeichern, Button::DTAustausch,     Button::Beenden};

  QTemporaryDir registry_;
  std::unique_ptr<TOP_Form> form_;
  bool readOnly_ = false;
  bool withImport_ = true;
  bool prepareOk_ = true;
  bool importOk_ = true;
  int prepared_ = 0, imported_ = 0, closed_ = 0;
  QString waitTitle_;
  bool waitVisible_ = false;
  // Starts as true although the tests expect false, so an import that did not run at all fails the
  // check as well.
  bool closableDuringImport_ = true;
  std::function<void()> duringImport_;
  QString chosenAccount_;
  std::vector<char> askedKinds_;
  std::deque<QString> inputs_;
  QStringList inputAsked_;
};

// What the import takes over is in the first tree; a new sort reads the file again and imports
// nothing.
TEST_F(OPFormTest, TheFirstActivationImportsOnceAndReSortingOnlyRebuilds) {
  InsertSample();
  duringImport_ = [this] { Insert(Item("A", "10003", "Wagner", "R200", 100)); };
  TOP_Form& form = Open();
  EXPECT_EQ(prepared_, 1);
  EXPECT_EQ(imported_, 1);
  EXPECT_EQ(waitTitle_, QStringLiteral("Rechnungen importieren..."));
  EXPECT_TRUE(waitVisible_);
  EXPECT_FALSE(closableDuringImport_);
  EXPECT_EQ(form.findChild<QDialog*>(QStringLiteral("WaitWindow")), nullptr);
  EXPECT_GE(NodeOf("R200"), 0);
  EXPECT_EQ(form.TotalText(false, 0), "3");
  // 1190 + 238 + 100 = 1528. The last amount is R200, which was inserted during the import, so
  // this also shows that the tree was built after it.
  EXPECT_EQ(form.TotalText(false, 1), "1.528,00");
  EXPECT_EQ(form.TotalText(true, 2), "500,00");
  EXPECT_TRUE(form.TreeView()->isEnabled());

  // Inserted behind the window's back. The record can reach the tree only if the new sort reads
  // the file again instead of rearranging the nodes it has.
  Insert(Item("A", "10004", "Becker", "R300", 50));
  form.RGSortClick(2);
  EXPECT_EQ(form.Sort(), 2);
  EXPECT_EQ(form.Tree().Sort(), 2);
  // With sort 2 the document number leads and the account is part of the text, unlike "02.03.2026
  // R101 238,00" under sort 0. The search text therefore also proves the change of sort.
  EXPECT_GE(NodeOf("R300 02.03.2026 10004"), 0);
  // A second activation, as when the user returns to the window, must not start the import again;
  // the counters below stay at 1.
  form.FormActivate();
  form.RGSortClick(0);
  EXPECT_EQ(prepared_, 1);
  EXPECT_EQ(imported_, 1);
  EXPECT_EQ(form.TotalText(false, 0), "4");

  EXPECT_TRUE(form.close());
  EXPECT_EQ(closed_, 1);
  form_.reset();
  // Close has already run with close(), so destroying the window must not release the import a
  // second time.
  EXPECT_EQ(closed_, 1);
}

TEST_F(OPFormTest, AFailedStepOfTheImportClosesTheWindow) {
  InsertSample();
  struct Case {
    bool prepareOk, importOk;
    int imports, closes;
  } cases[] = {
      {false, true, 0, 0},  // nothing was prepared, nothing to release
      {true, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prepareOk);
    prepareOk_ = c.prepareOk;
    importOk_ = c.importOk;
    // Open() does not reset the counters, and the expected numbers hold for one opening.
    prepared_ = imported_ = closed_ = 0;
    TOP_Form& form = Open();
    ASSERT_TRUE(ServeEventsUntil([&] { return !form.isVisible(); }, 5000, 10));
    EXPECT_EQ(imported_, c.imports);
    EXPECT_EQ(closed_, c.closes);
    // No tree was built.
    EXPECT_EQ(form.Tree().Nodes().size(), 2u);
  }
}

TEST_F(OPFormTest, WithoutAnImportTheWindowShowsTheFile) {
  InsertSample();
  withImport_ = false;
  TOP_Form& form = Open();
  EXPECT_GE(NodeOf("R101"), 0);
  EXPECT_TRUE(form.close());
}

TEST_F(OPFormTest, TheWindowCannotCloseBeforeItsFirstTree) {
  // The window is built but not shown, so no import has run and no tree exists. close() has to be
  // refused in this state, for Beenden and for any other way of closing.
  form_ = std::make_unique<TOP_Form>(Services());
  EXPECT_FALSE(form_->Action(Button::Beenden)->isEnabled());
  EXPECT_FALSE(form_->close());
  // The two handlers are called directly, without an event loop. That close() succeeds straight
  // afterwards shows that import and first tree are finished when FormActivate returns.
  form_->FormShow();
  form_->FormActivate();
  EXPECT_TRUE(form_->close());
  EXPECT_EQ(closed_, 1);
}

TEST_F(OPFormTest, AnEmptyFileShowsBothRootsWithNothing) {
  TOP_Form& form = Open();
  EXPECT_EQ(form.Model()->rowCount(), 2);
  // Node 0 is the root of the outgoing invoices, node 1 that of the incoming ones; incoming picks
  // the matching one for the row count and the totals alike.
  for (bool incoming : {false, true}) {
    EXPECT_EQ(form.Model()->rowCount(form.Model()->IndexOf(incoming ? 1 : 0)), 0);
    EXPECT_EQ(form.TotalText(incoming, 0), "0");
    EXPECT_EQ(form.TotalText(incoming, 1), "0,00");
    EXPECT_EQ(form.TotalText(incoming, 2), "0,00");
  }
  EXPECT_EQ(form.Sort(), 0);
  EXPECT_EQ(form.minimumSize(), QSize(TOP_Form::kMinWidth, TOP_Form::kMinHeight));
}

TEST_F(OPFormTest, ANodeShowsItsRecordDirectionAndVatNote) {
  InsertSample();
  OpenItem wrongVat = Item("A", "10001", "Meier", "R102", 119);
  // The amounts fit the expected note: 119.00 is 100.00 plus 19.00 of additional tax. The 100.00
  // contain 15.97 at 19 %, and 15.97 + 19.00 = 34.97. A plain invoice of 119.00 would carry 19.00
  // tax and show no note.
  wrongVat.Steuer[0] = 34.97;
  // The discount amount shown below follows from this: 3 % of 119.00 is 3.57.
  wrongVat.SkontoProz = 3;
  // The array counts from 0 and the fields on the form from 1, so this date belongs in Mahndate2.
  // Mahndate1 keeps its zero and must appear empty.
  wrongVat.Mahndate[1] = Day(2026, 5, 4);
  Insert(wrongVat);
  TOP_Form& form = Open();

  form.SelectNode(NodeOf("R102"));
  ASSERT_TRUE(form.ShownItem());
  EXPECT_EQ(form.ShownItem()->BelegNr, "R102");
  EXPECT_EQ(form.Field("Konto")->text(), "10001");
  EXPECT_EQ(form.Field("Brutto1")->text(), "119,00");
  EXPECT_EQ(form.Field("Steuer1")->text(), "34,97");
  EXPECT_EQ(form.Field("Mwst1")->text(), "19,00");
  EXPECT_EQ(form.Field("SkontoWert")->text(), "3,57");
  EXPECT_EQ(form.Field("ZlGerWartet")->text(), "01.04.2026");
  EXPECT_EQ(form.Field("Mahndate1")->text(), "");  // no date, not 30.12.1899
  EXPECT_EQ(form.Field("Mahndate2")->text(), "04.05.2026");
  EXPECT_EQ(form.DirectionLabel()->text(), "Ausgangsrechnung");
  EXPECT_EQ(form.AccountLabel()->text(), "Deb.-Konto:");
  // isHidden asks for the widget's own flag. isVisible would also depend on its parents and be
  // false on a tab page that is not in front.
  EXPECT_FALSE(form.DunningButton()->isHidden());
  EXPECT_EQ(form.Action(Button::Count)->text(), "AR: 0");
  EXPECT_FALSE(form.VatNote()->isHidden());
  EXPECT_EQ(form.VatNote()->text(),
            QStringLiteral("Der Wert für MwSt 1 entspricht 19,00% plus 19,00 Euro "
                           "MwSt.-Nachforderung."));
  EXPECT_TRUE(form.VatLabel()->styleSheet().contains("navy"));
  // Any key in the tree takes the note away.
  QTest::keyClick(form.TreeView(), Qt::Key_Shift);
  EXPECT_TRUE(form.VatNote()->isHidden());
  EXPECT_FALSE(form.VatLabel()->styleSheet().contains("navy"));

  form.SelectNode(NodeOf("L-7"));
  EXPECT_EQ(form.Field("Konto")->text(), "70001");
  EXPECT_EQ(form.DirectionLabel()->text(), "Eingangsrechnung");
  EXPECT_EQ(form.AccountLabel()->text(), "Kre.-Konto:");
  EXPECT_TRUE(form.DunningButton()->isHidden());
  EXPECT_EQ(form.Action(Button::Count)->text(), "ER: 0");
  EXPECT_TRUE(form.VatNote()->isHidden());

  form.SelectNode(receivables::OpenItemTree::kOutgoingRoot);
  EXPECT_FALSE(form.ShownItem());
  EXPECT_EQ(form.Field("Konto")->text(), "");
  // A root has no record, but the direction still follows from the branch it heads.
  EXPECT_TRUE(form.Outgoing());
  // The account below a date of the suppliers' branch belongs to the suppliers.
  form.RGSortClick(1);
  form.SelectNode(NodeOf("70001 Großhandel"));
  EXPECT_EQ(form.Tree().Node(form.CurrentNode()).kind, receivables::OpenItemNode::Kind::Group);
  EXPECT_FALSE(form.Outgoing());
  EXPECT_EQ(form.DirectionLabel()->text(), "Eingangsrechnung");
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(OPFormTest, F12TellsTheSourceOfTheItems) {
  struct Case {
    bool receiptsBook, readOnly;
    const char* text;
  } cases[] = {
      {false, false, "Offene Posten - Import aus Rechnungsjournal"},
      {true, false, "Offene Posten - Import aus Rechnungsbuch"},
      {false, true, "Offene Posten - Import aus Rechnungsjournal\nSchreibgeschützter Modus."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    controll_.Firm().Settings.mitREBuch = c.receiptsBook;
    readOnly_ = c.readOnly;
    TOP_Form& form = Open();
    // Opening the window may leave messages of its own; the comparison below is meant for the
    // answer to F12 alone.
    messages_->Clear();
    QTest::keyClick(form.TreeView(), Qt::Key_F12);
    EXPECT_EQ(Texts(MessageKind::Information), QStringList{QString::fromUtf8(c.text)});
  }
  controll_.Firm().Settings.mitREBuch = false;
}

// Yes keeps the reminder for the next opening, No ends it; without the program's key it never
// shows.
TEST_F(OPFormTest, TheReorganisationReminderShowsUntilDeclined) {
  // Counts only questions that begin with the reminder's opening words, so other messages during
  // the opening do not disturb the result.
  const auto asked = [this] {
    int n = 0;
    for (const auto& m : messages_->Messages())
      if (m.question && m.text.startsWith("Bevor Sie die Offenen Posten verwenden")) ++n;
    return n;
  };
  Open();
  EXPECT_EQ(asked(), 0);
  EXPECT_FALSE(UserRegistry().ValueExists(TOP_Form::kReminderValue));

  CreateProgramKey();
  // The first Yes keeps the reminder, so the second opening asks again. The No given there ends
  // it, and the third opening asks nothing, although an answer is waiting in the queue.
  struct Step {
    MessageAnswer answer;
    int asked;
  } steps[] = {{MessageAnswer::Yes, 1}, {MessageAnswer::No, 1}, {MessageAnswer::Yes, 0}};
  for (const Step& step : steps) {
    messages_->Clear();
    // The question comes up while the window opens, so its answer must be queued before Open().
    messages_->QueueAnswer(step.answer);
    Open();
    EXPECT_EQ(asked(), step.asked);
  }
  // True means the reminder was declined. The default is false, so the check also shows that the
  // value was really written. Setting it back to false brings the question up again.
  EXPECT_TRUE(UserRegistry().ReadBool(TOP_Form::kReminderValue, false));
  messages_->Clear();
  UserRegistry().WriteBool(TOP_Form::kReminderValue, false);
  messages_->QueueAnswer(MessageAnswer::Yes);
  Open();
  ASSERT_EQ(asked(), 1);
  EXPECT_EQ(messages_->Messages().front().text,
            QStringLiteral("Bevor Sie die Offenen Posten verwenden können, müssen\n"
                           "Sie eine Reorganisation dieser Daten durchführen.\n"
                           "Ansonsten kann keine korrekte Funktionalität der Offenen Posten\n"
                           "garantiert werden.\n\n"
                           "Soll diese Meldung beim nächsten Start erneut angezeigt werden?"));
}

TEST_F(OPFormTest, TheToolbarModesShowTheirButtons) {
  TOP_Form& form = Open();
  using S = std::set<Button>;
  // The order of the cases matters. Mode 7 does not exist and leaves the bar as it was, so it must
  // follow 8, whose buttons it is expected to show. Mode 99 shows the same buttons as mode 3.
  struct Case {
    int mode;
    S visible;
  } cases[] = {
      {1,
       {Button::Count, Button::Aendern, Button::Buchen, Button::NeuAnlegen, Button::Ausgabe,
        Button::Loeschen, Button::DTAustausch, Button::Beenden}},
      {2, {Button::Count, Button::Speichern, Button::NichtSpeichern, Button::Beenden}},
      {3, {Button::Count, Button::LoeschenConfirm, Button::NichtLoeschen, Button::Beenden}},
      {99, {Button::Count, Button::LoeschenConfirm, Button::NichtLoeschen, Button::Beenden}},
      {4, {Button::Count, Button::Speichern, Button::NichtSpeichern, Button::Beenden}},
      {5, {Button::Count, Button::NichtSpeichern, Button::Beenden}},
      {6, {Button::Ausgabe, Button::Beenden}},
      {8, {Button::Ausgabe, Button::Beenden}},
      {7, {Button::Ausgabe, Button::Beenden}},  // no such mode: the bar stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    form.SetToolbarMode(c.mode);
    EXPECT_EQ(Visible(), c.visible);
  }
  // A resize shows the last mode again.
  form.resize(form.width() + 40, form.height());
  // 8 and not 7: an unknown mode is not remembered either, so the resize returns to the last valid
  // one.
  EXPECT_EQ(form.ToolbarMode(), 8);
  // Browsing again: what is not there yet stays disabled, and without a record only a new one
  // can be entered.
  form.SetToolbarMode(1);
  // The file is empty, so there is no record to change, delete or book. Ausgabe is disabled for
  // another reason: Services() hands in no PrintList.
  for (Button b :
       {Button::Aendern, Button::Loeschen, Button::Buchen, Button::DTAustausch, Button::Ausgabe})
    EXPECT_FALSE(form.Action(b)->isEnabled());
  EXPECT_TRUE(form.Action(Button::NeuAnlegen)->isEnabled());
  EXPECT_TRUE(form.Action(Button::Count)->isEnabled());
  EXPECT_TRUE(form.Action(Button::Beenden)->isEnabled());
  EXPECT_TRUE(form.Pages()->isTabEnabled(1));
  EXPECT_TRUE(form.Pages()->isTabEnabled(2));
  EXPECT_TRUE(form.Pages()->isTabVisible(1));
  EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("RecordPanel"))->isEnabled());
  EXPECT_EQ(form.TreeView()->statusTip(),
            QStringLiteral("Doppelklick = buchen! Rechte Maustaste = Baum öffen/schließen! "
                           "Datenaustausch makieren = Shift und linke Maustaste!"));
}

TEST_F(OPFormTest, ReadOnlyRightsLeaveTheCountAndBeenden) {
  readOnly_ = true;
  TOP_Form& form = Open();
  for (int mode : {1, 2, 3, 4, 5, 6, 8}) {
    SCOPED_TRACE(mode);
    form.SetToolbarMode(mode);
    // The rights replace the buttons of a mode instead of thinning them out. In modes 6 and 8 the
    // count is normally missing, yet here it shows, though disabled.
    EXPECT_EQ(Visible(), (std::set<Button>{Button::Count, Button::Beenden}));
    EXPECT_FALSE(form.Action(Button::Count)->isEnabled());
  }
  EXPECT_FALSE(form.Pages()->isTabVisible(1));
  EXPECT_FALSE(form.findChild<QWidget*>(QStringLiteral("RecordPanel"))->isEnabled());
  EXPECT_EQ(form.TreeView()->statusTip(),
            QStringLiteral("Rechte Maustaste = Baum öffen/schließen!"));
  EXPECT_TRUE(form.close());
}

TEST_F(OPFormTest, ThePopupMenuFindsAccountsAndDocumentNumbers) {
  InsertSample();
  TOP_Form& form = Open();
  // Reads the menu anew at each call, because its third entry changes with the side of the
  // selected node: "Kunde suchen" for outgoing, "Lieferant suchen" for incoming invoices.
  const auto captions = [&form] {
    QStringList list;
    for (QAction* a : form.PopupMenu()->actions()) list << a->text();
    return list;
  };
  EXPECT_EQ(captions(), (QStringList{"Baumansicht schließen", "Baumansicht öffnen", "Kunde suchen",
                                     "Belegnummer suchen", "DTA fälligen OP´s makieren"}));

  chosenAccount_ = "10002";
  form.FindAccountNode();
  EXPECT_EQ(CurrentText(), "10002 Schulz");
  chosenAccount_.clear();  // the search closed without a choice: the node stays
  form.FindAccountNode();
  EXPECT_EQ(CurrentText(), "10002 Schulz");

  form.SelectNode(NodeOf("L-7"));
  EXPECT_EQ(captions().at(2), "Lieferant suchen");
  chosenAccount_ = "70001";
  form.FindAccountNode();
  EXPECT_EQ(CurrentText(), QStringLiteral("70001 Großhandel Süd"));
  // The kind of address asked for follows the selected side, 'D' for customers and 'K' for
  // suppliers. The second 'D' is the search closed without a choice, which was asked as well.
  EXPECT_EQ(askedKinds_, (std::vector<char>{'D', 'D', 'K'}));

  // Two answers for three searches. The blanks around R101 must be trimmed for it to be found, X9
  // matches nothing and brings the one message, and the third search finds the queue empty and
  // ends silently. The selected node stays at R101 after both.
  inputs_ = {QStringLiteral(" R101 "), QStringLiteral("X9")};
  form.FindDocumentNode();
  EXPECT_EQ(CurrentText(), "02.03.2026 R101 238,00");
  EXPECT_EQ(form.Field("BelegNr")->text(), "R101");
  form.FindDocumentNode();
  form.FindDocumentNode();  // cancelled
  EXPECT_EQ(inputAsked_.size(), 3);
  EXPECT_EQ(inputAsked_.front(), "Belegnummernsuche/Belegnummer eingeben");
  EXPECT_EQ(Texts(MessageKind::Information), QStringList{"Belegnummer: X9 nicht gefunden!"});
  EXPECT_EQ(CurrentText(), "02.03.2026 R101 238,00");

  form.ExpandAll(false);
  // An account and its root are checked separately, since closing the root alone would merely hide
  // an account that is still expanded.
  EXPECT_FALSE(form.TreeView()->isExpanded(form.Model()->IndexOf(NodeOf("10001 Meier"))));
  EXPECT_FALSE(form.TreeView()->isExpanded(form.Model()->IndexOf(0)));
  form.ExpandAll(true);
  EXPECT_TRUE(form.TreeView()->isExpanded(form.Model()->IndexOf(NodeOf("10001 Meier"))));
}

TEST_F(OPFormTest, ModuleThirtyFourOpensTheWindow) {
  TModuleRegistry registry;
  // The services are handed over as a function, which lets the registry ask for them when a window
  // is created.
  RegisterReceivablesModules(registry, [this] { return Services(); });
  const TModuleWindowFactory* factory = registry.Find(module_ids::OP_Form);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->PlacementSection, "OffenePosten");
  // The factory returns a plain pointer, and the test takes ownership of it. The window is never
  // shown here, so no import starts and it can be destroyed without being closed.
  std::unique_ptr<QWidget> window(factory->Create());
  auto* form = qobject_cast<TOP_Form*>(window.get());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->objectName(), "OP_Form");
  EXPECT_EQ(form->windowTitle(), "Offene Posten");
}

}  // namespace
