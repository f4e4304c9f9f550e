/*
 * Fills the shared clipboard record from six lines; emptying it first drops phones, e-mail and
 * homepage of an address stored through Set.
 */
#include "masterdata/core/AddressRecord.h"

void TAddressClipboard::CopyLines(const QString& name1, const QString& name2, const QString& name3,
                                  const QString& name4, const QString& strasse,
                                  const QString& ort) {
  record_ = {};
  record_.Reference = QStringLiteral("N");
  record_.Name1 = name1;
  record_.Name2 = name2;
  record_.Name3 = name3;
  record_.Name4 = name4;
  record_.Strasse = strasse;
  record_.Ort = ort;
}
