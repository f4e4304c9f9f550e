// The sheet library's entry point: the price-sheet window over the exchange files the bridge
// wrote, modal to the caller's window; both files are removed when it closes.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <type_traits>

#include "FormPosi.h"
#include "LibraryEntryPoints.h"
#include "MessageService.h"
#include "pricesheets/forms/EFBForm.h"
#include "pricesheets/forms/SheetDesigner.h"
#include "report/forms/QRStandardPreview.h"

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
    services.Places.RootDir = QCoreApplication::applicationDirPath();
    services.Places.TemplateDir = services.Places.RootDir + QStringLiteral("/SYSTEM/EFB/");
    // The main program's default: the library is not told a folder of the user's own.
    services.Places.SettingsDir = DefaultUserSettingsDir();
    // The library has no service object: the preview keeps no placement and saves into the
    // user's home folder.
    services.ShowPages = [](QWidget* owner, const print::TReportPages& pages,
                            const pricesheets::TDesignLayout& design) {
      pricesheets::ShowSheetPreview(owner, pages, design,
                                    print::TPreviewPlaces{{}, QDir::homePath(), {}});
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
