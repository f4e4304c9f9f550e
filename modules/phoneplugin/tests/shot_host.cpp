// A directory program to look at the hand-over with: it loads librufimp32.so and exports three
// entries of one person, so that the wizard shows on the desktop and, in completion mode, fills the
// address window of a running main program. Argument: the main program's root folder, written as
// the program folder into "Werkora.ini" beside this program (removed again at the end). A second
// argument "lang" gives the person a name too long for the address's name line.
#include <QApplication>
#include <QFile>
#include <cstring>

#include "DirectoryRecord.h"
#include "SharedLibrary.h"
#include "phoneplugin/core/Assistent.h"

using namespace phoneplugin_test;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const QString host = QCoreApplication::applicationDirPath();
  if (!phoneplugin::WriteProgPfad(host, QString::fromLocal8Bit(argv[1]))) return 2;
  TSharedLibrary library;
  if (!library.Open(host + QStringLiteral("/librufimp32.so"))) return 3;
  const auto open = library.EntryPoint<int32_t (*)(uint32_t)>("OpenExport");
  const auto add = library.EntryPoint<int32_t (*)(const uint8_t*)>("AddData");
  const auto close = library.EntryPoint<int32_t (*)()>("CloseExport");
  if (!open || !add || !close) return 3;

  const bool lang = argc > 2 && qstrcmp(argv[2], "lang") == 0;
  const auto person = [lang](const QByteArray& strasse, const QByteArray& vorwahl,
                             const QByteArray& art, const QByteArray& nummer) {
    TSatz s;
    Put(s, kAnrede, "Frau");
    Put(s, kVorname, "Eva");
    Put(s, kName,
        lang ? "M\xfcller-L\xfc"
               "denscheidt-Hohenstein"
             : "M\xfcller");
    Put(s, kFirma, "Malerbetrieb M\xfcller");
    Put(s, kStrasse, strasse);
    Put(s, kHausNr, strasse.isEmpty() ? "" : "7");
    Put(s, kPlz, "12345");
    Put(s, kOrt, "Musterstadt");
    Put(s, kVorwahl, vorwahl);
    Put(s, kArt, art);
    Put(s, kNummer, nummer);
    Put(s, kEMail, "eva@maler-mueller.de");
    return s;
  };
  const QByteArray street =
      "Hauptstra\xdf"
      "e";
  const TSatz records[] = {person(street, "030", "Tel", "1234567"),
                           person("", "030", "Telefax", "1234568"),
                           person(street, "", "mobil", "0170 98765")};
  open(0);
  for (const TSatz& s : records) add(s.Data());
  close();
  QFile::remove(host + QStringLiteral("/Werkora.ini"));
  return 0;
}
