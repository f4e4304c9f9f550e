/*
 * Shows the printed pages in a modal preview and opens an editor on the layout file that overrides
 * a built-in sheet. The preview only runs the callback it was given; opening the editor is a
 * separate step that first makes sure the file exists. When that step had to create the file, it
 * keeps the written bytes and compares them once the editor is destroyed.
 */
#include "pricesheets/forms/SheetDesigner.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QToolButton>

#include "MessageService.h"
#include "report/core/LayoutCodec.h"
#include "report/forms/ListDesigner.h"
#include "report/forms/QRStandardPreview.h"

namespace pricesheets {

namespace {

// An unreadable file gives the same empty array as an empty one; OpenSheetDesigner then sets up no
// removal.
QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

void ShowSheetPreview(QWidget* owner, const print::TReportPages& pages, const TDesignLayout& design,
                      const print::TPreviewPlaces& places) {
  QPrinter printer(QPrinter::HighResolution);
  print::TPreviewOptions options;
  options.showSave = true;
  print::TQRStandardPreview preview(printer, pages, options, places, print::PrinterFailed(printer),
                                    {}, owner);
  if (design) {
    auto* bar = preview.findChild<QWidget*>(QStringLiteral("Toolbar"));
    auto* tools = bar ? qobject_cast<QBoxLayout*>(bar->layout()) : nullptr;
    auto* exit = preview.findChild<QToolButton*>(QStringLiteral("Exit"));
    // Without a box layout or an "Exit" button the preview still opens, only without the designer
    // entry.
    if (tools && exit) {
      auto* button = new QToolButton(bar);
      button->setObjectName(QStringLiteral("Designer"));
      button->setText(QStringLiteral("De&signer"));
      button->setToolTip(QStringLiteral("Layout bearbeiten"));
      button->setAutoRaise(true);
      // Before the stretch that keeps "Beenden" at the right edge.
      tools->insertWidget(tools->indexOf(exit) - 1, button);
      // The preview is the connection's context and lives on this stack frame until exec returns,
      // so the raw pointer holds for each click.
      QObject::connect(button, &QToolButton::clicked, &preview,
                       [design, p = &preview] { design(p); });
    }
  }
  preview.exec();
}

print::TListDesigner* OpenSheetDesigner(QWidget* parent, const TSheetDesignerPlaces& places,
                                        TSheetReport report, const print::TWKLayoutForm& active) {
  const QString& templateDir = places.TemplateDir;
  const QString file = QDir(templateDir).filePath(TemplateFileName(report));
  QByteArray written;
  if (!QFile::exists(file)) {
    QString error;
    // A failed mkpath skips the write and leaves error empty; the message then ends with the path.
    if (!QDir().mkpath(templateDir) || !print::WriteLayoutFile(file, active, &error)) {
      CurrentMessageService().Show(
          MessageKind::Error, QString(),
          QStringLiteral("Das Layout kann nicht im Vorlagenordner angelegt werden.\n") + file +
              (error.isEmpty() ? QString() : QStringLiteral("\n") + error));
      return nullptr;
    }
    // Read back from disk, so the later comparison is byte for byte.
    written = FileBytes(file);
  }

  print::TListDesignerServices services;
  services.RootDir = places.RootDir;
  services.FormDir = templateDir;
  services.SettingsDir = places.SettingsDir;
  print::AddDesignerTools(services);
  auto* designer = new print::TListDesigner(std::move(services), parent);
  designer->setWindowFlag(Qt::Window);
  designer->setWindowModality(Qt::ApplicationModal);
  if (!written.isEmpty())
    QObject::connect(designer, &QObject::destroyed, [file, written] {
      // Never saved: the built-in layout stays the one printed.
      if (FileBytes(file) == written) QFile::remove(file);
    });
  designer->show();
  // "Bearbeiten" over the sheet's file; later openings ask as usual.
  designer->Dialogs.OpenFile = [file](QWidget*, const QString&, const QString&) { return file; };
  designer->TButtonBearbeitenClick();
  designer->Dialogs.OpenFile = nullptr;
  return designer;
}

}  // namespace pricesheets
