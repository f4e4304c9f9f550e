// The field picker: the fields of the access control's table sorted by name, the placeholder
// without a table, picking by name and by double click, and embedding.

#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "ACFieldsDialog.h"
#include "ControlsFixture.h"
#include "WKStringEdit.h"

namespace controls_test {
namespace {

// Fills the field picker from different access controls and compares its list with what the access
// control itself reports. SetVAccess hands over the table and FormShow builds the list, called
// directly where the dialog is not displayed. A field is then chosen by SelectField or by the
// mouse, and FieldName returns the choice. Each test gets a new dialog_ with no parent; the last
// one embeds a second dialog in a panel instead.
class FieldPickerTest : public ControlsTest {
 protected:
  QStringList Listed() const {
    QStringList names;
    for (int i = 0; i < dialog_.ListBox()->count(); ++i)
      names << dialog_.ListBox()->item(i)->text();
    return names;
  }
  TACFieldsDialog dialog_;
};

TEST_F(FieldPickerTest, ListsEveryFieldSortedByName) {
  dialog_.SetVAccess(mat_.get());
  dialog_.FormShow();
  QStringList expected;
  for (int i = 0; i < mat_->FieldCount(); ++i) {
    mat_->SetFieldIndex(i);
    expected << QString::fromStdString(mat_->FieldName());
  }
  // The picker sorts without regard to case. The default QString order would put capitals ahead of
  // small letters and could differ from the list.
  std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  EXPECT_EQ(Listed(), expected);
  EXPECT_EQ(Listed().size(), mat_->FieldCount());
  EXPECT_TRUE(dialog_.FileEdit()->AsString().endsWith("WR_MAT_1.DAT"));
  EXPECT_FALSE(dialog_.FileEdit()->isEnabled());

  // A table whose file is not there yet still lists the dictionary's fields, once.
  auto units = std::make_unique<TVAccess>("VA_Einheiten");
  units->SetDdfPath(dir_.Path());
  units->SetTableName("Einheiten");
  dialog_.SetVAccess(units.get());
  dialog_.FormShow();
  // The second call must rebuild the list; appending would show each of the three names twice.
  dialog_.FormShow();
  EXPECT_EQ(Listed(), QStringList({"Einheit", "Gruppe", "Text"}));
}

TEST_F(FieldPickerTest, WithoutATableListsOnlyThePlaceholder) {
  dialog_.FormShow();
  EXPECT_EQ(Listed(), QStringList{"Keine Datenbank"});
  auto unknown = std::make_unique<TVAccess>("VA_X");
  unknown->SetDdfPath(dir_.Path());
  unknown->SetTableName("Gibtsnicht");
  dialog_.SetVAccess(unknown.get());
  dialog_.FormShow();
  EXPECT_EQ(Listed(), QStringList{"Keine Datenbank"});
  // Both showings together raise a single message.
  EXPECT_EQ(messages_->Messages().size(), 1u);
}

TEST_F(FieldPickerTest, PicksByNameOrDoubleClick) {
  dialog_.SetVAccess(mat_.get());
  dialog_.FormShow();
  // The search ignores case and marks the list's own entry, but FieldName returns the name as it
  // was passed in.
  dialog_.SelectField("bezeichn");
  EXPECT_EQ(dialog_.ListBox()->currentItem()->text(), "Bezeichn");
  EXPECT_EQ(dialog_.FieldName(), "bezeichn");
  dialog_.SelectField("Gibtsnicht");
  EXPECT_EQ(dialog_.ListBox()->currentItem(), nullptr);

  // exec blocks until the dialog closes, so the clicks are queued beforehand and run inside its
  // event loop. The row is scrolled into view first, because a click outside the viewport would
  // miss it. If the dialog stays open, reject ends exec and the test fails instead of hanging.
  QTimer::singleShot(0, [this] {
    QListWidgetItem* item = dialog_.ListBox()->findItems("Verkauf", Qt::MatchExactly).first();
    dialog_.ListBox()->setCurrentItem(item);
    dialog_.ListBox()->scrollToItem(item);
    const QRect rect = dialog_.ListBox()->visualItemRect(item);
    QTest::mouseClick(dialog_.ListBox()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(dialog_.ListBox()->viewport(), Qt::LeftButton, {}, rect.center());
    if (dialog_.isVisible()) dialog_.reject();  // the double click was not taken
  });
  EXPECT_EQ(dialog_.exec(), QDialog::Accepted);
  EXPECT_EQ(dialog_.FieldName(), "Verkauf");
}

TEST_F(FieldPickerTest, EmbedsInAPanel) {
  auto* panel = new QWidget(form_.get());
  auto* dialog = new TACFieldsDialog(panel);
  // A QDialog is a window of its own even with a parent; Qt::Widget turns it into an ordinary
  // child. FormShow is not called here, so the list has to be filled by showing the dialog.
  dialog->setWindowFlags(Qt::Widget);
  dialog->ButtonPanel()->hide();
  dialog->SetVAccess(mat_.get());
  QString clicked;
  QObject::connect(dialog->ListBox(), &QListWidget::itemClicked,
                   [&](QListWidgetItem* item) { clicked = item->text(); });
  dialog->show();
  ShowForm();
  EXPECT_FALSE(dialog->isWindow());
  EXPECT_EQ(dialog->ListBox()->count(), mat_->FieldCount());
  QListWidgetItem* item = dialog->ListBox()->item(0);
  QTest::mouseClick(dialog->ListBox()->viewport(), Qt::LeftButton, {},
                    dialog->ListBox()->visualItemRect(item).center());
  EXPECT_EQ(clicked, item->text());
}

}  // namespace
}  // namespace controls_test
