// The wait-cursor guard: the hourglass for its lifetime, nested guards each taking back only
// their own, and the cursor a caller set before left as it was.

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

#include "WaitCursor.h"

namespace {

Qt::CursorShape Shown() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor ? cursor->shape() : Qt::ArrowCursor;
}

TEST(WaitCursor, NestsAndTakesBackOnlyItsOwn) {
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  QGuiApplication::setOverrideCursor(Qt::CrossCursor);
  {
    const WaitCursor outer;
    EXPECT_EQ(Shown(), Qt::WaitCursor);
    {
      const WaitCursor inner;
      EXPECT_EQ(Shown(), Qt::WaitCursor);
    }
    EXPECT_EQ(Shown(), Qt::WaitCursor);
  }
  EXPECT_EQ(Shown(), Qt::CrossCursor);
  QGuiApplication::restoreOverrideCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
