// The exchange's access to the purchase orders: reading an order to send it, and taking a
// wholesaler's answer (confirmation, price offer) back into its header and positions.
//
// The order tables are reached through TOrderTables, whose records are found by key values only
// (header by order number; positions by view, order and counter, or by view, supplier, order and
// article), so that numbers out of a wholesaler's file never become part of a filter text. The
// composition root hands in the implementation over the purchase views; without one, reading and
// take-over are refused with a message.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "wholesale/core/OrderData.h"
#include "wholesale/core/UGLDocument.h"

namespace wholesale {

// The header fields the exchange reads and writes (BKO).
struct TOrderHead {
  QString BestellNr, LiefNr, Anrede, Name1, Name2, Strasse, Ort, Kundenbez, BEZ1, BEZ2, LieferNr;
  QString LieferAnrede, Liefername1, LieferName2, LieferStrasse, LieferOrt, Zustaendig;
  int BStatus = 0;
  double Anlage = 0, Termin = 0, Lieferung = 0, Ausgang = 0, Warenwert = 0, Zuschlag = 0,
         Fracht = 0, Gewicht = 0, Netto = 0, MwSt = 0, Gesamt = 0, SkontoProz = 0;
  QString UnserZeichen, Lager, EinText, AusText, BRechNr, KZ, Dummy;
  int FaelligTage = 0, SkontoTage = 0;
  bool Druck = false, verbuchLager = false, verbuchFibu = false, verbuchStatistik = false,
       verbuchDirekt = false, verbuchNachkalk = false, verbuchOP = false, Streckenlieferung = false;
  QDateTime BAnlage;
  QDate BTermin, BLieferung, BAusgang;  // null: no date
};

// A position (BPO); Id names the stored record for an edit, -1 for a new one.
struct TOrderLine {
  qint64 Id = -1;
  QString SE, Kz, Kennung;
  int Counter = 0;
  QString BestellNr, LieferantNr, DebNr, ArtikelNr, ArtBestellNr, Bez, Einheit;
  double Preiseinheit = 1, BMenge = 0, RMenge = 0, EPreis = 0, Rabatt = 0, GPreis = 0;
  bool EPreisNull = false;
  QDate LiefTermin;
  double NaechsterLiefTermin = 0;
  int MwStSchl = 0;
  int Status = 0, bestellen = 0;
  bool posBestellt = false;
};

class TOrderTables {
 public:
  virtual ~TOrderTables() = default;
  virtual std::optional<TOrderHead> FindHead(const QString& orderNo) = 0;
  // Appends (isNew) or replaces the header of head.BestellNr; false on a failed write.
  virtual bool PostHead(const TOrderHead& head, bool isNew) = 0;
  // Lines of one view ("S"/"E") of an order and supplier in counter order; with article, only
  // those of that supplier's article number.
  virtual std::vector<TOrderLine> Lines(const QString& se, const QString& orderNo,
                                        const QString& supplier,
                                        const std::optional<QString>& article = {}) = 0;
  // Key 0 walk: the lines of one view of an order in counter order.
  virtual std::vector<TOrderLine> OrderLines(const QString& se, const QString& orderNo) = 0;
  // Key 0: view, order, counter.
  virtual std::optional<TOrderLine> FindLine(const QString& se, const QString& orderNo,
                                             int counter) = 0;
  // Key 2: view, supplier, order, supplier's article number.
  virtual std::optional<TOrderLine> FindLineByArticle(const QString& se, const QString& supplier,
                                                      const QString& orderNo,
                                                      const QString& article) = 0;
  // Appends (Id -1) or replaces the line; false on a failed write.
  virtual bool PostLine(TOrderLine& line) = 0;
};

struct TOrderServices {
  TOrderTables* Orders = nullptr;  // absent: reading and take-over refused
  // The supplier of an account number in the address file.
  std::function<std::optional<T_KRE_Data>(const QString& account)> FindSupplier;
  // The firm's VAT rates MwStS1..MwStS5 in percent.
  std::array<double, 5> VatRates{};
  std::function<void(const QString& text)> ShowError;
  std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
};

class TDatenbank {
 public:
  explicit TDatenbank(TOrderServices services) : s_(std::move(services)) {}

  // The ordered lines with a quantity above 0, by counter; -1 when the orders are not reachable.
  int ReadOrderLines(const QString& orderNo, std::vector<T_MAT_Data>& lines);
  ADR_set ReadDeliveryAddress(const QString& orderNo);
  bool OrderExists(const QString& orderNo);
  // "NOT FOUND" for a missing order.
  QString OrderSupplier(const QString& orderNo);
  QString OrderClerk(const QString& orderNo);
  // First and second line of the confirmed line's text.
  std::pair<QString, QString> ReadLineTexts(const QString& se, const QString& supplier,
                                            const QString& orderNo, const QString& article);

  bool ImportAnswer(TUGL3& doc, const QString& supplier);
  bool WriteOrderHeader(const TUGL3& doc, const QString& supplier);
  bool WriteOrderLines(TUGL3& doc, const QString& supplier);
  // ImportAnswer, then a confirmed order is forgotten by the order store of uglFolder.
  bool TakeOverDocument(TUGL3& doc, const QString& supplier, const QString& uglFolder);

 private:
  bool Reachable();
  void Error(const QString& text) const {
    if (s_.ShowError) s_.ShowError(text);
  }

  TOrderServices s_;
};

// Postcode and town out of one text: the first run of digits (at most 6) followed by something
// else; the town keeps the rest, its leading blank included.
void SplitPostcode(const QString& text, QString& plz, QString& ort);

}  // namespace wholesale
