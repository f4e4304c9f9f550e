/*
 * Sets and restores the wait cursor; active_ is decided once, so both calls stay paired.
 */
#include "WaitCursor.h"

#include <QGuiApplication>

WaitCursor::WaitCursor()
    : active_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
  if (active_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
  if (active_) QGuiApplication::restoreOverrideCursor();
}
