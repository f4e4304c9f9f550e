// The address window's behaviour without its widgets, on a real address file: the reserved
// account of a new address, moves that stay in the kind, saving and its refusals, the delete with
// its companion records, the lock against a second client, opening at a reference and the rights.
#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "DataDirFixture.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "masterdata/core/AddressFile.h"
#include "masterdata/core/AddressWindowController.h"
#include "masterdata/tests/RecordingSurface.h"

namespace {

using masterdata::AddressButton;
using masterdata::AddressFormState;
using masterdata::AddressKind;
using masterdata::AddressWindowController;
using masterdata::FieldColour;
using masterdata::ToolbarMode;
namespace am = masterdata::address_move;
using Fields = std::map<std::string, std::string>;

// The enumerator values are the letters kept in the KZ field, so casting one to char gives the
// text the helpers below store and compare, for example 'P' for staff.
constexpr auto D = AddressKind::Customer;
constexpr auto K = AddressKind::Supplier;
constexpr auto P = AddressKind::Staff;

// The address surface adds the beep and the caption suffix.
class FakeSurface : public masterdata_test::RecordingSurface<masterdata::AddressSurface> {
 public:
  void Beep() override { ++beeps; }
  void ShowCaptionSuffix(const QString& suffix) override { suffixes << suffix; }

  int beeps = 0;
  QStringList suffixes;
};

// The window under test sits beside views of the same data files that play a second client. The
// tests prepare records through those views, drive the window through W(), and read the files back
// through the views, so a check sees what was really stored and not what the form holds.
class AddressWindowTest : public controll_test::DataFilesTest {
 protected:
  // The window is not opened here but by the first W(). A test can so put its records on file
  // first and find the window showing the first customer.
  void SetUp() override {
    DataFilesTest::SetUp();
    for (AddressKind kind : {D, K, P})
      other_[kind] = Open(masterdata::AddressTable(kind), masterdata::AddressLayout(kind));
    extended_ = Open(kTableAddress, "ADR_Table");
    accessData_ = Open(kTableAccessData, "ADD_Table");
  }

  // EXPECT is used because a gtest ASSERT can't stand in a function that returns a value. A failed
  // open is therefore reported, and the test still gets the view.
  std::unique_ptr<TVAccess> Open(TableId table, const std::string& layout) {
    auto view = View(layout);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  // The window's controller, shown (first customer, browse).
  std::unique_ptr<AddressWindowController> Window(FakeSurface& surface) {
    auto window = std::make_unique<AddressWindowController>(controll_, surface);
    EXPECT_TRUE(window->Open()) << AllMessages().toStdString();
    window->Show();
    return window;
  }
  // The first call decides when the window opens, so records or locks that must exist by then are
  // set up earlier. After window_.reset() the next call builds a new window on the same surface_,
  // with its recorded messages and beeps still there.
  AddressWindowController& W() {
    if (!window_) window_ = Window(surface_);
    return *window_;
  }

  // Clear keeps values of the view's previous record out of the new one. The extra fields are set
  // last, so they may also replace KZ, Konto or Key. A failed ASSERT leaves this helper but not
  // the calling test.
  void Add(AddressKind kind, const std::string& account, const std::string& term,
           const Fields& fields = {}) {
    TVAccess& v = *other_[kind];
    v.Clear();
    v.SetFieldValue("KZ", std::string(1, static_cast<char>(kind)));
    v.SetFieldValue("Konto", account);
    v.SetFieldValue("Key", term);
    for (const auto& [field, value] : fields) v.SetFieldValue(field, value);
    ASSERT_EQ(v.Insert(), 0) << account;
  }
  // Both ends are included: 10000 to 10010 inserts eleven customers.
  void AddCustomers(int from, int to) {
    for (int n = from; n <= to; ++n) Add(D, std::to_string(n), "Kunde " + std::to_string(n));
  }

  void AddExtended(const std::string& account, const char* kz, int64_t index,
                   const Fields& fields = {}) {
    extended_->Clear();
    extended_->SetFieldValue("Konto", account);
    extended_->SetFieldValue("KZ", std::string(kz));
    extended_->SetFieldValue("Index", index);
    for (const auto& [field, value] : fields) extended_->SetFieldValue(field, value);
    ASSERT_EQ(extended_->Insert(), 0) << account << kz;
  }

  // The accounts of a kind on file, in account order.
  QStringList Accounts(AddressKind kind) {
    // The walk starts with the first record of the file and keeps the wanted kind by its KZ. It
    // ends at the first status other than 0 and leaves the view on another record than before, so
    // a caller that needs a position must read its record again afterwards.
    QStringList rows;
    TVAccess& v = *other_[kind];
    v.SetIndexNumber(0);
    for (int16_t s = v.GetFirst(); s == 0; s = v.GetNext())
      if (v.FieldText("KZ") == std::string(1, static_cast<char>(kind)))
        rows << QString::fromStdString(v.FieldText("Konto")).trimmed();
    return rows;
  }
  // A field of an address on file, "-" when there is none.
  QString Stored(AddressKind kind, const std::string& account, const char* field) {
    // This reads without a lock, so it also works on an address the window holds. On success the
    // view stays on the record found, which some tests use for a following Position() or Delete().
    // The "-" tells a missing address from an empty field.
    TVAccess& v = *other_[kind];
    v.Clear();
    v.SetIndexNumber(0);
    v.SetFieldValue("KZ", std::string(1, static_cast<char>(kind)));
    v.SetFieldValue("Konto", account);
    if (v.GetEqual() != 0) return QStringLiteral("-");
    return QString::fromStdString(v.FieldText(field)).trimmed();
  }
  // The extended-address file as "account/kz/index/email" rows.
  QStringList ExtendedRows() {
    QStringList rows;
    TVAccess& v = *extended_;
    v.SetIndexNumber(0);
    for (int16_t s = v.GetFirst(); s == 0; s = v.GetNext())
      rows << QStringLiteral("%1/%2/%3/%4")
                  .arg(QString::fromStdString(v.FieldText("Konto")).trimmed(),
                       QString::fromStdString(v.FieldText("KZ")),
                       QString::fromStdString(v.FieldText("Index")),
                       QString::fromStdString(v.FieldText("Email")).trimmed());
    return rows;
  }

  // The second client's try to lock an address; 84 while the window holds it. A lock gained is
  // kept until Release.
  int16_t OtherLocks(AddressKind kind, const std::string& account) {
    // Giving up the lock of an earlier try first keeps one test step from blocking a later one.
    // The no-wait bias makes the engine answer at once when the record is held, where a waiting
    // lock would stall the test. A result of 0 means the lock was gained.
    TVAccess& v = *other_[kind];
    v.Unlock();
    v.Clear();
    v.SetIndexNumber(0);
    v.SetFieldValue("KZ", std::string(1, static_cast<char>(kind)));
    v.SetFieldValue("Konto", account);
    return v.GetEqual(btrieve::op::kBiasSingleNoWait);
  }
  void Release(AddressKind kind) { other_[kind]->Unlock(); }

  // The value comes from the window's record of the current page, not from the file, so typed data
  // shows here before it is saved.
  QString Shown(const char* field = "Konto") {
    return QString::fromStdString(W().Record(W().Kind()).FieldText(field)).trimmed();
  }
  // This changes the record alone and does not report that the field was left. A test that types
  // an account also calls AccountFieldLeft, which starts the check of the number.
  void Type(const char* field, const std::string& text) {
    W().Record(W().Kind()).SetFieldValue(field, text);
  }

  // Members are destroyed in reverse order, so window_ goes first. Its controller still deletes a
  // reserved address when it is destroyed and was built on surface_, which must therefore be
  // declared before it.
  FakeSurface surface_;
  std::map<AddressKind, std::unique_ptr<TVAccess>> other_;
  std::unique_ptr<TVAccess> extended_, accessData_;
  std::unique_ptr<AddressWindowController> window_;
};

TEST_F(AddressWindowTest, ButtonsFollowTheModeAndThePage) {
  using B = AddressButton;
  AddCustomers(10000, 10001);
  Add(K, "70000", "Lieferant");
  // The loop checks every button in this list against the case, so a button that shows up in the
  // wrong mode is noticed too. Beenden is missing from the cases because it is expected in all of
  // them.
  const QList<B> all = {B::Loeschen,      B::Ausgabe,   B::Beenden,        B::Neu,
                        B::Bearbeiten,    B::Speichern, B::NichtSpeichern, B::LoeschenOK,
                        B::NichtLoeschen, B::Suchen,    B::SuchEnde,       B::Rechnungsanschrift,
                        B::Erweitert};
  const struct {
    const char* name;
    AddressKind kind;
    std::function<void(AddressWindowController&)> go;
    ToolbarMode mode;
    QList<B> visible;
  } cases[] = {
      {"browse",
       D,
       [](AddressWindowController&) {},
       ToolbarMode::Browse,
       {B::Suchen, B::Bearbeiten, B::Neu, B::Ausgabe, B::Erweitert}},
      {"edit customer",
       D,
       [](AddressWindowController& w) { ASSERT_TRUE(w.StartEditing()); },
       ToolbarMode::Edit,
       {B::Speichern, B::NichtSpeichern, B::Loeschen, B::Erweitert, B::Rechnungsanschrift}},
      {"edit supplier",
       K,
       [](AddressWindowController& w) { ASSERT_TRUE(w.StartEditing()); },
       ToolbarMode::Edit,
       {B::Speichern, B::NichtSpeichern, B::Loeschen, B::Erweitert}},
      {"delete confirmation",
       D,
       [](AddressWindowController& w) {
         // No ASSERT is needed here: if editing did not start, the comparison of the mode after
         // the call fails.
         w.StartEditing();
         w.BeginDelete();
       },
       ToolbarMode::DeleteConfirmation,
       {B::LoeschenOK, B::NichtLoeschen}},
      {"search",
       D,
       [](AddressWindowController& w) { w.StartSearch(); },
       ToolbarMode::Search,
       {B::SuchEnde}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The delete and search cases leave their mode open, and Escape ends it before the next page
    // is chosen. The edit cases end themselves with NotSave at the bottom of the loop.
    W().Escape();
    W().ChangeKind(c.kind);
    c.go(W());
    EXPECT_EQ(W().Mode(), c.mode);
    for (B b : all)
      EXPECT_EQ(W().ButtonVisible(b), b == B::Beenden || c.visible.contains(b)) << int(b);
    const bool edit = c.mode == ToolbarMode::Edit;
    EXPECT_EQ(W().KlickTelEnabled(), edit);
    EXPECT_EQ(W().TurnoverReconcileEnabled(), c.mode == ToolbarMode::Browse);
    // Read-only belongs to browse alone, so it must be false in search and in the delete
    // confirmation as well, while the copy buttons and KlickTel need edit.
    EXPECT_EQ(W().FieldsReadOnly(), c.mode == ToolbarMode::Browse);
    EXPECT_EQ(W().CopyButtonsVisible(), edit);
    EXPECT_EQ(W().DatanormEnabled(), edit && c.kind == K);
    if (edit) W().NotSave();
  }
  // Bearbeiten needs an account; the list prints need none.
  W().Escape();
  // The search before had emptied the form, so there is no address to edit until the move to the
  // first customer fetches one.
  EXPECT_FALSE(W().ButtonEnabled(B::Bearbeiten));
  EXPECT_TRUE(W().ButtonEnabled(B::Ausgabe));
  W().MoveRecord(am::kFirstOfKind);
  EXPECT_TRUE(W().ButtonEnabled(B::Bearbeiten));
  EXPECT_TRUE(W().ButtonEnabled(B::Ausgabe));
}

TEST_F(AddressWindowTest, NeuReservesTheProposedAccountAtOnce) {
  AddCustomers(10000, 10010);
  W().StartNewRecord();
  EXPECT_EQ(W().State(), AddressFormState::NewReserved);
  EXPECT_EQ(W().Mode(), ToolbarMode::Edit);
  EXPECT_TRUE(W().AccountEditable());
  // With 10000 to 10010 on file the proposal is 10011. The record is inserted at this point, not
  // at Save, which is why the second view finds it in the file below.
  EXPECT_EQ(W().ReservedAccount(), QStringLiteral("10011"));
  EXPECT_EQ(Shown(), QStringLiteral("10011"));
  EXPECT_EQ(Shown("Mwst"), QStringLiteral("1"));
  EXPECT_EQ(Shown("Anlage"), QDate::currentDate().toString(QStringLiteral("dd.MM.yy")));
  EXPECT_EQ(Accounts(D).last(), QStringLiteral("10011"));
  EXPECT_EQ(OtherLocks(D, "10011"), 84);                 // reserved and held
  // The list has exactly one entry, so the suffix was set once during Neu and that call cleared
  // it.
  EXPECT_EQ(surface_.suffixes, QStringList{QString()});  // caption restored

  // A second workstation pressing Neu meanwhile passes the reserved number by.
  FakeSurface secondSurface;
  auto second = Window(secondSurface);
  second->StartNewRecord();
  // The second window finds 10011 already in the file and goes on to 10012. Its NotSave takes that
  // record out again, so 10010 is the last customer once both have given up.
  EXPECT_EQ(second->ReservedAccount(), QStringLiteral("10012"));
  second->NotSave();

  W().NotSave();
  EXPECT_EQ(W().State(), AddressFormState::Idle);
  EXPECT_TRUE(W().ReservedAccount().isEmpty());
  EXPECT_EQ(Accounts(D).last(), QStringLiteral("10010"));
  // A reservation must not leave companion records behind either. The slash in the prefix makes
  // the whole account match, so a longer number that begins with the same digits would not count.
  for (const QString& row : ExtendedRows())
    EXPECT_FALSE(row.startsWith(QStringLiteral("10011/")) ||
                 row.startsWith(QStringLiteral("10012/")))
        << row.toStdString();

  // Changing the proposed account deletes the reserved record; saving inserts the typed one with
  // its e-mail record.
  W().StartNewRecord();
  // The number given up before is proposed again, so an abandoned Neu leaves no gap.
  ASSERT_EQ(W().ReservedAccount(), QStringLiteral("10011"));
  Type("Konto", "10050");
  // Leaving the field with a number other than the reserved one moves the state from NewReserved
  // to New: 10011 is deleted and nothing is on file for the address until Save. The blanks around
  // the text must not matter.
  W().AccountFieldLeft(QStringLiteral(" 10050 "));
  EXPECT_EQ(W().State(), AddressFormState::New);
  EXPECT_FALSE(Accounts(D).contains(QStringLiteral("10011")));
  Type("Key", "Neukunde");
  W().Mail().SetFieldValue("Email", std::string("neu@example.org"));
  W().Save();
  EXPECT_TRUE(surface_.shown.isEmpty()) << surface_.shown.join(u'|').toStdString();
  EXPECT_EQ(W().State(), AddressFormState::Idle);
  EXPECT_EQ(Stored(D, "10050", "Key"), QStringLiteral("Neukunde"));
  EXPECT_TRUE(ExtendedRows().contains(QStringLiteral("10050/e/0/neu@example.org")));
}

// Each case starts a new address, which puts 10002 on file next to 10000 and 10001, and leaves it
// another way. The reserved record has to be gone afterwards without any message.
TEST_F(AddressWindowTest, EveryWayOutOfANewAddressReleasesItsNumber) {
  AddCustomers(10000, 10001);
  const struct {
    const char* name;
    std::function<void(AddressWindowController&)> leave;
  } cases[] = {
      {"Nicht speichern", [](AddressWindowController& w) { w.NotSave(); }},
      {"Beenden", [](AddressWindowController& w) { w.Close(); }},
      {"page change", [](AddressWindowController& w) { w.ChangeKind(K); }},
      {"delete confirmed",
       [](AddressWindowController& w) {
         w.BeginDelete();
         w.ConfirmDelete();
       }},
      {"delete cancelled",
       [](AddressWindowController& w) {
         // For an address that was never saved, cancelling the delete does not lead back to
         // editing with the number kept: the reservation is dropped here too.
         w.BeginDelete();
         w.CancelDelete();
       }},
      {"controller gone", [this](AddressWindowController&) { window_.reset(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The page change case ends on the suppliers, so the customer page is chosen anew. After a
    // case that destroyed the window, this call would also create the next one.
    W().ChangeKind(D);
    W().StartNewRecord();
    // Without this check the test could pass although nothing had ever been reserved.
    ASSERT_EQ(Accounts(D), (QStringList{"10000", "10001", "10002"}));
    c.leave(W());
    EXPECT_EQ(Accounts(D), (QStringList{"10000", "10001"}));
    EXPECT_TRUE(surface_.shown.isEmpty()) << surface_.shown.join(u'|').toStdString();
    // W() would build a new window after the reset, and the check would then say nothing about the
    // one that is gone.
    if (window_) {
      EXPECT_TRUE(W().ReservedAccount().isEmpty());
    }
  }
}

TEST_F(AddressWindowTest, TypingAnAccountInStateNew) {
  AddCustomers(10000, 10003);
  // An existing account opens that address for editing; saving updates it.
  W().StartNewRecord();
  // The text passed in is what counts here, as the record still holds the reserved 10004. Because
  // 10002 exists, the window drops the reservation, loads that address and locks it.
  W().AccountFieldLeft(QStringLiteral("10002"));
  EXPECT_EQ(W().State(), AddressFormState::Edit);
  EXPECT_EQ(Shown("Key"), QStringLiteral("Kunde 10002"));
  // An address already on file keeps its number: the account can be typed only while the address
  // is new.
  EXPECT_FALSE(W().AccountEditable());
  EXPECT_EQ(OtherLocks(D, "10002"), 84);
  EXPECT_FALSE(Accounts(D).contains(QStringLiteral("10004")));  // the reserved one went
  Type("Key", "Geändert");
  W().Save();
  EXPECT_EQ(Stored(D, "10002", "Key"), QStringLiteral("Geändert"));
  // Still four customers: the save updated 10002 and inserted nothing.
  EXPECT_EQ(Accounts(D).size(), 4);

  // Outside the kind's range: the message, back in browse.
  W().StartNewRecord();
  // 70000 lies just above the customers' last number, 69999. The entry is refused, and the new
  // address is abandoned as a whole, including its reserved record.
  W().AccountFieldLeft(QStringLiteral("70000"));
  EXPECT_EQ(surface_.shown,
            QStringList{QStringLiteral("iNummernkreis Debitoren\rvon 10000 bis 69999!")});
  EXPECT_EQ(W().State(), AddressFormState::Idle);
  EXPECT_EQ(W().Mode(), ToolbarMode::Browse);
  EXPECT_EQ(Accounts(D).size(), 4);
}

TEST_F(AddressWindowTest, SavingWithoutAccountOrSearchTermWritesNothing) {
  AddCustomers(10000, 10000);
  const struct {
    const char* name;
    const char* account;
    const char* term;
  } cases[] = {{"no account", "", "Suchbegriff"}, {"no search term", "10500", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    surface_.shown.clear();
    W().StartNewRecord();
    Type("Konto", c.account);
    W().AccountFieldLeft(QString::fromLatin1(c.account));
    Type("Key", c.term);
    // The test does not fix which state an empty account leads to. It only asks that the refused
    // save leaves the state as it was, so the user can go on typing.
    const AddressFormState state = W().State();
    W().Save();
    EXPECT_EQ(surface_.shown, QStringList{u'E' + AddressWindowController::kMissingAccountOrTerm});
    EXPECT_EQ(W().State(), state);
    EXPECT_EQ(W().Mode(), ToolbarMode::Edit);
    W().NotSave();
    // Neither the typed account nor the number reserved by Neu may be left on file after giving
    // up.
    EXPECT_EQ(Accounts(D), QStringList{"10000"});
  }
}

// After an insert the window steps on to the next record, and the beep tells two ends apart.
// Behind 10003 comes customer 10005, which is shown. Behind 10007 comes supplier 70000, so the
// window stays and beeps. Behind staff 1003 the file ends, so it stays without a beep.
TEST_F(AddressWindowTest, AfterAnInsertTheNextAddressOfTheKindIsShown) {
  Add(D, "10000", "Alt");
  Add(D, "10005", "Alt");
  Add(K, "70000", "Lieferant");
  Add(P, "1000", "Alt");
  const struct {
    const char* name;
    AddressKind kind;
    std::string typed;
    QString shown;
    int beeps;
  } cases[] = {
      {"customer in the middle", D, "10003", "10005", 0},
      {"last customer, a supplier follows", D, "10007", "10007", 1},
      {"last staff member of the file", P, "1003", "1003", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The count is cleared before the page change, so a beep from changing the page or from Neu
    // would fail the case as well.
    surface_.beeps = 0;
    W().ChangeKind(c.kind);
    W().StartNewRecord();
    Type("Konto", c.typed);
    W().AccountFieldLeft(QString::fromStdString(c.typed));
    Type("Key", "Neu");
    W().Save();
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(surface_.beeps, c.beeps);
    EXPECT_EQ(Stored(c.kind, c.typed, "Key"), QStringLiteral("Neu"));
    // Whichever address is shown after the save, the window must hold its lock, or it could not be
    // edited next.
    EXPECT_TRUE(W().LockHeld());
  }
  EXPECT_EQ(Accounts(D), (QStringList{"10000", "10003", "10005", "10007"}));
}

// The kinds lie one behind the other in the file: customers, suppliers, staff. A move that would
// enter a neighbouring kind stays where it is and beeps, while a move that meets the start or end
// of the file stays silently.
TEST_F(AddressWindowTest, MovesStayInTheRunOfTheKind) {
  AddCustomers(10000, 10001);
  Add(K, "70000", "Erster");
  Add(K, "70001", "Letzter");
  Add(P, "1000", "Personal");
  const struct {
    const char* name;
    AddressKind kind;
    std::vector<int> moves;
    QString shown;
    int beeps;
  } cases[] = {
      {"Home on suppliers", K, {am::kLastOfKind, am::kFirstOfKind}, "70000", 0},
      {"End on suppliers", K, {am::kLastOfKind}, "70001", 0},
      {"Page Down at the last supplier", K, {am::kLastOfKind, am::kNext}, "70001", 1},
      {"Page Up at the first supplier", K, {am::kPrevious}, "70000", 1},
      {"Page Up at the first customer", D, {am::kPrevious}, "10000", 0},  // start of the file
      {"Page Down through customers", D, {am::kNext, am::kNext}, "10001", 1},
      {"End on staff", P, {am::kLastOfKind}, "1000", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    W().ChangeKind(c.kind);
    // Changing the page shows the first address of the kind, from which the moves are counted.
    // Page Down twice goes from 10000 to 10001 and then meets supplier 70000, which gives the one
    // beep.
    surface_.beeps = 0;
    for (int op : c.moves) W().MoveRecord(op);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(surface_.beeps, c.beeps);
    EXPECT_TRUE(W().LockHeld());
  }
  // A kind without addresses shows none.
  W().ChangeKind(D);
  // The last case left the window on staff member 1000 with its lock. The page change just before
  // takes it off that record, so that the second view can delete it.
  other_[P]->Clear();
  other_[P]->SetIndexNumber(0);
  other_[P]->SetFieldValue("KZ", std::string("P"));
  other_[P]->SetFieldValue("Konto", std::string("1000"));
  ASSERT_EQ(other_[P]->GetEqual(), 0);
  ASSERT_EQ(other_[P]->Delete(), 0);
  W().ChangeKind(P);
  EXPECT_EQ(Shown(), QString());
  EXPECT_FALSE(W().LockHeld());
}

// The last address of a kind must be found by the file's own order. A move that took "z" as the
// end of the alphabet would stop short of the words that begin with an umlaut.
TEST_F(AddressWindowTest, EndReachesKeysBeginningWithUmlautsInTheKind) {
  const struct {
    const char* name;
    AddressKind kind;
    // The number picks the key the moves follow: 1 is the search term, 2 the street and 3 the
    // town. The field beside it is the one that key sorts by.
    int key;
    const char* field;
  } cases[] = {
      {"customer search term", D, 1, "Key"}, {"supplier search term", K, 1, "Key"},
      {"customer street", D, 2, "Strasse"},  {"customer town", D, 3, "Ort"},
      {"staff search term", P, 1, "Key"},
  };
  const char* words[] = {"Zeder", "über", "Äpfel", "Übel", "Öfen"};
  int n = 0;
  for (AddressKind kind : {D, K, P})
    for (const char* word : words) {
      // The counter runs on across the kinds, so the accounts are 10000 to 10004, 70005 to 70009
      // and 1010 to 1014.
      const std::string account = std::to_string(kind == D   ? 10000 + n
                                                 : kind == K ? 70000 + n
                                                             : 1000 + n);
      ++n;
      Add(kind, account, word, {{"Strasse", word}, {"Ort", word}});
    }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    W().ChangeKind(c.kind);
    W().SearchFieldEntered(c.key);
    surface_.beeps = 0;
    W().MoveRecord(am::kLastOfKind);
    // Ü sorts above Ö, Ä and ü in the data code page.
    EXPECT_EQ(Shown(c.field), QStringLiteral("Übel"));
    // Customers, suppliers and staff have the same words, so the word alone would not show that
    // the move had ended in another kind.
    EXPECT_EQ(Shown("KZ"), QString(QChar::fromLatin1(static_cast<char>(c.kind))));
    EXPECT_EQ(surface_.beeps, 0);
    W().MoveRecord(am::kNext);
    // Staff are the last run under the key, so the next step meets the end of the file and is
    // silent. For customers and suppliers it meets the next kind and beeps.
    EXPECT_EQ(surface_.beeps, c.kind == P ? 0 : 1);
    EXPECT_EQ(Shown(c.field), QStringLiteral("Übel"));
    W().MoveRecord(am::kFirstOfKind);
    EXPECT_EQ(Shown(c.field), QStringLiteral("Zeder"));
  }
}

TEST_F(AddressWindowTest, ProtectedCustomerLinesAndStaffTotals) {
  Add(D, "10000", "Geschützt", {{"VIPCode", "-"}});
  Add(D, "10001", "Offen");
  Fields staff;
  for (int m = 1; m <= 12; ++m) {
    // The sum of 1 to 12 is 78, so a month left out or counted twice changes the total.
    staff["Urlaub" + std::to_string(m)] = std::to_string(m);    // 78
    // The fraction is written with a decimal comma in one month only. Read without its fraction,
    // the total would be 2 instead of 2.5.
    staff["Krank" + std::to_string(m)] = m == 3 ? "2,5" : "0";  // 2.5
  }
  Add(P, "1000", "Personal", staff);

  EXPECT_TRUE(W().ProtectedLines());
  ASSERT_TRUE(W().StartEditing());
  EXPECT_TRUE(W().ProtectedLines());  // also while edited
  W().NotSave();
  W().MoveRecord(am::kNext);
  EXPECT_FALSE(W().ProtectedLines());
  W().MoveRecord(am::kPrevious);
  EXPECT_TRUE(W().ProtectedLines());

  W().ChangeKind(P);
  // The customer last shown was a protected one, so this also proves that its mark is not carried
  // over to the staff page.
  EXPECT_FALSE(W().ProtectedLines());
  const auto totals = W().CurrentStaffTotals();
  EXPECT_DOUBLE_EQ(totals.urlaub, 78);
  EXPECT_DOUBLE_EQ(totals.krank, 2.5);
}

// The first character of a reference names the kind and the rest is the account. An unknown
// account of a valid kind gives a message and an empty form, whereas an unknown letter is ignored:
// no message, and the first customer stays.
TEST_F(AddressWindowTest, OpeningAtAReference) {
  AddCustomers(10000, 10003);
  Add(K, "70001", "Lieferant");
  const struct {
    QString reference;
    bool opened;
    AddressKind kind;
    QString shown;
    QStringList messages;
  } cases[] = {
      {"D10002", true, D, "10002", {}},
      {"K70001", true, K, "70001", {}},
      {"D10099", false, D, "", {u'E' + AddressWindowController::kNotFound}},
      {"X10001", false, D, "10000", {}},  // nothing happens
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference.toStdString());
    // A reference that was opened leaves the window in edit, which has to end before the next case
    // can start on the customer page.
    W().NotSave();
    W().ChangeKind(D);
    surface_.shown.clear();
    EXPECT_EQ(W().ShowReference(c.reference), c.opened);
    EXPECT_EQ(W().Kind(), c.kind);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(surface_.shown, c.messages);
    EXPECT_EQ(W().State(), c.opened ? AddressFormState::Edit : AddressFormState::Idle);
    if (!c.opened) {
      EXPECT_EQ(W().ButtonEnabled(AddressButton::Bearbeiten), !c.shown.isEmpty());
    }
  }
}

TEST_F(AddressWindowTest, AnAddressHeldByAnotherClientIsShownReadOnly) {
  AddCustomers(10000, 10002);
  // The lock is taken before the first W(), so the window opens on the free 10000 and meets the
  // held 10001 with its first step.
  ASSERT_EQ(OtherLocks(D, "10001"), 0);
  EXPECT_TRUE(W().LockHeld());
  EXPECT_EQ(W().Caption(), QStringLiteral("Adressen"));

  W().MoveRecord(am::kNext);
  EXPECT_EQ(Shown(), QStringLiteral("10001"));
  EXPECT_FALSE(W().LockHeld());
  EXPECT_TRUE(W().ReadOnlyLook());
  EXPECT_EQ(W().Colour(), FieldColour::ReadOnly);
  EXPECT_FALSE(W().FlatButtonsEnabled());
  EXPECT_FALSE(W().ButtonEnabled(AddressButton::Bearbeiten));
  EXPECT_FALSE(W().ButtonEnabled(AddressButton::Neu));
  EXPECT_EQ(surface_.hint, QStringLiteral("Datensatz wird bearbeitet!! nur lesen möglich!"));
  EXPECT_TRUE(surface_.shown.isEmpty());
  ASSERT_TRUE(W().CaptionRunning());
  const QString start = W().Caption();
  // The running caption is the text with blanks before it, filled up to 110 characters in all.
  EXPECT_EQ(start, QString(110 - AddressWindowController::kRunningCaption.size(), u' ') +
                       AddressWindowController::kRunningCaption);
  // Each tick moves the caption one character to the left and puts the first one at the end. After
  // 110 ticks it looks as at the start, so 113 ticks equal a shift by three, which proves that it
  // wraps round.
  for (int i = 0; i < 113; ++i) W().Tick();
  EXPECT_EQ(W().Caption(), start.mid(3) + start.left(3));
  EXPECT_FALSE(W().StartEditing());
  EXPECT_EQ(W().Mode(), ToolbarMode::Browse);
  EXPECT_FALSE(W().AskSavePendingEdit());  // nothing held, nothing asked

  W().MoveRecord(am::kNext);
  EXPECT_EQ(Shown(), QStringLiteral("10002"));
  EXPECT_TRUE(W().LockHeld());
  EXPECT_FALSE(W().ReadOnlyLook() || W().CaptionRunning());
  EXPECT_EQ(W().Caption(), QStringLiteral("Adressen"));
  EXPECT_TRUE(surface_.hint.isEmpty());
  // This try also gives up the second client's lock on 10001, since OtherLocks unlocks before it
  // reads.
  EXPECT_EQ(OtherLocks(D, "10000"), 0);  // released by the moves
  Release(D);

  // The pending-edit question while the lock is held; No releases it.
  surface_.answers = {false};
  // The result is true although the answer was No, so it does not tell the answer. It was false
  // above, where no lock was held and nothing was asked.
  EXPECT_TRUE(W().AskSavePendingEdit());
  EXPECT_EQ(surface_.shown, QStringList{u'?' + AddressWindowController::kPendingEditQuestion});
  EXPECT_EQ(OtherLocks(D, "10002"), 0);
}

// A save can fail because the account was taken meanwhile or because the engine refuses the
// operation. Either way the window must stay in edit with what was typed, so that the user can try
// again.
TEST_F(AddressWindowTest, ARefusedStoreKeepsTheStateAndTheTypedData) {
  AddCustomers(10000, 10001);
  const struct {
    const char* name;
    bool isNew;
    uint16_t refused;  // operation the engine refuses, 0: a real duplicate
    int16_t status;
    QString message;
  } cases[] = {
      {"duplicate account", true, 0, 5, u'!' + masterdata::CatalogueController::kDuplicateNumber},
      {"insert refused", true, btrieve::op::kInsert, 84,
       QStringLiteral("EDaten konnten nicht gespeichert werden (84).")},
      {"update refused", false, btrieve::op::kUpdate, 80,
       QStringLiteral("EDaten konnten nicht gespeichert werden (80).")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    W().NotSave();
    surface_.shown.clear();
    if (c.isNew) {
      W().StartNewRecord();
      Type("Konto", "10500");
      W().AccountFieldLeft(QStringLiteral("10500"));
      ASSERT_EQ(W().State(), AddressFormState::New);
      // The record is added after the field was left. Added earlier, the account would have been
      // found there and opened for editing, and the insert would never have met a duplicate.
      if (c.refused == 0) Add(D, "10500", "Schneller");  // another workstation was quicker
    } else {
      W().MoveRecord(am::kFirstOfKind);
      ASSERT_TRUE(W().StartEditing());
    }
    Type("Key", "Getippt");
    {
      // The tap answers the chosen operation with the given status and lets the others through. It
      // is built only for the cases that need it and ends with this block, before the checks read
      // the file.
      std::optional<controll_test::EngineTap> tap;
      if (c.refused != 0)
        tap.emplace([&](uint16_t op, const char*) -> std::optional<int16_t> {
          if (op == c.refused) return c.status;
          return std::nullopt;
        });
      W().Save();
    }
    EXPECT_EQ(W().LastStatus(), c.status);
    EXPECT_EQ(surface_.shown, QStringList{c.message});
    EXPECT_EQ(W().State(), c.isNew ? AddressFormState::New : AddressFormState::Edit);
    EXPECT_EQ(W().Mode(), ToolbarMode::Edit);
    EXPECT_EQ(Shown("Key"), QStringLiteral("Getippt"));
    EXPECT_EQ(Stored(D, "10000", "Key"), QStringLiteral("Kunde 10000"));
    if (c.refused == 0) {
      EXPECT_EQ(Stored(D, "10500", "Key"), QStringLiteral("Schneller"));
      // The Stored call just before left the view on 10500, which is the record deleted. If it
      // stayed, the next case would open it as an existing address and never reach the state New.
      ASSERT_EQ(other_[D]->Delete(), 0);
    }
  }
  // Once the engine takes it, the edit is saved.
  W().Save();
  // The last case left customer 10000 in edit with its typed term. The tap is gone, so the same
  // edit now goes through without being typed again.
  EXPECT_EQ(W().State(), AddressFormState::Idle);
  EXPECT_EQ(Stored(D, "10000", "Key"), QStringLiteral("Getippt"));
}

TEST_F(AddressWindowTest, DeletingAnAddressWithWhatHangsOnIt) {
  AddCustomers(10000, 10001);
  Add(K, "70000", "Lieferant");
  // Both addresses get the same set of companion records, among them two of sort "R" that differ
  // in their index, so a delete that stops after the first one is noticed. The "A" record of 10001
  // below belongs to a neighbour and must survive.
  for (const char* account : {"10000", "70000"}) {
    AddExtended(account, "A", 0);
    AddExtended(account, "e", 0, {{"Email", "x@example.org"}});
    AddExtended(account, "R", 0);
    AddExtended(account, "R", 1);
  }
  AddExtended("10001", "A", 0);
  accessData_->Clear();
  accessData_->SetFieldValue("Konto", std::string("70000"));
  ASSERT_EQ(accessData_->Insert(), 0);

  // A delete the engine refuses: the message, still in edit, nothing gone.
  ASSERT_TRUE(W().StartEditing());
  EXPECT_TRUE(W().ExtendedAddressExists());
  W().BeginDelete();
  EXPECT_EQ(W().Colour(), FieldColour::DeletePending);
  {
    // Every delete is refused here, so already the first one fails. The window must leave the
    // confirmation and return to edit with the address still shown.
    controll_test::EngineTap tap([](uint16_t op, const char*) -> std::optional<int16_t> {
      if (op == btrieve::op::kDelete) return int16_t(80);
      return std::nullopt;
    });
    W().ConfirmDelete();
  }
  EXPECT_EQ(surface_.shown,
            QStringList{QStringLiteral("EDaten konnten nicht gelöscht werden (80).")});
  EXPECT_EQ(W().State(), AddressFormState::Edit);
  EXPECT_EQ(Shown(), QStringLiteral("10000"));
  EXPECT_EQ(Accounts(D).size(), 2);

  const struct {
    AddressKind kind;
    // The rows expected after the case, in the order of the file's key, where "e" stands between
    // "A" and "R".
    QStringList extendedLeft;
  } cases[] = {
      {D, {"10001/A/0/", "70000/A/0/", "70000/e/0/x@example.org", "70000/R/0/", "70000/R/1/"}},
      {K, {"10001/A/0/"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.kind));
    // The refused delete left the window in edit, so that edit is given up before the first case
    // changes the page.
    W().NotSave();
    W().ChangeKind(c.kind);
    ASSERT_TRUE(W().StartEditing());
    W().BeginDelete();
    W().ConfirmDelete();
    EXPECT_EQ(W().State(), AddressFormState::Idle);
    EXPECT_EQ(W().Mode(), ToolbarMode::Browse);
    EXPECT_EQ(W().Colour(), FieldColour::Normal);
    EXPECT_EQ(Shown(), QString());  // the form is emptied
    EXPECT_EQ(ExtendedRows(), c.extendedLeft);
  }
  EXPECT_EQ(Accounts(D), QStringList{"10001"});
  EXPECT_TRUE(Accounts(K).isEmpty());
  accessData_->SetFieldValue("Konto", std::string("70000"));
  // The access data of the supplier has no row in the lists above, so its removal is checked on
  // its own.
  EXPECT_EQ(accessData_->GetEqual(), btrieve::status::kKeyNotFound);
}

TEST_F(AddressWindowTest, ADeleteRefusedHalfWayKeepsTheAddressWithAllThatHangsOnIt) {
  Add(K, "70000", "Lieferant");
  AddExtended("70000", "A", 0);
  AddExtended("70000", "e", 0, {{"Email", "x@example.org"}});
  AddExtended("70000", "R", 0);
  accessData_->Clear();
  accessData_->SetFieldValue("Konto", std::string("70000"));
  ASSERT_EQ(accessData_->Insert(), 0);
  // Taken before the delete, to compare the whole file with afterwards.
  const QStringList extended = ExtendedRows();

  W().ChangeKind(K);
  ASSERT_TRUE(W().StartEditing());
  // The unsaved change tells the form from the file later on: after the refusal the form must
  // still show "Getippt" and the file "Lieferant".
  Type("Key", "Getippt");
  W().BeginDelete();
  // The access data and the address are deleted; the "A" record is refused.
  int deletes = 0;
  {
    controll_test::EngineTap tap([&](uint16_t op, const char*) -> std::optional<int16_t> {
      // The counter goes up for deletes only, as the second condition is not evaluated for other
      // operations. The first two pass and the third gets status 80, when two records are already
      // deleted and have to come back.
      if (op == btrieve::op::kDelete && ++deletes == 3) return int16_t(80);
      return std::nullopt;
    });
    W().ConfirmDelete();
  }
  EXPECT_EQ(surface_.shown,
            QStringList{QStringLiteral("EDaten konnten nicht gelöscht werden (80).")});
  EXPECT_EQ(W().State(), AddressFormState::Edit);
  EXPECT_EQ(Shown(), QStringLiteral("70000"));
  EXPECT_EQ(Shown("Key"), QStringLiteral("Getippt"));
  EXPECT_EQ(Stored(K, "70000", "Key"), QStringLiteral("Lieferant"));
  EXPECT_EQ(ExtendedRows(), extended);
  // The access data was the first record to be deleted, so finding it again shows that the whole
  // delete was taken back and not just its last step.
  accessData_->SetFieldValue("Konto", std::string("70000"));
  EXPECT_EQ(accessData_->GetEqual(), 0);
  // The window holds the address again.
  EXPECT_EQ(OtherLocks(K, "70000"), 84);
}

TEST_F(AddressWindowTest, SearchingByEachKey) {
  AddCustomers(10000, 10002);
  Add(P, "1000", "Meier");
  W().StartSearch();
  EXPECT_TRUE(W().SearchPanelVisible() && W().ListEnabled());
  EXPECT_EQ(W().SplitterPosition(), AddressWindowController::kSplitterOpen);
  // Starting a search empties the form and gives up the address shown before, so others can edit
  // it meanwhile.
  EXPECT_EQ(Shown(), QString());
  EXPECT_FALSE(W().LockHeld());
  W().SearchFieldEntered(1);
  W().SearchTextChanged();
  EXPECT_EQ(W().State(), AddressFormState::TypedSearch);
  // Blanks around the text and the case of the letters must not matter: " kunde 10001 " finds
  // "Kunde 10001". A hit closes the panel and the list and goes straight to edit, with the address
  // locked.
  EXPECT_TRUE(W().SearchEnter(1, QStringLiteral(" kunde 10001 ")));
  EXPECT_EQ(Shown(), QStringLiteral("10001"));
  EXPECT_EQ(W().State(), AddressFormState::Edit);
  EXPECT_FALSE(W().SearchPanelVisible() || W().ListEnabled() || W().SplitterOpen());
  EXPECT_EQ(OtherLocks(D, "10001"), 84);
  W().NotSave();

  // No hit: the list from the text; staff open wider.
  for (AddressKind kind : {D, P}) {
    W().ChangeKind(kind);
    W().StartSearch();
    // Without a hit the result is false and the search stays open with its list, until Escape
    // closes both.
    EXPECT_FALSE(W().SearchEnter(0, QStringLiteral("4711")));
    EXPECT_TRUE(W().ListEnabled());
    EXPECT_EQ(W().SplitterPosition(), kind == P ? AddressWindowController::kStaffSplitterOpen
                                                : AddressWindowController::kSplitterOpen);
    W().Escape();
    EXPECT_EQ(W().State(), AddressFormState::Idle);
    EXPECT_FALSE(W().SearchPanelVisible() || W().SplitterOpen() || W().ListEnabled());
  }
  W().ChangeKind(P);
  W().StartSearch();
  EXPECT_TRUE(W().SearchEnter(1, QStringLiteral("Meier")));
  EXPECT_EQ(Shown(), QStringLiteral("1000"));
}

// A supplier clicked in the list gets KredKdNr as its UnsKuNr when that field is still empty:
// 70000 receives 4711, while 70001 keeps its K-1 and ignores 4712.
TEST_F(AddressWindowTest, ASupplierClickedInTheListGetsItsCustomerNumber) {
  Add(K, "70000", "Alt", {{"KredKdNr", "4711"}});
  Add(K, "70001", "Neu", {{"KredKdNr", "4712"}, {"UnsKuNr", "K-1"}});
  ASSERT_EQ(Stored(K, "70000", "UnsKuNr"), QString());
  W().ChangeKind(K);
  W().StartSearch();
  for (const char* account : {"70000", "70001"}) {
    // Called for its effect on the view, not for its result: it puts the view on the record whose
    // position is clicked next.
    Stored(K, account, "Konto");
    W().ListClicked(other_[K]->Position());
    EXPECT_EQ(Shown(), QString::fromLatin1(account));
  }
  // Read from the file without a Save before it, so the click itself must have written the number.
  EXPECT_EQ(Stored(K, "70000", "UnsKuNr"), QStringLiteral("4711"));
  EXPECT_EQ(Stored(K, "70001", "UnsKuNr"), QStringLiteral("K-1"));  // kept
}

TEST_F(AddressWindowTest, MessagesOnSaving) {
  AddCustomers(10000, 10000);
  AddExtended("10000", "A", 0);
  const struct {
    const char* name;
    bool extendedSaved;
    std::optional<QString> prgruppe;
    QStringList shown;
  } cases[] = {
      {"nothing to tell", false, QStringLiteral("3"), {}},
      {"extended address saved",
       true,
       QStringLiteral("3"),
       {u'i' + AddressWindowController::kCheckExtendedAddress}},
      {"invalid fixed-price group",
       false,
       QStringLiteral("11"),
       {u'!' + masterdata::PrgruppeWarning()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    surface_.shown.clear();
    ASSERT_TRUE(W().StartEditing());
    // Set after editing has begun and for this case alone. The next case expects no such message,
    // so the mark must not outlive the save it belongs to.
    if (c.extendedSaved) W().SetExtendedAddressSaved(true);
    W().Save(c.prgruppe);
    EXPECT_EQ(surface_.shown, c.shown);
    // Both messages are mere notices: the save is carried out all the same.
    EXPECT_EQ(W().State(), AddressFormState::Idle);
  }
  // The last case passed the invalid group 11, and the file holds 0 in its place.
  EXPECT_EQ(Stored(D, "10000", "Prgruppe"), QStringLiteral("0"));
}

TEST_F(AddressWindowTest, CopyingFromAnotherAddressKeepsTheNewAccount) {
  Add(D, "10000", "Vorlage", {{"Bezeichn", "Muster GmbH"}, {"Ort", "Ulm"}});
  AddExtended("10000", "e", 0, {{"Email", "info@muster.example"}});
  EXPECT_FALSE(W().CopyFromAddress(W().Record(D).Position()));  // only while editing
  // Again only to put the view on the template, whose position is read in the next step.
  Stored(D, "10000", "Konto");
  const uint32_t source = other_[D]->Position();
  W().StartNewRecord();
  ASSERT_EQ(W().ReservedAccount(), QStringLiteral("10001"));
  // The fields of the template replace those of the new address except for the account, which
  // stays the reserved 10001. Its e-mail record is copied as well.
  ASSERT_TRUE(W().CopyFromAddress(source));
  EXPECT_EQ(Shown(), QStringLiteral("10001"));
  EXPECT_EQ(Shown("Key"), QStringLiteral("Vorlage"));
  EXPECT_EQ(Shown("Bezeichn"), QStringLiteral("Muster GmbH"));
  EXPECT_EQ(QString::fromStdString(W().Mail().FieldText("Email")),
            QStringLiteral("info@muster.example"));
  W().Save();
  EXPECT_EQ(Stored(D, "10001", "Ort"), QStringLiteral("Ulm"));
  // The template must not change, which it would if the copy had left the window's record standing
  // on 10000 when saving.
  EXPECT_EQ(Stored(D, "10000", "Ort"), QStringLiteral("Ulm"));
}

TEST_F(AddressWindowTest, ReadOnlyRightsKeepTheWindowInBrowse) {
  AddCustomers(10000, 10001);
  W().SetReadOnlyRights(true);
  EXPECT_TRUE(W().ReadOnlyLook());
  W().StartNewRecord();
  EXPECT_EQ(W().State(), AddressFormState::Idle);
  // Neu must stop before it reserves a number: with these rights not even a temporary record may
  // reach the file.
  EXPECT_EQ(Accounts(D).size(), 2);
  EXPECT_FALSE(W().StartEditing());
  W().StartSearch();
  EXPECT_EQ(W().Mode(), ToolbarMode::Browse);
  W().Escape();
  W().MoveRecord(am::kFirstOfKind);
  EXPECT_TRUE(W().ReadOnlyLook());  // a free address does not lift the rights' look
  EXPECT_FALSE(W().AskSavePendingEdit());
  EXPECT_TRUE(surface_.shown.isEmpty());
  // The same call opens the address for editing when the rights allow it. Here it still reports
  // success, because the address was found and shown, but the state stays Idle.
  EXPECT_TRUE(W().ShowReference(QStringLiteral("D10001")));  // shown, not edited
  EXPECT_EQ(Shown(), QStringLiteral("10001"));
  EXPECT_EQ(W().State(), AddressFormState::Idle);
  EXPECT_TRUE(surface_.shown.isEmpty());
}

}  // namespace
