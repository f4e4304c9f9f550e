// The position band's dialogs and the long-text editor on engine files made from the schemas:
// the percentage position's range, cost basis and short text; the fixed-price choice by price
// unit and by key; the title surcharge and line range dialogs; the renumbering choice; the
// supplement release and its place behind the document chooser's "Übernahme"; the long-text
// editor's loading, its Esc and its streams.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "OvcFields.h"
#include "TextStore.h"
#include "VAccess.h"
#include "WKCtrls.h"
#include "WKRichEdit.h"
#include "btrieve_api.h"
#include "editor/forms/FixedPriceDialog.h"
#include "editor/forms/LongTextEditor.h"
#include "editor/forms/PercentDialog.h"
#include "editor/forms/StepDialogs.h"
#include "editor/forms/TitleDialogs.h"
#include "editor/forms/WKCustomBand.h"
#include "projects/forms/WKDocAuswahl.h"

namespace editor_test {
namespace {

using namespace editor;
using Fields = std::map<std::string, TFieldValue>;

// Project number shared by the tests; ProjectKey() pads it, and the project record, the chain
// records and the long-text keys are all filed under that padded form.
const QString kProject = QStringLiteral("4711");

// Left-justified to ten characters. KEY of the project, KOMMNR of the positions and the first part
// of the text key must agree character for character, so they all come from here.
std::string ProjectKey() {
  return TControllKeys::LeftJustify(kProject, 10).toStdString();
}

// Common fixture: SetUp opens the project and position tables and inserts one project record.
// Tests then insert records with Add and chain them with Link, and dialogs work on the same views.
// pos_ is one shared cursor, so each Add, Link, Read or Text moves it, and a test that inspects
// pos_ after a dialog must not call them in between.
class PosDialogsTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    // An ASSERT that fails in the base SetUp only leaves that function, so without this check the
    // code would go on with data files that are not set up.
    if (HasFatalFailure()) return;
    fkt_ = Open(kTableProject);
    pos_ = Open(kTablePosition);
    fkt_->Clear();
    fkt_->SetFieldValue("KEY", ProjectKey());
    ASSERT_EQ(fkt_->Insert(), 0);
    // Kept so that Link and the Show helpers can re-read the project by position, whatever fkt_
    // stood on before.
    projectPos_ = fkt_->Position();
  }

  // Releases the views before the base tears down. The views that only derived fixtures open are
  // listed too; resetting an empty pointer does nothing, so those fixtures need no cleanup of
  // their own for them.
  void TearDown() override {
    for (auto* view : {&fkt_, &pos_, &mat_, &lei_, &ptx_, &pxn_}) view->reset();
    DataFilesTest::TearDown();
  }

  // Opens a table by its id under the name from its table definition. The check is an EXPECT
  // because a function with a return value cannot use ASSERT; a failed open therefore still
  // returns the view, and the collected messages are printed.
  std::unique_ptr<TVAccess> Open(TableId table) {
    auto view = std::make_unique<TVAccess>("T" + std::to_string(table));
    view->SetTableName(TControllTables::TableDef(table)->DdfTable);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  // Inserts a chain record of kind kz with fields (not linked yet); its position.
  uint32_t Add(char kz, const Fields& fields = {}) {
    // Clears what the previous insert or read left in the buffer, so fields the caller does not
    // name do not leak into the new record.
    pos_->Clear();
    pos_->SetFieldValue("KOMMNR", ProjectKey());
    pos_->SetFieldValue("KZ", std::string(1, kz));
    // The running number counts every record the test adds, lots and titles included. The third
    // Add of a test gets 3 even when the first two were a lot and a title, and the expected texts
    // below rely on that.
    pos_->SetFieldValue("POSNR",
                        TControllKeys::JustifyKey(QString::number(++numbers_), 10).toStdString());
    pos_->SetFieldValue("NACHTRAG", std::string("False"));
    // Applied after the defaults, so a caller can replace POSNR or NACHTRAG; a supplement is made
    // by passing "True" here.
    for (const auto& [name, value] : fields) pos_->SetFieldValue(name, value);
    EXPECT_EQ(pos_->Insert(), 0);
    // The view still stands on the new record at this point, which DeletedPosition uses for its
    // Delete.
    return pos_->Position();
  }

  // Links the records in this order and makes the first the project's `ERSTEPOS`; lastNext is
  // the last record's `NAECHST`.
  void Link(const std::vector<uint32_t>& chain, uint32_t lastNext = 0) {
    // For a chain {a, b, c}, b gets VOR = a, SELBST = b and NAECHST = c; a gets VOR = 0 and c gets
    // NAECHST = lastNext, where 0 ends the chain. Positions exist only after the insert, so the
    // links need this second pass.
    for (size_t i = 0; i < chain.size(); ++i) {
      pos_->SetPosition(chain[i]);
      ASSERT_EQ(pos_->GetDirect(), 0);
      pos_->SetFieldValue("VOR", int64_t(i == 0 ? 0 : chain[i - 1]));
      pos_->SetFieldValue("SELBST", int64_t(chain[i]));
      pos_->SetFieldValue("NAECHST", int64_t(i + 1 < chain.size() ? chain[i + 1] : lastNext));
      ASSERT_EQ(pos_->Update(), 0);
    }
    fkt_->SetPosition(projectPos_);
    ASSERT_EQ(fkt_->GetDirect(), 0);
    // An empty chain stores 0. A later Link points the project at its own chain, and the records
    // of an earlier one stay in the table unreachable from the project.
    fkt_->SetFieldValue("ERSTEPOS", int64_t(chain.empty() ? 0 : chain.front()));
    ASSERT_EQ(fkt_->Update(), 0);
  }

  // Returns the shared pos_ itself, not a copy: the next Read or Add changes what the reference
  // shows.
  TVAccess& Read(uint32_t position) {
    pos_->Clear();
    pos_->SetPosition(position);
    EXPECT_EQ(pos_->GetDirect(), 0);
    return *pos_;
  }

  // Reads the record from the file again, so the result is what was stored and not what a dialog
  // left in a buffer.
  std::string Text(uint32_t position, const char* field) { return Read(position).FieldText(field); }

  // Inserts a record and deletes it at once. The position was valid once but has no record now, so
  // a chain link to it makes the next direct read fail. It also uses up one running number.
  uint32_t DeletedPosition() {
    const uint32_t position = Add('P');
    EXPECT_EQ(pos_->Delete(), 0);
    return position;
  }

  // Takes the current settings, changes the one flag and puts them back, so the other firm
  // settings keep their values.
  void SetMitPreisEinh(bool on) {
    TControllFirmSettings firm = controll_.FirmSettings();
    firm.Mit_PreisEinh = on;
    controll_.SetFirmSettings(firm);
  }

  std::unique_ptr<TVAccess> fkt_, pos_, mat_, lei_, ptx_, pxn_;
  uint32_t projectPos_ = 0;
  int numbers_ = 0;
};

// Finds a control by its Qt object name, so the tests depend on names such as "Weiter", "Beenden"
// and "OK". A missing control is recorded as a failure with the name that was looked for.
template <typename T>
T* Child(const QWidget& parent, const char* name) {
  T* child = parent.findChild<T*>(QLatin1String(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

void Key(QWidget* widget, Qt::Key key) {
  QTest::keyClick(widget, key);
}

// A double click on row of list; an item view takes it only on the item it was pressed on.
void DoubleClick(QListWidget* list, int row) {
  // The item's rectangle is in viewport coordinates; a row that is scrolled out of sight would put
  // the click outside the viewport.
  list->scrollToItem(list->item(row));
  const QPoint at = list->visualItemRect(list->item(row)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// ---- The percentage position

class PercentDialogTest : public PosDialogsTest {
 protected:
  // The dialog shown on the record at position of a chain.
  TDocProzPos& Show(uint32_t position, bool noShortText) {
    fkt_->SetPosition(projectPos_);
    EXPECT_EQ(fkt_->GetDirect(), 0);
    // Link leaves pos_ on the last record of the chain, so the wanted record is read again just
    // before the dialog gets the view. The dialog writes into this view, and the tests look at
    // pos_ afterwards.
    Read(position);
    dialog_ = std::make_unique<TDocProzPos>(controll_);
    dialog_->InitFromPosition(*fkt_, *pos_, noShortText);
    dialog_->show();
    return *dialog_;
  }

  QStringList Lines() const {
    QStringList lines;
    for (int i = 0; i < dialog_->PosBox()->count(); ++i)
      lines << dialog_->PosBox()->item(i)->text();
    return lines;
  }

  // Fields 0 to 2 are lot, title and position number of the start, fields 3 to 5 the same for the
  // end.
  QStringList Range() const {
    QStringList range;
    for (int i = 0; i < 6; ++i) range << dialog_->Field(i)->text();
    return range;
  }

  std::unique_ptr<TDocProzPos> dialog_;
};

// Of the six chained records only two are listed: the lot, the title, the subtotal with KENNUNG
// "Z" and the text record are left out. The numbers 3 and 6 come from the order of the Add calls.
TEST_F(PercentDialogTest, ListsThePositionsOfTheChainUpToAFailedRead) {
  const uint32_t lot = Add('L', {{"LOSNR", std::string("01")}});
  const uint32_t title = Add('T', {{"LOSNR", std::string("01")}, {"TITELNR", std::string("1")}});
  const uint32_t a = Add('P', {{"LOSNR", std::string("01")},
                               {"TITELNR", std::string("1")},
                               {"POSBEZ1", std::string("Wand")},
                               {"POSBEZ2", std::string("verputzen")}});
  const uint32_t subtotal =
      Add('P', {{"KENNUNG", std::string("Z")}, {"POSBEZ1", std::string("S")}});
  const uint32_t text = Add('X', {{"POSBEZ1", std::string("Hinweis")}});
  const uint32_t percent =
      Add('P', {{"POSBEZ1", std::string("Zuschlag")}, {"EM", std::string("%")}});
  // The last record points to a deleted one, so the walk ends in a failed read; the lines
  // collected up to there must remain.
  Link({lot, title, a, subtotal, text, percent}, DeletedPosition());

  Show(percent, false);
  // The second line ends in a blank because the two description fields are joined by one and
  // POSBEZ2 is empty.
  EXPECT_EQ(Lines(), QStringList({QStringLiteral("01 | 1 | 3 | Wand verputzen"),
                                  QStringLiteral(" |  | 6 | Zuschlag ")}));
}

TEST_F(PercentDialogTest, AChainOfLotsAndTitlesGivesAnEmptyList) {
  const uint32_t lot = Add('L');
  const uint32_t title = Add('T');
  Link({lot, title});
  // Added after Link on purpose: the dialog's own record is not in the chain, so it cannot appear
  // in the list.
  const uint32_t percent = Add('P');
  Show(percent, true);
  EXPECT_EQ(dialog_->PosBox()->count(), 0);
  // A double click without a line does nothing.
  dialog_->PositionChosen(0);
  EXPECT_EQ(Range(), QStringList(6, QString()));
}

TEST_F(PercentDialogTest, ClicksSetTheRangeAndAThirdStartsANewOne) {
  std::vector<uint32_t> chain;
  // The explicit POSNR replaces the running number, so the expected range can name 10, 20 and 30.
  for (const char* number : {"10", "20", "30"})
    chain.push_back(Add('P', {{"LOSNR", std::string("02")},
                              {"TITELNR", std::string("5")},
                              {"POSNR", std::string(number)},
                              {"POSBEZ1", std::string("Pos")}}));
  Link(chain);
  Show(chain[0], false);
  ASSERT_EQ(dialog_->PosBox()->count(), 3);
  const QString two = QStringLiteral("02"), five = QStringLiteral("5");
  const struct {
    int row;
    QStringList range;
  } clicks[] = {
      {0, {two, five, QStringLiteral("10"), {}, {}, {}}},
      {1, {two, five, QStringLiteral("10"), two, five, QStringLiteral("20")}},
      {2, {two, five, QStringLiteral("30"), {}, {}, {}}},
  };
  // All three clicks go to the same dialog, and each expected range builds on the one before: 10
  // alone, then 10 to 20, then 30 alone with the end emptied. The rows cannot be reordered.
  for (const auto& c : clicks) {
    DoubleClick(dialog_->PosBox(), c.row);
    EXPECT_EQ(Range(), c.range) << "row " << c.row;
  }
}

// With noShortText set, the sign of MENGE01 picks the text: 5 gives "Zuschlag", while -5 and also
// 0 give "Abschlag". Without it, the position's own text stays even for -5.
TEST_F(PercentDialogTest, WeiterWritesRangeUnitBasisAndTheShortTextByTheSign) {
  const struct {
    double percent;
    bool noShortText;
    std::string posBez1;
  } cases[] = {
      {5, true, "Zuschlag"},
      {-5, true, "Abschlag"},
      {0, true, "Abschlag"},
      {-5, false, "Eigener Text"},
  };
  for (const auto& c : cases) {
    const uint32_t position = Add('P', {{"MENGE01", c.percent},
                                        {"POSBEZ1", std::string("Eigener Text")},
                                        {"VON_BIS_ART", std::string(" ")}});
    // Each case links its record as a chain of one, which replaces the chain of the previous case.
    Link({position});
    Show(position, c.noShortText);
    dialog_->Field(0)->setText(QStringLiteral("01"));
    dialog_->Field(2)->setText(QStringLiteral("1"));
    dialog_->Field(5)->setText(QStringLiteral("9"));
    QTest::mouseClick(Child<QPushButton>(*dialog_, "Weiter"), Qt::LeftButton);
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    // Read straight from the view the dialog worked on; no re-read from the file comes in between.
    EXPECT_EQ(pos_->FieldText("POSBEZ1"), c.posBez1) << c.percent;
    EXPECT_EQ(pos_->FieldText("EM"), "%");
    // The record started with a blank basis and no basis button was pressed, so "@" is what Weiter
    // writes for that default.
    EXPECT_EQ(pos_->FieldText("VON_BIS_ART"), "@");
    EXPECT_EQ(pos_->FieldText("VP_LOSNR"), "01");
    EXPECT_EQ(pos_->FieldText("VP_POSNR"), "1");
    EXPECT_EQ(pos_->FieldText("BP_POSNR"), "9");
    // Field 3 was never filled, and its record field stays empty rather than taking over the lot
    // of the start.
    EXPECT_EQ(pos_->FieldText("BP_LOSNR"), "");
  }
}

// A record can hold a basis whose button is not offered. The hidden button carries the value
// through the dialog, so "M" survives Weiter instead of turning into the visible total basis.
TEST_F(PercentDialogTest, AStoredCostBasisStaysHiddenAndIsWrittenBack) {
  const uint32_t position = Add('P', {{"VON_BIS_ART", std::string("M")},
                                      {"VP_POSNR", std::string("3")},
                                      {"BP_POSNR", std::string("7")}});
  Link({position});
  Show(position, false);
  EXPECT_TRUE(dialog_->BasisButton(TDocProzPos::kMaterial)->isChecked());
  EXPECT_FALSE(dialog_->BasisButton(TDocProzPos::kMaterial)->isVisible());
  EXPECT_FALSE(dialog_->BasisButton(TDocProzPos::kTotal)->isChecked());
  EXPECT_TRUE(dialog_->BasisButton(TDocProzPos::kTotal)->isVisible());
  EXPECT_EQ(Range(), QStringList({{}, {}, QStringLiteral("3"), {}, {}, QStringLiteral("7")}));
  dialog_->Weiter();
  EXPECT_EQ(pos_->FieldText("VON_BIS_ART"), "M");
  EXPECT_EQ(pos_->FieldText("VP_POSNR"), "3");
}

TEST_F(PercentDialogTest, WithNoBasisPressedTheFieldIsNotWritten) {
  const uint32_t position = Add('P', {{"VON_BIS_ART", std::string("X")}});
  Link({position});
  Show(position, false);
  // The stored "X" belongs to no basis checked here. For none to be pressed after this click, the
  // total button must already have been down, so the click releases it and Weiter leaves the field
  // alone.
  QTest::mouseClick(dialog_->BasisButton(TDocProzPos::kTotal), Qt::LeftButton);
  dialog_->Weiter();
  EXPECT_EQ(pos_->FieldText("VON_BIS_ART"), "X");
}

// The record is chosen so that Weiter would change it: EM is empty and would become "%", and -5
// with noShortText would replace the text. Beenden must do neither.
TEST_F(PercentDialogTest, BeendenLeavesTheRecordAsItWas) {
  const uint32_t position = Add('P', {{"MENGE01", -5.0}, {"EM", std::string("")}});
  Link({position});
  Show(position, true);
  // Taken after the dialog was initialised, and as raw bytes, so a write to any field by the edits
  // or by Beenden shows up without naming the field.
  const std::vector<uint8_t> before(pos_->RecordBuffer(),
                                    pos_->RecordBuffer() + pos_->BufferSize());
  dialog_->Field(2)->setText(QStringLiteral("1"));
  QTest::mouseClick(dialog_->BasisButton(TDocProzPos::kTotal), Qt::LeftButton);
  QTest::mouseClick(Child<QPushButton>(*dialog_, "Beenden"), Qt::LeftButton);
  EXPECT_EQ(dialog_->result(), QDialog::Rejected);
  EXPECT_EQ(std::vector<uint8_t>(pos_->RecordBuffer(), pos_->RecordBuffer() + pos_->BufferSize()),
            before);
}

// ---- The fixed-price choice

class FixedPriceTest : public PosDialogsTest {
 protected:
  void SetUp() override {
    PosDialogsTest::SetUp();
    if (HasFatalFailure()) return;
    mat_ = Open(kTableMaterial);
    lei_ = Open(kTableService);
  }

  // Stores fixed prices of 100n - 50, that is 50, 150, 250 up to 950. They differ from the sale
  // price 400 and the works price 120, so a wrong field shows in the result.
  void AddMaterial(const char* number, double priceUnit) {
    mat_->Clear();
    mat_->SetFieldValue("M_KONTO", std::string(number));
    for (int n = 1; n <= 10; ++n) mat_->SetFieldValue("FESTPR" + std::to_string(n), 100.0 * n - 50);
    mat_->SetFieldValue("VERKAUF", 400.0);
    mat_->SetFieldValue("WERKPREIS", 120.0);
    mat_->SetFieldValue("PREISEINHEIT", priceUnit);
    ASSERT_EQ(mat_->Insert(), 0);
  }

  // Fixed prices are 10n, from 10 to 100, and the sale price is 77. No price unit is set.
  void AddService(const char* number) {
    lei_->Clear();
    lei_->SetFieldValue("L_KONTO", std::string(number));
    for (int n = 1; n <= 10; ++n) lei_->SetFieldValue("FESTPR" + std::to_string(n), 10.0 * n);
    lei_->SetFieldValue("VK", 77.0);
    ASSERT_EQ(lei_->Insert(), 0);
  }

  // Builds a new dialog for each call, so no selection or result carries over between cases. Kind
  // 'M' goes with the material table, 'S' with the service table.
  TForm_Festpreis& Show(QChar kind, const char* number) {
    dialog_ = std::make_unique<TForm_Festpreis>(controll_);
    dialog_->SetKind(kind, QString::fromLatin1(number));
    dialog_->show();
    return *dialog_;
  }

  std::unique_ptr<TForm_Festpreis> dialog_;
};

TEST_F(FixedPriceTest, ReturnTakesTheSelectedFixedPricePerPriceUnit) {
  AddMaterial("M-100", 100);
  AddMaterial("M-0", 0);
  const struct {
    const char* number;
    bool perPriceUnit;
    double price;
  } cases[] = {
      {"M-100", true, 2.50},  // 250 per 100
      {"M-100", false, 250},  // prices per piece
      {"M-0", true, 250},     // a price unit of 0 counts as 1
      {"M-404", true, 0},     // not in the catalogue: zeros
  };
  for (const auto& c : cases) {
    // Set before the dialog is built, so it sees this case's flag whenever it reads the firm
    // settings.
    SetMitPreisEinh(c.perPriceUnit);
    Show(u'M', c.number);
    // Row 2 is the third fixed price: 100 * 3 - 50 = 250, which a price unit of 100 turns into
    // 2.50.
    dialog_->PriceList()->setCurrentRow(2);
    Key(dialog_->PriceList(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(dialog_->Price(), c.price) << c.number << " " << c.perPriceUnit;
    EXPECT_EQ(dialog_->ResultKind(), TForm_Festpreis::kFixedPrice);
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  }
}

TEST_F(FixedPriceTest, KeysAndDoubleClicksTakeTheOtherPrices) {
  AddMaterial("M-100", 100);
  AddService("S-1");
  SetMitPreisEinh(true);
  // With a price unit of 100, V gives 400 / 100 = 4.00, S gives 120 / 100 = 1.20, and row 9 gives
  // 950 / 100 = 9.50. The result kinds are 0 for a fixed price, 1 for the sale price and 2 for the
  // special price. S on a service still closes the dialog, with price 0 and kind 2.
  const struct {
    QChar kind;
    const char* number;
    std::function<void(TForm_Festpreis&)> take;
    double price;
    uint8_t resultKind;
  } cases[] = {
      {u'M', "M-100", [](TForm_Festpreis& d) { Key(d.PriceList(), Qt::Key_V); }, 4.00, 1},
      {u'M', "M-100", [](TForm_Festpreis& d) { Key(d.PriceList(), Qt::Key_S); }, 1.20, 2},
      {u'M', "M-100",
       [](TForm_Festpreis& d) { QTest::mouseDClick(d.SpecialPriceField(), Qt::LeftButton); }, 1.20,
       2},
      {u'M', "M-100", [](TForm_Festpreis& d) { DoubleClick(d.PriceList(), 9); }, 9.50, 0},
      // A service's sale price undivided; it has no special purchase price.
      {u'S', "S-1", [](TForm_Festpreis& d) { Key(d.PriceList(), Qt::Key_V); }, 77, 1},
      {u'S', "S-1",
       [](TForm_Festpreis& d) { QTest::mouseDClick(d.SalePriceField(), Qt::LeftButton); }, 77, 1},
      {u'S', "S-1", [](TForm_Festpreis& d) { Key(d.PriceList(), Qt::Key_S); }, 0, 2},
      {u'M', "M-100",
       [](TForm_Festpreis& d) {
         QTest::mouseClick(Child<QPushButton>(d, "Beenden"), Qt::LeftButton);
       },
       0, 0},
  };
  // The cases hold functions, which cannot be printed, so the index names the one that failed.
  int i = 0;
  for (const auto& c : cases) {
    Show(c.kind, c.number);
    c.take(*dialog_);
    // Beenden ends with Accepted as well, with price 0 and kind 0, so the dialog code alone does
    // not tell a caller that a price was chosen.
    EXPECT_EQ(dialog_->result(), QDialog::Accepted) << i;
    EXPECT_DOUBLE_EQ(dialog_->Price(), c.price) << i;
    EXPECT_EQ(dialog_->ResultKind(), c.resultKind) << i;
    ++i;
  }
}

TEST_F(FixedPriceTest, TheServiceVariantShowsNoSpecialPrice) {
  AddService("S-1");
  Show(u'S', "S-1");
  EXPECT_EQ(Child<QLabel>(*dialog_, "TitleLabel")->text(), QStringLiteral("Leistung"));
  EXPECT_FALSE(dialog_->SpecialPriceField()->isVisible());
  EXPECT_EQ(dialog_->SalePriceField()->text(), QStringLiteral("77,00"));
  // Only the end of the line is compared, as the price is preceded by other text. Service prices
  // are shown undivided, here FESTPR1 = 10.
  EXPECT_TRUE(dialog_->PriceList()->item(0)->text().endsWith(QStringLiteral("10,00")));
}

TEST_F(FixedPriceTest, PlacedAboveAndLeftOfTheCornerButNotOffTheScreen) {
  Show(u'M', "M-1");
  // Measured after show() and with the window frame, because PlaceAt is checked against the
  // frame's geometry.
  const QSize size = dialog_->frameSize();
  // The point is where the lower right corner goes: width + 300 less the width leaves 300. For
  // (20, 20) the difference would be negative, and the position stops at 10 on both axes.
  dialog_->PlaceAt(QPoint(size.width() + 300, size.height() + 200));
  EXPECT_EQ(dialog_->frameGeometry().topLeft(), QPoint(300, 200));
  dialog_->PlaceAt(QPoint(20, 20));
  EXPECT_EQ(dialog_->frameGeometry().topLeft(), QPoint(10, 10));
}

// ---- The title surcharge and the line range

TEST(TitleDialogsTest, TitleSurchargeOkAndCancel) {
  // Both buttons leave the value and the kind as last entered, so after Abbrechen AAWert is still
  // -12.5. Only SaveOK tells a caller whether to use them.
  for (const bool ok : {true, false}) {
    TTitelZuAb dialog;
    dialog.SetTitelNr(QStringLiteral("1.03"));
    dialog.SetAAWert(5);
    dialog.SetAufAbProz(true);
    dialog.show();
    EXPECT_EQ(dialog.focusWidget(), dialog.ValueField());
    // Replaces the preset 5 while the dialog is open; the negative fraction shows that sign and
    // decimals survive.
    dialog.SetAAWert(-12.5);
    QTest::mouseClick(dialog.AmountButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.PercentButton()->isChecked());
    QTest::mouseClick(Child<QPushButton>(dialog, ok ? "OK" : "Abbrechen"), Qt::LeftButton);
    EXPECT_EQ(dialog.SaveOK(), ok);
    EXPECT_DOUBLE_EQ(dialog.AAWert(), -12.5);
    EXPECT_FALSE(dialog.AufAbProz());
  }
}

TEST(TitleDialogsTest, WritingTheKindSelectsOneButton) {
  TTitelZuAb dialog;
  // A new dialog starts with percent selected and SaveOK false, so closing it without OK cannot
  // pass for a confirmation.
  EXPECT_TRUE(dialog.AufAbProz());
  EXPECT_FALSE(dialog.SaveOK());
  dialog.SetAufAbProz(false);
  EXPECT_TRUE(dialog.AmountButton()->isChecked());
  EXPECT_FALSE(dialog.PercentButton()->isChecked());
  dialog.SetAufAbProz(true);
  EXPECT_TRUE(dialog.PercentButton()->isChecked());
  EXPECT_FALSE(dialog.AmountButton()->isChecked());
}

TEST(TitleDialogsTest, LineRangeOkTakesTheFieldsAndCancelKeepsThePresets) {
  // Unlike the title surcharge, this dialog takes its fields over only on OK: with 12 typed over
  // the preset 7, OK yields 12 and Abbrechen yields 7.
  const struct {
    const char* button;
    QString typedTo;
    bool ok;
    int to;
  } cases[] = {
      {"OK", {}, true, 7},  // unchanged: the presets
      {"OK", QStringLiteral("12"), true, 12},
      {"Abbrechen", QStringLiteral("12"), false, 7},
  };
  for (const auto& c : cases) {
    TZwSummeForm dialog;
    EXPECT_EQ(dialog.FromLine(), 0);
    dialog.SetFromLine(1);
    dialog.SetToLine(7);
    dialog.show();
    // The preset must have reached the input field, or OK without typing could not return 7.
    EXPECT_EQ(dialog.ToField()->AsInteger(), 7);
    if (!c.typedTo.isEmpty()) dialog.ToField()->SetAsString(c.typedTo);
    QTest::mouseClick(Child<QPushButton>(dialog, c.button), Qt::LeftButton);
    EXPECT_EQ(dialog.Ok(), c.ok) << c.button;
    EXPECT_EQ(dialog.FromLine(), 1);
    EXPECT_EQ(dialog.ToLine(), c.to) << c.button;
  }
}

// ---- The renumbering choice

TEST(StepsDialogTest, ReturnTakesTheChoiceAndEscCancels) {
  const struct {
    int choice;  // 0: untouched
    Qt::Key key;
    int result;
  } cases[] = {
      {0, Qt::Key_Return, TStepsDlg::kOnes},
      {0, Qt::Key_Escape, TStepsDlg::kCancelled},
      {TStepsDlg::kTens, Qt::Key_Return, TStepsDlg::kTens},
      {TStepsDlg::kOnesFromNumber, Qt::Key_Enter, TStepsDlg::kOnesFromNumber},
      {TStepsDlg::kTens, Qt::Key_Escape, TStepsDlg::kCancelled},
  };
  for (const auto& c : cases) {
    TStepsDlg dialog;
    // The result is already kOnes before the dialog is shown. Esc therefore has to overwrite it
    // with kCancelled, or a cancelled dialog would look like a choice.
    EXPECT_EQ(dialog.Result(), TStepsDlg::kOnes);
    dialog.show();
    QWidget* target = &dialog;
    if (c.choice) {
      QTest::mouseClick(dialog.Choice(c.choice), Qt::LeftButton);
      // After the click the key goes to the chosen button, as it would with real focus, so this
      // also covers keys that reach the dialog through a child control.
      target = dialog.Choice(c.choice);
    }
    Key(target, c.key);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Result(), c.result) << c.choice << " " << c.key;
  }
}

// ---- The supplement release

class SupplementTest : public PosDialogsTest {
 protected:
  // The chooser's "Übernahme" opens the supplement dialog, as the program wires it.
  TDocAuswahl::SupplementDialog supplement_ = &ShowSupplementDialog;

  // n supplement positions behind a normal one, linked.
  std::vector<uint32_t> AddSupplements(int n) {
    // The normal position is chain[0], so table row i belongs to chain[i + 1]. The quantities fit
    // together: 2.5 * 10 = 25.
    std::vector<uint32_t> chain{Add('P', {{"POSBEZ1", std::string("normal")}})};
    for (int i = 0; i < n; ++i)
      chain.push_back(Add('P', {{"POSBEZ1", std::string("Mehrleistung")},
                                {"POSBEZ2", std::string("Keller")},
                                {"MENGE01", 2.5},
                                {"EM", std::string("m2")},
                                {"EPREIS", 10.0},
                                {"GESAMT", 25.0},
                                {"NACHTRAG", std::string("True")}}));
    Link(chain);
    return chain;
  }

  // Reads ERSTEPOS from the project again, so the dialog starts at the chain that was linked last.
  TSetNachtrag& Show() {
    fkt_->SetPosition(projectPos_);
    EXPECT_EQ(fkt_->GetDirect(), 0);
    dialog_ = std::make_unique<TSetNachtrag>(controll_);
    dialog_->SetFirstPosition(int(std::stoul(fkt_->FieldText("ERSTEPOS"))));
    dialog_->show();
    return *dialog_;
  }

  // Column 0 holds the check box that marks a row for release.
  void Mark(int row) { dialog_->Table()->item(row, 0)->setCheckState(Qt::Checked); }

  // Goes through Text and so re-reads each record from the file, in chain order with the normal
  // position first.
  std::vector<std::string> Flags(const std::vector<uint32_t>& chain) {
    std::vector<std::string> flags;
    for (uint32_t position : chain) flags.push_back(Text(position, "NACHTRAG"));
    return flags;
  }

  std::unique_ptr<TSetNachtrag> dialog_;
};

TEST_F(SupplementTest, ListsTheSupplementPositions) {
  const std::vector<uint32_t> chain = AddSupplements(2);
  Show();
  ASSERT_EQ(dialog_->Rows().size(), 2u);
  const TSetNachtrag::Row& row = dialog_->Rows()[0];
  EXPECT_EQ(row.record, chain[1]);
  // The normal position took number 1, so the first supplement is 2. The stored number is padded,
  // hence the trim.
  EXPECT_EQ(row.posNr.trimmed(), QStringLiteral("2"));
  EXPECT_EQ(row.description, QStringLiteral("Mehrleistung Keller"));
  EXPECT_EQ(row.unit, QStringLiteral("m2"));
  EXPECT_DOUBLE_EQ(row.total, 25);
  EXPECT_FALSE(row.takeOver);
  EXPECT_EQ(dialog_->Table()->item(0, 2)->text().trimmed(), QStringLiteral("2,50"));
  EXPECT_EQ(dialog_->Table()->item(0, 0)->flags() & Qt::ItemIsEditable, Qt::NoItemFlags);
}

TEST_F(SupplementTest, BeendenReleasesTheMarkedRowsOnly) {
  const std::vector<uint32_t> chain = AddSupplements(3);
  Show();
  // Row 1 is the second supplement, chain[2], so only the third flag turns to "False".
  Mark(1);
  QTest::mouseClick(Child<QPushButton>(*dialog_, "Beenden"), Qt::LeftButton);
  EXPECT_EQ(Flags(chain), (std::vector<std::string>{"False", "True", "False", "True"}));
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty());
}

TEST_F(SupplementTest, AnEmptyTableAndTheCloseBoxChangeNothing) {
  // With n = 0 the chain has just the normal position and Beenden finds no rows. With n = 2 every
  // row is marked first, so a release by the close box would show in the flags.
  for (const int n : {0, 2}) {
    const std::vector<uint32_t> chain = AddSupplements(n);
    const std::vector<std::string> before = Flags(chain);
    Show();
    EXPECT_EQ(int(dialog_->Rows().size()), n);
    if (n == 0) {
      dialog_->Beenden();
    } else {
      dialog_->MarkAll();
      dialog_->close();
    }
    EXPECT_EQ(Flags(chain), before) << n;
  }
}

TEST_F(SupplementTest, TakesMoreThanFiveHundredSupplements) {
  const std::vector<uint32_t> chain = AddSupplements(501);
  Show();
  ASSERT_EQ(dialog_->Rows().size(), 501u);
  dialog_->MarkAll();
  // MarkAll ends on the last row, index 500 of 501. The checks below take the last and the first
  // supplement, so a release that stopped part way would be noticed.
  EXPECT_EQ(dialog_->Table()->currentRow(), 500);
  dialog_->Beenden();
  EXPECT_EQ(Text(chain.back(), "NACHTRAG"), "False");
  EXPECT_EQ(Text(chain[1], "NACHTRAG"), "False");
}

TEST_F(SupplementTest, AFailedUpdateIsReportedAndTheRecordStaysASupplement) {
  const std::vector<uint32_t> chain = AddSupplements(1);
  Show();
  dialog_->MarkAll();
  {
    // While the tap exists, each update is answered with status 84; other operations return no
    // status of their own and go on as usual. The block ends it before the record is read back.
    controll_test::EngineTap tap([](uint16_t operation, const char*) -> std::optional<int16_t> {
      if (operation == btrieve::op::kUpdate) return int16_t(84);
      return std::nullopt;
    });
    dialog_->Beenden();
  }
  // The message names the position by its number, 2 for the first supplement, together with the
  // engine status.
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList(QStringLiteral("Diese Nachträge konnten nicht freigegeben werden:\r\n\r\n"
                                       "Position 2: Status 84")));
  EXPECT_EQ(Text(chain[1], "NACHTRAG"), "True");
}

TEST_F(SupplementTest, TheChoosersSupplementButtonOpensItWithTheFirstChainPosition) {
  const std::vector<uint32_t> chain = AddSupplements(1);
  auto titles = Open(kTableTitle);
  auto lots = Open(kTableLot);
  // The chooser takes the first chain position from the project record fkt_ stands on, so that
  // record has to be current.
  fkt_->SetPosition(projectPos_);
  ASSERT_EQ(fkt_->GetDirect(), 0);
  {
    // With the real dialog function only the button's state is checked; the click is left to the
    // recording function below.
    TDocAuswahl chooser(controll_, *pos_, *titles, *lots, *fkt_, supplement_);
    EXPECT_TRUE(Child<QToolButton>(chooser, "UebernahmeButton")->isEnabled());
  }
  // Empty until the callback runs, so a click that opens nothing differs from one that passes
  // position 0.
  std::optional<int> opened;
  QWidget* owner = nullptr;
  const TDocAuswahl::SupplementDialog recording = [&](TForm_Controll&, QWidget* o, int first) {
    opened = first;
    owner = o;
  };
  {
    TDocAuswahl chooser(controll_, *pos_, *titles, *lots, *fkt_, recording);
    auto* button = Child<QToolButton>(chooser, "UebernahmeButton");
    button->click();
    EXPECT_EQ(opened, std::optional<int>(int(chain[0])));
    EXPECT_EQ(owner, &chooser);
    // The button must not stay pressed once the supplement dialog has returned.
    EXPECT_FALSE(button->isChecked());
  }
}

// ---- The long-text editor

class LongTextEditorTest : public PosDialogsTest {
 protected:
  void SetUp() override {
    PosDialogsTest::SetUp();
    if (HasFatalFailure()) return;
    ptx_ = Open(kTablePositionText);
    pxn_ = Open(kTablePositionTextRich);
    band_ = std::make_unique<TWKCustomBand>(nullptr, nullptr, nullptr);
    // The band is the field's Qt parent and deletes it, so field_ is a plain pointer that is valid
    // only as long as band_.
    field_ = new TWKRichEdit(band_.get());
    field_->resize(300, 40);
    // The trailing blanks are deliberate: used as a start text, this must appear without them.
    field_->setPlainText(QStringLiteral("Kurztext der Position   "));
  }

  void TearDown() override {
    // The editor was built on the band and its field, so it goes first; the band then takes the
    // field with it.
    editor_.reset();
    band_.reset();
    PosDialogsTest::TearDown();
  }

  // Within this fixture this hides the free function Key that sends key strokes, which is why the
  // tests here call QTest::keyClick directly.
  static TLongTextEditor::TextKey Key(const char* posNr) {
    return {QString::fromStdString(ProjectKey()), QString::fromLatin1(posNr), QStringLiteral("1"),
            QStringLiteral("01"), QStringLiteral("T")};
  }

  void Store(bool rich, const char* posNr, const QString& text) {
    QTextDocument doc;
    doc.setPlainText(text);
    // The parts are passed by name because the store takes the kind first and the project last,
    // unlike the list in Key. A mixed-up order would file the text under another key.
    const TLongTextEditor::TextKey k = Key(posNr);
    TextStore store;
    const TextSaveResult saved =
        rich
            ? store.SaveRTFText(*pxn_, k.kind, k.losNr, k.titelNr, k.posNr, k.kommNr, doc)
            : store.SavePlainText(false, *ptx_, k.kind, k.losNr, k.titelNr, k.posNr, k.kommNr, doc);
    ASSERT_TRUE(saved.Ok());
  }

  TLongTextEditor& Create() {
    editor_ = std::make_unique<TLongTextEditor>(band_.get(), field_, 100, 100);
    return *editor_;
  }

  QString Shown() const { return editor_->Edit()->toPlainText(); }

  std::unique_ptr<TWKCustomBand> band_;
  TWKRichEdit* field_ = nullptr;
  std::unique_ptr<TLongTextEditor> editor_;
};

TEST_F(LongTextEditorTest, LoadsRichTextFirstThenPlainTextThenTheStartText) {
  Store(true, "1", QStringLiteral("Reich"));
  Store(false, "1", QStringLiteral("Schlicht eins"));
  Store(false, "2", QStringLiteral("Schlicht zwei"));
  // Position 1 has both texts and shows the rich one. Position 2 has only plain text, which wins
  // over the short text although that was asked for. Position 3 has neither, so the flag decides
  // between the trimmed short text and an empty editor.
  const struct {
    const char* posNr;
    bool startFromShortText;
    QString shown;
  } cases[] = {
      {"1", false, QStringLiteral("Reich")},
      {"2", true, QStringLiteral("Schlicht zwei")},
      {"3", true, QStringLiteral("Kurztext der Position")},
      {"3", false, QString()},
  };
  for (const auto& c : cases) {
    Create().LoadText(pxn_.get(), ptx_.get(), Key(c.posNr), c.startFromShortText);
    EXPECT_EQ(Shown(), c.shown) << c.posNr;
    EXPECT_EQ(editor_->Key().posNr, QString::fromLatin1(c.posNr));
  }
}

TEST_F(LongTextEditorTest, EscTellsWhetherTheTextWasChanged) {
  const struct {
    const char* typed;
    bool moveAfterwards;
    bool changed;
  } cases[] = {
      {"", false, false},
      {"x", false, true},
      {"x", true, true},  // a key between the change and Esc keeps it
  };
  for (const auto& c : cases) {
    // Nothing is stored for position 9, so the editor fills itself from the short text. The first
    // case shows that this filling does not count as a change.
    Create().LoadText(pxn_.get(), ptx_.get(), Key("9"), true);
    editor_->show();
    QTest::keyClicks(editor_->Edit(), QLatin1String(c.typed));
    if (c.moveAfterwards) QTest::keyClick(editor_->Edit(), Qt::Key_Home);
    QTest::keyClick(editor_->Edit(), Qt::Key_Escape);
    EXPECT_FALSE(editor_->isVisible());
    EXPECT_EQ(editor_->Changed(), c.changed) << c.typed << c.moveAfterwards;
  }
}

TEST_F(LongTextEditorTest, StreamsCarryTheRichText) {
  Create();
  editor_->Edit()->setHtml(QStringLiteral("<p>Erste <b>fett</b></p><p>Zweite</p>"));
  // The old content must be replaced: had the text been appended, the stream would not start with
  // the RTF header.
  QByteArray stream("alt");
  editor_->SaveToStream(stream);
  EXPECT_TRUE(stream.startsWith("{\\rtf"));
  // A new editor loads the stream, so the text can come only from there. The comparison covers
  // words and paragraphs, not the bold type.
  Create().LoadFromStream(stream);
  EXPECT_EQ(Shown(), QStringLiteral("Erste fett\nZweite"));
  // Loading is not an edit, so the document must not count as modified afterwards.
  EXPECT_FALSE(editor_->Edit()->document()->isModified());
  // An empty stream leaves the text alone.
  editor_->LoadFromStream(QByteArray());
  EXPECT_EQ(Shown(), QStringLiteral("Erste fett\nZweite"));
}

TEST(LongTextEditorPlacementTest, ByTheToolbarAndAboveTheScreensBottom) {
  // The flag decides the offset from (10, 100): 199 right and 48 down when set, 99 right and 20
  // down when not.
  EXPECT_EQ(TLongTextEditor::Placement(10, 100, true, 90, 1000), QPoint(209, 148));
  EXPECT_EQ(TLongTextEditor::Placement(10, 100, false, 90, 1000), QPoint(109, 120));
  // The offset would give y = 950 + 20 = 970, and a height of 90 would reach 1060, past the bottom
  // at 1000. So y becomes 1000 - 90 = 910, while x is unaffected.
  EXPECT_EQ(TLongTextEditor::Placement(10, 950, false, 90, 1000), QPoint(109, 910));
}

}  // namespace
}  // namespace editor_test
