// Draws the calculation print window on a project built on engine files from the schemas with the
// default layouts, on its first layout, on a material list and on the time list, and saves each as
// a PNG into the folder given as the first argument (for looking at them).
#include <QApplication>
#include <QListWidget>
#include <memory>

#include "DocPrintFixture.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "calc/forms/KlkPrint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  auto project = std::make_unique<print_test::DocPrintProject>();
  const print_test::DocPrintProject::Scope scope(*project);

  TKlkPrintServices services;
  services.Controll = &project->Controll();
  TKlkPrint form(services);
  form.OpenProject(project->ProjectPosition(), print_test::DocPrintProject::kLevel, 0);
  bool saved = SaveShot(form, out + QStringLiteral("klkprint.png"));
  // A material list and the time list, which shows the most options.
  auto* files = form.findChild<QListWidget*>(QStringLiteral("FileList"));
  for (const char* kind : {"material", "zeit"}) {
    const QList<QListWidgetItem*> items =
        files->findItems(QString::fromLatin1(kind), Qt::MatchStartsWith);
    if (items.isEmpty()) {
      qWarning("no layout for %s", kind);
      saved = false;
      continue;
    }
    files->setCurrentItem(items.front());
    emit files->itemClicked(items.front());
    saved =
        SaveShot(form, out + QStringLiteral("klkprint_%1.png").arg(QLatin1String(kind))) && saved;
  }
  return saved ? 0 : 1;
}
