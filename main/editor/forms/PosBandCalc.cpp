// TWKPosBand: the calculation on the document's level, the price dialogs, the keys, the menus of
// the number, quantity and unit fields, and the common exit of the fields.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>

#include "Controll.h"
#include "GetFir_Para.h"
#include "VAccess.h"
#include "WKCtrls.h"
#include "WKRichEdit.h"
#include "calc/core/PosKalkRules.h"
#include "editor/core/DocumentOpen.h"
#include "editor/core/PosBandRules.h"
#include "editor/core/WKStreamController.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/FixedPriceDialog.h"
#include "editor/forms/GrandTotalBand.h"
#include "editor/forms/PercentDialog.h"
#include "editor/forms/PosBand.h"
#include "projectdata/core/FieldReads.h"

namespace editor {

namespace {

using projects::fields::Trimmed;

// The length test comes first, so filter[0] is only read when there is exactly one character; an
// empty or longer filter is no cost basis.
bool IsCostBasis(const QString& filter) {
  return filter.size() == 1 && QStringLiteral("LMFGS").contains(filter[0]);
}

// A dialog's corner at least 10 pixels from the screen's top and left edges.
QPoint AwayFromEdges(QPoint corner) {
  if (corner.x() <= 0) corner.setX(10);
  if (corner.y() <= 0) corner.setY(10);
  return corner;
}

}  // namespace

// ---- Calculation

PosFields TWKPosBand::Fields() const {
  return {number_->text(), quantity_->AsFloat(), unit_->text(), price_->AsFloat()};
}

// Gathered anew for each calculation, so the level and project values are current. Without a
// stream rangeSums stays empty, and callers have to test it before they call it.
PosCalcContext TWKPosBand::CalcContext() {
  PosCalcContext context;
  context.level = Level();
  if (fkt_) context.project = PosProjectValues::FromRecord(*fkt_);
  const TWKStreamController* stream = Stream();
  if (!stream) return context;
  // The function holds the band and the stream by plain pointer, so a context must not be kept
  // beyond the life of either. The methods here use it at once and drop it.
  context.rangeSums = [this, stream](const PosRange& range, const QString& own) {
    TWKChainBase chain;
    // The cost bases walk the chain records on a view of the band's own, never the shared one.
    if (IsCostBasis(range.vonBisArt.trimmed()) && Access) {
      // The private view is opened on the first cost-basis sum and then kept for the life of the
      // band. If Open fails, baseChain_ stays empty, the chain gets no view, and the next sum
      // tries again.
      if (!baseChain_) {
        auto view = std::make_unique<TVAccess>("PosBandBase");
        view->SetDdfPath(Access->DdfPath());
        view->SetTableName(Access->TableName());
        view->SetLocation(Access->Location());
        if (view->Open() == 0) baseChain_ = std::move(view);
      }
      chain.view = baseChain_.get();
      // The walk starts at the project's first position; without a project record, or with a blank
      // or non-numeric field, the start is 0.
      chain.first = fkt_ ? Trimmed(*fkt_, "ERSTEPOS").toUInt() : 0;
      chain.own = uint32_t(Selbst);
    }
    return StreamRangeSums(*stream, chain)(range, own);
  };
  return context;
}

void TWKPosBand::ShowResults() {
  // The earlier flag is put back rather than simply cleared, so a call made in the middle of a
  // load does not end the loading state of its caller.
  const bool wasLoading = loading_;
  loading_ = true;
  // Levels count from 1 and the arrays from 0: on level 3 the price shown is unitPrice[2].
  price_->SetAsFloat(values_.unitPrice[size_t(Level() - 1)]);
  loading_ = wasLoading;
  total_->SetAsFloat(values_.total);
  UnitChanged();
}

// Works from what the fields show now, not from the record. The results go into values_ and the
// fields; the record is not written here and Modified is not set.
void TWKPosBand::Recalculate() {
  values_.Recalculate(CalcContext(), Fields());
  ShowResults();
}

// Quicker than Recalculate: the total comes from the shown price, quantity and unit alone, and
// values_.total is left as it was. It marks the band modified even when the total comes out the
// same.
void TWKPosBand::RecalcTotal() {
  Modified = true;
  total_->SetAsFloat(
      PosBandValues::ShownTotal(price_->AsFloat(), quantity_->AsFloat(), unit_->text()));
}

void TWKPosBand::ReconcilePrice() {
  // Once reconciled, further calls do nothing until priceReconciled is reset, so a price is not
  // reconciled twice for the same edit.
  if (values_.priceReconciled) return;
  if (values_.ReconcilePrice(CalcContext(), Fields())) {
    Modified = true;
    ShowFixedLook(true);
  }
  PriceReconciled = values_.priceReconciled;
  ShowResults();
}

void TWKPosBand::ToggleFixedPrice(bool keep) {
  // The POS view is shared and may stand on another band's record, so it has to be moved back
  // before EM is read or FESTON written below.
  Reposition();
  Modified = true;
  // A new position (Selbst 0) has no record to ask, so the unit field stands in for EM, and the
  // FESTON write below is skipped for the same reason.
  const QString recordUnit = Access && Selbst != 0 ? Trimmed(*Access, "EM") : unit_->text();
  const bool fixed = values_.ToggleFixedPrice(CalcContext(), Fields(), keep, recordUnit);
  ShowFixedLook(fixed);
  if (Access && Selbst != 0)
    Access->SetFieldValue(calc::LevelField("FESTON", Level()),
                          std::string(fixed ? "True" : "False"));
  ShowResults();
}

// ---- Price dialogs

void TWKPosBand::FixedPrices() {
  const QChar kind = values_.kind;
  if ((kind != u'M' && kind != u'S') || values_.posKonto.trimmed().isEmpty()) return;
  if (!Services.Controll || !Access) return;
  Reposition();
  // The band's values go into the view before the dialog runs, because LoadFromRecord at the end
  // takes them from there; edits not yet written would be lost.
  WriteToRecord(*Access);
  TVAccess& pos = *Access;
  TForm_Festpreis dialog(*Services.Controll, this);
  try {
    dialog.SetKind(kind, values_.posKonto.trimmed());
    dialog.PlaceAt(AwayFromEdges(price_->mapToGlobal(QPoint(0, 0))));
    dialog.exec();
    const double value = dialog.Price();
    // A price of 0 means nothing was taken: no value changes, but the band is still marked
    // modified and reloaded below.
    if (value != 0) {
      if (dialog.ResultKind() == TForm_Festpreis::kSpecialPrice) {
        // The special price replaces a net value on all three levels and lifts the fixed and sale
        // marks. Each value goes into values_ for Recalculate and into the view for the reload.
        // The indexes differ by one: net[1][0] belongs to the NETTO field of kind 2, level 1.
        for (int level = 1; level <= 3; ++level) {
          const size_t l = size_t(level - 1);
          values_.net[1][l] = value;
          values_.fixedPrice[l] = false;
          values_.salePrice[l] = false;
          pos.SetFieldValue(calc::KindField("NETTO", 2, level), value);
          pos.SetFieldValue(calc::LevelField("FESTON", level), std::string("False"));
          pos.SetFieldValue(calc::LevelField("VKON", level), std::string("False"));
        }
        Recalculate();
      } else {
        // Every other result fixes the unit price itself on all three levels. A sale price also
        // sets VKON; otherwise VKON and salePrice keep their former state.
        const bool sale = dialog.ResultKind() == TForm_Festpreis::kSalePrice;
        for (int level = 1; level <= 3; ++level) {
          const size_t l = size_t(level - 1);
          values_.unitPrice[l] = value;
          values_.fixedPrice[l] = true;
          pos.SetFieldValue(calc::LevelField("PREIS", level), value);
          pos.SetFieldValue(calc::LevelField("FESTON", level), std::string("True"));
          if (sale) {
            values_.salePrice[l] = true;
            pos.SetFieldValue(calc::LevelField("VKON", level), std::string("True"));
          }
        }
        price_->SetAsFloat(value);
        RecalcTotal();
      }
    }
  } catch (...) {
    // If the dialog or a write throws halfway, some levels may already be changed in the view. The
    // reload makes the band show what the view holds before the error goes on to the caller.
    Modified = true;
    LoadFromRecord(pos, QString());
    throw;
  }
  Modified = true;
  LoadFromRecord(pos, QString());
}

void TWKPosBand::SupplierPrices() {
  if (values_.kind != u'M' || values_.posKonto.trimmed().isEmpty()) return;
  if (!Services.SupplierPrices || !Access || !fkt_) return;
  Reposition();
  WriteToRecord(*Access);
  masterdata::TLiefPreisInit init;
  init.callerTable = fkt_;
  init.convert = BandFirmSettings(this).Euro;
  init.articleNo = values_.posKonto.trimmed();
  init.supplierNo = values_.lieferNr;
  const masterdata::TLiefPreisResult taken = Services.SupplierPrices(this, init);
  // When nothing was chosen the stored prices stay, and the band is neither marked modified nor
  // reloaded.
  if (!taken.Chosen()) return;
  // A save first, so that the prices go onto the stored record.
  Deactivate(this);
  // Activate must follow the save, as the user is still in this band and the rest of the method
  // goes on changing it.
  Activate(this);
  TVAccess& pos = *Access;
  values_.costSum = taken.purchasePrice;
  values_.lieferNr = taken.supplierNo.left(10);
  pos.SetFieldValue("LIEFERNR", values_.lieferNr.toStdString());
  for (int level = 1; level <= 3; ++level) {
    // The net value is replaced on every level, the unit price only where the project's FESTGR
    // reads as 0.
    const size_t l = size_t(level - 1);
    values_.net[1][l] = taken.calculatedPurchasePrice;
    // The text may carry a decimal comma: "12,5" becomes 12.5 and keeps the level's unit price.
    // Blank or unreadable text gives 0, so the supplier's sales price is taken.
    const double fixedGroup =
        QString::fromStdString(fkt_->FieldText(calc::LevelField("FESTGR", level)))
            .trimmed()
            .replace(u',', u'.')
            .toDouble();
    if (fixedGroup == 0) values_.unitPrice[l] = taken.salesPricePerUnit;
    pos.SetFieldValue(calc::LevelField("PREIS", level), values_.unitPrice[l]);
    pos.SetFieldValue(calc::KindField("NETTO", 2, level), values_.net[1][l]);
  }
  // EPREIS takes the plain purchase price held in costSum, while the NETTO fields above took the
  // calculated one.
  pos.SetFieldValue("EPREIS", values_.costSum);
  Modified = true;
  LoadFromRecord(pos, QString());
}

void TWKPosBand::ManualCalculation() {
  if (!Services.ManualPrices || !Access || !fkt_) return;
  Reposition();
  // The stored unit decides here, not the text in the field, so the view must already stand on the
  // band's record. A percentage position has no manual calculation; a new position is not tested.
  if (Selbst != 0 && Trimmed(*Access, "EM") == u"%") return;
  WriteToRecord(*Access);
  const QPoint corner = AwayFromEdges(price_->mapToGlobal(QPoint(50, 90)));
  TVAccess* changed = Services.ManualPrices(this, corner, *fkt_, *Access, Level());
  Modified = true;
  // The service may answer with a different view that holds the changed record; nil means the
  // result is in the band's own view.
  LoadFromRecord(changed ? *changed : *Access, QString());
  QCoreApplication::processEvents();
}

void TWKPosBand::PartialQuantities() {
  if (!Services.PartialQuantities || !Access) return;
  Reposition();
  WriteToRecord(*Access);
  // The partial quantities are edited on the record the view stands on, so the band's state is
  // saved before the window opens.
  SaveBand();
  TVAccess* changed = Services.PartialQuantities(this, QCursor::pos(), *Access, TeilRecNr);
  Modified = true;
  LoadFromRecord(changed ? *changed : *Access, QString());
}

void TWKPosBand::CalcGroup() {
  if (!Services.CalcGroup || !Access) return;
  Reposition();
  WriteToRecord(*Access);
  Modified = Services.CalcGroup(this, QCursor::pos(), *Access);
  LoadFromRecord(*Access, QString());
}

void TWKPosBand::PercentPosition() {
  const QString unit = unit_->text().trimmed();
  // Only a blank unit or "%" goes on, so a position with a real unit such as "m" is not turned
  // into a percentage by this call.
  if (!unit.isEmpty() && unit != u"%") return;
  if (!Services.Controll || !Access || !fkt_) return;
  TVAccess& pos = *Access;
  // Noted before the dialog runs, because only a position without short text takes its text from
  // POSBEZ1 afterwards.
  const bool isNew = shortText_.isEmpty();
  Reposition();
  WriteToRecord(pos);
  pos.SetFieldValue("MENGE01", quantity_->AsFloat());
  {
    TDocProzPos dialog(*Services.Controll, this);
    // The dialog edits the view directly; unit, range and, for a new position, the text are read
    // back from it below.
    dialog.InitFromPosition(*fkt_, pos, isNew);
    dialog.exec();
    Modified = true;
  }
  unit_->setText(QString::fromStdString(pos.FieldText("EM")));
  values_.ReadRange(pos);
  const PosRange& range = values_.range;
  const PosCalcContext context = CalcContext();
  // Without a stream there are no range sums and the price field keeps its value. Otherwise the
  // sum of the document's level is taken, element 1 on level 2. It must be set before RecalcTotal,
  // which reads the price field.
  if (context.rangeSums)
    price_->SetAsFloat(context.rangeSums(range, Trimmed(pos, "POSNR"))[size_t(Level() - 1)]);
  if (isNew) text_->setPlainText(QString::fromStdString(pos.FieldText("POSBEZ1")));
  RecalcTotal();
  SaveBand();
  ToggleFixedPrice(true);
}

void TWKPosBand::RefreshDependents() {
  // A handler takes the place of the walk over the bands and runs once. It is taken out of the
  // event before the call, so a nested RefreshDependents does not start it again, and it may
  // install a new one.
  if (OnPreisBerechnung) {
    QCoreApplication::processEvents();
    const auto once = std::move(OnPreisBerechnung);
    OnPreisBerechnung = nullptr;
    once(Selbst);
    return;
  }
  const TWKCustomPage* page = OwnerPage();
  if (!page) return;
  // The loop runs over a copy of the list, so bands added to or taken from the page while others
  // recalculate and save do not disturb the iteration.
  const QList<TWKCustomBand*> bands = page->Bands;
  for (TWKCustomBand* band : bands) {
    if (auto* position = dynamic_cast<TWKPosBand*>(band)) {
      // Only percentage positions depend on other positions' prices. Each is recalculated and
      // saved at once, in the order of the page; this band is included if its own unit is "%".
      if (!position->unit_->text().startsWith(u'%')) continue;
      position->Recalculate();
      position->SaveAndNotify();
    } else if (auto* sum = dynamic_cast<TWKGSumBand*>(band)) {
      sum->Refresh();
    }
  }
}

void TWKPosBand::SetPrintState(int state) {
  Modified = true;
  // The former state is kept because only leaving state 3 (alternativ) is reported: 3 to 0 calls
  // the handler, 0 to 3 and 3 to 3 do not.
  const int before = values_.printState;
  values_.printState = state;
  ShowPositionType();
  if (before == 3 && state != 3 && OnPosGehoertZuAlternativTitel)
    OnPosGehoertZuAlternativTitel(Selbst);
}

// ---- Units

void TWKPosBand::SetUnit(const QString& unit) {
  // The text has to be set first, since PercentPosition reads the unit field and returns for
  // anything but blank or "%".
  unit_->setText(unit);
  Modified = true;
  if (unit == u"%") PercentPosition();
}

bool TWKPosBand::UnitKey(QChar c) {
  // Shortcuts count only at the start of the field, so the digit in "m2" is typed as usual. False
  // leaves the key to the field.
  if (unit_->cursorPosition() != 0) return false;
  if (c.isDigit()) {
    // The keys follow the keyboard row: 1 takes EM[0], 9 takes EM[8] and 0 takes the tenth unit,
    // EM[9].
    const int digit = c.digitValue();
    SetUnit(BandFirmSettings(this).EM[size_t(digit == 0 ? 9 : digit - 1)]);
    return true;
  }
  if (c == u'%') {
    SetUnit(QStringLiteral("%"));
    return true;
  }
  return false;
}

// ---- Menus

void TWKPosBand::Popup(QMenu* menu, const QPoint& global) {
  // popup returns at once, so the menu has to outlive this call; that is why it belongs to the
  // band and is removed when the next one is built.
  menu->popup(global);
}

QMenu* TWKPosBand::UnitMenu() {
  // The old menu may still be handling a click, so it is deleted later from the event loop. menu_
  // is a QPointer and turns null by itself if the menu goes first.
  if (menu_) menu_->deleteLater();
  menu_ = new QMenu(this);
  for (const QString& unit : BandFirmSettings(this).EM) {
    QAction* action = menu_->addAction(unit);
    connect(action, &QAction::triggered, this, [this, unit] { SetUnit(unit); });
  }
  return menu_;
}

QMenu* TWKPosBand::QuantityMenu() {
  if (menu_) menu_->deleteLater();
  menu_ = new QMenu(this);
  menu_->setToolTipsVisible(true);
  const auto add = [this](const QString& caption, const QString& hint, bool enabled,
                          void (TWKPosBand::*run)()) {
    QAction* action = menu_->addAction(caption);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    // An entry whose service is empty stays visible but disabled.
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, [this, run] { (this->*run)(); });
  };
  add(QStringLiteral("Teilmengen"), QStringLiteral("Teilmengen anzeigen / bearbeiten!"),
      bool(Services.PartialQuantities), &TWKPosBand::PartialQuantities);
  add(QStringLiteral("Manuelle Kalkulation"), QStringLiteral("manuelle Kalkulation aufrufen!"),
      bool(Services.ManualPrices), &TWKPosBand::ManualCalculation);
  // The same condition as in SupplierPrices, so the entry is offered only where the call would not
  // return at once for the kind or account.
  if (values_.kind == u'M' && !values_.posKonto.trimmed().isEmpty())
    add(QStringLiteral("Lieferantenpreise"), QStringLiteral("Lieferantenpreise auswählen!"),
        bool(Services.SupplierPrices), &TWKPosBand::SupplierPrices);
  add(QStringLiteral("Kalk.-Gruppe"), QStringLiteral("Kalk.-Gruppe auswählen!"),
      bool(Services.CalcGroup), &TWKPosBand::CalcGroup);
  return menu_;
}

QMenu* TWKPosBand::StatusMenu() {
  if (menu_) menu_->deleteLater();
  menu_ = new QMenu(this);
  menu_->setToolTipsVisible(true);
  QString origin;
  const QString key = values_.posKonto.trimmed().left(25);
  switch (values_.kind.unicode()) {
    case u'M':
      origin = QStringLiteral("Mat.-Nr: ") + key;
      break;
    case u'S':
      origin = QStringLiteral("Lei.-Nr: ") + key;
      break;
    case u'L':
      origin = QStringLiteral("Lohn.-Nr: ") + key;
      break;
    case u'G':
      origin = QStringLiteral("Ger.-Nr: ") + key;
      break;
    case u'F':
      origin = QStringLiteral("Frm.-Nr: ") + key;
      break;
    default:
      origin = QStringLiteral("manuell");
  }
  QAction* originItem = menu_->addAction(origin);
  originItem->setObjectName(QStringLiteral("Origin"));
  originItem->setToolTip(QStringLiteral("Click = Übernahme in das Clipboard!"));
  connect(originItem, &QAction::triggered, this, [origin] {
    // Cuts at the first colon, which is the label's own: "Mat.-Nr: 4711" copies "4711", and a
    // colon inside the number survives. "manuell" has none and is copied whole.
    const qsizetype colon = origin.indexOf(u':');
    QGuiApplication::clipboard()->setText((colon < 0 ? origin : origin.mid(colon + 1)).trimmed());
  });
  menu_->addAction(QStringLiteral("Lieferant: ") + values_.lieferNr.left(21))->setEnabled(false);
  menu_->addSeparator();
  // Each caption stands with the print state its entry sets; the entries appear in this order.
  const std::pair<const char*, int> states[] = {{"Menge/Einheit", 2}, {"Lohn/Material getrennt", 4},
                                                {"alternativ", 3},    {"eventual", 7},
                                                {"pauschal", 5},      {"rücksetzen", 0}};
  for (const auto& [caption, state] : states) {
    QAction* action = menu_->addAction(QString::fromUtf8(caption));
    connect(action, &QAction::triggered, this, [this, state] { SetPrintState(state); });
  }
  connect(menu_->addAction(QStringLiteral("Nachtrag")), &QAction::triggered, this,
          [this] { MarkSupplement(); });
  connect(menu_->addAction(QStringLiteral("Nachtrag rücksetzen")), &QAction::triggered, this,
          [this] { ClearSupplement(); });
  return menu_;
}

// ---- Keys

void TWKPosBand::BandKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) {
  const bool ctrl = shift & Qt::ControlModifier;
  // F7 depends on the field: here it opens the supplier prices, in PriceKeyDown it toggles the
  // fixed price. Setting key to 0 marks it as used.
  if (key == Qt::Key_F7 && sender == quantity_) {
    key = 0;
    SupplierPrices();
    return;
  }
  if (key == Qt::Key_F2 && ctrl && sender == number_) {
    key = 0;
    if (OnLeiSearch) OnLeiSearch(this, number_->text());
    return;
  }
  if (key == Qt::Key_F9) {
    key = 0;
    ManualCalculation();
    return;
  }
  // Ctrl+B is swallowed here except from the quantity and price fields, where it goes on to the
  // base class.
  if (key == Qt::Key_B && ctrl && sender != quantity_ && sender != price_) {
    key = 0;
    return;
  }
  TWKCustomBand::BandKeyDown(sender, key, shift);
}

void TWKPosBand::PriceKeyDown(QWidget* sender, int& key, Qt::KeyboardModifiers shift) {
  switch (key) {
    case Qt::Key_F7:
      key = 0;
      ToggleFixedPrice(false);
      return;
    case Qt::Key_F8:
      key = 0;
      FixedPrices();
      return;
    case Qt::Key_F9:
      key = 0;
      ManualCalculation();
      return;
    default:
      // Goes straight to the base class, past this class's own BandKeyDown.
      TWKCustomBand::BandKeyDown(sender, key, shift);
  }
}

bool TWKPosBand::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    if (watched == number_) {
      // The qualified call runs the base class's version, not this band's override; the clicked
      // field is then given the focus itself.
      TWKCustomBand::SetFocus();
      number_->setFocus();
      Popup(StatusMenu(), at - QPoint(0, 50));
      return true;
    }
    if (watched == quantity_) {
      // A percentage position offers no quantity menu, yet the click is still consumed.
      if (values_.unit.trimmed() == u"%") return true;
      TWKCustomBand::SetFocus();
      quantity_->setFocus();
      QMenu* menu = QuantityMenu();
      // Opens the menu above the pointer, reckoning 23 pixels for each entry and 23 more: four
      // entries move it up by 115.
      Popup(menu, at - QPoint(0, 23 * int(menu->actions().size()) + 23));
      return true;
    }
    if (watched == unit_) {
      Popup(UnitMenu(), at - QPoint(0, 185));
      return true;
    }
    if (watched == price_) {
      ManualCalculation();
      return true;
    }
  }
  if (watched == unit_ && event->type() == QEvent::KeyPress) {
    const QString typed = static_cast<QKeyEvent*>(event)->text();
    // Keys without text, such as the arrows, give an empty string and go on to the field.
    if (typed.size() == 1 && UnitKey(typed[0])) return true;
  }
  // The fields pass their keys on themselves.
  return QWidget::eventFilter(watched, event);
}

// ---- Leaving a field

void TWKPosBand::FieldExit(QWidget* field) {
  UnitChanged();
  WriteNumber();
  TWKBandPage* page = Page();
  if (page) {
    // The number field, and any field not listed, counts as kNumber.
    int order = kNumber;
    if (field == quantity_) order = kQuantity;
    if (field == unit_) order = kUnit;
    if (field == text_) order = kText;
    if (field == price_) order = kUnitPrice;
    if (field == total_) order = kTotal;
    page->LastPosField = order;
  }
  // Read before the flags are cleared, since both the report and the price branch below depend on
  // it.
  const bool edited = (field == quantity_ && quantityEdited_) || (field == price_ && priceEdited_);
  // Cleared before the handler runs, so leaving the quantity field again from within it does not
  // report the same edit twice.
  if (field == quantity_) quantityEdited_ = false;
  if (edited && OnPriceChanged) OnPriceChanged(field);
  if (field == price_ && edited) {
    priceEdited_ = false;
    // The typed price is reconciled and stored, the total shown again, and stored once more.
    Modified = true;
    Deactivate(this);
    Activate(this);
    // Marks the band modified again, so that the second Deactivate has the new total to store.
    RecalcTotal();
    Deactivate(this);
    Activate(this);
  }
}

}  // namespace editor
