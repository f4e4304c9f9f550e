/*
 * Keeps a table of form names with their printer, paper, bins and duplicates in a fixed number of
 * slots, and stores it as fixed-size binary records in a file chosen by client, firm and login.
 * The constructor loads that file; later calls work on the slots in memory, and changes to them
 * reach the disk only through SaveToFile. Records from the own file and from an imported one take
 * the same path: decode, skip names that are too short, limit the bins, look up the printer again.
 * AssignmentSource offers the table to printing code as a lookup by form name, while
 * FormPrinterText builds a printable list from rows the caller supplies.
 */
#include "masterdata/core/FormPrinterTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "BTRVCodePage.h"
#include "ControllTrim.h"
#include "MessageService.h"
#include "WinPath.h"

namespace masterdata {

namespace {

const QString kCaption = QStringLiteral("Werkora");

// The record layout. A text field is one length byte followed by its characters, so the form name
// takes bytes 0 to 20 and the printer name bytes 21 to 242. The numbers follow without gaps, and
// the last one ends at byte 255. Changing an offset or length makes existing files unreadable.
constexpr int kFormNameOffset = 0;
constexpr int kFormNameLength = 20;
constexpr int kPrinterNameOffset = 21;
constexpr int kPrinterNameLength = 221;
constexpr int kPrinterIndexOffset = 243;
constexpr int kPaperSizeOffset = 247;
constexpr int kBin1Offset = 248;
constexpr int kBin2Offset = 250;
constexpr int kDuplicatesOffset = 252;

const QString kReadError =
    QStringLiteral("Die Formulardaten für die Druckersteuerung konnten nicht gelesen werden.");
const QString kSaveError =
    QStringLiteral("Die Formulardaten für die Druckersteuerung konnten nicht gespeichert werden.");

void ShowError(MessageService& messages, const QString& text) {
  messages.Show(MessageKind::Error, kCaption, text);
}

// The paper names of the Windows paper codes 1..118, each with its size.
constexpr const char16_t* kWindowsPaperNames[118] = {
    u"Letter 8 1/2 x 11 in",
    u"Letter Small 8 1/2 x 11 in",
    u"Tabloid 11 x 17 in",
    u"Ledger 17 x 11 in",
    u"Legal 8 1/2 x 14 in",
    u"Statement 5 1/2 x 8 1/2 in",
    u"Executive 7 1/4 x 10 1/2 in",
    u"A3 297 x 420 mm",
    u"A4 210 x 297 mm",
    u"A4 Small 210 x 297 mm",
    u"A5 148 x 210 mm",
    u"B4 (JIS) 257 x 364 mm",
    u"B5 (JIS) 182 x 257 mm",
    u"Folio 8 1/2 x 13 in",
    u"Quarto 215 x 275 mm",
    u"10 x 14 in",
    u"11 x 17 in",
    u"Note 8 1/2 x 11 in",
    u"Umschlag #9 3 7/8 x 8 7/8 in",
    u"Umschlag #10 4 1/8 x 9 1/2 in",
    u"Umschlag #11 4 1/2 x 10 3/8 in",
    u"Umschlag #12 4 3/4 x 11 in",
    u"Umschlag #14 5 x 11 1/2 in",
    u"C-Bogen 17 x 22 in",
    u"D-Bogen 22 x 34 in",
    u"E-Bogen 34 x 44 in",
    u"Umschlag DL 110 x 220 mm",
    u"Umschlag C5 162 x 229 mm",
    u"Umschlag C3 324 x 458 mm",
    u"Umschlag C4 229 x 324 mm",
    u"Umschlag C6 114 x 162 mm",
    u"Umschlag C65 114 x 229 mm",
    u"Umschlag B4 250 x 353 mm",
    u"Umschlag B5 176 x 250 mm",
    u"Umschlag B6 176 x 125 mm",
    u"Umschlag Italien 110 x 230 mm",
    u"Umschlag Monarch 3 7/8 x 7 1/2 in",
    u"Umschlag 6 3/4 3 5/8 x 6 1/2 in",
    u"US Std Fanfold 14 7/8 x 11 in",
    u"Deutsch Std Fanfold 8 1/2 x 12 in",
    u"Deutsch Legal Fanfold 8 1/2 x 13 in",
    u"B4 (ISO) 250 x 353 mm",
    u"Japanische Postkarte 100 x 148 mm",
    u"9 x 11 in",
    u"10 x 11 in",
    u"15 x 11 in",
    u"Umschlag Einladung 220 x 220 mm",
    u"Reserviert 48",
    u"Reserviert 49",
    u"Letter Extra 9 1/2 x 12 in",
    u"Legal Extra 9 1/2 x 15 in",
    u"Tabloid Extra 11.69 x 18 in",
    u"A4 Extra 9.27 x 12.69 in",
    u"Letter quer 8 1/2 x 11 in",
    u"A4 quer 210 x 297 mm",
    u"Letter Extra quer 9 1/2 x 12 in",
    u"Super A 227 x 356 mm",
    u"Super B 305 x 487 mm",
    u"Letter Plus 8 1/2 x 12.69 in",
    u"A4 Plus 210 x 330 mm",
    u"A5 quer 148 x 210 mm",
    u"B5 (JIS) quer 182 x 257 mm",
    u"A3 Extra 322 x 445 mm",
    u"A5 Extra 174 x 235 mm",
    u"B5 (ISO) Extra 201 x 276 mm",
    u"A2 420 x 594 mm",
    u"A3 quer 297 x 420 mm",
    u"A3 Extra quer 322 x 445 mm",
    u"Japanische Doppelpostkarte 200 x 148 mm",
    u"A6 105 x 148 mm",
    u"Japanischer Umschlag Kaku #2 240 x 332 mm",
    u"Japanischer Umschlag Kaku #3 216 x 277 mm",
    u"Japanischer Umschlag Chou #3 120 x 235 mm",
    u"Japanischer Umschlag Chou #4 90 x 205 mm",
    u"Letter gedreht 11 x 8 1/2 in",
    u"A3 gedreht 420 x 297 mm",
    u"A4 gedreht 297 x 210 mm",
    u"A5 gedreht 210 x 148 mm",
    u"B4 (JIS) gedreht 364 x 257 mm",
    u"B5 (JIS) gedreht 257 x 182 mm",
    u"Japanische Postkarte gedreht 148 x 100 mm",
    u"Japanische Doppelpostkarte gedreht 148 x 200 mm",
    u"A6 gedreht 148 x 105 mm",
    u"Japanischer Umschlag Kaku #2 gedreht 332 x 240 mm",
    u"Japanischer Umschlag Kaku #3 gedreht 277 x 216 mm",
    u"Japanischer Umschlag Chou #3 gedreht 235 x 120 mm",
    u"Japanischer Umschlag Chou #4 gedreht 205 x 90 mm",
    u"B6 (JIS) 128 x 182 mm",
    u"B6 (JIS) gedreht 182 x 128 mm",
    u"12 x 11 in",
    u"Japanischer Umschlag You #4 105 x 235 mm",
    u"Japanischer Umschlag You #4 gedreht 235 x 105 mm",
    u"PRC 16K 146 x 215 mm",
    u"PRC 32K 97 x 151 mm",
    u"PRC 32K (groß) 97 x 151 mm",
    u"PRC Umschlag #1 102 x 165 mm",
    u"PRC Umschlag #2 102 x 176 mm",
    u"PRC Umschlag #3 125 x 176 mm",
    u"PRC Umschlag #4 110 x 208 mm",
    u"PRC Umschlag #5 110 x 220 mm",
    u"PRC Umschlag #6 120 x 230 mm",
    u"PRC Umschlag #7 160 x 230 mm",
    u"PRC Umschlag #8 120 x 309 mm",
    u"PRC Umschlag #9 229 x 324 mm",
    u"PRC Umschlag #10 324 x 458 mm",
    u"PRC 16K gedreht 215 x 146 mm",
    u"PRC 32K gedreht 151 x 97 mm",
    u"PRC 32K (groß) gedreht 151 x 97 mm",
    u"PRC Umschlag #1 gedreht 165 x 102 mm",
    u"PRC Umschlag #2 gedreht 176 x 102 mm",
    u"PRC Umschlag #3 gedreht 176 x 125 mm",
    u"PRC Umschlag #4 gedreht 208 x 110 mm",
    u"PRC Umschlag #5 gedreht 220 x 110 mm",
    u"PRC Umschlag #6 gedreht 230 x 120 mm",
    u"PRC Umschlag #7 gedreht 230 x 160 mm",
    u"PRC Umschlag #8 gedreht 309 x 120 mm",
    u"PRC Umschlag #9 gedreht 324 x 229 mm",
    u"PRC Umschlag #10 gedreht 458 x 324 mm",
};

// The trimmed form is used only for the test; a value that is not blank comes back with its
// spaces.
QString OrDefault(const QString& value, const QString& fallback) {
  return TrimLow(value).isEmpty() ? fallback : value;
}

QString ReadString(const char* record, int offset, int maxLength) {
  // The length byte is read as unsigned, so 200 stays 200 and does not turn negative. The cap
  // keeps a damaged length from reading into the next field: a form name claiming 90 characters
  // yields 20.
  const int length = std::min(int(uint8_t(record[offset])), maxLength);
  return QString::fromStdString(DecodeCodePage(
      TCodePageTable::cp1252, std::string_view(record + offset + 1, size_t(length))));
}

void WriteString(char* record, int offset, int maxLength, const QString& text) {
  std::string bytes = EncodeCodePage(TCodePageTable::cp1252, text.toStdString());
  // The limit applies to the encoded bytes, so the cut comes after the encoding. Both field
  // lengths are below 256, so the result fits the single length byte. No terminator is written,
  // and the bytes behind the text stay as the caller prepared them.
  if (bytes.size() > size_t(maxLength)) bytes.resize(size_t(maxLength));
  record[offset] = char(uint8_t(bytes.size()));
  std::memcpy(record + offset + 1, bytes.data(), bytes.size());
}

template <typename T>
T ReadLE(const char* record, int offset) {
  using U = std::make_unsigned_t<T>;
  // Assembles the value from single bytes, lowest first, so the result does not depend on the byte
  // order of the machine and the offset need not be aligned. Bytes 2C 01 give 300. Working in the
  // unsigned type keeps a byte above 127 from spreading its sign into the higher bytes.
  U value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) value |= U(U(uint8_t(record[offset + int(i)])) << (8 * i));
  return T(value);
}

template <typename T>
void WriteLE(char* record, int offset, T value) {
  using U = std::make_unsigned_t<T>;
  // The counterpart of ReadLE. Shifting the unsigned form writes negative numbers in two's
  // complement, so an index of -1 becomes four FF bytes and reads back as -1.
  const U bits = U(value);
  for (size_t i = 0; i < sizeof(T); ++i) record[offset + int(i)] = char(uint8_t(bits >> (8 * i)));
}

// Bin codes above the highest a tray list stores (and negative ones) become 0, "none chosen".
uint16_t StoredBin(int code) {
  return code < 0 || code > TGetFormularPrinter::kMaxBinCode ? 0 : uint16_t(code);
}

// A paper index outside the enumeration stands for the printer's default paper.
uint8_t StoredPaper(int index) {
  return index < 0 || index >= kPaperIndexCount ? 0 : uint8_t(index);
}

// Names are compared as they are stored: cut to the field.
QString CutFormName(const QString& name) {
  // Two names that agree in their first 20 characters count as the same form. The comparisons made
  // with the result respect letter case.
  return name.left(kFormNameLength);
}

// An entry's printer part as it is stored.
void FillEntry(TFormPrinterEntry& e, const QString& PrinterName, int PrinterIndex, int PaperSize,
               int Bin1, int Bin2, int Duplicates) {
  // Leaves the form name alone, so AddEntry sets it itself and SetEntry can replace the rest of an
  // existing entry. Paper and bins are brought into range here; the printer index and the
  // duplicates are taken as given.
  e.PrinterName = PrinterName.left(kPrinterNameLength);
  e.PrinterIndex = PrinterIndex;
  e.PaperSize = StoredPaper(PaperSize);
  e.Bin1 = StoredBin(Bin1);
  e.Bin2 = StoredBin(Bin2);
  e.Duplicates = Duplicates;
}

QString NormalPath(const QString& path) {
  // Brings different spellings of a path to one form, so that two of them can be compared as text:
  // forward slashes, absolute, without "." and ".." parts. The slashes come first because the
  // later steps split on them.
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return QDir::cleanPath(QFileInfo(p).absoluteFilePath());
}

}  // namespace

QString PaperIndexName(int index) {
  if (index == 0) return QStringLiteral("automatisch");
  // The name table starts at 0 but the paper codes at 1, hence the subtraction: index 5 reads
  // element 4, "Legal 8 1/2 x 14 in".
  if (index >= 1 && index <= 118) return QString::fromUtf16(kWindowsPaperNames[index - 1]);
  if (index == 119) return QStringLiteral("Letztes Papierformat");
  if (index == 120) return QStringLiteral("Custom Size");
  return {};
}

int PaperIndexWindowsCode(int index) {
  // The mapping cannot be reversed: 0 and 1 both give 1, and 118 and 119 both give 118. An index
  // outside 0 to 120 gives 0.
  if (index == 0) return 1;
  if (index >= 1 && index <= 118) return index;
  if (index == 119) return 118;
  if (index == 120) return 256;
  return 0;
}

QStringList FormPrinterKinds() {
  QStringList kinds{QStringLiteral("Projekt"),          QStringLiteral("Angebot"),
                    QStringLiteral("Auftrag"),          QStringLiteral("Rechnung"),
                    QStringLiteral("TeilRechnung"),     QStringLiteral("AbschlRech"),
                    QStringLiteral("SchlussRech"),      QStringLiteral("Gutschrift"),
                    QStringLiteral("Lieferschein"),     QStringLiteral("Mahnung"),
                    QStringLiteral("Massenberechnung"), QStringLiteral("Bestellung"),
                    QStringLiteral("Kassenbon"),        QStringLiteral("Kassenrechnung"),
                    QStringLiteral("Regierechnung"),    QStringLiteral("Regielieferschein")};
  // The list is sorted here, so a new kind can be added at any place above.
  std::sort(kinds.begin(), kinds.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  });
  return kinds;
}

QString TGetFormularPrinter::FileNameFor(const TFormPrinterOwner& owner) {
  // The prefix keeps tables of the two data formats in separate files. Example: old format, blank
  // client, firm "2" and login "buero" give "DruckPHW_Standard_2_buero.DAT". Changing a default or
  // the order of the parts would make existing files no longer be found.
  const QString name =
      (owner.newDataFormat ? QStringLiteral("Druck_") : QStringLiteral("DruckPHW_")) +
      OrDefault(owner.client, QStringLiteral("Standard")) + QLatin1Char('_') +
      OrDefault(owner.firm, QStringLiteral("1")) + QLatin1Char('_') +
      OrDefault(owner.login, QStringLiteral("Werkora")) + QStringLiteral(".DAT");
  QString folder = owner.settingsDir;
  folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return QDir(folder).filePath(name);
}

QString TGetFormularPrinter::ConfigInfoFor(const TFormPrinterOwner& owner) {
  // Blank parts get the same defaults as in FileNameFor, so this text names the owner whose file
  // is in use.
  return QStringLiteral("PC: ") + owner.computer + QStringLiteral(" / Login: ") +
         OrDefault(owner.login, QStringLiteral("Werkora")) + QStringLiteral(" / Mandant: ") +
         OrDefault(owner.client, QStringLiteral("Standard")) + QStringLiteral(" / Firma: ") +
         OrDefault(owner.firm, QStringLiteral("1"));
}

TFormPrinterEntry TGetFormularPrinter::DecodeEntry(const QByteArray& record) {
  // Cutting and zero-filling give the buffer the full record size, whatever was passed in, so the
  // fixed offsets below can be read. Fields missing from a short record come out as 0 or as empty
  // text.
  QByteArray bytes = record.left(kRecordSize);
  if (bytes.size() < kRecordSize) bytes.append(kRecordSize - bytes.size(), '\0');
  const char* r = bytes.constData();
  TFormPrinterEntry e;
  e.FormName = ReadString(r, kFormNameOffset, kFormNameLength);
  e.PrinterName = ReadString(r, kPrinterNameOffset, kPrinterNameLength);
  e.PrinterIndex = ReadLE<int32_t>(r, kPrinterIndexOffset);
  e.PaperSize = uint8_t(r[kPaperSizeOffset]);
  // The bins are returned as stored; LoadFromFile and ImportFromFile pass them through StoredBin
  // afterwards.
  e.Bin1 = ReadLE<uint16_t>(r, kBin1Offset);
  e.Bin2 = ReadLE<uint16_t>(r, kBin2Offset);
  e.Duplicates = ReadLE<int32_t>(r, kDuplicatesOffset);
  return e;
}

QByteArray TGetFormularPrinter::EncodeEntry(const TFormPrinterEntry& entry) {
  // The zero fill gives the unused bytes behind both texts a fixed value, so equal entries encode
  // to equal bytes.
  QByteArray bytes(kRecordSize, '\0');
  char* r = bytes.data();
  WriteString(r, kFormNameOffset, kFormNameLength, entry.FormName);
  WriteString(r, kPrinterNameOffset, kPrinterNameLength, entry.PrinterName);
  WriteLE<int32_t>(r, kPrinterIndexOffset, entry.PrinterIndex);
  r[kPaperSizeOffset] = char(entry.PaperSize);
  WriteLE<uint16_t>(r, kBin1Offset, entry.Bin1);
  WriteLE<uint16_t>(r, kBin2Offset, entry.Bin2);
  WriteLE<int32_t>(r, kDuplicatesOffset, entry.Duplicates);
  return bytes;
}

TGetFormularPrinter::TGetFormularPrinter(const TFormPrinterOwner& owner, TPrinterList printers,
                                         MessageService& messages)
    : fileName_(FileNameFor(owner)),
      configInfo_(ConfigInfoFor(owner)),
      printers_(std::move(printers)),
      messages_(messages) {
  // Must run after the file name and the printer list are set, since loading uses both. The result
  // is not kept: a failure has already been shown, and the table holds what was read up to then.
  LoadFromFile();
}

bool TGetFormularPrinter::LoadFromFile() {
  // The table is emptied before the file is touched, so a reload replaces the old entries and a
  // failed open leaves none.
  count_ = 0;
  slots_.fill(TFormPrinterEntry{});
  QFile file(fileName_);
  if (!file.exists()) {
    // A missing file is the normal first start: the folder and an empty file are created and the
    // table stays empty. An error appears only when the file cannot be created.
    QDir().mkpath(QFileInfo(fileName_).absolutePath());
    if (!file.open(QIODevice::WriteOnly)) {
      ShowError(messages_, kReadError);
      return false;
    }
    return true;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    ShowError(messages_, kReadError);
    return false;
  }
  const qint64 size = file.size();
  int kept = 0;  // records with a name, also those beyond the slots
  // A trailing partial record is no entry.
  while (file.pos() + kRecordSize <= size) {
    const QByteArray record = file.read(kRecordSize);
    if (record.size() != kRecordSize) {
      ShowError(messages_, kReadError);
      return false;
    }
    TFormPrinterEntry e = DecodeEntry(record);
    // Also skips the zero-filled records that SaveToFile writes behind the last entry, as their
    // name is empty.
    if (TrimLow(e.FormName).size() < 6) continue;
    ++kept;
    // Reading goes on when the slots are full, so that the warning below can give the full number
    // of named records.
    if (count_ == kSlots) continue;
    e.Bin1 = StoredBin(e.Bin1);
    e.Bin2 = StoredBin(e.Bin2);
    // The stored index is replaced by the printer's present position, because the list of printers
    // can change between two runs. It becomes -1 when no printer has that name.
    e.PrinterIndex = FindPrinterIndex(e.PrinterName);
    slots_[size_t(count_++)] = std::move(e);
  }
  if (kept > kSlots) {
    messages_.Show(MessageKind::Warning, kCaption,
                   QStringLiteral("Die Datei der Drucker-Formularzuordnungen enthält %1 Einträge; "
                                  "übernommen werden nur die ersten %2, die übrigen entfallen beim "
                                  "nächsten Speichern.")
                       .arg(kept)
                       .arg(kSlots));
  }
  return true;
}

bool TGetFormularPrinter::SaveToFile() {
  QByteArray bytes;
  bytes.reserve(kFileSize);
  // Tests the name of every slot and does not use count_, so a slot that is no longer in use must
  // be cleared or it would be written again.
  for (const TFormPrinterEntry& e : slots_)
    if (!e.FormName.isEmpty()) bytes.append(EncodeEntry(e));
  // The rest of the file is filled with zeros, which LoadFromFile reads as nameless records and
  // skips.
  bytes.append(kFileSize - bytes.size(), '\0');
  // QSaveFile writes to a temporary file and replaces the old one only in commit, so a failed
  // write leaves the previous assignments on disk.
  QSaveFile file(fileName_);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    ShowError(messages_, kSaveError);
    return false;
  }
  return true;
}

bool TGetFormularPrinter::AddEntry(const QString& FormName, const QString& PrinterName,
                                   int PrinterIndex, int PaperSize, int Bin1, int Bin2,
                                   int Duplicates) {
  // Cut before the comparison, because the slots hold cut names; a longer name would otherwise
  // miss its own entry and be added twice.
  const QString name = CutFormName(FormName);
  for (int i = 0; i < count_; ++i) {
    if (slots_[size_t(i)].FormName == name) {
      ShowError(messages_, QStringLiteral("Diese Formular-Druckerzuordnung ist bereits angelegt."));
      return false;
    }
  }
  int slot = count_;
  for (int i = 0; i < count_; ++i) {
    if (slots_[size_t(i)].FormName.isEmpty()) {
      slot = i;
      break;
    }
  }
  // A full table is answered with false alone, without a message, unlike the duplicate name above.
  if (slot >= kSlots) return false;
  TFormPrinterEntry& e = slots_[size_t(slot)];
  e.FormName = name;
  FillEntry(e, PrinterName, PrinterIndex, PaperSize, Bin1, Bin2, Duplicates);
  ++count_;
  return true;
}

void TGetFormularPrinter::SetEntry(const QString& FormName, const QString& PrinterName,
                                   int PrinterIndex, int PaperSize, int Bin1, int Bin2,
                                   int Duplicates) {
  // Looks for the entry first and changes it in its slot, so its position stays the same. AddEntry
  // is reached only when no slot in use has the name, so its message about an existing entry does
  // not appear from here.
  const QString name = CutFormName(FormName);
  for (int i = 0; i < count_; ++i) {
    TFormPrinterEntry& e = slots_[size_t(i)];
    if (e.FormName != name) continue;
    FillEntry(e, PrinterName, PrinterIndex, PaperSize, Bin1, Bin2, Duplicates);
    return;
  }
  AddEntry(FormName, PrinterName, PrinterIndex, PaperSize, Bin1, Bin2, Duplicates);
}

void TGetFormularPrinter::DeleteEntry(const QString& FormName) {
  for (int i = 0; i < count_; ++i) {
    if (slots_[size_t(i)].FormName != FormName) continue;
    // Moves the later entries one slot forward, which keeps their order and leaves no gap. With 4
    // entries and slot 1 deleted, slots 2 and 3 move to 1 and 2.
    std::move(slots_.begin() + i + 1, slots_.begin() + count_, slots_.begin() + i);
    // The last slot still holds what was moved out of it and must be cleared, as SaveToFile writes
    // each slot that has a name.
    slots_[size_t(count_ - 1)] = TFormPrinterEntry{};
    --count_;
    return;
  }
}

int TGetFormularPrinter::FindPrinterIndex(const QString& PrinterName) const {
  // Without a printer list, no printer counts as present. The list is fetched anew on each call,
  // so the answer follows printers that come and go. Letter case is ignored and the first match
  // wins.
  if (!printers_) return -1;
  const QStringList printers = printers_();
  for (int i = 0; i < printers.size(); ++i)
    if (printers[i].compare(PrinterName, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool TGetFormularPrinter::HasFormPrinter(const QString& FormName) {
  for (int i = 0; i < count_; ++i) {
    TFormPrinterEntry& e = slots_[size_t(i)];
    if (e.FormName != CutFormName(FormName)) continue;
    // The answer is about the printer as well as the entry: a form whose printer is not in the
    // present list gives false. The index found is stored in the slot, which is why this method is
    // not const.
    e.PrinterIndex = FindPrinterIndex(e.PrinterName);
    if (e.PrinterIndex >= 0) return true;
  }
  return false;
}

// Hands out a copy, so changing it does not touch the table. An unknown form gives a default entry
// rather than leaving the caller's old values. The printer index is the one last stored;
// HasFormPrinter refreshes it.
void TGetFormularPrinter::GetFormEntry(const QString& FormName, TFormPrinterEntry& Entry) const {
  for (int i = 0; i < count_; ++i) {
    if (slots_[size_t(i)].FormName == CutFormName(FormName)) {
      Entry = slots_[size_t(i)];
      return;
    }
  }
  Entry = TFormPrinterEntry{};
}

void TGetFormularPrinter::GetEntryByIndex(int Index, TFormPrinterEntry& Entry) const {
  // Index counts from 1, so 1 reads slot 0. Slots not in use are allowed and give an empty entry,
  // as does an index out of range.
  Entry = Index >= 1 && Index <= kSlots ? slots_[size_t(Index - 1)] : TFormPrinterEntry{};
}

void TGetFormularPrinter::ImportFromFile(const QString& Path) {
  // An empty path, like a file that does not exist, ends the import without a message.
  if (Path.isEmpty()) return;
  // Names are found in any letter case, so the own file is recognised however it is spelled.
  const QString path = FindExistingPath(NormalPath(Path));
  if (!QFileInfo::exists(path)) return;
  if (path.compare(FindExistingPath(NormalPath(fileName_)), Qt::CaseInsensitive) == 0) {
    ShowError(messages_,
              QStringLiteral("Die gewählte Datei ist die momentane Konfigurationsdatei\r\n"
                             "und kann nicht importiert werden."));
    return;
  }
  bool failed = false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    failed = true;
  } else {
    // The entries taken over count at once, so that nothing added before the caller's reload
    // lands on them.
    int target = count_;
    const qint64 size = file.size();
    while (file.pos() + kRecordSize <= size) {
      const QByteArray record = file.read(kRecordSize);
      // A short read ends the import, but the entries already taken over stay in the table.
      if (record.size() != kRecordSize) {
        failed = true;
        break;
      }
      TFormPrinterEntry e = DecodeEntry(record);
      const QString trimmed = TrimLow(e.FormName);
      // The same minimum length as in LoadFromFile, so an import cannot bring in an entry that the
      // next load would drop.
      if (trimmed.size() < 6) continue;
      if (HasFormPrinter(e.FormName)) {
        ShowError(messages_, QStringLiteral("Das Formular \"%1\" existiert bereits.").arg(trimmed));
        continue;
      }
      // Checked after the name tests, so the zero-filled records at the end of a file do not set
      // off the warning when the table is exactly full. The first entry without a slot ends the
      // import, so the warning appears once.
      if (target == kSlots) {
        messages_.Show(
            MessageKind::Warning, kCaption,
            QStringLiteral("Die Drucker-Formularzuordnungen sind voll (%1 Einträge); die "
                           "weiteren Einträge der Datei wurden nicht importiert.")
                .arg(kSlots));
        break;
      }
      e.Bin1 = StoredBin(e.Bin1);
      e.Bin2 = StoredBin(e.Bin2);
      e.PrinterIndex = FindPrinterIndex(e.PrinterName);
      slots_[size_t(target++)] = std::move(e);
      count_ = target;
    }
  }
  messages_.Show(MessageKind::Information, kCaption,
                 QStringLiteral("Importvorgang abgeschlossen."));
  if (failed)
    ShowError(messages_, QStringLiteral("Der Import von Formulardaten ist fehlgeschlagen."));
}

TPrinterAssignmentSource AssignmentSource(TGetFormularPrinter& table) {
  // The lambda holds a reference, so the table must outlive the returned source. Later changes to
  // the table show in its answers.
  return [&table](const QString& formName) -> std::optional<TPrinterAssignment> {
    // Gives nothing when the form has no entry or its printer is not present, so the caller can
    // tell this from an assignment. The printer is passed on by name, without its index.
    if (!table.HasFormPrinter(formName)) return std::nullopt;
    TFormPrinterEntry entry;
    table.GetFormEntry(formName, entry);
    return TPrinterAssignment{entry.PrinterName, entry.PaperSize, entry.Bin1, entry.Bin2,
                              entry.Duplicates};
  };
}

QByteArray FormPrinterText(const QString& configInfo, const QDateTime& now,
                           const std::vector<TFormPrinterTextRow>& rows) {
  const QString rule(72, QLatin1Char('-'));
  QStringList lines;
  lines << QStringLiteral("Firmenstamm Formularzuordnungen, Werkora® Divuzuvu 9.1")
        << QStringLiteral("Datum: ") + now.toString(QStringLiteral("dd.MM.yy  hh:mm:ss"))
        << QStringLiteral("Konfiguration: ") + configInfo << rule
        << QStringLiteral(
               "Formular             Drucker (Papiergröße, 1.Seite, Folgeseiten, Kopien)")
        << rule;
  for (const TFormPrinterTextRow& row : rows) {
    // Names are padded to 20 characters plus a blank, which matches the heading. Longer names are
    // not cut and push the rest of their line to the right.
    lines << TrimLow(row.caption).leftJustified(20, QLatin1Char(' ')) + QLatin1Char(' ') +
                 TrimLow(row.printer) + QStringLiteral(" (") + TrimLow(row.paper) +
                 QStringLiteral(", ") + TrimLow(row.tray1) + QStringLiteral(", ") +
                 TrimLow(row.tray2) + QStringLiteral(", ") + QString::number(row.copies) +
                 QLatin1Char(')');
  }
  lines << rule;
  const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
  // The text goes to the encoder as UTF-8 and comes back as cp1252 bytes, so the result can be
  // written as it is and must not be encoded again.
  return QByteArray::fromStdString(EncodeCodePage(TCodePageTable::cp1252, text.toStdString()));
}

}  // namespace masterdata
