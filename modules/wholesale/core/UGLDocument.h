// One UGL document in memory (header, delivery address, positions, closing texts, invoice data)
// with its writer and reader, the out-box file names with their daily counter and the scan of a
// supplier's box folder.
//
// Files are cp850, lines end with CR LF when written and CR LF, LF or CR when read, and are
// replaced atomically. Every record handed in is copied.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "wholesale/core/OrderData.h"
#include "wholesale/core/UGLRecords.h"

namespace wholesale {

struct TPOS {
  POA_set POA;
  std::optional<POT_set> POT;
  std::optional<POZ_set> POZ;

  // Takes a POA with a position number, an article, a quantity above 0 and a price unit;
  // otherwise keeps the current one and returns false.
  bool SetPOA(const POA_set& poa);
  void SetPOT(const POT_set& pot) { POT = pot; }
  // Takes a POZ with a second position number.
  bool SetPOZ(const POZ_set& poz);
};

class TPosList {
 public:
  int Add(const TPOS& pos);
  int Add(TPOS&& pos);
  void Reserve(int n) { items_.reserve(static_cast<size_t>(n)); }
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  void Delete(int index);
  // nullptr outside the list.
  TPOS* Items(int index);
  const TPOS* Items(int index) const;
  // The sum of the positions' totals: "1234,50 €".
  QString TotalText() const;
  bool HasDimensions() const;

 private:
  std::vector<TPOS> items_;
};

class TUGL3 {
 public:
  KOP_set Kopf;
  std::optional<ADR_set> Adresse;
  TPosList Positionen;
  END_set Ende;
  std::optional<RGD_set> Rechnung;
  bool IstRechnung = false;
  // The invoice's text view, built when an RGD record was read.
  QStringList RechnungsText;
  // The message of the record that stopped the text view ("Datensatz POA fehlerhaft."), shown
  // by the caller; empty when the view is whole.
  QString RechnungsFehler;
  QString DateiName;

  void Reset();
  bool SetHeader(const KOP_set& header);
  void SetAddress(const ADR_set& address) { Adresse = address; }
  void SetEnd(const END_set& end) { Ende = end; }
  bool AddPosition(const TPOS& pos);
  bool AddPosition(TPOS&& pos);
  // A position from its records; a POA that fails SetPOA is not appended (false). The POT is
  // taken only with a POA, the POZ only with both.
  bool AddPositionRecords(const POA_set& poa, const POT_set* pot, const POZ_set* poz);
  // One position per ordered line (texts, article and unit cut to their fields); lines whose POA
  // fails SetPOA are passed over. The document's position count afterwards.
  int FillFromOrderLines(const std::vector<T_MAT_Data>& lines);
  // "" 0, TB 1, AN 2, BE 3, PA 4, AB 5, others 255.
  static int KindNumber(const QString& code);

  // Writes header, address, the positions not deleted ("L") nor "NICHT LIEFERBAR" with their text
  // and dimension records, and the closing record. Version and dimension flag follow the
  // positions. False with Error() and nothing written for an invalid header, a value wider than
  // its field, a folder that cannot be made or a failed write.
  bool SaveToFile(const QString& path);
  // False for a missing file (document unchanged). A number field that holds no number raises
  // EConvertError and leaves the document as it was.
  bool LoadFromFile(const QString& path);
  // The same from the file's bytes; DateiName becomes path.
  void LoadFromBytes(const QByteArray& oem, const QString& path);
  QString Error() const { return error_; }

 private:
  QString error_;
};

// The lines of an invoice file's text view; stops at the first faulty record with its message
// in error. Every KOP record read becomes doc's header, every RGD record its invoice.
QStringList InvoiceText(const QStringList& lines, TUGL3& doc, QString& error);

// The name of the next out-box file of today: "A" + year digits 2-4 + month + day + "." +
// counter. The counter follows "Datum" and "Index" of uglFolder's "UGL_set.dat" and is stored
// back; a name existing in boxFolder (any case) is skipped. Empty with error when all 999 names
// of the day are taken (the counter file is then left alone).
QString NextFileName(const QString& uglFolder, const QString& boxFolder, const QDate& today,
                     QString& error);

// The transfer history of a box folder (ftphistory.dat); absent hooks: nothing was transferred.
struct TTransferHistory {
  std::function<bool(const QString& folder, const QString& name)> Contains;
  std::function<void(const QString& folder, const QString& name)> Remove;
};

struct FileData_set {
  QString Richtung;
  QDate Datum;
  int LaufNr = 0;
  QString Pfad, Art, AnfrageNr, VorgangsNr;
  bool Uebertragen = false;

  // nullopt unless the name has twelve characters and begins with "A" or "B".
  static std::optional<FileData_set> FromFile(const QString& path,
                                              const TTransferHistory& history = {});
  // Kind, request and transaction number from the file's first bytes (header, or invoice record
  // and header); a faulty header leaves the numbers empty.
  void ReadHeader(const QByteArray& head);
};

class TUGLFileList {
 public:
  int Add(const FileData_set& entry);
  const FileData_set* Items(int index) const;
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }
  // Removes the entry, its name from the history and its file; whether the file was deleted
  // (true for an entry without path).
  bool DeleteFile(int index, const TTransferHistory& history = {});

 private:
  std::vector<FileData_set> items_;
};

class TUGL_IN_OUT {
 public:
  TUGLFileList InBox, OutBox;
  // Both lists from the folder of path; whether some file was listed.
  bool Scan(const QString& path, const TTransferHistory& history = {});
};

}  // namespace wholesale
