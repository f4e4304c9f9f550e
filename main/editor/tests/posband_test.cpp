// The position band in an open editor on a data directory made from the schemas with the default
// layouts: typing and leaving moves the stream's and the grand total, a failed save keeps the
// band modified, the duplicate-number flow with queued input answers, the write-through of a
// changed number, an unmodified band writing nothing, the long-text editor and a new band's
// texts, the clipboard line, marks and the drag text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "FieldValue.h"
#include "TextStore.h"
#include "VAccess.h"
#include "WKCtrls.h"
#include "WKRichEdit.h"
#include "btrieve_api.h"
#include "editor/core/DocumentOpen.h"
#include "editor/core/PosBandRules.h"
#include "editor/core/WKStreamController.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/GrandTotalBand.h"
#include "editor/forms/InputService.h"
#include "editor/forms/LongTextEditor.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/tests/EditorWindowFixture.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/WKFormController.h"

namespace editor_test {
namespace {

using namespace editor;

const QString kProject = QStringLiteral("4711");
// The chain's records and the long-text keys both use this value; if they differed, a position
// would not find its text.
const QString kLot = QStringLiteral("01");

// Runs act on the next modal window that opens (the long-text editor, the steps dialog) and
// closes any left open; the count of windows met is kept.
class ModalHandler {
 public:
  // Has to exist before the key press that opens the window: that call returns only after the
  // window has closed, and meanwhile the timer runs in the window's own event loop. An empty act
  // just counts and closes.
  explicit ModalHandler(std::function<void(QWidget*)> act) : act_(std::move(act)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || modal == last_) return;
      // Noted before act runs, since act may process events and let the timer fire again for the
      // same window, which would then be counted twice.
      last_ = modal;
      ++seen_;
      if (act_) act_(modal);
      // A window left open would keep the test waiting in its event loop.
      if (modal->isVisible()) modal->close();
    });
    timer_.start();
  }
  int Seen() const { return seen_; }

 private:
  std::function<void(QWidget*)> act_;
  QTimer timer_;
  // Becomes null when the window is deleted, so a later window that happens to get the same
  // address still counts as new.
  QPointer<QWidget> last_;
  int seen_ = 0;
};

class PosBandTest : public EditorWindowFixture {
 protected:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    RegisterPosBand();
    BandSet().PosBands.Controll = &controll_;
    // The fixture owns the input queue, while the band set gets a plain pointer to it. A test that
    // wants an empty queue assigns a new value to the same object, which keeps that pointer valid.
    ownInput_ = std::make_unique<QueuedInputService>();
    input_ = ownInput_.get();
    BandSet().Input = input_;
    ptx_ = Open(kTablePositionText);
    pxn_ = Open(kTablePositionTextRich);
    projectPos_ = AddProject(kProject, 1, 1);
  }

  void TearDown() override {
    // The editor with its bands is closed before the tables opened here and those of the base.
    editor_.reset();
    ptx_.reset(), pxn_.reset();
    EditorWindowFixture::TearDown();
  }

  // Positions 1..n of lot 01: quantity 2, material net 10 at factor 1 (unit price 10), unit Stk,
  // text "Position <i>", linked into the project's chain.
  void AddChain(int n) {
    // The record positions come back in chain order, so chain_[0] is position 1. Each position
    // counts 2 x 10 = 20 towards the totals the tests expect.
    chain_ = AddPositionChain(n, [](int i, TVAccess& pos) {
      pos.SetFieldValue("KENNUNG", std::string("X"));
      pos.SetFieldValue("LOSNR", kLot.toStdString());
      pos.SetFieldValue("POSBEZ1", ("Position " + std::to_string(i)));
      pos.SetFieldValue("EM", std::string("Stk"));
      pos.SetFieldValue("MENGE01", 2.0);
      pos.SetFieldValue("NETTO21", 10.0);
      pos.SetFieldValue("FAKTOR21", 1.0);
      pos.SetFieldValue("PREIS1", 10.0);
      pos.SetFieldValue("EPREIS", 10.0);
      pos.SetFieldValue("GESAMT", 20.0);
    });
  }

  // Closes the editor and deletes the chain's records, for the next case of a table.
  void DropChain() {
    // The editor goes first, so that no band is still bound to a record that is being deleted.
    editor_.reset();
    for (uint32_t p : chain_) {
      // Delete works on the current record, so each one is read by its position first; one that
      // can no longer be read is passed over.
      pos_->SetPosition(p);
      if (pos_->GetDirect() == 0) pos_->Delete();
    }
    chain_.clear();
  }

  // The offer opened in a shown editor, laid out to its end, with manual numbering.
  TPageEditor& OpenEditor() {
    return OpenActiveEditor([](TPageEditor& editor) {
      // With automatic numbering off, a number typed by a test stays as it was typed.
      if (editor.PageSizeController()) editor.PageSizeController()->AutoNumber = false;
    });
  }

  std::vector<TWKPosBand*> Bands() const { return BandsOf<TWKPosBand>(); }
  TWKGSumBand* GrandTotal() const { return First<TWKGSumBand>(); }

  // A new band behind the band after, as the insert command makes one.
  // The band after is active first: leaving it for the new band keeps it as the anchor.
  TWKPosBand* NewBandAfter(TWKPosBand* after) {
    // Returns a band that has no record yet; its Selbst stays 0 until it is stored by leaving it
    // or by a paste.
    Focus(after->NumberField());
    TWKCustomPage* page = editor_->ActivePage();
    // The anchor is named twice: by its record, for the link in the chain, and by its band number,
    // for the place on the page.
    page->ErstePos = after->Selbst;
    page->InsertIndex = int16_t(after->BandNo);
    auto* band = new TWKPosBand(page, nullptr, editor_->PageSizeController());
    band->KeyHandler = editor_.get();
    // Record position 0 makes this a new position; a stored one would be bound by its own
    // position.
    band->Bind(&editor_->POS_Erf(), 0, true, editor_->View("KRE_Erf"), editor_->View("DTX_MPos"),
               editor_->View("POSTXTRTF"), editor_->View("PTX_ERF"), &editor_->FKT_Erf(), kProject);
    page->LayoutBands();
    band->show();
    return band;
  }

  // The focus moves only in the active window: a closed dialog gives the activation back, as the
  // window manager does.
  static void Focus(QWidget* widget) {
    if (!widget->window()->isActiveWindow()) {
      widget->window()->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(widget->window()));
    }
    widget->setFocus();
    // Lets work that the change of focus has queued, such as storing the band left behind, finish
    // before the caller checks the result.
    QApplication::processEvents();
  }

  // Replaces the field's content through key events, as a user would. Nothing is stored yet: that
  // happens when the focus moves on.
  static void Type(QLineEdit* field, const QString& text) {
    Focus(field);
    field->selectAll();
    QTest::keyClicks(field, text);
  }

  // Reads the record itself and not what the band shows. It goes through the fixture's Read, so
  // the current record of pos_ changes with each call.
  QString Stored(uint32_t position, const char* field) {
    return QString::fromStdString(Read(position).FieldText(field)).trimmed();
  }
  double StoredNumber(uint32_t position, const char* field) {
    return Stored(position, field).replace(u',', u'.').toDouble();
  }

  // The plain and the rich long text of kind "X" under the number (lot 01, no title); empty when
  // none is stored.
  QString PlainText(const QString& posNr) {
    QTextDocument doc;
    TextStore().LoadPlainText(*ptx_, QStringLiteral("X"), kLot, QString(), posNr, kProject, doc);
    return doc.toPlainText();
  }
  QString RichText(const QString& posNr) {
    QTextDocument doc;
    TextStore().LoadRTFText(*pxn_, QStringLiteral("X"), kLot, QString(), posNr, kProject, doc);
    return doc.toPlainText();
  }
  // A failed assertion in here ends only this helper; the test that called it runs on and is
  // marked as failed.
  void PutText(const QString& posNr, const QString& text) {
    QTextDocument doc;
    doc.setPlainText(text);
    ASSERT_TRUE(TextStore().SavePlainText(false, *ptx_, QStringLiteral("X"), kLot, QString(), posNr,
                                          kProject, doc));
  }

  // Types into the long-text editor, then presses Esc.
  static std::function<void(QWidget*)> TypeInLongTextEditor(const QString& text) {
    // The text is captured by value because the function runs later, from the handler's timer.
    return [text](QWidget* modal) {
      auto* editor = qobject_cast<TLongTextEditor*>(modal);
      ASSERT_NE(editor, nullptr);
      // With an empty text only Esc is pressed, which gives the case of an editor left unchanged.
      if (!text.isEmpty()) QTest::keyClicks(editor->Edit(), text);
      QTest::keyClick(editor->Edit(), Qt::Key_Escape);
    };
  }

  std::unique_ptr<QueuedInputService> ownInput_;
  QueuedInputService* input_ = nullptr;
  // Accesses of the test's own to the plain and the rich texts, so a check reads what was stored
  // and not what the editor holds.
  std::unique_ptr<TVAccess> ptx_, pxn_;
  std::vector<uint32_t> chain_;
};

// Fails every update while failing is set; counts the stores (updates and inserts) made.
class StoreTap {
 public:
  // Returning no value lets the operation go through to the engine, while a status is handed back
  // in its place. An insert succeeds even while failing is set.
  StoreTap()
      : tap_([this](uint16_t op, const char*) -> std::optional<int16_t> {
          if (op != btrieve::op::kUpdate && op != btrieve::op::kInsert) return std::nullopt;
          // Counted before the failure is decided, so an update that is made to fail counts as
          // well.
          ++stores;
          if (failing && op == btrieve::op::kUpdate) return int16_t(80);
          return std::nullopt;
        }) {}
  std::atomic<int> stores{0};
  std::atomic<bool> failing{false};

 private:
  // Declared last: it is set up after the two values it uses and taken down before them.
  controll_test::EngineTap tap_;
};

// ---- Typing and saving

TEST_F(PosBandTest, TypingAQuantityAndLeavingMovesTheStreamAndTheGrandTotal) {
  AddChain(3);
  TPageEditor& editor = OpenEditor();
  const std::vector<TWKPosBand*> bands = Bands();
  ASSERT_EQ(bands.size(), 3u);
  ASSERT_NE(GrandTotal(), nullptr);
  // Three positions at 20 each.
  EXPECT_DOUBLE_EQ(editor.StreamController().SumTotals(1), 60);
  EXPECT_DOUBLE_EQ(GrandTotal()->Totals().net, 60);
  int reported = 0;
  bands[0]->OnGPreisChanged = [&](QObject* sender) {
    EXPECT_EQ(sender, bands[0]);
    ++reported;
  };

  Type(bands[0]->QuantityField(), QStringLiteral("5"));
  // The band works out 5 x 10 at once, while the stream's and the grand total follow only when the
  // band is left.
  EXPECT_EQ(bands[0]->TotalField()->text(), QStringLiteral("50,00"));
  Focus(bands[1]->NumberField());

  EXPECT_EQ(StoredNumber(chain_[0], "MENGE01"), 5);
  EXPECT_EQ(StoredNumber(chain_[0], "GESAMT"), 50);
  // The first position went from 20 to 50, so 60 becomes 90.
  EXPECT_DOUBLE_EQ(editor.StreamController().SumTotals(1), 90);
  EXPECT_DOUBLE_EQ(GrandTotal()->Totals().net, 90);
  EXPECT_EQ(reported, 1);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(PosBandTest, AFailedSaveIsShownAndKeepsTheBandModifiedUntilItIsStored) {
  AddChain(2);
  TPageEditor& editor = OpenEditor();
  const std::vector<TWKPosBand*> bands = Bands();
  ASSERT_EQ(bands.size(), 2u);
  StoreTap tap;
  Type(bands[0]->QuantityField(), QStringLiteral("5"));
  // Set only after typing, so the failure strikes the store made on leaving the band.
  tap.failing = true;
  Focus(bands[1]->NumberField());
  tap.failing = false;

  EXPECT_TRUE(Texts(MessageKind::Error)
                  .contains(QStringLiteral(
                      "Die Position konnte nicht gespeichert werden.\r\n\r\nStatus: 80")))
      << AllMessages().toStdString();
  EXPECT_TRUE(bands[0]->Modified);
  EXPECT_EQ(StoredNumber(chain_[0], "MENGE01"), 2);
  // The sum still counts the stored quantity, 2 x 20 = 40, and not the 50 that the band shows.
  EXPECT_DOUBLE_EQ(editor.StreamController().SumTotals(1), 40);

  // Entering and leaving again stores what the failed save could not.
  Focus(bands[0]->NumberField());
  Focus(bands[1]->NumberField());
  EXPECT_EQ(StoredNumber(chain_[0], "MENGE01"), 5);
  // The repeated store succeeds, and the sum becomes 50 + 20 = 70.
  EXPECT_DOUBLE_EQ(editor.StreamController().SumTotals(1), 70);
}

// "&Schließen" leaves the active band first: while its store fails the document stays open with
// what was typed; once stored, the head record takes the numbering switch along.
TEST_F(PosBandTest, SavingTheDocumentWaitsForTheActiveBandsStore) {
  AddChain(2);
  TPageEditor& editor = OpenEditor();
  const std::vector<TWKPosBand*> bands = Bands();
  ASSERT_EQ(bands.size(), 2u);
  Type(bands[0]->QuantityField(), QStringLiteral("5"));
  {
    // Another workstation holds the position's record.
    auto other = Open(kTablePosition);
    other->SetPosition(chain_[0]);
    // Reads the record with a lock that is held until Unlock. The band's update then meets status
    // 84, record in use, and the document must not close.
    ASSERT_EQ(other->GetDirect(btrieve::op::kBiasSingleNoWait), 0);
    editor.SaveProject(false);
    // Released before the second attempt, which otherwise would fail in the same way.
    other->Unlock();
  }
  ASSERT_TRUE(editor.HasDocument());
  EXPECT_EQ(bands[0]->QuantityField()->text(), QStringLiteral("5,00"));
  EXPECT_TRUE(Texts(MessageKind::Error)
                  .contains(QStringLiteral(
                      "Die Position konnte nicht gespeichert werden.\r\n\r\nStatus: 84")))
      << AllMessages().toStdString();
  EXPECT_EQ(StoredNumber(chain_[0], "MENGE01"), 2);

  QToolButton* manual = editor.Button(QStringLiteral("TButtonRenumber"));
  // The button toggles, so it is clicked only when not yet checked; a second click would switch
  // manual numbering off again.
  if (!manual->isChecked()) manual->click();
  ASSERT_TRUE(manual->isChecked());
  editor.SaveProject(false);
  EXPECT_FALSE(editor.HasDocument());
  EXPECT_EQ(StoredNumber(chain_[0], "MENGE01"), 5);
  // The head record is read anew, because the editor wrote it through an access of its own.
  fkt_->SetPosition(projectPos_);
  ASSERT_EQ(fkt_->GetDirect(), 0);
  EXPECT_TRUE(projects::fields::Flag(*fkt_, "NRMANUELL"));
}

// The short text flows into its second line; what the two lines cannot hold, typed or pasted,
// is refused with a message and stays in the field, unstored.
TEST_F(PosBandTest, AShortTextTooLongForItsTwoLinesIsNotCut) {
  AddChain(2);
  OpenEditor();
  const std::vector<TWKPosBand*> bands = Bands();
  ASSERT_EQ(bands.size(), 2u);
  // 30 + 1 + 30 + 1 + 18 = 80 characters, so the count alone is not exceeded. The words are what
  // does not fit: at 40 a line, neither the first two (61) nor the last two (49) can share a line,
  // and three lines would be needed.
  const QString tooLong = QString(30, u'a') + u' ' + QString(30, u'b') + u' ' + QString(18, u'c');
  const struct {
    const char* name;
    QString text;
    bool typed;
    QString posBez1, posBez2;  // empty: refused
  } cases[] = {
      {"flows", QString(35, u'a') + u' ' + QString(39, u'b'), true, QString(35, u'a'),
       QString(39, u'b')},
      {"typed", tooLong, true, {}, {}},
      {"pasted", tooLong + QString(12, u'd'), false, {}, {}},
  };
  // The cases run on one band in this order. The first one stores its text, and the refused ones
  // must leave exactly that text in the record.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The refused cases expect one message and no other, so those of the case before have to go.
    messages_->Clear();
    TWKRichEdit* field = bands[0]->TextField();
    Focus(field);
    field->selectAll();
    if (c.typed)
      QTest::keyClicks(field, c.text);
    else
      field->insertPlainText(c.text);
    // Taken from the field and not from the case, since only leaving the band must not alter what
    // stands there.
    const QString shown = field->toPlainText();
    // Read before the band is left, as the value that a refused store has to leave behind.
    const QString before = Stored(chain_[0], "POSBEZ1");
    Focus(bands[1]->NumberField());
    if (!c.posBez1.isEmpty()) {
      EXPECT_EQ(Stored(chain_[0], "POSBEZ1"), c.posBez1);
      EXPECT_EQ(Stored(chain_[0], "POSBEZ2"), c.posBez2);
      EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
      continue;
    }
    EXPECT_EQ(Texts(MessageKind::Error),
              QStringList{QStringLiteral("Eingabelänge überschritten - nur 80 Zeichen möglich!")});
    EXPECT_EQ(Stored(chain_[0], "POSBEZ1"), before);
    EXPECT_EQ(field->toPlainText(), shown);
    EXPECT_TRUE(bands[0]->StoreFailed());
  }
}

// While a layout run is laying a long document out, a stored position shows in the grand total
// with the whole document's sums, not with those of the pages laid out so far.
TEST_F(PosBandTest, TheGrandTotalShowsTheWholeDocumentWhileARunLaysItOut) {
  AddChain(600);
  TPageEditor& editor = OpenEditor();
  // The first run has to end before the last page and the full sum, 600 x 20 = 12000, can be
  // relied on.
  WaitForLayout(editor);
  // The grand total stands at the end of the document, so its page has to be the one shown. The
  // last band there is the chain's last position.
  editor.MakePage(editor.LastPage(), false);
  QApplication::processEvents();
  ASSERT_NE(GrandTotal(), nullptr);
  ASSERT_DOUBLE_EQ(GrandTotal()->Totals().net, 12000);
  TWKPosBand* last = Bands().back();
  Type(last->QuantityField(), QStringLiteral("5"));
  // A run starts from the chain's head; the band is left before it can have ended.
  editor.RestartLayout();
  Focus(Bands().front()->NumberField());
  EXPECT_DOUBLE_EQ(StoredNumber(chain_.back(), "MENGE01"), 5);
  // The last position went from 20 to 50, which adds 30 to 12000. A sum over only the pages laid
  // out so far would be smaller.
  EXPECT_DOUBLE_EQ(GrandTotal()->Totals().net, 12030);
  WaitForLayout(editor);
  // The finished run must come to the same sum, neither losing the change nor adding it twice.
  EXPECT_DOUBLE_EQ(GrandTotal()->Totals().net, 12030);
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
}

TEST_F(PosBandTest, EnteringAndLeavingAnUnchangedBandStoresNothing) {
  AddChain(2);
  OpenEditor();
  const std::vector<TWKPosBand*> bands = Bands();
  ASSERT_EQ(bands.size(), 2u);
  int reported = 0;
  bands[0]->OnGPreisChanged = [&](QObject*) { ++reported; };
  // Set up after the document was opened, so that only stores made by entering and leaving are
  // counted.
  StoreTap tap;
  Focus(bands[0]->QuantityField());
  // A move within the band comes first, then the leave, then a direct save; none of the three may
  // write an unmodified record.
  Focus(bands[0]->NumberField());
  Focus(bands[1]->NumberField());
  bands[0]->SaveBand();
  EXPECT_EQ(tap.stores, 0);
  EXPECT_EQ(reported, 0);
}

// ---- Numbers

TEST_F(PosBandTest, ADuplicateNumberIsAskedForAgainUntilItIsSettled) {
  struct Case {
    const char* name;
    // An empty string is an answer given with nothing in it, while no value means the question was
    // cancelled. The two end differently.
    std::vector<std::optional<QString>> answers;
    QString number;  // the number field afterwards, and the stored number
    int questions;
    QString information;
  };
  const Case cases[] = {
      {"another duplicate, then a free number",
       {QStringLiteral("3"), QStringLiteral("7")},
       QStringLiteral("7"),
       2,
       {}},
      {"an empty answer takes the number back",
       {QString()},
       QStringLiteral("1"),
       1,
       QStringLiteral("Die Positionsnummer wurde nicht geändert.")},
      {"cancelled under manual numbering",
       {std::nullopt},
       QStringLiteral("???"),
       1,
       QStringLiteral("Löschen Sie die angelegte Position.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddChain(3);
    OpenEditor();
    const std::vector<TWKPosBand*> bands = Bands();
    ASSERT_EQ(bands.size(), 3u);
    *input_ = QueuedInputService();
    // As many answers are queued as questions are expected, in the order in which they are asked.
    for (const auto& answer : c.answers)
      answer ? input_->QueueAnswer(*answer) : input_->QueueCancel();

    Type(bands[0]->NumberField(), QStringLiteral("2"));
    // Going to another field of the same band is enough: the number is checked when its field is
    // left, not only when the band is.
    Focus(bands[0]->QuantityField());

    ASSERT_EQ(int(input_->Questions().size()), c.questions);
    for (const auto& question : input_->Questions()) {
      EXPECT_EQ(question.prompt, QStringLiteral("Geben Sie eine andere Pos.-Nr. ein."));
      // The proposal is the number the position had before, in the second question too, and not
      // the duplicate just entered.
      EXPECT_EQ(question.proposal, QStringLiteral("1"));
    }
    EXPECT_EQ(bands[0]->NumberField()->text(), c.number);
    EXPECT_EQ(Stored(chain_[0], "POSNR"), c.number);
    // However it was settled, the focus is back in the number field and not in the quantity field
    // it was sent to.
    EXPECT_TRUE(bands[0]->NumberField()->hasFocus());
    EXPECT_EQ(Texts(MessageKind::Information),
              c.information.isEmpty() ? QStringList() : QStringList{c.information});
    DropChain();
  }
}

TEST_F(PosBandTest, AChangedNumberTakesItsTextAlongOnlyWhenTheRecordWasStored) {
  // Once the store succeeds and record and text both move to 9; once it fails and both stay at 1.
  // A text under a number its record does not have would be lost to the position.
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails);
    AddChain(2);
    PutText(QStringLiteral("1"), QStringLiteral("Langtext eins"));
    OpenEditor();
    const std::vector<TWKPosBand*> bands = Bands();
    ASSERT_EQ(bands.size(), 2u);
    StoreTap tap;
    Type(bands[0]->NumberField(), QStringLiteral("9"));
    // Set after typing, so the failure hits the update that writes the new number.
    tap.failing = fails;
    Focus(bands[0]->QuantityField());
    tap.failing = false;

    const QString kept = fails ? QStringLiteral("1") : QStringLiteral("9");
    EXPECT_EQ(bands[0]->NumberField()->text(), kept);
    EXPECT_EQ(Stored(chain_[0], "POSNR"), kept);
    EXPECT_EQ(PlainText(kept), QStringLiteral("Langtext eins"));
    // The text was moved and not copied: nothing may be left under the other number.
    EXPECT_TRUE(PlainText(fails ? QStringLiteral("9") : QStringLiteral("1")).isEmpty());
    EXPECT_EQ(Texts(MessageKind::Error).size(), fails ? 1 : 0) << AllMessages().toStdString();
    DropChain();
    // DropChain deletes positions only. The text left under 9 by the first round would break the
    // second, which expects none there.
    TextStore::DeletePlainText(*ptx_, QStringLiteral("X"), kLot, QString(), kept, kProject);
  }
}

// ---- Texts

TEST_F(PosBandTest, EscInTheLongTextEditorStoresOnlyAChangedText) {
  for (const QString& typed : {QStringLiteral("Kabel im Rohr verlegen"), QString()}) {
    SCOPED_TRACE(typed.toStdString());
    AddChain(1);
    OpenEditor();
    const std::vector<TWKPosBand*> bands = Bands();
    ASSERT_EQ(bands.size(), 1u);
    StoreTap tap;
    Focus(bands[0]->TextField());
    // Made before F2 is pressed, because the key call returns only once the editor has closed.
    ModalHandler modal(TypeInLongTextEditor(typed));
    QTest::keyClick(bands[0]->TextField(), Qt::Key_F2);
    EXPECT_EQ(modal.Seen(), 1);
    // One edit has to reach both tables, rich and plain, with the same wording; without an edit
    // both stay empty.
    EXPECT_EQ(RichText(QStringLiteral("1")), typed);
    EXPECT_EQ(PlainText(QStringLiteral("1")), typed);
    if (typed.isEmpty()) {
      // Checked only for the unchanged editor, where not even a rewrite of the same content is
      // allowed.
      EXPECT_EQ(tap.stores, 0);
    }
    DropChain();
    // Both tables are cleared under number 1, so the second case starts without the text of the
    // first.
    TextStore::DeletePlainText(*ptx_, QStringLiteral("X"), kLot, QString(), "1", kProject);
    TextStore::DeletePlainText(*pxn_, QStringLiteral("X"), kLot, QString(), "1", kProject);
  }
}

TEST_F(PosBandTest, InLongModeF2GoesToTheEditorAndEscToTheUnitPrice) {
  AddChain(1);
  TPageEditor& editor = OpenEditor();
  int searches = 0;
  // Puts a counter in place of the editor's F2 command, which shows that the key gets past the
  // band.
  editor.SetKeyCommand(Qt::Key_F2, [&] { ++searches; });
  TWKPosBand* band = Bands().at(0);
  band->SetShortMode(false);
  Focus(band->TextField());
  // Has nothing to do in a window and only proves that none opened; it would close one that did.
  ModalHandler modal(nullptr);
  QTest::keyClick(band->TextField(), Qt::Key_F2);
  QApplication::processEvents();
  EXPECT_EQ(searches, 1);
  EXPECT_EQ(modal.Seen(), 0);
  QTest::keyClick(band->TextField(), Qt::Key_Escape);
  EXPECT_TRUE(band->UnitPriceField()->hasFocus());
}

TEST_F(PosBandTest, ANewBandsLongTextGoesFromThePlaceholderToItsNumber) {
  AddChain(3);
  OpenEditor();
  TWKPosBand* last = Bands().back();
  TWKPosBand* band = NewBandAfter(last);
  // The proposal follows the three numbers already in the chain.
  EXPECT_EQ(band->NumberField()->text(), QStringLiteral("4"));
  Focus(band->TextField());
  {
    ModalHandler modal(TypeInLongTextEditor(QStringLiteral("Neuer Langtext")));
    QTest::keyClick(band->TextField(), Qt::Key_F2);
    ASSERT_EQ(modal.Seen(), 1);
  }
  // The position has no record yet, so its text waits under the placeholder instead of the 4
  // already shown.
  EXPECT_EQ(PlainText(kPlaceholderNumber), QStringLiteral("Neuer Langtext"));

  // Leaving stores the band; only then do the record, its link from the band before and the text's
  // move to the final number come about.
  Focus(Bands().front()->NumberField());
  ASSERT_NE(band->Selbst, 0);
  EXPECT_EQ(Stored(uint32_t(band->Selbst), "POSNR"), QStringLiteral("4"));
  EXPECT_EQ(Stored(last->Selbst, "NAECHST").toInt(), band->Selbst);
  EXPECT_EQ(PlainText(QStringLiteral("4")), QStringLiteral("Neuer Langtext"));
  EXPECT_EQ(RichText(QStringLiteral("4")), QStringLiteral("Neuer Langtext"));
  // A text left there would lie under the number that the next new band uses as well.
  EXPECT_TRUE(PlainText(kPlaceholderNumber).isEmpty());
  EXPECT_TRUE(RichText(kPlaceholderNumber).isEmpty());
}

// ---- Clipboard, marks, drag

TEST_F(PosBandTest, APastedLineTakesTheSourcePositionWithItsLongText) {
  AddChain(2);
  Read(chain_[0]);
  pos_->SetFieldValue("POSBEZ2", std::string("Kabel verlegen"));
  // Differs from the chain's factor 1, and the price follows with 10 x 1.5 = 15. The pasted factor
  // therefore shows that the paste read the source record.
  pos_->SetFieldValue("FAKTOR21", 1.5);
  pos_->SetFieldValue("PREIS1", 15.0);
  ASSERT_EQ(pos_->Update(), 0);
  PutText(QStringLiteral("1"), QStringLiteral("Langtext der Quelle"));
  OpenEditor();
  const QString line = Bands().front()->ClipboardText();
  // The line names its source twice, by record position and by number; the tests on lines without
  // a source rely on both.
  EXPECT_TRUE(line.startsWith(QStringLiteral("WRP;%1;1;").arg(chain_[0]))) << line.toStdString();

  TWKPosBand* band = NewBandAfter(Bands().back());
  band->PasteFromClipboard(line);
  // The paste stores the band itself; no leave is needed for it to have a record.
  ASSERT_NE(band->Selbst, 0);
  const uint32_t pasted = uint32_t(band->Selbst);
  EXPECT_EQ(Stored(pasted, "POSBEZ1"), QStringLiteral("Position 1"));
  EXPECT_EQ(Stored(pasted, "POSBEZ2"), QStringLiteral("Kabel verlegen"));
  EXPECT_EQ(StoredNumber(pasted, "MENGE01"), 2);
  EXPECT_EQ(StoredNumber(pasted, "FAKTOR21"), 1.5);
  EXPECT_EQ(StoredNumber(pasted, "PREIS1"), 15);
  EXPECT_EQ(Stored(pasted, "EM"), QStringLiteral("Stk"));
  // The text is looked up under the number the new record was given, not under the source's.
  EXPECT_EQ(PlainText(Stored(pasted, "POSNR")), QStringLiteral("Langtext der Quelle"));
}

TEST_F(PosBandTest, APastedLineWithoutItsSourceKeepsTheLinesValuesAndTwoTextLines) {
  struct Case {
    const char* name;
    bool deletedSource;  // else the line names the stored position 1
    QString line;        // %1: the source position
  };
  // The line carries quantity 3 and price 12,5, unlike the chain's 2 and 10, so the checks tell
  // its values from those of a record. The last case names an existing record whose number is 1
  // and not 77, which therefore must not be used.
  const Case cases[] = {
      {"source deleted", true, QStringLiteral("WRP;%1;1;3;12,5;Stk;Kabel liefern;Kabel verlegen;")},
      {"three text lines", true,
       QStringLiteral("WRP;%1;1;3;12,5;Stk;Kabel liefern;Kabel verlegen;Schlitze stemmen;")},
      {"a record of another number", false,
       QStringLiteral("WRP;%1;77;3;12,5;Stk;Kabel liefern;Kabel verlegen;")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddChain(1);
    uint32_t source = chain_[0];
    if (c.deletedSource) {
      // Inserts a record and deletes it again, which gives a position that no longer leads to one.
      // It is put in lot 09 and never linked, so the chain of lot 01 stays as it is.
      pos_->Clear();
      pos_->SetFieldValue("KOMMNR", TControllKeys::LeftJustify(kProject, 10).toStdString());
      pos_->SetFieldValue("KZ", std::string("P"));
      pos_->SetFieldValue("POSNR", TControllKeys::JustifyKey("1", 10).toStdString());
      pos_->SetFieldValue("LOSNR", std::string("09"));
      ASSERT_EQ(pos_->Insert(), 0);
      // Taken while the record still exists.
      source = pos_->Position();
      ASSERT_EQ(pos_->Delete(), 0);
    }
    OpenEditor();
    TWKPosBand* band = NewBandAfter(Bands().back());
    band->PasteFromClipboard(c.line.arg(source));
    ASSERT_NE(band->Selbst, 0);
    const uint32_t pasted = uint32_t(band->Selbst);
    EXPECT_EQ(StoredNumber(pasted, "MENGE01"), 3);
    EXPECT_EQ(StoredNumber(pasted, "PREIS1"), 12.5);
    // 3 x 12.5 = 37.5 is worked out by the paste, as the line carries no total.
    EXPECT_EQ(StoredNumber(pasted, "GESAMT"), 37.5);
    EXPECT_EQ(Stored(pasted, "EM"), QStringLiteral("Stk"));
    EXPECT_EQ(Stored(pasted, "POSBEZ1"), QStringLiteral("Kabel liefern"));
    EXPECT_EQ(Stored(pasted, "POSBEZ2"), QStringLiteral("Kabel verlegen"));
    editor_.reset();
    // DropChain knows only the chain's own records, so the pasted one is deleted here along with
    // position 1.
    for (uint32_t p : {chain_[0], pasted}) {
      pos_->SetPosition(p);
      if (pos_->GetDirect() == 0) pos_->Delete();
    }
  }
}

TEST_F(PosBandTest, CtrlClickMarksTheBandAndAllItsFieldsGrey) {
  AddChain(1);
  OpenEditor();
  TWKPosBand* band = Bands().at(0);
  // A spot near the upper right corner that has to be bare band: the assertion fails if a layout
  // ever puts a field there, since a click would then be the field's.
  const QPoint free(band->width() - 12, 2);
  ASSERT_EQ(band->childAt(free), nullptr);
  const auto colours = [band] {
    std::vector<QColor> seen{band->palette().color(QPalette::Window)};
    for (QLineEdit* field : band->findChildren<QLineEdit*>())
      seen.push_back(field->palette().color(QPalette::Base));
    // The text field is no QLineEdit, so the search above does not find it and it is added by
    // hand.
    seen.push_back(band->TextField()->palette().color(QPalette::Base));
    return seen;
  };
  // The same click toggles: the first one marks the band, the second takes the mark and the grey
  // back.
  for (const bool marked : {true, false}) {
    QTest::mouseClick(band, Qt::LeftButton, Qt::ControlModifier, free);
    EXPECT_EQ(band->Marked(), marked);
    for (const QColor& colour : colours())
      EXPECT_EQ(colour, marked ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::white));
  }
}

TEST_F(PosBandTest, TheDragTextOfAOneLinePositionEndsWithTwoLineBreaks) {
  AddChain(1);
  OpenEditor();
  TWKPosBand* band = Bands().at(0);
  const QString drag = band->DragText();
  // Quantity, unit price and total come from the fields, so the text carries them just as the band
  // formats them; only the tab and the line breaks are fixed here.
  EXPECT_EQ(drag, QStringLiteral("1 ") + band->QuantityField()->text() + " Stk\tPosition 1 " +
                      band->UnitPriceField()->text() + u' ' + band->TotalField()->text() +
                      "\r\n\r\n");
  EXPECT_EQ(drag.count(QStringLiteral("\r\n")), 2);
}

// ---- What the band shows of its record

TEST_F(PosBandTest, TheRecordsPrintStateAndMarksShowOnTheBand) {
  struct Case {
    const char* name;
    std::map<std::string, TFieldValue> fields;
    bool alternativeTitle;
    QString typeLabel;  // empty: none
    QString secondLabel;
    bool totalVisible;
    QColor numberColour;
    bool blue, bold;
  };
  const QColor white(Qt::white), silver(0xC0, 0xC0, 0xC0), aqua(0x00, 0xFF, 0xFF);
  // The last case sets both marks and expects aqua, so the mobile measurement wins over the silver
  // of the supplement. Both cases without a total hide it for different reasons: the record's own
  // state, and the title above it.
  const Case cases[] = {
      {"normal", {}, false, {}, {}, true, white, false, false},
      {"quantity and unit",
       {{"STATDR", int64_t(2)}},
       false,
       "Menge/Einheit",
       "",
       false,
       white,
       false,
       false},
      {"lump sum", {{"STATDR", int64_t(5)}}, false, "pauschal", {}, true, white, false, false},
      {"under an alternative title", {}, true, "alternativ", "E.P.", false, white, false, false},
      {"tendered", {{"AUSGESCHRIEBEN", int64_t(1)}}, false, {}, {}, true, white, true, false},
      {"tendered with an entry",
       {{"AUSGESCHRIEBEN", int64_t(1)}, {"AUSNRID", int64_t(5)}},
       false,
       {},
       {},
       true,
       white,
       true,
       true},
      {"supplement",
       {{"NACHTRAG", std::string("True")}},
       false,
       {},
       {},
       true,
       silver,
       false,
       false},
      {"mobile measurement over supplement",
       {{"NACHTRAG", std::string("True")}, {"AUFMASSMOBIL", int64_t(1)}},
       false,
       {},
       {},
       true,
       aqua,
       false,
       false},
  };
  AddChain(1);
  OpenEditor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Read(chain_[0]);
    for (const auto& [field, value] : c.fields) pos_->SetFieldValue(field, value);
    ASSERT_EQ(pos_->Update(), 0);
    // A band of its own for each case, because those the page built were bound before the record
    // was changed.
    auto* band = new TWKPosBand(editor_->ActivePage(), nullptr, editor_->PageSizeController());
    // Has to come before Bind, which takes the title into account when it shows the record.
    band->SetUnderAlternativeTitle(c.alternativeTitle);
    band->Bind(&editor_->POS_Erf(), int(chain_[0]), true, nullptr, nullptr, nullptr, nullptr,
               &editor_->FKT_Erf(), kProject);
    // A missing label and an empty one compare as equal here, so {} and "" in the table mean the
    // same.
    EXPECT_EQ(band->TypeLabel() ? band->TypeLabel()->text() : QString(), c.typeLabel);
    EXPECT_EQ(band->SecondLabel() ? band->SecondLabel()->text() : QString(), c.secondLabel);
    // Asks for isHidden because the band itself is never shown here, and isVisible would be false
    // for each of its fields.
    EXPECT_EQ(!band->TotalField()->isHidden(), c.totalVisible);
    EXPECT_EQ(band->NumberField()->Color(), c.numberColour);
    EXPECT_EQ(band->NumberField()->palette().color(QPalette::Text) == QColor(Qt::blue), c.blue);
    EXPECT_EQ(band->NumberField()->font().bold(), c.bold);
    if (c.alternativeTitle) {
      // Under an alternative title the editor's record carries state 3, although the case itself
      // sets none.
      EXPECT_EQ(QString::fromStdString(editor_->POS_Erf().FieldText("STATDR")).trimmed(), "3");
    }
    delete band;
    Read(chain_[0]);
    // All cases share one record, so each mark is taken back; one left behind would colour or
    // label the next case.
    for (const char* field : {"STATDR", "AUSGESCHRIEBEN", "AUSNRID", "AUFMASSMOBIL"})
      pos_->SetFieldValue(field, int64_t(0));
    pos_->SetFieldValue("NACHTRAG", std::string("False"));
    ASSERT_EQ(pos_->Update(), 0);
  }
}

}  // namespace
}  // namespace editor_test
