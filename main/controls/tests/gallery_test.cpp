// A material form that binds every control of the folder to one record of the material table (the
// units come from the box table): all of them show the record after WM_READFIELDS and the
// event-bound ones after the positioning. With WERKORA_SHOT_DIR set the window and the date edit's
// calendar are saved there as pictures.

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

#include "ACFieldsDialog.h"
#include "ControlsFixture.h"
#include "EditN.h"
#include "FieldMessages.h"
#include "KeyboardEdits.h"
#include "WKBTRControls.h"
#include "WKCheckBox.h"
#include "WKComboBox.h"
#include "WKDateEdit.h"
#include "WKNotifyPanel.h"
#include "WKNumericEdit.h"
#include "WKSpinEdit.h"
#include "WKSplitter.h"
#include "WKStringEdit.h"
#include "ZahlEdit.h"

namespace controls_test {
namespace {

// Builds one window that mixes both ways of binding and checks each bound control against a single
// record. Controls on the left get SetVAccess and SetVAccessField and fill when the read message
// passes through the form. Those at the upper right get SetVAFieldName and SetVAccessName and
// depend on the access control's events or on a direct load. SetUp creates the records before
// Build wires the widgets. The test then shows the form, positions, loads and compares, and
// afterwards switches the currency to Euro and back.
class GalleryTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // Has to be open before Build, which passes it to the unit combo box. The five units are the
    // entries counted once the popup is open.
    units_ = OpenTable("Einheiten");
    for (const char* unit : {"St", "m", "kg", "Pak", "Std"})
      Add(*units_, {{"Gruppe", "A"}, {"Einheit", unit}});
    Add(*mat_, {{"M_Konto", "4711"},
                {"Bezeichn", "Leitungsschutzschalter B16"},
                {"Halbzeug", true},
                {"Verkauf", 12.5},
                {"Einkauf", 7.35},
                {"Werks_Gewicht1", 0.125},
                {"Mwst", int64_t(19)},
                {"Einheit", "St"},
                {"Gruppe", "Elektro"},
                {"Katalogseite", int64_t(42)},
                {"Anlagedatum", "14.12.26"},
                {"Neudatum", "05.03.26"},
                {"Altdatum", "24.12.25"}});
    Build();
  }

  template <typename Control>
  Control* Row(QFormLayout* layout, const QString& label, Control* control) {
    layout->addRow(label, control);
    return control;
  }
  template <typename Control>
  Control* Bound(Control* control, const char* field) {
    control->SetVAccess(mat_.get());
    control->SetVAccessField(field);
    return control;
  }

  void Build() {
    form_->setWindowTitle("Material");
    form_->resize(760, 560);
    auto* page = new QHBoxLayout(form_.get());

    // Direct children of the form: the message reaches them straight.
    auto* left = new TWKNotifyPanel(form_.get());
    auto* fields = new QFormLayout(left);
    string_ = Row(fields, "Nummer", Bound(new TWKStringEdit(left), "M_Konto"));
    mask_ = Row(fields, "Bezeichnung", Bound(new TWKMaskEdit(left), "Bezeichn"));
    mask_->SetPictureMask(QString(40, u'X'));
    check_ = Bound(new TWKCheckBox(left), "Halbzeug");
    check_->setText("Halbzeug");
    fields->addRow("", check_);
    price_ = Row(fields, "Verkauf (DM)", Bound(new TWKNumericEdit(left), "Verkauf"));
    price_->SetDataType(pftReal);
    price_->SetCurrency(curDM);
    weight_ = Row(fields, "Gewicht kg", Bound(new TWKNumericEdit(left), "Werks_Gewicht1"));
    weight_->SetDataType(pftReal);
    weight_->SetPictureMask("#.###");
    // Having no currency keeps the weight out of currency changes, while the price, set to curDM,
    // is converted.
    weight_->SetCurrencyBase(curNone);
    spin_ = Row(fields, "MwSt %", Bound(new TWKSpinEdit(left), "Mwst"));
    spin_->SetMinValue(0);
    spin_->SetMaxValue(100);
    combo_ = Row(fields, "Einheit", Bound(new TWKComboBox(left), "Einheit"));
    // The box works with two tables: its value belongs to the Einheit field of the material
    // record, its list comes from the Einheit field of the units table.
    combo_->SetBoxAccessField("Einheit");
    combo_->SetBoxAccess(units_.get());
    date_ = Row(fields, "Angelegt", Bound(new TWKDateEdit(left), "Anlagedatum"));
    page_ = Row(fields, "Katalogseite", Bound(new TBtrEdit(left), "Katalogseite"));
    page_->SetEditType(etInteger);
    changed_ = Row(fields, "Geändert", Bound(new TBtrEdit(left), "Neudatum"));
    changed_->SetEditType(etDate);
    percent_ = Row(fields, "Rabatt", new TZahlEdit(left));
    percent_->SetZahlenart(Prozent);
    // This edit is bound to no field and keeps the value set here, like the search, login and memo
    // rows further down, which just fill the form.
    percent_->SetWert(12.5);
    page->addWidget(left, 1);

    // The right half: a splitter with event-bound controls above and the field picker below.
    splitter_ = new TWKSplitter(form_.get());
    splitter_->SetOrientation(soHorizontal);
    splitter_->SetPosition(250);
    auto* upper = new QFormLayout(splitter_->Section(1));
    cost_ = Row(upper, "Einkauf", new TWKBTRField(splitter_->Section(1)));
    cost_->SetDataType(pftDouble);
    cost_->SetPictureMask("###.##");
    cost_->SetRightJustify(true);
    group_ = Row(upper, "Gruppe", new TWKBTRComboBox(splitter_->Section(1)));
    group_->addItems({"Elektro", "Sanitär", "Heizung"});
    old_ = Row(upper, "Altdatum", new TWKBTRDateTimePicker(splitter_->Section(1)));
    // Field names are given before any access control, so the control that receives the events
    // already knows what to load.
    cost_->SetVAFieldName("Einkauf");
    group_->SetVAFieldName("Gruppe");
    old_->SetVAFieldName("Altdatum");
    cost_->SetVAccessName(mat_.get());
    group_->SetVAccessName(mat_.get());
    old_->SetVAccessName(mat_.get());  // assigned last: driven by the events
    auto* until = Row(upper, "Termin", new TWKDateTimePicker(splitter_->Section(1)));
    until->SetDateString("31.03.2026");
    auto* search = Row(upper, "Suche", new TWKEdit97(splitter_->Section(1)));
    search->setText("Schalter");
    auto* login = Row(upper, "Kürzel", new TEnterEdit(splitter_->Section(1)));
    login->setText("MB");
    auto* memo = Row(upper, "Notiz", new TWKMemo(splitter_->Section(1)));
    memo->setPlainText("Zwei Zeilen\nzur Notiz");
    memo->setMaximumHeight(48);
    picker_ = new TACFieldsDialog(splitter_->Section(2));
    picker_->setWindowFlags(Qt::Widget);
    picker_->ButtonPanel()->hide();
    picker_->SetVAccess(mat_.get());
    auto* lower = new QHBoxLayout(splitter_->Section(2));
    lower->setContentsMargins(0, 0, 0, 0);
    lower->addWidget(picker_);
    page->addWidget(splitter_, 1);
  }

  std::unique_ptr<TVAccess> units_;
  // These pointers own nothing; the widgets belong to their Qt parents inside the form.
  TWKStringEdit* string_ = nullptr;
  TWKMaskEdit* mask_ = nullptr;
  TWKCheckBox* check_ = nullptr;
  TWKNumericEdit* price_ = nullptr;
  TWKNumericEdit* weight_ = nullptr;
  TWKSpinEdit* spin_ = nullptr;
  TWKComboBox* combo_ = nullptr;
  TWKDateEdit* date_ = nullptr;
  TBtrEdit* page_ = nullptr;
  TBtrEdit* changed_ = nullptr;
  TZahlEdit* percent_ = nullptr;
  TWKSplitter* splitter_ = nullptr;
  TWKBTRField* cost_ = nullptr;
  TWKBTRComboBox* group_ = nullptr;
  TWKBTRDateTimePicker* old_ = nullptr;
  TACFieldsDialog* picker_ = nullptr;
};

TEST_F(GalleryTest, EveryControlShowsTheRecord) {
  ShowForm();
  ASSERT_EQ(mat_->GetFirst(), 0);
  // old_ took over the events when it was bound, so GetFirst loaded that control alone. The other
  // two event-bound controls need a load by hand, and the read message then serves the left side.
  cost_->LoadFromRecord();
  group_->LoadFromRecord();
  SendReadFields(form_.get());

  EXPECT_EQ(string_->AsString(), "4711");
  EXPECT_EQ(mask_->AsString(), "Leitungsschutzschalter B16");
  EXPECT_TRUE(check_->isChecked());
  EXPECT_EQ(price_->AsString(), "12,50");
  EXPECT_EQ(weight_->AsString(), "0,125");
  EXPECT_EQ(spin_->text(), "19");
  EXPECT_EQ(combo_->currentText(), "St");
  EXPECT_EQ(date_->GetDateText(), "14.12.2026");
  EXPECT_EQ(page_->text(), "42");
  EXPECT_EQ(changed_->text(), "05.03.2026");
  EXPECT_EQ(cost_->AsString(), "7,35");
  EXPECT_EQ(group_->currentText(), "Elektro");
  EXPECT_EQ(old_->DateString(), "24.12.2025");
  EXPECT_EQ(picker_->ListBox()->count(), mat_->FieldCount());
  EXPECT_TRUE(messages_->Messages().empty());

  combo_->showPopup();
  Settle();
  EXPECT_EQ(combo_->count(), 5);
  combo_->hidePopup();
  // 12,50 DM divided by 1.95583 is about 6.391, shown as 6,39. The stored field is not involved:
  // the message changes what the price edit displays.
  SendCurrencyChange(form_.get(), {1.95583, curDM, curEuro});
  EXPECT_EQ(price_->AsString(), "6,39");
  EXPECT_EQ(weight_->AsString(), "0,125");
  // Brings the display back to DM, so that the pictures show the price in the currency its label
  // names.
  SendCurrencyChange(form_.get(), {1.95583, curDM, curDM});

  // Without the variable the test ends here, so an ordinary run writes no files.
  if (const QString shots = qEnvironmentVariable("WERKORA_SHOT_DIR"); !shots.isEmpty()) {
    string_->setFocus();
    Settle();
    EXPECT_TRUE(form_->grab().save(shots + "/controls-gallery.png"));
    // DropDown does not return while the modal calendar is open, so the picture is scheduled
    // before the call. The 200 ms give the calendar time to appear, and Escape closes it so that
    // DropDown can return and the test can finish.
    QTimer::singleShot(200, [&] {
      QWidget* calendar = QApplication::activeModalWidget();
      ASSERT_NE(calendar, nullptr);
      EXPECT_TRUE(calendar->grab().save(shots + "/controls-calendar.png"));
      QTest::keyClick(calendar, Qt::Key_Escape);
    });
    date_->DropDown();
  }
}

}  // namespace
}  // namespace controls_test
