// Input boxes that answer from a queue and a printer set up to write a PDF file.
#pragma once

#include <QPrinter>
#include <deque>
#include <optional>

#include "outlook/forms/OutlookDialogs.h"

namespace outlook_test {

class FakeOutlookDialogs : public outlook::TOutlookDialogs {
 public:
  std::deque<std::optional<QString>> answers;  // empty queue: cancelled
  QStringList asked;                           // the captions
  QString pdf;                                 // empty: printing is cancelled

  std::optional<QString> InputQuery(QWidget*, const QString& caption, const QString&,
                                    const QString&) override {
    asked << caption;
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
  bool SetupPrinter(QWidget*, QPrinter& printer) override {
    if (pdf.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    return true;
  }
};

}  // namespace outlook_test
