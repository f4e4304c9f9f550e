/*
 * Finds and writes project records by filling key fields in the caller's view. The reading
 * functions keep one order: choose the index, clear the record, set the key fields, read. Clearing
 * comes first so that nothing of the record read before mixes with the new values. A
 * greater-or-equal read can land on a neighbouring record, so its callers check what they found
 * before using it.
 */
#include "projectdata/core/ProjectRecords.h"

#include "ControllKeys.h"
#include "VAccess.h"
#include "btrieve_api.h"

namespace projects {

namespace {

namespace st = btrieve::status;

constexpr int kProjectKeyLength = 10;
constexpr int kProjectByNumber = 6;
constexpr int kKindOrder = 0;
constexpr char kMarkerTitle[] = "00000";

std::string Key(const QString& number) {
  return ProjectKey(number).toStdString();
}

// Trims both sides because key values are blank-filled: a stored "4711" with six blanks matches
// "4711".
bool SameProject(const TVAccess& view, const char* field, const QString& number) {
  return QString::fromStdString(view.FieldText(field)).trimmed() == number.trimmed();
}

// Both statuses say that no further record exists, which is an answer and not a failed read.
bool ReadsPastTheEnd(int16_t status) {
  return status == st::kEndOfFile || status == st::kKeyNotFound;
}

}  // namespace

QString ProjectKey(const QString& number) {
  return TControllKeys::LeftJustify(number, kProjectKeyLength);
}

int16_t ReadProject(TVAccess& project, const QString& number) {
  project.SetIndexNumber(kProjectByNumber);
  project.Clear();
  project.SetFieldValue("KEY", Key(number));
  return project.GetEqual();
}

int16_t ForEachInvoiceLine(TVAccess& lines, const QString& number,
                           const std::function<bool(TVAccess& line)>& each) {
  lines.SetIndexNumber(kKindOrder);
  lines.Clear();
  lines.SetFieldValue("KOMMNR", Key(number));
  lines.SetFieldValue("KZ", std::string("Z"));
  int16_t status = lines.GetGreaterOrEqual();
  while (status == 0) {
    // The first record of another project or kind ends the run; without this test the loop would
    // go on into the records that follow in key order.
    if (!SameProject(lines, "KOMMNR", number) || lines.FieldText("KZ") != "Z") return 0;
    if (!each(lines)) return 0;
    // Continues from the view's current record, so the callback must leave the view's position and
    // index as they are.
    status = lines.GetNext();
  }
  return ReadsPastTheEnd(status) ? 0 : status;
}

MarkerLookup FindDownPaymentMarker(TVAccess& text, const QString& number, int n) {
  text.SetIndexNumber(kKindOrder);
  text.Clear();
  text.SetFieldValue("KOMMNR", Key(number));
  text.SetFieldValue("KZ", std::string("R"));
  text.SetFieldValue("LOSNR", std::to_string(n));
  text.SetFieldValue("TITELNR", std::string(kMarkerTitle));
  const int16_t status = text.GetGreaterOrEqual();
  if (status != 0) return {ReadsPastTheEnd(status) ? int16_t(0) : status, false};
  // Asking for marker 2 when only marker 3 exists lands on LOSNR "3", which this comparison turns
  // into "not found".
  const bool found =
      SameProject(text, "KOMMNR", number) && text.FieldText("KZ") == "R" &&
      QString::fromStdString(text.FieldText("LOSNR")).trimmed() == QString::number(n);
  return {0, found};
}

int16_t WriteDownPaymentMarker(TVAccess& text, const QString& number, int n, double wert) {
  text.Clear();
  text.SetFieldValue("KOMMNR", Key(number));
  text.SetFieldValue("KZ", std::string("R"));
  text.SetFieldValue("LOSNR", std::to_string(n));
  text.SetFieldValue("TITELNR", std::string(kMarkerTitle));
  text.SetFieldValue("Wert", wert);
  return text.Insert();
}

int16_t ReadPaymentTerms(TVAccess& terms, const QString& number, int trNummer) {
  terms.SetIndexNumber(kKindOrder);
  terms.Clear();
  terms.SetFieldValue("KommNr", Key(number));
  terms.SetFieldValue("TRNummer", int64_t(trNummer));
  return terms.GetEqual();
}

}  // namespace projects
