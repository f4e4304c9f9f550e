// The letter component: opens, creates, fills or prints a word-processor document. A letter is
// built from parts (header, footer, empty lines, address, salutation, body), each the content
// of a file of that name when one exists, else the text itself. Documents are files written by
// the office layer and opened with the desktop's program; printing goes through a PDF.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "OfficeDocument.h"

class MessageService;
class QTextCursor;

namespace office {

enum class TAlign { Aleft, ACenter, ARight };
enum class TfOptions { fOpen, fPreview, fPrint, fNew, fInsert };

struct WinWordServices {
  // Opens a document with the desktop's program; false after it said why not.
  std::function<bool(const QString& file)> OpenFile;
  // Sends a PDF to the printer; false when the print system refused it.
  std::function<bool(const QString& pdf)> PrintFile;
  MessageService* messages = nullptr;  // the current service when none is given
  OfficeTools tools = DefaultOfficeTools();
};

// The default printer through `lp`, from an argument list.
bool PrintWithLp(const QString& pdf);

class TWinWord {
 public:
  explicit TWinWord(WinWordServices services);

  QString Kopfzeile() const { return kopfzeile_; }
  void SetKopfzeile(const QString& v) { kopfzeile_ = v; }
  QString Fusszeile() const { return fusszeile_; }
  void SetFusszeile(const QString& v) { fusszeile_ = v; }
  QString Anrede() const { return anrede_; }
  void SetAnrede(const QString& v) { anrede_ = v; }
  QString Textname() const { return textname_; }
  void SetTextname(const QString& v) { textname_ = v; }
  QString Pfad() const { return pfad_; }
  void SetPfad(const QString& v) { pfad_ = v; }
  const QStringList& Adresse() const { return adresse_; }
  void SetAdresse(const QStringList& v) { adresse_ = v; }
  int AbZeile() const { return abZeile_; }
  void SetAbZeile(int v) { abZeile_ = v; }
  TAlign Ausrichtung() const { return ausrichtung_; }
  void SetAusrichtung(TAlign v) { ausrichtung_ = v; }

  // Performs mode on the document name (with or without folder; Pfad goes in front) and returns
  // in name the file name of the document it ended with. False when it failed; the message of
  // fOpen and fNew is shown. A missing office program where one is needed throws EOfficeNotFound.
  bool OpenDocument(QString& name, TfOptions mode);

  // The letter's parts filled into doc at the end of its body (fNew and fInsert).
  void Fill(OfficeDocument& doc) const;

 private:
  MessageService& Messages() const;
  void InsertPart(QTextDocument& target, const QString& part) const;

  WinWordServices services_;
  QString kopfzeile_, fusszeile_, anrede_, textname_, pfad_;
  QStringList adresse_;
  int abZeile_ = 5;
  TAlign ausrichtung_ = TAlign::Aleft;
};

// A letter part at cursor: the content of the file of that name when one exists, else the text
// typed (its line ends become paragraphs).
void InsertLetterPart(QTextCursor& cursor, const QString& part, const OfficeTools& tools);

// Pfad and name as one path; a name with a folder of its own keeps it.
QString JoinDocumentPath(const QString& pfad, const QString& name);

}  // namespace office
