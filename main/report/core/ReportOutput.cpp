/*
 * Keeps one report output and one mail recipient for the process; installing an output destroys
 * the previous one, which invalidates pointers CurrentReportOutput returned earlier.
 */
#include "report/core/ReportOutput.h"

namespace print {

namespace {
std::unique_ptr<TReportOutput>& Installed() {
  static std::unique_ptr<TReportOutput> output;
  return output;
}
}  // namespace

TReportOutput* CurrentReportOutput() {
  return Installed().get();
}

void SetReportOutput(std::unique_ptr<TReportOutput> output) {
  Installed() = std::move(output);
}

QString& ReportMailRecipient() {
  static QString recipient;
  return recipient;
}

}  // namespace print
