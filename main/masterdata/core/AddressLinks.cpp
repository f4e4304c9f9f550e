#include "masterdata/core/AddressLinks.h"

#include <QRegularExpression>

namespace masterdata {

QUrl EmailLink(const QString& address) {
  const QString text = address.trimmed();
  if (text.isEmpty()) return {};
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  // Decoded mode encodes "?", "#" and "%", so the whole text stays the path.
  url.setPath(text, QUrl::DecodedMode);
  if (!url.isValid() || url.hasQuery() || url.hasFragment()) return {};
  return url;
}

QUrl HomepageLink(const QString& homepage) {
  QString text = homepage.trimmed();
  if (text.isEmpty()) return {};
  // "name:" begins a scheme unless a port number follows ("www.x.de:8080").
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9])"));
  if (!scheme.match(text).hasMatch()) text.prepend(QStringLiteral("http://"));
  const QUrl url(text, QUrl::StrictMode);
  const QString name = url.scheme().toLower();
  if (!url.isValid() || (name != u"http" && name != u"https") || url.host().isEmpty()) return {};
  return url;
}

}  // namespace masterdata
