// What the pictures of the print windows share: the built-in layouts in the form folder, the
// pages of the last run kept instead of shown, and a page drawn into a PNG.
#pragma once

#include <QImage>
#include <QPainter>
#include <QString>

#include "calc/tests/CalcShotData.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/ReportOutput.h"
#include "report/core/ReportPainter.h"

namespace calc_shots {

// Writes the built-in layouts into the form folder of data's root and points the firm's form path
// there; false when they could not be written.
inline bool UseDefaultLayouts(ShotData& data) {
  if (!print::WriteDefaultLayouts(data.root + QStringLiteral("SYSTEM/FORM/")).Ok()) return false;
  TControllFirmSettings firm = data.controll.FirmSettings();
  firm.FirmPaths[8] = QStringLiteral("SYSTEM\\FORM\\");
  data.controll.SetFirmSettings(firm);
  return true;
}

// Keeps the pages of the last preview or print instead of showing them.
class KeptPages : public print::TReportOutput {
 public:
  explicit KeptPages(print::TReportPages& pages) : pages_(pages) {}
  void Preview(const print::TReportPages& pages, const print::TPreviewOptions&) override {
    pages_ = pages;
  }
  void Print(const print::TReportPages& pages) override { pages_ = pages; }

 private:
  print::TReportPages& pages_;
};

// The page at 100 dpi, saved as file.
inline bool SavePage(const print::TReportPage& page, const QString& file) {
  QImage image(827, 1169, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    print::PaintReportPage(painter, page, QRectF(0, 0, 827, 1169));
  }
  return image.save(file);
}

}  // namespace calc_shots
