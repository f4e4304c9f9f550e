// The catalogue pattern without a window, on a real devices file: the toolbar modes, the state
// transitions, the lock after every move against a second client (in this process and in another
// one), the refused stores, the pending-edit question and the running caption.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <memory>
#include <optional>

#include "DataDirFixture.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "masterdata/core/CatalogueController.h"
#include "masterdata/core/RunningCaption.h"
#include "masterdata/tests/RecordingSurface.h"

namespace {

using masterdata::CatalogueButton;
using masterdata::CatalogueController;
using masterdata::FieldColour;
using masterdata::FormState;
using masterdata::RunningCaption;
using masterdata::ToolbarMode;
namespace move = masterdata::move;

const QString kRunning = QStringLiteral("Gerät wird schon bearbeitet!");
const QString kQuestion = QStringLiteral("Gerät wird noch bearbeitet!\rDaten speichern?!");
const QString kMissing = QStringLiteral("Tragen Sie Konto und Suchbegriff ein!");

// The order of keyFields matters: the tests search with field 0 for the number and with field 1
// for the search term. With nextAfterInsert the form goes on to the following record after a new
// one is saved.
masterdata::CatalogueMember Devices() {
  masterdata::CatalogueMember m;
  m.keyFields = {"G_KONTO", "KEY"};
  m.caption = QStringLiteral("Geräteverwaltung");
  m.runningCaption = kRunning;
  m.runningCaptionWidth = 100;
  m.pendingEditQuestion = kQuestion;
  m.missingNumberOrTermError = kMissing;
  m.nextAfterInsert = true;
  return m;
}

using FakeSurface = masterdata_test::RecordingSurface<masterdata::CatalogueSurface>;

// The controller works on view_, while other_ is a second client of the same file. It inserts the
// records, competes for locks and reads back what was really stored. surface_ records the messages
// and supplies the answers to questions.
class CatalogueTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    view_ = Open();
    other_ = Open();
    // The records go in through other_ before the controller exists, so view_ has no position or
    // lock yet when a test starts.
    for (const char* n : {"1", "2", "3"}) Add(n, QStringLiteral("Gerät ") + QLatin1String(n));
    controller_ = std::make_unique<CatalogueController>(*view_, Devices(), surface_);
    controller_->Reset();
  }

  std::unique_ptr<TVAccess> Open() {
    auto view = View("GER_Table");
    // An EXPECT, because ASSERT cannot be used in a function with a return value.
    EXPECT_TRUE(controll_.OpenTable(kTableDevice, *view)) << AllMessages().toStdString();
    return view;
  }

  void Add(const char* number, const QString& term) {
    other_->Clear();
    other_->SetFieldValue("G_KONTO", std::string(number));
    other_->SetFieldValue("KEY", term.toStdString());
    ASSERT_EQ(other_->Insert(), 0) << number;
  }

  // Reads the buffer of view_, so it also returns typed data that have not been saved. What the
  // file holds comes from Stored.
  QString Shown(const char* field = "G_KONTO") const {
    return QString::fromStdString(view_->FieldText(field)).trimmed();
  }

  // The second client's try to lock a record by number; 84 while the controller holds it. The
  // second client keeps a lock it gains until Release.
  int16_t OtherLocks(const char* number) {
    // Gives up the lock of an earlier call first, so other_ holds at most the record asked for
    // last.
    other_->Unlock();
    other_->SetIndexNumber(0);
    other_->SetFieldValue("G_KONTO", std::string(number));
    return other_->GetEqual(btrieve::op::kBiasSingleNoWait);
  }
  void Release() { other_->Unlock(); }

  // The records of the file as "number/term".
  QStringList Stored() {
    // The rows come in the order of the number as text, so "25" stands before "3". The walk moves
    // other_ but takes no lock.
    QStringList rows;
    TVAccess& v = *other_;
    v.SetIndexNumber(0);
    for (int16_t s = v.GetFirst(); s == 0; s = v.GetNext())
      rows << QString::fromStdString(v.FieldText("G_KONTO")).trimmed() + u'/' +
                  QString::fromStdString(v.FieldText("KEY")).trimmed();
    return rows;
  }

  // Changes the buffer of view_ alone, as typing into the form would. Nothing reaches the file
  // before Save.
  void Type(const char* number, const QString& term) {
    view_->SetFieldValue("G_KONTO", std::string(number));
    view_->SetFieldValue("KEY", term.toStdString());
  }

  FakeSurface surface_;
  std::unique_ptr<TVAccess> view_, other_;
  // Declared last and so destroyed first: the controller refers to view_ and surface_, which have
  // to outlive it.
  std::unique_ptr<CatalogueController> controller_;
};

TEST(RunningCaptionTest, RotatesLeftByTicksModuloItsLength) {
  const struct {
    QString text;
    int width;
    int ticks;
  } cases[] = {
      {QStringLiteral("Gerät wird schon bearbeitet!"), 100, 0},
      {QStringLiteral("Gerät wird schon bearbeitet!"), 100, 73},
      {QStringLiteral("Gerät wird schon bearbeitet!"), 100, 100},
      {QStringLiteral("Gerät wird schon bearbeitet!"), 100, 257},
      {QStringLiteral("Artikel"), 7, 9},
      {QStringLiteral("x"), 1, 5},
  };
  for (const auto& c : cases) {
    RunningCaption caption(c.text, c.width);
    const QString start = caption.Text();
    ASSERT_EQ(start.size(), c.width);
    EXPECT_TRUE(start.endsWith(c.text));
    for (int i = 0; i < c.ticks; ++i) caption.Tick();
    // Whole turns cancel out: 257 ticks at width 100 leave 57, and 9 ticks at width 7 leave 2,
    // which turns "Artikel" into "tikelAr".
    const int n = c.ticks % c.width;
    EXPECT_EQ(caption.Text(), start.mid(n) + start.left(n)) << c.ticks;
  }
}

TEST_F(CatalogueTest, EachModeShowsItsButtons) {
  using B = CatalogueButton;
  // All buttons are listed so that each case also checks which ones are hidden. Kopieren tells a
  // new record from an edited one, although both run in ToolbarMode::Edit.
  const QList<B> all = {B::Loeschen,      B::Ausgabe,   B::Beenden,        B::NeuAnlegen,
                        B::Bearbeiten,    B::Speichern, B::NichtSpeichern, B::LoeschenOK,
                        B::NichtLoeschen, B::Kopieren,  B::Suchen,         B::SuchenEnde};
  const struct {
    const char* name;
    std::function<void(CatalogueController&)> go;
    QList<B> visible;
  } cases[] = {
      {"browse",
       [](CatalogueController&) {},
       {B::Suchen, B::Bearbeiten, B::NeuAnlegen, B::Ausgabe, B::Beenden}},
      {"new",
       [](CatalogueController& c) { c.StartNewRecord(); },
       {B::Speichern, B::NichtSpeichern, B::Loeschen, B::Kopieren, B::Beenden}},
      {"edit",
       [](CatalogueController& c) {
         c.MoveRecord(move::kFirst);
         // An ASSERT in a lambda leaves the lambda only. The button checks after it still run and
         // report what is shown.
         ASSERT_TRUE(c.StartEditing());
       },
       {B::Speichern, B::NichtSpeichern, B::Loeschen, B::Beenden}},
      {"delete confirmation",
       [](CatalogueController& c) {
         c.MoveRecord(move::kFirst);
         c.StartEditing();
         c.BeginDelete();
       },
       {B::LoeschenOK, B::NichtLoeschen, B::Beenden}},
      {"search", [](CatalogueController& c) { c.StartSearch(); }, {B::SuchenEnde, B::Beenden}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case from browse mode, whatever the case before it left behind.
    controller_->Reset();
    c.go(*controller_);
    for (B b : all) EXPECT_EQ(controller_->ButtonVisible(b), c.visible.contains(b)) << int(b);
  }
  // Bearbeiten needs a number: none is shown after the reset.
  controller_->Reset();
  // Bearbeiten is visible in browse mode but disabled until a record is shown, so visible and
  // enabled are checked apart.
  EXPECT_FALSE(controller_->ButtonEnabled(B::Bearbeiten));
  controller_->MoveRecord(move::kFirst);
  EXPECT_TRUE(controller_->ButtonEnabled(B::Bearbeiten));
}

TEST_F(CatalogueTest, ReadOnlyRightsKeepEveryModeInBrowse) {
  controller_->MoveRecord(move::kFirst);
  // The rights are set while a record is shown and locked, and they have to take effect without
  // another move.
  controller_->SetReadOnlyRights(true);
  for (auto mode : {ToolbarMode::Edit, ToolbarMode::DeleteConfirmation, ToolbarMode::Search}) {
    controller_->SetToolbarMode(mode);
    EXPECT_EQ(controller_->Mode(), ToolbarMode::Browse);
  }
  EXPECT_FALSE(controller_->StartEditing());
  // Without the right to write this call does nothing: the state stays Idle and no message is
  // expected.
  controller_->StartNewRecord();
  EXPECT_EQ(controller_->State(), FormState::Idle);
  EXPECT_EQ(controller_->Colour(), FieldColour::ReadOnly);
  for (auto b : {CatalogueButton::Bearbeiten, CatalogueButton::NeuAnlegen,
                 CatalogueButton::Speichern, CatalogueButton::Loeschen})
    EXPECT_FALSE(controller_->ButtonEnabled(b)) << int(b);
  // A free record after a move does not lift the rights' look.
  controller_->MoveRecord(move::kNext);
  EXPECT_TRUE(controller_->ReadOnlyLook());
}

TEST_F(CatalogueTest, EveryMoveLocksTheShownRecordAndAForeignLockGivesTheReadOnlyLook) {
  // The second client takes record 2 before the controller gets there, so the move to it finds the
  // lock in foreign hands.
  ASSERT_EQ(OtherLocks("2"), 0);
  controller_->MoveRecord(move::kFirst);
  EXPECT_EQ(Shown(), QStringLiteral("1"));
  EXPECT_TRUE(controller_->LockHeld());
  EXPECT_EQ(controller_->Caption(), QStringLiteral("Geräteverwaltung"));

  controller_->MoveRecord(move::kNext);
  // The record is shown even though its lock was refused. Only editing is closed off.
  EXPECT_EQ(Shown(), QStringLiteral("2"));
  EXPECT_FALSE(controller_->LockHeld());
  EXPECT_TRUE(controller_->ReadOnlyLook());
  EXPECT_EQ(controller_->Colour(), FieldColour::ReadOnly);
  EXPECT_EQ(controller_->Mode(), ToolbarMode::Browse);
  EXPECT_FALSE(controller_->ButtonEnabled(CatalogueButton::Bearbeiten));
  EXPECT_EQ(surface_.hint, CatalogueController::kLockedHint);
  EXPECT_TRUE(surface_.shown.isEmpty());  // never a dialog
  ASSERT_TRUE(controller_->CaptionRunning());
  const QString start = controller_->Caption();
  // The text has 28 characters, so 72 blanks precede it to fill the width of 100.
  EXPECT_EQ(start, QString(100 - kRunning.size(), u' ') + kRunning);
  // 130 ticks are one full turn of 100 and 30 more, hence the split at 30 below.
  for (int i = 0; i < 130; ++i) controller_->Tick();
  EXPECT_EQ(controller_->Caption(), start.mid(30) + start.left(30));
  // Record 1 was released by the move.
  EXPECT_EQ(OtherLocks("1"), 0);
  Release();

  controller_->MoveRecord(move::kNext);
  EXPECT_EQ(Shown(), QStringLiteral("3"));
  EXPECT_TRUE(controller_->LockHeld());
  EXPECT_FALSE(controller_->ReadOnlyLook());
  EXPECT_FALSE(controller_->CaptionRunning());
  EXPECT_EQ(controller_->Caption(), QStringLiteral("Geräteverwaltung"));
  EXPECT_TRUE(surface_.hint.isEmpty());
  EXPECT_TRUE(controller_->ButtonEnabled(CatalogueButton::Bearbeiten));
  // 84 is the engine's status for a locked record. The controller holds record 3, so the second
  // client is refused.
  EXPECT_EQ(OtherLocks("3"), 84);

  // Bearbeiten on a record held elsewhere stays in browse.
  controller_->MoveRecord(move::kFirst);
  // Taken while the controller stands on record 1, since the lock is tried at the moment of the
  // move to record 2.
  ASSERT_EQ(OtherLocks("2"), 0);
  controller_->MoveRecord(move::kNext);
  EXPECT_FALSE(controller_->StartEditing());
  EXPECT_EQ(controller_->State(), FormState::Idle);
  EXPECT_EQ(controller_->Mode(), ToolbarMode::Browse);
}

TEST_F(CatalogueTest, EndReachesSearchTermsBeginningWithUmlauts) {
  for (const char* term : {"über", "Äpfel", "Öfen", "Übel"}) Add(term, QString::fromUtf8(term));
  // Index 1 orders by search term, index 0 by number. The first and last record now depend on how
  // the terms sort.
  view_->SetIndexNumber(1);
  controller_->MoveRecord(move::kLast);
  const QString last = Shown("KEY");
  // Both "Übel" and "über" are accepted, because the test is about reaching the umlauts at the end
  // and not about the order of upper and lower case.
  EXPECT_TRUE(last.startsWith(u'Ü') || last.startsWith(u'ü')) << last.toStdString();
  controller_->MoveRecord(move::kFirst);
  EXPECT_EQ(Shown("KEY"), QStringLiteral("Gerät 1"));
}

TEST_F(CatalogueTest, SavingNewAndEditedRecords) {
  // A new record without a search term: the plain message, nothing else.
  controller_->StartNewRecord();
  Type("4", QString());
  controller_->Save();
  // The surface puts a mark before each text it records: i for this plain message, E for the
  // member's error further down, ? for a question.
  EXPECT_EQ(surface_.shown, QStringList{u'i' + CatalogueController::kSearchTermMissing});
  EXPECT_EQ(controller_->State(), FormState::New);

  // A search term but no number: the member's error, back in state new.
  surface_.shown.clear();
  Type("", QStringLiteral("Bagger"));
  controller_->Save();
  EXPECT_EQ(surface_.shown, QStringList{u'E' + kMissing});
  EXPECT_EQ(controller_->State(), FormState::New);
  EXPECT_EQ(controller_->Mode(), ToolbarMode::Edit);

  surface_.shown.clear();
  Type("25", QStringLiteral("Bagger"));
  controller_->Save();
  EXPECT_TRUE(surface_.shown.isEmpty()) << surface_.shown.join(u'|').toStdString();
  EXPECT_EQ(controller_->State(), FormState::Idle);
  // Numbers sort as text, so the record after "25" is "3" and not the end of the file.
  EXPECT_EQ(Shown(), QStringLiteral("3"));  // moved on to the next record
  EXPECT_TRUE(controller_->LockHeld());

  ASSERT_TRUE(controller_->StartEditing());
  view_->SetFieldValue("KEY", std::string("Kran"));
  controller_->Save();
  // Saving an edit gives the lock back, unlike saving a new record, which locks the record it
  // moves on to.
  EXPECT_FALSE(controller_->LockHeld());
  EXPECT_EQ(OtherLocks("3"), 0);
  EXPECT_EQ(Stored(), (QStringList{"1/Gerät 1", "2/Gerät 2", "25/Bagger", "3/Kran"}));
}

TEST_F(CatalogueTest, ARefusedStoreKeepsTheStateAndTheTypedData) {
  const struct {
    const char* name;
    bool isNew;
    // With 0 no operation is refused artificially: number 2 already exists, so the engine itself
    // answers with status 5.
    uint16_t refused;  // operation the engine refuses, 0: none (a real duplicate)
    int16_t status;
    QString message;
  } cases[] = {
      {"duplicate number", true, 0, 5, u'!' + CatalogueController::kDuplicateNumber},
      {"insert refused", true, btrieve::op::kInsert, 84,
       QStringLiteral("EDaten konnten nicht gespeichert werden (84).")},
      {"update refused", false, btrieve::op::kUpdate, 80,
       QStringLiteral("EDaten konnten nicht gespeichert werden (80).")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    controller_->Reset();
    surface_.shown.clear();
    if (c.isNew) {
      controller_->StartNewRecord();
      Type("2", QStringLiteral("Raupe"));
    } else {
      controller_->MoveRecord(move::kFirst);
      ASSERT_TRUE(controller_->StartEditing());
      view_->SetFieldValue("KEY", std::string("Raupe"));
    }
    {
      // The tap is set only for the cases that name an operation. It ends with this block, so
      // later reads and the final save reach the engine.
      std::optional<controll_test::EngineTap> tap;
      if (c.refused != 0)
        tap.emplace([&](uint16_t op, const char*) -> std::optional<int16_t> {
          // The status is handed back in place of the engine's own, and nullopt lets any other
          // operation through.
          if (op == c.refused) return c.status;
          return std::nullopt;
        });
      controller_->Save();
    }
    EXPECT_EQ(controller_->LastStatus(), c.status);
    EXPECT_EQ(surface_.shown, QStringList{c.message});
    // The form stays in the state it was saved from, so the user can correct the data and try
    // again.
    EXPECT_EQ(controller_->State(), c.isNew ? FormState::New : FormState::Edit);
    EXPECT_EQ(controller_->Mode(), ToolbarMode::Edit);
    EXPECT_EQ(Shown("KEY"), QStringLiteral("Raupe"));
    EXPECT_EQ(Stored(), (QStringList{"1/Gerät 1", "2/Gerät 2", "3/Gerät 3"}));
  }
  // The edit of the last case can still be saved once the engine takes it.
  controller_->Save();
  // This relies on the update case standing last in the table: the form is still in Edit on record
  // 1 with "Raupe" typed.
  EXPECT_EQ(controller_->State(), FormState::Idle);
  EXPECT_EQ(Stored()[0], QStringLiteral("1/Raupe"));
}

TEST_F(CatalogueTest, TheCataloguesOwnWritesFailingStopTheSave) {
  bool allowed = false;
  // The hook decides whether the record may be stored. It captures allowed by reference, so the
  // test can change the answer between the two saves.
  controller_->CanStore = [&](TVAccess&) { return allowed; };
  controller_->MoveRecord(move::kFirst);
  ASSERT_TRUE(controller_->StartEditing());
  view_->SetFieldValue("KEY", std::string("Walze"));
  surface_.answers = {true};
  // True means that the question was asked, not that the data were stored. The form therefore
  // keeps Edit, its lock and the typed term.
  EXPECT_TRUE(controller_->AskSavePendingEdit());
  EXPECT_EQ(controller_->State(), FormState::Edit);
  EXPECT_TRUE(controller_->LockHeld());
  EXPECT_EQ(Shown("KEY"), QStringLiteral("Walze"));
  EXPECT_EQ(Stored()[0], QStringLiteral("1/Gerät 1"));
  allowed = true;
  controller_->Save();
  EXPECT_EQ(controller_->State(), FormState::Idle);
  EXPECT_EQ(Stored()[0], QStringLiteral("1/Walze"));
}

TEST_F(CatalogueTest, TwoStageDelete) {
  controller_->MoveRecord(move::kFirst);
  controller_->MoveRecord(move::kNext);
  ASSERT_TRUE(controller_->StartEditing());
  controller_->BeginDelete();
  EXPECT_EQ(controller_->State(), FormState::DeleteConfirmation);
  EXPECT_EQ(controller_->Colour(), FieldColour::DeletePending);
  controller_->CancelDelete();
  // Cancelling ends the edit as well and returns to Idle, so editing has to be started again
  // before the next delete.
  EXPECT_EQ(controller_->State(), FormState::Idle);
  EXPECT_EQ(controller_->Colour(), FieldColour::Normal);
  EXPECT_EQ(Stored().size(), 3);

  // A delete the engine refuses: the message, back in edit, nothing deleted.
  ASSERT_TRUE(controller_->StartEditing());
  controller_->BeginDelete();
  {
    // Refuses the delete alone. Locks, reads and everything else still work, so what follows shows
    // how the controller handles just that failure.
    controll_test::EngineTap tap([](uint16_t op, const char*) -> std::optional<int16_t> {
      if (op == btrieve::op::kDelete) return int16_t(80);
      return std::nullopt;
    });
    controller_->ConfirmDelete();
  }
  EXPECT_EQ(surface_.shown,
            QStringList{QStringLiteral("EDaten konnten nicht gelöscht werden (80).")});
  // A refused delete goes back to Edit, whereas a cancelled one goes to Idle. The next BeginDelete
  // can thus follow directly.
  EXPECT_EQ(controller_->State(), FormState::Edit);
  EXPECT_EQ(Stored().size(), 3);

  controller_->BeginDelete();
  controller_->ConfirmDelete();
  EXPECT_EQ(Stored(), (QStringList{"1/Gerät 1", "3/Gerät 3"}));
  EXPECT_EQ(controller_->State(), FormState::Idle);
  EXPECT_EQ(controller_->Mode(), ToolbarMode::Browse);
  EXPECT_EQ(Shown(), QString());  // devices empty the form

  // Löschen on a new record removes nothing from the file, not the record shown before it.
  controller_->MoveRecord(move::kFirst);
  // view_ has just read record 1, so a delete that went by its position would hit that record.
  // Only the typed new data may be dropped.
  controller_->StartNewRecord();
  Type("9", QStringLiteral("Neu"));
  controller_->BeginDelete();
  controller_->ConfirmDelete();
  EXPECT_EQ(Stored(), (QStringList{"1/Gerät 1", "3/Gerät 3"}));
  EXPECT_EQ(controller_->State(), FormState::Idle);
}

TEST_F(CatalogueTest, DeactivationAsksWhileTheLockIsHeld) {
  EXPECT_FALSE(controller_->AskSavePendingEdit());  // nothing shown, nothing held
  controller_->MoveRecord(move::kFirst);
  surface_.answers = {false};
  // A held lock is enough for the question, even in browse mode with nothing typed. The answer no
  // stores nothing and frees the record for others.
  EXPECT_TRUE(controller_->AskSavePendingEdit());
  EXPECT_EQ(surface_.shown, QStringList{u'?' + kQuestion});
  EXPECT_EQ(surface_.fronted, 1);
  EXPECT_FALSE(controller_->LockHeld());
  EXPECT_EQ(OtherLocks("1"), 0);
  // OtherLocks has kept record 1. Without the release the StartEditing below would find it held
  // elsewhere.
  Release();

  ASSERT_TRUE(controller_->StartEditing());
  view_->SetFieldValue("KEY", std::string("Walze"));
  surface_.answers = {true};
  EXPECT_TRUE(controller_->AskSavePendingEdit());
  EXPECT_EQ(controller_->State(), FormState::Idle);
  EXPECT_FALSE(controller_->LockHeld());
  EXPECT_EQ(Stored()[0], QStringLiteral("1/Walze"));
  // The save has given up the lock, so a second deactivation has nothing to ask about.
  EXPECT_FALSE(controller_->AskSavePendingEdit());
}

TEST_F(CatalogueTest, SearchEscapeAndOpenAtKey) {
  controller_->StartSearch();
  EXPECT_TRUE(controller_->ListEnabled() && controller_->SplitterOpen() &&
              controller_->SearchPanelVisible());
  controller_->SearchFieldEntered(1);
  controller_->SearchTextChanged();
  EXPECT_EQ(controller_->State(), FormState::TypedSearch);
  EXPECT_FALSE(controller_->SearchEnter(1, QStringLiteral("Gerät")));  // only a prefix
  EXPECT_EQ(controller_->State(), FormState::TypedSearch);
  // Surrounding blanks and letter case do not matter, but the whole term has to match: "Gerät"
  // alone found nothing above.
  EXPECT_TRUE(controller_->SearchEnter(1, QStringLiteral(" gerät 2 ")));
  EXPECT_EQ(Shown(), QStringLiteral("2"));
  // A hit leads straight into Edit with the search panel closed, because the record found could be
  // locked.
  EXPECT_EQ(controller_->State(), FormState::Edit);
  EXPECT_FALSE(controller_->SearchPanelVisible() || controller_->ListEnabled());

  // Found but held elsewhere: shown read-only.
  controller_->Escape();
  ASSERT_EQ(OtherLocks("3"), 0);
  controller_->StartSearch();
  // Field 0 searches by number. The call reports true because the record was found, although it
  // can only be shown read-only.
  EXPECT_TRUE(controller_->SearchEnter(0, QStringLiteral("3")));
  EXPECT_EQ(controller_->State(), FormState::Idle);
  EXPECT_TRUE(controller_->ReadOnlyLook());
  Release();

  controller_->StartSearch();
  controller_->Escape();
  EXPECT_EQ(controller_->State(), FormState::Idle);
  EXPECT_FALSE(controller_->SearchPanelVisible() || controller_->SplitterOpen());
  EXPECT_EQ(Shown(), QString());
  EXPECT_FALSE(controller_->ReadOnlyLook());  // gone with the record held elsewhere

  // Esc in state new shows the first record.
  controller_->StartNewRecord();
  // From state new Escape loads the first record, while leaving the search empties the form.
  controller_->Escape();
  EXPECT_EQ(controller_->State(), FormState::Idle);
  EXPECT_EQ(Shown(), QStringLiteral("1"));

  EXPECT_TRUE(controller_->ShowOpenAtKey(QStringLiteral("3")));
  EXPECT_EQ(Shown(), QStringLiteral("3"));
  EXPECT_EQ(controller_->Mode(), ToolbarMode::Browse);
  // An unknown key returns false and empties the form, so the record shown before is not mistaken
  // for the one asked for.
  EXPECT_FALSE(controller_->ShowOpenAtKey(QStringLiteral("77")));
  EXPECT_EQ(Shown(), QString());
}

TEST_F(CatalogueTest, ATableIsOpenedOnFirstUseOnce) {
  TVAccess* groups = controller_->OpenOnFirstUse(controll_, kTableDevice, "GER_Table");
  ASSERT_NE(groups, nullptr);
  EXPECT_TRUE(groups->Active());
  // The same pointer comes back, so the second call did not open another view. The test does not
  // delete it.
  EXPECT_EQ(controller_->OpenOnFirstUse(controll_, kTableDevice, "GER_Table"), groups);
}

TEST_F(CatalogueTest, ALockHeldByAnotherProcess) {
  const QString helper = QCoreApplication::applicationDirPath() + "/masterdata_lock_holder";
  QProcess holder;
  holder.start(helper, {QString::fromStdString(view_->DdfPath()),
                        QString::fromStdString(view_->Location()), QStringLiteral("2")});
  ASSERT_TRUE(holder.waitForStarted()) << helper.toStdString();
  ASSERT_TRUE(holder.waitForReadyRead(10000));
  // The helper's 0 says that it holds record 2. The moves below must not start before that.
  EXPECT_EQ(holder.readLine().trimmed(), QByteArray("0"));

  controller_->MoveRecord(move::kFirst);
  controller_->MoveRecord(move::kNext);
  EXPECT_TRUE(controller_->ReadOnlyLook());
  EXPECT_TRUE(controller_->CaptionRunning());

  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished(10000));
  // The lock is tried when a record is moved to, so the form has to leave record 2 and come back
  // to notice that it is free.
  controller_->MoveRecord(move::kPrevious);
  controller_->MoveRecord(move::kNext);
  EXPECT_FALSE(controller_->ReadOnlyLook());
  EXPECT_TRUE(controller_->LockHeld());
}

}  // namespace
