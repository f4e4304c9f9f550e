// TBestellwerte ("Bestellwerte"): the supplier's invoice values of one booking of a delivered
// order, confirmed before the job-costing record or the open item is written. Modal, stays on
// top, centred on the screen.
//
// What a caller may rely on:
// - Fill puts the values the booking offers into the controls; Values reads them back, the VAT
//   amount and the gross worked out from the net value and the percentage as they stand.
// - "&Buchen" refuses an empty invoice number (and a date that is none) with a message, the focus
//   going back to the field, and keeps the dialog open; otherwise Booked() is true and the dialog
//   closes accepted. "&Abbrechen" closes it with Booked() false.
// - Messages go through the message service. Main thread only.
#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <functional>

#include "purchase/core/OpenItems.h"

class QLabel;
class QPushButton;
class TOvcPictureField;
class TOvcSimpleField;
class TWKDateEdit;

class TBestellwerte : public QDialog {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("Bestellwerte");
  static constexpr int kInvoiceNumberLength = 8;

  explicit TBestellwerte(QWidget* parent = nullptr);

  void Fill(const purchase::TInvoiceValues& values);
  purchase::TInvoiceValues Values() const;
  bool Booked() const { return booked_; }

  // The form's events, for tests.
  void FormShow();
  void WWChange();
  void MwStProzChange() { WWChange(); }
  void SBBuchClick();
  void SBBuchstopClick();

  QLabel* KNr = nullptr;  // behind "Bestellwert der Kommision: "
  TOvcSimpleField* Rechnr = nullptr;
  TWKDateEdit* RechnDatum = nullptr;
  TOvcPictureField* FaelligTage = nullptr;
  TOvcPictureField* WW = nullptr;  // "Netto:"
  TOvcPictureField* MwStProz = nullptr;
  TOvcPictureField* MwstWert = nullptr;  // read-only
  TOvcPictureField* GES = nullptr;       // "Brutto:", read-only
  TOvcPictureField* SKSkonto = nullptr;
  TOvcPictureField* SKTage = nullptr;
  QPushButton* SBBuch = nullptr;      // "&Buchen"
  QPushButton* SBBuchstop = nullptr;  // "&Abbrechen"

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool booked_ = false;
  QDate invoiceDate_ = QDate::currentDate();
};

// The invoice booking's question for the values: fills a dialog with values, shows it through show
// (unset: modally) and, when "&Buchen" closed it, takes the confirmed values into values.
bool AskInvoiceValues(QWidget* parent, purchase::TInvoiceValues& values,
                      const std::function<void(TBestellwerte& dialog)>& show = {});
