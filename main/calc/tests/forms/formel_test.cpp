// The formula catalogue on a fresh formula file (WRS, table 38): numbers and proposals, the
// sub-formula rows, browsing, saving and deleting, and in pick mode the resolution of a formula
// with the entry window answered by a typist that types the value of the selected name.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BTR_ListBox.h"
#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "VAccess.h"
#include "calc/core/FormulaResolver.h"
#include "calc/core/MeasurementLanguage.h"
#include "calc/forms/Formel.h"
#include "calc/forms/VarEin.h"

namespace calc_forms_test {
namespace {

using Subs = std::vector<std::pair<std::string, std::string>>;  // variable, number

// Answers every entry window: types the value of the selected name over it and presses Enter;
// a name without a value is Escape. Keeps the names asked, in order.
class Typist : public QObject {
 public:
  explicit Typist(std::map<QString, QString> values) : values_(std::move(values)) {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    timer_.start();
  }
  std::vector<QString> asked;
  // Also drives the catalogue itself when it runs modally: called with it on every tick.
  std::function<void(TFormelForm&)> onCatalogue;

 private:
  void Tick() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* entry = qobject_cast<TFormelEin*>(modal)) {
      if (!entry->isVisible() || answered_ == entry) return;
      answered_ = entry;
      QWidget* field = entry->Mode() == 'M' ? static_cast<QWidget*>(entry->Memo1())
                                            : static_cast<QWidget*>(entry->Edit1());
      const QString name = entry->Mode() == 'M' ? entry->Memo1()->textCursor().selectedText()
                                                : entry->Edit1()->selectedText();
      asked.push_back(name);
      const auto value = values_.find(name);
      if (value == values_.end()) {
        QTest::keyClick(field, Qt::Key_Escape);
        return;
      }
      QTest::keyClicks(field, value->second);
      QTest::keyClick(field, Qt::Key_Return);
      return;
    }
    answered_ = nullptr;
    auto* form = qobject_cast<TFormelForm*>(modal);
    if (!form || !onCatalogue || driving_) return;
    // From a timer of its own: the questions it causes are answered from this one, which does
    // not fire again while its handler runs.
    driving_ = true;
    QTimer::singleShot(0, form, [this, form] {
      onCatalogue(*form);
      driving_ = false;
    });
  }
  bool driving_ = false;

  std::map<QString, QString> values_;
  QTimer timer_;
  QPointer<TFormelEin> answered_;
};

class FormelTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    wrs_ = View("FOR_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableFormula, *wrs_)) << AllMessages().toStdString();
  }
  void TearDown() override {
    wrs_.reset();
    DataFilesTest::TearDown();
  }

  QString IniFile() const { return Root() + QStringLiteral("_Werkora.ini"); }

  std::unique_ptr<TFormelForm> Form(bool pick) {
    auto form = std::make_unique<TFormelForm>(TFormelFormServices{&controll_, IniFile()});
    form->SetPickMode(pick);
    form->show();
    return form;
  }

  void Add(const char* kind, const char* number, const char* formula, const char* description,
           const Subs& subs = {}, bool transfer = false) {
    TVAccess& w = *wrs_;
    w.Clear();
    w.SetFieldValue("KZ", std::string(kind));
    w.SetFieldValue(
        "Konto",
        calc::FormulaKonto(QString::fromUtf8(kind), QString::fromUtf8(number)).toStdString());
    w.SetFieldValue("Key", std::string("S") + number);
    w.SetFieldValue("Bezeichnung", std::string(description));
    w.SetFieldValue("Kennung", std::string(transfer ? "1" : "0"));
    calc::SetLStringBytes(
        w, "Formel",
        calc::SignBytes(calc::FilterSZ(QString::fromUtf8(formula), true), w.Converter()));
    for (size_t k = 0; k < subs.size(); ++k) {
      const std::string n = std::to_string(k + 1);
      w.SetFieldValue("IF_Variable_" + n, subs[k].first);
      w.SetFieldValue(
          "IF_FormelNr_" + n,
          TControllKeys::RightJustify(QString::fromStdString(subs[k].second), 5).toStdString());
    }
    ASSERT_EQ(w.Insert(), 0);
  }

  // Every record of key 0: kind and Konto as stored.
  std::vector<std::pair<std::string, std::string>> Stored() {
    std::vector<std::pair<std::string, std::string>> records;
    wrs_->Clear();
    wrs_->SetIndexNumber(0);
    for (int16_t s = wrs_->GetFirst(); s == 0; s = wrs_->GetNext())
      records.emplace_back(wrs_->FieldText("KZ"), wrs_->FieldText("Konto"));
    return records;
  }

  std::optional<calc::FormulaRecord> Read(const char* kind, const char* number) {
    return calc::ReadFormula(*wrs_, QString::fromUtf8(kind), QString::fromUtf8(number));
  }

  // A new formula typed into the window and saved.
  static void Enter(TFormelForm& f, const QString& number, const QString& formula,
                    const QString& description = QStringLiteral("Fläche")) {
    f.NeuButtonClick();
    f.SuchNrEdit()->setText(number);
    f.SuchNrEditExit();
    f.Edit_Bez()->setText(description);
    f.Edit_Formel()->setText(formula);
    f.SpeicherButtonClick();
  }

  // The number typed into the search field and Enter pressed (pick mode: the resolution runs).
  static void Choose(TFormelForm& f, const QString& number) {
    QTest::keyClicks(f.SuchNrEdit(), number);
    QTest::keyClick(f.SuchNrEdit(), Qt::Key_Return);
  }

  std::unique_ptr<TVAccess> wrs_;
};

TEST_F(FormelTest, NumbersAreStoredRightJustifiedAndListedInNumericOrder) {
  auto f = Form(false);
  EXPECT_EQ(f->ToolbarState(), TFormelForm::kIdle);
  Enter(*f, "12", "L*B");
  Enter(*f, "7", "SQRT(D1*W)");
  // Without a formula text nothing is stored; the window is idle again.
  Enter(*f, "20", "");
  EXPECT_EQ(f->ToolbarState(), TFormelForm::kIdle);
  EXPECT_EQ(Stored(),
            (std::vector<std::pair<std::string, std::string>>{{"F", "    7"}, {"F", "   12"}}))
      << AllMessages().toStdString();
  const auto twelve = Read("F", "12");
  ASSERT_TRUE(twelve);
  EXPECT_EQ(twelve->formula, "L*B");
  const auto seven = Read("F", "7");
  ASSERT_TRUE(seven);
  EXPECT_EQ(seven->formula, "SQRT(D1*W)");
  EXPECT_EQ(seven->description, "Fläche");

  f->SuchButtonClick();
  EXPECT_EQ(f->ToolbarState(), TFormelForm::kSearch);
  EXPECT_TRUE(f->FORListe()->isVisible());
  const QStringList lines = f->FORListe()->Lines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].contains(u"SQRT(D1*W)")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].contains(u"L*B")) << lines[1].toStdString();
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(FormelTest, NewNumberIsProposedFromTheLastRecordBeforeKindF99999) {
  struct Case {
    const char* label;
    std::vector<const char*> numbers;
    const char* proposal;
  };
  const Case cases[] = {
      {"an empty catalogue", {}, "1"},
      {"1, 2 and 10", {"1", "2", "10"}, "11"},
      {"the last one is no number", {"1", "A1"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (const auto& record : Stored()) {
      wrs_->Clear();
      wrs_->SetFieldValue("KZ", record.first);
      wrs_->SetFieldValue("Konto", record.second);
      ASSERT_EQ(wrs_->GetEqual(), 0);
      ASSERT_EQ(wrs_->Delete(), 0);
    }
    for (const char* n : c.numbers) Add("F", n, "L", "");
    auto f = Form(false);
    f->NeuButtonClick();
    EXPECT_EQ(f->ToolbarState(), TFormelForm::kNew);
    EXPECT_TRUE(f->NewMode());
    EXPECT_EQ(f->SuchNrEdit()->text(), c.proposal);
    EXPECT_FALSE(f->SuchNrEdit()->isReadOnly());
  }
}

TEST_F(FormelTest, NewNumberMustBeFreeAndNotEmpty) {
  Add("F", "3", "L*B", "Fläche");
  auto f = Form(false);
  f->NeuButtonClick();
  struct Case {
    const char* number;
    const char* message;  // empty: none, "&Speichern" enabled
  };
  const Case cases[] = {
      {" ", "Nummer darf nicht leer sein!"},
      {"3", "Nummer schon angelegt!\r\nandere Nummer vergeben!"},
      {"4", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    messages_->Clear();
    f->SuchNrEdit()->setText(QString::fromUtf8(c.number));
    f->SuchNrEditExit();
    EXPECT_EQ(Texts(MessageKind::Information).join(u'|'), QString::fromUtf8(c.message));
    EXPECT_EQ(f->SpeicherButton()->isEnabled(), *c.message == 0);
  }
  // Saving straight away under a number in use stores no second record.
  messages_->Clear();
  f->SuchNrEdit()->setText(QStringLiteral("3"));
  f->Edit_Formel()->setText(QStringLiteral("L"));
  f->SpeicherButtonClick();
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList{"Nummer schon angelegt!\r\nandere Nummer vergeben!"});
  EXPECT_EQ(Stored().size(), 1u);
  EXPECT_EQ(Read("F", "3")->formula, "L*B");
  EXPECT_TRUE(f->NewMode());
}

TEST_F(FormelTest, SubFormulaRowsAreReadWithTheirWarnings) {
  Add("F", "12", "L*B", "Fläche");
  Add("F", "7", "A*H", "Raum", {{"A", "12"}, {"B", "7"}, {"", "12"}, {"C", "99"}});
  auto f = Form(false);
  f->SuchOK(QStringLiteral("7"), 0);
  EXPECT_EQ(f->ToolbarState(), TFormelForm::kShown);
  EXPECT_EQ(f->SuchNrEdit()->text(), "7");
  EXPECT_EQ(f->SuchKeyEdit()->text(), "S7");
  EXPECT_EQ(f->Edit_Formel()->text(), "A*H");
  EXPECT_EQ(Texts(MessageKind::Warning),
            (QStringList{"Hauptformel kann nicht zugewiesen werden!!!", "Variable eintragen!!!"}));
  EXPECT_EQ(f->Edit_F(1)->text(), "12");
  EXPECT_EQ(f->Edit_UF(1)->text(), "L*B");
  EXPECT_TRUE(f->Edit_UF(2)->text().isEmpty());
  EXPECT_EQ(f->Edit_UF(3)->text(), "L*B");
  EXPECT_TRUE(f->Edit_F(4)->text().isEmpty()) << "a number the catalogue lacks goes";
  EXPECT_TRUE(f->Edit_UF(4)->text().isEmpty());

  // A variable cleared keeps its stored number; showing the formula again warns.
  f->Edit_V(1)->clear();
  f->Edit_F(2)->clear();
  f->SpeicherButtonClick();
  const auto saved = Read("F", "7");
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->subs[0].variable.isEmpty());
  EXPECT_EQ(saved->subs[0].number, "12");
  messages_->Clear();
  f->SuchOK(QStringLiteral("7"), 0);
  EXPECT_EQ(Texts(MessageKind::Warning).first(), "Variable eintragen!!!");

  // Not found: the window stays as it is.
  messages_->Clear();
  f->SuchOK(QStringLiteral("50"), 0);
  EXPECT_EQ(f->SuchNrEdit()->text(), "7");
  f->SuchOK(QStringLiteral("S1"), 1);
  EXPECT_EQ(f->SuchNrEdit()->text(), "12") << "by search term: the first at or after it";
}

TEST_F(FormelTest, BrowsingStaysInTheKind) {
  for (const char* n : {"1", "2", "10"}) Add("F", n, "L", n);
  Add("H", "HK1", "0.25", "Flach");
  Add("H", "HK2", "0.3", "Röhren");
  auto f = Form(false);
  f->SuchOK(QStringLiteral("2"), 0);
  struct Step {
    Qt::Key key;
    const char* number;
  };
  const Step steps[] = {{Qt::Key_PageDown, "10"},
                        {Qt::Key_PageDown, "10"},  // the radiator formulas follow: not
                                                   // shown
                        {Qt::Key_Home, "1"},
                        {Qt::Key_PageUp, "1"},
                        {Qt::Key_End, "10"},
                        {Qt::Key_PageUp, "2"}};
  for (const Step& s : steps) {
    QTest::keyClick(f->Edit_Bez(), s.key);
    EXPECT_EQ(f->SuchNrEdit()->text(), s.number) << s.key;
    EXPECT_EQ(f->Edit_Bez()->text(), s.number) << s.key;
  }

  f->CB_HeizK()->click();
  EXPECT_EQ(f->Kind(), "H");
  EXPECT_FALSE(f->B_OK()->isVisible());
  EXPECT_FALSE(f->Edit_V(1)->isVisible());
  EXPECT_EQ(f->ToolbarState(), TFormelForm::kIdle);
  f->SuchOK(QStringLiteral("HK1"), 0);
  QTest::keyClick(f->Edit_Bez(), Qt::Key_PageDown);
  EXPECT_EQ(f->SuchNrEdit()->text(), "HK2");
  EXPECT_EQ(f->Edit_Bez()->text(), "Röhren");
}

TEST_F(FormelTest, SavingAndDeletingTheShownFormula) {
  Add("F", "5", "L*B", "Alt");
  auto f = Form(false);
  f->SuchOK(QStringLiteral("5"), 0);
  f->Edit_Bez()->setText(QStringLiteral("Neu"));
  f->Edit_Formel()->setText(QStringLiteral("  L*B*H  "));
  f->B_OK()->setChecked(true);
  f->SpeicherButtonClick();
  EXPECT_EQ(f->ToolbarState(), TFormelForm::kShown);
  auto saved = Read("F", "5");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->description, "Neu");
  EXPECT_EQ(saved->formula, "L*B*H");
  EXPECT_TRUE(saved->transferCalculation);

  // A changed number finds no record to change: said so, nothing stored.
  f->SuchNrEdit()->setText(QStringLiteral("6"));
  f->SpeicherButtonClick();
  EXPECT_EQ(Texts(MessageKind::Warning), QStringList{"Fehler beim Speichern!? (Status 4)"});
  EXPECT_EQ(Stored().size(), 1u);

  struct Case {
    const char* number;
    MessageAnswer answer;
    size_t left;
    const char* warning;
  };
  const Case cases[] = {
      {"5", MessageAnswer::No, 1, ""},
      {"5", MessageAnswer::Yes, 0, ""},
      {"5", MessageAnswer::Yes, 0, "Fehler beim löschen!?"},  // gone meanwhile
  };
  for (const Case& c : cases) {
    messages_->Clear();
    f->SuchNrEdit()->setText(QString::fromUtf8(c.number));
    messages_->QueueAnswer(c.answer);
    f->LoeschButtonClick();
    ASSERT_EQ(messages_->Messages().size(), *c.warning ? 2u : 1u);
    EXPECT_EQ(messages_->Messages()[0].text, "Formel löschen!?");
    if (*c.warning) {
      EXPECT_EQ(messages_->Messages()[1].text, QString::fromUtf8(c.warning));
    }
    EXPECT_EQ(Stored().size(), c.left);
    EXPECT_EQ(f->Edit_Bez()->palette().color(QPalette::Base),
              QApplication::palette(f->Edit_Bez()).color(QPalette::Base));
  }
  EXPECT_EQ(f->ToolbarState(), TFormelForm::kIdle);
  EXPECT_TRUE(f->SuchNrEdit()->text().isEmpty());
}

TEST_F(FormelTest, PickModeResolvesTheChosenFormula) {
  Add("F", "1", "L*B*H", "Raum");
  Add("F", "2", "L*L", "Quadrat");
  Add("F", "3", "A*H", "Wand", {{"A", "4"}}, true);
  Add("F", "4", "L*B", "Fläche");
  Add("F", "5", "A*H", "Wand", {{"A", "4"}}, false);
  Add("F", "6", "B*2+ABS(B-5)", "Betrag");
  Add("H", "HK1", "0.25", "Flachheizkörper");
  struct Case {
    const char* label;
    const char* kind;
    const char* number;
    std::map<QString, QString> values;
    std::vector<QString> asked;
    QString memo;
    QString line;
  };
  const Case cases[] = {
      {"three names",
       "F",
       "1",
       {{"L", "2,5"}, {"B", "3"}, {"H", "1,2"}},
       {"L", "B", "H"},
       "2,5*3*1,2",
       "2.5*3*1.2"},
      {"a name twice", "F", "2", {{"L", "2"}}, {"L"}, "2*2", "2*2"},
      {"the sub-formula's text",
       "F",
       "3",
       {{"L", "2"}, {"B", "3"}, {"H", "4"}},
       {"L", "B", "H"},
       "(2*3)*4",
       "(2*3)*4"},
      {"the sub-formula's value",
       "F",
       "5",
       {{"L", "2"}, {"B", "3"}, {"H", "4"}},
       {"L", "B", "H"},
       "6*4",
       "6*4"},
      {"a name beside ABS", "F", "6", {{"B", "7"}}, {"B"}, "7*2+ABS(7-5)", "7*2+ABS(7-5)"},
      {"a radiator",
       "H",
       "HK1",
       {{"RIPPEN", "12"}},
       {"RIPPEN"},
       "0.25*12",
       "\"Flachheizkörper\"  0.25*12"},
      {"Escape", "F", "4", {{"L", "2"}}, {"L", "B"}, "2*B", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto f = Form(true);
    EXPECT_EQ(f->ToolbarState(), TFormelForm::kSearch);
    EXPECT_TRUE(f->FORListe()->isVisible());
    if (*c.kind == 'H') {
      f->CB_HeizK()->click();
      EXPECT_EQ(f->ToolbarState(), TFormelForm::kSearch);
    }
    Typist typist(c.values);
    Choose(*f, QString::fromUtf8(c.number));
    EXPECT_EQ(f->ToolbarState(), TFormelForm::kTakeOver);
    EXPECT_EQ(typist.asked, c.asked);
    EXPECT_EQ(f->Memo1()->toPlainText(), c.memo);
    EXPECT_TRUE(f->UebernahmeButton()->isVisible());
    f->UebernahmeButtonClick();
    EXPECT_EQ(f->ResultLine(), c.line);
  }
}

TEST_F(FormelTest, CalculationPanelFollowsTheExpression) {
  Add("H", "HK1", "0.25", "Flachheizkörper");
  auto f = Form(true);
  f->CB_HeizK()->click();
  Typist typist({});
  Choose(*f, QStringLiteral("HK1"));
  // Escape left RIPPEN unknown: selected as a whole, the status says why.
  const QTextCursor cursor = f->Memo1()->textCursor();
  EXPECT_EQ(cursor.selectedText(), "RIPPEN");
  EXPECT_EQ(f->StatusBar1()->currentMessage(),
            "Variable durch Wert ersetzen und mit RETURN bestätigen, Ende = ESC!");
  f->Memo1()->setPlainText(QStringLiteral("0.25*10"));
  EXPECT_EQ(f->StatusBar1()->currentMessage(), "Berechnung OK!  Ergebnis: 2,5");
  f->Memo1()->setPlainText(QStringLiteral("0.25 10"));
  EXPECT_EQ(f->StatusBar1()->currentMessage(), "Falscher Rechenbefehl!");
  f->UebernahmeButtonClick();
  EXPECT_TRUE(f->ResultLine().isEmpty());
}

TEST_F(FormelTest, HooksShowTheCatalogueModallyAndKeepItsPlacement) {
  Add("F", "1", "L*B", "Fläche");
  Typist typist({{"L", "4"}, {"B", "5"}});
  typist.onCatalogue = [](TFormelForm& f) {
    if (f.ToolbarState() == TFormelForm::kSearch && f.SuchNrEdit()->text().isEmpty())
      Choose(f, QStringLiteral("1"));
    else if (f.ToolbarState() == TFormelForm::kTakeOver)
      f.UebernahmeButton()->click();
  };
  EXPECT_EQ(PickFormulaLine({&controll_, IniFile()}, nullptr), "4*5");

  typist.onCatalogue = [](TFormelForm& f) {
    EXPECT_EQ(f.ToolbarState(), TFormelForm::kIdle);
    EXPECT_FALSE(f.FORListe()->isVisible());
    f.BeendeButton()->click();
  };
  ShowFormulaManager({&controll_, IniFile()}, nullptr);
  QFile ini(IniFile());
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_TRUE(ini.readAll().contains("[Formelverwaltung]"));
}

}  // namespace
}  // namespace calc_forms_test
