// Draws the calculation print window on a project built on engine files from the schemas with the
// default layouts, once on its first layout and once on a material list, and saves each as a PNG
// into the folder given as the first argument (for looking at them).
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
  auto* files = form.findChild<QListWidget*>(QStringLiteral("FileList"));
  for (int i = 0; files && i < files->count(); ++i) {
    if (!files->item(i)->text().contains(QStringLiteral("mat"), Qt::CaseInsensitive)) continue;
    files->setCurrentRow(i);
    emit files->itemClicked(files->item(i));
    saved = SaveShot(form, out + QStringLiteral("klkprint_material.png")) && saved;
    break;
  }
  return saved ? 0 : 1;
}
