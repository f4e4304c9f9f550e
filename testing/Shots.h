// What the picture programs share (the *_shot programs that draw windows to look at, not tests):
// the folder the pictures go to and the saving of a window's picture once it is laid out.
#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>
#include <QtGlobal>

// The folder named by the program's first argument, else the current one; with a trailing "/".
inline QString ShotFolder(int argc, char** argv) {
  return argc > 1 ? QString::fromLocal8Bit(argv[1]) + u'/' : QStringLiteral("./");
}

// Shows w, lets its layout and painting events through, and saves its picture to file.
inline bool SaveShot(QWidget& w, const QString& file) {
  w.show();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  const bool saved = w.grab().save(file);
  if (!saved) qWarning("cannot write %s", qPrintable(file));
  return saved;
}
