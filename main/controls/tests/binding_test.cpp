// The field binding protocol: which bound controls WM_READFIELDS reaches (direct children, notify
// panels, nested notify panels, not plain panels), that reading never writes the record while the
// user's edits do, before or after the form's own event as each control's contract says, and what
// a control without a binding or with a field the table lacks does.

#include <QClipboard>
#include <QFrame>
#include <QVBoxLayout>

#include "ControlsFixture.h"
#include "EditN.h"
#include "FieldMessages.h"
#include "WKBTRControls.h"
#include "WKCheckBox.h"
#include "WKNotifyPanel.h"
#include "WKNumericEdit.h"
#include "WKStringEdit.h"

namespace controls_test {
namespace {

class BindingTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Add(*mat_, {{"M_Konto", "100"}, {"Bezeichn", "Schaltschrank"}, {"Verkauf", 12.5}});
    Add(*mat_, {{"M_Konto", "200"}, {"Bezeichn", "Kabel"}, {"Verkauf", 3.0}});
    ASSERT_EQ(mat_->GetFirst(), 0);
  }

  TWKStringEdit* Edit(QWidget* parent, const char* field = "Bezeichn") {
    auto* edit = new TWKStringEdit(parent);
    edit->SetVAccess(mat_.get());
    edit->SetVAccessField(field);
    return edit;
  }
};

TEST_F(BindingTest, ReadFieldsReachesDirectChildrenAndNotifyPanelsOnly) {
  TWKStringEdit* direct = Edit(form_.get());
  auto* plain = new QFrame(form_.get());
  TWKStringEdit* onPlain = Edit(plain);
  auto* panel = new TWKNotifyPanel(form_.get());
  TWKStringEdit* onPanel = Edit(panel);
  auto* inner = new TWKNotifyPanel(new TWKNotifyPanel(panel));
  TWKStringEdit* nested = Edit(inner);
  auto* notifyInPlain = new TWKNotifyPanel(plain);
  TWKStringEdit* behindPlain = Edit(notifyInPlain);

  SendReadFields(form_.get());
  EXPECT_EQ(direct->AsString(), "Schaltschrank");
  EXPECT_EQ(onPanel->AsString(), "Schaltschrank");
  EXPECT_EQ(nested->AsString(), "Schaltschrank");
  EXPECT_EQ(onPlain->AsString(), "");
  EXPECT_EQ(behindPlain->AsString(), "");

  ASSERT_EQ(mat_->GetNext(), 0);
  SendReadFields(form_.get());
  EXPECT_EQ(direct->AsString(), "Kabel");
  EXPECT_EQ(nested->AsString(), "Kabel");

  // A cleared buffer shows the blank field in every control reached.
  mat_->Clear();
  SendReadFields(form_.get());
  EXPECT_EQ(direct->AsString(), "");
  EXPECT_EQ(onPanel->AsString(), "");
}

TEST_F(BindingTest, CurrencyChangeIsRelayedByNotifyPanels) {
  auto* panel = new TWKNotifyPanel(form_.get());
  auto* amount = new TWKNumericEdit(new TWKNotifyPanel(panel));
  amount->SetVAccess(mat_.get());
  amount->SetVAccessField("Verkauf");
  auto* onPlain = new TWKNumericEdit(new QFrame(form_.get()));
  onPlain->SetAsFloat(12.5);
  SendReadFields(form_.get());
  ASSERT_EQ(amount->AsString(), "12,50");

  SendCurrencyChange(form_.get(), {1.95583, curDM, curEuro});
  EXPECT_EQ(amount->AsString(), "6,39");
  EXPECT_EQ(amount->Currency(), curEuro);
  EXPECT_EQ(onPlain->AsString(), "12,50");
  EXPECT_EQ(onPlain->Currency(), curNone);
}

// Showing a record leaves it as it was, even where a control can show only part of a field.
TEST_F(BindingTest, ShowingARecordNeverWritesIt) {
  auto* edit = new TWKMaskEdit(form_.get());
  edit->SetPictureMask("XXXXX");
  edit->SetVAccess(mat_.get());
  edit->SetVAccessField("Bezeichn");
  auto* amount = new TWKNumericEdit(form_.get());
  amount->SetPictureMask("###.#");
  amount->SetVAccess(mat_.get());
  amount->SetVAccessField("Verkauf");
  mat_->SetFieldValue("Verkauf", 12.25);
  int changes = 0;
  edit->OnChange = [&] { ++changes; };

  SendReadFields(form_.get());
  EXPECT_EQ(edit->AsString(), "Schal");
  EXPECT_EQ(amount->AsString(), "12,3");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Text(*mat_, "Bezeichn"), "Schaltschrank");
  EXPECT_EQ(Text(*mat_, "Verkauf"), "12,25");
}

TEST_F(BindingTest, UserEditsWriteBeforeOrAfterTheFormsEvent) {
  TWKStringEdit* edit = Edit(form_.get());
  std::string seenByOnChange;
  edit->OnChange = [&] { seenByOnChange = Text(*mat_, "Bezeichn"); };
  auto* box = new TWKCheckBox(form_.get());
  box->SetVAccess(mat_.get());
  box->SetVAccessField("Halbzeug");
  std::string seenByOnClick;
  box->OnClick = [&] { seenByOnClick = Text(*mat_, "Halbzeug"); };
  box->move(0, 40);
  ShowForm();
  SendReadFields(form_.get());

  edit->selectAll();
  QTest::keyClicks(edit, "Relais");
  EXPECT_EQ(Text(*mat_, "Bezeichn"), "Relais");
  EXPECT_EQ(seenByOnChange, "Relais");

  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_EQ(seenByOnClick, "False");
  EXPECT_EQ(Text(*mat_, "Halbzeug"), "True");
  QTest::keyClick(box, Qt::Key_Space);
  EXPECT_EQ(seenByOnClick, "True");
  EXPECT_EQ(Text(*mat_, "Halbzeug"), "False");
}

// A bound text field takes at most what its field holds (Bezeichn: 40 characters) and keeps a
// shorter length of its own; input beyond it is refused as a whole with a message, never cut.
TEST_F(BindingTest, TextFieldsKeepWithinWhatTheirFieldHolds) {
  struct Case {
    const char* control;
    std::function<TWKLineEdit*(QWidget*)> make;
    // Shows the record in the control, and stores the control's text where that is not done on
    // every edit.
    std::function<void(TWKLineEdit*)> load, store;
    int length;
  };
  auto readFields = [this](TWKLineEdit*) { SendReadFields(form_.get()); };
  auto nothing = [](TWKLineEdit*) {};
  const Case cases[] = {
      {"TWKStringEdit", [this](QWidget* parent) { return Edit(parent); }, readFields, nothing, 40},
      {"TWKStringEdit with a length of its own",
       [this](QWidget* parent) {
         TWKStringEdit* edit = Edit(parent);
         edit->setMaxLength(8);
         return edit;
       },
       readFields, nothing, 8},
      {"TWKMaskEdit",
       [this](QWidget* parent) {
         auto* edit = new TWKMaskEdit(parent);
         edit->SetVAccess(mat_.get());
         edit->SetVAccessField("Bezeichn");
         return edit;
       },
       readFields, nothing, 40},
      {"TBtrEdit",
       [this](QWidget* parent) {
         auto* edit = new TBtrEdit(parent);
         edit->SetVAccess(mat_.get());
         edit->SetVAccessField("Bezeichn");
         return edit;
       },
       readFields, nothing, 40},
      {"TWKBTRField",
       [this](QWidget* parent) {
         auto* edit = new TWKBTRField(parent);
         edit->SetVAFieldName("Bezeichn");
         edit->SetVAccessName(mat_.get());
         return edit;
       },
       [](TWKLineEdit* edit) { static_cast<TWKBTRField*>(edit)->LoadFromRecord(); },
       [](TWKLineEdit* edit) { static_cast<TWKBTRField*>(edit)->StoreToRecord(); }, 40},
  };
  auto* layout = new QVBoxLayout(form_.get());
  ShowForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    messages_->Clear();
    TWKLineEdit* edit = c.make(form_.get());
    layout->addWidget(edit);
    edit->show();
    c.load(edit);
    EXPECT_EQ(edit->maxLength(), c.length);
    const QString refused =
        QStringLiteral("Eingabelänge überschritten - nur %1 Zeichen möglich!").arg(c.length);

    // Typed: the characters beyond the length are refused, one message each.
    edit->setFocus();
    edit->selectAll();
    const QString held = QString(c.length, u'k');
    QTest::keyClicks(edit, held + QStringLiteral("xyz"));
    c.store(edit);
    EXPECT_EQ(edit->text(), held);
    EXPECT_EQ(Text(*mat_, "Bezeichn"), held.toStdString());
    EXPECT_EQ(MessageTexts(), QStringList(3, refused));

    // Pasted: a text longer than the room left is refused whole, the field keeps what it had.
    edit->selectAll();
    QTest::keyClicks(edit, "Kabel");
    c.store(edit);
    QGuiApplication::clipboard()->setText(QString(c.length - 4, u'z'));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    c.store(edit);
    EXPECT_EQ(edit->text(), "Kabel");
    EXPECT_EQ(Text(*mat_, "Bezeichn"), "Kabel");
    EXPECT_EQ(MessageTexts(), QStringList(4, refused));
    // One that fits goes in.
    QGuiApplication::clipboard()->setText(QStringLiteral("zz"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    c.store(edit);
    EXPECT_EQ(Text(*mat_, "Bezeichn"), "Kabelzz");
    EXPECT_EQ(messages_->Messages().size(), 4u);
    delete edit;
  }
}

TEST_F(BindingTest, CheckBoxIsTickedByExactlyTrue) {
  auto* box = new TWKCheckBox(form_.get());
  box->SetVAccess(mat_.get());
  box->SetVAccessField("Bemerkung1");
  const struct {
    const char* text;
    bool ticked;
  } cases[] = {{"True", true}, {"true", false}, {"1", false}, {"TRUE", false}, {"False", false}};
  for (const auto& c : cases) {
    box->setChecked(!c.ticked);
    mat_->SetFieldValue("Bemerkung1", std::string(c.text));
    SendReadFields(form_.get());
    EXPECT_EQ(box->isChecked(), c.ticked) << c.text;
    EXPECT_EQ(Text(*mat_, "Bemerkung1"), c.text);
  }
}

TEST_F(BindingTest, WithoutAccessControlAnEditIsPlain) {
  auto* edit = new TWKStringEdit(form_.get());
  edit->SetVAccessField("Bezeichn");
  edit->SetAsString("frei");
  SendReadFields(form_.get());
  EXPECT_EQ(edit->AsString(), "frei");
  QTest::keyClicks(edit, "er Text");
  EXPECT_EQ(Text(*mat_, "Bezeichn"), "Schaltschrank");

  // An access control once set stays set.
  edit->SetVAccess(mat_.get());
  edit->SetVAccess(nullptr);
  EXPECT_EQ(edit->VAccess(), mat_.get());
  EXPECT_EQ(edit->VAccessName(), "VA_MAT_Table");
}

TEST_F(BindingTest, AFieldTheTableLacksIsReportedNotThrown) {
  TWKStringEdit* edit = Edit(form_.get(), "Gibtsnicht");
  edit->SetAsString("alt");
  EXPECT_NO_THROW(SendReadFields(form_.get()));
  EXPECT_EQ(edit->AsString(), "alt");
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
  EXPECT_TRUE(messages_->Messages()[0].text.contains("Gibtsnicht"));
}

TEST_F(BindingTest, AccessControlDestroyedFirstEndsTheBinding) {
  auto other = OpenTable("Einheiten");
  auto* edit = new TWKStringEdit(form_.get());
  edit->SetVAccess(other.get());
  edit->SetVAccessField("Einheit");
  other.reset();
  EXPECT_EQ(edit->VAccess(), nullptr);
  EXPECT_NO_THROW(SendReadFields(form_.get()));
  QTest::keyClicks(edit, "m");
  EXPECT_EQ(edit->AsString(), "m");
}

}  // namespace
}  // namespace controls_test
