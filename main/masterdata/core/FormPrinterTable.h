// TGetFormularPrinter: the workstation's printer per layout kind ("Angebot", "Rechnung", ...): a
// flat file of 25 records of 281 bytes in the per-user settings folder, one file per client,
// firm and login. Every printing window creates one, asks HasFormPrinter and then GetFormEntry
// for its own kind and preselects printer, paper, trays and copies; only the firm window's page
// "Drucker" changes and saves the table.
//
// Record layout (little-endian, strings a length byte and Windows-1252 characters, zero behind):
// FormName 0/21, PrinterName 21/222, PrinterIndex 243 int32, PaperSize 247 uint8 (paper index
// 0..120), Bin1 248 uint16, Bin2 250 uint16, Duplicates 252 int32, 25 reserved zero bytes.
// PrinterIndex is a cache, recomputed from PrinterName at load, import and lookup.
//
// The table keeps at most 25 entries: a longer file is reported once and its surplus ignored, a
// trailing partial record is ignored, an import stops when the slots are full and says so. The
// file is written through QSaveFile, so a failure while writing leaves the old file. Messages go
// through the message service.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "report/core/PrinterCapabilities.h"

class MessageService;

namespace masterdata {

struct TFormPrinterEntry {
  QString FormName;     // at most 20 characters; compared exactly
  QString PrinterName;  // at most 221 characters; compared ignoring case
  int32_t PrinterIndex = 0;
  uint8_t PaperSize = 0;
  uint16_t Bin1 = 0;
  uint16_t Bin2 = 0;
  int32_t Duplicates = 0;

  bool operator==(const TFormPrinterEntry&) const = default;
};

// Whose table it is; empty values take "Standard", "1" and "Werkora".
struct TFormPrinterOwner {
  QString settingsDir;  // UserSettingsDir, with or without a trailing separator
  QString client;
  QString firm;
  QString login;
  QString computer;
  bool newDataFormat = true;
};

// The report engine's paper enumeration as the rows show and the table stores it.
inline constexpr int kPaperIndexCount = 121;
// The German name of paper index 0..120 ("automatisch", "Letter 8 1/2 x 11 in", ...); empty
// outside the range.
QString PaperIndexName(int index);
// Its Windows paper code: 0 -> 1, 1..118 themselves, 119 -> 118, 120 -> 256; 0 outside.
int PaperIndexWindowsCode(int index);

// The layout kinds the chooser "Drucker-Formularzuordnung" offers, sorted.
QStringList FormPrinterKinds();

class TGetFormularPrinter {
 public:
  static constexpr int kRecordSize = 281;
  static constexpr int kSlots = 25;
  static constexpr int kFileSize = kRecordSize * kSlots;  // 7025
  // Bin codes above this (and negative ones) are stored as 0, "none chosen": AddEntry, SetEntry,
  // the load and the import all store through the same rule, so no slot holds more.
  static constexpr int kMaxBinCode = 300;

  // printers: the workstation's printer names in the print system's order.
  using TPrinterList = std::function<QStringList()>;

  static QString FileNameFor(const TFormPrinterOwner& owner);
  static QString ConfigInfoFor(const TFormPrinterOwner& owner);
  static TFormPrinterEntry DecodeEntry(const QByteArray& record);
  static QByteArray EncodeEntry(const TFormPrinterEntry& entry);

  // Create: builds FileName and ConfigInfo, then LoadFromFile. Its errors and notices go to
  // messages.
  TGetFormularPrinter(const TFormPrinterOwner& owner, TPrinterList printers,
                      MessageService& messages);

  const QString& FileName() const { return fileName_; }
  const QString& ConfigInfo() const { return configInfo_; }
  int Count() const { return count_; }

  // False after "Die Formulardaten für die Druckersteuerung konnten nicht gelesen werden."; the
  // entries read so far stay.
  bool LoadFromFile();
  // All 25 slots; false after "Die Formulardaten für die Druckersteuerung konnten nicht
  // gespeichert werden.", the table in memory unchanged.
  bool SaveToFile();

  // False when the entry was not added (a duplicate name, after its message, or the slots full).
  // Names are cut to 20 characters before they are compared; a paper index outside 0..120 is
  // stored as 0.
  bool AddEntry(const QString& FormName, const QString& PrinterName, int PrinterIndex,
                int PaperSize, int Bin1, int Bin2, int Duplicates);
  void SetEntry(const QString& FormName, const QString& PrinterName, int PrinterIndex,
                int PaperSize, int Bin1, int Bin2, int Duplicates);
  void DeleteEntry(const QString& FormName);
  int FindPrinterIndex(const QString& PrinterName) const;
  bool HasFormPrinter(const QString& FormName);
  void GetFormEntry(const QString& FormName, TFormPrinterEntry& Entry) const;
  // Slot Index 1..25; any other an all-zero entry.
  void GetEntryByIndex(int Index, TFormPrinterEntry& Entry) const;
  // Takes over the entries of another table file into the free slots; they count at once, so an
  // entry added before the caller's save and reload does not land on them. The own file is found
  // in any letter case and refused.
  void ImportFromFile(const QString& Path);

 private:
  QString fileName_;
  QString configInfo_;
  TPrinterList printers_;
  MessageService& messages_;
  int count_ = 0;
  std::array<TFormPrinterEntry, kSlots> slots_{};
};

// The table's entries as the print forms' panels ask for them; the table must outlive the source.
TPrinterAssignmentSource AssignmentSource(TGetFormularPrinter& table);

// One row of the text export as the page shows it.
struct TFormPrinterTextRow {
  QString caption;
  QString printer;
  QString paper;
  QString tray1;
  QString tray2;
  int copies = 1;
};

// "Einstellungen als Text speichern": the listing in Windows-1252 with CR LF line ends.
QByteArray FormPrinterText(const QString& configInfo, const QDateTime& now,
                           const std::vector<TFormPrinterTextRow>& rows);

}  // namespace masterdata
