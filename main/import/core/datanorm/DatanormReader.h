// The reader of Datanorm 4.0 files (TReadDatanormLine): one record per line, the record kind in
// column 1, the fields of every kind but the header V separated by ";". It reads a file line by
// line, either straight from the file or from a copy of the whole file held in memory, parses each
// line into the buffer of its kind, checks every V line with the user, converts amounts from an
// old currency into euro when the user agrees, and puts the supplier's marker in front of article
// numbers. It knows nothing of the catalogues: its callers pull records and decide what each field
// becomes.
//
// What a caller may rely on:
// - Both ways of reading hand the same records, every line of the file, the last one included
//   whether or not it has a line end. CR LF, LF and a lone CR end a line. Empty lines are no
//   records: ReadLine passes over them, so that a caller never meets the record before them again.
// - A field is the text up to the next ";" (or the end), cut to 255 characters, trimmed of
//   characters up to code 32, then cut to its width; amounts are converted before that cut.
//   Missing fields are empty, fields after the last one of a kind are ignored. A buffer keeps its
//   record until the next taken line of its kind replaces it.
// - An article number is cut to 15 characters and kept as it stood (Orig...); with the marker on
//   it becomes marker + number. An empty number stays empty. A number of 15 characters has no room
//   for the marker: its record is not taken (a P record loses that article's group only), the
//   number is named once through the host's notices, and ReadLine reads on.
// - The reader shows nothing itself: questions, messages and notices go through the host, on the
//   thread that calls ReadLine; a worker's host hands them to the main thread and waits.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "MessageService.h"

namespace dnorm {

// What the reader asks and tells on its caller's behalf.
class TDatanormReaderHost {
 public:
  virtual ~TDatanormReaderHost() = default;
  // A question with Yes and No; true for Yes.
  virtual bool Ask(const QString& text) = 0;
  // A message the user acknowledges with OK.
  virtual void Show(MessageKind kind, const QString& text) = 0;
  // A line of the run's notices, shown when the run ends.
  virtual void Notice(const QString& text) = 0;
};

// The host of a caller on the main thread: questions and messages through a message service
// (caption "Datanorm"), notices collected in Notices.
class TDatanormMessageHost : public TDatanormReaderHost {
 public:
  explicit TDatanormMessageHost(MessageService& messages) : messages_(messages) {}
  bool Ask(const QString& text) override;
  void Show(MessageKind kind, const QString& text) override;
  void Notice(const QString& text) override { Notices.append(text); }

  QStringList Notices;

 private:
  MessageService& messages_;
};

// The record buffers. Every kind carries field 1 (Satzart) and field 2 (VerarbKz, the processing
// flag: "N" new, "A" changed, "L" to be deleted, "X" number change). Feld<n> are fields that are
// read so that the following ones land right, and kept, but that nothing uses. Widths in
// characters follow each field.

// S, product groups.
struct TDatanormS {
  QString Satzart, VerarbKz;
  QString Hauptwarengruppe;  // 3
  QString HWGBezeichnung;    // 40
  QString Warengruppe;       // 10, may be empty
  QString WGBezeichnung;     // 40
  bool operator==(const TDatanormS&) const = default;
};

// R, discount groups.
struct TDatanormR {
  QString Satzart, VerarbKz;
  QString Rabattgruppe;  // 4
  QString RabattKz;      // 1: "1" rate in hundredths of a percent, "2" multiplier in thousandths
  QString Rabatt;        // 4
  QString Bezeichnung;   // 40
  bool operator==(const TDatanormR&) const = default;
};

// A, articles.
struct TDatanormA {
  QString Satzart, VerarbKz;
  QString ArtikelNr;         // 15, with the marker
  QString OrigArtikelNr;     // 15, as the file gives it
  QString Feld4;             // 2, text flag
  QString Kurztext1;         // 40
  QString Kurztext2;         // 40
  QString PreisKz;           // 1
  QString PreisEinheit;      // 1
  QString Mengeneinheit;     // 4
  QString Preis;             // 8, amount
  QString Rabattgruppe;      // 4
  QString Hauptwarengruppe;  // 3
  QString LangtextNr;        // 8
  bool operator==(const TDatanormA&) const = default;
};

// B, article additions.
struct TDatanormB {
  QString Satzart, VerarbKz;
  QString ArtikelNr, OrigArtikelNr;  // 15
  QString Matchcode;                 // 15
  QString AltArtikelNr;              // 15
  QString Feld6;                     // 8
  QString MetallKz;                  // 1
  QString MetallBasis;               // 3, amount
  QString MetallGewicht;             // 6
  QString EAN;                       // 13
  QString Feld11;                    // 12
  QString Warengruppe;               // 10
  QString Feld13;                    // 2
  QString Feld14;                    // 5
  QString Feld15;                    // 4
  QString Feld16;                    // 17
  bool operator==(const TDatanormB&) const = default;
};

// C, working time; fields 4 to 7 only behind a Leistungskennung beginning with "ARBEIT-1".
struct TDatanormC {
  QString Satzart, VerarbKz;
  QString Leistungskennung;          // 15
  QString ArtikelNr, OrigArtikelNr;  // 15
  QString Feld5;                     // 1
  QString Zeiteinheit;               // 1
  QString Zeit;                      // 6
  bool operator==(const TDatanormC&) const = default;
};

// D, two long-text lines of an article.
struct TDatanormD {
  QString Satzart, VerarbKz;
  QString ArtikelNr, OrigArtikelNr;  // 15
  QString Feld4;                     // 2
  QString TextKz1;                   // 1: "F" free, "T" T text, "E" E text
  QString TextNr1;                   // 8
  QString Zeile1;                    // 40
  QString Feld8;                     // 2
  QString TextKz2;                   // 1
  QString TextNr2;                   // 8
  QString Zeile2;                    // 40
  bool operator==(const TDatanormD&) const = default;
};

// T, texts shared by articles, and E, further texts: the same layout.
struct TDatanormText {
  QString Satzart, VerarbKz;
  QString TextNr;    // 8
  QString Feld4;     // 7
  QString ZeilenNr;  // 2, "1" on the first record of a text
  QString Feld6;     // 9
  QString Zeile1;    // 40
  QString Feld8;     // 2
  QString Feld9;     // 9
  QString Zeile2;    // 40
  bool operator==(const TDatanormText&) const = default;
};

// One article of a P record.
struct TDatanormPreis {
  QString ArtikelNr, OrigArtikelNr;  // 15; empty when unused
  QString PreisKz;                   // 1
  QString Preis;                     // 8, amount
  QString RabattKz1, Rabatt1;        // 1, 4
  QString RabattKz2, Rabatt2;
  QString RabattKz3, Rabatt3;
  bool operator==(const TDatanormPreis&) const = default;
};

// P, price changes of up to three articles.
struct TDatanormP {
  QString Satzart, VerarbKz;
  std::array<TDatanormPreis, 3> Artikel;
  bool operator==(const TDatanormP&) const = default;
};

// J, one component of a set.
struct TDatanormJ {
  QString Satzart, VerarbKz;
  QString SetNr, OrigSetNr;          // 15
  QString Feld4;                     // 2
  QString SetMerker;                 // 1
  QString Feld6;                     // 15
  QString Feld7;                     // 28
  QString AufrufMerker;              // 1
  QString ArtikelNr, OrigArtikelNr;  // 15
  QString Menge;                     // 7
  bool operator==(const TDatanormJ&) const = default;
};

// Z, additional article data: ZArt "1" to "6" chooses the layout of Z6 to Z14 (the fields share
// their storage; only those of the last record's layout hold anything), any other ZArt leaves
// them empty.
struct TDatanormZ {
  QString Satzart, VerarbKz;
  QString ArtikelNr, OrigArtikelNr;  // 15
  QString Feld4;                     // 2
  QString ZArt;                      // 1
  QString Z6, Z7, Z8, Z9, Z10, Z11, Z12, Z13, Z14;
  bool operator==(const TDatanormZ&) const = default;
};

struct TDatanormBuffers {
  TDatanormA A;
  TDatanormB B;
  TDatanormC C;
  TDatanormD D;
  TDatanormText E;
  TDatanormJ J;
  TDatanormP P;
  TDatanormR R;
  TDatanormS S;
  TDatanormText T;
  TDatanormZ Z;
  bool operator==(const TDatanormBuffers&) const = default;
};

// Reads a file in CR LF, LF or CR lines, from a device or from bytes in memory.
class TDatanormLineSplitter {
 public:
  // Over an open device, read in blocks.
  explicit TDatanormLineSplitter(QIODevice* device) : device_(device) {}
  // Over bytes in memory.
  explicit TDatanormLineSplitter(QByteArray data) : buffer_(std::move(data)) {}
  // The next line without its end; false when there is none.
  bool Next(QByteArray& line);

 private:
  bool Fill();

  QIODevice* device_ = nullptr;
  QByteArray buffer_;
  qsizetype pos_ = 0;
  bool skipLF_ = false;  // the last line ended with CR: an LF right behind it belongs to it
};

class TReadDatanormLine {
 public:
  inline static const QString kKopffragePruefen = QStringLiteral("DATEN ÜBERPRÜFEN?");
  inline static const QString kKopffrageUebernehmen = QStringLiteral("DATEN ÜBERNEHMEN?");
  inline static const QString kNichtDatanorm4 =
      QStringLiteral("Daten nicht im Datanorm 4.0 Format!?");
  inline static const QString kSpeicherReichtNicht =
      QStringLiteral("Arbeitsspeicher reicht nicht aus um\ralle Daten in den Speicher zu laden!");
  inline static const QString kNichtZuOeffnen =
      QStringLiteral("Datei kann z.Z nicht geöffnet werden!\revtl. ist diese Datei in Arbeit!?");
  inline static const QString kValdrunFrage = QStringLiteral(
      "Die Firma Valdrun GmbH übergibt Warengruppen\rbei denen der Bruttopreis die Mwst "
      "beinhaltet.\rUm die Preise ohne Mwst zu übernehmen, muss die Datei\r\"VALDRUN.WG\" im "
      "Werkora - Verzeichnis angelegt sein\rund in dieser die Warengruppen (mit MwSt) aufgelistet "
      "sein!\r\rDatei angelegt und Daten nun übernehmen?");
  inline static const QString kPraefixZuLang =
      QStringLiteral("Artikelnummer zu lang für das Lieferantenkennzeichen: ");

  explicit TReadDatanormLine(TDatanormReaderHost& host);
  ~TReadDatanormLine();
  TReadDatanormLine(const TReadDatanormLine&) = delete;
  TReadDatanormLine& operator=(const TReadDatanormLine&) = delete;

  enum class TLoadResult { Loaded, NoMemory, CannotOpen };

  // Prepares reading fileName. In memory (AusSpeicher) through LoadFileToMemory; when memory is
  // short it reads line by line from the file instead and clears AusSpeicher. False after its
  // message when the file cannot be opened: there is nothing to read and the start stops.
  bool OpenFile(const QString& fileName);
  // Loads the whole file into the line list; on NoMemory and CannotOpen after the message, the
  // list empty.
  TLoadResult LoadFileToMemory(const QString& fileName);
  // Reads the next record and parses it; kind is a record letter (only that kind and V are
  // parsed) or QChar() for all. True when the input is exhausted or the header check stops the
  // import; otherwise the caller looks at Satzart and SatzGelesen and reads Satz.
  bool ReadLine(QChar kind = QChar());
  void CloseFile();

  // The in-memory copy.
  const std::vector<QByteArray>& Lines() const { return lines_; }

  // ---- Options, set by the caller before OpenFile
  bool AusSpeicher = false;               // read from an in-memory copy of the file
  bool OemZeichensatz = false;            // the file is in code page 850 (else Windows-1252)
  bool OhneKopfFrage = false;             // no header question
  bool PraefixAktiv = false;              // put Praefix in front of article numbers
  QString Praefix;                        // the supplier's marker, one character
  QString Kopffrage = kKopffragePruefen;  // last line of the header question
  // The firm's currency settings: whether it converts old amounts into euro, and at what rate
  // (units of the old currency per euro). A rate not above 0 converts nothing.
  bool EuroKonv = false;
  double EuroKurs = 0;
  // Whether the free memory takes a file of that many bytes; HasFreeMemory unless replaced.
  std::function<bool(int64_t)> FreeMemoryCheck;

  // ---- State
  QString Zeile;                // the line last read
  QChar Satzart;                // first character of the last line read
  bool SatzGelesen = false;     // a record is read and not yet taken; the caller clears it
  int Zeiger = 0, Letzte = -1;  // next and last line index of the in-memory copy
  bool DateiOffen = false;      // reading line by line from the file
  bool EuroUmrechnung = false;  // set by the header check: amounts are converted
  bool ValdrunFrage = false;    // set by the header check: the Valdrun question was answered Yes

  TDatanormBuffers Satz;

  // The amount as the conversion leaves it (unchanged without EuroUmrechnung).
  QString ConvertAmount(const QString& text) const;

 private:
  bool NextLine(QByteArray& line);
  bool CheckHeader();
  bool FirmConverts() const { return EuroKonv && EuroKurs > 0; }
  // Parses Zeile into the buffer of its kind; false when the record is not taken.
  bool Parse();
  QString NextField();
  QString Field(int width) { return NextField().left(width); }
  QString Amount(int width) { return ConvertAmount(NextField()).left(width); }
  // Reads a prefixed number; false (named) when it has no room for the marker.
  bool Article(QString& number, QString& original);
  bool AddArticlePrefix(const QString& original, QString& number);
  void ParseA(TDatanormA& r);
  void ParseB(TDatanormB& r);
  void ParseC(TDatanormC& r);
  void ParseD(TDatanormD& r);
  void ParseText(TDatanormText& r);
  void ParseJ(TDatanormJ& r);
  void ParseP(TDatanormP& r);
  void ParseR(TDatanormR& r);
  void ParseS(TDatanormS& r);
  void ParseZ(TDatanormZ& r);

  TDatanormReaderHost& host_;
  std::vector<QByteArray> lines_;
  QFile file_;
  std::unique_ptr<TDatanormLineSplitter> splitter_;
  qsizetype fieldPos_ = 0;  // where NextField goes on in Zeile
  bool refused_ = false;    // the line being parsed has a number without room for the marker
  QString lastRefused_;     // the number named last, so that its records name it once
};

}  // namespace dnorm
