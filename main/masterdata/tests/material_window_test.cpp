// The material window offscreen on real files: new articles and what a save writes, the refused
// saves, an existing number typed into a new article, the stock page, the pictures, the supplier
// prices (F3) and the main supplier's price after a save, the price rules when a field is left,
// renumbering, copying and deleting through the mover, the stock dialog's hand-over, the currency
// display, the read-only rights and the search panel.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BTR_ListBox.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "WKLangtextEdit.h"
#include "btrieve_api.h"
#include "masterdata/core/MaterialWindowRules.h"
#include "masterdata/forms/MaterialVerwaltung.h"
#include "masterdata/tests/CatalogueWindowFixture.h"

// Readable texts in failures.
static void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace {

using masterdata::CatalogueButton;
using masterdata::FormState;

using Fields = masterdata_test::RecordFields;

// Uses the window's own date format, so the stored text can be compared directly.
QString Today() {
  return masterdata::material::DateText(QDate::currentDate());
}

// Each test starts with the articles A-1 and B-2 in a real material file, with stock and
// supplier-price files beside it. The dialogs the window would open are replaced by functions that
// note what they were given and return a result prepared by the test. A test changes firm_ before
// OpenWindow(); the prepared results can also change while the window is open.
class MaterialWindowTest
    : public masterdata_test::CatalogueWindowTest<TMaterialVerwaltung, TMaterialServices> {
 protected:
  MaterialWindowTest() : CatalogueWindowTest({"M_Konto", "Key", "Bezeichn", QSize(900, 820)}) {}

  void SetUp() override {
    DataFilesTest::SetUp();
    // The window sets the current folder back to the root folder after its picture and note work.
    savedFolder_ = QDir::currentPath();
    // Both folders have to exist first: the picture test saves its files into one of them, and
    // saving an image does not create a folder.
    QDir().mkpath(Root() + QStringLiteral("Bilder"));
    QDir().mkpath(Root() + QStringLiteral("Notizen"));
    // A fatal failure inside a helper ends only that helper. The macro ends SetUp() too, so
    // nothing is added to a file that did not open.
    ASSERT_NO_FATAL_FAILURE(OpenRecordFile(kTableMaterial, "MAT_Table"));
    lag_ = Open(kTableStock, "LAG_Table");
    lip_ = Open(kTableSupplierPrice, "LIP_Table");
    // These are the values most tests work with. Tests about the copper setting, the kept supplier
    // prices or the currency change them before they open the window.
    firm_.EuroKonv = true;
    firm_.UseSupplierPrices = true;
    firm_.mitCU = true;
    firm_.DEL1 = 650;
    firm_.UnitNames = {QStringLiteral("Stück"), QStringLiteral("m"), QStringLiteral("kg")};
    firm_.Ekto2 = QStringLiteral("8400");
    firm_.M_GemKosten = QStringLiteral("10");
    // The hourly wage behind the price of working time: 30 minutes come to 24.
    firm_.BM_Lohn = [] { return 48.0; };
    // Both paths end in a slash because file names are appended to them directly.
    firm_.Pfad5 = Root() + QStringLiteral("Notizen/");
    firm_.Pfad8 = Root() + QStringLiteral("Bilder/");
    // The prices agree with each other: 12,5 less 20 % is 10. The main place is L2, and only two
    // months have a turnover, so a copy that mixes up the months is noticed.
    Add("A-1", {{"Key", "KABEL"},
                {"Bezeichn", "Kabel NYM 3x1,5"},
                {"LiefNr", "70001"},
                {"LagerPlatz", "L2"},
                {"Verkauf", "12,5"},
                {"Rabatt1", "20"},
                {"Einkauf", "10"},
                {"UmsatzJ3", "120"},
                {"UmsatzVJ12", "80"}});
    // The plain counterpart: no prices, no main place, and a supplier 70009 for whom no test
    // stores a price.
    Add("B-2", {{"Key", "DOSE"}, {"Bezeichn", "Abzweigdose"}, {"LiefNr", "70009"}});
  }

  void TearDown() override {
    // The window goes first, while the files it works on are still there. The current folder is
    // set back after that, so the window can no longer change it.
    window_.reset();
    QDir::setCurrent(savedFolder_);
    CatalogueWindowTest::TearDown();
  }

  std::unique_ptr<TVAccess> Open(TableId table, const std::string& name) {
    auto view = View(name);
    // Returns a value, so a failed open can only be noted here, not end the test; the messages
    // shown on the way explain the failure.
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  void AddStock(const char* article, const char* place, double quantity, double available) {
    // Clears the record first so that no value of the one written before is carried along.
    lag_->Clear();
    lag_->SetFieldValue("LAGERNR", std::string(place));
    lag_->SetFieldValue("L_KONTO", std::string(article));
    // The key is the place padded to 10 characters followed by the article padded to 15, 25 in
    // all: "L2", 8 blanks, "A-1", 12 blanks. The delete test builds the same text to lock such a
    // record, so both have to change together.
    lag_->SetFieldValue("LAGERKEY", (TForm_Controll::LeftJustify(QLatin1String(place), 10) +
                                     TForm_Controll::LeftJustify(QLatin1String(article), 15))
                                        .toStdString());
    lag_->SetFieldValue("LAGERMENGE", quantity);
    lag_->SetFieldValue("VERBESTAND", available);
    lag_->SetFieldValue("LAGERNAME", std::string("Lager ") + place);
    ASSERT_EQ(lag_->Insert(), 0);
  }
  void AddPrice(const char* article, const char* supplier, double ek) {
    lip_->Clear();
    lip_->SetFieldValue("P_Konto", std::string(article));
    lip_->SetFieldValue("LifNr", std::string(supplier));
    lip_->SetFieldValue("EK", ek);
    ASSERT_EQ(lip_->Insert(), 0);
  }

  // The stock places of an article's stock records.
  QStringList StockOf(const char* article) {
    QStringList places;
    // Relies on index 1 being sorted by article: the read starts at the article's first record and
    // the loop ends at the first one of another article. The fields come padded, so they are
    // trimmed before comparing.
    lag_->SetIndexNumber(1);
    lag_->Clear();
    lag_->SetFieldValue("L_KONTO", std::string(article));
    for (int16_t s = lag_->GetGreaterOrEqual(); s == 0; s = lag_->GetNext()) {
      if (QString::fromStdString(lag_->FieldText("L_KONTO")).trimmed() != QLatin1String(article))
        break;
      places << QString::fromStdString(lag_->FieldText("LAGERNR")).trimmed();
    }
    return places;
  }
  double PriceEk(const char* article, const char* supplier) {
    lip_->SetIndexNumber(0);
    lip_->Clear();
    // Article and supplier together make the key of index 0. If there is no such record the test
    // is marked as failed, but the function still returns a number.
    lip_->SetFieldValue("P_Konto", std::string(article));
    lip_->SetFieldValue("LifNr", std::string(supplier));
    EXPECT_EQ(lip_->GetEqual(), 0) << article << supplier;
    return controll::NumberOf(*lip_, "EK");
  }

  // The replacements read supplierChoice_, stockResult_ and chosenMaterial_ when they are called,
  // not when they are set up. That is how the copy test can empty its choice with the window
  // already open.
  TMaterialServices Services() override {
    TMaterialServices s;
    HookUp(s);
    s.Firm = firm_;
    s.RootDir = Root();
    s.SupplierPrices = [this](QWidget*, const masterdata::TLiefPreisInit& init) {
      supplierInits_.push_back(init);
      return supplierChoice_;
    };
    s.StockDialog = [this](QWidget*, const masterdata::TLagerInput& input) {
      stockInputs_.push_back(input);
      return stockResult_;
    };
    s.ChooseMaterial = [this](QWidget*) { return chosenMaterial_; };
    s.ShowNote = [this](const QString& folder, const QString& file, const QString& filter) {
      notes_.push_back(folder + file + filter);
    };
    // An empty name stands for a choice the user cancelled.
    s.ChoosePicture = [](QWidget*, const QString&, const QString&) { return QString(); };
    return s;
  }

  QString savedFolder_;
  TMaterialFirmValues firm_;
  std::unique_ptr<TVAccess> lag_, lip_;
  std::vector<masterdata::TLiefPreisInit> supplierInits_;
  // Left as it is, it means that no supplier was chosen, and the article stays as it was.
  masterdata::TLiefPreisResult supplierChoice_;
  std::vector<masterdata::TLagerInput> stockInputs_;
  masterdata::TLagerResult stockResult_;
  // Empty means a cancelled choice, which ends the new article that was to be filled.
  QString chosenMaterial_;
  // Folder, file name and filter of each call in one text, so a single comparison covers all
  // three.
  std::vector<QString> notes_;
};

TEST_F(MaterialWindowTest, TheWindowFollowsTheMaterialsRowOfThePattern) {
  // Has to be set before the window is made. The five titles below are those expected with this
  // value off.
  firm_.mitCU = false;
  OpenWindow();
  EXPECT_EQ(W().windowTitle(), QStringLiteral("Material"));
  EXPECT_EQ(W().objectName(), QStringLiteral("MaterialVerwaltung"));
  EXPECT_EQ(W().minimumSize(), QSize(578, 490));
  EXPECT_EQ(W().Toolbar()->windowTitle(), QStringLiteral("Steuerung Material"));
  EXPECT_EQ(W().Action(CatalogueButton::Loeschen)->objectName(), QStringLiteral("TBLoesch"));
  EXPECT_EQ(W().Action(CatalogueButton::Beenden)->text(), QStringLiteral("B&eenden"));
  EXPECT_EQ(W().Action(CatalogueButton::SuchenEnde)->text(), QStringLiteral("S&uchen ende"));
  EXPECT_NE(W().Toolbar()->findChild<QWidget*>(QStringLiteral("ToolbarButtonLeer")), nullptr);
  // The list prints are not there.
  EXPECT_FALSE(W().Action(CatalogueButton::Ausgabe)->isEnabled());
  QStringList titles;
  for (int i = 0; i < W().Pages()->count(); ++i)
    if (W().Pages()->isTabVisible(i)) titles << W().Pages()->tabText(i);
  EXPECT_EQ(titles, (QStringList{"Zuschläge", "Lager", "Umsätze", "Festpreise", "Werkstoff"}));
  EXPECT_EQ(Find(QStringLiteral("M_Konto"))->maxLength(), 15);
  EXPECT_EQ(Find(QStringLiteral("Key"))->maxLength(), 30);
}

TEST_F(MaterialWindowTest, ANewArticleOfFifteenCharactersIsStoredWithItsDefaults) {
  OpenWindow();
  Press(CatalogueButton::NeuAnlegen);
  EXPECT_EQ(C().State(), FormState::New);
  // Ten letters, five digits and an X: the field holds 15 characters, so the X is dropped with a
  // message and the number ends in 5.
  Type("M_Konto", QStringLiteral("ABCDEFGHIJ12345X"));  // the sixteenth is not taken
  TypeAndLeave("Key", QStringLiteral("NEU"));
  // Factor and VAT code emptied by the user.
  TypeAndLeave("KalkFaktor", QString());
  TypeAndLeave("Mwst", QString());
  // Makes sure the record really holds 0 before the save. Otherwise the 1 found in the file could
  // be a value the new article had from its start, not one the save put in.
  ASSERT_EQ(controll::NumberOf(W().Record(), "KalkFaktor"), 0);
  Press(CatalogueButton::Speichern);
  EXPECT_EQ(C().State(), FormState::Idle);
  EXPECT_EQ(Text("M_Konto"), QStringLiteral("ABCDEFGHIJ12345"));  // stays on the new record
  EXPECT_EQ(Stored("ABCDEFGHIJ12345", "Key"), QStringLiteral("NEU"));
  EXPECT_EQ(StoredNumber("ABCDEFGHIJ12345", "KalkFaktor"), 1);
  EXPECT_EQ(StoredNumber("ABCDEFGHIJ12345", "Mwst"), 1);
  EXPECT_EQ(StoredNumber("ABCDEFGHIJ12345", "Preiseinheit"), 1);
  // This and the next value come from the firm values, Ekto2 and M_GemKosten of the fixture.
  EXPECT_EQ(StoredNumber("ABCDEFGHIJ12345", "ErloesKto"), 8400);
  EXPECT_EQ(StoredNumber("ABCDEFGHIJ12345", "M_Gemkosten"), 10);
  EXPECT_EQ(Stored("ABCDEFGHIJ12345", "Altdatum"), Today());
  EXPECT_EQ(Stored("ABCDEFGHIJ12345", "Werks_Einheit1"), QStringLiteral("kg"));
  // The sixteenth character is refused with a message, nothing else is said.
  EXPECT_EQ(AllMessages(), QStringLiteral("Eingabelänge überschritten - nur 15 Zeichen möglich!"))
      << AllMessages().toStdString();
}

// Each case leaves out one of the two required entries, and the two refusals differ in kind: an
// error without a number, an information without a search term. The article has to stay in the New
// state with its text, so the user can add what is missing and save again.
TEST_F(MaterialWindowTest, SavingWithoutNumberOrSearchTermKeepsTheTypedArticle) {
  const struct {
    const char* name;
    const char* number;
    const char* term;
    MessageKind kind;
    const char* message;
  } cases[] = {
      {"no number", "", "NEU", MessageKind::Error, "Tragen Sie Konto und Suchbegriff ein!"},
      {"no search term", "N-1", "", MessageKind::Information, "Suchbegriff bitte eintragen!"},
  };
  OpenWindow();
  for (const auto& c : cases) {
    messages_->Clear();
    Press(CatalogueButton::NeuAnlegen);
    TypeAndLeave("M_Konto", QLatin1String(c.number));
    TypeAndLeave("Key", QLatin1String(c.term));
    TypeAndLeave("Bezeichn", QStringLiteral("Getippt"));
    Press(CatalogueButton::Speichern);
    EXPECT_EQ(Texts(c.kind), QStringList{QLatin1String(c.message)}) << c.name;
    EXPECT_EQ(C().State(), FormState::New) << c.name;
    EXPECT_EQ(Text("Bezeichn"), QStringLiteral("Getippt")) << c.name;
    // Only A-1 and B-2 are in the file, so the refused save wrote nothing.
    EXPECT_EQ(file_->RecordCount(), 2) << c.name;
    // Ends the refused article, so that the next case does not start on top of it.
    Press(CatalogueButton::NichtSpeichern);
  }
}

TEST_F(MaterialWindowTest, ADuplicateNumberOnInsertIsRefusedAndTheNewArticleStays) {
  OpenWindow();
  Press(CatalogueButton::NeuAnlegen);
  TypeAndLeave("M_Konto", QStringLiteral("N-1"));
  TypeAndLeave("Key", QStringLiteral("NEU"));
  TypeAndLeave("Bezeichn", QStringLiteral("Getippt"));
  // Comes after the number field was left. At that time N-1 was still free, so only the insert
  // itself can find the duplicate.
  Add("N-1", {{"Bezeichn", "von nebenan"}});  // another workstation was quicker
  Press(CatalogueButton::Speichern);
  EXPECT_EQ(Texts(MessageKind::Warning),
            QStringList{QStringLiteral("Nummer schon vergeben!?\rspeichern nicht möglich!")});
  EXPECT_EQ(C().State(), FormState::New);
  EXPECT_EQ(Text("Bezeichn"), QStringLiteral("Getippt"));
  // The other workstation's record must not be overwritten by the refused one.
  EXPECT_EQ(Stored("N-1", "Bezeichn"), QStringLiteral("von nebenan"));
}

TEST_F(MaterialWindowTest, AnExistingNumberTypedIntoANewArticleOpensThatArticle) {
  OpenWindow();
  Press(CatalogueButton::NeuAnlegen);
  // Typed in small letters and still found as A-1. The number is looked up when the field is left,
  // and a hit gives up the new article and opens the existing one locked for editing, so no
  // duplicate gets as far as a save.
  TypeAndLeave("M_Konto", QStringLiteral("a-1"));
  EXPECT_EQ(C().State(), FormState::Edit);
  EXPECT_TRUE(C().LockHeld());
  EXPECT_EQ(Text("M_Konto"), QStringLiteral("A-1"));
  EXPECT_EQ(Text("Bezeichn"), QStringLiteral("Kabel NYM 3x1,5"));
  EXPECT_EQ(file_->RecordCount(), 2);
}

// L1 counts with its quantity of 5 and not its available 2; L2 has quantity 0 and counts with its
// available 3, which makes 8. The 40 of B-2 at the same place must not get into that sum.
TEST_F(MaterialWindowTest, TheStockPageShowsTheTotalAndTheMainStockRecord) {
  AddStock("A-1", "L1", 5, 2);
  AddStock("A-1", "L2", 0, 3);
  AddStock("B-2", "L2", 40, 40);
  OpenWindow();
  Show("A-1");
  W().Pages()->setCurrentWidget(Find<QWidget>(QStringLiteral("TS_Lager")));
  EXPECT_EQ(Text("Lagermenge"), QStringLiteral("8,000"));  // 5 + (0, available 3)
  EXPECT_EQ(Text("LAG_LAGERNAME"), QStringLiteral("Lager L2"));
  EXPECT_EQ(Text("LAG_VERBESTAND"), QStringLiteral("3,000"));
  // The stock page stays in front while the record changes, so its figures have to follow. B-2
  // does have stock at L2, but names no main place, so the fields of the main stock record stay
  // empty.
  Show("B-2");  // no main place
  EXPECT_EQ(Text("Lagermenge"), QStringLiteral("40,000"));
  EXPECT_EQ(Text("LAG_LAGERNAME"), QString());
}

TEST_F(MaterialWindowTest, OnlyPicturesOfTheShownKindsAreLoaded) {
  QImage picture(400, 100, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(Root() + QStringLiteral("Bilder/breit.jpg"), "JPG"));
  // The same picture as the .jpg, under an ending that is not shown: the ending decides, not the
  // content.
  ASSERT_TRUE(picture.save(Root() + QStringLiteral("Bilder/breit.jpeg"), "JPG"));
  QFile broken(Root() + QStringLiteral("Bilder/kaputt.bmp"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("kein Bild");
  // Closed before the window reads it, so that the text is really in the file.
  broken.close();
  const struct {
    const char* file;
    bool shown;
    bool noPicture;  // "Kein Bild" shown
  } cases[] = {
      {"breit.jpg", true, false},
      {"breit.jpeg", false, true},
      {"fehlt.jpg", false, true},
      {"kaputt.bmp", false, false},  // unreadable: an empty box
  };
  for (const auto& c : cases) Add(std::string("P-") + c.file, {{"Bilddatei", c.file}});
  OpenWindow();
  for (const auto& c : cases) {
    Show((std::string("P-") + c.file).c_str());
    EXPECT_EQ(W().PictureShown(), c.shown) << c.file;
    EXPECT_EQ(Find<QLabel>(QStringLiteral("KeinBild"))->isVisible(), c.noPicture) << c.file;
    // The current folder belongs to the whole process, so it has to be the root folder again after
    // each picture, shown or not. Root() ends in a slash, currentPath() does not.
    EXPECT_EQ(QDir::currentPath() + u'/', Root()) << c.file;
  }
  // A wide picture is scaled into its frame.
  Show("P-breit.jpg");
  const QRect box = Find<QLabel>(QStringLiteral("Bild"))->geometry();
  EXPECT_LE(box.right(), TMaterialVerwaltung::kPictureFrameWidth);
  // Width and right edge are both checked, because a picture that is narrow enough can still stick
  // out when it is placed too far to the right.
  EXPECT_LE(box.width(), TMaterialVerwaltung::kPictureFrameWidth - 2);
}

TEST_F(MaterialWindowTest, F3OpensTheSupplierPricesOnlyWhenTheFirmKeepsThem) {
  // The order matters: the pass with prices kept comes last, so that supplierInits_ holds the one
  // call whose contents are checked after the loop.
  for (const bool keeps : {false, true}) {
    firm_.UseSupplierPrices = keeps;
    supplierInits_.clear();
    OpenWindow();
    Show("A-1");
    QTest::keyClick(W().Toolbar(), Qt::Key_F3);
    EXPECT_EQ(supplierInits_.size(), keeps ? 1u : 0u) << keeps;
    EXPECT_EQ(Find<QToolButton>(QStringLiteral("LieferantButton"))->isEnabled(), keeps);
  }
  const masterdata::TLiefPreisInit& init = supplierInits_.front();
  EXPECT_EQ(init.mode, 0);
  // The dialog may be edited although the article itself is only being shown.
  EXPECT_TRUE(init.editable);
  EXPECT_FALSE(init.convert);
  EXPECT_EQ(init.articleNo, QStringLiteral("A-1"));
  EXPECT_EQ(init.supplierNo, QStringLiteral("70001"));
  EXPECT_EQ(init.articleName, QStringLiteral("Kabel NYM 3x1,5"));
  EXPECT_EQ(C().State(), FormState::Idle);  // nothing taken over
}

// The prices fit together: 200 less 20 % is 160, less 2.5 % is 156. The taken values have to reach
// the fields on the screen at once and the file with the next save.
TEST_F(MaterialWindowTest, ASupplierTakenOverFillsTheArticleWhichIsEditedForIt) {
  supplierChoice_.supplierNo = QStringLiteral("70002");
  supplierChoice_.supplierName = QStringLiteral("Elektro Nord");
  supplierChoice_.orderNumber = QStringLiteral("EN-55");
  supplierChoice_.mainGoodsGroup = QStringLiteral("K12");
  supplierChoice_.discountGroup = QStringLiteral("R3");
  supplierChoice_.listPrice = 200;
  supplierChoice_.discount1 = 20;
  supplierChoice_.discount2 = 2.5;
  supplierChoice_.purchasePrice = 156;
  OpenWindow();
  Show("A-1");
  ASSERT_EQ(C().State(), FormState::Idle);
  Find<QToolButton>(QStringLiteral("LieferantButton"))->click();
  // Taken over into a record that was only shown, it would be lost with the next move.
  EXPECT_EQ(C().State(), FormState::Edit);
  EXPECT_EQ(Text("LiefNr"), QStringLiteral("70002"));
  EXPECT_EQ(Text("LiefName"), QStringLiteral("Elektro Nord"));
  EXPECT_EQ(Text("Verkauf"), QStringLiteral("200,00"));
  EXPECT_EQ(Text("Einkauf"), QStringLiteral("156,00"));
  Press(CatalogueButton::Speichern);
  EXPECT_EQ(Stored("A-1", "LiefNr"), QStringLiteral("70002"));
  EXPECT_EQ(Stored("A-1", "Bestell_Nr"), QStringLiteral("EN-55"));
  EXPECT_EQ(Stored("A-1", "Warengr"), QStringLiteral("K12"));
  EXPECT_EQ(Stored("A-1", "Rabattgr"), QStringLiteral("R3"));
  EXPECT_EQ(StoredNumber("A-1", "Rabatt1"), 20);
  EXPECT_EQ(StoredNumber("A-1", "Rabatt2"), 2.5);
  EXPECT_EQ(StoredNumber("A-1", "Einkauf"), 156);
  EXPECT_EQ(Stored("A-1", "Neudatum"), Today());
}

TEST_F(MaterialWindowTest, SavingAnEditedArticleRefreshesItsMainSuppliersPrice) {
  AddPrice("A-1", "70001", 1);
  AddPrice("A-1", "70002", 2);
  AddPrice("B-2", "70003", 3);
  // The cases build on each other. The first sets the price of A-1 and 70001 to 50; the second
  // saves 60 in the article only, so the price is still 50; the third changes B-2, whose supplier
  // 70009 has no price. The expected 50 in the loop would be wrong in another order.
  const struct {
    const char* name;
    bool keeps;
    const char* article;
    double ek;
    std::pair<const char*, const char*> refreshed;  // none: {"", ""}
  } cases[] = {
      {"main supplier's price", true, "A-1", 50, {"A-1", "70001"}},
      {"no supplier prices kept", false, "A-1", 60, {"", ""}},
      {"main supplier without a price", true, "B-2", 70, {"", ""}},
  };
  for (const auto& c : cases) {
    firm_.UseSupplierPrices = c.keeps;
    OpenWindow();
    Show(c.article);
    Press(CatalogueButton::Bearbeiten);
    TypeAndLeave("Einkauf", QString::number(c.ek));
    Press(CatalogueButton::Speichern);
    ASSERT_EQ(StoredNumber(c.article, "Einkauf"), c.ek) << c.name;
    EXPECT_EQ(PriceEk("A-1", "70001"), std::string(c.refreshed.second) == "70001" ? c.ek : 50)
        << c.name;
    EXPECT_EQ(PriceEk("A-1", "70002"), 2) << c.name;
    EXPECT_EQ(PriceEk("B-2", "70003"), 3) << c.name;
    // A missing price is not created by the save, so there are still three records.
    EXPECT_EQ(lip_->RecordCount(), 3) << c.name;
  }
}

TEST_F(MaterialWindowTest, PriceRulesRunWhenAFieldIsLeftOrTheSaveEndsIt) {
  OpenWindow();
  Show("B-2");
  Press(CatalogueButton::Bearbeiten);
  TypeAndLeave("Verkauf", QStringLiteral("100"));
  TypeAndLeave("Rabatt1", QStringLiteral("10"));
  TypeAndLeave("Rabatt2", QStringLiteral("5"));
  // The discounts follow one another: 100 less 10 % is 90, less 5 % is 85,50. Added up to 15 %
  // they would give 85,00.
  EXPECT_EQ(Text("Einkauf"), QStringLiteral("85,50"));
  EXPECT_EQ(Text("KalkEk"), QStringLiteral("85,50"));
  EXPECT_EQ(QString::fromStdString(W().Record().FieldText("Neudatum")), Today());
  TypeAndLeave("Zeit", QStringLiteral("30"));
  EXPECT_EQ(Text("Preiszeit"), QStringLiteral("24,00"));  // 30 minutes at 48 an hour
  // The save button takes no focus: the field still being typed in is left by the save.
  Type("Verkauf", QStringLiteral("200"));
  Press(CatalogueButton::Speichern);
  EXPECT_EQ(StoredNumber("B-2", "Verkauf"), 200);
  // 200 less 10 % is 180, less 5 % is 171. The old 85,50 would be stored if the save did not end
  // the field before writing.
  EXPECT_EQ(StoredNumber("B-2", "Einkauf"), 171);
  EXPECT_EQ(StoredNumber("B-2", "Preiszeit"), 24);
}

TEST_F(MaterialWindowTest, RenumberingWithF2MovesTheArticleUnlessTheNumberExists) {
  AddStock("A-1", "L1", 5, 5);
  AddStock("A-1", "L2", 1, 1);
  // The refused number comes first because it leaves A-1 in place. After the renumbering to A-9
  // there is no A-1 left to show.
  const struct {
    const char* target;
    const char* error;  // nullptr: renumbered
  } cases[] = {
      {"B-2", "Artikelnummer existiert schon! Andere vergeben!"},
      {"A-9", nullptr},
  };
  OpenWindow();
  for (const auto& c : cases) {
    messages_->Clear();
    Show("A-1");
    Press(CatalogueButton::Bearbeiten);
    // Only typed, not left: F2 has to find the new number while the field still has the focus.
    // Leaving it would start other checks first.
    Type("M_Konto", QLatin1String(c.target));
    QTest::keyClick(Find(QStringLiteral("M_Konto")), Qt::Key_F2);
    if (c.error) {
      EXPECT_EQ(Texts(MessageKind::Error), QStringList{QLatin1String(c.error)});
      EXPECT_EQ(Text("M_Konto"), QStringLiteral("A-1"));
      EXPECT_EQ(Stored("A-1", "Bezeichn"), QStringLiteral("Kabel NYM 3x1,5"));
      // A refused number must change nothing, neither the article and its stock nor the record
      // that already has the number.
      EXPECT_EQ(StockOf("A-1"), (QStringList{"L1", "L2"}));
      EXPECT_EQ(Stored("B-2", "Bezeichn"), QStringLiteral("Abzweigdose"));
      Press(CatalogueButton::NichtSpeichern);
    } else {
      EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
      EXPECT_FALSE(Stored("A-1", "Bezeichn").has_value());
      EXPECT_EQ(Stored("A-9", "Bezeichn"), QStringLiteral("Kabel NYM 3x1,5"));
      EXPECT_TRUE(StockOf("A-1").isEmpty());
      // The stock records go with the article, and the user keeps editing it, now under the new
      // number and still with a lock.
      EXPECT_EQ(StockOf("A-9"), (QStringList{"L1", "L2"}));
      EXPECT_EQ(C().State(), FormState::Edit);
      EXPECT_TRUE(C().LockHeld());
      EXPECT_EQ(Text("M_Konto"), QStringLiteral("A-9"));
    }
  }
}

TEST_F(MaterialWindowTest, CopyingTakesTheTurnoverOnlyWhenAsked) {
  AddStock("A-1", "L1", 5, 5);
  chosenMaterial_ = QStringLiteral("A-1");
  const struct {
    const char* target;
    MessageAnswer answer;
    double umsatzJ3, umsatzVJ12;
  } cases[] = {
      {"C-1", MessageAnswer::No, 0, 0},
      {"C-2", MessageAnswer::Yes, 120, 80},
  };
  OpenWindow();
  for (const auto& c : cases) {
    messages_->Clear();
    Press(CatalogueButton::NeuAnlegen);
    // Queued before the button is pressed, because the question comes up while the press is being
    // handled.
    messages_->QueueAnswer(c.answer);
    Press(CatalogueButton::Kopieren);
    EXPECT_EQ(C().State(), FormState::Copy);
    EXPECT_EQ(Text("Bezeichn"), QStringLiteral("Kabel NYM 3x1,5"));
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].text,
              QStringLiteral("Sollen die Umsatzdaten übernommen werden?"));
    TypeAndLeave("M_Konto", QLatin1String(c.target));
    // The copy is written as soon as its own number is left, before any save. From then on it is
    // an ordinary article being edited, which is why the file can be checked here already.
    EXPECT_EQ(C().State(), FormState::Edit) << c.target;
    // All 24 monthly fields are compared. Only month 3 of one series and month 12 of the other may
    // hold a value, and only after a Yes; the other fields of the source are empty.
    for (int n = 1; n <= 12; ++n) {
      const double j = n == 3 ? c.umsatzJ3 : 0, vj = n == 12 ? c.umsatzVJ12 : 0;
      EXPECT_EQ(StoredNumber(c.target, ("UmsatzJ" + std::to_string(n)).c_str()), j) << n;
      EXPECT_EQ(StoredNumber(c.target, ("UmsatzVJ" + std::to_string(n)).c_str()), vj) << n;
    }
    // The stock record is copied whichever answer was given about the turnover.
    EXPECT_EQ(StockOf(c.target), QStringList{"L1"});
    Press(CatalogueButton::Speichern);
  }
  // The source keeps everything.
  EXPECT_EQ(StoredNumber("A-1", "UmsatzJ3"), 120);
  EXPECT_EQ(StockOf("A-1"), QStringList{"L1"});

  // A copy whose number was not changed is refused; a cancelled choice ends the new record.
  Press(CatalogueButton::NeuAnlegen);
  Press(CatalogueButton::Kopieren);
  // Drops the messages from the copying, so that only the refusal is left to compare.
  messages_->Clear();
  Press(CatalogueButton::Speichern);
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList{QStringLiteral("Materialnummer ändern oder \"Nicht speichern\"!")});
  EXPECT_EQ(C().State(), FormState::Copy);
  Press(CatalogueButton::NichtSpeichern);
  // Deleting a copy that has no number of its own yet leaves its source alone.
  Press(CatalogueButton::NeuAnlegen);
  Press(CatalogueButton::Kopieren);
  Press(CatalogueButton::Loeschen);
  Press(CatalogueButton::LoeschenOK);
  EXPECT_EQ(C().State(), FormState::Idle);
  EXPECT_EQ(Stored("A-1", "Bezeichn"), QStringLiteral("Kabel NYM 3x1,5"));
  EXPECT_EQ(StockOf("A-1"), QStringList{"L1"});
  chosenMaterial_.clear();
  Press(CatalogueButton::NeuAnlegen);
  Press(CatalogueButton::Kopieren);
  EXPECT_EQ(C().State(), FormState::Idle);
  // A-1, B-2, C-1 and C-2: the refused, the deleted and the cancelled copy left nothing in the
  // file.
  EXPECT_EQ(file_->RecordCount(), 4);
}

// An article and what belongs to it are deleted completely or not at all. A locked stock record
// makes the first attempt fail, and after the lock is gone the same buttons have to succeed.
TEST_F(MaterialWindowTest, DeletingGoesThroughTheMoverAndAFailureKeepsTheArticle) {
  AddStock("A-1", "L1", 5, 5);
  AddStock("A-1", "L2", 1, 1);
  AddPrice("A-1", "70001", 1);
  OpenWindow();

  // Another workstation holds a stock record of the article.
  const QString helper = QCoreApplication::applicationDirPath() + "/masterdata_lock_holder";
  // The lock has to belong to another process, as one of the test's own would not stand for
  // another workstation. The helper gets the folder, the data file, the 25-character key, then
  // table, field and index number.
  QProcess holder;
  holder.start(helper,
               {QString::fromStdString(lag_->DdfPath()), QString::fromStdString(lag_->Location()),
                TForm_Controll::LeftJustify(QStringLiteral("L2"), 10) +
                    TForm_Controll::LeftJustify(QStringLiteral("A-1"), 15),
                QStringLiteral("LAG_Table"), QStringLiteral("LAGERKEY"), QStringLiteral("2")});
  ASSERT_TRUE(holder.waitForStarted()) << helper.toStdString();
  ASSERT_TRUE(holder.waitForReadyRead(10000));
  // The helper prints the status of its read, and 0 means that it now holds the lock. Deleting
  // before this line has arrived could be quicker than the lock.
  ASSERT_EQ(holder.readLine().trimmed(), QByteArray("0"));
  Show("A-1");
  Press(CatalogueButton::Bearbeiten);
  Press(CatalogueButton::Loeschen);
  Press(CatalogueButton::LoeschenOK);
  // Status 84 is Btrieve's answer for a record in use elsewhere.
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Fehler in der Datei LAG: Status 84\r"
                                       "Der Artikel bleibt unverändert.")});
  EXPECT_EQ(Stored("A-1", "Bezeichn"), QStringLiteral("Kabel NYM 3x1,5"));
  // Only L2 is locked, yet L1 and the price have to be there as well: nothing may be half deleted.
  EXPECT_EQ(StockOf("A-1"), (QStringList{"L1", "L2"}));
  EXPECT_EQ(lip_->RecordCount(), 1);
  EXPECT_EQ(Text("M_Konto"), QStringLiteral("A-1"));
  // The helper reads until its input closes. Closing it ends the process and frees the lock, and
  // the wait makes sure of that before the second attempt.
  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished(10000));

  messages_->Clear();
  Press(CatalogueButton::Loeschen);
  Press(CatalogueButton::LoeschenOK);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
  EXPECT_FALSE(Stored("A-1", "Bezeichn").has_value());
  EXPECT_TRUE(StockOf("A-1").isEmpty());
  EXPECT_EQ(lip_->RecordCount(), 0);
  EXPECT_EQ(Text("M_Konto"), QString());  // the form is empty
  EXPECT_EQ(C().State(), FormState::Idle);
  EXPECT_TRUE(W().Action(CatalogueButton::NeuAnlegen)->isVisible());
}

TEST_F(MaterialWindowTest, TheStockDialogGetsTheArticleAndItsResultIsTakenBack) {
  AddStock("A-1", "L1", 5, 5);
  AddStock("A-1", "L2", 3, 3);
  // Reads the record of A-1 at L1 through index 3, only to get its position. The prepared result
  // returns it as the user's choice, so it has to be a real one from the file.
  lag_->SetIndexNumber(3);
  lag_->Clear();
  lag_->SetFieldValue("L_KONTO", std::string("A-1"));
  lag_->SetFieldValue("LAGERNR", std::string("L1"));
  ASSERT_EQ(lag_->GetEqual(), 0);
  stockResult_.accepted = true;
  stockResult_.totalQuantity = 12;
  stockResult_.averagePurchasePrice = 9.75;
  stockResult_.lastPurchasePrice = 11.5;
  stockResult_.chosenPosition = lag_->Position();
  stockResult_.chosenPlace = QStringLiteral("L1");
  OpenWindow();
  Show("A-1");
  Press(CatalogueButton::Bearbeiten);
  W().Pages()->setCurrentWidget(Find<QWidget>(QStringLiteral("TS_Lager")));
  messages_->QueueAnswer(MessageAnswer::Yes);
  Find<QToolButton>(QStringLiteral("LagerverwaltungButton"))->click();
  ASSERT_EQ(stockInputs_.size(), 1u);
  const masterdata::TLagerInput& input = stockInputs_.front();
  // The dialog has to get the article as it is before any change: main place L2 and purchase price
  // 10, which the result then replaces.
  EXPECT_EQ(input.mode, 'M');
  EXPECT_EQ(input.articleNo, QStringLiteral("A-1"));
  EXPECT_EQ(input.mainPlace, QStringLiteral("L2"));
  EXPECT_EQ(input.searchKey, QStringLiteral("KABEL"));
  EXPECT_EQ(input.description1, QStringLiteral("Kabel NYM 3x1,5"));
  EXPECT_EQ(input.lastPurchasePrice, 10);
  ASSERT_EQ(Texts(MessageKind::Information), QStringList{QStringLiteral("Neuen EK übernehmen?")});
  // The total changed: the article was saved, and is edited again.
  EXPECT_EQ(C().State(), FormState::Edit);
  EXPECT_EQ(StoredNumber("A-1", "Lagermenge"), 12);
  EXPECT_EQ(StoredNumber("A-1", "EinkaufD"), 9.75);
  EXPECT_EQ(Stored("A-1", "LagerPlatz"), QStringLiteral("L1"));
  EXPECT_EQ(StoredNumber("A-1", "Einkauf"), 11.5);
  // Going back from the new purchase price: 11.5 / 0.8 = 14.375, rounded to 14.38.
  EXPECT_NEAR(StoredNumber("A-1", "Verkauf"), 14.38, 1e-8);  // direction V with discount 20
}

TEST_F(MaterialWindowTest, BeendenAsksToSaveChangedDataAndStaysWhenTheSaveFails) {
  const struct {
    const char* name;
    bool newArticle;  // else A-1 edited
    MessageAnswer answer;
    const char* stored;  // A-1's description afterwards
    bool closed;
  } cases[] = {
      {"not saved", false, MessageAnswer::No, "Kabel NYM 3x1,5", true},
      {"save refused", true, MessageAnswer::Yes, "Kabel NYM 3x1,5", false},
      {"saved", false, MessageAnswer::Yes, "Neu geschrieben", true},
  };
  for (const auto& c : cases) {
    OpenWindow();
    messages_->Clear();
    if (c.newArticle) {
      Press(CatalogueButton::NeuAnlegen);
      TypeAndLeave("M_Konto", QStringLiteral("N-5"));
      // Without a search term the save is refused, which is how the case with the answer Yes
      // fails.
      TypeAndLeave("Key", QString());
    } else {
      Show("A-1");
      Press(CatalogueButton::Bearbeiten);
    }
    TypeAndLeave("Bezeichn", QStringLiteral("Neu geschrieben"));
    messages_->QueueAnswer(c.answer);
    Press(CatalogueButton::Beenden);
    ASSERT_FALSE(messages_->Messages().empty()) << c.name;
    // The question is the first message. In the refused case the reason for the refusal follows
    // it, so the number of messages is not compared.
    EXPECT_EQ(messages_->Messages()[0].text, QStringLiteral("Daten wurden geändert! speichern?"))
        << c.name;
    EXPECT_EQ(Stored("A-1", "Bezeichn"), QLatin1String(c.stored)) << c.name;
    // A closed window is only hidden here and can still be asked.
    EXPECT_EQ(W().isVisible(), !c.closed) << c.name;
    EXPECT_FALSE(Stored("N-5", "Bezeichn").has_value()) << c.name;
    // What could not be stored is still on the screen.
    if (!c.closed) {
      EXPECT_EQ(Text("Bezeichn"), QStringLiteral("Neu geschrieben")) << c.name;
    }
  }
}

TEST_F(MaterialWindowTest, MoneyIsShownInEuroAtChoiceAndStoredInDM) {
  // The file keeps DM and the display can change to Euro. With a rate of 2 the stored 100 shows as
  // 50, and 30 typed in Euro is stored as 60.
  firm_.EuroKonv = false;
  firm_.Euro = false;
  firm_.EuroKurs = 2;
  Add("D-1", {{"Key", "DM"}, {"Verkauf", "100"}});
  OpenWindow();
  Show("D-1");
  EXPECT_EQ(Text("Verkauf"), QStringLiteral("100,00"));
  QToolButton* euro = Find<QToolButton>(QStringLiteral("EUROButton"));
  ASSERT_TRUE(euro->isVisible());
  euro->click();
  EXPECT_EQ(Text("Verkauf"), QStringLiteral("50,00"));
  EXPECT_EQ(Find<QLabel>(QStringLiteral("Waehrung1"))->text(), QStringLiteral("EUR"));
  EXPECT_TRUE(Find<QToolButton>(QStringLiteral("DMButton"))->isVisible());
  Press(CatalogueButton::Bearbeiten);
  TypeAndLeave("Verkauf", QStringLiteral("30"));
  Press(CatalogueButton::Speichern);
  EXPECT_EQ(StoredNumber("D-1", "Verkauf"), 60);
  // D-1 has no discount, so the purchase price equals the sales price: 60 as stored, not the 30 on
  // the screen.
  EXPECT_EQ(StoredNumber("D-1", "Einkauf"), 60);  // direction E in the stored currency
}

TEST_F(MaterialWindowTest, ReadOnlyRightsLeaveOnlyLooking) {
  readOnly_ = true;
  OpenWindow();
  Show("A-1");
  EXPECT_FALSE(W().Action(CatalogueButton::NeuAnlegen)->isEnabled());
  EXPECT_FALSE(W().Action(CatalogueButton::Bearbeiten)->isEnabled());
  // isHidden() asks about the button itself. isVisible() would also be false for a button on a
  // page that is not in front, and so would prove nothing.
  EXPECT_TRUE(Find<QToolButton>(QStringLiteral("LagerverwaltungButton"))->isHidden());
  EXPECT_TRUE(Find<QToolButton>(QStringLiteral("NotizButton"))->isHidden());
  EXPECT_FALSE(Find<QToolButton>(QStringLiteral("LieferantButton"))->isEnabled());
  QTest::keyClick(W().Toolbar(), Qt::Key_F3);
  // Called directly, past the hidden button, as F3 is sent past the disabled one: the actions
  // themselves have to refuse, not only their buttons.
  W().StockManagement();
  EXPECT_TRUE(supplierInits_.empty());
  EXPECT_TRUE(stockInputs_.empty());
  EXPECT_TRUE(Find(QStringLiteral("Bezeichn"))->isReadOnly());
}

// Both are found by the article number: the note as a file named after it in the firm's note
// folder, the long text as a record that carries it next to the letter M.
TEST_F(MaterialWindowTest, TheNoteAndTheLongTextBelongToTheArticle) {
  auto ltx = Open(kTableLongText, "LTX_Table");
  ltx->Clear();
  ltx->SetFieldValue("kennung", std::string("M"));
  ltx->SetFieldValue("Pos_konto", std::string("A-1"));
  ltx->SetFieldValue("Naechst", int64_t(1));
  ltx->SetFieldValue("Line1", std::string("Mantelleitung für Innenräume"));
  ltx->SetFieldValue("GueltigeAnz", int64_t(1));
  ASSERT_EQ(ltx->Insert(), 0);
  OpenWindow();
  Show("A-1");
  Find<QToolButton>(QStringLiteral("NotizButton"))->click();
  EXPECT_EQ(notes_, std::vector<QString>{Root() + "Notizen/A-1.TXM|Materialinfo(*.TXM)|*.TXM"});
  Find<QToolButton>(QStringLiteral("LangtextButton"))->click();
  ASSERT_TRUE(W().LongText()->isVisible());
  EXPECT_EQ(W().LongText()->Value(), QStringList{"Mantelleitung für Innenräume"});
  // The same button closes the long text again, and the pages have to be back after it.
  Find<QToolButton>(QStringLiteral("LangtextButton"))->click();
  EXPECT_FALSE(W().LongText()->isVisible());
  EXPECT_TRUE(W().Pages()->isVisible());
}

TEST_F(MaterialWindowTest, TheSearchPanelReadsEqualRingsAndOpensTheFragmentPicker) {
  OpenWindow();
  Press(CatalogueButton::Suchen);
  EXPECT_TRUE(W().SearchPanel()->isVisible());
  EXPECT_FALSE(Find<QWidget>(QStringLiteral("Kopf"))->isVisible());
  QLineEdit* number = Find(QStringLiteral("SuchArtikelnr"));
  EXPECT_TRUE(number->hasFocus());
  QLineEdit* place = Find(QStringLiteral("SuchLagerplatz"));
  EXPECT_FALSE(place->isVisible());
  // Down moves from field to field. The storage place lies in a part of the panel that is closed
  // at first: reaching it opens that part, and going up again closes it.
  QTest::keyClick(number, Qt::Key_Down);
  QTest::keyClick(Find(QStringLiteral("SuchBegriff")), Qt::Key_Down);
  EXPECT_TRUE(place->hasFocus());
  EXPECT_TRUE(place->isVisible());  // the panel grew
  QTest::keyClick(place, Qt::Key_Up);
  EXPECT_FALSE(place->isVisible());
  // The search tree's field opens its tables and lists in the search-tree mode.
  W().ToggleSearchRows();
  // The tables behind the search tree are not open yet. Only the focus in its field opens them and
  // switches the list to the other variant.
  EXPECT_EQ(W().List()->BTR_SUB_Key(), nullptr);
  Find(QStringLiteral("SuchBaum"))->setFocus();
  EXPECT_EQ(W().List()->Variant(), TBTR_ListBox::kSearchVariant);
  EXPECT_NE(W().List()->BTR_SUB_Key(), nullptr);
  EXPECT_NE(W().List()->BTR_SUB_Nr(), nullptr);

  // Nothing typed yet: F2 asks the fragment picker, whose record is opened for editing.
  number->setFocus();
  // Looks up B-2 just for its position, which the replaced fragment picker returns as the record
  // that was picked.
  file_->SetIndexNumber(0);
  file_->SetFieldValue("M_Konto", std::string("B-2"));
  ASSERT_EQ(file_->GetEqual(), 0);
  fragment_ = file_->Position();
  QTest::keyClick(number, Qt::Key_F2);
  EXPECT_EQ(C().State(), FormState::Edit);
  EXPECT_EQ(Text("M_Konto"), QStringLiteral("B-2"));
  EXPECT_FALSE(W().SearchPanel()->isVisible());

  // Enter on a number reads it equal and opens it.
  Press(CatalogueButton::NichtSpeichern);
  Press(CatalogueButton::Suchen);
  // The field is still empty, because the F2 before it took its record from the picker, so exactly
  // A-1 is searched for.
  QTest::keyClicks(number, QStringLiteral("A-1"));
  QTest::keyClick(number, Qt::Key_Return);
  EXPECT_EQ(C().State(), FormState::Edit);
  EXPECT_EQ(Text("M_Konto"), QStringLiteral("A-1"));
}

}  // namespace
