// The contact properties as the exchange names them, over a vCard: which property, TYPE and
// component each name reads and writes, and the derived names that only read. Names with no
// vCard property of their own live in X-WERKORA-<NAME>.
#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

#include "outlook/core/VCard.h"

namespace outlook {

// A value that cannot be written (a birthday that is no date); the card is left unchanged.
class EContactError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The 121 names GetContactProperty knows, and the 99 of them that can be written.
const QStringList& ReadableContactNames();
const QStringList& WritableContactNames();
bool IsReadableContactName(const QString& name);
bool IsWritableContactName(const QString& name);

// The named property of the card as text (Birthday "dd.mm.yyyy", "" without); entryID is what
// "EntryID" reads. "" for a name outside the readable ones.
QString ReadContactField(const TVCard& card, const QString& name, const QString& entryID);
// Writes a writable name; others are ignored. An empty text removes the value. Raises
// EContactError for a Birthday that is neither empty nor a "dd.mm.yyyy" date.
void WriteContactField(TVCard& card, const QString& name, const QString& text);

// Sensitivity as the exchange counts it: 2 private (CLASS:PRIVATE), else 0.
int CardSensitivity(const TVCard& card);
void SetCardSensitivity(TVCard& card, int sensitivity);

}  // namespace outlook
