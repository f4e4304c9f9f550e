// The address window's two ways into the catalogue search, offscreen on real files with a chooser
// that answers from the test: the search panel's button and F2 while searching open a picked
// address for editing, a double-click on the staff's wage-kind field takes the chosen number.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "GetFir_Para.h"
#include "VAccess.h"
#include "masterdata/core/AddressFile.h"
#include "masterdata/forms/AdressNotebook.h"
#include "masterdata/tests/AddressFormsFixture.h"

namespace {

using masterdata::AddressButton;
using masterdata::AddressFormState;
using masterdata::AddressKind;

// What the window asked the chooser.
struct Asked {
  // The tests expect 'A' here when an address search asks and 'L' when the wage-kind field asks.
  char katalogart;
  // Kind letter of the page the question came from, 'D' on page 0 and 'K' on page 1.
  char adrArt;
};

// Runs the real address window against a chooser that is only a lambda: it logs each question in
// asked_ and replies with answer_. A test therefore sets answer_ before it triggers the search.
class CataloguePickTest : public masterdata_test::AddressFormsTest {
 protected:
  void SetUp() override {
    AddressFormsTest::SetUp();
    // The firm settings belong to controll_ and are changed in place, so a copy is kept for
    // TearDown to put back.
    savedFirm_ = controll_.Firm().Settings;
    controll_.Firm().Settings.EuroKonv = true;
  }

  void TearDown() override {
    // The window goes first because it was given a pointer to controll_ and callbacks that capture
    // this fixture.
    window_.reset();
    controll_.Firm().Settings = savedFirm_;
    AddressFormsTest::TearDown();
  }

  // An address of the kind letter; its position.
  uint32_t Add(char kind, const std::string& account) {
    const auto addressKind = AddressKind(kind);
    auto view = View(masterdata::AddressLayout(addressKind));
    EXPECT_TRUE(controll_.OpenTable(masterdata::AddressTable(addressKind), *view));
    view->Clear();
    view->SetFieldValue("KZ", std::string(1, kind));
    view->SetFieldValue("Konto", account);
    view->SetFieldValue("Extension", int64_t(0));
    view->SetFieldValue("Key", "Suche " + account);
    EXPECT_EQ(view->Insert(), 0) << kind << account;
    // This position is what the tests put into answer_.Position, so the chooser's reply names a
    // record that really exists in the file.
    return view->Position();
  }

  // Builds the window with stub services. With withChooser false the ChooseFromCatalogue entry is
  // left unassigned, which is the case that disables the search button.
  TAdressNotebook& Open(bool withChooser = true) {
    TAdressNotebookServices s;
    s.Controll = &controll_;
    s.Forms = AddressFormsTest::Services();
    s.ReadOnlyRights = [] { return false; };
    s.AddressRights = [] { return std::array<uint8_t, 3>{}; };
    s.TakeOpenAtKey = [] { return QString(); };
    s.TakeCallerReference = [] { return QString(); };
    s.Beep = [] {};
    if (withChooser) {
      s.ChooseFromCatalogue = [this](QWidget*, char katalogart, char adrArt,
                                     TCatalogueChoice& choice) {
        // Logged before the answer is decided, so a declined question still counts in asked_.
        asked_.push_back({katalogart, adrArt});
        // Position 0 stands for nothing picked; choice is then left untouched.
        if (answer_.Position == 0) return false;
        choice = answer_;
        return true;
      };
    }
    // The assignment builds the new window before it destroys an old one. Tests that open twice
    // call window_.reset() first, so two windows never share the file.
    window_ = std::make_unique<TAdressNotebook>(s);
    window_->resize(800, 700);
    window_->show();
    return *window_;
  }

  QToolButton* SearchButton(const char* prefix) {
    // Object names are the page prefix plus a fixed part, so "DEB_" finds "DEB_Suchdialog".
    return window_->findChild<QToolButton*>(QLatin1String(prefix) + QStringLiteral("Suchdialog"));
  }
  QString Text(const char* name) {
    return window_->findChild<QLineEdit*>(QLatin1String(name))->text();
  }

  TFirmSettings savedFirm_;
  // The window's chooser uses asked_ and answer_, which are declared later and so destroyed
  // earlier; the reset in TearDown keeps the window from outliving them.
  std::unique_ptr<TAdressNotebook> window_;
  std::vector<Asked> asked_;
  TCatalogueChoice answer_;
};

TEST_F(CataloguePickTest, SearchButtonIsOfferedOnlyWithAChooser) {
  Add('D', "10001");
  Open(false);
  window_->Action(AddressButton::Suchen)->trigger();
  EXPECT_FALSE(SearchButton("DEB_")->isEnabled());
  window_.reset();

  Open();
  window_->Action(AddressButton::Suchen)->trigger();
  EXPECT_TRUE(SearchButton("DEB_")->isEnabled());
}

TEST_F(CataloguePickTest, PickedAddressOfThePagesKindIsOpenedForEditing) {
  struct Case {
    const char* what;
    int page;
    const char* prefix;
    char kind;
    bool byKey;
  };
  const Case cases[] = {
      {"customer by the button", 0, "DEB_", 'D', false},
      {"supplier by F2", 1, "KRE_", 'K', true},
  };
  Add('D', "10001");
  // The picked address is the second of its kind, so a window that merely opened the first record
  // would show 10001 and fail.
  const uint32_t customer = Add('D', "10002");
  Add('K', "70001");
  const uint32_t supplier = Add('K', "70002");
  for (const Case& c : cases) {
    asked_.clear();
    answer_ = {c.kind, c.kind == 'D' ? customer : supplier, {}};
    Open();
    window_->Pages()->setCurrentIndex(c.page);
    window_->Action(AddressButton::Suchen)->trigger();
    if (c.byKey)
      QTest::keyClick(window_->Toolbar(), Qt::Key_F2);
    else
      QTest::mouseClick(SearchButton(c.prefix), Qt::LeftButton);
    // Fatal on purpose, since the next lines index asked_[0].
    ASSERT_EQ(asked_.size(), 1u) << c.what;
    EXPECT_EQ(asked_[0].katalogart, 'A') << c.what;
    EXPECT_EQ(asked_[0].adrArt, c.kind) << c.what;
    EXPECT_EQ(window_->Controller().State(), AddressFormState::Edit) << c.what;
    const std::string konto = std::string(c.prefix) + "Konto";
    EXPECT_EQ(Text(konto.c_str()),
              c.kind == 'D' ? QStringLiteral("10002") : QStringLiteral("70002"))
        << c.what;
    window_.reset();
  }
}

TEST_F(CataloguePickTest, NothingPickedLeavesTheSearchAsItWas) {
  Add('D', "10001");
  Open();
  window_->Action(AddressButton::Suchen)->trigger();
  // Taken after the search has started, so the comparison is with the searching state and not with
  // the idle one.
  const AddressFormState before = window_->Controller().State();
  QTest::mouseClick(SearchButton("DEB_"), Qt::LeftButton);
  EXPECT_EQ(asked_.size(), 1u);
  EXPECT_EQ(window_->Controller().State(), before);
}

TEST_F(CataloguePickTest, WageKindDoubleClickTakesTheChosenNumberWhileEditing) {
  Add('P', "1000");
  // Any position other than 0 makes the chooser accept; no wage-kind record is inserted here. The
  // padded number shows that the window trims it: " 42  " arrives as "42".
  answer_ = {'L', 7, QStringLiteral(" 42  ")};
  Open();
  window_->Pages()->setCurrentIndex(2);
  auto* wage = window_->findChild<QLineEdit*>(QStringLiteral("PER_Lohnart"));
  ASSERT_NE(wage, nullptr);
  // A shown address would not keep it: nothing is asked.
  QTest::mouseDClick(wage, Qt::LeftButton);
  EXPECT_TRUE(asked_.empty());

  // The same double-click is repeated in edit mode, where it must ask once.
  window_->Action(AddressButton::Bearbeiten)->trigger();
  ASSERT_EQ(window_->Controller().State(), AddressFormState::Edit);
  QTest::mouseDClick(wage, Qt::LeftButton);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].katalogart, 'L');
  EXPECT_EQ(wage->text(), QStringLiteral("42"));
  // The record behind the page must hold the number too, otherwise the field would show 42 while a
  // save wrote the old value.
  EXPECT_EQ(window_->Controller().Record(AddressKind::Staff).FieldText("Lohnart"), "42");
}

}  // namespace
