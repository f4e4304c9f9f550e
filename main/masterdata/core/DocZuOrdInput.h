// What a caller hands the document assignment ("Dokumentenzuordnung", masterdata/forms
// DocZuOrd.h) before Init: the address or project whose files it lists. Callers outside that
// folder reach the window through a function taking it, handed in by the program.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

struct TDocZuOrdInput {
  QChar Kind;       // 'D', 'K', 'P' or 'F'
  QString Account;  // Konto of the address or of the project
  QString SearchTerm;
  QStringList AddressLines;  // Anrede, Bezeichn, Branche, Postfach, Strasse, Ort
  QString Project;           // kind 'F': the project's Key
  QString Site;
  QStringList Subject;    // Betr1 to Betr5
  QString DefaultFolder;  // firm path 5: the start folder before anything was dropped
};
