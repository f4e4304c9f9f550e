/*
 * Keeps one pending key, cut to kOpenAtKeyLength, until it is taken and cleared.
 */
#include "masterdata/core/OpenAtKey.h"

QString OpenAtKey;

void SetOpenAtKey(const QString& key) {
  OpenAtKey = key.left(kOpenAtKeyLength);
}

QString TakeOpenAtKey() {
  QString key = OpenAtKey.left(kOpenAtKeyLength);
  OpenAtKey.clear();
  return key;
}
