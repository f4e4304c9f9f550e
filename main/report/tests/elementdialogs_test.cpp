// The designer's element dialogs offscreen on real engine files: the designations each area
// offers, the data field's refusal without designation, formats and data types, the computed
// field's formula lines, the rich text's text kinds, the barcode's proposal, the shape's line and
// fill styles, the page feed of system data, and that closing writes nothing.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "DataDirFixture.h"
#include "VAccess.h"
#include "report/core/DesignerLists.h"
#include "report/forms/ElementDialogs.h"
#include "report/forms/QRBarcodeDialog.h"
#include "report/forms/QRTextDialog.h"
#include "report/forms/WKExprDialog.h"
#include "report/forms/WKRTDialog.h"
#include "report/forms/WKShapeDialog.h"
#include "report/forms/WKSysDataDialog.h"

namespace {

using namespace print;

// Shared ground for the dialog tests: a layout container with one report and one band, and room
// for one open dialog. The tests add an element to the band, open its dialog with Show, work the
// child widgets by object name, press OkButton and then read the element's members. controll_,
// messages_ and View come from the base fixture.
class ElementDialogTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    report_ = &container_.AddReport();
    band_ = &container_.AddBand<TQRBand>(*report_);
  }
  // The order matters: a dialog may have been given raw pointers to the views, so it goes first,
  // then the views, and the base fixture is taken down last. Left to the destructors, both would
  // outlive the base's TearDown.
  void TearDown() override {
    dialog_.reset();
    views_.clear();
    DataFilesTest::TearDown();
  }

  // The designer's control on an area's table.
  TVAccess* AreaView(TableId table, const std::string& name) {
    // The vector holds pointers, so the address returned here stays valid when later calls make it
    // grow. A table that fails to open is recorded as a failure, yet the view is still returned.
    views_.push_back(View(name));
    EXPECT_TRUE(controll_.OpenTable(table, *views_.back())) << AllMessages().toStdString();
    return views_.back().get();
  }
  // Opens a further view for the comparison, which stays in views_ until TearDown. The sorted
  // order is the one the text, formula and rich text dialogs are compared with; the barcode test
  // asks for the record's own order instead.
  QStringList FieldsOf(TableId table, const std::string& name, bool sorted = true) {
    return RecordFieldNames(AreaView(table, name), sorted);
  }

  // The dialog shown non-modally, as the designer would show it modally.
  template <typename Dialog, typename... Args>
  Dialog& Show(Args&&... args) {
    // The new dialog is built before reset() deletes the former one. After a second Show in the
    // same test, references and child pointers taken from the first dialog are dangling and must
    // be fetched again.
    auto* dialog = new Dialog(std::forward<Args>(args)...);
    dialog_.reset(dialog);
    dialog->show();
    // Lets the pending show and layout events run, so that visibility and item positions are
    // settled before a test clicks or asks.
    QApplication::processEvents();
    return *dialog;
  }
  template <typename W>
  W* Child(const char* name) {
    // Searches the dialog held in dialog_ at the time of the call. A name that is absent or
    // belongs to another widget type records a failure and returns null, as EXPECT does not end
    // the test.
    W* widget = dialog_->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  static QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
  }
  static QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
  }
  // Picks an entry of a list box the way the user does: the popup opened, the entry taken with
  // Enter.
  static void Choose(QComboBox* box, const QString& text) {
    // The text must match an entry in full, including case. The ASSERTs in this helper leave the
    // helper, not the calling test, which goes on with the box unchanged.
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->showPopup();
    QAbstractItemView* view = box->view();
    const QModelIndex item = view->model()->index(index, box->modelColumn());
    view->scrollTo(item);
    // This moves the highlight in the popup and nothing more; the Enter key below commits it.
    // Taken this way the box emits activated(), which a plain setCurrentIndex() on the box would
    // not, so slots bound to user choices run too.
    view->setCurrentIndex(item);
    QApplication::processEvents();
    QTest::keyClick(view, Qt::Key_Return);
    QApplication::processEvents();
    // Read back after the events have run, so a slot that refills the box or turns the choice down
    // shows up here.
    ASSERT_EQ(box->currentText(), text);
  }
  static void DoubleClick(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    // An entry outside the visible part would have a rectangle outside the viewport and the click
    // would miss it, so it is scrolled into view before its position is taken.
    list->scrollToItem(found.front());
    QApplication::processEvents();
    // visualItemRect() answers in viewport coordinates, which is why the mouse events below go to
    // the viewport and not to the list itself.
    const QPoint at = list->visualItemRect(found.front()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  }
  // Looks the widget up as QAbstractButton, so push buttons, tool buttons and check boxes can all
  // be pressed by name.
  void Click(const char* name) { QTest::mouseClick(Child<QAbstractButton>(name), Qt::LeftButton); }
  // Both halves are needed: the result tells OK from closing, and the hidden window tells that the
  // dialog has really ended.
  bool Accepted() const { return dialog_->result() == QDialog::Accepted && !dialog_->isVisible(); }

  // Declared ahead of the views and the dialog. Members are destroyed in reverse order, so the
  // dialog goes before the views, and both before the elements it edits. report_ and band_ merely
  // point to objects made through this container and are not deleted here.
  TWKLayoutForm container_;
  TWKQuickRep* report_ = nullptr;
  TQRBand* band_ = nullptr;
  std::vector<std::unique_ptr<TVAccess>> views_;
  std::unique_ptr<QDialog> dialog_;
};

// ---- The fixed lists

TEST(ElementDialogLists, DesignationListsHoldShortUniqueNamesInOrder) {
  // The list is held by reference, so the checks read the very list the function hands out.
  struct Case {
    const QStringList& list;
    int count;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {DocumentVariables(), 86, "AdrName1", "MasZeile"},
      {OrderVariables(), 50, "BestellNr", "Brutto5Summe"},
      {TransferVariables(), 18, "Empfaenger", "Betrag_in_Wort"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(c.list.size(), c.count);
    EXPECT_EQ(c.list.front(), QLatin1String(c.first));
    EXPECT_EQ(c.list.back(), QLatin1String(c.last));
    // A set drops duplicates, so its size equals the count just when no name occurs twice.
    EXPECT_EQ(QSet<QString>(c.list.begin(), c.list.end()).size(), c.count);
    for (const QString& name : c.list) EXPECT_LE(name.size(), 20) << name.toStdString();
  }
  // Pins positions inside the list, which the first and last names cannot. Counted from 0,
  // Netto1Summe at 35, MwSt5Summe at 44 and Brutto5Summe at 49 fit three runs of five: 35 to 39,
  // 40 to 44 and 45 to 49.
  EXPECT_EQ(OrderVariables().at(35), u"Netto1Summe");
  EXPECT_EQ(OrderVariables().at(44), u"MwSt5Summe");
}

// The result depends on source and area together: Position gives table 20 in Dokumente but
// kNoDialogTable in Kasse. The unknown name irgendwas falls back to the area's own table, just as
// MasterDB does. Table 0 is an ordinary answer, the one for Firmenstamm, so it must not be read as
// "none".
TEST(ElementDialogLists, DataSourcesReadTheirCatalogueTables) {
  struct Case {
    const char16_t* source;
    const char16_t* area;
    int table;
  };
  const Case cases[] = {
      {u"MasterDB", u"Dokumente", kAreaTable},
      {u"Langtext", u"Dokumente", kAreaTable},
      {u"irgendwas", u"Dokumente", kAreaTable},
      {u"Projektübersicht", u"Dokumente", 17},
      {u"Metall", u"Kasse", 20},
      {u"Position", u"Dokumente", 20},
      {u"Position", u"Kasse", kNoDialogTable},
      {u"Firmenstamm", u"Kunden", 0},
      {u"Liefersch. Baustelle Positionen", u"Dokumente", 95},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DataSourceTable(QString::fromUtf16(c.source), QString::fromUtf16(c.area)), c.table)
        << QString::fromUtf16(c.source).toStdString();
  EXPECT_EQ(DataSourceNames().front(), u"MasterDB");
  EXPECT_EQ(DataSourceNames().size(), 31);
}

// ---- The text dialog

TEST_F(ElementDialogTest, DataFieldWithoutDesignationIsRefusedAndTheDialogStaysOpen) {
  auto& field = container_.AddElement<TWKDBLabel>(*band_);
  field.Caption = QStringLiteral(" leeres DB-Feld");
  TVAccess* customers = AreaView(kTableCustomer, "DEB_Table");
  auto& dialog = Show<TQRTextDialog>(field, QStringLiteral("Kunden"), customers, &controll_);
  EXPECT_EQ(dialog.windowTitle(), u"DB/Text-Feld");

  // A list area: the free designation, no list; the customers' fields by name.
  EXPECT_TRUE(Child<QLineEdit>("VarNameEdit")->isVisible());
  EXPECT_FALSE(Child<QComboBox>("VarNameBox")->isVisible());
  QStringList sorted = FieldsOf(kTableCustomer, "DEB_Table");
  // Two empty lists would compare equal below and prove nothing.
  ASSERT_FALSE(sorted.isEmpty());
  EXPECT_EQ(Items(Child<QComboBox>("FieldBox")), sorted);

  // Refused, it writes nothing at all.
  Click("TransparentBox");
  // The box was ticked just before this OK, so the refusal has something to lose: Transparent must
  // still be false on the element afterwards. That holds if the designation is checked before the
  // first value is written.
  Click("OkButton");
  // ASSERT, because the next lines index the first message.
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].caption, u"Hinweis");
  EXPECT_EQ(messages_->Messages()[0].text,
            u"Die Feldbezeichnung muß bei einem Datenbankfeld ausgefüllt sein!");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(field.VarName.isEmpty());
  EXPECT_TRUE(field.VAFieldName.isEmpty());
  EXPECT_FALSE(field.look.Transparent);

  // Free designations are at most 25 characters.
  QTest::keyClicks(Child<QLineEdit>("VarNameEdit"), QString(30, u'K'));
  // The second field is taken, so that a box merely standing on its first entry could not pass for
  // a choice.
  Choose(Child<QComboBox>("FieldBox"), sorted.at(1));
  Click("OkButton");
  EXPECT_TRUE(Accepted());
  // Thirty characters were typed and 25 arrive; the surplus is cut without a message, as the count
  // at the end of the test shows.
  EXPECT_EQ(field.VarName, QString(25, u'K'));
  EXPECT_EQ(field.VAFieldName, sorted.at(1));
  EXPECT_EQ(field.Caption, sorted.at(1));
  // No data source was chosen here; in a list area the field is stored under MasterDB.
  EXPECT_EQ(field.BaseName, u"MasterDB");
  // The tick made before the refusal is still in the dialog and is written now, so a refused OK
  // does not reset the input.
  EXPECT_TRUE(field.look.Transparent);
  EXPECT_EQ(messages_->Messages().size(), 1u);
}

// The area's caption alone decides the list: Dokumente and Kasse share one, Mahnungen and Offene
// Posten another. In list areas such as Kunden the box is hidden and the designation stays empty.
// The free input line is hidden in all these cases, unlike for a data field.
TEST_F(ElementDialogTest, TextElementsOfferTheDesignationsOfTheirArea) {
  struct Case {
    const char* area;
    const QStringList* list;  // nullptr: a list area, no designation
  };
  const Case cases[] = {
      {"Dokumente", &DocumentVariables()},
      {"Kasse", &DocumentVariables()},
      {"Bestellung", &OrderVariables()},
      {"Mahnungen", &TransferVariables()},
      {"Offene Posten", &TransferVariables()},
      {"Kunden", nullptr},
      {"Aufmaß", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    // A new element for each case, so no designation carries over from the one before.
    auto& text = container_.AddElement<TWKLabel>(*band_);
    text.Caption = QStringLiteral(" leeres Textfeld");
    Show<TQRTextDialog>(text, QString::fromUtf8(c.area), nullptr, &controll_);
    auto* list = Child<QComboBox>("VarNameBox");
    EXPECT_FALSE(Child<QLineEdit>("VarNameEdit")->isVisible());
    EXPECT_FALSE(Child<QComboBox>("DataSourceBox")->isVisible());
    EXPECT_EQ(list->isVisible(), c.list != nullptr);
    if (c.list) {
      EXPECT_EQ(Items(list), *c.list);
      Choose(list, c.list->at(3));
    }
    Click("OkButton");
    EXPECT_TRUE(Accepted());
    EXPECT_EQ(text.VarName, c.list ? c.list->at(3) : QString());
    // Choosing a designation leaves a plain text's caption alone, whereas a data field takes the
    // name of its database field as caption.
    EXPECT_EQ(text.Caption, u" leeres Textfeld");
  }
}

// The caption serves as the sample. Of these formats just 9999999999 rewrites it: 1234,5 becomes
// the whole number 1235, the half rounded up, where rounding to even would give 1234. The others
// leave the text as it was.
TEST_F(ElementDialogTest, ChosenFormatsSetTheDataTypeAndTheCaption) {
  struct Case {
    const char* format;
    bool typed;
    TPictureDataType datatype;
    const char* caption;
  };
  const Case cases[] = {
      {"#,###,###.##", false, pftDouble, "1234,5"},
      {"9999999999", false, pftLongInt, "1235"},
      {"TT.MM.JJJJ", false, pftDate, "1234,5"},
      {"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", false, pftString, "1234,5"},
      // A text that is not an entry becomes the format and keeps the data type.
      {"##0.000", true, pftSingle, "1234,5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    auto& text = container_.AddElement<TWKLabel>(*band_);
    text.Caption = QStringLiteral("1234,5");
    // None of the four formats picked from the list yields pftSingle, so a type that was not set
    // would be noticed. The typed format is expected to leave exactly this value.
    text.Datatype = pftSingle;
    Show<TQRTextDialog>(text, QStringLiteral("Dokumente"), nullptr, &controll_);
    auto* formats = Child<QComboBox>("FormatBox");
    // An element without a format opens on the entry of 50 X. The fourth case picks that same
    // entry again, and the data type must still change from pftSingle to pftString, although the
    // text in the box does not.
    EXPECT_EQ(formats->currentText(), QString(50, u'X'));
    if (c.typed)
      formats->setEditText(QString::fromLatin1(c.format));
    else
      Choose(formats, QString::fromLatin1(c.format));
    Click("OkButton");
    EXPECT_TRUE(Accepted());
    EXPECT_EQ(text.Format, QString::fromLatin1(c.format));
    EXPECT_EQ(text.Datatype, c.datatype);
    EXPECT_EQ(text.Caption, QString::fromLatin1(c.caption));
  }
}

// The dictionary lacks the day-wage rows: a data source whose table it does not describe.
class ElementDialogSourcesTest : public ElementDialogTest {
 protected:
  // Keeps the base fixture from supplying its dictionary; SetUp writes a reduced one instead,
  // before a test opens its first table.
  bool WithDictionary() const override { return false; }
  void SetUp() override {
    ElementDialogTest::SetUp();
    controll_test::WriteTestDictionary(DataPath(), {"TGLP_Table"});
  }
};

// The element's stored data source decides which fields are offered, not the area: the view passed
// in is on projects, yet the box opens with the fields of Los. Each change of source then refills
// the box, and a source without a definition must leave it empty and usable for the next choice.
TEST_F(ElementDialogSourcesTest, DataFieldsInDocumentsReadTheirDataSourcesTables) {
  auto& field = container_.AddElement<TWKDBLabel>(*band_);
  field.VarName = QStringLiteral("PosNr");
  field.BaseName = QStringLiteral("Los");
  field.VAFieldName = QStringLiteral("LOSNR");
  TVAccess* projects = AreaView(kTableProject, "FKT_Table");
  Show<TQRTextDialog>(field, QStringLiteral("Dokumente"), projects, &controll_);
  auto* fields = Child<QComboBox>("FieldBox");
  const QStringList lots = FieldsOf(kTableLot, "LOS_Table");
  EXPECT_EQ(Items(fields), lots);
  EXPECT_EQ(Child<QComboBox>("VarNameBox")->currentText(), u"PosNr");

  // A table without a record definition yet offers nothing, and says nothing.
  Choose(Child<QComboBox>("DataSourceBox"), QStringLiteral("Regie-Positionen"));
  EXPECT_EQ(fields->count(), 0);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();

  Choose(Child<QComboBox>("DataSourceBox"), QStringLiteral("Projekt"));
  EXPECT_EQ(Items(fields), FieldsOf(kTableProject, "FKT_Table"));
  Choose(fields, QStringLiteral("KEY"));
  Choose(Child<QComboBox>("FormatBox"), QStringLiteral("#######.##"));
  // A data field's sample keeps the field's name whatever the format.
  EXPECT_EQ(Child<QLineEdit>("SampleEdit")->text(), u"KEY");
  Click("OkButton");
  EXPECT_TRUE(Accepted());
  EXPECT_EQ(field.BaseName, u"Projekt");
  EXPECT_EQ(field.VAFieldName, u"KEY");
  EXPECT_EQ(field.Caption, u"KEY");
  // The format #######.## still sets the data type of a data field, although it leaves the sample
  // alone.
  EXPECT_EQ(field.Datatype, pftDouble);
}

// ---- The computed field

TEST_F(ElementDialogTest, ComputedFieldAppendsFieldsAndNamedValuesAsLines) {
  auto& net = container_.AddElement<TWKDBLabel>(*band_);
  net.VarName = QStringLiteral("Netto");
  net.Datatype = pftDouble;
  auto& name = container_.AddElement<TWKDBLabel>(*band_);
  // Gets no numeric data type, unlike Netto and Anzahl, and must therefore be missing from the
  // value list.
  name.VarName = QStringLiteral("Name");
  auto& count = container_.AddElement<TWKDBLabel>(*band_);
  count.VarName = QStringLiteral("Anzahl");
  count.Datatype = pftLongInt;
  auto& expr = container_.AddElement<TWKExpr>(*band_);
  expr.VarName = QStringLiteral("Summe");
  expr.Formel = QStringLiteral("0");
  TVAccess* projects = AreaView(kTableProject, "FKT_Table");
  auto& dialog =
      Show<TWKExprDialog>(expr, QStringLiteral("Positionen"), projects, &container_, &controll_);
  EXPECT_EQ(dialog.windowTitle(), u"Rechenfeld");
  auto* sets = Child<QComboBox>("DataSetBox");
  EXPECT_EQ(Items(sets), QStringList({"Dokument", "Position"}));
  EXPECT_EQ(sets->currentText(), u"Dokument");
  // Sorted by name, not by the order of adding. The computed field lists its own designation,
  // Summe, as well.
  EXPECT_EQ(Items(Child<QListWidget>("ValueList")), QStringList({"Anzahl", "Netto", "Summe"}));
  auto* fields = Child<QListWidget>("FieldList");
  EXPECT_EQ(Items(fields), FieldsOf(kTableProject, "FKT_Table"));

  DoubleClick(fields, QStringLiteral("KEY"));
  // Changing the data set swaps the field list and the prefix of later entries; the DB_KEY line
  // already in the formula stays as it is.
  Choose(sets, QStringLiteral("Position"));
  const QStringList positions = FieldsOf(kTablePosition, "POS_Table");
  EXPECT_EQ(Items(fields), positions);
  DoubleClick(fields, positions.front());
  DoubleClick(Child<QListWidget>("ValueList"), QStringLiteral("Netto"));
  EXPECT_EQ(Child<QPlainTextEdit>("FormulaEdit")->toPlainText(),
            QStringLiteral("0\nDB_KEY\nDB2_") + positions.front() + QStringLiteral("\nNetto"));

  Choose(Child<QComboBox>("FormatBox"), QStringLiteral("9999999999"));
  Child<QLineEdit>("VarNameEdit")->setText(QStringLiteral("Gesamt"));
  Click("OkButton");
  EXPECT_TRUE(Accepted());
  EXPECT_EQ(expr.Formel,
            QStringLiteral("0\nDB_KEY\nDB2_") + positions.front() + QStringLiteral("\nNetto"));
  EXPECT_EQ(expr.VarName, u"Gesamt");
  // The lines go to Formel; Expression is not filled by the dialog.
  EXPECT_TRUE(expr.Expression.isEmpty());
  // The data set last selected is what gets stored, even though the formula also uses a field of
  // Dokument.
  EXPECT_EQ(expr.BaseName, u"Position");
  EXPECT_EQ(expr.Format, u"9999999999");
  EXPECT_EQ(expr.Datatype, pftLongInt);
}

// ---- The rich text

TEST_F(ElementDialogTest, RichTextsTakeTextKindsInDocumentsAndDataSourcesElsewhere) {
  auto& rich = container_.AddElement<TWKRichText>(*band_);
  Show<TWKRTDialog>(rich, QStringLiteral("Dokumente"), nullptr, &controll_);
  EXPECT_EQ(Items(Child<QComboBox>("VarNameBox")), DocumentVariables());
  auto* kinds = Child<QComboBox>("KindBox");
  auto* fields = Child<QComboBox>("FieldBox");
  EXPECT_TRUE(kinds->isEnabled());
  Choose(kinds, QStringLiteral("Los-Text"));
  EXPECT_TRUE(fields->isEnabled());
  EXPECT_EQ(Items(fields), FieldsOf(kTableLot, "LOS_Table"));
  // This kind has no table field to pick, so the field box is switched off; the next kind must
  // switch it on again.
  Choose(kinds, QStringLiteral("Zwischentext"));
  EXPECT_FALSE(fields->isEnabled());
  Choose(kinds, QStringLiteral("Positions-Text"));
  Choose(fields, QStringLiteral("POSNR"));
  Click("OkButton");
  EXPECT_TRUE(Accepted());
  EXPECT_EQ(rich.DocBaseName, u"Positions-Text");
  EXPECT_EQ(rich.VAFieldName, u"POSNR");
  EXPECT_TRUE(rich.BaseName.isEmpty());

  // Orders offer three fixed designations and neither a kind nor a field. This dialog is never
  // confirmed; the next Show replaces it.
  Show<TWKRTDialog>(rich, QStringLiteral("Bestellung"), nullptr, &controll_);
  EXPECT_EQ(Items(Child<QComboBox>("VarNameBox")),
            QStringList({"Einleitungstext", "Positionstext", "Abschlusstext"}));
  EXPECT_FALSE(Child<QComboBox>("KindBox")->isEnabled());
  EXPECT_FALSE(Child<QComboBox>("FieldBox")->isEnabled());

  TVAccess* customers = AreaView(kTableCustomer, "DEB_Table");
  Show<TWKRTDialog>(rich, QStringLiteral("Kunden"), customers, &controll_);
  EXPECT_EQ(Items(Child<QComboBox>("FieldBox")), FieldsOf(kTableCustomer, "DEB_Table"));
  Click("OkButton");
  EXPECT_EQ(rich.BaseName, u"Kunden");
  EXPECT_EQ(rich.DocBaseName, u"Positions-Text");
}

// ---- The barcode

TEST_F(ElementDialogTest, BarcodeShowsItsOldValueOrProposesTheArticleNumber) {
  // baseName and varName are what the element holds beforehand, shown is the label for the old
  // value, and source and field are what the boxes propose. A null field stands for the first one
  // of the table.
  struct Case {
    const char* baseName;
    const char* varName;
    const char* shown;
    const char* source;
    const char* field;
  };
  const Case cases[] = {
      {"", "", "(nicht gesetzt!)", "Material", "M_Konto"},
      {"Projekt", "", "(nicht gesetzt!)", "Projekt", nullptr},  // first field
      {"Projekt", "KEY", "Projekt / KEY", "Projekt", "KEY"},
      {"Lager", "M_Konto", "Lager / M_Konto", "Material", "M_Konto"},
  };
  // The old value needs a designation: Projekt without one still reads "(nicht gesetzt!)", yet its
  // source is kept and its first field proposed. Lager is shown as the old value, but the source
  // box falls back to Material.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    auto& barcode = container_.AddElement<TWKBarcode>(*band_);
    barcode.BaseName = QString::fromLatin1(c.baseName);
    barcode.VarName = QString::fromLatin1(c.varName);
    auto& dialog = Show<TQRBarcodeDialog>(barcode, &controll_);
    EXPECT_EQ(dialog.windowTitle(), u"Strichcode-Einstellungen");
    EXPECT_EQ(Child<QLabel>("OldValueLabel")->text(), QString::fromLatin1(c.shown));
    EXPECT_EQ(Child<QComboBox>("DataSourceBox")->currentText(), QString::fromLatin1(c.source));
    // Material and Projekt are the two sources in the cases, so the first letter is enough to pick
    // the table. The names are taken unsorted because the dialog lists them in record order, and
    // front() is then the table's first field.
    const QStringList fields =
        RecordFieldNames(AreaView(c.source[0] == 'M' ? kTableMaterial : kTableProject,
                                  c.source[0] == 'M' ? "MAT_Table" : "FKT_Table"),
                         false);
    EXPECT_EQ(Items(Child<QComboBox>("FieldBox")), fields);
    const QString field = c.field ? QString::fromLatin1(c.field) : fields.front();
    EXPECT_EQ(Child<QComboBox>("FieldBox")->currentText(), field);
    EXPECT_EQ(Child<QComboBox>("TypeBox")->count(), 23);
    Choose(Child<QComboBox>("TypeBox"), QStringLiteral("CodeEAN13"));
    Choose(Child<QComboBox>("PositionBox"), QStringLiteral("Unten Mitte"));
    Click("OkButton");
    EXPECT_TRUE(Accepted());
    // OK stores the proposal even where it differs from the old value: Lager has become Material
    // here.
    EXPECT_EQ(barcode.BaseName, QString::fromLatin1(c.source));
    EXPECT_EQ(barcode.VarName, field);
    EXPECT_EQ(barcode.BarcodeType, TBarcodeType::CodeEAN13);
    EXPECT_EQ(barcode.TextPosition, TBarcodeTextPosition::btpBottomCenter);
  }
}

// ---- The shape

TEST_F(ElementDialogTest, ShapeStoresTheChosenLineAndFill) {
  struct Case {
    const char* kindButton;  // nullptr: none pressed
    const char* line;
    const char* fill;
    TQRShapeType shape;
    TPenStyle pen;
    TBrushStyle brush;
  };
  const Case cases[] = {
      {"CircleButton", "kein Strich", "Füllung", TQRShapeType::qrsCircle, TPenStyle::psClear,
       TBrushStyle::bsSolid},
      {"HorLineButton", "Strich 2 Punkte", "diagonal links", TQRShapeType::qrsHorLine,
       TPenStyle::psDashDotDot, TBrushStyle::bsBDiagonal},
      {"VertLineButton", "gepunktet", "diag. Karo", TQRShapeType::qrsVertLine, TPenStyle::psDot,
       TBrushStyle::bsDiagCross},
      {nullptr, "Strich Punkt", "keine Füllung", TQRShapeType::qrsTopAndBottom,
       TPenStyle::psDashDot, TBrushStyle::bsClear},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto& shape = container_.AddElement<TWKShape>(*band_);
    shape.Shape = TQRShapeType::qrsTopAndBottom;
    // psDash is not the outcome of any case, so a line style that was not written would be
    // noticed.
    shape.penStyle = TPenStyle::psDash;
    auto& dialog = Show<TWKShapeDialog>(shape);
    EXPECT_EQ(dialog.windowTitle(), u"Figur");
    EXPECT_EQ(Child<QComboBox>("LineStyleBox")->currentText(), u"gestrichelt");
    // No button stands for qrsTopAndBottom, so none is checked. The last case presses none either
    // and must get that same shape back, not a default.
    EXPECT_EQ(dialog.findChild<QButtonGroup*>()->checkedId(), -1);
    if (c.kindButton) Click(c.kindButton);
    Choose(Child<QComboBox>("LineStyleBox"), QString::fromUtf8(c.line));
    Choose(Child<QComboBox>("FillStyleBox"), QString::fromUtf8(c.fill));
    Click("OkButton");
    EXPECT_TRUE(Accepted());
    EXPECT_EQ(shape.Shape, c.shape);
    EXPECT_EQ(shape.penStyle, c.pen);
    EXPECT_EQ(shape.brushStyle, c.brush);
  }
  // Texts the lookups do not know become "no line" and "no fill".
  EXPECT_EQ(PenStyleOfText(QStringLiteral("Doppelstrich")), TPenStyle::psClear);
  EXPECT_EQ(BrushStyleOfText(QStringLiteral("Punkte")), TBrushStyle::bsClear);
}

// ---- System data

TEST_F(ElementDialogTest, SystemDataKeepsThePageFeedAsTheMarker) {
  auto& sysData = container_.AddElement<TWKSysData>(*band_);
  sysData.Data = TQRSysDataType::qrsDate;
  sysData.Text = QStringLiteral("Datum: ");
  auto& dialog = Show<TWKSysDataDialog>(sysData);
  EXPECT_EQ(dialog.windowTitle(), u"Datum Zeit Blatt");
  EXPECT_TRUE(Child<QToolButton>("DateButton")->isChecked());
  // The sample shows the pattern of the chosen kind, not the element's own text "Datum: ".
  EXPECT_EQ(Child<QLineEdit>("SampleEdit")->text(), u"TT.MM.CCJJ");
  Click("FeedButton");
  EXPECT_EQ(Child<QLineEdit>("SampleEdit")->text(), u"^FF");
  Click("OkButton");
  EXPECT_TRUE(Accepted());
  // The page feed is carried by the text ^FF, which replaces "Datum: ". The dialog opened next
  // finds it again and checks FeedButton.
  EXPECT_TRUE(IsPageFeed(sysData));
  EXPECT_EQ(sysData.Text, u"^FF");

  Show<TWKSysDataDialog>(sysData);
  EXPECT_TRUE(Child<QToolButton>("FeedButton")->isChecked());
  Click("PageButton");
  Click("OkButton");
  EXPECT_EQ(sysData.Data, TQRSysDataType::qrsPageNumber);
  // Switching from the feed to another kind has to remove the marker from the text, or ^FF would
  // stay behind as an ordinary prefix.
  EXPECT_TRUE(sysData.Text.isEmpty());

  // A kind the dialog has no button for shows none and stays.
  sysData.Data = TQRSysDataType::qrsDetailCount;
  sysData.Text = QStringLiteral("Nr. ");
  Show<TWKSysDataDialog>(sysData);
  // With no button checked, OK must leave both kind and text alone. Without that rule, merely
  // opening and confirming would turn the detail count into something else.
  EXPECT_EQ(dialog_->findChild<QButtonGroup*>()->checkedId(), -1);
  Click("OkButton");
  EXPECT_EQ(sysData.Data, TQRSysDataType::qrsDetailCount);
  EXPECT_EQ(sysData.Text, u"Nr. ");
}

// ---- The dispatcher

// Every stored property of an element, to tell whether a dialog wrote anything.
std::vector<TPropertyValue> Stored(const TQRPrintable& element) {
  std::vector<TPropertyValue> values;
  for (const TPropertyInfo& info : PropertyTable(element.ClassName()))
    values.push_back(info.get(element));
  return values;
}

TEST_F(ElementDialogTest, ClosingAnyDialogWritesNothing) {
  TVAccess* projects = AreaView(kTableProject, "FKT_Table");
  TDesignerElementContext ctx;
  ctx.areaCaption = QStringLiteral("Dokumente");
  ctx.areaAccess = projects;
  ctx.container = &container_;
  ctx.report = report_;
  ctx.controll = &controll_;
  std::vector<TQRPrintable*> elements = {
      &container_.AddElement<TWKLabel>(*band_),   &container_.AddElement<TWKDBLabel>(*band_),
      &container_.AddElement<TWKExpr>(*band_),    &container_.AddElement<TWKRichText>(*band_),
      &container_.AddElement<TWKShape>(*band_),   &container_.AddElement<TWKSysData>(*band_),
      &container_.AddElement<TWKBarcode>(*band_),
  };
  // Runs parallel to elements by index; both text elements share one dialog and hence one title. A
  // new element needs an entry at the same place in each.
  const QStringList captions = {"DB/Text-Feld",
                                "DB/Text-Feld",
                                "Rechenfeld",
                                "TextBox",
                                "Figur",
                                "Datum Zeit Blatt",
                                "Strichcode-Einstellungen"};
  for (size_t i = 0; i < elements.size(); ++i) {
    SCOPED_TRACE(captions[int(i)].toStdString());
    const std::vector<TPropertyValue> before = Stored(*elements[i]);
    QString shown;
    // The modal dialog is changed everywhere a button or check box allows, then closed.
    QTimer::singleShot(0, [&] {
      // Runs inside the modal dialog's event loop. It has to be queued before EditLayoutElement,
      // since that call does not return until the dialog is closed.
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      // Ends just this callback, not the test. shown then stays empty and the caption check below
      // fails as well.
      ASSERT_NE(dialog, nullptr);
      shown = dialog->windowTitle();
      for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->isCheckable() && button->isVisible()) button->click();
      // Boxes with fewer than two entries are skipped, as index 1 would not exist. The selection
      // is set in code, so hidden and disabled boxes are changed too.
      for (QComboBox* box : dialog->findChildren<QComboBox*>())
        if (box->count() > 1) box->setCurrentIndex(1);
      dialog->findChild<QPushButton*>(QStringLiteral("CloseButton"))->click();
    });
    EXPECT_FALSE(EditLayoutElement(nullptr, *elements[i], ctx));
    // Proves that the right dialog did open; without it, an element whose dialog never appeared
    // would pass as "nothing written".
    EXPECT_EQ(shown, captions[int(i)]);
    EXPECT_TRUE(Stored(*elements[i]) == before);
  }
  // Pictures have no dialog.
  EXPECT_FALSE(EditLayoutElement(nullptr, container_.AddElement<TWKImage>(*band_), ctx));
  // Closing with changed values neither asks nor warns.
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

// The counterpart to the test above: OK makes EditLayoutElement return true, closing makes it
// return false. The shape's dialog gets by without area, view or controll, so those context fields
// stay unset.
TEST_F(ElementDialogTest, AcceptedDialogReportsTheChange) {
  auto& shape = container_.AddElement<TWKShape>(*band_);
  TDesignerElementContext ctx;
  ctx.container = &container_;
  QTimer::singleShot(0, [] {
    auto* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    // On a box that cannot be edited, setCurrentText() selects the entry of that text and does
    // nothing if there is none; the pen style checked at the end would then give it away.
    dialog->findChild<QComboBox*>(QStringLiteral("LineStyleBox"))->setCurrentText("kein Strich");
    dialog->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
  });
  EXPECT_TRUE(EditLayoutElement(nullptr, shape, ctx));
  EXPECT_EQ(shape.penStyle, TPenStyle::psClear);
}

}  // namespace
