// Pictures of the desktop library's windows: the wait window with its cancel button and the
// find-file animation, and the program chooser over a desktop entry written here.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "MessageService.h"
#include "OpenWithDialog.h"
#include "Shots.h"
#include "WaitForm.h"

int main(int argc, char** argv) {
  QTemporaryDir dir;
  qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
  QApplication app(argc, argv);
  const QString folder = ShotFolder(argc, argv);

  TWaitForm wait;
  wait.setWindowTitle(QStringLiteral("Dokumente suchen"));
  wait.setLabelText(QStringLiteral("Suche läuft!  Bitte warten"));
  wait.PlayCommonAvi(TWaitForm::FindFile);
  wait.ShowCancelButton();
  bool ok = SaveShot(wait, folder + QStringLiteral("waitform.png"));

  QDir().mkpath(dir.path() + QStringLiteral("/applications"));
  QFile entry(dir.path() + QStringLiteral("/applications/werkora-text.desktop"));
  if (entry.open(QIODevice::WriteOnly))
    entry.write(
        "[Desktop Entry]\nType=Application\nName=Textanzeige\nExec=cat %f\n"
        "MimeType=text/plain;\n");
  entry.close();
  QFile doc(dir.path() + QStringLiteral("/Brief.txt"));
  if (doc.open(QIODevice::WriteOnly)) doc.write("Text");
  doc.close();
  RecordingMessageService messages;
  TOpenWithDialog chooser(doc.fileName(), messages);
  ok = SaveShot(chooser, folder + QStringLiteral("openwith.png")) && ok;
  return ok ? 0 : 1;
}
