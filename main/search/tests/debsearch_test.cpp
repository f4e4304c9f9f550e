// The customer search offscreen on real engine files: leaving without a choice, the four key
// searches with the take-over, the information box and its red lines, a row whose record went
// away, the note file of F2 and the pick from the fragment search of the addresses; and the
// windows that open it taking the chosen customer over, and nothing when it was left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "DataDirFixture.h"
#include "DataModuleFixture.h"
#include "EventWait.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "VAccess.h"
#include "masterdata/forms/ADRRechnung.h"
#include "projectdata/core/EditorState.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/forms/DocDaten.h"
#include "projects/forms/DokdatenNeu.h"
#include "projects/forms/WKDocExplorer.h"
#include "search/core/FragmentHitModel.h"
#include "search/core/FragmentIndexFiles.h"
#include "search/core/PageSearchState.h"
#include "search/forms/DebSearch.h"
#include "search/forms/PageSearcher.h"

namespace {

using Fields = std::vector<std::pair<const char*, const char*>>;

// Compared as a whole with the warning shown, so a change of the wording in the program has to be
// made here too.
const QString kNotFound =
    QStringLiteral("Datensatz nicht gefunden! Fragmentdatei bitte aktualisieren.");

// Runs act on the first modal window of type W that comes up, while its caller waits in exec; a
// window that never comes acts on nothing once owner is gone.
template <typename W>
void WhenModal(std::function<void(W&)> act, QObject* owner = qApp) {
  // The call must come before the click or key that opens the window, because exec does not return
  // until the window closes. The timer fires inside that nested event loop and belongs to owner,
  // which ends the waiting when it is destroyed.
  auto* timer = new QTimer(owner);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
    if (!window || !window->isVisible()) return;
    // Stopped before act runs, since act may serve events itself and the timer would otherwise
    // fire again in the middle of it. It is deleted later and not at once because this code is
    // running in its own signal.
    timer->stop();
    timer->deleteLater();
    act(*window);
  });
  timer->start();
}

class DebSearchTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    TControllEnvironment environment = controll_.Environment();
    // Points the user settings to the directory of the test, so that nothing is read from or
    // written to those of the user running it.
    environment.UserSettingsDir = Root();
    controll_.SetEnvironment(environment);
    customers_ = View("DEB_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableCustomer, *customers_)) << AllMessages().toStdString();
  }
  void TearDown() override {
    // The search works on customers_ through SetAccess, so it has to go before the view, and both
    // before the base class takes the data directory down.
    search_.reset();
    customers_.reset();
    DataFilesTest::TearDown();
  }

  // Writes through a view of its own, so customers_ keeps its record. KZ is set first, before the
  // fields of the caller. The returned position identifies the record in the checks.
  uint32_t Add(const Fields& fields) {
    auto view = View("DEB_Table");
    EXPECT_TRUE(controll_.OpenTable(kTableCustomer, *view));
    view->Clear();
    view->SetFieldValue("KZ", std::string("D"));
    for (const auto& [field, value] : fields) view->SetFieldValue(field, std::string(value));
    EXPECT_EQ(view->Insert(), 0);
    return view->Position();
  }

  // Deletes behind the back of the search: customers_ and the rows already shown are not told.
  // GetDirect has to fetch the record first, as Delete works on the current one.
  void Delete(uint32_t position) {
    auto view = View("DEB_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableCustomer, *view));
    view->SetPosition(position);
    ASSERT_EQ(view->GetDirect(), 0);
    ASSERT_EQ(view->Delete(), 0);
  }

  // Replaces the window of an earlier call, so a reference returned before is no longer valid
  // after the next Show. The customer view and the state of the fragment search stay the same from
  // one window to the next.
  TDebSearch& Show() {
    search_ = std::make_unique<TDebSearch>(controll_, pageSearch_);
    search_->SetAccess(*customers_);
    search_->show();
    search_->activateWindow();
    // Focus and key handling need the active window; without the wait the focus checks would
    // depend on timing.
    EXPECT_TRUE(QTest::qWaitForWindowActive(search_.get()));
    return *search_;
  }

  QString Shown() const { return QString::fromStdString(customers_->FieldText("Konto")); }

  // The lines of the information box with whether each is red.
  std::vector<std::pair<QString, bool>> InfoLines() const {
    std::vector<std::pair<QString, bool>> lines;
    for (QTextBlock b = search_->Memo1()->document()->begin(); b.isValid(); b = b.next()) {
      // An empty line has no fragment, and its begin must not be dereferenced; such a line counts
      // as not red. For the others the colour of the first fragment stands for the whole line.
      const bool red = b.begin() != b.end() &&
                       b.begin().fragment().charFormat().foreground().color() == QColor(Qt::red);
      lines.emplace_back(b.text(), red);
    }
    return lines;
  }

  std::unique_ptr<TVAccess> customers_;
  // What the fragment search keeps between openings.
  TPageSearchState pageSearch_;
  std::unique_ptr<TDebSearch> search_;
};

// Comes before the other customer by account as well as by key, so it is the first row of the list
// in both orders.
const Fields kMueller = {{"Konto", "10001"},         {"Key", "MUELLER"},
                         {"Anrede", "Herrn"},        {"Bezeichn", "Max Müller"},
                         {"Strasse", "Hauptstr. 1"}, {"Ort", "12345 Stadt"},
                         {"Telefon", "0123"}};
// Has no Anrede, Bezeichn or Telefon, which gives the information box empty fields to deal with.
const Fields kZwei = {
    {"Konto", "10002"}, {"Key", "ZWEI"}, {"Strasse", "Weg 2"}, {"Ort", "30000 Dorf"}};

// Abgebrochen must still be true after each way of leaving, as that is how a caller tells that
// nothing was chosen.
TEST_F(DebSearchTest, LeavingWithoutAChoiceKeepsAbgebrochen) {
  Add(kMueller);
  const struct {
    const char* way;
    std::function<void(TDebSearch&)> leave;
  } ways[] = {
      {"Escape in the account field",
       [](TDebSearch& s) { QTest::keyClick(s.SearchField(1), Qt::Key_Escape); }},
      {"closing the window", [](TDebSearch& s) { s.close(); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    TDebSearch& s = Show();
    w.leave(s);
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(s.Abgebrochen);
  }
  // Escape in the list goes back to the account field.
  TDebSearch& s = Show();
  // The same key means something else here: from the list Escape only steps back to the account
  // field, and a second one there would leave the window.
  s.DEBListe()->SetFocus();
  QTest::keyClick(s.DEBListe()->ListBox(), Qt::Key_Escape);
  EXPECT_TRUE(s.isVisible());
  EXPECT_TRUE(s.SearchField(1)->hasFocus());
}

// The fields 1 to 4 search by account, key, street and place, and the beginning of the value is
// enough: "3" finds "30000 Dorf" and passes over "12345 Stadt". The last case goes to the first
// record, so a search that simply stops at the last row would fail.
TEST_F(DebSearchTest, EachFieldSearchesItsKeyAndReturnTwiceTakesTheRowOver) {
  const uint32_t first = Add(kMueller);
  const uint32_t second = Add(kZwei);
  const struct {
    int field;
    const char* text;
    uint32_t position;
  } cases[] = {{1, "10002", second},
               {2, "ZW", second},
               {3, "Weg", second},
               {4, "3", second},
               {2, "M", first}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TDebSearch& s = Show();
    QLineEdit* field = s.SearchField(c.field);
    field->setFocus();
    QTest::keyClicks(field, QString::fromUtf8(c.text));
    QTest::keyClick(field, Qt::Key_Return);
    // The first Return only searches and moves to the list; the window is still open, and the
    // second Return in the list takes the row.
    EXPECT_TRUE(s.DEBListe()->ListBox()->hasFocus());
    QTest::keyClick(s.DEBListe()->ListBox(), Qt::Key_Return);
    EXPECT_FALSE(s.isVisible());
    EXPECT_FALSE(s.Abgebrochen);
    // The choice is handed over in the shared view itself: it stands on the chosen record once the
    // window is closed.
    EXPECT_EQ(customers_->Position(), c.position);
  }
}

TEST_F(DebSearchTest, EnteringAFieldEmptiesItAndShowsTheCustomerInHand) {
  Add(kMueller);
  Add(kZwei);
  TDebSearch& s = Show();
  // "ZW" is typed into field 2 and "Weg" into field 3 without Return. Going back to field 2
  // empties only that field, "Weg" stays in field 3, and the list still holds both customers.
  s.SearchField(2)->setFocus();
  QTest::keyClicks(s.SearchField(2), QStringLiteral("ZW"));
  s.DEBListe()->SetFocus();
  QTest::keyClick(s.DEBListe()->ListBox(), Qt::Key_Home);
  s.SearchField(3)->setFocus();
  QTest::keyClicks(s.SearchField(3), QStringLiteral("Weg"));
  s.SearchField(2)->setFocus();
  EXPECT_TRUE(s.SearchField(2)->text().isEmpty());
  EXPECT_EQ(s.SearchField(3)->text(), QStringLiteral("Weg"));
  EXPECT_EQ(s.DEBListe()->Rows().size(), 2u);
  ASSERT_FALSE(InfoLines().empty());
  // The first line of the box is the account, so it must agree with the record the view stands on.
  EXPECT_EQ(InfoLines()[0].first, Shown());
}

TEST_F(DebSearchTest, TheInformationBoxSkipsEmptyLinesAndShowsNotesAndRemarksInRed) {
  Fields flagged = kMueller;
  flagged.insert(flagged.end(), {{"Branche", "Elektro"},
                                 {"Ansprech", "Frau Roth"},
                                 {"I_Hinweis", "True"},
                                 {"Interner_Hinweis", "nur Vorkasse"},
                                 {"Bemerkung1", "zweite Bemerkung"}});
  Fields plain = kZwei;
  plain.insert(plain.end(), {{"Interner_Hinweis", "nicht gezeigt"}, {"Bemerkung", "Bemerkung"}});
  // Interner_Hinweis is shown only where I_Hinweis is "True": "nur Vorkasse" appears in red,
  // "nicht gezeigt" does not appear. Bemerkung and Bemerkung1 are red without a flag. Of the five
  // other fields empty in the second record, three keep a blank line in the box and two leave
  // none.
  const struct {
    Fields record;
    std::vector<std::pair<QString, bool>> lines;
  } cases[] = {
      {flagged,
       {{"10001", false},
        {"MUELLER", false},
        {"Herrn", false},
        {"Max Müller", false},
        {"Elektro", false},
        {"Hauptstr. 1", false},
        {"12345 Stadt", false},
        {"0123", false},
        {"Frau Roth", false},
        {"nur Vorkasse", true},
        {"zweite Bemerkung", true}}},
      {plain,
       {{"10002", false},
        {"ZWEI", false},
        {"", false},
        {"", false},
        {"Weg 2", false},
        {"30000 Dorf", false},
        {"", false},
        {"Bemerkung", true}}},
  };
  for (const auto& c : cases) {
    // The record of the first case is still in the file during the second, so the view is put on
    // the new one by its position and the box is filled by a direct call.
    const uint32_t position = Add(c.record);
    TDebSearch& s = Show();
    customers_->SetPosition(position);
    ASSERT_EQ(customers_->GetDirect(), 0);
    s.ShowCustomerInfo();
    EXPECT_EQ(InfoLines(), c.lines);
  }
}

TEST_F(DebSearchTest, ARowPositionsTheViewAndOneWhoseRecordWentAwayIsNotTaken) {
  Add(kMueller);
  const uint32_t second = Add(kZwei);
  TDebSearch& s = Show();
  s.DEBListe()->SetFocus();
  // Moving the selection is enough to bring the view and the box to the new row; no Return is
  // needed.
  QTest::keyClick(s.DEBListe()->ListBox(), Qt::Key_Down);
  EXPECT_EQ(customers_->Position(), second);
  EXPECT_EQ(InfoLines()[0].first, QStringLiteral("10002"));

  // The row stays in the list although its record is gone. Taking it over must fail when the
  // record is fetched: one warning, the window stays open and Abgebrochen stays true.
  Delete(second);
  s.UebernehmenButton()->click();
  EXPECT_TRUE(s.isVisible());
  EXPECT_TRUE(s.Abgebrochen);
  EXPECT_EQ(Texts(MessageKind::Warning), QStringList{kNotFound});
}

TEST_F(DebSearchTest, F2OpensTheNoteFileOfTheAccountInTheNotesFolder) {
  const struct {
    const char* account;
    QString file;  // empty: no note window
  } cases[] = {{"10001", QStringLiteral("10001.TXD")}, {"10/01", QString()}};
  // The account becomes the name of the note file, 10001 giving 10001.TXD. "10/01" contains a
  // folder separator and cannot be a file name, so F2 must not open a note for it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    Add({{"Konto", c.account}});
    TDebSearch& s = Show();
    QStringList opened;
    // Stands in for the note window: it records what it was given and moves the current directory
    // away, so that the later check can see the search put it back to Root().
    s.ShowNote = [&](const QString& folder, const QString& file, const QString& filter) {
      opened << folder << file << filter;
      QDir::setCurrent(QDir::tempPath());
    };
    s.SearchField(1)->setFocus();
    QTest::keyClicks(s.SearchField(1), QString::fromUtf8(c.account));
    s.DEBListe()->SetFocus();
    QTest::keyClick(s.DEBListe()->ListBox(), Qt::Key_F2);
    if (c.file.isEmpty()) {
      EXPECT_TRUE(opened.isEmpty());
      continue;
    }
    // The firm path may come without a slash at its end, while the note window is expected to be
    // given the folder with one.
    QString folder = controll_.GetFirmPath(5);
    if (!folder.endsWith(u'/')) folder += u'/';
    EXPECT_EQ(opened, (QStringList{folder, c.file, QStringLiteral("|Kundeninfo(*.TXD)|*.TXD")}));
    EXPECT_EQ(QDir::current(), QDir(Root()));
    EXPECT_TRUE(s.isVisible());
  }
}

TEST_F(DebSearchTest, AFragmentHitClosesTheSearchWithItsCustomer) {
  const uint32_t first = Add(kMueller);
  const uint32_t second = Add(kZwei);
  TFragmentIndex index;
  index.Lines = {"D 10001 MUELLER Max M\xfcller", "D 10002 ZWEI Weg 2"};
  index.Positions = {int32_t(first), int32_t(second)};
  QString error;
  // Firm number, folder and letter together give the file names; they have to be the same ones the
  // fragment search works out for this firm, or it finds no index.
  ASSERT_TRUE(
      WriteFragmentIndex(FragmentIndexNames('A', FragmentIndexFolder(controll_.Firm().DDF, Root()),
                                            controll_.Firm().FirmNo),
                         index, error))
      << error.toStdString();

  TDebSearch& s = Show();
  bool searched = false;
  // Set up before the click, which blocks until the fragment search is closed. Its result is kept
  // in searched and checked afterwards.
  WhenModal<TPageSearcher>([&](TPageSearcher& w) {
    w.FragSuch()->setText(QStringLiteral("weg"));
    QTest::keyClick(w.FragSuch(), Qt::Key_Return);
    // The hits arrive while events are served, so the list must not be used before the count is
    // reached. "weg" occurs only in the line of the second customer, whatever the case of the
    // letters, hence exactly one hit.
    searched = ServeEventsUntil([&] { return w.Hits()->Count() == 1; }, 10000, 5);
    w.HitList()->setCurrentIndex(w.Hits()->index(0, 0));
    QTest::keyClick(w.HitList(), Qt::Key_Return);
    // Closes the window if Return did not, so that a failing hand-over ends in a failed check and
    // not in a test that hangs in exec.
    if (w.isVisible()) w.reject();
  });
  s.SBFragment()->click();
  EXPECT_TRUE(searched);
  EXPECT_FALSE(s.isVisible()) << AllMessages().toStdString();
  EXPECT_FALSE(s.Abgebrochen);
  EXPECT_EQ(customers_->Position(), second);

  // Leaving the fragment search without a hit keeps the customer search open.
  TDebSearch& again = Show();
  WhenModal<TPageSearcher>([](TPageSearcher& w) { w.Beenden(); });
  again.SBFragment()->click();
  EXPECT_TRUE(again.isVisible());
  EXPECT_TRUE(again.Abgebrochen);
}

// The windows that open the customer search, on a data directory with the firm file and two
// customers; the search is answered from the test.
class DebSearchCallersTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    // The firm settings and the editor state outlive a single test. The settings are saved and
    // replaced by defaults, the editor state is reset here and again in TearDown, so that tests do
    // not depend on their order.
    savedFirm_ = controll_.Firm().Settings;
    controll_.Firm().Settings = TFirmSettings();
    // The explorer test stores its extended address under this number, which is how the address
    // belongs to the firm.
    controll_.Firm().Settings.FibuMandant = 1;
    projects::Editor() = projects::EditorState();
    TControllEnvironment environment = controll_.Environment();
    environment.UserSettingsDir = Root();
    controll_.SetEnvironment(environment);
    // The catalogue creates a missing firm file with its records.
    firm_ = Opened(kTableFirm, "FIR_Table");
    for (const Fields* customer : {&kMueller, &kZweiGmbH}) {
      auto view = Opened(kTableCustomer, "DEB_Table");
      view->Clear();
      view->SetFieldValue("KZ", std::string("D"));
      for (const auto& [field, value] : *customer) view->SetFieldValue(field, std::string(value));
      ASSERT_EQ(view->Insert(), 0);
    }
    // Drops what opening and creating the tables may have reported, so the tests see only their
    // own messages.
    messages_->Clear();
  }
  void TearDown() override {
    // First of all, because a waiting answer still holds a pointer to this fixture.
    answers_.reset();
    firm_.reset();
    controll_.Firm().Settings = savedFirm_;
    projects::Editor() = projects::EditorState();
    DataModuleTest::TearDown();
  }

  std::unique_ptr<TVAccess> Opened(TableId number, const std::string& table) {
    auto view = View(table);
    EXPECT_TRUE(controll_.OpenTable(number, *view)) << table;
    return view;
  }

  // The next customer search chooses account as the user does (typed into the account field,
  // Return in it and in the list), or is left with Escape when account is null.
  void Answer(const char* account) {
    // A new owner deletes the timer of the answer before it, so an answer that was never used
    // cannot act in the next case. The account is kept only as a pointer until the window comes;
    // the tests pass literals, which live long enough.
    answers_ = std::make_unique<QObject>();
    WhenModal<TDebSearch>(
        [this, account](TDebSearch& s) {
          // Counts the searches that really opened. A window that never asks leaves it at 0, which
          // the tests check apart from the fields.
          ++asked_;
          QLineEdit* field = s.SearchField(1);
          if (!account) {
            QTest::keyClick(field, Qt::Key_Escape);
            return;
          }
          QTest::keyClicks(field, QString::fromLatin1(account));
          QTest::keyClick(field, Qt::Key_Return);
          QTest::keyClick(s.DEBListe()->ListBox(), Qt::Key_Return);
        },
        answers_.get());
  }

  static void Activate(QWidget& window) {
    window.show();
    window.activateWindow();
    // The fatal check leaves only this function; the test itself goes on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  template <typename W>
  static W* Child(QWidget& window, const char* name) {
    // Finds the widget by its object name, so renaming one in a form shows up here with the name
    // that is missing.
    W* w = window.findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static QString Text(QWidget& window, const char* name) {
    return Child<QLineEdit>(window, name)->text().trimmed();
  }

  // A project record with that number; its position.
  uint32_t AddProject(TVAccess& projects, const QString& number) {
    // Stores the number in the form ProjectKey gives it, as the project file expects, and returns
    // the position, by which the tests load and later delete the record.
    projects.Clear();
    projects.SetFieldValue("KEY", projects::ProjectKey(number).toStdString());
    projects.SetFieldValue("KENNZ", std::string("A"));
    EXPECT_EQ(projects.Insert(), 0);
    return projects.Position();
  }

  // The same account and key as kZwei, but with Anrede and Bezeichn, because these tests check the
  // name and the complete address block.
  static inline const Fields kZweiGmbH = {{"Konto", "10002"},   {"Key", "ZWEI"},
                                          {"Anrede", "Firma"},  {"Bezeichn", "Zwei GmbH"},
                                          {"Strasse", "Weg 2"}, {"Ort", "30000 Dorf"}};

  TFirmSettings savedFirm_;
  std::unique_ptr<TVAccess> firm_;
  std::unique_ptr<QObject> answers_;
  // What the fragment search keeps between openings.
  TPageSearchState pageSearch_;
  // Set back to 0 by each case before it opens its window.
  int asked_ = 0;
};

TEST_F(DebSearchCallersTest, TheHeadDataDialogTakesTheChosenCustomerOver) {
  const struct {
    const char* way;
    bool byKey;
    const char* account;  // null: the search is left
  } cases[] = {{"the button", false, "10002"}, {"F2", true, "10002"}, {"left", false, nullptr}};
  auto caller = Opened(kTableProject, "FKT_Table");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    asked_ = 0;
    // The view stands for a new project without any data, so each field filled afterwards comes
    // from the chosen customer.
    caller->Clear();
    TDocumentDatenServices services;
    services.Controll = &controll_;
    services.DataModule = &dm_;
    services.DefineTable = [this](const std::string& table, TBTRVTable& view) {
      ::DefineTable(Schema(table.c_str()), view);
    };
    services.SettingsIniFile = Root() + QStringLiteral("_Werkora.ini");
    services.ChooseCustomer = CustomerSearchOnView(controll_, pageSearch_);
    TDocumentDaten form(std::move(services));
    ASSERT_TRUE(form.Opened()) << AllMessages().toStdString();
    form.LoadProject(*caller);
    Activate(form);
    // Starts on the second page; the check for page 0 below then proves that the search has led
    // back to the first one, also when it was left without a choice.
    Child<QTabWidget>(form, "Pages")->setCurrentIndex(1);
    auto* button = Child<QPushButton>(form, "AdresseSuchen");
    EXPECT_TRUE(button->isEnabled());
    // Has to be in place before the click or F2, which return only after the search is closed.
    Answer(c.account);
    if (c.byKey)
      QTest::keyClick(&form, Qt::Key_F2);
    else
      button->click();
    EXPECT_EQ(asked_, 1);
    EXPECT_EQ(Child<QTabWidget>(form, "Pages")->currentIndex(), 0);
    EXPECT_EQ(Text(form, "KONTO"), QString::fromLatin1(c.account ? "10002" : ""));
    EXPECT_EQ(Text(form, "BEZEICHN"), QString::fromLatin1(c.account ? "Zwei GmbH" : ""));
    EXPECT_EQ(Text(form, "ORT"), QString::fromLatin1(c.account ? "30000 Dorf" : ""));
    // The project number is empty: it gets the focus.
    EXPECT_EQ(form.focusWidget(), Child<QWidget>(form, "KEY"));
  }
}

TEST_F(DebSearchCallersTest, TheHandOverTakesTheChosenCustomerIntoTheAddressOfItsButton) {
  // The address block as the hand-over builds it from the customer: Anrede, name, street, an empty
  // line and the place. The delivery and invoice address must match it exactly.
  const QString delivered = QStringLiteral("Firma\nZwei GmbH\nWeg 2\n\n30000 Dorf");
  const struct {
    const char* way;
    const char* button;  // null: F2
    const char* account;
    // The three expected texts together show that the choice goes only to the address of its
    // button: the fields of the other two must stay empty.
    QString customer, delivery, invoice;
  } cases[] = {
      {"Suchen", "TButtonAdress", "10002", "10002", {}, {}},
      {"F2 in the address", nullptr, "10002", "10002", {}, {}},
      {"delivery address", "DOCButtonLiefAdr", "10002", {}, delivered, {}},
      {"invoice address", "DOCButtonRechAdr", "10002", {}, {}, delivered},
      {"left", "TButtonAdress", nullptr, {}, {}, {}},
  };
  auto caller = Opened(kTableProject, "FKT_Table");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    asked_ = 0;
    caller->SetIndexNumber(6);
    // Each case works on a project record of its own with an empty number; it is deleted at the
    // end, so the next case does not meet the record of this one.
    const uint32_t at = AddProject(*caller, QString());
    caller->SetPosition(at);
    ASSERT_EQ(caller->GetDirect(), 0);
    {
      TDocDatenServices services;
      services.Controll = &controll_;
      services.SettingsIniFile = Root() + QStringLiteral("_Werkora.ini");
      services.ChooseCustomer = CustomerSearchOnView(controll_, pageSearch_);
      TDocDaten form(std::move(services));
      ASSERT_TRUE(form.Opened()) << AllMessages().toStdString();
      form.LoadProject(*caller, TDocDaten::Mode::Order);
      Activate(form);
      auto* button = c.button ? Child<QPushButton>(form, c.button) : nullptr;
      if (button) {
        EXPECT_TRUE(button->isEnabled());
      }
      Answer(c.account);
      if (button)
        button->click();
      else
        QTest::keyClick(Child<QPlainTextEdit>(form, "DOCEditAdresse"), Qt::Key_F2);
      EXPECT_EQ(asked_, 1);
      EXPECT_EQ(Text(form, "DOCEditDebNr"), c.customer);
      if (!c.customer.isEmpty()) {
        EXPECT_TRUE(
            Child<QPlainTextEdit>(form, "DOCEditAdresse")->toPlainText().contains(u"Weg 2"));
      }
      EXPECT_EQ(Child<QPlainTextEdit>(form, "DOCEditLiefAdr")->toPlainText(), c.delivery);
      EXPECT_EQ(Child<QPlainTextEdit>(form, "DOCEditRechAdr")->toPlainText(), c.invoice);
    }
    // The form is closed by now, but it has worked with this view; the record is fetched anew so
    // that Delete removes the right one.
    caller->SetPosition(at);
    ASSERT_EQ(caller->GetDirect(), 0);
    ASSERT_EQ(caller->Delete(), 0);
  }
}

TEST_F(DebSearchCallersTest, TheExplorerAsksFirstWhenTheProjectHasAnExtendedAddress) {
  const struct {
    const char* way;
    bool byKey;
    bool extended;
    // The question comes only with an extended address. Cancel there means that the search is not
    // opened at all, so asked_ stays 0 and the account waiting in Answer is never used.
    MessageAnswer answer;  // to the question, when there is one
    const char* account;
    bool searched;
  } cases[] = {
      {"the button", false, false, MessageAnswer::Yes, "10002", true},
      {"F2", true, false, MessageAnswer::Yes, "10002", true},
      {"left", false, false, MessageAnswer::Yes, nullptr, true},
      {"extended address, Yes", false, true, MessageAnswer::Yes, "10002", true},
      {"extended address, Cancel", false, true, MessageAnswer::Cancel, "10002", false},
  };
  auto projects = Opened(kTableProject, "FKT_Table");
  auto addresses = Opened(kTableAddress, "ADR_Table");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    asked_ = 0;
    messages_->Clear();
    const QString number = QStringLiteral("4711");
    const uint32_t at = AddProject(*projects, number);
    // What makes the address an extended one of this project is the project key as Konto together
    // with KZ "P" and the number of the firm as Index.
    if (c.extended) {
      addresses->Clear();
      addresses->SetFieldValue("Konto", projects::ProjectKey(number).toStdString());
      addresses->SetFieldValue("KZ", std::string("P"));
      addresses->SetFieldValue("Index", int64_t(controll_.Firm().Settings.FibuMandant));
      ASSERT_EQ(addresses->Insert(), 0);
    }
    TDocExplorerServices services;
    services.Controll = &controll_;
    services.Forms.DataModule = &dm_;
    services.Forms.DefineTable = [this](const std::string& table, TBTRVTable& t) {
      DefineTable(Schema(table.c_str()), t);
    };
    services.Forms.SettingsIniFile = Root() + QStringLiteral("_Werkora.ini");
    services.Windows.ChooseCustomer = CustomerSearchOnView(controll_, pageSearch_);
    {
      TDocExplorer explorer(std::move(services));
      ASSERT_TRUE(explorer.Opened());
      explorer.ShowProject(at);
      Activate(explorer);
      // Cleared a second time after the explorer is up, so the count below covers only what the
      // button or F2 brings.
      messages_->Clear();
      // Queued only when the question is expected; otherwise the answer would be left over for a
      // later message.
      if (c.extended) messages_->QueueAnswer(c.answer);
      Answer(c.account);
      if (c.byKey)
        QTest::keyClick(&explorer, Qt::Key_F2);
      else
        Child<QToolButton>(explorer, "DebSearchButton")->click();
      EXPECT_EQ(asked_, c.searched ? 1 : 0);
      // Checks both directions: one question with an extended address, and none without it.
      EXPECT_EQ(messages_->Messages().size(), c.extended ? 1u : 0u);
      const bool taken = c.searched && c.account;
      EXPECT_EQ(Text(explorer, "DocEditKONTO"), QString::fromLatin1(taken ? "10002" : ""));
      EXPECT_EQ(Text(explorer, "DocEditBEZEICHN"), QString::fromLatin1(taken ? "Zwei GmbH" : ""));
    }
    projects->SetPosition(at);
    ASSERT_EQ(projects->GetDirect(), 0);
    ASSERT_EQ(projects->Delete(), 0);
    if (c.extended) {
      // Nothing has moved this view since its Insert, so it still stands on the address to be
      // deleted.
      ASSERT_EQ(addresses->Delete(), 0);
    }
  }
}

TEST_F(DebSearchCallersTest, TheCustomerListOfTheInvoiceAddressesFillsTheNewAddress) {
  // Created once outside the loop, as the dialogs hold only a pointer to it and it has to outlive
  // them.
  TDebSearchChooser chooser(controll_, pageSearch_);
  // The cast gives both elements the same type; a bare nullptr beside a string would leave the
  // type of the list undeducible.
  for (const char* account : {"10002", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(account ? account : "left");
    asked_ = 0;
    TAddressFormServices services;
    services.DataModule = &dm_;
    services.DefineTable = [this](const std::string& table, TBTRVTable& view) {
      ::DefineTable(Schema(table.c_str()), view);
    };
    services.SettingsIniFile = Root() + QStringLiteral("_Werkora.ini");
    services.CustomerSearch = &chooser;
    TADRRechnung dialog(std::move(services));
    TADRLongRecord address;
    address.Reference = QStringLiteral("D");
    ASSERT_TRUE(dialog.InitForAccount(u'R', QStringLiteral("10001"), address));
    Activate(dialog);
    // Begins a new address; the search is to fill its fields and not those of an existing one.
    dialog.Erstellen();
    Answer(account);
    Child<QToolButton>(dialog, "tbutKundeSuchen")->click();
    EXPECT_EQ(asked_, 1);
    // With the search left, the fields of the new address stay empty.
    EXPECT_EQ(Text(dialog, "Name2"), QString::fromLatin1(account ? "Zwei GmbH" : ""));
    EXPECT_EQ(Text(dialog, "Strasse"), QString::fromLatin1(account ? "Weg 2" : ""));
  }
}

}  // namespace
