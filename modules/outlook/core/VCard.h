// vCard files as address books and phones exchange them: several cards per file, versions 2.1,
// 3.0 and 4.0 read (line folding, backslash escapes, QUOTED-PRINTABLE with its soft line breaks,
// CHARSET), 4.0 in UTF-8 written. A card keeps every property it was read with, so that what we do
// not understand is written back unchanged.
#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace outlook {

struct TVCardProperty {
  QString Group;  // "item1" of "item1.TEL"; mostly empty
  QString Name;   // upper case: "TEL", "X-WERKORA-CUSTOMERID"
  // Parameters in their order, names upper case; 2.1's bare "WORK" becomes TYPE=WORK. ENCODING
  // and CHARSET are taken off once the value is decoded.
  QList<std::pair<QString, QString>> Params;
  // The value as the card writes it, escapes kept (components split at an unescaped ";").
  QString Raw;

  QString Param(const QString& name) const;
  void SetParam(const QString& name, const QString& value);
  // The TYPE values, lower case, a "TYPE=work,voice" split at ",".
  QStringList Types() const;
  bool HasType(const QString& type) const;

  // The whole value unescaped.
  QString Text() const;
  void SetText(const QString& text);
  // Component i (0-based) of a structured value (N, ADR, ORG), unescaped; "" beyond the last.
  QString Component(int i) const;
  void SetComponent(int i, const QString& text, int count);
};

struct TVCard {
  QString Version;  // as read: "2.1", "3.0", "4.0"
  // Without BEGIN, END and VERSION. Shared until changed, so that copies of a card cost nothing.
  QList<TVCardProperty> Properties;

  const TVCardProperty* Find(QAnyStringView name) const;
  TVCardProperty* Find(QAnyStringView name);
  QString Value(QAnyStringView name) const;  // the first such property's text, "" without
  void SetValue(const QString& name, const QString& text);  // "" removes every such property
  void Remove(const QString& name);
};

QString EscapeValue(const QString& text, bool structured);

// The cards of a file's bytes; text outside BEGIN:VCARD .. END:VCARD is passed over, a card
// whose END is missing ends with the file.
std::vector<TVCard> ReadVCards(const QByteArray& bytes);
// The number of cards ReadVCards finds in the bytes, without reading them.
int CountVCards(const QByteArray& bytes);
// The cards as vCard 4.0 in UTF-8, lines folded at 75 bytes, CR LF.
QByteArray WriteVCards(const std::vector<TVCard>& cards);

}  // namespace outlook
