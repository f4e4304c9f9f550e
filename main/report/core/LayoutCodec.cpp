#include "report/core/LayoutCodec.h"

#include <limits>
#include <utility>
#include <variant>
#include <vector>

#include "report/core/LayoutFile.h"

namespace print {

namespace {

QString Latin(std::string_view text) {
  return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

void Fill(QString* error, const QString& text) {
  if (error) *error = text;
}

bool IsBandClass(const QString& c) {
  return c == Latin(TQRBand::kClassName) || c == Latin(TQRChildBand::kClassName) ||
         c == Latin(TQRGroup::kClassName) || c == Latin(TQRSubDetail::kClassName);
}

// Properties a layout may hold that the suite does not keep: event handler names and the
// record-access references (a loaded layout binds its tables by BaseName).
bool IsIgnored(const StreamProperty& p) {
  const bool identifier =
      p.value.kind == StreamValue::Kind::Ident || p.value.kind == StreamValue::Kind::Nil;
  if (!identifier) return false;
  if (p.name.startsWith(QLatin1StringView("On"), Qt::CaseInsensitive)) return true;
  for (const char* access : {"VAccess", "TXTAccess", "RTFAccess", "DTXAccess"})
    if (p.name == QLatin1StringView(access)) return true;
  return false;
}

// ---- Writing

std::optional<StreamValue> ToStream(const TPropertyInfo& info, const TPropertyValue& value) {
  switch (info.kind) {
    case TPropertyKind::Integer:
    case TPropertyKind::Color:
      if (const auto* i = std::get_if<int64_t>(&value))
        if (*i >= std::numeric_limits<qint32>::min() && *i <= std::numeric_limits<qint32>::max())
          return StreamValue::Integer(qint32(*i));
      break;
    case TPropertyKind::Float:
      if (const auto* d = std::get_if<double>(&value)) return StreamValue::Extended(*d);
      break;
    case TPropertyKind::String:
      if (const auto* s = std::get_if<QString>(&value)) return StreamValue::String(*s);
      break;
    case TPropertyKind::Boolean:
      if (const auto* b = std::get_if<bool>(&value)) return StreamValue::Boolean(*b);
      break;
    case TPropertyKind::Enum:
    case TPropertyKind::Reference:
      if (const auto* s = std::get_if<QString>(&value)) return StreamValue::Ident(*s);
      break;
    case TPropertyKind::Set:
      if (const auto* s = std::get_if<QStringList>(&value)) return StreamValue::Set(*s);
      break;
    case TPropertyKind::FloatList:
      if (const auto* list = std::get_if<std::vector<double>>(&value)) {
        std::vector<StreamValue> items;
        for (double d : *list) items.push_back(StreamValue::Extended(d));
        return StreamValue::List(std::move(items));
      }
      break;
    case TPropertyKind::Lines:
      if (const auto* lines = std::get_if<QStringList>(&value)) {
        std::vector<StreamValue> items;
        for (const QString& line : *lines) items.push_back(StreamValue::String(line));
        return StreamValue::List(std::move(items));
      }
      break;
    case TPropertyKind::Picture:
      if (const auto* bytes = std::get_if<QByteArray>(&value)) return StreamValue::Binary(*bytes);
      break;
  }
  return std::nullopt;
}

std::optional<StreamObject> ToObject(const TQRComponent& component, QString* error) {
  StreamObject object;
  object.className = Latin(component.ClassName());
  object.name = component.Name();
  for (const TPropertyInfo& info : PropertyTable(component.ClassName())) {
    const TPropertyValue value = info.get(component);
    if (IsDefault(info, value)) continue;
    std::optional<StreamValue> stored = ToStream(info, value);
    if (!stored) {
      Fill(error, QStringLiteral("Die Eigenschaft %1.%2 lässt sich nicht schreiben.")
                      .arg(object.className, Latin(info.name)));
      return std::nullopt;
    }
    object.properties.push_back({Latin(info.name), std::move(*stored)});
  }
  return object;
}

// ---- Reading

std::optional<TPropertyValue> FromStream(const TPropertyInfo& info, const StreamValue& value) {
  using VK = StreamValue::Kind;
  switch (info.kind) {
    case TPropertyKind::Integer:
    case TPropertyKind::Color:
      if (value.kind == VK::Integer) return int64_t(value.integer);
      break;
    case TPropertyKind::Float:
      if (value.kind == VK::Extended) return value.extended;
      break;
    case TPropertyKind::String:
      if (value.kind == VK::String) return value.text;
      break;
    case TPropertyKind::Boolean:
      if (value.kind == VK::Boolean) return value.boolean;
      break;
    case TPropertyKind::Enum:
      if (value.kind == VK::Ident) return value.text;
      break;
    case TPropertyKind::Reference:
      if (value.kind == VK::Ident) return value.text;
      if (value.kind == VK::Nil) return QString();
      break;
    case TPropertyKind::Set:
      if (value.kind == VK::Set) return value.set;
      break;
    case TPropertyKind::FloatList:
      if (value.kind == VK::List) {
        std::vector<double> list;
        for (const StreamValue& item : value.list) {
          if (item.kind != VK::Extended) return std::nullopt;
          list.push_back(item.extended);
        }
        return list;
      }
      break;
    case TPropertyKind::Lines:
      if (value.kind == VK::List) {
        QStringList lines;
        for (const StreamValue& item : value.list) {
          if (item.kind != VK::String) return std::nullopt;
          lines << item.text;
        }
        return lines;
      }
      break;
    case TPropertyKind::Picture:
      if (value.kind == VK::Binary) return value.binary;
      break;
  }
  return std::nullopt;
}

const TPropertyInfo* FindProperty(std::span<const TPropertyInfo> table, const QString& name) {
  for (const TPropertyInfo& info : table)
    if (name == Latin(info.name)) return &info;
  return nullptr;
}

// Binds one stream tree into a fresh container. References are set once every band exists.
class Binder {
 public:
  explicit Binder(TWKLayoutForm& form) : form_(form) {}

  bool Bind(const StreamObject& root) {
    if (root.className != Latin(TWKLayoutForm::kClassName))
      return Fail(QStringLiteral("Das Layout ist kein %1, sondern ein %2.")
                      .arg(Latin(TWKLayoutForm::kClassName), root.className));
    // The container's own properties are those of an empty form.
    for (const StreamObject& child : root.children) {
      if (!Known(child, Latin(TWKQuickRep::kClassName), root.className)) return false;
      TWKQuickRep& report = form_.AddReport(child.name);
      if (!Properties(child, report)) return false;
      for (const StreamObject& bandObject : child.children) {
        if (!IsBandClass(bandObject.className) && !Known(bandObject, {}, child.className))
          return false;
        TQRBand& band = AddBand(report, bandObject);
        if (!Properties(bandObject, band)) return false;
        for (const StreamObject& elementObject : bandObject.children) {
          TQRPrintable* element = AddElement(band, elementObject);
          if (!element) return false;
          if (!Properties(elementObject, *element)) return false;
          // Elements own nothing.
          if (!elementObject.children.empty()) {
            Known(elementObject.children[0], {}, elementObject.className);
            return false;
          }
        }
      }
    }
    for (const Pending& reference : references_)
      if (!reference.info->set(*reference.component, reference.value))
        return Fail(QStringLiteral("%1.%2: Die Komponente \"%3\" ist nicht vorhanden.")
                        .arg(Latin(reference.component->ClassName()), Latin(reference.info->name),
                             std::get<QString>(reference.value)));
    return true;
  }

  const QString& Error() const { return error_; }

 private:
  struct Pending {
    TQRComponent* component;
    const TPropertyInfo* info;
    TPropertyValue value;
  };

  bool Fail(const QString& text) {
    error_ = text;
    return false;
  }

  // Fails for a class that is not registered, or one that may not stand under its parent.
  bool Known(const StreamObject& object, const QString& expected, const QString& parent) {
    if (!IsLayoutClass(object.className.toStdString()))
      return Fail(QStringLiteral("Klasse %1 nicht gefunden").arg(object.className));
    if (object.className != expected)
      return Fail(QStringLiteral("Die Komponente %1 \"%2\" kann nicht unter %3 stehen.")
                      .arg(object.className, object.name, parent));
    return true;
  }

  TQRBand& AddBand(TWKQuickRep& report, const StreamObject& object) {
    const QString& c = object.className;
    if (c == Latin(TQRChildBand::kClassName))
      return form_.AddBand<TQRChildBand>(report, object.name);
    if (c == Latin(TQRGroup::kClassName)) return form_.AddBand<TQRGroup>(report, object.name);
    if (c == Latin(TQRSubDetail::kClassName))
      return form_.AddBand<TQRSubDetail>(report, object.name);
    return form_.AddBand<TQRBand>(report, object.name);
  }

  TQRPrintable* AddElement(TQRBand& band, const StreamObject& object) {
    const std::string c = object.className.toStdString();
    const QString& n = object.name;
    if (c == TWKLabel::kClassName) return &form_.AddElement<TWKLabel>(band, n);
    if (c == TWKDBLabel::kClassName) return &form_.AddElement<TWKDBLabel>(band, n);
    if (c == TWKExpr::kClassName) return &form_.AddElement<TWKExpr>(band, n);
    if (c == TWKRichText::kClassName) return &form_.AddElement<TWKRichText>(band, n);
    if (c == TWKImage::kClassName) return &form_.AddElement<TWKImage>(band, n);
    if (c == TWKShape::kClassName) return &form_.AddElement<TWKShape>(band, n);
    if (c == TWKSysData::kClassName) return &form_.AddElement<TWKSysData>(band, n);
    if (c == TWKBarcode::kClassName) return &form_.AddElement<TWKBarcode>(band, n);
    Known(object, {}, Latin(band.ClassName()));
    return nullptr;
  }

  bool Properties(const StreamObject& object, TQRComponent& component) {
    const std::span<const TPropertyInfo> table = PropertyTable(component.ClassName());
    for (const StreamProperty& p : object.properties) {
      const TPropertyInfo* info = FindProperty(table, p.name);
      if (!info) {
        if (IsIgnored(p)) continue;
        return Fail(QStringLiteral("Fehler beim Lesen von %1.%2: Eigenschaft %2 existiert nicht")
                        .arg(object.className, p.name));
      }
      std::optional<TPropertyValue> value = FromStream(*info, p.value);
      if (value && info->kind == TPropertyKind::Reference) {
        references_.push_back({&component, info, std::move(*value)});
        continue;
      }
      if (!value || !info->set(component, *value))
        return Fail(QStringLiteral("Fehler beim Lesen von %1.%2: Ungültiger Eigenschaftswert")
                        .arg(object.className, p.name));
    }
    return true;
  }

  TWKLayoutForm& form_;
  std::vector<Pending> references_;
  QString error_;
};

}  // namespace

bool IsLayoutClass(std::string_view className) {
  return !PropertyTable(className).empty();
}

bool BindLayoutTree(const StreamObject& root, TWKLayoutForm& form, QString* error) {
  if (!form.IsEmpty()) {
    Fill(error, QStringLiteral("Ein Layout wird nur in einen leeren Container gelesen."));
    return false;
  }
  TWKLayoutForm fresh;
  Binder binder(fresh);
  if (!binder.Bind(root)) {
    Fill(error, binder.Error());
    return false;
  }
  form.Swap(fresh);
  return true;
}

std::optional<StreamObject> LayoutTree(const TWKLayoutForm& form, QString* error) {
  StreamObject root;
  root.className = Latin(TWKLayoutForm::kClassName);
  for (const auto& component : form.Components()) {
    const auto* report = dynamic_cast<const TWKQuickRep*>(component.get());
    if (!report) continue;
    std::optional<StreamObject> reportObject = ToObject(*report, error);
    if (!reportObject) return std::nullopt;
    for (const TQRBand* band : report->Bands()) {
      std::optional<StreamObject> bandObject = ToObject(*band, error);
      if (!bandObject) return std::nullopt;
      for (const TQRPrintable* element : band->Elements()) {
        std::optional<StreamObject> elementObject = ToObject(*element, error);
        if (!elementObject) return std::nullopt;
        bandObject->children.push_back(std::move(*elementObject));
      }
      reportObject->children.push_back(std::move(*bandObject));
    }
    root.children.push_back(std::move(*reportObject));
  }
  return root;
}

bool ReadLayoutFile(const QString& fileName, TWKLayoutForm& form, QString* error) {
  const std::optional<StreamObject> root = ReadLayoutTreeFile(fileName, error);
  return root && BindLayoutTree(*root, form, error);
}

bool WriteLayoutFile(const QString& fileName, const TWKLayoutForm& form, QString* error) {
  const std::optional<StreamObject> root = LayoutTree(form, error);
  return root && WriteLayoutTreeFile(fileName, *root, error);
}

}  // namespace print
