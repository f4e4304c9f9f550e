// A look at the splash window, which the program shows only for a moment: mainwin_shots FILE shows
// it with the real engine's version and writes a picture of the whole screen to FILE (under Xvfb,
// a screenshot of the X display).
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

#include "SplashForm.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("splash.png");
  TSplashForm splash;
  splash.show();
  splash.StepProgress();
  splash.SetStepText(QStringLiteral("Initialisierung..."));
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 1000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  const bool ok = QGuiApplication::primaryScreen()->grabWindow(0).save(file);
  std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
  return ok ? 0 : 1;
}
