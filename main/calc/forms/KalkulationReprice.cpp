#include "calc/forms/KalkulationReprice.h"

#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "FieldNumbers.h"
#include "VAccess.h"
#include "VAccessText.h"
#include "calc/core/KalkFields.h"
#include "calc/core/PosKalk.h"
#include "projects/core/ChainWalker.h"

namespace calc {

namespace {

// The position view as ViewFields reads and writes it, with each field's index looked up once
// per walk instead of by name on every access: the walk prices thousands of records through the
// same few dozen fields. A field's text and its masked number depend on its stored bytes alone,
// and factors, quantities and flags repeat from position to position, so both are kept by the
// bytes they were read from.
class IndexedFields : public KalkFields {
 public:
  explicit IndexedFields(TVAccess& view) : view_(view) {}

  QString Text(const char* field) const override {
    Field& f = FieldOf(field);
    const std::string key(view_.FieldData(f.index));
    auto it = f.texts.find(key);
    if (it == f.texts.end()) {
      if (f.texts.size() >= kMaxKept) f.texts.clear();
      it = f.texts.emplace(key, QString::fromStdString(view_.FieldText(f.index))).first;
    }
    return it->second;
  }
  void SetText(const char* field, const QString& text) override {
    view_.SetFieldValue(FieldOf(field).index, text.toStdString());
  }
  double Number(const char* field) const override {
    return controll::NumberOf(view_, view_.FieldValue(FieldOf(field).index), field);
  }
  double MaskedNumber(const char* field, const char* mask) const override {
    Field& f = FieldOf(field);
    std::string key(mask);
    key += '\0';
    key += view_.FieldData(f.index);
    auto it = f.masked.find(key);
    if (it == f.masked.end()) {
      if (f.masked.size() >= kMaxKept) f.masked.clear();
      it = f.masked.emplace(key, controll::FormattedNumberOf(view_, field, mask)).first;
    }
    return it->second;
  }
  // A real field takes the number as its 15-digit text would give it (what a text write
  // stores), without building and parsing the text; other fields take the text.
  void SetNumber(const char* field, double value) override {
    const Field& f = FieldOf(field);
    if (!f.real) {
      view_.SetFieldValue(f.index, vaccess_text::FormatValue(value, TFieldType::ftFloat));
      return;
    }
    double stored = 0;  // a text without digits ("nan", "inf") reads 0
    if (std::isfinite(value)) {
      char text[40];
      const auto written =
          std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
      std::from_chars(text, written.ptr, stored);
    }
    view_.SetFieldValue(f.index, stored);
  }
  bool IsNull(const char* field) const override {
    return ::IsNull(view_.FieldValue(FieldOf(field).index));
  }
  bool TinyFactorCountsOne() const override { return true; }

 private:
  static constexpr size_t kMaxKept = 1024;  // values kept per field
  struct Field {
    int index = -1;
    bool real = false;  // a float field
    std::unordered_map<std::string, QString> texts;
    std::unordered_map<std::string, double> masked;
  };

  Field& FieldOf(const char* name) const {
    auto it = fields_.find(name);
    if (it == fields_.end()) {
      Field f;
      f.index = view_.FieldIndex(name);
      f.real = view_.FieldType(name) == TFieldType::ftFloat;
      it = fields_.emplace(name, std::move(f)).first;
    }
    return it->second;
  }

  TVAccess& view_;
  mutable std::unordered_map<std::string, Field> fields_;
};

// The project view during the walk: nothing writes it, so every value is read once.
class ProjectFields : public KalkFields {
 public:
  explicit ProjectFields(TVAccess& view) : view_(view) {}

  QString Text(const char* field) const override {
    auto it = texts_.find(field);
    if (it == texts_.end()) it = texts_.emplace(field, view_.Text(field)).first;
    return it->second;
  }
  void SetText(const char*, const QString&) override { ReadOnly(); }
  double Number(const char* field) const override {
    auto it = numbers_.find(field);
    if (it == numbers_.end()) it = numbers_.emplace(field, view_.Number(field)).first;
    return it->second;
  }
  double MaskedNumber(const char* field, const char* mask) const override {
    const std::pair<std::string, std::string> key(field, mask);
    auto it = masked_.find(key);
    if (it == masked_.end()) it = masked_.emplace(key, view_.MaskedNumber(field, mask)).first;
    return it->second;
  }
  void SetNumber(const char*, double) override { ReadOnly(); }
  bool IsNull(const char* field) const override { return view_.IsNull(field); }
  bool TinyFactorCountsOne() const override { return true; }

 private:
  [[noreturn]] static void ReadOnly() {
    throw std::logic_error("the project view is not written while positions are repriced");
  }

  ViewFields view_;
  mutable std::unordered_map<std::string, QString> texts_;
  mutable std::unordered_map<std::string, double> numbers_;
  mutable std::map<std::pair<std::string, std::string>, double> masked_;
};

}  // namespace

RepriceResult RepricePositions(TPos_Kalk& engine, TVAccess& fkt, TVAccess& pos, uint32_t first,
                               const QString& projectKey, const std::vector<int>& levels) {
  RepriceResult result;
  const QString key = projectKey.trimmed();
  const ProjectFields project(fkt);
  IndexedFields position(pos);
  // All positions or none: a failed update undoes the ones before it.
  TVAccessTransaction transaction;
  if (const int16_t status = transaction.Begin(); status != 0) {
    result.status = status;
    return result;
  }
  projects::VAccessChainSource source(pos);
  projects::ChainWalker walker(source, first);
  while (walker.Next()) {
    if (QString::fromStdString(pos.FieldText("KOMMNR")).trimmed() != key) break;
    if (!QString::fromStdString(pos.FieldText("KZ")).startsWith(u'P')) continue;
    for (int level : levels) CalcPosTotal(engine, project, position, level);
    const int16_t status = pos.Update();
    if (status != 0) {
      result.status = status;
      result.failedPosition = walker.Current().position;
      result.failedPosNr = QString::fromStdString(pos.FieldText("POSNR")).trimmed();
      transaction.Abort();
      result.updated = 0;
      return result;
    }
    ++result.updated;
  }
  if (const int16_t status = transaction.Commit(); status != 0) {
    result.status = status;
    result.updated = 0;
  }
  return result;
}

std::vector<int> RepriceLevels(const bool multipliersChanged[4], bool levelKept, int projectLevel) {
  std::vector<int> levels;
  for (int l = 3; l >= 1; --l)
    if (multipliersChanged[l] && l != projectLevel) levels.push_back(l);
  // The project's own level comes last: the level-independent fields (EPreis, Gesamt) are then
  // those of the level the project works on.
  if (projectLevel >= 1 && projectLevel <= 3 && (levelKept || multipliersChanged[projectLevel]))
    levels.push_back(projectLevel);
  return levels;
}

}  // namespace calc
