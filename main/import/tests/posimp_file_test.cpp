// The position import window on a delimited file into an open offer: the preset's connections,
// the records listed and handed on as new positions behind the active one, a file of 600 lines,
// the source deleted only after a take-over that handed on everything, a quantity that cannot be
// read, and the presets saved and chosen.

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "import/tests/PosImpFixture.h"

namespace {

using posimp::TPimPreset;
using posimp::TPosImpForm;
using posimp_test::Real;

// The tests write the source and DEFAULT.PIM first, then open the editor and call Run(). The
// window reads the preset as it opens, so the callback already finds the records. Run() returns
// how many positions the editor took.
class PosImpFileTest : public posimp_test::PosImpFixture {
 protected:
  // DEFAULT.PIM on the source with the given connections.
  void WriteDefault(const QString& source, const QStringList& connections, bool deleteSource,
                    const char* separator = ";") {
    // The preset carries ARTIKEL.PIM as its saved path but is written to DEFAULT.PIM, the one the
    // window loads on opening. No test here creates ARTIKEL.PIM.
    TPimPreset p;
    p.savedPath = PresetDir() + QStringLiteral("ARTIKEL.PIM");
    p.source = source;
    p.separator = QString::fromLatin1(separator);
    p.deleteSource = deleteSource;
    p.connections = connections;
    Write(PresetDir() + QStringLiteral("DEFAULT.PIM"), posimp::WritePimPreset(p));
  }

  // Each entry joins a column number to a target field. The names before ">" need not occur in the
  // source, since the files here have no heading line. Column 00 stands for something computed or
  // constant: "*1.19 & 05" takes column 5 times 1.19, so 10,00 becomes 11.90.
  static QStringList Connections() {
    return {QStringLiteral("01 | Nr > Nummer"), QStringLiteral("02 | Text > Bezeichnung"),
            QStringLiteral("03 | Menge > Menge"), QStringLiteral("04 | Einheit > Einheit"),
            QStringLiteral("00 | *1.19 & 05 | Preis > VK")};
  }
};

TEST_F(PosImpFileTest, SixHundredLinesBecomeSixHundredPositionsAndTheSourceIsDeleted) {
  const QString source = Files() + QStringLiteral("liste.csv");
  QByteArray lines;
  // One description of 95 characters: two short-text lines and a long text.
  const QByteArray long95 =
      "Kabelkanal aus PVC, reinweiss, 40 x 60 mm, mit Oberteil, inklusive Befestigungsmaterial a";
  for (int i = 1; i <= 600; ++i)
    lines += "N" + QByteArray::number(i) + ";" + (i == 1 ? long95 + "m Ende" : "Artikel") + ";" +
             QByteArray::number(i) + ",5;St;10,00\r\n";
  Write(source, lines);
  WriteDefault(source, Connections(), true);
  editor::TPageEditor& editor = OpenEditor();

  // The callback runs while the window is open. An ASSERT that fails inside it leaves only the
  // callback, so the checks after Run() are still made.
  const int taken = Run(editor, [&](TPosImpForm& form) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Positionsimport (") + source + u')');
    ASSERT_EQ(form.Records().size(), 600u) << AllMessages().toStdString();
    EXPECT_EQ(form.ListMemo()->document()->blockCount(), 600);
    EXPECT_TRUE(form.ListMemo()->toPlainText().startsWith(QStringLiteral("  N1   ")));
    EXPECT_TRUE(QFile::exists(source)) << "reading keeps the source";
    form.TakeOver();
  });
  EXPECT_EQ(taken, 600) << AllMessages().toStdString();
  EXPECT_FALSE(QFile::exists(source)) << "every record was handed on";
  EXPECT_TRUE(Texts(MessageKind::Information).contains(QStringLiteral("Übernahme beendet.")));
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();

  const std::vector<Stored> chain = Chain();
  // The offer starts with the two positions in chain_. With 600 new ones that makes 602, and the
  // new ones start at index 2.
  ASSERT_EQ(chain.size(), 602u);
  EXPECT_EQ(chain[0].position, chain_[0]);
  EXPECT_EQ(chain[1].position, chain_[1]);
  const Stored& first = chain[2];
  EXPECT_EQ(first.konto, u"N1") << "behind the active position";
  EXPECT_LE(first.bez1.size(), 40);
  EXPECT_LE(first.bez2.size(), 40);
  EXPECT_FALSE(first.bez2.isEmpty());
  EXPECT_EQ(first.em, u"St");
  EXPECT_EQ(first.menge, 1.5);
  TVAccess& pos = Read(first.position);
  EXPECT_NEAR(Real(pos, "PREIS1"), 11.9, 1e-9) << "*1.19 on column 5";
  // The last record is also the last position, so the order of the lines is kept over all 600.
  EXPECT_EQ(chain[601].konto, u"N600");
  EXPECT_EQ(chain[601].bez1, u"Artikel");
  EXPECT_TRUE(chain[601].bez2.isEmpty());
  EXPECT_EQ(chain[601].menge, 600.5);
}

TEST_F(PosImpFileTest, TheSourceStaysWhenTheWindowIsLeftOrAQuantityCannotBeRead) {
  const QString source = Files() + QStringLiteral("liste.csv");
  // The second line has a word where the quantity belongs. Reading stops there: A1 stays in the
  // list, and A3 is not read although it is valid.
  Write(source, "A1;Erster;1;St;1\nA2;Zweiter;zwei;St;1\nA3;Dritter;3;St;1\n");
  WriteDefault(source, Connections(), true);
  editor::TPageEditor& editor = OpenEditor();

  const int taken = Run(editor, [&](TPosImpForm& form) {
    ASSERT_EQ(form.Records().size(), 1u) << "the record before the broken quantity stays";
    EXPECT_EQ(Texts(MessageKind::Error),
              QStringList{QStringLiteral("'zwei' ist kein gültiger Gleitkommawert")});
    // The preset asks for the source to be deleted, but leaving by this button takes nothing over,
    // so the file must survive.
    form.Button(QStringLiteral("SBBeenden"))->click();
  });
  EXPECT_EQ(taken, 0);
  EXPECT_TRUE(QFile::exists(source)) << "left without a take-over";
  EXPECT_EQ(Chain().size(), 2u);

  // A take-over that the editor does not take whole keeps the file too.
  Write(source, "A1;Erster;1;St;1\n");
  const int none = Run(editor, [&](TPosImpForm& form) {
    // The handler that would pass records to the editor is replaced by one that drops them. One
    // record is handed out and none arrives, so the result is 0 and the source must stay.
    // DEFAULT.PIM still asks for deletion.
    form.OnImportPosition = [](int, const editor::TImportArticle&) {};
    form.TakeOver();
  });
  EXPECT_EQ(none, 0);
  EXPECT_TRUE(QFile::exists(source));
}

TEST_F(PosImpFileTest, AMissingSourceIsNamedInTheListThenInABox) {
  // The name is given in mixed case because the list shows the path in lower case: "Fehlt.CSV"
  // appears as "fehlt.csv".
  WriteDefault(Files() + QStringLiteral("Fehlt.CSV"), Connections(), false);
  editor::TPageEditor& editor = OpenEditor();
  Run(editor, [&](TPosImpForm& form) {
    const QString memo = form.ListMemo()->toPlainText();
    EXPECT_TRUE(memo.startsWith(QStringLiteral("Übernahmedatei nicht gefunden.")));
    EXPECT_TRUE(memo.contains(QStringLiteral("Dateiname: ") + Files().toLower() +
                              QStringLiteral("fehlt.csv")));
    EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << "the first time in the list";
    // The first failure, on opening, goes to the list and raises no box. A second attempt by
    // ReadColumns(), now with an empty source, must raise one.
    form.SourceEdit()->clear();
    form.ReadColumns();
    EXPECT_EQ(Texts(MessageKind::Error),
              QStringList{QStringLiteral("Sie haben keine Übernahmedatei angegeben.")});
  });
}

TEST_F(PosImpFileTest, PresetsAreSavedChosenAndLoadedAgain) {
  const QString source = Files() + QStringLiteral("quelle.txt");
  Write(source, "X1|Eins|2\n");
  editor::TPageEditor& editor = OpenEditor();
  const QString named = PresetDir() + QStringLiteral("ROHR.PIM");
  const QString defaults = PresetDir() + QStringLiteral("DEFAULT.PIM");
  Run(editor, [&](TPosImpForm& form) {
    form.ShowSettings();
    EXPECT_FALSE(form.SettingsPanel()->isHidden());
    form.SourceEdit()->setText(source);
    form.SeparatorBox()->setCurrentText(QStringLiteral("|"));
    ASSERT_TRUE(form.ReadColumns());
    // The line has three columns, and the list adds an entry for a constant in front. Item n is
    // therefore column n, and item 0 is the constant.
    ASSERT_EQ(form.ColumnListBox()->count(), 4);
    EXPECT_EQ(form.ColumnListBox()->item(2)->text(), u"02 | Eins");
    // Columns 01 and a constant to Nummer; the constant asks for its value.
    form.ColumnListBox()->item(0)->setSelected(true);
    form.TargetListBox()->setCurrentRow(0);
    // With item 0 selected, the click only opens the panel for the value. The connection is made
    // by ConstantOkClick() and reads "00 | M > Kennzeichen".
    form.AssignClick();
    EXPECT_FALSE(form.ConstantPanel()->isHidden());
    form.ConstantEdit()->setText(QStringLiteral("M"));
    form.ConstantOkClick();
    // The old selection is cleared before each new one, so that every assignment starts from
    // exactly one selected column.
    form.ColumnListBox()->clearSelection();
    form.ColumnListBox()->item(1)->setSelected(true);
    form.TargetListBox()->setCurrentRow(1);
    form.AssignClick();
    form.ColumnListBox()->clearSelection();
    form.ColumnListBox()->item(2)->setSelected(true);
    form.TargetListBox()->setCurrentRow(3);
    form.AssignClick();
    form.ColumnListBox()->clearSelection();
    form.ColumnListBox()->item(3)->setSelected(true);
    form.TargetListBox()->setCurrentRow(4);
    form.AssignClick();
    ASSERT_EQ(form.ConnectionList()->count(), 4);
    EXPECT_EQ(form.ConnectionList()->item(0)->text(), u"00 | M > Kennzeichen");

    // "DEFAULT.PIM" chosen writes no named preset; a named one asks before it is replaced.
    saves_ = {defaults, named, named};
    form.SavePresetClick();
    EXPECT_TRUE(form.SettingsPanel()->isHidden()) << "back to the list";
    EXPECT_TRUE(QFile::exists(defaults));
    EXPECT_FALSE(QFile::exists(named));
    form.SavePresetClick();
    EXPECT_TRUE(QFile::exists(named));
    // The answer is queued for the third save, the only one that meets an existing named preset. A
    // connection is removed first so the outcome can be told apart: 4 stored connections mean the
    // file was kept, 3 would mean it was replaced.
    messages_->QueueAnswer(MessageAnswer::No);
    form.ShowSettings();
    form.ConnectionList()->setCurrentRow(2);
    form.DeleteConnectionClick();
    form.SavePresetClick();
    EXPECT_TRUE(
        Texts(MessageKind::Question).contains(QStringLiteral("Voreinstellungen überschreiben!?")));
  });
  QFile file(named);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const auto stored = posimp::ParsePimPreset(file.readAll());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->connections.size(), 4) << "the answer No kept the file";
  EXPECT_EQ(stored->savedPath, QDir::toNativeSeparators(named));

  // Chosen from the menu, a preset becomes DEFAULT.PIM and its source is read.
  QFile::remove(defaults);
  const int taken = Run(editor, [&](TPosImpForm& form) {
    EXPECT_TRUE(form.Records().empty());
    form.PresetChosen(named);
    ASSERT_EQ(form.Records().size(), 1u) << AllMessages().toStdString();
    EXPECT_EQ(form.Records()[0].kennzeichen, u"M");
    EXPECT_EQ(form.Records()[0].nummer, u"X1");
    EXPECT_EQ(form.Records()[0].menge, 2);
    form.TakeOver();
  });
  EXPECT_TRUE(QFile::exists(defaults));
  EXPECT_EQ(taken, 1);
  const std::vector<Stored> chain = Chain();
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(chain[2].kennung, u"M");
  EXPECT_EQ(chain[2].konto, u"X1");
  EXPECT_EQ(chain[2].bez1, u"Eins") << "a material not in the catalogue keeps its text";
}

TEST_F(PosImpFileTest, ABrokenPresetIsReported) {
  // A single line is not a complete preset. The callback does nothing, because the error is
  // already raised while the window opens.
  Write(PresetDir() + QStringLiteral("DEFAULT.PIM"), "nur eine Zeile");
  editor::TPageEditor& editor = OpenEditor();
  Run(editor, [&](TPosImpForm&) {});
  EXPECT_TRUE(Texts(MessageKind::Error)
                  .contains(QStringLiteral("Fehler beim Einlesen der Voreinstellungsdatei.")));
}

}  // namespace
