// The position calculation, the measurement, dropped measurement text, the catalogue search and
// the service look-up from the editor window, on the real files and windows.

#include <gtest/gtest.h>

#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QToolButton>
#include <vector>

#include "GetFir_Para.h"
#include "VAccess.h"
#include "WKCtrls.h"
#include "calc/forms/Kalkulation.h"
#include "calc/forms/PosAufmass.h"
#include "calc/forms/WKMasEdit.h"
#include "editor/core/ItemTakeOver.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/tests/EditorWindowFixture.h"
#include "projectdata/core/FieldReads.h"

namespace {

using projects::fields::Real;
using projects::fields::Trimmed;

// Runs the editor window with its service hooks replaced. The hooks still open the real
// calculation and measurement windows, but hand each one to a callback, so no user has to close
// it. A test opens the editor, activates a band, presses a key or drops text, and then compares
// the band's fields with the stored record. The callbacks and counters are members that the hooks
// read when they are called, so a test may set them after OpenEditor.
class FromEditorTest : public editor_test::EditorWindowFixture {
 protected:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so the rest has to be stopped
    // here before it uses the settings.
    if (HasFatalFailure()) return;
    savedFirm_ = controll_.Firm().Settings;
    // With this flag off a drop is stored without the measurement window coming up. The drop tests
    // count on that when they expect measurementWindows_ to stay 0.
    controll_.Firm().Settings.DragShowMassEdit = false;
    projectPos_ = AddProject(QString::fromLatin1(kProjectNo), 1, 1);
  }

  void TearDown() override {
    // The settings go back after the base teardown, which therefore still runs with the values the
    // test used.
    EditorWindowFixture::TearDown();
    controll_.Firm().Settings = savedFirm_;
  }

  // The editor on the chain, its hooks recording the windows they were asked to show.
  editor::TPageEditor& OpenEditor(const std::function<void(int i, TVAccess& pos)>& fill = {}) {
    chain_ = AddPositionChain(2, fill);
    editor::TPageEditorServices services = Services();
    // The program's calculation and measurement windows, shown through the recording hooks.
    services.OpenCalculation = [this](QWidget* owner,
                                      const calc::TPositionCalculationInput& input) {
      TKalkulationServices calc;
      calc.Controll = &controll_;
      calc.Firm = controll_.Firm().Settings;
      // The engine settings come from the firm settings themselves, while QuickKalk below is set
      // on the copy in calc.Firm. The flag thus reaches neither the engine settings nor the shared
      // firm settings.
      calc.Engine = calc::KalkSettings::FromFirm(controll_.Firm().Settings);
      calc.Firm.QuickKalk = true;
      return RunPositionCalculation(std::move(calc), owner, input, [this](TKalkulation& window) {
        // The mode is noted before the callback runs, so a window is counted even when no callback
        // is set.
        calculationModes_.push_back(window.FormMode());
        if (onCalculation_) onCalculation_(window);
      });
    };
    // This hook returns nothing, unlike the calculation hook, so a new quantity cannot reach the
    // editor as its result.
    services.OpenMeasurement = [this](QWidget* owner,
                                      const calc::TPositionMeasurementInput& input) {
      TPosMassenServices measurement;
      measurement.Controll = &controll_;
      measurement.MasEdit.Controll = &controll_;
      RunPositionMeasurement(std::move(measurement), owner, input, [this](TPosMassen& window) {
        ++measurementWindows_;
        if (onMeasurement_) onMeasurement_(window);
      });
    };
    services.SearchCatalogue = [this](editor::TPageEditor& editor, bool empty) {
      searchedEmpty_.push_back(empty);
      // Without a callback the search answers with a default-constructed pick.
      return onSearch_ ? onSearch_(editor, empty) : editor::TPageEditorServices::TSearchPick{};
    };
    editor::TPageEditor& editor = NewEditor(std::move(services), QSize(900, 900));
    editor.show();
    OpenTheProject(editor);
    // The layout is brought to its end before page 1 is made. Messages from opening are cleared
    // last, so the checks for errors in the tests see just what their own steps caused.
    editor.PageOKTerminate();
    editor.MakePage(1, false);
    messages_->Clear();
    return editor;
  }

  std::vector<editor::TWKPosBand*> PositionBands() const { return BandsOf<editor::TWKPosBand>(); }

  // The position band of chain record i (0-based), made active.
  editor::TWKPosBand* Activate(int i) {
    // Bands are found by record position, not by their place on the page. If the active band is
    // not a position band the result is null. The EXPECT does not stop the test, so callers assert
    // the pointer before using it.
    editor_->SetActiveBandOfs(int(chain_[size_t(i)]));
    auto* band = dynamic_cast<editor::TWKPosBand*>(editor_->GetActiveBand(false));
    EXPECT_TRUE(band);
    return band;
  }

  void Key(int key, Qt::KeyboardModifiers shift = {}) { editor_->FormKeyDown(nullptr, key, shift); }

  // Text dropped on band as another program drops it.
  static void Drop(editor::TWKPosBand* band, const QString& text, bool control) {
    QMimeData data;
    data.setText(text);
    const Qt::KeyboardModifiers keys = control ? Qt::ControlModifier : Qt::NoModifier;
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(band, &enter);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(band, &event);
  }

  // The measurement window's lines typed and stored, as the user does.
  static void TypeLines(TPosMassen& window, const QString& lines) {
    window.WKMasEdit1()->MemoMas()->setPlainText(lines);
    // Setting the text from code is not typing, so the edit is marked as changed by hand before
    // the save click.
    window.WKMasEdit1()->SetModified(true);
    window.SBSpeichernClick();
  }

  // Reads the record rather than the band, so a quantity that is merely displayed does not pass.
  // The index is 0-based, as in chain_.
  double StoredQuantity(int i) { return Real(Read(chain_[size_t(i)]), "MENGE01"); }

  TFirmSettings savedFirm_;
  // Record positions of the chain in order; chain_[0] is the first position.
  std::vector<uint32_t> chain_;
  std::vector<int> calculationModes_;
  std::function<void(TKalkulation&)> onCalculation_;
  int measurementWindows_ = 0;
  std::function<void(TPosMassen&)> onMeasurement_;
  std::vector<bool> searchedEmpty_;
  std::function<editor::TPageEditorServices::TSearchPick(editor::TPageEditor&, bool)> onSearch_;
};

TEST_F(FromEditorTest, TheCalculationKeysOpenTheWindowOnlyWhereItApplies) {
  struct Case {
    const char* what;
    const char* unit;
    const char* kind;
    int key;
    int mode;  // -1: no window
  };
  const Case cases[] = {
      {"F3 on a material", "m2", "M", Qt::Key_F3, TKalkulation::kCalculationMode},
      {"F3 on a percentage", "%", "X", Qt::Key_F3, -1},
      {"F4 on a service", "m2", "S", Qt::Key_F4, TKalkulation::kPartsListMode},
      {"F4 on a free position", "St", "X", Qt::Key_F4, TKalkulation::kPartsListMode},
      {"F4 on a material", "m2", "M", Qt::Key_F4, -1},
      {"F4 on a percentage service", "%", "S", Qt::Key_F4, -1},
  };
  editor::TPageEditor& editor = OpenEditor([&](int, TVAccess& pos) {
    pos.SetFieldValue("EM", std::string("m2"));
    pos.SetFieldValue("MENGE01", 2.0);
  });
  // All cases share the first band. Unit and kind are set on the band and not in the record, so
  // each row shows the editor deciding by what the band holds at the moment of the key press.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor::TWKPosBand* band = Activate(0);
    ASSERT_TRUE(band);
    band->UnitField()->setText(QString::fromLatin1(c.unit));
    band->Values().kind = QChar::fromLatin1(c.kind[0]);
    // Cleared for each case, because the comparison is with the whole list: exactly one window in
    // the expected mode, or none for -1.
    calculationModes_.clear();
    Key(c.key);
    if (c.mode < 0) {
      EXPECT_TRUE(calculationModes_.empty());
    } else {
      EXPECT_EQ(calculationModes_, std::vector<int>{c.mode});
      EXPECT_EQ(editor.GetActiveBand(false), band) << "the band is active again";
    }
  }
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
}

TEST_F(FromEditorTest, AChangeInTheCalculationReloadsTheBandAndLaysOutAgain) {
  editor::TPageEditor& editor = OpenEditor([](int, TVAccess& pos) {
    pos.SetFieldValue("EM", std::string("St"));
    pos.SetFieldValue("MENGE01", 2.0);
  });
  editor::TWKPosBand* band = Activate(0);
  ASSERT_TRUE(band);
  onCalculation_ = [](TKalkulation& window) {
    // The window stores a new unit price into the position and tells the editor.
    TVAccess& pos = window.PositionView();
    pos.SetFieldValue("FESTON1", std::string("True"));
    pos.SetFieldValue("PREIS1", 12.5);
    window.OnPriceChanged(&window, QStringLiteral("EP"), pos, 12.5);
  };
  // The layout must be finished first. Otherwise PageReady could be false already and the last
  // check would not show that the price change restarted it.
  editor.PageOKTerminate();
  ASSERT_TRUE(editor.PageReady);
  Key(Qt::Key_F3);
  ASSERT_EQ(calculationModes_.size(), 1u);
  EXPECT_DOUBLE_EQ(band->UnitPriceField()->AsFloat(), 12.5);
  // The quantity 2 from the fill times the new unit price 12.5 gives 25, so the total was worked
  // out again and not just the price reloaded.
  EXPECT_DOUBLE_EQ(band->TotalField()->AsFloat(), 25);
  EXPECT_FALSE(editor.PageReady) << "the layout was restarted";
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
}

TEST_F(FromEditorTest, TheMeasurementGivesTheBandItsQuantity) {
  editor::TPageEditor& editor = OpenEditor();
  editor::TWKPosBand* band = Activate(1);
  ASSERT_TRUE(band);
  // Each line is a formula of its own with a decimal comma: 3+4 is 7, and 1,5 brings the sum to
  // 8.5.
  onMeasurement_ = [](TPosMassen& window) { TypeLines(window, QStringLiteral("3+4\n1,5")); };
  Key(Qt::Key_F8);
  EXPECT_EQ(measurementWindows_, 1);
  EXPECT_DOUBLE_EQ(band->QuantityField()->AsFloat(), 8.5);
  EXPECT_DOUBLE_EQ(StoredQuantity(1), 8.5);
  EXPECT_EQ(editor.GetActiveBand(false), band);
  // After the window closes the band must still be the one that accepts dropped text.
  EXPECT_EQ(editor.DropBand(), band);
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
}

TEST_F(FromEditorTest, DroppedTextIsAppendedOrWithCtrlReplacesTheLines) {
  editor::TPageEditor& editor = OpenEditor();
  editor::TWKPosBand* band = Activate(0);
  ASSERT_TRUE(band);
  ASSERT_EQ(editor.DropBand(), band);
  // Another band than the one entered last takes no drop.
  Drop(PositionBands().back(), QStringLiteral("9"), false);
  EXPECT_DOUBLE_EQ(StoredQuantity(0), 0);

  struct Step {
    const char* text;
    bool control;
    const char* menuItem;  // with Ctrl: the item chosen
    double quantity;
  };
  // The steps build on each other: 2 is stored, 5 appended makes 7, 3*2 overwrites the lines with
  // 6, and 1 appended makes 7 again. Changing the order changes every later quantity. The blanks
  // around the first text check the trimming.
  const Step steps[] = {
      {" 2 ", false, nullptr, 2},
      {"5", false, nullptr, 7},
      {"3*2", true, "Überschreiben", 6},
      {"1", true, "Anhängen", 7},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text);
    // Asked for again in each step, which also checks that the previous drop left a drop band set.
    band = dynamic_cast<editor::TWKPosBand*>(editor.DropBand());
    ASSERT_TRUE(band);
    Drop(band, QString::fromUtf8(s.text), s.control);
    if (s.control) {
      QMenu* menu = editor.DropMenu();
      ASSERT_TRUE(menu->isVisible()) << "Ctrl offers a choice";
      QStringList items;
      for (QAction* action : menu->actions()) items << action->text();
      EXPECT_EQ(items, (QStringList{QStringLiteral("Anhängen"), QStringLiteral("Überschreiben")}));
      for (QAction* action : menu->actions())
        if (action->text() == QString::fromUtf8(s.menuItem)) action->trigger();
      // Triggering an action from code does not close its menu. Left open, it would satisfy the
      // visibility check of the next Ctrl step.
      menu->hide();
    }
    EXPECT_EQ(editor.DroppedText(), QString::fromUtf8(s.text).trimmed());
    EXPECT_DOUBLE_EQ(StoredQuantity(0), s.quantity);
    EXPECT_DOUBLE_EQ(band->QuantityField()->AsFloat(), s.quantity);
  }
  EXPECT_EQ(measurementWindows_, 0) << "without DragShowMassEdit no window";
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
}

TEST_F(FromEditorTest, AWrongDroppedFormulaAsksAndNoKeepsTheQuantities) {
  OpenEditor();
  const struct {
    MessageAnswer answer;
    int windows;
  } cases[] = {{MessageAnswer::No, 0}, {MessageAnswer::Yes, 1}};
  int i = 0;
  // Each answer gets a band of its own. A plain drop appends, so a second drop on the same band
  // would add to the 4 already there and give 8.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer == MessageAnswer::Yes ? "Yes" : "No");
    editor::TWKPosBand* band = Activate(i);
    ASSERT_TRUE(band);
    measurementWindows_ = 0;
    messages_->Clear();
    messages_->QueueAnswer(c.answer);
    // Two faulty lines: asked once.
    Drop(band, QStringLiteral("4\n2*(3\n(1"), false);
    const QStringList asked = Texts(MessageKind::Question);
    ASSERT_EQ(asked.size(), 1) << AllMessages().toStdString();
    EXPECT_TRUE(
        asked[0].startsWith(QStringLiteral("In der Massenberechnung ist ein Fehler "
                                           "aufgetreten!\rOffene Klammer.")))
        << asked[0].toStdString();
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral("\r\rMassenberechnung korrigieren?")));
    // Yes opens the measurement window once. No callback is set, so nothing is corrected in it and
    // the quantity stays at 4 for both answers.
    EXPECT_EQ(measurementWindows_, c.windows);
    EXPECT_DOUBLE_EQ(StoredQuantity(i), 4) << "the valid line counts";
    EXPECT_DOUBLE_EQ(band->QuantityField()->AsFloat(), 4);
    ++i;
  }
}

TEST_F(FromEditorTest, TheSearchFillsAnEmptyPositionOrAddsOneBehindIt) {
  auto lei = Open(kTableService);
  lei->Clear();
  lei->SetFieldValue("L_Konto", std::string("L100"));
  lei->SetFieldValue("Bezeichn", std::string("Wand streichen"));
  lei->SetFieldValue("Einheit", std::string("m2"));
  ASSERT_EQ(lei->Insert(), 0);
  const uint32_t service = lei->Position();
  // The fill counts from 1 while chain_ counts from 0, so i == 2 gives the quantity 3 to
  // chain_[1]. The first position stays at 0 and is taken as empty by the search.
  editor::TPageEditor& editor =
      OpenEditor([](int i, TVAccess& pos) { pos.SetFieldValue("MENGE01", i == 2 ? 3.0 : 0.0); });
  // Delivers its pick in two ways. For an empty position it returns the kind and record position
  // of the service and leaves the filling to the editor. For a full one it passes a free item to
  // PickFromSearch itself and returns just the taken count.
  onSearch_ = [service](editor::TPageEditor& owner, bool empty) {
    editor::TPageEditorServices::TSearchPick pick;
    pick.taken = 1;
    if (empty) {
      pick.kind = u'S';
      pick.recordPosition = service;
    } else {
      editor::TTakeOverItem item;
      item.kind = u' ';
      item.text = QStringLiteral("Fenster putzen");
      item.unit = QStringLiteral("St");
      item.quantity = 1;
      owner.PickFromSearch(nullptr, item);
    }
    return pick;
  };
  ASSERT_TRUE(Activate(0));
  Key(Qt::Key_F2);
  EXPECT_EQ(Trimmed(Read(chain_[0]), "POSBEZ1"), u"Wand streichen");
  // Still two bands: the empty position was filled in place and none was added.
  EXPECT_EQ(PositionBands().size(), 2u);

  ASSERT_TRUE(Activate(1));
  Key(Qt::Key_F2);
  EXPECT_EQ(searchedEmpty_, (std::vector<bool>{true, false}));
  EXPECT_EQ(Trimmed(Read(chain_[1]), "POSBEZ1"), u"Position") << "a full position keeps its item";
  editor.PageOKTerminate();
  ASSERT_NE(editor.FirstInsertedRecord, 0u);
  EXPECT_EQ(Trimmed(Read(editor.FirstInsertedRecord), "POSBEZ1"), u"Fenster putzen");
  // VOR of the new record names the record before it, which proves that it was linked in behind
  // the active position.
  EXPECT_EQ(projects::fields::Whole(Read(editor.FirstInsertedRecord), "VOR"), chain_[1]);
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
}

TEST_F(FromEditorTest, CtrlF2OnTheNumberLooksTheServiceUp) {
  auto lei = Open(kTableService);
  lei->Clear();
  lei->SetFieldValue("L_Konto", std::string("L200"));
  lei->SetFieldValue("Bezeichn", std::string("Putz abschlagen"));
  ASSERT_EQ(lei->Insert(), 0);
  OpenEditor();
  editor::TWKPosBand* band = Activate(0);
  ASSERT_TRUE(band);
  // L999 is not inserted here and goes first, so the look-up of L200 has to work on a band that
  // has just had a number without a match.
  for (const char* number : {"L999", "L200"}) {
    SCOPED_TRACE(number);
    band->NumberField()->setText(QString::fromLatin1(number));
    int key = Qt::Key_F2;
    band->BandKeyDown(band->NumberField(), key, Qt::ControlModifier);
  }
  EXPECT_EQ(Trimmed(Read(chain_[0]), "POSBEZ1"), u"Putz abschlagen");
  // The band must show the service's text as well, not just have it in its record.
  EXPECT_EQ(band->ShortTextLines().value(0), QStringLiteral("Putz abschlagen"));
}

}  // namespace
