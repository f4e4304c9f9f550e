// The Qt open dialog of the editors: its read-only box is there only when offered, and what it
// says reaches the caller.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include "EditorDialogs.h"

namespace {

TEST(QtEditorDialogs, TheOpenDialogsReadOnlyBoxReachesTheChoice) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("a.RTF"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  const struct { bool offered, ticked; } cases[] = {{true, false}, {true, true}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.offered) + std::to_string(c.ticked));
    bool boxSeen = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      auto* box = dialog->findChild<QCheckBox*>();
      boxSeen = box != nullptr;
      if (box) box->setChecked(c.ticked);
      dialog->selectFile(path);
      static_cast<QDialog*>(dialog)->accept();
    });
    // A dialog the first timer could not close does not hang the test.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    guard.start(5000);
    const auto choice = MakeQtEditorDialogs()->GetOpenFile(
        nullptr, dir.path(), QStringLiteral("Rich Text Dateien (*.RTF)|*.RTF"), c.offered);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->file, path);
    EXPECT_EQ(choice->readOnly, c.ticked);
    EXPECT_EQ(boxSeen, c.offered);
  }
}

}  // namespace
