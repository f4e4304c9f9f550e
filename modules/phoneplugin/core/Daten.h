// TDaten: one address entry collected from the phone directory, as the take-over works on it.
#pragma once

#include <QString>
#include <array>

namespace phoneplugin {

struct TDaten {
  QString Anrede, Vorname, Name, Firma, Zusatz, Strasse, PLZ, Ort, Telefon, Telefax, EMail, URL,
      Handy;
  QString ID = QStringLiteral("-1");
  // Per field, whether a merge overwrites the stored value: name lines 1 to 4, street, town,
  // telephone, fax, mobile, e-mail, web address.
  std::array<bool, 11> Uebernahme{};
  bool Erledigt = false;
  bool Gekuerzt = false;
  QString Suchbegriff;

  // Vorname + " " + Name and PLZ + " " + Ort, trimmed.
  QString NameLine() const { return (Vorname + QLatin1Char(' ') + Name).trimmed(); }
  QString TownLine() const { return (PLZ + QLatin1Char(' ') + Ort).trimmed(); }
};

}  // namespace phoneplugin
