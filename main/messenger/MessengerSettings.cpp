/*
 * Turns the text values of four settings into calls on the messenger's setters. Each key is
 * fetched through the caller's function, trimmed and parsed on its own, so a refused value adds
 * its line to the answer and the keys after it are still applied.
 */
#include "MessengerSettings.h"

#include <optional>
#include <vector>

#include "MessengerNet.h"
#include "WKMessenger.h"

namespace {

QString Refused(const QString& key, const QString& value) {
  return QStringLiteral("Messenger: Der Wert \"%1\" von %2 ist ungültig und wird nicht verwendet.")
      .arg(value, key);
}

// Every comma-separated entry of text through parse; nothing when one of them is no entry.
template <typename T>
std::optional<std::vector<T>> ParseList(const QString& text) {
  std::vector<T> entries;
  // Empty parts are skipped: "a,,b" gives two entries and "," gives none. The callers refuse an
  // empty list, so a lone comma does not replace the setting.
  for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
    const std::optional<T> entry = T::Parse(part.trimmed());
    if (!entry) return std::nullopt;
    entries.push_back(*entry);
  }
  return entries;
}

}  // namespace

QStringList ApplyMessengerSettings(TWKMessenger& messenger,
                                   const std::function<QString(const QString& key)>& valueOf) {
  QStringList refused;
  const auto value = [&](const char* key) { return valueOf(QString::fromLatin1(key)).trimmed(); };

  if (const QString text = value("AllowedNetworks"); !text.isEmpty()) {
    if (auto networks = ParseList<TIPv4Network>(text); networks && !networks->empty())
      messenger.SetAllowedNetworks(std::move(*networks));
    else
      refused << Refused(QStringLiteral("AllowedNetworks"), text);
  }
  if (const QString text = value("Peers"); !text.isEmpty()) {
    if (auto peers = ParseList<TMessengerPeer>(text); peers && !peers->empty())
      messenger.SetPeers(std::move(*peers));
    else
      refused << Refused(QStringLiteral("Peers"), text);
  }
  if (const QString text = value("Port"); !text.isEmpty()) {
    bool ok = false;
    // Read as a wider type than the port, so 65536 fails the range check instead of wrapping to 0
    // in the cast.
    const uint port = text.toUInt(&ok);
    if (ok && port >= 1 && port <= 65535)
      messenger.SetPort(uint16_t(port));
    else
      refused << Refused(QStringLiteral("Port"), text);
  }
  if (const QString text = value("BindAddress"); !text.isEmpty()) {
    // Only a check; the messenger gets the text and parses it again in Start.
    if (ParseIPv4(text))
      messenger.SetBindAddress(text);
    else
      refused << Refused(QStringLiteral("BindAddress"), text);
  }
  return refused;
}
