/*
 * Turns the bytes of a hand-over into an address and builds the bytes of the info file. Both
 * directions pass through Windows-1252, so the parser works on decoded text and can match names
 * such as "Straße".
 */
#include "masterdata/core/PhoneDirectory.h"

#include <QRegularExpression>
#include <QStringList>
#include <iterator>
#include <string>
#include <string_view>

#include "BTRVCodePage.h"

namespace masterdata {

namespace {

QString FromAnsi(const QByteArray& bytes) {
  // The length is passed along, so a zero byte does not cut the text short.
  return QString::fromStdString(DecodeCodePage(
      TCodePageTable::cp1252, std::string_view(bytes.constData(), size_t(bytes.size()))));
}

QByteArray ToAnsi(const QString& text) {
  const std::string bytes = EncodeCodePage(TCodePageTable::cp1252, text.toStdString());
  return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

}  // namespace

std::optional<TPhoneDirectoryAddress> ParsePhoneDirectoryText(const QByteArray& bytes) {
  const QString text = FromAnsi(bytes);
  if (text.trimmed().isEmpty()) return std::nullopt;

  struct Field {
    QString name;
    QString TPhoneDirectoryAddress::*field;
  };
  // Ties each name in the text to the member that takes its value; a further field needs a member
  // and a row here.
  const Field fields[] = {
      {QStringLiteral("Name"), &TPhoneDirectoryAddress::Name},
      {QStringLiteral("Anrede"), &TPhoneDirectoryAddress::Anrede},
      {QStringLiteral("Firma"), &TPhoneDirectoryAddress::Firma},
      {QStringLiteral("Zusatz"), &TPhoneDirectoryAddress::Zusatz},
      {QStringLiteral("Straße"), &TPhoneDirectoryAddress::Strasse},
      {QStringLiteral("Ort"), &TPhoneDirectoryAddress::Ort},
      {QStringLiteral("Telefon"), &TPhoneDirectoryAddress::Telefon},
      {QStringLiteral("Fax"), &TPhoneDirectoryAddress::Fax},
      {QStringLiteral("Handy"), &TPhoneDirectoryAddress::Handy},
      {QStringLiteral("Email"), &TPhoneDirectoryAddress::Email},
      {QStringLiteral("Url"), &TPhoneDirectoryAddress::Url},
  };
  // One flag per row makes the first line count even if its value is empty: "Ort=" followed by
  // "Ort=Ulm" leaves Ort empty.
  bool seen[std::size(fields)] = {};

  TPhoneDirectoryAddress address;
  // CR LF, a lone LF or a lone CR each end a line.
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
  for (const QString& line : text.split(lineBreak)) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) continue;
    // The name is not trimmed, so "Ort =Ulm" matches no row.
    const QStringView name = QStringView(line).left(equals);
    for (size_t i = 0; i < std::size(fields); ++i) {
      if (seen[i] || name.compare(fields[i].name, Qt::CaseInsensitive) != 0) continue;
      // Cuts at the first "=" only: "Url=a?b=c" gives "a?b=c".
      address.*fields[i].field = line.mid(equals + 1);
      seen[i] = true;
      break;
    }
  }
  return address;
}

QByteArray PhoneDirectoryInfoFileContents(const QDateTime& time, const QString& serverName) {
  const QString text = QStringLiteral("Werkora® Divuzuvu 9.1\r\n") +
                       time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) +
                       QStringLiteral("\r\n") + serverName + QStringLiteral("\r\n");
  return ToAnsi(text);
}

}  // namespace masterdata
