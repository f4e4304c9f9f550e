/*
 * Walks a table view record by record and turns each record into a search line plus its physical
 * position. WalkFragmentIndex drives the loop, CollectLongText adds the long text of a record
 * where wanted, and CachedFields keeps the repeated field reads cheap. BuildFragmentIndex passes a
 * completed walk on to the file writer. Lines and positions grow together, so entry i of one
 * always belongs to entry i of the other.
 */
#include "search/core/FragmentIndexBuilder.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "VAccess.h"
#include "btrieve_api.h"
#include "search/core/FragmentLine.h"

namespace st = btrieve::status;

namespace {

// Reads the fields of a view the walk owns, finding each field's index once: the names are the
// line builders' literals, told apart by their address.
class CachedFields {
 public:
  explicit CachedFields(TVAccess& view) : view_(view) {}

  // Only the pointer is compared, not the characters. Equal names at two addresses merely get two
  // entries, but a buffer reused for another name would return the wrong field, so names must have
  // lasting storage.
  std::string Text(std::string_view field) {
    for (const auto& [name, index] : indexes_)
      if (name == field.data()) return view_.FieldText(index);
    view_.SetFieldName(field);
    indexes_.emplace_back(field.data(), view_.FieldIndex());
    return view_.FieldText(view_.FieldIndex());
  }
  // The reader captures this object, which must therefore outlive it and stay in place.
  TFragmentFieldReader Reader() {
    return [this](std::string_view field) { return FragmentCodePage(Text(field)); };
  }

 private:
  TVAccess& view_;
  std::vector<std::pair<const char*, int>> indexes_;
};

// The long text of the record with this number: the kind's LTX records from Naechst 1 on, while
// Kennung and Pos_Konto stay.
std::string CollectLongText(TVAccess& longText, CachedFields& fields, char kind,
                            const std::string& number) {
  const std::string letter(1, kind);
  longText.Clear();
  longText.SetFieldValue("Kennung", letter);
  longText.SetFieldValue("Naechst", std::string("1"));
  longText.SetFieldValue("Pos_Konto", number);
  std::string text;
  const TFragmentFieldReader reader = fields.Reader();
  // GetEqual finds the first record of this number and GetNext runs on past the last one, so both
  // fields are compared again after each read. Without that, the text of the next number would be
  // added. A number without long text gives an empty string.
  for (int16_t status = longText.GetEqual();
       status == st::kSuccess && fields.Text("Kennung") == letter &&
       fields.Text("Pos_Konto") == number;
       status = longText.GetNext())
    AppendLongTextLines(reader, text);
  return text;
}

}  // namespace

int FragmentPercent(int processed, int count) {
  if (count <= 0) return 0;
  // With the default rounding mode, 1 of 8 (12.5) gives 12 and 3 of 8 (37.5) gives 38.
  return int(std::nearbyint(100.0 / count * processed));
}

TFragmentBuildResult WalkFragmentIndex(TVAccess& access, TVAccess* longText,
                                       const TFragmentBuildOptions& options,
                                       const TFragmentBuildHooks& hooks) {
  TFragmentBuildResult result;
  const TFragmentKind* kind = FragmentKindOf(options.Kind);
  // An unknown kind returns the default result, Cancelled with a null Index, before any hook runs.
  if (!kind) return result;
  auto index = std::make_shared<TFragmentIndex>();
  access.Clear();
  int16_t status = access.GetFirst();
  const int count = access.RecordCount();
  if (hooks.Counted) hooks.Counted(count);
  const bool withLongText = options.WithLongText && longText && HasLongText(options.Kind);
  const TFragmentLineOptions lineOptions{options.NumberAndKey, options.AnredeAsName};
  CachedFields accessFields(access);
  const TFragmentFieldReader fields = accessFields.Reader();
  std::optional<CachedFields> longTextFields;
  if (withLongText) longTextFields.emplace(*longText);
  int processed = 0;
  while (status == st::kSuccess) {
    // Counts records, not entries: three records of which one gives an empty line end with
    // processed 3 and two entries.
    ++processed;
    std::string text;
    if (withLongText)
      text = CollectLongText(*longText, *longTextFields, options.Kind,
                             accessFields.Text(kind->NumberField));
    std::string line = FragmentIndexLine(fields, options.Kind, lineOptions, text);
    if (!line.empty()) {
      index->Lines.push_back(std::move(line));
      index->Positions.push_back(int32_t(access.Position()));
    }
    // Asked after the last record as well, so a false there still discards the whole walk.
    if (hooks.Step && !hooks.Step(processed, count)) return result;
    status = access.GetNext();
  }
  // A table without records ends here with end of file too and gives a valid, empty index.
  if (status != st::kEndOfFile) {
    result.Result = TFragmentBuildResult::ReadFailed;
    result.Status = status;
    return result;
  }
  result.Result = TFragmentBuildResult::Written;
  result.Index = std::move(index);
  return result;
}

TFragmentBuildResult BuildFragmentIndex(TVAccess& access, TVAccess* longText,
                                        const TFragmentBuildOptions& options,
                                        const TFragmentIndexNames& names,
                                        const TFragmentBuildHooks& hooks) {
  TFragmentBuildResult result = WalkFragmentIndex(access, longText, options, hooks);
  if (result.Result != TFragmentBuildResult::Written) return result;
  if (!WriteFragmentIndex(names, *result.Index, result.Error))
    result.Result = TFragmentBuildResult::WriteFailed;
  return result;
}
