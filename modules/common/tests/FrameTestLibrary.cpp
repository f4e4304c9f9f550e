// A library made as the suite's libraries are, for the frame's tests: FrameTestOpen opens a window
// owned by the caller's window and the firm view through the frame's data module, and reports
// what it found into the caller's result.
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "BTRVQtHooks.h"
#include "LibraryEntryPoints.h"
#include "MessageService.h"
#include "common/core/DMGlobal.h"

namespace {

struct TFrameResult {
  bool ParentIsCaller = false;
  bool FirmViewOpen = false;
  char Error[256] = {};
};

// One set of library-wide values for the whole library, as the frame asks.
libframe::TLibraryValues& Values() {
  static libframe::TLibraryValues values;
  return values;
}

bool hooksInstalled = false;

}  // namespace

extern "C" __attribute__((visibility("default"))) void FrameTestOpen(QWidget* appHandle,
                                                                     const TShortString* rootDir,
                                                                     const TShortString* firm,
                                                                     void* result) {
  auto& out = *static_cast<TFrameResult*>(result);
  try {
    if (!hooksInstalled) {
      InstallBTRVQtHooks();
      hooksInstalled = true;
    }
    libframe::TLibraryValues& values = Values();
    values.RootDir = QString::fromUtf8(rootDir->View().data(), qsizetype(rootDir->View().size()));
    libframe::TDataModule1 start(values);
    values.FirmNo = QString::fromUtf8(firm->View().data(), qsizetype(firm->View().size())).left(1);
    libframe::TDM_Global dm(values, CurrentMessageService(), libframe::StandardLibrary(),
                            QCoreApplication::applicationDirPath() + QStringLiteral("/schema/"));
    dm.ReadDDFDir(QString());
    dm.ReadSettings();
    dm.ReadPaths();
    out.FirmViewOpen = dm.View("FIR_GET")->Active();

    QDialog window(appHandle);
    window.setWindowTitle(QStringLiteral("Bibliotheksrahmen"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(values.DataPath, &window));
    out.ParentIsCaller = window.parentWidget() == appHandle;
    // The caller's test closes it as soon as it shows.
    QTimer::singleShot(0, &window, &QDialog::accept);
    window.exec();
  } catch (const std::exception& e) {
    qstrncpy(out.Error, e.what(), sizeof out.Error);
  }
}
