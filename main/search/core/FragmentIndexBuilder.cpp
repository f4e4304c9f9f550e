#include "FragmentIndexBuilder.h"

#include <cmath>

#include "FragmentLine.h"
#include "VAccess.h"
#include "btrieve_api.h"

namespace st = btrieve::status;

namespace {

// The long text of the record with this number: the kind's LTX records from Naechst 1 on, while
// Kennung and Pos_Konto stay.
std::string CollectLongText(TVAccess& longText, char kind, const std::string& number) {
  const std::string letter(1, kind);
  longText.Clear();
  longText.SetFieldValue("Kennung", letter);
  longText.SetFieldValue("Naechst", std::string("1"));
  longText.SetFieldValue("Pos_Konto", number);
  std::string text;
  const TFragmentFieldReader fields = FragmentFields(longText);
  for (int16_t status = longText.GetEqual();
       status == st::kSuccess && longText.FieldText("Kennung") == letter &&
       longText.FieldText("Pos_Konto") == number;
       status = longText.GetNext())
    AppendLongTextLines(fields, text);
  return text;
}

}  // namespace

int FragmentPercent(int processed, int count) {
  if (count <= 0) return 0;
  return int(std::nearbyint(100.0 / count * processed));
}

TFragmentBuildResult WalkFragmentIndex(TVAccess& access, TVAccess* longText,
                                       const TFragmentBuildOptions& options,
                                       const TFragmentBuildHooks& hooks) {
  TFragmentBuildResult result;
  const TFragmentKind* kind = FragmentKindOf(options.Kind);
  if (!kind) return result;
  auto index = std::make_shared<TFragmentIndex>();
  access.Clear();
  int16_t status = access.GetFirst();
  const int count = access.RecordCount();
  if (hooks.Counted) hooks.Counted(count);
  const bool withLongText = options.WithLongText && longText && HasLongText(options.Kind);
  const TFragmentLineOptions lineOptions{options.NumberAndKey, options.AnredeAsName};
  const TFragmentFieldReader fields = FragmentFields(access);
  int processed = 0;
  while (status == st::kSuccess) {
    ++processed;
    std::string text;
    if (withLongText)
      text = CollectLongText(*longText, options.Kind, access.FieldText(kind->NumberField));
    std::string line = FragmentIndexLine(fields, options.Kind, lineOptions, text);
    if (!line.empty()) {
      index->Lines.push_back(std::move(line));
      index->Positions.push_back(int32_t(access.Position()));
    }
    if (hooks.Step && !hooks.Step(processed, count)) return result;
    status = access.GetNext();
  }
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
