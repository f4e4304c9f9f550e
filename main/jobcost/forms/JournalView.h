// The month journal "Tabelle" of the post-calculation window with its editing: the bookings of a
// month in the journal grid, corrections of quantity, price, surcharge and allowance recalculated
// by the core's rules (JournalEdit.h) and written at once, the stock corrected after the user's
// Yes, texts and the date written as typed (an empty date refused), the field sorting that
// switches editing off, and the jump to the last booking made in the window.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "jobcost/core/Journal.h"

class MessageService;
class QTableWidget;
class QTableWidgetItem;
class TVAccess;

namespace jobcost {

class TJournalView : public QObject {
  Q_OBJECT

 public:
  // The grid's columns, in their order.
  enum Column {
    kKunde,
    kProjekt,
    kBeleg,
    kDatum,
    kKennung,
    kKonto,
    kBezeichnung,
    kFibuKonto,
    kKostenstelle,
    kPosition,
    kMenge,
    kZeitgebucht,
    kEinzelPreis,
    kGesamtPreis,
    kZulProz,
    kZulage,
    kGebucht,
    kUKonto,
    kBelegBez,
    kColumns
  };

  // grid: the journal page's grid, set up here. stock: the stock view, opened on first use.
  TJournalView(QTableWidget* grid, TVAccess& bel, TVAccess& mat, std::function<TVAccess*()> stock,
               MessageService& messages, QObject* parent = nullptr);

  // The month's bookings from its first day to the end of the year; the number of rows.
  int Load(int month, int year);
  // "Feldsortierung": sorting by the columns on, editing off; off reloads the month.
  void SetFieldSorting(bool on);
  bool FieldSorting() const { return sorting_; }
  // "Letzte Bng.": the row of the last booking; false when none is remembered or found. month
  // gets the month loaded.
  bool JumpTo(const TBookingRecord& last, int* month);
  // The sum of the shown totals.
  double Sum() const;
  // The record position of a grid row.
  uint32_t PositionOf(int row) const;

 signals:
  // The month was loaded or a row written.
  void RowsChanged();

 private:
  void Changed(QTableWidgetItem* item);
  void FillRow(int row);
  void Show(const QString& text);

  QTableWidget* grid_;
  TVAccess& bel_;
  TVAccess& mat_;
  std::function<TVAccess*()> stock_;
  MessageService& messages_;
  int month_ = 1, year_ = 2000;
  bool sorting_ = false;
  bool filling_ = false;
};

}  // namespace jobcost
