// The purchase order window's take-over of a proposal into one order per supplier and its saving,
// over the save of the order core.
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "Controll.h"
#include "FieldMessages.h"
#include "MainWindowHost.h"
#include "SuiteLibraries.h"
#include "TableIds.h"
#include "VAccess.h"
#include "WKCheckBox.h"
#include "btrieve_api.h"
#include "masterdata/core/CatalogueDialogTypes.h"
#include "purchase/forms/WKBestellung.h"

using namespace purchase;

namespace {

namespace st = btrieve::status;

// Walks a proposal supplier by supplier and saves one order for each, and also saves changed or
// copied orders. TB_BestellenClick checks the rows and collects the suppliers, then
// NextSupplierOrder fills the head for one of them and waits for the user. TB_SpeichernClick saves
// that order and moves on, while TB_NSpeichernClick drops the supplier's rows and starts the walk
// again with the rest. The steps share supplierList_, supplierIndex_, currentSupplier_ and
// takeOver_, so these must change together.
const QString kCaptionText = QStringLiteral("Bestellung");

}  // namespace

// Copies the address from the supplier record into the order head. When the supplier can't be read
// it returns false before writing a field, so the caller decides what the head shows.
bool TWKBestellung::FillHeadSupplier(const QString& supplier) {
  if (ReadSupplier(supplier) != st::kSuccess) return false;
  const std::pair<const char*, const char*> fields[] = {
      {"LiefNr", "Konto"},  {"Anrede", "Anrede"},   {"Name1", "Bezeichn"},
      {"Name2", "Branche"}, {"Strasse", "Strasse"}, {"Ort", "Ort"}};
  for (const auto& [head, address] : fields)
    heads_->SetFieldValue(head, purchase::FieldString(*suppliers_, address).toStdString());
  return true;
}

void TWKBestellung::ShowMinimumValue() {
  const double minimum = suppliers_ ? purchase::FieldNumber(*suppliers_, "MindestBw") : 0;
  minValueLabel_->setText(QStringLiteral("Min. Bestellwert: ") + OrderAmountText(minimum));
  // A minimum of 0 means none is set. With a minimum of 500, an order value of 320 turns the label
  // red, while exactly 500 doesn't.
  const bool below = minimum != 0 && minimum > orderValue_;
  minValueLabel_->setStyleSheet(below ? QStringLiteral("color: red") : QString());
}

// Also called by TB_NSpeichernClick, so index and supplier list start from nothing on each call
// and are rebuilt from the rows as they are now.
void TWKBestellung::TB_BestellenClick() {
  takeOver_ = true;
  if (QLineEdit* number = HeadField("BestellNr")) number->setEnabled(true);
  numberButton_->show();
  Button(QStringLiteral("&Speichern"))->setFocus();
  supplierIndex_ = 0;
  supplierList_.clear();

  auto& rows = rows_.Current();
  // -1 means no such row. Later hits overwrite earlier ones, so the selection lands on the last
  // row concerned.
  int missingSupplier = -1, missingNumber = -1;
  for (int i = 0; i < int(rows.size()); ++i) {
    TOrderRow& row = rows[size_t(i)];
    // Only rows with both a text and a Kennung need a supplier. The lookup in the supplier data is
    // made only when KZ is filled; an unknown number is cleared, which also keeps it out of the
    // supplier list below.
    if (!row.Bez.isEmpty() && !row.Kennung.isEmpty()) {
      if (row.LieferantNr.trimmed().isEmpty()) {
        missingSupplier = i;
      } else if (!row.KZ.trimmed().isEmpty() && !SupplierExists(row.LieferantNr)) {
        missingSupplier = i;
        row.LieferantNr.clear();
      }
    }
    // Rows marked "T" may go without an order number; others with a text lead to the question
    // further down.
    if (!row.Bez.isEmpty() && row.Kennung != QLatin1String("T") && row.ArtBestellNr.isEmpty())
      missingNumber = i;
    const QString supplier = row.LieferantNr.trimmed();
    // Keeps first appearance order and takes each supplier once: rows for 20, 10 and 20 give the
    // list 20, 10 and so two orders.
    if (!supplier.isEmpty() && !supplierList_.contains(supplier)) supplierList_ << supplier;
  }
  model_->Reset();
  // A missing supplier stops the take-over outright, whereas a missing order number can be
  // accepted by the user. Both exits reset takeOver_ and come before the window switches to its
  // take-over layout.
  if (missingSupplier >= 0) {
    takeOver_ = false;
    Show(MessageKind::Error,
         QStringLiteral("Der Bestellvorschlag enthält Positionen ohne gültige "
                        "Lieferantennummer.\r\nDie zugeordneten Lieferanten müssen in den "
                        "Stammdaten existieren.\r\nBitte ordnen Sie diese in den Positionen ohne "
                        "Lieferantennummer neu zu."));
    table_->setFocus();
    table_->setCurrentIndex(
        model_->index(missingSupplier, TOrderRowModel::ModelColumn(kColArtBestellNr)));
    return;
  }
  if (missingNumber >= 0 &&
      Ask(QStringLiteral("Der Bestellvorschlag enthält Positionen ohne Bestellnummer.\r\nMöchten "
                         "Sie Positionen ohne Bestellnummer für die Bestellung zulassen?"),
          MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes) {
    takeOver_ = false;
    table_->setFocus();
    table_->setCurrentIndex(
        model_->index(missingNumber, TOrderRowModel::ModelColumn(kColArtikelNr)));
    return;
  }
  orderValueLabel_->show();
  minValueLabel_->show();
  save_ = std::make_unique<TOrderSave>(TOrderSaveViews{*heads_, *checkHeads_, *positions_},
                                       CurrentMessageService());
  projectMenu_->hide();
  lookupArea_->hide();
  headPanel_->show();
  takeOverCaption_->setText(QStringLiteral("Bestellübernahme:"));
  counterLabel_->show();
  ShowToolbarSet(2);
  NextSupplierOrder();
}

// supplierIndex_ counts from 1 and is raised on entry. With two suppliers the calls see 1 and 2
// and fill a head; the third sees 3, which is past the list, and ends the take-over.
void TWKBestellung::NextSupplierOrder() {
  ++supplierIndex_;
  counterLabel_->setText(QStringLiteral("%1 von %2").arg(supplierIndex_).arg(supplierList_.size()));
  const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
  anlage_->setText(today);
  termin_->setText(today);
  if (supplierIndex_ > supplierList_.size()) {
    counterLabel_->hide();
    takeOverCaption_->clear();
    numberButton_->hide();
    HeadField("BestellNr")->setEnabled(false);
    anlage_->clear();
    termin_->clear();
    takeOver_ = false;
    currentSupplier_.clear();
    ShowToolbarSet(1);
    EnableOrderTexts(false);
    heads_->Clear();
    RereadHead();
    const bool handOver = ugl_->isChecked() && ugl_->isEnabled();
    const QString numbers = save_ ? save_->HandOverList() : QString();
    // A true result closes the window, so the remaining label and table updates are skipped.
    if (OfferUglHandOver(false, handOver, numbers, UglServices(), CurrentMessageService())) {
      close();
      return;
    }
    minValueLabel_->setStyleSheet(QString());
    orderValueLabel_->hide();
    minValueLabel_->hide();
    model_->Reset();
    return;
  }
  const QString supplier = supplierList_[supplierIndex_ - 1];
  heads_->Clear();
  // Each order of the take-over may name its own texts.
  EnableOrderTexts(true);
  // An unknown supplier leaves an empty head and an empty currentSupplier_, but the walk stays at
  // this entry until the user acts.
  if (!FillHeadSupplier(supplier)) {
    RereadHead();
    Show(MessageKind::Warning, QStringLiteral("ACHTUNG!\rLieferant: ") + supplier +
                                   QStringLiteral(" in den Stammdaten nicht gefunden!"));
    currentSupplier_.clear();
    if (!rows_.Current().empty())
      table_->setCurrentIndex(model_->index(0, table_->currentIndex().column()));
  } else {
    heads_->SetFieldValue("BAnlage", today.toStdString());
    heads_->SetFieldValue("BTermin", today.toStdString());
    RereadHead();
    currentSupplier_ = supplier;
  }
  model_->Reset();
  SumReleasedValue();
  // Reads the minimum from the supplier record that FillHeadSupplier fetched and compares it with
  // orderValue_, hence its place after the summing.
  ShowMinimumValue();
}

// Bundles what the hand-over may call back. setPending and start stay unset when the window has no
// host or no libraries, so their user has to test them before calling.
TUglServices TWKBestellung::UglServices() {
  TUglServices ugl;
  ugl.usable = [this] { return UGLUsable(); };
  if (services_.Host)
    ugl.setPending = [host = services_.Host](const QString& numbers) {
      host->SetPendingUGLOrders(numbers);
    };
  if (services_.Libraries)
    ugl.start = [libraries = services_.Libraries] {
      libraries->miUGLClick(QStringLiteral("TB_BestellenUGL"));
    };
  return ugl;
}

// In change mode the rows must first pass CheckOneSupplier. A failed save keeps the order on
// screen with the focus on the field to correct; a successful one leads to the next supplier, or
// in change mode to an emptied window.
void TWKBestellung::TB_SpeichernClick() {
  table_->setFocus();
  if (workMode_ == kAenderung) {
    lookupArea_->hide();
    headPanel_->show();
    if (!CheckOneSupplier()) return;
  }
  // A change can get here without TB_BestellenClick, which otherwise creates the save object.
  if (!save_)
    save_ = std::make_unique<TOrderSave>(TOrderSaveViews{*heads_, *checkHeads_, *positions_},
                                         CurrentMessageService());
  TOrderSaveInput input;
  input.mode = workMode_ == kAenderung  ? TOrderMode::Change
               : workMode_ == kKopieren ? TOrderMode::Copy
                                        : TOrderMode::Disposition;
  input.number = HeadField("BestellNr")->text().trimmed();
  input.supplier = currentSupplier_;
  // Text that doesn't parse, including an empty field, gives an invalid QDate, which goes into the
  // save as it is.
  input.created = QDate::fromString(anlage_->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
  input.deadline = QDate::fromString(termin_->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
  if (auto* drop = headPanel_->findChild<TWKCheckBox*>(QStringLiteral("Streckenlieferung")))
    input.dropShipment = drop->isChecked();
  input.clerk = HeadField("Zustaendig")->text().trimmed();
  input.uglHandOver = ugl_->isChecked();
  input.rates = Controll().Firm().Settings.MwStS;
  const TOrderSaveResult result = save_->Save(input, rows_);
  if (!result.saved) {
    if (result.focus == TOrderSaveFocus::Number) {
      // The number is emptied only if the save reported no database status and the user had
      // entered one; in change mode it stays.
      if (result.fault.status == 0 && !input.number.isEmpty() && input.mode != TOrderMode::Change)
        HeadField("BestellNr")->clear();
      HeadField("BestellNr")->setFocus();
    } else if (result.focus == TOrderSaveFocus::Clerk) {
      HeadField("Zustaendig")->setFocus();
    }
    model_->Reset();
    return;
  }
  if (input.mode != TOrderMode::Change) {
    currentSupplier_.clear();
    model_->Reset();
    NextSupplierOrder();
  } else {
    // The save released the head lock with the update.
    headLocked_ = false;
    headPosition_ = 0;
    heads_->Clear();
    RereadHead();
    ClearRows();
    ShowToolbarSet(1);
    const bool handOver = ugl_->isChecked() && ugl_->isEnabled();
    if (OfferUglHandOver(true, handOver, save_->HandOverList(), UglServices(),
                         CurrentMessageService())) {
      close();
      return;
    }
    orderValueLabel_->hide();
    minValueLabel_->hide();
  }
  // takeOver_ is still true while suppliers remain, so the table stays usable between orders and
  // is disabled after the last one.
  if (!takeOver_) table_->setEnabled(false);
}

void TWKBestellung::TB_NSpeichernClick() {
  orderValueLabel_->hide();
  minValueLabel_->hide();
  rows_.RemoveSupplier(currentSupplier_);
  // The collected view shows what is left: the take-over walks the rows it shows.
  rows_.BuildCollected();
  model_->Reset();
  if (!rows_.Empty()) {
    // Starts over with the remaining rows, so the suppliers are collected anew and the counter
    // begins again at 1.
    TB_BestellenClick();
    return;
  }
  heads_->Clear();
  // No save has run for this head, so its lock is released here explicitly.
  ReleaseHeadLock();
  headPosition_ = 0;
  RereadHead();
  ClearRows();
  takeOver_ = false;
  ShowToolbarSet(1);
  currentSupplier_.clear();
}

// Fills either the order head or the selected row from the chosen address. False means no address
// was chosen; true is also returned when no valid row is selected and nothing was changed.
bool TWKBestellung::ChooseSupplier(bool head) {
  if (!services_.ChooseAddress) return false;
  const std::optional<TChosenAddress> address = services_.ChooseAddress(this, 'K');
  if (!address) return false;
  if (head) {
    currentSupplier_ = address->Konto.trimmed();
    // Values and field names pair up by position, so both arrays must keep the same order and
    // length.
    const QString values[] = {address->Konto,   address->Anrede,  address->Bezeichn,
                              address->Branche, address->Strasse, address->Ort};
    const char* const fields[] = {"LiefNr", "Anrede", "Name1", "Name2", "Strasse", "Ort"};
    for (size_t i = 0; i < std::size(fields); ++i)
      heads_->SetFieldValue(fields[i], values[i].toStdString());
    RereadHead();
  } else {
    const int row = table_->currentIndex().row();
    if (row < 0 || row >= int(rows_.Current().size())) return true;
    // A collected row can stand for several single rows, so the supplier is applied to those
    // rather than to the row on view.
    if (CollectedView()) {
      TRowChangeValue value;
      value.text = address->Konto.trimmed();
      ApplyToSingleRows(TRowChange::Supplier, row, value);
    } else {
      rows_.Single()[size_t(row)].LieferantNr = address->Konto.trimmed();
    }
  }
  model_->Reset();
  return true;
}

void TWKBestellung::ChooseSupplierPrice() {
  const int row = table_->currentIndex().row();
  auto& rows = rows_.Current();
  if (!services_.SupplierPrices || row < 0 || row >= int(rows.size())) return;
  // A copy, so the supplier, order number and article used for matching stay those from before the
  // choice.
  const TOrderRow current = rows[size_t(row)];
  if (current.ArtikelNr.isEmpty() || !Controll().Firm().Settings.MitLip) return;
  masterdata::TLiefPreisInit init;
  init.articleNo = current.ArtikelNr;
  init.supplierNo = current.LieferantNr;
  init.priceUnitText = QString::number(current.PreisEinheit, 'g', 12);
  const masterdata::TLiefPreisResult result = services_.SupplierPrices(this, init);
  if (!result.Chosen()) return;
  auto take = [&](TOrderRow& r) {
    r.LieferantNr = result.supplierNo.trimmed();
    r.ArtBestellNr = result.orderNumber.trimmed();
    r.EPreis = result.purchasePrice;
    // The row total depends on the purchase price, so it is recalculated after the new price is
    // set.
    purchase::RecalcRowTotal(r);
  };
  if (CollectedView()) {
    // Changes each single row that agrees with the selected one in all three values, then rebuilds
    // the collected view from them. A row with the same article but another supplier keeps its
    // price.
    for (TOrderRow& r : rows_.Single())
      if (r.LieferantNr == current.LieferantNr && r.ArtBestellNr == current.ArtBestellNr &&
          r.ArtikelNr == current.ArtikelNr)
        take(r);
    BuildCollectedRows(true);
  } else {
    take(rows[size_t(row)]);
  }
  SumReleasedValue();
  model_->Reset();
}
