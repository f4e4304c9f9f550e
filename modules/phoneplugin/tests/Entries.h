// A collected entry as the directory hands it over, for the tests of the take-over.
#pragma once

#include <QString>

#include "phoneplugin/core/Daten.h"

namespace phoneplugin_test {

// The search key as the plug-in builds it: surname, then ", " and the first name when there is one.
inline phoneplugin::TDaten Entry(const char* vorname, const char* name, const char* firma = "",
                                 const char* plz = "", const char* ort = "") {
  phoneplugin::TDaten d;
  d.Vorname = QString::fromUtf8(vorname);
  d.Name = QString::fromUtf8(name);
  d.Firma = QString::fromUtf8(firma);
  d.PLZ = QString::fromUtf8(plz);
  d.Ort = QString::fromUtf8(ort);
  d.Suchbegriff = d.Name + (d.Vorname.isEmpty() ? QString() : QStringLiteral(", ") + d.Vorname);
  return d;
}

}  // namespace phoneplugin_test
