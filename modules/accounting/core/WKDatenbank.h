// TWerkoraDatenbank: the accounting export's way to the suite's data for one export call. It
// sets up the library data module on the library-wide values, locates the firm's database from
// DDF_DIR in the current folder (the main program keeps it at its root), works out the export's
// two folders and opens views by their names with the data module's file numbers.
//
// The field readers read one field of a view with the export's null and error policy: a null
// field or a closed view gives 0, 0.0 or "" with isNull true; a field the view lacks, or a value
// that does not convert, shows the read error and gives the same neutral value.
//
// Owns its data module; the views it opens stay open until CloseTables or destruction. Messages
// go through the MessageService handed in. Caller's thread only.
#pragma once

#include <QDate>
#include <QString>
#include <memory>
#include <string>

#include "common/core/LibraryValues.h"

class MessageService;
class TBTRVTable;

namespace libframe {
class TDM_Global;
}

namespace accounting {

class TWerkoraDatenbank {
 public:
  // schemaDir: the program's "schema/" folder; programFolder: the host program's folder.
  TWerkoraDatenbank(libframe::TLibraryValues& values, MessageService& messages,
                    const QString& schemaDir, const QString& programFolder, const QString& firm,
                    const QString& dataSetName, const QString& interfaceName, bool& ok);
  ~TWerkoraDatenbank();
  TWerkoraDatenbank(const TWerkoraDatenbank&) = delete;
  TWerkoraDatenbank& operator=(const TWerkoraDatenbank&) = delete;

  bool Connect(const QString& firm, const QString& dataSetName, QString interfaceName);
  void CloseTables();
  // The data module's number of the view; -1 for a view this library does not use.
  static int FileNumberOf(const std::string& view);
  // Closes the view and opens it again; whether it is open now (also kept in TableOpen).
  bool OpenTable(const std::string& view);
  // The view named so, or nullptr.
  TBTRVTable* View(const std::string& view) const;
  // "WR_REA_1.DAT(4)": the view's data file and its last status, the export's short text for a
  // failed open or search.
  QString FileStatusText(const std::string& view) const;

  MessageService& Messages() const { return messages_; }

  QString DataPath;         // ends in "/"
  QString InterfaceFolder;  // DataPath + interface name + firm digit + "/"
  QString ProgramFolder;    // ends in "/"
  QString Firm;
  bool TableOpen = false;

 private:
  libframe::TLibraryValues& values_;
  MessageService& messages_;
  QString schemaDir_;
  std::unique_ptr<libframe::TDM_Global> dm_;
};

// The readers of Part of the export; see the header comment.
int ReadIntField(MessageService& messages, const TBTRVTable* view, const QString& field,
                 bool& isNull);
double ReadRealField(MessageService& messages, const TBTRVTable* view, const QString& field,
                     bool& isNull);
QString ReadTextField(MessageService& messages, const TBTRVTable* view, const QString& field,
                      bool& isNull);
// A date field as a calendar date; invalid for a null field, a closed view or a read error (shown).
QDate ReadDateField(MessageService& messages, const TBTRVTable* view, const QString& field);

// "12345 Berlin" -> "12345", "Berlin"; text before the first digit belongs to the postcode.
void SplitPostcodeTown(const QString& text, QString& postcode, QString& town);

// The day number of the date (counted from 30.12.1899) as a calendar date, and back.
QDate DateOfDayNumber(double day);

}  // namespace accounting
