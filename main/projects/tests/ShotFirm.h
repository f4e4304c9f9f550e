// What the shots of the project print windows share: a fresh firm in a temporary folder, and a
// preview drawn into a picture instead of shown modally.
#pragma once

#include <QPrinter>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <utility>

#include "Controll.h"
#include "CurrentMessages.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "Shots.h"
#include "report/core/ReportOutput.h"
#include "report/forms/QRStandardPreview.h"

namespace shots {

// The service object's firm state points at the folder; the forms folder is SYSTEM/FORM/ under
// the root, and the data folder holds the test dictionary.
class ShotFirm {
 public:
  ShotFirm() : root(dir.path() + u'/') {
    controll.Firm().DDF.DataPath = root + QStringLiteral("DATA/BASE/");
    controll.Firm().DDF.NewDataFormat = true;
    TControllEnvironment environment;
    environment.RootDir = root;
    controll.SetEnvironment(environment);
    TControllFirmSettings firm = controll.FirmSettings();
    firm.FirmPaths[8] = QStringLiteral("SYSTEM\\FORM\\");
    controll.SetFirmSettings(firm);
    controll_test::WriteTestDictionary(controll.Firm().DDF.DataPath);
  }

  QTemporaryDir dir;
  const QString root;
  CurrentMessages currentMessages;
  TForm_Controll controll{currentMessages};
};

// The preview window over the pages, of the given size, saved to the file.
class PreviewShotOutput : public print::TReportOutput {
 public:
  PreviewShotOutput(TForm_Controll& controll, QString file, QSize size)
      : controll_(controll), file_(std::move(file)), size_(size) {}
  void Preview(const print::TReportPages& pages, const print::TPreviewOptions& options) override {
    QPrinter printer(QPrinter::ScreenResolution);
    print::TQRStandardPreview preview(controll_, printer, pages, options, false, nullptr,
                                      &MailRecipient);
    preview.resize(size_);
    saved = SaveShot(preview, file_);
  }
  void Print(const print::TReportPages&) override {}
  bool saved = false;

 private:
  TForm_Controll& controll_;
  QString file_;
  QSize size_;
};

}  // namespace shots
