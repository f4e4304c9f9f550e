// The calculation-group dialog on a position in the position view's buffer and the group
// catalogue: taking a group over, keeping the old one, and where the dialog opens.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "WKComboBox.h"
#include "calc/forms/KalkGRP.h"
#include "calc/tests/forms/ManualWindowsFixture.h"

namespace calc_forms_test {
namespace {

class KalkGRPTest : public ManualWindowsFixture {
 protected:
  void SetUp() override {
    ManualWindowsFixture::SetUp();
    for (const char* group : {"ELEKTRO", "HEIZUNG", "SANITAER"})
      Insert(*grp_, {{"Konto", std::string(group)}});
    SetPosition({{"Gruppe", std::string("ELEKTRO")}});
  }
  std::unique_ptr<TKalkGRPForm> Shown() {
    auto dialog = std::make_unique<TKalkGRPForm>(&controll_);
    dialog->SetPosition(pos_.get());
    dialog->show();
    return dialog;
  }
  static TWKComboBox* Box(TKalkGRPForm& d) { return d.findChild<TWKComboBox*>("Gruppe"); }
  // Types a group into the box as the user does (the box writes it into the field).
  static void TypeGroup(TKalkGRPForm& d, const char* group) {
    QLineEdit* edit = Box(d)->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(group));
  }
  std::string Group() const {
    return QString::fromStdString(Text("Gruppe")).trimmed().toStdString();
  }
};

TEST_F(KalkGRPTest, ShowsTheGroupAndListsTheCatalogue) {
  auto d = Shown();
  EXPECT_EQ(d->Result(), 0);
  EXPECT_EQ(Box(*d)->currentText(), "ELEKTRO");
  Box(*d)->showPopup();
  QStringList items;
  for (int i = 0; i < Box(*d)->count(); ++i) items << Box(*d)->itemText(i).trimmed();
  Box(*d)->hidePopup();
  EXPECT_EQ(items, (QStringList{"ELEKTRO", "HEIZUNG", "SANITAER"}));
}

TEST_F(KalkGRPTest, TakeOverWritesTheShownGroup) {
  auto d = Shown();
  TypeGroup(*d, "HEIZUNG");
  d->findChild<QPushButton*>("SB2")->click();
  EXPECT_EQ(d->Result(), 1);
  EXPECT_EQ(Group(), "HEIZUNG");
  EXPECT_FALSE(d->isVisible());
}

TEST_F(KalkGRPTest, DoubleClickTakesTheShownGroupOverAtOnce) {
  auto d = Shown();
  TypeGroup(*d, "SANITAER");
  QTest::mouseDClick(Box(*d)->lineEdit(), Qt::LeftButton);
  EXPECT_EQ(d->Result(), 1);
  EXPECT_EQ(Group(), "SANITAER");
  EXPECT_FALSE(d->isVisible());
}

TEST_F(KalkGRPTest, DiscardingKeepsTheGroupAsItWas) {
  // "nicht übernehmen" and Escape alike: the box wrote the pick into the field, it goes back.
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "nicht übernehmen");
    SetPosition({{"Gruppe", std::string("ELEKTRO")}});
    auto d = Shown();
    TypeGroup(*d, "HEIZUNG");
    EXPECT_EQ(Group(), "HEIZUNG");
    if (escape)
      QTest::keyClick(Box(*d)->lineEdit(), Qt::Key_Escape);
    else
      d->findChild<QPushButton*>("SB1")->click();
    EXPECT_EQ(d->Result(), 0);
    EXPECT_EQ(Group(), "ELEKTRO");
    EXPECT_FALSE(d->isVisible());
  }
}

TEST_F(KalkGRPTest, LongGroupIsCutToTenCharacters) {
  auto d = Shown();
  TypeGroup(*d, "ABCDEFGHIJKLM");
  d->findChild<QPushButton*>("SB2")->click();
  EXPECT_EQ(Group(), "ABCDEFGHIJ");
}

TEST(KalkGRPPlacementTest, OpensAboveTheCursorWithinTheEdges) {
  struct Case {
    QPoint cursor;
    int height;
    QPoint at;
  };
  const Case cases[] = {
      {{500, 400}, 90, {360, 295}},
      {{100, 400}, 90, {1, 295}},   // left edge at least 1
      {{500, 120}, 90, {360, 40}},  // top at least 40
  };
  for (const Case& c : cases) EXPECT_EQ(TKalkGRPForm::Placement(c.cursor, c.height), c.at);
}

}  // namespace
}  // namespace calc_forms_test
