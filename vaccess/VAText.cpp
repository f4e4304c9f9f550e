/*
 * Converts field values to and from QVariant and keeps a line edit in step with one field of a
 * record. A change of record reaches the control through RecordChanged, which reads the field's
 * text; typing goes the other way through TextEdited into the record buffer. Control and access
 * object point at each other, so whichever is destroyed first tells the other.
 */
#include "VAText.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtGlobal>
#include <exception>

#include "FieldConvert.h"

namespace {

// Day 0 of the system's day numbers.
QDate DayZero() {
  // Day 2 is therefore 1 January 1900.
  return QDate(1899, 12, 30);
}

std::string Utf8(const QString& text) {
  return text.toUtf8().toStdString();
}

}  // namespace

QVariant VAValueToVariant(const TFieldValue& value, TFieldType type) {
  if (auto* s = std::get_if<std::string>(&value)) {
    // Blob bytes stay raw, as decoding them as UTF-8 would alter them.
    if (type == TFieldType::ftBlob) return QByteArray(s->data(), qsizetype(s->size()));
    return QString::fromUtf8(s->data(), qsizetype(s->size()));
  }
  if (auto* b = std::get_if<bool>(&value)) return *b;
  if (auto* i = std::get_if<int64_t>(&value)) {
    if (type == TFieldType::ftDate) return DayZero().addDays(*i);
    // The remainder keeps the time within one day: a count of exactly one day becomes 0:00.
    if (type == TFieldType::ftTime)
      return QTime::fromMSecsSinceStartOfDay(int(*i % dbconvert::kMsPerDay));
    return qlonglong(*i);
  }
  if (auto* d = std::get_if<double>(&value)) {
    int64_t day = 0, ms = 0;
    // A number that does not split into day and time is handed on as a plain double below.
    if (type == TFieldType::ftDateTime && dbconvert::SplitDateTime(*d, &day, &ms))
      return QDateTime(DayZero().addDays(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
    return *d;
  }
  return QVariant();
}

TFieldValue VAVariantToValue(const QVariant& value) {
  // A null date or time counts as null too, so it never reaches the day arithmetic below.
  if (!value.isValid() || value.isNull()) return std::monostate{};
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return int64_t(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      return int64_t(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return value.toDouble();
    case QMetaType::QDate:
      return int64_t(DayZero().daysTo(value.toDate()));
    case QMetaType::QTime:
      return int64_t(value.toTime().msecsSinceStartOfDay());
    case QMetaType::QDateTime: {
      const QDateTime dt = value.toDateTime();
      return dbconvert::ComposeDateTime(DayZero().daysTo(dt.date()),
                                        dt.time().msecsSinceStartOfDay());
    }
    case QMetaType::QByteArray: {
      const QByteArray bytes = value.toByteArray();
      // The explicit size keeps zero bytes inside the data.
      return std::string(bytes.constData(), size_t(bytes.size()));
    }
    default:
      return Utf8(value.toString());
  }
}

TVAText::TVAText(QWidget* parent) : QLineEdit(parent) {
  // Qt emits textEdited for the user's changes but not for setText, so showing a record does not
  // write it back.
  connect(this, &QLineEdit::textEdited, this, &TVAText::TextEdited);
}

TVAText::~TVAText() {
  if (access_) access_->DetachLink(this);
}

void TVAText::SetVAccessName(TVAccess* access) {
  if (access == access_) return;
  if (access_) access_->DetachLink(this);
  access_ = access;
  // Attaching shows nothing by itself; the field appears with the next record change or a call of
  // LoadFromRecord.
  if (access_) access_->AttachLink(this);
}

void TVAText::LoadFromRecord() {
  if (!Bound()) return;
  setText(QString::fromStdString(access_->FieldText(Utf8(fieldName_))));
}

void TVAText::StoreToRecord() {
  if (!Bound()) return;
  // The access object turns the text into the field's own type, so an integer field takes "12" as
  // a number.
  access_->SetFieldValue(Utf8(fieldName_), Utf8(text()));
}

QVariant TVAText::Value() const {
  if (!Bound()) return QVariant();
  const std::string name = Utf8(fieldName_);
  return VAValueToVariant(access_->FieldValue(name), access_->FieldType(name));
}

void TVAText::SetValue(const QVariant& value) {
  if (!Bound()) return;
  access_->SetFieldValue(Utf8(fieldName_), VAVariantToValue(value));
  // Reading the field back shows what it kept, which can be less than was given, such as a note
  // cut to its size.
  LoadFromRecord();
}

void TVAText::RecordChanged(TVAccess&) {
  LoadFromRecord();
}

void TVAText::AccessDestroyed(TVAccess&) {
  // No detach is needed here: the access object has emptied its list of links before it calls.
  access_ = nullptr;
}

void TVAText::TextEdited() {
  // No exception may cross Qt's signal delivery: a field name the table does not know is a fault
  // of the form and is logged as one.
  try {
    StoreToRecord();
  } catch (const std::exception& e) {
    qCritical("TVAText %s: %s", qPrintable(objectName()), e.what());
  }
}
