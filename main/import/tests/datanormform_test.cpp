// The Datanorm import window on a data directory: its pages and the bottom bar that follows them,
// the presets panel's dependent options, the supplier choice through the address search handed
// in, the two group tables over the group file (edit and store on leaving a row, a store the
// engine refuses, Insert, the two-press Delete, Ctrl+Delete), the Datanorm texts listed, edited
// and written back, a file in the data view, the run's hook and notices, and the module's
// registration.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QtTest/QTest>
#include <memory>
#include <string>
#include <vector>

#include "BTR_ListBox.h"
#include "DataDirFixture.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "import/core/datanorm/DatanormReader.h"
#include "import/core/datanorm/DatanormTexts.h"
#include "import/forms/DatanormForm.h"
#include "import/forms/ImportModules.h"

namespace {

using dnorm::TDiscountGroupRecord;
using dnorm::TProductGroupRecord;
using dnorm::TProductGroupRow;

// The text page test spells its keys out as 70001100 and 70001200, both beginning with this
// number, so the two have to change together. This supplier is stored with a marker and
// kOtherSupplier without one, which decides how many questions a choice asks.
constexpr char kSupplier[] = "70001";
constexpr char kOtherSupplier[] = "70002";

// Each test calls Form() first and then works on form_, steering it through the members below and
// through answers queued in messages_. The callbacks handed to the window capture this fixture and
// read those members when they are called, so a test may change busy_, mayClose_, file_ or chosen_
// at any point after the window exists.
class DatanormFormTest : public controll_test::DataFilesTest {
 protected:
  // The base class comes first because View() and controll_ are its own. The helpers assert inside
  // void functions, which ends just the helper, but googletest skips the test body once SetUp has
  // recorded a fatal failure, so no test runs on a half-filled supplier table.
  void SetUp() override {
    DataFilesTest::SetUp();
    suppliers_ = View("KRE_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableSupplier, *suppliers_)) << AllMessages().toStdString();
    Supplier(kSupplier, "Elektro-Großhandel", "Nord GmbH", "N");
    Supplier(kOtherSupplier, "Baustoffe", "Süd KG", "");
  }
  // The window goes first because its callbacks point into this fixture and hand out reader_. The
  // supplier view follows, and events still queued are then worked off while the base class's
  // services exist.
  void TearDown() override {
    form_.reset();
    reader_.reset();
    suppliers_.reset();
    QApplication::processEvents();
    // The data view test makes Root() the current directory. The process leaves it here, before
    // the base class's TearDown deals with the data directory.
    QDir::setCurrent(QDir::tempPath());
    DataFilesTest::TearDown();
  }

  // Clear() comes first so that no field of the supplier stored before is carried into this
  // record. KZ "K" is the same letter the window passes to the address search. An empty marker
  // makes the window ask one question instead of two when the supplier is chosen.
  void Supplier(const char* konto, const char* anrede, const char* bezeichn, const char* marker) {
    suppliers_->Clear();
    suppliers_->SetFieldValue("KZ", std::string("K"));
    suppliers_->SetFieldValue("Konto", std::string(konto));
    suppliers_->SetFieldValue("Extension", int64_t(0));
    suppliers_->SetFieldValue("Anrede", std::string(anrede));
    suppliers_->SetFieldValue("Bezeichn", std::string(bezeichn));
    suppliers_->SetFieldValue("Ort", std::string("Kiel"));
    suppliers_->SetFieldValue("KreKennung", std::string(marker));
    ASSERT_EQ(suppliers_->Insert(), 0);
  }

  // The window with the address search choosing `chosen_` (empty: nothing) and, when asked, a
  // run whose start and close answers are recorded.
  TDatanorm_Form& Form(bool withSearch = true, bool withRun = true) {
    // Whatever is left unset here has no function behind it, and the window has to disable the
    // buttons that need it. With both parameters false nothing but the data access is handed in.
    TDatanormFormServices services;
    services.Controll = &controll_;
    if (withSearch)
      services.ChooseAddress = [this](QWidget*, char kind, TVAccess& target, const QString&) {
        // Recorded before the check for an empty choice, so that a cancelled search counts as
        // well. Tests can thus tell a search that was opened and left from one that was never
        // opened.
        kinds_.push_back(kind);
        if (chosen_.empty()) return false;
        target.Clear();
        target.SetFieldValue("Konto", chosen_);
        return true;
      };
    if (withRun)
      services.Run = [this](TDatanorm_Form&) {
        TDatanormRunHook hook;
        hook.Start = [this] { ++starts_; };
        hook.MayClose = [this] { return mayClose_; };
        hook.Busy = [this] { return busy_; };
        hook.Reader = [this] {
          // Built at the first request and handed out again afterwards, so that the data view test
          // can look at the very reader the window filled. The host has to exist before the
          // reader, which is constructed on it.
          if (!reader_) {
            readerHost_ = std::make_unique<dnorm::TDatanormMessageHost>(*messages_);
            reader_ = std::make_unique<dnorm::TReadDatanormLine>(*readerHost_);
          }
          return reader_.get();
        };
        hook.ChooseFile = [this](const QString& title) {
          titles_ << title;
          // A file dialog may change the working directory, and this one does so on purpose. The
          // data view test then checks that the window puts the former directory back.
          QDir::setCurrent(QDir::tempPath());
          return file_;
        };
        return hook;
      };
    // The call goes to groupPrices_ as it stands at that moment. An empty std::function throws
    // when called, so a test has to set it before it presses "SBGPRun".
    if (withRun)
      services.GroupPrices = [this](const dnorm::TGroupPriceFiles& files,
                                    dnorm::TGroupPriceHost& host, const QString& liefNr,
                                    const dnorm::TGroupPriceSelection& selection,
                                    const dnorm::TGroupPriceOptions& options) {
        return groupPrices_(files, host, liefNr, selection, options);
      };
    form_ = std::make_unique<TDatanorm_Form>(std::move(services));
    form_->show();
    // Showing and laying out leave events in the queue. They are handled here so that tests find
    // the window in its settled state when they ask for sizes, visibility or focus.
    QApplication::processEvents();
    return *form_;
  }

  // The supplier chosen with Yes to the question and No to the marker.
  void Choose(const char* konto) {
    // Both answers are queued before the call, since the questions are asked within it. A supplier
    // without a marker uses just the first one; Clear() then has to take the spare No along, or a
    // following Choose() would get it as its first answer, as in the Ctrl+Delete test, which
    // chooses twice.
    chosen_ = konto;
    messages_->QueueAnswer(MessageAnswer::Yes);
    messages_->QueueAnswer(MessageAnswer::No);
    ASSERT_TRUE(form_->Lese_Kreditor());
    messages_->Clear();
  }

  // Works on the supplier chosen in the window, so Choose() has to come before. An empty group
  // makes a main group, whose record is listed under the main number: ("20", "") reads back as "20
  // Haupt 20", while ("10", "1010") reads back as "1010 Gruppe 1010".
  void StoreS(const char* main, const char* group) {
    TProductGroupRecord s;
    s.hauptwarengruppe = QString::fromLatin1(main);
    s.warengruppe = QString::fromLatin1(group);
    s.hwgBezeichnung = QStringLiteral("Haupt ") + s.hauptwarengruppe;
    s.wgBezeichnung = QStringLiteral("Gruppe ") + s.warengruppe;
    form_->Groups().StoreProductGroupRecord(s);
  }
  // The rate is digits with two implied decimals when the mark is "1": "3550" shows as "35,500" in
  // the table, and "3500" is found again as 35. Like StoreS it needs a chosen supplier.
  void StoreR(const char* group, const char* kz, const char* rate) {
    TDiscountGroupRecord r;
    r.rabattgruppe = QString::fromLatin1(group);
    r.rabattKz = QString::fromLatin1(kz);
    r.rabatt = QString::fromLatin1(rate);
    r.bezeichnung = QStringLiteral("Rabatt ") + r.rabattgruppe;
    form_->Groups().StoreDiscountGroupRecord(r);
  }

  // The groups the file holds for the chosen supplier, as "key description".
  std::vector<QString> ProductRecords() {
    // Read through Groups() and not from the table's model, so the result is what has been stored,
    // even while a row in the table holds typed text that has not been. The order is that of the
    // key as text: "1010" comes before "20".
    std::vector<QString> out;
    for (const auto& row : form_->Groups().LoadProductGroups())
      out.push_back(row.konto + u' ' + row.bezeichnung);
    return out;
  }
  std::vector<QString> DiscountRecords() {
    std::vector<QString> out;
    for (const auto& row : form_->Groups().LoadDiscountGroups())
      out.push_back(row.konto + u' ' + row.bezeichnung);
    return out;
  }

  // Opens a group page and loads its groups through "&Bearbeiten".
  void Edit(int page) {
    // The page has to change first. The change sets the kind of work the edit button does, so the
    // click after it loads the groups of this page and not those of the page before.
    form_->Pages()->setCurrentIndex(page);
    form_->SBBearbeitenClick();
  }

  // The type of the value picks the role: an int sets the check box, everything else is taken as
  // typed text. A check state therefore has to be cast to int, since a Qt::CheckState in the
  // variant has a type of its own, and a rate or number has to be passed as a string.
  static bool SetCell(QAbstractItemModel* model, int row, int column, const QVariant& value) {
    return model->setData(model->index(row, column), value,
                          value.typeId() == QMetaType::Int ? Qt::CheckStateRole : Qt::EditRole);
  }

  std::unique_ptr<TVAccess> suppliers_;
  std::unique_ptr<TDatanorm_Form> form_;
  // The run's reader, for the data view.
  std::unique_ptr<dnorm::TDatanormMessageHost> readerHost_;
  // Declared after readerHost_, on which it is constructed, so that it is also destroyed before
  // it. It stays null until the window asks for a reader.
  std::unique_ptr<dnorm::TReadDatanormLine> reader_;
  QString file_;
  QStringList titles_;
  std::function<dnorm::TGroupPriceResult(const dnorm::TGroupPriceFiles&, dnorm::TGroupPriceHost&,
                                         const QString&, const dnorm::TGroupPriceSelection&,
                                         const dnorm::TGroupPriceOptions&)>
      groupPrices_;
  std::string chosen_;
  std::vector<char> kinds_;
  int starts_ = 0;
  bool mayClose_ = true;
  bool busy_ = false;
};

// The edit and start buttons are shared by the pages, so a page change has to set their kind of
// work, visibility and hint together. The test walks through the pages, then through the calls a
// run makes on the window.
TEST_F(DatanormFormTest, ThePagesSetTheBottomBar) {
  TDatanorm_Form& form = Form();
  ASSERT_TRUE(form.Opened()) << AllMessages().toStdString();
  QTabWidget* pages = form.Pages();
  ASSERT_EQ(pages->count(), 5);
  EXPECT_EQ(pages->tabText(0), QStringLiteral("Übernahme"));
  EXPECT_EQ(pages->tabText(1), QStringLiteral("Warengruppen"));
  EXPECT_EQ(pages->tabText(2), QStringLiteral("Rabattgruppen"));
  EXPECT_EQ(pages->tabText(3), QStringLiteral("Langtexte"));
  EXPECT_EQ(pages->tabText(4), QStringLiteral("Datenansicht"));
  EXPECT_FALSE(form.SupplierPanel()->isVisible());
  EXPECT_EQ(form.size(), QSize(TDatanorm_Form::kWidth, TDatanorm_Form::kHeight));

  struct Case {
    int page;
    QChar art;
    bool editShown;
    bool startShown;
    const char* startHint;  // with startShown
  };
  // The rows depend on their order. The data view expects "L" because the long texts came just
  // before it; behind the discount groups it would be "R". The take-over page stands last since
  // the checks after the loop start from it.
  const Case cases[] = {
      {TDatanorm_Form::Warengruppen, u'W', true, true, "Warengruppen einlesen!"},
      {TDatanorm_Form::Rabattgruppen, u'R', true, true, "Rabattgruppen einlesen!"},
      {TDatanorm_Form::Langtexte, u'L', true, false, ""},
      // The data view leaves the edit button's work as it was.
      {TDatanorm_Form::Datenansicht, u'L', true, false, ""},
      {TDatanorm_Form::Uebernahme, u'U', false, true, "Daten einlesen!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    pages->setCurrentIndex(c.page);
    EXPECT_EQ(form.Bearbeitungsart(), c.art);
    EXPECT_EQ(form.Button(QStringLiteral("SBBearbeiten"))->isVisible(), c.editShown);
    EXPECT_EQ(form.Button(QStringLiteral("SBUebernahme"))->isVisible(), c.startShown);
    EXPECT_EQ(form.Button(QStringLiteral("SBGruppe"))->isVisible(), c.startShown);
    if (c.startShown) {
      EXPECT_EQ(form.Button(QStringLiteral("SBUebernahme"))->toolTip(),
                QString::fromUtf8(c.startHint));
    }
    EXPECT_EQ(form.PresetsPanel()->isVisible(), c.page == TDatanorm_Form::Uebernahme);
  }
  // The take-over page is showing now and the edit button is hidden. Its hint is still the one the
  // long text page gave it, since neither of the two pages after that one sets another.
  EXPECT_EQ(form.Button(QStringLiteral("SBBearbeiten"))->toolTip(),
            QStringLiteral("Langtexte bearbeiten!"));
  EXPECT_TRUE(form.Button(QStringLiteral("SBGruppe"))->isEnabled());
  EXPECT_TRUE(form.Button(QStringLiteral("SBLiefsuchen"))->isEnabled());
  QTest::mouseClick(form.Button(QStringLiteral("SBUebernahme")), Qt::LeftButton);
  EXPECT_EQ(starts_, 1);

  // While a pass works a page change only switches the page.
  busy_ = true;
  // The kind stays "U" although the discount group page is in front. Were it to follow the page, a
  // user looking around during a pass would change the work under way.
  pages->setCurrentIndex(TDatanorm_Form::Rabattgruppen);
  EXPECT_EQ(form.Bearbeitungsart(), u'U');
  busy_ = false;
  pages->setCurrentIndex(TDatanorm_Form::Uebernahme);

  // The run's host: a group file's page, the end of its pass, the bar disabled during a run.
  form.ShowGroupPage(u'R');
  // The call has to bring both the page and the kind of work, just as a click on the tab does. The
  // end of the pass hides the edit button again, which the table above expects on the take-over
  // page.
  EXPECT_EQ(pages->currentIndex(), int(TDatanorm_Form::Rabattgruppen));
  EXPECT_EQ(form.Bearbeitungsart(), u'R');
  form.GroupPassEnded();
  EXPECT_FALSE(form.Button(QStringLiteral("SBBearbeiten"))->isVisible());
  form.Buttons_Freigeben(false);
  for (const char* name : {"SBUebernahme", "SBLiefsuchen", "SBBearbeiten"})
    EXPECT_FALSE(form.Button(QString::fromLatin1(name))->isEnabled()) << name;
  form.Buttons_Freigeben(true);
  EXPECT_TRUE(form.Button(QStringLiteral("SBUebernahme"))->isEnabled());
}

TEST_F(DatanormFormTest, WithoutSearchAndRunTheirButtonsAreDisabled) {
  TDatanorm_Form& form = Form(false, false);
  EXPECT_FALSE(form.Button(QStringLiteral("SBUebernahme"))->isEnabled());
  EXPECT_FALSE(form.Button(QStringLiteral("SBLiefsuchen"))->isEnabled());
  EXPECT_FALSE(form.Button(QStringLiteral("SBGruppe"))->isEnabled());
  // A disabled button does not stop a direct call. With no search handed in the method has to
  // report that no supplier was chosen, and not call an empty function.
  EXPECT_FALSE(form.Lese_Kreditor());
  // Without a run the window closes at once.
  form.SB_beendenClick();
  EXPECT_FALSE(form.isVisible());
}

TEST_F(DatanormFormTest, ThePresetsPanelKeepsItsOptionsTogether) {
  TDatanorm_Form& form = Form();
  auto option = [&form](const char* name) { return form.Option(QString::fromLatin1(name)); };
  // Compared with a default-constructed set of presets and not with literals, so that the check
  // boxes of a fresh window and the defaults in the core cannot drift apart unnoticed. A changed
  // default needs no change in these four lines.
  const dnorm::TDatanormPresets start = form.Presets();
  const dnorm::TDatanormPresets defaults;
  EXPECT_EQ(start.CBLT, defaults.CBLT);
  EXPECT_EQ(start.CBDim, defaults.CBDim);
  EXPECT_EQ(start.CBLangMisch, defaults.CBLangMisch);
  EXPECT_EQ(start.CBDosWin, defaults.CBDosWin);
  EXPECT_FALSE(start.cb_Nr_doppelt);
  EXPECT_FALSE(start.CBRab);
  EXPECT_TRUE(start.RBMc);

  // "Neu berechnen" starts at "Rabatt".
  EXPECT_EQ(start.RGBerMerk, 1);
  EXPECT_TRUE(form.findChild<QRadioButton*>(QStringLiteral("RGBerMerk_Ra"))->isChecked());

  // The service and set options hang together: each shows with its master and goes with it.
  for (const char* name : {"CBSet", "CBHAinStk", "CBStkAendern"})
    EXPECT_FALSE(option(name)->isVisible()) << name;
  EXPECT_TRUE(option("CB_AA")->isVisible());
  // Checked beforehand so that "CBMatLei" has something to take away. Hiding the box is not
  // enough: left checked, it would still reach the presets as a choice the user can no longer see.
  option("CB_AA")->setChecked(true);
  option("CBMatLei")->setChecked(true);
  EXPECT_FALSE(option("CB_AA")->isChecked());
  EXPECT_FALSE(option("CB_AA")->isVisible());
  EXPECT_TRUE(option("CBSet")->isVisible());
  EXPECT_TRUE(option("CBStkAendern")->isVisible());
  EXPECT_FALSE(option("CBHAinStk")->isVisible());
  // The options are nested two deep: "CBMatLei" shows "CBSet", and "CBSet" in turn shows
  // "CBHAinStk". Taking the outermost one away further down has to clear both levels.
  option("CBSet")->setChecked(true);
  EXPECT_TRUE(option("CBHAinStk")->isVisible());
  option("CBHAinStk")->setChecked(true);
  option("CBStkAendern")->setChecked(true);
  // Taken while all four are checked. The copy shows that the dependent options reach the presets,
  // before the next step unchecks their master.
  dnorm::TDatanormPresets services = form.Presets();
  EXPECT_TRUE(services.CBMatLei && services.CBSet && services.CBHAinStk && services.CBStkAendern);
  option("CBMatLei")->setChecked(false);
  for (const char* name : {"CBSet", "CBHAinStk", "CBStkAendern"}) {
    EXPECT_FALSE(option(name)->isChecked()) << name;
    EXPECT_FALSE(option(name)->isVisible()) << name;
  }
  EXPECT_TRUE(option("CB_AA")->isVisible());
  // "Stückliste ändern" shows with the number changes too, and goes with them.
  option("CBArtAendern")->setChecked(true);
  // This option has two masters, "CBMatLei" and "CBArtAendern", and shows when either is on. Here
  // the first is off, so the second alone brings it up and takes it down.
  EXPECT_TRUE(option("CBStkAendern")->isVisible());
  option("CBStkAendern")->setChecked(true);
  option("CBArtAendern")->setChecked(false);
  EXPECT_FALSE(option("CBStkAendern")->isChecked());
  // The price changes' options reach the presets.
  option("CBPRB")->setChecked(true);
  option("CBMFestPr")->setChecked(true);
  form.findChild<QRadioButton*>(QStringLiteral("RGBerMerk_EK"))->setChecked(true);
  EXPECT_TRUE(form.Presets().CBPRB);
  EXPECT_TRUE(form.Presets().CBMFestPr);
  EXPECT_EQ(form.Presets().RGBerMerk, 2);

  // "Nettopreis + Rabatt" needs the discount groups, and goes with them.
  option("CBReiss")->setChecked(true);
  EXPECT_TRUE(option("CBRab")->isChecked());
  option("CBRab")->setChecked(false);
  EXPECT_FALSE(option("CBReiss")->isChecked());
  // The search term's choice shows with "Suchbegriff".
  QGroupBox* terms = form.findChild<QGroupBox*>(QStringLiteral("GroupBox1"));
  ASSERT_NE(terms, nullptr);
  EXPECT_FALSE(terms->isVisible());
  option("CBMatchcode")->setChecked(true);
  EXPECT_TRUE(terms->isVisible());
  EXPECT_TRUE(form.Presets().CBMatchcode);

  // Check mode names the start button, and leaving the take-over page switches it off.
  QPushButton* start_button = form.Button(QStringLiteral("SBUebernahme"));
  option("cb_Nr_doppelt")->setChecked(true);
  EXPECT_EQ(start_button->text(), QStringLiteral("&Prüfung starten"));
  EXPECT_TRUE(form.Presets().cb_Nr_doppelt);
  // The start button also serves the group pages, where it reads groups in. Check mode left on
  // would follow the user there under the wrong name, so the page change has to clear the option
  // and the button's text together.
  form.Pages()->setCurrentIndex(TDatanorm_Form::Rabattgruppen);
  EXPECT_FALSE(option("cb_Nr_doppelt")->isChecked());
  EXPECT_EQ(start_button->text(), QStringLiteral("&Übernahme starten"));
}

TEST_F(DatanormFormTest, TheSupplierComesFromTheAddressSearch) {
  TDatanorm_Form& form = Form();
  struct Case {
    const char* name;
    const char* chosen;
    std::vector<MessageAnswer> answers;
    bool result;
    bool markerOn;
    size_t questions;
  };
  // Each row gives the account picked, the answers in the order asked and the outcome. "taken with
  // its marker" uses two answers and shows two questions; kOtherSupplier has no marker, so one Yes
  // completes the choice. The number of questions is checked as well, so a question too many or
  // too few fails even if the result fits.
  const Case cases[] = {
      {"nothing chosen", "", {}, false, false, 0},
      {"not taken", kSupplier, {MessageAnswer::No}, false, false, 1},
      {"taken with its marker", kSupplier, {MessageAnswer::Yes, MessageAnswer::Yes}, true, true, 2},
      {"taken, marker not used",
       kSupplier,
       {MessageAnswer::Yes, MessageAnswer::No},
       true,
       false,
       2},
      {"taken, no marker", kOtherSupplier, {MessageAnswer::Yes}, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_->Clear();
    kinds_.clear();
    // Unchecked before each row, so that a checked box afterwards can come from this row's marker
    // question alone and not from the row before.
    form.Option(QStringLiteral("CBLiefKZ"))->setChecked(false);
    chosen_ = c.chosen;
    for (MessageAnswer a : c.answers) messages_->QueueAnswer(a);
    EXPECT_EQ(form.Lese_Kreditor(), c.result);
    EXPECT_EQ(kinds_, std::vector<char>{'K'});
    EXPECT_EQ(messages_->Messages().size(), c.questions);
    EXPECT_EQ(form.LieferantGewaehlt(), c.result);
    EXPECT_EQ(form.SupplierPanel()->isVisible(), c.result);
    EXPECT_EQ(form.Option(QStringLiteral("CBLiefKZ"))->isChecked(), c.markerOn);
    EXPECT_EQ(form.Groups().Supplier(), c.result ? QString::fromLatin1(c.chosen) : QString());
    if (c.result) {
      EXPECT_TRUE(form.SupplierLine(1)->text().startsWith(QString::fromLatin1(c.chosen) + "  "));
      EXPECT_EQ(form.Supplier().liefNr, QString::fromLatin1(c.chosen));
    }
  }

  // A new choice empties both tables first.
  Choose(kSupplier);
  StoreS("10", "");
  Edit(TDatanorm_Form::Warengruppen);
  ASSERT_EQ(form.ProductModel()->Count(), 1);
  chosen_.clear();
  // The search is now left without a choice. The old supplier does not come back: the table has
  // been emptied and no supplier counts as chosen, so no group can be stored under the former one
  // by mistake.
  form.SBLiefsuchenClick();
  EXPECT_EQ(form.ProductModel()->Count(), 0);
  EXPECT_FALSE(form.LieferantGewaehlt());
}

// "&Bearbeiten" without a supplier asks for one first; nothing chosen, nothing loaded.
TEST_F(DatanormFormTest, EditingTheGroupsNeedsASupplier) {
  TDatanorm_Form& form = Form();
  chosen_.clear();
  Edit(TDatanorm_Form::Rabattgruppen);
  EXPECT_EQ(kinds_, std::vector<char>{'K'});
  EXPECT_EQ(form.DiscountModel()->Count(), 0);
  // Without a supplier no row takes a group.
  EXPECT_FALSE(SetCell(form.DiscountModel(), 0, 0, QStringLiteral("K1")));
  EXPECT_FALSE(form.DiscountModel()->flags(form.DiscountModel()->index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_EQ(form.DiscountModel()->Count(), 0);

  // The page has not changed, so the same button now gets through. It opens the search, takes the
  // supplier with both answers and goes on to load the groups in one click.
  chosen_ = kSupplier;
  messages_->QueueAnswer(MessageAnswer::Yes);
  messages_->QueueAnswer(MessageAnswer::No);
  form.SBBearbeitenClick();
  EXPECT_TRUE(form.LieferantGewaehlt());
  // This supplier has no discount groups yet. Row 0 is the empty row for a new group, and the
  // cursor stands there ready for typing.
  EXPECT_EQ(form.DiscountTable()->currentIndex().row(), 0);
}

// The tables store when the current row changes, so each step first makes its row current, then
// sets cells, then moves to another row. Setting cells alone must leave the file as it was. The
// file is read after each move.
TEST_F(DatanormFormTest, GroupRowsAreStoredOnLeavingThem) {
  TDatanorm_Form& form = Form();
  Choose(kSupplier);
  StoreS("10", "1010");
  StoreS("20", "");
  StoreR("K1", "1", "3550");
  messages_->Clear();

  // Product groups: the loaded rows, one changed, a new one typed into the trailing row.
  Edit(TDatanorm_Form::Warengruppen);
  dnorm::TProductGroupModel* products = form.ProductModel();
  QTableView* productTable = form.ProductTable();
  ASSERT_EQ(products->Count(), 2);
  EXPECT_EQ(products->rowCount(), 3);  // and the row for a new group
  EXPECT_EQ(products->index(0, 1).data().toString(), QStringLiteral("1010"));
  // Column 3 holds a check box and no text, the columns before it being main group, group and
  // description. Unchecking it for "20" below is what makes IsProductGroupAssigned answer false
  // once the row is stored.
  EXPECT_EQ(products->index(0, 3).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
  EXPECT_EQ(products->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(),
            QStringLiteral("zuw."));

  productTable->setCurrentIndex(products->index(1, 2));
  ASSERT_TRUE(SetCell(products, 1, 2, QStringLiteral("Leuchten")));
  ASSERT_TRUE(SetCell(products, 1, 3, int(Qt::Unchecked)));
  EXPECT_TRUE(products->Changed());
  EXPECT_FALSE(products->IsNew());
  // Nothing reaches the file while the row is active.
  EXPECT_EQ(ProductRecords(), (std::vector<QString>{"1010 Gruppe 1010", "20 Haupt 20"}));
  productTable->setCurrentIndex(products->index(0, 0));
  EXPECT_FALSE(products->Changed());
  EXPECT_EQ(ProductRecords(), (std::vector<QString>{"1010 Gruppe 1010", "20 Leuchten"}));
  EXPECT_FALSE(form.Groups().IsProductGroupAssigned(QStringLiteral("20")));

  // Row 2 is the empty row at the end. The first cell set turns it into a real row and a fresh
  // empty one follows, so Count() goes from 2 to 3 and rowCount() from 3 to 4, while the cursor
  // stays where the user types.
  productTable->setCurrentIndex(products->index(2, 0));
  ASSERT_TRUE(SetCell(products, 2, 0, QStringLiteral("300000")));  // cut to 5 characters
  ASSERT_TRUE(SetCell(products, 2, 2, QStringLiteral("Kabel")));
  EXPECT_EQ(products->Count(), 3);
  EXPECT_EQ(products->rowCount(), 4);
  EXPECT_TRUE(products->IsNew());
  EXPECT_EQ(productTable->currentIndex().row(), 2);
  productTable->setCurrentIndex(products->index(0, 0));
  EXPECT_EQ(ProductRecords(),
            (std::vector<QString>{"1010 Gruppe 1010", "20 Leuchten", "30000 Kabel"}));
  // The inserted row has taken over the position of its record. Without it the row would still
  // look unstored, and a further edit could not be matched to the record it belongs to.
  EXPECT_NE(products->Rows()[2].position, 0u);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();

  // Discount groups, through the table's editor; the column's hint follows the cell.
  Edit(TDatanorm_Form::Rabattgruppen);
  dnorm::TDiscountGroupModel* discounts = form.DiscountModel();
  QTableView* discountTable = form.DiscountTable();
  ASSERT_EQ(discounts->Count(), 1);
  EXPECT_EQ(discounts->index(0, 3).data().toString(), QStringLiteral("35,500"));
  discountTable->setCurrentIndex(discounts->index(0, 3));
  EXPECT_EQ(discountTable->toolTip(),
            QStringLiteral("Rabattsatz oder Multi in Abhängigkeit des Kennzeichen!"));
  discountTable->edit(discounts->index(0, 3));
  auto* editor = discountTable->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->maxLength(), 7);
  // The cell opens with "35,500" in it and the editor takes seven characters. Without the
  // selection the typed keys would be added to the old rate and not replace it.
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("12,5"));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the editor gives its text queued
  EXPECT_TRUE(discounts->Changed());
  discountTable->setCurrentIndex(discounts->index(1, 0));
  EXPECT_NEAR(form.Groups().FindDiscountGroup(QStringLiteral("K1")).multi, 12.5, 1e-9);

  // A new discount row without a group stores nothing; with one it is inserted.
  ASSERT_TRUE(SetCell(discounts, 1, 1, QStringLiteral("ohne Gruppe")));
  discountTable->setCurrentIndex(discounts->index(0, 0));
  EXPECT_EQ(DiscountRecords(), std::vector<QString>{"K1 Rabatt K1"});
  discountTable->setCurrentIndex(discounts->index(1, 0));
  // The description typed before was not stored, as the row had no group, but it was not lost
  // either. Once the group is entered the same row goes into the file as "K2 ohne Gruppe".
  ASSERT_TRUE(SetCell(discounts, 1, 0, QStringLiteral("K2")));
  // The mark decides how the rate is read. With "2" the entry "0,85" is kept as the factor 0.85,
  // while under the mark "1" the entry "12,5" above gave 12.5.
  ASSERT_TRUE(SetCell(discounts, 1, 2, QStringLiteral("2")));
  ASSERT_TRUE(SetCell(discounts, 1, 3, QStringLiteral("0,85")));
  discountTable->setCurrentIndex(discounts->index(0, 0));
  EXPECT_EQ(DiscountRecords(), (std::vector<QString>{"K1 Rabatt K1", "K2 ohne Gruppe"}));
  EXPECT_NEAR(form.Groups().FindDiscountGroup(QStringLiteral("K2")).multi, 0.85, 1e-9);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();

  // "B&eenden" stores the row still being edited.
  discountTable->setCurrentIndex(discounts->index(1, 1));
  ASSERT_TRUE(SetCell(discounts, 1, 1, QStringLiteral("beim Beenden")));
  form.SB_beendenClick();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(DiscountRecords(), (std::vector<QString>{"K1 Rabatt K1", "K2 beim Beenden"}));
}

// A row whose record another workstation deleted becomes a new record when edited; declining
// to store it shows the file's groups again.
TEST_F(DatanormFormTest, ADeclinedNewRecordReloadsTheGroups) {
  TDatanorm_Form& form = Form();
  Choose(kSupplier);
  StoreS("10", "");
  StoreS("20", "");
  Edit(TDatanorm_Form::Warengruppen);
  dnorm::TProductGroupModel* model = form.ProductModel();
  ASSERT_EQ(model->Count(), 2);
  // A copy is deleted, so the model is not told and its row 0 still points to a record that is
  // gone. This stands in for the other workstation.
  TProductGroupRow gone = model->Rows()[0];
  ASSERT_EQ(form.Groups().DeleteProductRow(gone), dnorm::TRowResult::Done);

  form.ProductTable()->setCurrentIndex(model->index(0, 2));
  ASSERT_TRUE(SetCell(model, 0, 2, QStringLiteral("wieder da?")));
  // The edit finds the record missing and the row counts as new. That is why leaving it asks
  // first: a row typed into the empty line is stored without a question, but here the user would
  // bring back a group someone else removed.
  EXPECT_TRUE(model->IsNew());
  messages_->Clear();
  messages_->QueueAnswer(MessageAnswer::No);
  form.ProductTable()->setCurrentIndex(model->index(1, 0));
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text, QStringLiteral("Neuen Datensatz speichern!?"));
  // After the No the table is read from the file again. The row of the deleted group disappears
  // with the text typed into it, and "20" is left.
  EXPECT_EQ(model->Count(), 1);
  EXPECT_EQ(ProductRecords(), std::vector<QString>{"20 Haupt 20"});
}

// A store the engine refuses is named with its status; the row keeps what was typed and stays
// in the table, the file keeps what it held.
TEST_F(DatanormFormTest, ARefusedStoreKeepsTheRow) {
  TDatanorm_Form& form = Form();
  Choose(kSupplier);
  StoreS("10", "");
  StoreR("K1", "1", "1000");
  struct Case {
    const char* name;
    bool product;
    bool newRow;
    uint16_t operation;
    int16_t status;
  };
  // Each table holds one group, so row 0 is the stored one and row 1 the empty row for a new
  // group. A changed row has to fail on the update and a new one on the insert. The statuses
  // differ so that the message is shown to carry the one the engine gave.
  const Case cases[] = {
      {"changed product row", true, false, btrieve::op::kUpdate, 84},
      {"new product row", true, true, btrieve::op::kInsert, 18},
      {"changed discount row", false, false, btrieve::op::kUpdate, 80},
      {"new discount row", false, true, btrieve::op::kInsert, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit(c.product ? TDatanorm_Form::Warengruppen : TDatanorm_Form::Rabattgruppen);
    // The two models are different classes, and the conditional operator finds no common type for
    // two derived pointers by itself. The cast of one side to the base class gives it one.
    dnorm::TGroupTableModel* model =
        c.product ? static_cast<dnorm::TGroupTableModel*>(form.ProductModel())
                  : form.DiscountModel();
    QTableView* table = c.product ? form.ProductTable() : form.DiscountTable();
    const std::vector<QString> before = c.product ? ProductRecords() : DiscountRecords();
    const int row = c.newRow ? 1 : 0;
    table->setCurrentIndex(model->index(row, 0));
    ASSERT_TRUE(SetCell(model, row, 0, QStringLiteral("K9")));
    ASSERT_TRUE(SetCell(model, row, 1, c.product ? QStringLiteral("K90") : QStringLiteral("neu")));
    messages_->Clear();
    {
      // The tap answers for the engine on the one operation of this case and lets every other
      // through by returning nullopt. It lives just as long as the change of row, so the records
      // read afterwards come from the engine undisturbed.
      controll_test::EngineTap tap([&](uint16_t operation, const char*) -> std::optional<int16_t> {
        if (operation == c.operation) return c.status;
        return std::nullopt;
      });
      table->setCurrentIndex(model->index(c.newRow ? 0 : 1, 0));
    }
    ASSERT_EQ(messages_->Messages().size(), 1u) << AllMessages().toStdString();
    EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
    EXPECT_EQ(messages_->Messages()[0].text,
              QStringLiteral("Daten konnten nicht gespeichert werden (%1).").arg(c.status));
    EXPECT_EQ(model->Count(), c.newRow ? 2 : 1);
    EXPECT_EQ(model->index(row, 0).data().toString(), QStringLiteral("K9"));
    EXPECT_EQ(model->index(row, 1).data().toString(),
              c.product ? QStringLiteral("K90") : QStringLiteral("neu"));
    EXPECT_EQ(c.product ? ProductRecords() : DiscountRecords(), before);
  }
}

// A filled row needs two presses of Delete, the first of which marks it. The mark belongs to the
// row the cursor is on, so the test covers a mark that is dropped, one that is carried out and one
// whose deletion fails.
TEST_F(DatanormFormTest, DeleteMarksFirstAndInsertDropsNoRow) {
  TDatanorm_Form& form = Form();
  Choose(kSupplier);
  StoreS("10", "");
  StoreS("20", "");
  StoreS("30", "");
  Edit(TDatanorm_Form::Warengruppen);
  dnorm::TProductGroupModel* model = form.ProductModel();
  QTableView* table = form.ProductTable();
  ASSERT_EQ(model->Count(), 3);

  // Insert at the last group: a new empty row, every group kept.
  table->setCurrentIndex(model->index(2, 0));
  QTest::keyClick(table, Qt::Key_Insert);
  // The new row takes index 2 and pushes "30" on to index 3. The cursor is on the empty row
  // afterwards, so the Delete that follows removes that one and not the group.
  EXPECT_EQ(model->Count(), 4);
  EXPECT_EQ(model->index(3, 0).data().toString(), QStringLiteral("30"));
  EXPECT_TRUE(model->EmptyRow(2));
  // An empty row goes at the first Delete.
  QTest::keyClick(table, Qt::Key_Delete);
  EXPECT_EQ(model->Count(), 3);
  EXPECT_EQ(model->MarkedRow(), -1);

  // A filled row is only marked by the first press, and leaving it removes the mark.
  table->setCurrentIndex(model->index(1, 0));
  QTest::keyClick(table, Qt::Key_Delete);
  EXPECT_EQ(model->MarkedRow(), 1);
  EXPECT_EQ(model->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
  // While a row is marked the table selects whole rows and the row cannot be edited, so the user
  // sees that the next press takes the record and not the content of a cell. Nothing has been
  // deleted yet, and all three records are still read.
  EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_FALSE(model->flags(model->index(1, 0)) & Qt::ItemIsEditable);
  EXPECT_EQ(ProductRecords().size(), 3u);
  table->setCurrentIndex(model->index(0, 0));
  EXPECT_EQ(model->MarkedRow(), -1);
  EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectItems);

  // Two presses delete the group's record and its row.
  table->setCurrentIndex(model->index(1, 0));
  QTest::keyClick(table, Qt::Key_Delete);
  QTest::keyClick(table, Qt::Key_Delete);
  EXPECT_EQ(model->Count(), 2);
  EXPECT_EQ(ProductRecords(), (std::vector<QString>{"10 Haupt 10", "30 Haupt 30"}));
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();

  // A deletion the engine refuses is named and keeps the row.
  table->setCurrentIndex(model->index(0, 0));
  // This press marks the row and needs no tap. The refusal is set up for the second press, the one
  // that reaches the file.
  QTest::keyClick(table, Qt::Key_Delete);
  {
    controll_test::EngineTap tap([](uint16_t operation, const char*) -> std::optional<int16_t> {
      if (operation == btrieve::op::kDelete) return int16_t(80);
      return std::nullopt;
    });
    QTest::keyClick(table, Qt::Key_Delete);
  }
  EXPECT_EQ(model->Count(), 2);
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Daten konnten nicht gelöscht werden (80).")});
}

TEST_F(DatanormFormTest, CtrlDeleteAsksBeforeAllGroupsOfTheSupplierGo) {
  TDatanorm_Form& form = Form();
  // The other supplier gets a group of its own, so that the last check can show that "all" stops
  // at the chosen supplier.
  Choose(kOtherSupplier);
  StoreR("X1", "1", "1000");
  Choose(kSupplier);
  StoreR("K1", "1", "1000");
  StoreR("K2", "1", "1000");
  Edit(TDatanorm_Form::Rabattgruppen);
  dnorm::TDiscountGroupModel* model = form.DiscountModel();
  QTableView* table = form.DiscountTable();
  table->setCurrentIndex(model->index(1, 0));

  // No: the active row is marked as by a first Delete.
  messages_->QueueAnswer(MessageAnswer::No);
  QTest::keyClick(table, Qt::Key_Delete, Qt::ControlModifier);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(messages_->Messages()[0].question);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Alle Rabattgruppen\n\ndieses Lieferanten löschen!?"));
  // Declining leaves the table ready for the smaller deletion: one plain Delete would now remove
  // "K2". The Yes further down has to clear this mark too, since its row no longer exists.
  EXPECT_EQ(model->MarkedRow(), 1);
  EXPECT_EQ(DiscountRecords().size(), 2u);

  messages_->Clear();
  messages_->QueueAnswer(MessageAnswer::Yes);
  QTest::keyClick(table, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(model->Count(), 0);
  EXPECT_EQ(model->MarkedRow(), -1);
  EXPECT_TRUE(DiscountRecords().empty());
  // Set directly and not through the search, as just the file is of interest here.
  // DiscountRecords() then reads the other supplier's groups.
  form.Groups().SetSupplier(QString::fromLatin1(kOtherSupplier));
  EXPECT_EQ(DiscountRecords(), std::vector<QString>{"X1 Rabatt X1"});
}

// The stored lines of a Datanorm text (empty lines left out, as the table is read).
QStringList StoredText(TVAccess& dtx, TVAccess& ltx, const QString& key) {
  dnorm::DatanormTexts texts({&dtx, &ltx, nullptr}, QString());
  texts.LoadText(u'D', dnorm::TextTarget::Dtx, key);
  return texts.DtxLines();
}

// Chooses the list's row as a double click does.
void ChooseRow(TBTR_ListBox* list, int row) {
  // Home gives a known starting point wherever the cursor was; from there each Down moves one
  // line. Row 0 is therefore Home and Return alone.
  QTest::keyClick(list->ListBox(), Qt::Key_Home);
  for (int i = 0; i < row; ++i) QTest::keyClick(list->ListBox(), Qt::Key_Down);
  QTest::keyClick(list->ListBox(), Qt::Key_Return);
}

TEST_F(DatanormFormTest, TheTextPageEditsTheDatanormTexts) {
  auto dtx = View("DTX_Table");
  auto ltx = View("LTX_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableDatanormText, *dtx) &&
              controll_.OpenTable(kTableLongText, *ltx))
      << AllMessages().toStdString();
  {
    dnorm::DatanormTexts texts({dtx.get(), ltx.get(), nullptr}, QString::fromLatin1(kSupplier));
    // The two blank lines at the end are there on purpose. The editor does not show them, so an
    // editor that wrote back whenever it lost the focus would cut them off.
    texts.SetLines(dnorm::TextTarget::Dtx,
                   {QStringLiteral("Zeile eins"), QStringLiteral("Zeile zwei"), QStringLiteral(" "),
                    QStringLiteral(" ")});
    ASSERT_TRUE(texts.WriteText(u'D', dnorm::TextTarget::Dtx, QStringLiteral("70001100")).Ok());
    texts.SetLines(dnorm::TextTarget::Dtx, {QStringLiteral("Anderer Text")});
    ASSERT_TRUE(texts.WriteText(u'D', dnorm::TextTarget::Dtx, QStringLiteral("70001200")).Ok());
  }
  const QString first = QStringLiteral("70001100");
  // The state before the window opens is read and kept, not written out as a literal. Looking at a
  // text and leaving it has to give exactly this again.
  const QStringList stored = StoredText(*dtx, *ltx, first);

  TDatanorm_Form& form = Form();
  form.Pages()->setCurrentIndex(TDatanorm_Form::Langtexte);
  QPlainTextEdit* editor = form.TextEditor();
  // Nothing chosen: nothing to write under.
  EXPECT_TRUE(editor->isReadOnly());
  form.SBBearbeitenClick();
  TBTR_ListBox* list = form.TextList();
  ASSERT_EQ(list->Lines().size(), 2);
  EXPECT_TRUE(list->Lines()[0].startsWith(first));
  // A typed number starts the list there.
  QTest::keyClicks(form.TextNumberEdit(), QStringLiteral("700012"));
  ASSERT_FALSE(list->Lines().isEmpty());
  EXPECT_TRUE(list->Lines()[0].startsWith(QStringLiteral("70001200")));
  // With the number gone the list starts at its beginning again, so that row 0 below is 70001100
  // and not the text searched for.
  form.TextNumberEdit()->clear();

  // The blank lines at its end are not shown; left unchanged, nothing is written (they stay).
  ChooseRow(list, 0);
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("Zeile eins\nZeile zwei"));
  EXPECT_EQ(form.TextKeyEdit()->text(), first);
  EXPECT_TRUE(editor->hasFocus());
  form.TextNumberEdit()->setFocus();
  EXPECT_EQ(StoredText(*dtx, *ltx, first), stored);

  // Edited, it is written back when the editor is left, under its own supplier.
  editor->setFocus();
  editor->moveCursor(QTextCursor::End);
  // The first Return ends "Zeile zwei", the second leaves an empty line behind it. That line is
  // stored as a single blank, so the text keeps its gap: four lines, the third of them " ". The
  // two blank lines the file held at the end are replaced along with the rest.
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::keyClicks(editor, QStringLiteral("Zeile vier"));
  form.TextNumberEdit()->setFocus();
  EXPECT_EQ(StoredText(*dtx, *ltx, first),
            (QStringList{QStringLiteral("Zeile eins"), QStringLiteral("Zeile zwei"),
                         QStringLiteral(" "), QStringLiteral("Zeile vier")}));
  // The field is read from the record StoredText left the view on, so this line has to follow it
  // directly.
  EXPECT_EQ(dtx->FieldText("LieferNr"), kSupplier);

  // A line longer than the table holds is named; nothing is written, the editor keeps it.
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_Return);
  // One character more than the 80 a line may hold. The cursor is still behind "Zeile vier", so
  // this becomes a fifth line, and the file has to stay at four.
  QTest::keyClicks(editor, QString(81, u'x'));
  messages_->Clear();
  form.TextNumberEdit()->setFocus();
  EXPECT_TRUE(AllMessages().contains(QStringLiteral("länger als 80 Zeichen")))
      << AllMessages().toStdString();
  EXPECT_TRUE(editor->document()->isModified());
  EXPECT_EQ(StoredText(*dtx, *ltx, first).size(), 4);
  // Closing asks before the text is dropped; No keeps the window with it.
  messages_->QueueAnswer(MessageAnswer::No);
  messages_->QueueAnswer(MessageAnswer::No);
  form.SB_beendenClick();
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(editor->toPlainText().endsWith(QString(81, u'x')));

  // While a pass works the page writes nothing; what was typed is written after it.
  editor->setFocus();
  // Takes the line down to 80 characters, which fits. From here on nothing but the working pass
  // can keep the text from being written.
  QTest::keyClick(editor, Qt::Key_Backspace);
  busy_ = true;
  EXPECT_FALSE(form.DTXMemoExit());
  EXPECT_EQ(StoredText(*dtx, *ltx, first).size(), 4);
  busy_ = false;
  // The first call returned false and left the text marked as modified, so this one still finds
  // something to write. The fifth line arrives, and the mark is cleared because the write went
  // through.
  EXPECT_TRUE(form.DTXMemoExit());
  EXPECT_EQ(StoredText(*dtx, *ltx, first).size(), 5);
  EXPECT_FALSE(editor->document()->isModified());
}

TEST_F(DatanormFormTest, TheDataViewShowsTheFileAsTheReaderHoldsIt) {
  TDatanorm_Form& form = Form();
  form.Pages()->setCurrentIndex(TDatanorm_Form::Datenansicht);
  file_ = Root() + QStringLiteral("ARTIKEL.001");
  QFile file(file_);
  // "ü" as code page 850 writes it (0x81), lines ended three ways.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The literal is split after \x81 because a hexadecimal escape takes in every hex digit that
  // follows. The "c" of "cker" is one and would otherwise become part of the character.
  file.write(
      "A;N;1;00;Dr\x81"
      "cker\r\nB;N;1\nD;N;1\r");
  file.close();
  ASSERT_TRUE(QDir::setCurrent(Root()));
  const QString folder = QDir::currentPath();
  QTest::mouseClick(form.Button(QStringLiteral("SBDatenlesen")), Qt::LeftButton);
  EXPECT_EQ(titles_, QStringList{QStringLiteral("Welche Datei wollen Sie anzeigen?")});
  EXPECT_EQ(QDir::currentPath(), folder);
  EXPECT_TRUE(form.DataMemo()->isReadOnly());
  EXPECT_EQ(form.DataMemo()->toPlainText(), QStringLiteral("A;N;1;00;Drücker\nB;N;1\nD;N;1"));
  EXPECT_EQ(reader_->Lines().size(), 3u);

  // A file that cannot be read is named and the view emptied; a cancelled choice keeps it.
  file_ = Root() + QStringLiteral("FEHLT.001");
  form.SBDatenlesenClick();
  EXPECT_TRUE(AllMessages().contains(dnorm::TReadDatanormLine::kNichtZuOeffnen));
  EXPECT_TRUE(form.DataMemo()->toPlainText().isEmpty());
  file_.clear();
  form.SBDatenlesenClick();
  EXPECT_TRUE(form.DataMemo()->toPlainText().isEmpty());
}

TEST_F(DatanormFormTest, TheGroupPricePanelRunsOnTheSelection) {
  TDatanorm_Form& form = Form();
  QTabWidget* pages = form.Pages();
  QPushButton* group = form.Button(QStringLiteral("SBGruppe"));
  // Without a supplier the choice opens; none chosen, no panel.
  QTest::mouseClick(group, Qt::LeftButton);
  EXPECT_EQ(kinds_, std::vector<char>{'K'});
  EXPECT_FALSE(form.GroupPricePanel()->isVisible());

  Choose(kSupplier);
  StoreR("K1", "1", "3500");
  pages->setCurrentIndex(TDatanorm_Form::Rabattgruppen);
  QTest::mouseClick(group, Qt::LeftButton);
  ASSERT_TRUE(form.GroupPricePanel()->isVisible());
  // The panel was opened from the discount group page, but it belongs to the take-over page, so
  // the window has to go there first. The other tabs and the four buttons are hidden so that
  // nothing else can be started beside it.
  EXPECT_EQ(pages->currentIndex(), int(TDatanorm_Form::Uebernahme));
  for (int page : {TDatanorm_Form::Warengruppen, TDatanorm_Form::Rabattgruppen,
                   TDatanorm_Form::Langtexte, TDatanorm_Form::Datenansicht})
    EXPECT_FALSE(pages->isTabVisible(page)) << page;
  for (const char* name : {"SBLiefsuchen", "SBUebernahme", "SBGruppe", "SBBearbeiten"})
    EXPECT_FALSE(form.Button(QString::fromLatin1(name))->isVisible()) << name;
  // Untouched upper bounds let every text through.
  auto field = [&form](const char* name) {
    return form.GroupPriceField(QString::fromLatin1(name));
  };
  EXPECT_EQ(field("Kontobis")->text(), QString(15, QChar(0xFC)));
  EXPECT_EQ(field("Bestellbis")->text(), QString(15, QChar(0xFC)));
  EXPECT_EQ(field("WGbis")->text(), QString(6, QChar(0xFC)));
  EXPECT_EQ(field("RGbis")->text(), QString(6, QChar(0xFC)));
  EXPECT_TRUE(field("KontoVon")->text().isEmpty());
  EXPECT_FALSE(form.PresetsPanel()->isVisible());
  EXPECT_EQ(field("WGvon")->maxLength(), 6);
  QTest::keyClicks(field("KontoVon"), QStringLiteral("3000"));
  field("RGvon")->setText(QStringLiteral("K"));
  form.findChild<QCheckBox*>(QStringLiteral("CBWerkspreis"))->setChecked(true);

  // The maintenance works on the main thread with the window busy: a page change only switches,
  // a close asks to stop it and keeps the window.
  dnorm::TGroupPriceSelection taken;
  dnorm::TGroupPriceOptions options;
  QString liefNr;
  dnorm::TDiscountGroupFound found;
  // The last three start with the opposite of what is expected below. Should the function never be
  // called, the checks after the click fail and do not pass on untouched values.
  bool hadLip = true, stopped = false, stillShown = false, presetsHidden = false;
  // Takes the place of the maintenance and runs inside the click on the start button. It keeps
  // what it was handed for the checks afterwards, and it does in the middle of the run what a user
  // might do: change the page and close the window.
  groupPrices_ = [&](const dnorm::TGroupPriceFiles& files, dnorm::TGroupPriceHost& host,
                     const QString& supplier, const dnorm::TGroupPriceSelection& selection,
                     const dnorm::TGroupPriceOptions& o) {
    taken = selection;
    options = o;
    liefNr = supplier;
    hadLip = files.lip != nullptr && files.mat != nullptr;
    // The lookup goes back through the host to the group file of the chosen supplier. "K1" was
    // stored with the rate "3500", so 35 has to come back.
    found = host.FindDiscountGroup(QStringLiteral("K1"));
    presetsHidden = !form.PresetsPanel()->isVisible();
    EXPECT_TRUE(form.GroupPricesRunning());
    pages->setCurrentIndex(TDatanorm_Form::Uebernahme);
    // Queued before the close, as the question is asked within close(). The Yes does not close the
    // window; it sets the stop request that Abbruch() then reports to the running work.
    messages_->QueueAnswer(MessageAnswer::Yes);
    form.close();
    host.ProcessEvents();
    stopped = host.Abbruch();
    stillShown = form.isVisible();
    dnorm::TGroupPriceResult result;
    result.notices << QStringLiteral("Lieferantenpreis 3001: Status 84");
    return result;
  };
  // The click is handled synchronously, so groupPrices_ has returned and the window is back in its
  // normal state when the next line runs.
  QTest::mouseClick(form.Button(QStringLiteral("SBGPRun")), Qt::LeftButton);
  EXPECT_EQ(taken.KontoVon, QStringLiteral("3000"));
  EXPECT_EQ(taken.RGvon, QStringLiteral("K"));
  EXPECT_EQ(taken.Kontobis, dnorm::TGroupPriceSelection::kUpper15);
  EXPECT_TRUE(options.Werkspreis);
  EXPECT_EQ(liefNr, QString::fromLatin1(kSupplier));
  // Whether the maintenance gets the supplier price file depends on the firm's setting, so the
  // expectation is taken from that setting and not fixed here.
  EXPECT_EQ(hadLip, controll_.Firm().Settings.MitLip);
  EXPECT_TRUE(found.found);
  EXPECT_DOUBLE_EQ(found.multi, 35);
  EXPECT_TRUE(presetsHidden);
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(stillShown);
  // Back in the normal state, the refused writes named.
  EXPECT_FALSE(form.GroupPricesRunning());
  EXPECT_FALSE(form.GroupPricePanel()->isVisible());
  EXPECT_TRUE(form.PresetsPanel()->isVisible());
  for (int page = 0; page < pages->count(); ++page) EXPECT_TRUE(pages->isTabVisible(page));
  // "SBBearbeiten" is left out on purpose: the take-over page is in front and hides it in the
  // normal state too.
  for (const char* name : {"SBLiefsuchen", "SBUebernahme", "SBGruppe"})
    EXPECT_TRUE(form.Button(QString::fromLatin1(name))->isVisible()) << name;
  ASSERT_TRUE(form.Info()->isVisible());
  EXPECT_EQ(form.Info()->InfoBox->toPlainText(),
            QStringLiteral("Lieferantenpreis 3001: Status 84"));
}

// "Stückliste ändern" builds the reference file when the user wants it; a right click with Shift
// writes the entered new numbers into the parts lists at once, a plain one does nothing.
TEST_F(DatanormFormTest, TheReferenceFileIsBuiltAndWrittenFromTheOption) {
  auto lma = View("LMA_Table");
  auto ref = View("REF_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableServiceParts, *lma) && controll_.OpenTable(kTableRef, *ref))
      << AllMessages().toStdString();
  lma->Clear();
  lma->SetFieldValue("Kennung", std::string("S"));
  lma->SetFieldValue("Pos_konto", std::string("L100"));
  lma->SetFieldValue("Naechst", int64_t(1));
  lma->SetFieldValue("ST_Art", std::string("M"));
  lma->SetFieldValue("Konto", std::string("3001"));
  ASSERT_EQ(lma->Insert(), 0);
  // Fetches the record again by its full key at each call. The window writes through its own
  // access to the table, so the buffer of this view would still show the old number.
  auto part = [&lma] {
    lma->Clear();
    lma->SetIndexNumber(0);
    lma->SetFieldValue("Kennung", std::string("S"));
    lma->SetFieldValue("Pos_konto", std::string("L100"));
    lma->SetFieldValue("Naechst", int64_t(1));
    EXPECT_EQ(lma->GetEqual(), 0);
    return lma->FieldText("Konto");
  };

  TDatanorm_Form& form = Form();
  QCheckBox* option = form.Option(QStringLiteral("CBStkAendern"));
  // "Stückliste ändern" shows once the number changes are on, so they have to be switched on
  // first. The answer is queued before the box is checked, because the question comes while it is
  // being checked.
  form.Option(QStringLiteral("CBArtAendern"))->setChecked(true);
  messages_->QueueAnswer(MessageAnswer::Yes);
  option->setChecked(true);
  EXPECT_TRUE(form.ReferenzAktiv());
  // The parts list holds one material, so the reference file gets one record: KeyAlt "3001". The
  // test then fills in KeyNeu, and the write replaces 3001 by 3901 in the parts list.
  EXPECT_EQ(ref->RecordCount(), 1);
  ref->SetIndexNumber(0);
  ASSERT_EQ(ref->GetFirst(), 0);
  EXPECT_EQ(ref->FieldText("KeyAlt"), "3001");
  // What a number change of the run enters.
  ref->SetFieldValue("KeyNeu", std::string("3901"));
  ASSERT_EQ(ref->Update(), 0);

  messages_->Clear();
  QTest::mouseClick(option, Qt::RightButton);
  EXPECT_TRUE(messages_->Messages().empty());
  // A right click must not toggle the box. Unchecking it would switch the reference file off and
  // leave nothing for the click with Shift to write.
  EXPECT_TRUE(option->isChecked());
  EXPECT_EQ(part(), "3001");
  messages_->QueueAnswer(MessageAnswer::Yes);
  QTest::mouseClick(option, Qt::RightButton, Qt::ShiftModifier);
  EXPECT_TRUE(AllMessages().contains(QStringLiteral("Artikelnummeränderung in den Stücklisten")))
      << AllMessages().toStdString();
  EXPECT_EQ(part(), "3901");
  // Unchecked, the next run leaves the parts lists alone.
  option->setChecked(false);
  EXPECT_FALSE(form.ReferenzAktiv());
}

TEST_F(DatanormFormTest, TheRunsNoticesAndClosing) {
  TDatanorm_Form& form = Form();
  form.ShowNotices(QStringLiteral("Artikel schon angelegt!"),
                   {QStringLiteral("4711 Kabel NYM"), QStringLiteral("4712 Dose")});
  ASSERT_TRUE(form.Info()->isVisible());
  EXPECT_EQ(form.Info()->windowTitle(), QStringLiteral("Artikel schon angelegt!"));
  EXPECT_EQ(form.Info()->InfoBox->toPlainText(), QStringLiteral("4711 Kabel NYM\n4712 Dose"));
  // A second call replaces the title and the lines of the first. The box then holds "eine" alone,
  // so notices of an earlier run do not mix with those of the next.
  form.ShowNotices(QStringLiteral("Hinweis"), {QStringLiteral("eine")});
  EXPECT_EQ(form.Info()->InfoBox->toPlainText(), QStringLiteral("eine"));

  form.SetProgress(QStringLiteral("250"), 42);
  EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("Label18"))->text(), QStringLiteral("250"));

  // The run refuses the close (its question answered No): the window stays.
  mayClose_ = false;
  // The hook is asked at each attempt to close. Its first answer must not be kept, or the window
  // could no longer be closed after one refusal.
  form.SB_beendenClick();
  EXPECT_TRUE(form.isVisible());
  mayClose_ = true;
  form.SB_beendenClick();
  EXPECT_FALSE(form.isVisible());
}

TEST_F(DatanormFormTest, TheModuleIsRegisteredAsDatanorm) {
  TModuleRegistry registry;
  int made = 0;
  // The callback is counted to show that registering, finding and creating together fetch the
  // services once. It hands in the data access alone, which is enough to create the window.
  RegisterImportModules(registry, [this, &made] {
    ++made;
    TDatanormFormServices services;
    services.Controll = &controll_;
    return services;
  });
  const TModuleWindowFactory* factory = registry.Find(module_ids::Datanorm_Form);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->PlacementSection, QStringLiteral("Datanorm"));
  // The factory returns a plain pointer without a parent, so the test takes it over and destroys
  // the window at the end of its scope, while controll_ still exists.
  std::unique_ptr<QWidget> window(factory->Create());
  EXPECT_EQ(made, 1);
  ASSERT_NE(qobject_cast<TDatanorm_Form*>(window.get()), nullptr);
  EXPECT_EQ(window->objectName(), QStringLiteral("Datanorm_Form"));
}

}  // namespace
