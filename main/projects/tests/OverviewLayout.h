// A small layout of the evaluation print ("Projektübersicht", last page with footer) built band by
// band, for the tests and pictures that need one in the form directory.
#pragma once

#include <QString>

#include "report/core/LayoutCodec.h"
#include "report/core/WKLabel.h"

namespace projects_test {

class OverviewLayout {
 public:
  OverviewLayout() : report_(form_.AddReport(QStringLiteral("WKQuickRep1"))) {
    report_.DBName = QStringLiteral("Projektübersicht");
    report_.LastPageFooter = true;
  }

  // A band across the page, 8 mm high.
  print::TQRBand& Band(print::TQRBandType type, const char* name) {
    print::TQRBand& b = form_.AddBand<print::TQRBand>(report_, QString::fromLatin1(name));
    b.BandType = type;
    b.size = print::TQRSize{8, 0, 0, 190};
    return b;
  }

  // A label 5 mm high on the band: a variable, a field of a base, or only its caption.
  void Label(print::TQRBand& b, const char* var, const char* base, const char* field, double left,
             double width, const char* caption = "") {
    auto& l = form_.AddElement<print::TWKDBLabel>(b, QStringLiteral("WKDBLabel%1").arg(++labels_));
    l.VarName = QString::fromLatin1(var);
    l.BaseName = QString::fromUtf8(base);
    l.VAFieldName = QString::fromLatin1(field);
    l.Caption = QString::fromUtf8(caption);
    l.size = print::TQRSize{5, left, 1, width};
  }

  bool Write(const QString& file, QString* error) const {
    return print::WriteLayoutFile(file, form_, error);
  }

 private:
  print::TWKLayoutForm form_;
  print::TWKQuickRep& report_;
  int labels_ = 0;
};

}  // namespace projects_test
