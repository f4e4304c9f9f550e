// The external programs browser: "&Ausführen" shows only for a file whose type has a default
// program, and a double click asks the desktop to open even a file without one.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include "EventWait.h"
#include "maintenance/forms/ExternForm.h"

namespace {

TEST(ExternForm, RunShowsForKnownTypesAndOpensTheFile) {
  QTemporaryDir dir;
  for (const char* name : {"brief.txt", "daten.unbekannt"}) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Bytes without a type of their own for the unknown one.
    file.write(name[0] == 'b' ? QByteArray("Text") : QByteArray("\0\1\2", 3));
  }
  QStringList opened;
  TExternFormServices services;
  services.DefaultProgram = [](const QString& mime) {
    return mime == QLatin1String("text/plain") ? QStringLiteral("editor.desktop") : QString();
  };
  services.OpenFile = [&](const QString& path) {
    opened << path;
    return true;
  };
  auto* form = new TExternForm(services);
  form->show();
  form->ShowFolder(dir.path());
  auto* run = form->findChild<QPushButton*>(QStringLiteral("SBRun"));
  const struct {
    const char* name;
    bool runShown;
  } cases[] = {{"brief.txt", true}, {"daten.unbekannt", false}};
  for (const auto& c : cases) {
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    // The file list fills from a thread of the model's own.
    ASSERT_TRUE(ServeEventsUntil(
        [&] {
          form->SelectFile(path);
          return form->SelectedFile() == path;
        },
        5000, 10))
        << c.name;
    EXPECT_EQ(run->isVisible(), c.runShown) << c.name;
    form->Run();
    EXPECT_EQ(opened.last(), path);
  }
  form->close();
}

}  // namespace
