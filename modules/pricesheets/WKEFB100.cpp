// The sheet library's entry point: the price-sheet window over the exchange files the bridge
// wrote, modal to the caller's window; both files are removed when it closes.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <type_traits>

#include "LibraryEntryPoints.h"
#include "MessageService.h"
#include "pricesheets/forms/EFBForm.h"
#include "report/forms/ReportOutputWindows.h"

extern "C" __attribute__((visibility("default"))) void DisplayEFBForm(void*, QWidget* appHandle,
                                                                      int32_t projektId,
                                                                      int32_t fktId,
                                                                      const TShortString* helpFile,
                                                                      const TShortString*) {
  const pricesheets::TExchangeFileNames files =
      pricesheets::ExchangeFileNames(QCoreApplication::applicationFilePath());
  try {
    pricesheets::TEFBServices services;
    services.Messages = &CurrentMessageService();
    services.TemplateDir = QCoreApplication::applicationDirPath() + QStringLiteral("/SYSTEM/EFB/");
    // The library has no service object: the preview keeps no placement and saves into the
    // user's home folder.
    services.ShowPages = [](QWidget* owner, const print::TReportPages& pages) {
      print::TPreviewOptions options;
      options.showSave = true;
      print::PreviewPages(owner, pages, options, print::TPreviewPlaces{{}, QDir::homePath(), {}});
    };
    QString error;
    auto form = pricesheets::TForm_EFB::Create(appHandle, files, services, error);
    if (!form) {
      // The bridge removes the files.
      CurrentMessageService().Show(MessageKind::Error, QStringLiteral("EFB-Blätter"),
                                   QStringLiteral("Error: ") + error);
      return;
    }
    form->setProperty(
        "helpFile", QString::fromUtf8(helpFile->View().data(), qsizetype(helpFile->View().size())));
    form->SetProjekt(projektId, fktId);
    form->exec();
    form.reset();
    pricesheets::RemoveExchangeFiles(files);
  } catch (const std::exception& e) {
    CurrentMessageService().Show(MessageKind::Error, QStringLiteral("EFB-Blätter"),
                                 QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
  }
}

static_assert(std::is_same_v<decltype(&DisplayEFBForm), TDisplayEFBForm>);
