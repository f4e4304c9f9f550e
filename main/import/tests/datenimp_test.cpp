// The data import window on a data directory: the column list of a source, the connection editor
// with constants, "&Reihenfolge" and "<Löschen", the targets and their options, presets saved and
// loaded, a run started from the window with its complaints in the hint window, the long-text
// wrap in the memo's font, and the module's registration.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTextEdit>
#include <memory>
#include <ostream>

#include "ACFieldsDialog.h"
#include "DataDirFixture.h"
#include "Hinweis.h"
#include "VAccess.h"
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "import/core/dataimport/LongTextWrap.h"
#include "import/forms/DatenImp.h"
#include "import/forms/ImportModules.h"

// Builds the import window over a temporary data directory and drives it through its click methods
// and child widgets found by object name. A test writes a source file, sets its path so that the
// columns appear, chooses a target and then assigns columns to fields; the target has to come
// first because changing it drops the connections made so far. The fixture stands in for the file
// dialog, answering with a preset path and logging each request. The last two tests need no
// fixture window: they call the text wrapping and the module registry directly.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << text.toStdString();
}

namespace {

using dataimp::TTarget;

class DatenImpTest : public controll_test::DataFilesTest {
 protected:
  // The window holds a pointer to controll_, so it has to be destroyed, and queued events run,
  // before the base class takes the data directory down.
  void TearDown() override {
    form_.reset();
    QApplication::processEvents();
    DataFilesTest::TearDown();
  }

  // Replaces the window of an earlier call, whose reference then dangles. The new window is built
  // before the assignment destroys the old one, so a test that wants no overlap resets form_
  // first.
  TDatenImp& Form() {
    TDatenImpServices services;
    services.Controll = &controll_;
    // Answers at once instead of opening a dialog. The folder is logged after an '@', so a test
    // can cut it out again.
    services.ChooseFile = [this](QWidget*, const QString& title, const QString& folder,
                                 const QString&, bool save) {
      asked_ << (save ? QStringLiteral("save:") : QStringLiteral("open:")) + title + u'@' + folder;
      return chosen_;
    };
    form_ = std::make_unique<TDatenImp>(services);
    form_->show();
    return *form_;
  }

  // The name is appended to Root() without a separator. The file object closes on return, so the
  // data is on disk before the caller uses the path. EXPECT is used because ASSERT cannot stand in
  // a function that returns a value.
  QString Write(const QString& name, const QByteArray& data) {
    const QString path = Root() + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
    return path;
  }

  // Searches form_ by type and object name. A miss is reported with the name but null is still
  // returned, so a caller that dereferences it ends the test run.
  template <typename T>
  T* Child(const char* name) {
    T* child = form_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  // The enum value serves as the combo index, so the entries must stand in the order of TTarget.
  // The handler is also called directly, since Qt signals no index change when the entry was
  // already current.
  void ChooseTarget(TTarget target) {
    auto* access = Child<QComboBox>("CBAccess");
    access->setCurrentIndex(int(target));
    form_->CBAccessChange(int(target));
  }

  // Selects the column entries of the rows given and the field of that name, then assigns.
  void Assign(std::initializer_list<int> rows, const QString& field) {
    auto* von = Child<QListWidget>("VonListBox");
    // Rows left selected by an earlier call would otherwise join this connection.
    von->clearSelection();
    for (int row : rows) von->item(row)->setSelected(true);
    form_->FieldPicker()->SelectField(field);
    // A failed ASSERT leaves only this helper, not the calling test, which goes on without the
    // connection.
    ASSERT_TRUE(Child<QPushButton>("SBZuweisen")->isEnabled()) << field.toStdString();
    form_->SBZuweisenClick();
  }

  std::unique_ptr<TDatenImp> form_;
  // The path the file chooser returns; empty stands for a cancelled dialog.
  QString chosen_;
  QStringList asked_;
};

TEST_F(DatenImpTest, ColumnsConnectionsAndConstants) {
  TDatenImp& form = Form();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Datenimport"));
  auto* pages = Child<QTabWidget>("PageControl1");
  EXPECT_FALSE(pages->isTabVisible(TDatenImp::Datenansicht));
  // The open items wait for their table: the entry cannot be chosen.
  auto* model = qobject_cast<QStandardItemModel*>(Child<QComboBox>("CBAccess")->model());
  ASSERT_NE(model, nullptr);
  EXPECT_FALSE(model->item(int(TTarget::OffenePosten))->isEnabled());

  // One header line and 60 data lines: the full read below must show 61 blocks, so the final line
  // break adds no empty one.
  QByteArray csv = "Nr;Text;Preis\r\n";
  for (int i = 0; i < 60; ++i) csv += "M" + QByteArray::number(i) + ";Schraube;1,50\r\n";
  Child<QLineEdit>("Datenquelle")->setText(Write("quelle.csv", csv));
  auto* von = Child<QListWidget>("VonListBox");
  // Row 0 is the constant and the three header cells follow as rows 1 to 3, so a row index equals
  // its column number.
  ASSERT_EQ(von->count(), 4);
  EXPECT_EQ(von->item(0)->text(), QStringLiteral("00 | KONSTANTE"));
  EXPECT_EQ(von->item(3)->text(), QStringLiteral("03 | Preis"));
  EXPECT_TRUE(pages->isTabVisible(TDatenImp::Datenansicht));
  EXPECT_EQ(Child<QPlainTextEdit>("Memo1")->blockCount(), TDatenImp::kShortViewLines);
  form.SBDatenlesenClick();
  EXPECT_EQ(Child<QPlainTextEdit>("Memo1")->blockCount(), 61);
  // Picking and reading a source does not count as a change; the connections made below do.
  EXPECT_FALSE(form.Changed());

  ChooseTarget(TTarget::Kunden);
  EXPECT_TRUE(Child<QCheckBox>("CBPflege")->isVisibleTo(&form));
  EXPECT_FALSE(Child<QCheckBox>("CBLohn")->isEnabled());
  EXPECT_FALSE(Child<QCheckBox>("CB_LKausSTD")->isVisibleTo(&form));
  Assign({1}, QStringLiteral("Konto"));
  // Column 1 may feed a second field, and two selected rows become one connection joined by "&".
  Assign({1, 2}, QStringLiteral("Bezeichn"));
  // A constant asks for its value; "Abbruch" appends nothing.
  Assign({0}, QStringLiteral("KZ"));
  EXPECT_TRUE(Child<QWidget>("PanelKonstante")->isVisible());
  form.SpBAbbruchClick();
  Assign({0}, QStringLiteral("KZ"));
  // The value typed replaces the word KONSTANTE in the entry, giving "00 | D > KZ". It appears
  // once in the list below, which also proves that the cancelled attempt left nothing.
  Child<QLineEdit>("Konstante")->setText(QStringLiteral("D"));
  form.SBUebernahmeClick();
  EXPECT_FALSE(Child<QWidget>("PanelKonstante")->isVisible());
  EXPECT_EQ(form.Connections(),
            (QStringList{"01 | Nr > Konto", "01 | Nr & 02 | Text > Bezeichn", "00 | D > KZ"}));
  EXPECT_TRUE(form.Changed());

  auto* write = Child<QListWidget>("WriteList");
  // This entry has a single column, so there is no order to swap; the next one has two.
  write->setCurrentRow(0);
  EXPECT_TRUE(Child<QPushButton>("SBLoeschen")->isEnabled());
  EXPECT_FALSE(Child<QPushButton>("SBReihenfolge")->isEnabled());
  write->setCurrentRow(1);
  ASSERT_TRUE(Child<QPushButton>("SBReihenfolge")->isEnabled());
  form.SBReihenfolgeClick();
  // Only the column parts change places, the field stays. The text is compared exactly, including
  // the two blanks before ">".
  EXPECT_EQ(write->item(1)->text(), QStringLiteral("02 | Text & 01 | Nr  > Bezeichn"));
  // Acts on the current row, still row 1 after the swap, so the entry for Bezeichn goes and its
  // neighbours stay.
  form.SBLoeschenClick();
  EXPECT_EQ(form.Connections(), (QStringList{"01 | Nr > Konto", "00 | D > KZ"}));

  // Another target empties the connections.
  ChooseTarget(TTarget::Nachkalkulation);
  EXPECT_TRUE(form.Connections().isEmpty());
  EXPECT_TRUE(Child<QCheckBox>("CB_LKausSTD")->isVisibleTo(&form));
  EXPECT_FALSE(Child<QCheckBox>("CBPflege")->isVisibleTo(&form));
  // Columns count from 1: column 2 of "a;b" is "b".
  EXPECT_EQ(form.GetColumn(QStringLiteral("a;b"), 2), QStringLiteral("b"));
}

TEST_F(DatenImpTest, PresetsSavedAndLoaded) {
  TDatenImp& form = Form();
  // There is no header line here, so the first data line names the columns: G1, Bagger and 45.
  const QString source = Write("geraete.csv", "G1;Bagger;45\n");
  Child<QLineEdit>("Datenquelle")->setText(source);
  ChooseTarget(TTarget::Nachkalkulation);
  Child<QCheckBox>("cb_GER_ausStam")->setChecked(true);
  Child<QComboBox>("CBTrennzeichen")->setCurrentText(QStringLiteral(";"));
  Assign({1}, QStringLiteral("KontoNr"));
  // The name is given without an extension; saving adds ".IMP".
  chosen_ = Root() + QStringLiteral("geraete");
  form.WKTBB_SpeichernClick();
  const QString preset = Root() + QStringLiteral("geraete.IMP");
  ASSERT_TRUE(QFile::exists(preset));
  EXPECT_FALSE(form.Changed());
  ASSERT_FALSE(asked_.isEmpty());
  EXPECT_TRUE(asked_.last().startsWith(QStringLiteral("save:Voreinstellungen speichern!@")));
  QFile file(preset);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // One value per line, each ended by CRLF: target, source path, separator, a number, six flags,
  // then the connections. The only True matches the one box ticked above.
  EXPECT_EQ(file.readAll(), "Nachkalkulation\r\n" + source.toUtf8() +
                                "\r\n;\r\n0\r\nFalse\r\nFalse\r\nFalse\r\nFalse\r\nFalse\r\n"
                                "True\r\n01 | G1 > KontoNr\r\n");

  // Loaded into a fresh window: target, options and connections come back.
  form_.reset();
  TDatenImp& again = Form();
  chosen_ = preset;
  again.SBVoreinstellungClick();
  EXPECT_EQ(Child<QComboBox>("CBAccess")->currentText(), QStringLiteral("Nachkalkulation"));
  EXPECT_TRUE(Child<QCheckBox>("cb_GER_ausStam")->isChecked());
  EXPECT_EQ(again.Connections(), QStringList{"01 | G1 > KontoNr"});
  // The source path in the preset is read again, which fills the list with the constant and three
  // columns.
  EXPECT_EQ(Child<QListWidget>("VonListBox")->count(), 4);
  EXPECT_FALSE(again.Changed());

  // A target the list lacks (or the open items) is refused, the rest still applied; cancelling
  // the dialog names its start folder.
  messages_->Clear();
  // This preset has four flags instead of six and no connections. It still loads and returns true
  // although the target is refused, and the old connection is gone afterwards.
  ASSERT_TRUE(again.LoadPreset(Write("op.IMP", "Offene Posten\r\n" + source.toUtf8() +
                                                   "\r\n|\r\n0\r\nTrue\r\nFalse\r\nFalse\r\n"
                                                   "False\r\n")));
  EXPECT_EQ(Texts(MessageKind::Error), QStringList{TDatenImp::kDatenartFalsch});
  EXPECT_EQ(Child<QComboBox>("CBAccess")->currentText(), QStringLiteral("Nachkalkulation"));
  EXPECT_EQ(Child<QComboBox>("CBTrennzeichen")->currentText(), QStringLiteral("|"));
  EXPECT_TRUE(again.Connections().isEmpty());
  // Two lines are too few for a preset, so loading reports failure.
  EXPECT_FALSE(again.LoadPreset(Write("kurz.IMP", "Material\r\nx\r\n")));
  chosen_.clear();
  again.SBVoreinstellungClick();
  EXPECT_EQ(Child<QLineEdit>("Voreinstellung")->text(), asked_.last().section(u'@', 1));

  // "B&eenden" of a changed window offers to save.
  ChooseTarget(TTarget::Material);
  // The answer has to be queued before the click, because the question is asked during it. No
  // closes the window without saving.
  messages_->QueueAnswer(MessageAnswer::No);
  again.WKTBB_BeendenClick();
  ASSERT_FALSE(messages_->Messages().empty());
  EXPECT_EQ(messages_->Messages().back().text, TDatenImp::kGeaendert);
  EXPECT_FALSE(again.isVisible());
}

TEST_F(DatenImpTest, RunFromTheWindow) {
  TDatenImp& form = Form();
  Child<QLineEdit>("Datenquelle")->setText(Write("mat.csv", "M1;60;100\nM1;1;2\nM2;;\n"));
  Child<QCheckBox>("CB1Zeile")->setChecked(true);
  ChooseTarget(TTarget::Material);
  Assign({1}, QStringLiteral("M_Konto"));
  Assign({2}, QStringLiteral("Einkauf"));
  Assign({3}, QStringLiteral("Verkauf"));
  form.WKTBB_ImportClick();
  // The click returns only after the run is over, so the results can be checked without waiting.
  EXPECT_FALSE(form.Running());
  EXPECT_TRUE(form.Info()->isVisible());
  // Comparing the whole text also proves that no other line was complained about.
  EXPECT_EQ(form.Info()->InfoBox->toPlainText(),
            QStringLiteral("Zeile: 2  Status 5 nicht gebucht!"));
  EXPECT_TRUE(Texts(MessageKind::Information).contains(QStringLiteral("Datenimport beendet!")));
  TVAccess* mat = form.View(kTableMaterial);
  ASSERT_NE(mat, nullptr);
  EXPECT_EQ(mat->RecordCount(), 2);
  EXPECT_FALSE(Child<QPushButton>("WKTBBAbbruch")->isVisible());
}

TEST_F(DatenImpTest, LongTextsWrapInTheMemosFont) {
  const QString text = QStringLiteral(
      "Kabelkanal aus PVC, halogenfrei, mit Deckel und Trennsteg, für die Verlegung auf Putz "
      "in trockenen Räumen; Farbe reinweiß, Länge je Stück zwei Meter.\nZweiter Absatz");
  // Family and size must match what WrapLongText measures with for size 10, or the width check
  // below compares different fonts.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSize(10);
  const QFontMetrics metrics(font);
  const QStringList lines = dataimp::WrapLongText(text, 10);
  ASSERT_GT(lines.size(), 2);
  // A line break in the text always starts a new line, so the short second paragraph stands alone
  // at the end.
  EXPECT_EQ(lines.last(), QStringLiteral("Zweiter Absatz"));
  for (const QString& line : lines)
    EXPECT_LE(metrics.horizontalAdvance(line), dataimp::kLongTextPixels) << line.toStdString();
  // Joining with one blank restores the first paragraph: each wrap consumes exactly the blank it
  // breaks at and loses no word.
  QStringList first = lines.mid(0, lines.size() - 1);
  EXPECT_EQ(first.join(u' '), text.section(u'\n', 0, 0));
  // A larger font gives more lines; a word wider than the memo is cut.
  EXPECT_GT(dataimp::WrapLongText(text, 20).size(), lines.size());
  const QStringList cut = dataimp::WrapLongText(QString(200, u'W'), 10);
  EXPECT_GT(cut.size(), 1);
  // Joined without a separator, since a cut inside a word must neither drop nor add a character.
  EXPECT_EQ(cut.join(QString()), QString(200, u'W'));
  EXPECT_TRUE(dataimp::WrapLongText(QStringLiteral("  "), 10).isEmpty());
  // Sizes 0 and 21 fall back to 10, while 5 is taken as it is.
  EXPECT_EQ(dataimp::LongTextPointSize(0), 10);
  EXPECT_EQ(dataimp::LongTextPointSize(21), 10);
  EXPECT_EQ(dataimp::LongTextPointSize(5), 5);
}

TEST_F(DatenImpTest, TheModuleIsRegisteredAsDatenImp) {
  TModuleRegistry registry;
  // Counts the calls for services: creating one window must have asked for them exactly once.
  int made = 0;
  RegisterDatenImpModule(registry, [this, &made] {
    ++made;
    TDatenImpServices services;
    services.Controll = &controll_;
    return services;
  });
  const TModuleWindowFactory* factory = registry.Find(module_ids::DatenImp);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->PlacementSection, QStringLiteral("DatenImp"));
  // Create returns a plain pointer that the caller has to delete, hence the unique_ptr.
  std::unique_ptr<QWidget> window(factory->Create());
  EXPECT_EQ(made, 1);
  ASSERT_NE(qobject_cast<TDatenImp*>(window.get()), nullptr);
  EXPECT_EQ(window->objectName(), QStringLiteral("DatenImp"));
}

}  // namespace
