// wkrunning: exit code 1 while one of the suite's programs runs, 0 otherwise; the setup reads it.
// Optional first argument "NOMSG" (any case): no message.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "core/RunningCheck.h"

namespace {

bool DisplayThere() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return RunRunningCheck(arguments, QStringLiteral("/proc"), [&](const QString& text) {
    if (!DisplayThere()) {
      std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
      return;
    }
    QApplication app(argc, argv);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Werkora® - Setup"), text,
                    QMessageBox::Ok);
    box.exec();
  });
}
