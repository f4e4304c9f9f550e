// A new letter of the register filled from its record: header and footer forms, the address
// block placed for the word processor's version, subjects, salutation and standard text. Each
// form is the content of a file of that name when one exists, else the text itself.
#pragma once

#include <QString>

#include "OfficeDocument.h"

namespace archive {

struct TLetterFields {
  QString kopfzeile, fusszeile, anrede, standardtext;
  QString name1, name2, name3, name4, strasse, ort;
  QString betr1, betr2;
};

// The version the layout follows; the letters are written by the office layer, which lays out as
// the current versions do.
constexpr int kWordVersion = 15;
int DetectWordVersion();

// Fills doc (empty) as the letter of the version: up to 11 the address after 8 empty paragraphs
// and padded to line 18; 12 to 14 at once and padded to 10; later at once and padded to 18.
void FillWordLetter(office::OfficeDocument& doc, const TLetterFields& fields, int wordVersion,
                    const office::OfficeTools& tools);

}  // namespace archive
