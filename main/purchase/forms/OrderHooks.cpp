/*
 * Fills the order window's hooks with the functions that choose, delete, book and reconcile
 * orders. Booking, delivery check and reconciliation share one set of tables, opened at first
 * need, together with the last project and a flag that a row was booked. BookPosition sets that
 * flag, and CheckDeliveryComplete uses it up to store the order's state once and, where due, to
 * book the supplier's invoice. The remaining hooks only need the controller and pass the request
 * to a dialog.
 */
#include "purchase/forms/OrderHooks.h"

#include <QCheckBox>
#include <memory>
#include <utility>

#include "Controll.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "projectdata/core/DocJournal.h"
#include "purchase/core/CostJournal.h"
#include "purchase/core/GoodsReceipt.h"
#include "purchase/core/InvoiceBooking.h"
#include "purchase/core/OrderSave.h"
#include "purchase/core/OrderTables.h"
#include "purchase/core/Reconciliation.h"
#include "purchase/forms/BestellWert.h"
#include "purchase/forms/OrderSearch.h"
#include "purchase/forms/Warranty.h"

namespace purchase {
namespace {

// The tables a booking and a reconciliation read besides the window's own, opened once.
struct TBookingTables {
  explicit TBookingTables(TForm_Controll& c) : controll(c) {}
  // Tries once and remembers the outcome. opened is set before the attempt, so after a failure
  // each later call returns false at once instead of trying again.
  bool Open() {
    if (opened) return usable;
    opened = true;
    const std::pair<std::unique_ptr<TVAccess>*, TableId> views[] = {
        {&materials, kTableMaterial}, {&stock, kTableStock},        {&prices, kTableSupplierPrice},
        {&projects, kTableProject},   {&positions, kTablePosition}, {&parts, kTablePositionParts},
        {&costs, kTableCostBooking},
    };
    usable = true;
    for (const auto& [view, table] : views) {
      *view = std::make_unique<TVAccess>("BES_HOOK");
      // One failure doesn't end the loop, but it makes the whole set unusable. Callers must not
      // touch a view unless Open returned true.
      if (!print::OpenCatalogueView(controll, table, **view)) usable = false;
    }
    // The journal works on the costs view, so it is made only when the views are open. Being
    // declared after costs, it is destroyed before it.
    if (usable) journal = std::make_unique<TBelCostJournal>(*costs);
    return usable;
  }

  TForm_Controll& controll;
  bool opened = false, usable = false;
  std::unique_ptr<TVAccess> materials, stock, prices, projects, positions, parts, costs;
  std::unique_ptr<TBelCostJournal> journal;
  QString lastProject;  // the project the bookings looked up last
  bool booked = false;  // a row was booked since the order's state was last stored
};

// A window without a presets dialog books with default presets.
TBookingPresets Presets(TWKBestellung& window) {
  TBESVorEinForm* presets = window.PresetsDialog();
  return presets ? presets->Presets() : TBookingPresets();
}

// Collected anew for each booking, so boxes or presets changed between two rows count from the
// next row on.
TReceiptOptions ReceiptOptions(TWKBestellung& window) {
  TReceiptOptions options;
  options.presets = Presets(window);
  TVAccess& head = *window.HeadView();
  options.head.number = FieldString(head, "BestellNr");
  // The deadline is stored as text such as "05.03.2024"; surrounding blanks are trimmed because
  // the format has to match the whole string. Text that doesn't match gives an invalid date.
  options.head.deadline = DayNumber(QDate::fromString(
      QString::fromStdString(head.FieldText("BTermin")).trimmed(), QStringLiteral("dd.MM.yyyy")));
  options.head.dropShipment = FieldNumber(head, "Streckenlieferung") != 0;
  options.newPurchasePrice = window.PriceBox("EK")->isChecked();
  options.discount = window.PriceBox("Rab")->isChecked();
  options.listPrice = window.PriceBox("VK")->isChecked();
  // The sense is reversed: the firm setting says with supplier prices, the option says without.
  options.withoutSupplierPrices = !window.Controll().Firm().Settings.MitLip;
  options.today = QDate::currentDate();
  return options;
}

// The supplier's invoice of the order the window holds, which the rows found delivered. The
// open items wait for the receivables side: without them the option counts as off.
void BookInvoice(TWKBestellung& window, TBookingTables& tables, const TBookingPresets& presets) {
  const TFirmSettings& firm = window.Controll().Firm().Settings;
  TInvoiceSetup setup;
  setup.presets = presets;
  setup.firstVatRate = firm.MwStS[0];
  setup.nameLine = firm.Anschrift_1_2;
  setup.withInvoiceBook = firm.mitREBuch;
  setup.orderValue = window.OrderValue();
  setup.today = QDate::currentDate();
  // Copied, so the callback below holds its own function. The window is held by reference, which
  // is enough because booking ends with this function.
  const auto show = window.Services().ShowInvoiceValues;
  TInvoiceBooking booking({*window.HeadView(), *tables.projects, *tables.journal, nullptr,
                           CurrentMessageService(), [&window, show](TInvoiceValues& values) {
                             return AskInvoiceValues(&window, values, show);
                           }});
  booking.Book(window.Rows().Single(), setup, tables.lastProject);
  // Locks the order again after the booking and only then refreshes the head's display.
  window.RelockHead();
  window.ShowHeadState();
}

}  // namespace

void AddPurchaseHooks(TWKBestellungHooks& hooks, TForm_Controll& controll) {
  // Three hooks hold this pointer, so the tables live until the last of them, or of their copies,
  // is gone. The controller is held by reference only.
  auto tables = std::make_shared<TBookingTables>(controll);
  hooks.ChooseOrder = [&controll](
                          QWidget* parent,
                          const TOrderChooserRequest& request) -> std::optional<TOrderChoice> {
    // Choosing lists this window's orders (an empty KZ), deleting every order but project ones.
    TOrderSearchRequest search;
    search.kind = request.forDeletion ? QStringLiteral("B") : QString();
    search.deleteMode = request.forDeletion;
    search.preselect = request.start;
    const std::optional<TOrderSearchResult> chosen = ChooseOrder(parent, controll, search);
    // Nothing chosen is passed on as an empty result, not as an order with an empty number.
    if (!chosen) return std::nullopt;
    return TOrderChoice{chosen->number, chosen->headPosition};
  };
  hooks.DeleteOrderRange = [&controll](QWidget* parent) {
    DeleteOrderRangeDialog(parent, controll);
  };
  hooks.WarrantyForPosition = [&controll](QWidget* parent, const TWarrantyRecord& record) {
    ShowWarrantyForPosition(parent, controll, record);
  };
  hooks.WarrantySearch = [&controll](QWidget* parent) { ShowWarrantySearch(parent, controll); };
  hooks.BookPosition = [tables](TWKBestellung& window, int row, int column) {
    auto& rows = window.Rows().Single();
    // The row is tested first, so a call for a row that doesn't exist opens no tables.
    if (row < 0 || row >= int(rows.size()) || !tables->Open()) return;
    TOrderRow& r = rows[size_t(row)];
    TGoodsReceipt receipt({*window.PositionView(), *tables->materials, *tables->stock,
                           *tables->prices, *tables->projects, *tables->positions},
                          *tables->journal, CurrentMessageService());
    // A receipt lives for one row only. The last project is handed in and fetched back so that the
    // next row, and later the invoice, can use it.
    receipt.SetLastProject(tables->lastProject);
    const TOrderWriteFault fault =
        receipt.BookPosition(r, row + 1, column, window.WorkMode(), ReceiptOptions(window));
    tables->lastProject = receipt.LastProject();
    // Only a booking without a fault in booking mode counts; in another work mode the delivery
    // check has nothing to store.
    if (!fault.Failed() && window.WorkMode() == kBookingMode) tables->booked = true;
  };
  hooks.CheckDeliveryComplete = [tables](TWKBestellung& window) {
    // Only failed bookings: the rows are as before, and so is the state.
    if (!std::exchange(tables->booked, false)) return;
    const std::optional<int> state =
        StoreDeliveryState(*window.HeadView(), window.Rows().Single(), CurrentMessageService());
    if (!state) return;
    // The update gave the lock up: the invoice is booked only on the order held again.
    const bool held = window.RelockHead();
    window.ShowHeadState();
    // Needs no Open of its own: the flag is set only after BookPosition has opened the tables, so
    // the projects view and the journal exist here.
    if (const TBookingPresets presets = Presets(window); held && InvoiceDue(*state, presets, false))
      BookInvoice(window, *tables, presets);
  };
  hooks.Reconcile = [tables](TWKBestellung& window, const QString& caption) {
    if (!tables->Open()) return;
    // Built per call from the firm's current settings, so a change there applies to the next
    // reconciliation.
    TPos_Kalk kalk(calc::KalkSettings::FromFirm(window.Controll().Firm().Settings));
    ReconcileOrderPrices(caption, window.Rows().Single(),
                         {*tables->projects, *tables->positions, *tables->parts}, kalk,
                         CurrentMessageService());
  };
}

}  // namespace purchase
