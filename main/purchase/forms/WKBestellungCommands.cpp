// The purchase order window's side-bar commands, its order texts, the project assignment of a
// position, the change of the whole order's supplier and the hand-over to the warranty window.
#include <QCheckBox>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QUrl>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "FieldMessages.h"
#include "UserRegistry.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "foundation/DocumentPaths.h"
#include "purchase/core/OrderProposal.h"
#include "purchase/core/OrderTables.h"
#include "purchase/forms/WKBestellung.h"

using namespace purchase;

namespace {

namespace st = btrieve::status;

// Runs the side-bar items of the order window and the row and head actions that belong to them. A
// chosen item first resets the window to a common start, then sets the work mode and lets
// SelectOrder bring in an order for that mode. Everything here shares the head view's record
// buffer, the held lock with its position, and the single rows; the collected rows are rebuilt
// from the single ones after a change. Changes to a held head go through UpdateHeldHead, because a
// write gives up the lock. In the other modes they stay in the buffer until the order is saved.
const QString kCaptionText = QStringLiteral("Bestellung");
const char* const kTextFields[] = {"EinText", "AusText"};
const QString kTextFilter = QStringLiteral("RTF-Dateien (*.rtf);;Textdateien (*.txt)");
// An empty rich text, the content of a new order text.
const char kEmptyRichText[] = "{\\rtf1\\ansi\\ansicpg1252\\uc1}";

}  // namespace

// ---------------------------------------------------------------- side bar

void TWKBestellung::OutBarStart() {
  // Undoes what the previous mode left behind, so that each mode below only has to state how it
  // differs. Order texts end up locked and the booking boxes cleared and hidden; CopyOrder and
  // ShowBookingOptions come later and bring back what they need.
  table_->setEnabled(true);
  projectMenu_->setEnabled(true);
  for (TBTR_ListBox* list : {projectList_, materialList_, serviceList_}) list->setEnabled(true);
  for (QCheckBox* box : priceBoxes_) {
    box->setChecked(false);
    box->hide();
  }
  for (QLineEdit* field : headPanel_->findChildren<QLineEdit*>()) field->setStyleSheet(QString());
  if (QLineEdit* number = HeadField("BestellNr")) number->setEnabled(true);
  lookupArea_->hide();
  headPanel_->show();
  takeOverCaption_->setText(QStringLiteral("Bestelldaten"));
  deliveryAddressButton_->show();
  counterLabel_->hide();
  EnableOrderTexts(false);
}

// The enabled test comes first and also protects the branches below: some of them call a hook
// without testing it, and calling an empty std::function throws. With an ItemHandler set, neither
// OutBarStart nor the window's own modes run.
void TWKBestellung::OutBarItemClicked(int page, const QString& item) {
  if (!OutBarItemEnabled(page, item)) return;
  if (services_.Hooks.ItemHandler) {
    services_.Hooks.ItemHandler(*this, page, item);
    return;
  }
  OutBarStart();
  if (page == 0) {
    if (item == QLatin1String("Disposition"))
      DispositionItem();
    else if (item == QStringLiteral("Änderung"))
      ChangeItem();
    else if (item == QLatin1String("Verbuchung"))
      BookingItem();
    else if (item == QStringLiteral("Löschen"))
      DeletionItem();
    else if (item == QStringLiteral("Löschen von bis")) {
      // The order held here is let go before the range deletion starts, since the window's own
      // lock would keep that record from being deleted.
      SetWorkMode(kLoeschen);
      DropOrder();
      services_.Hooks.DeleteOrderRange(this);
    } else if (item == QLatin1String("Kopieren")) {
      CopyOrder();
    }
    return;
  }
  // The captions must match the side-bar texts exactly. They are UTF-8 literals, hence fromUtf8 in
  // the comparison; a caption missing from this table does nothing.
  static const std::pair<const char*, int> kOutputModes[] = {{"Bestellung", kAusgabeBestellung},
                                                             {"Preisvergleich", kPreisvergleich},
                                                             {"Rückstand", kRueckstand},
                                                             {"Preisanfrage", kPreisanfrage},
                                                             {"Übersicht", kUebersicht}};
  for (const auto& [caption, mode] : kOutputModes) {
    if (item != QString::fromUtf8(caption)) continue;
    // Has to run before SetWorkMode: ChangeEnded looks at the mode still in force, and once the
    // mode is switched an open change would no longer be noticed.
    if (!ChangeEnded()) return;
    if (mode == kUebersicht) {
      SortedOverviewHint();
      SetWorkMode(mode);
      // The overview prints a project and not an order, so no order is selected. The project is
      // copied to overviewProject_ because the next project search clears projectNumber_. Without
      // a project the window falls back to toolbar set 1.
      if (ProjektSuchen()) {
        overviewProject_ = projectNumber_;
        ShowToolbarSet(7);
        TB_PRINTClick();
      } else {
        ShowToolbarSet(1);
      }
      return;
    }
    if (mode == kAusgabeBestellung) table_->setFocus();  // ends a cell edit
    SetWorkMode(mode);
    SelectOrder('D');
  }
}

// Starts a new proposal, or keeps the rows on screen when the user does not want them dropped.
// Anything but a clear Yes keeps them, and No is the preset answer.
void TWKBestellung::DispositionItem() {
  if (sammeln_->isChecked()) sammeln_->setChecked(false);
  ShowOrderValues(true, false);
  SetWorkMode(kDisposition);
  headPanel_->hide();
  takeOverCaption_->setText(QStringLiteral("Disposition"));
  table_->setColumnHidden(TOrderRowModel::ModelColumn(kColEinheit), false);
  if (!rows_.Empty() && Ask(QStringLiteral("Soll der erstellte Bestellvorschlag gelöscht werden?"),
                            MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes) {
    // The rows stay, as a change of the order they were opened from.
    SetWorkMode(kAenderung);
    headPanel_->show();
    // The rows belong to an order that already has its number, so the number is locked here,
    // whereas CopyOrder opens it for a new one.
    if (QLineEdit* number = HeadField("BestellNr")) number->setEnabled(false);
    takeOverCaption_->setText(QStringLiteral("Bestelländerung"));
    ShowToolbarSet(4);
    const int state = int(purchase::FieldNumber(*heads_, "BStatus"));
    // The order's status is read from the head buffer. For 1 or 3 the user must confirm; No
    // replaces the change toolbar, set 4, with set 1, while the rows remain visible. Other states
    // go on without a question.
    if ((state == 1 || state == 3) &&
        Ask(QStringLiteral("Bestellung wurde schon bestellt oder geliefert!\r\nÄnderungen "
                           "trotzdem durchführen?"),
            MessageButtons::YesNo, MessageAnswer::No) == MessageAnswer::No)
      ShowToolbarSet(1);
    return;
  }
  StartDisposition();
  // The current project is kept both in the window and in the proposal object, and the two must be
  // emptied together, or new rows could still be booked to the previous project. Proposal and save
  // object may not exist yet, hence the tests.
  currentProject_.clear();
  if (proposal_) proposal_->CurrentProject.clear();
  if (save_) save_->ClearHandOverList();
}

// Opens an order for changing. If SelectOrder brings none, the method stops before touching the
// buttons.
void TWKBestellung::ChangeItem() {
  ShowOrderValues(false, false);
  table_->setFocus();
  SetWorkMode(kAenderung);
  if (!SelectOrder('A')) return;
  // These states depend on the rows just loaded, so they can only be set after SelectOrder. The
  // main supplier can be exchanged only while nothing of the order has been delivered.
  Button(QStringLiteral("&Hauptlieferant"))
      ->setEnabled(!rows_.Empty() && !someDelivery_ && services_.ChooseAddress);
  Button(QStringLiteral("Abgleich Projekt(e)"))
      ->setEnabled(!CollectedView() && services_.Hooks.Reconcile);
}

void TWKBestellung::BookingItem() {
  // Taking the focus ends an open cell edit, and doing so before SetWorkMode lets that edit be
  // committed under the old mode.
  table_->setFocus();
  SetWorkMode(kVerbuchung);
  if (SelectOrder('V')) ShowBookingOptions();
}

// Leaves the window without an order: lock, position, head buffer, rows and toolbar are reset
// together, so that no later command acts on a record that may be gone.
void TWKBestellung::DropOrder() {
  // A deletion keeps an order this window holds, and the order shown may be the one deleted.
  ReleaseHeadLock();
  headPosition_ = 0;
  heads_->Clear();
  RereadHead();
  ClearRows();
  ShowToolbarSet(1);
  ShowHeadState();
}

void TWKBestellung::DeletionItem() {
  SetWorkMode(kLoeschen);
  DropOrder();
  SelectOrder('L');
}

bool TWKBestellung::ChangeEnded() {
  // A change counts as open while the save button is offered and enabled in change mode. isHidden
  // asks for the button's own flag, so the answer does not depend on whether the window itself is
  // on screen. In copy mode, 6, the method returns true even with that button enabled.
  QPushButton* save = Button(QStringLiteral("&Speichern"));
  if (workMode_ == kAenderung && !save->isHidden() && save->isEnabled()) {
    Show(MessageKind::Information,
         QStringLiteral("Beenden Sie die Änderung durch \"Speichern\" oder \"nicht Speichern\"!"));
    return false;
  }
  return true;
}

// Turns the rows on screen into a new, unsaved order. Nothing is written here; the rows and the
// head buffer are only prepared for saving. In change and booking mode the rows must first pass
// the one-supplier check.
void TWKBestellung::CopyOrder() {
  if (rows_.Empty()) return;
  if ((workMode_ == kAenderung || workMode_ == kVerbuchung) && !CheckOneSupplier()) return;
  someDelivery_ = false;
  table_->setFocus();
  ShowOrderValues(true, false);
  SetWorkMode(kKopieren);
  ShowToolbarSet(8);
  table_->setColumnHidden(TOrderRowModel::ModelColumn(kColEinheit), false);
  Button(QStringLiteral("&Hauptlieferant"))->setEnabled(!rows_.Empty() && services_.ChooseAddress);
  Button(QStringLiteral("Abgleich Projekt(e)"))
      ->setEnabled(!CollectedView() && services_.Hooks.Reconcile);
  takeOverCaption_->setText(QStringLiteral("Kopieren"));
  // The copy is a new order: the head it came from is let go.
  ReleaseHeadLock();
  headPosition_ = 0;
  if (QLineEdit* number = HeadField("BestellNr")) {
    number->clear();
    number->setEnabled(true);
  }
  // The number is emptied in the record buffer as well as in the input field, otherwise the old
  // number would survive in the head. Status 0 also drops the state of the source order.
  heads_->SetFieldValue("BestellNr", std::string());
  heads_->SetFieldValue("BStatus", int64_t(0));
  ShowHeadState();
  numberButton_->show();
  // Each row starts again as undelivered. A row with 10 ordered, 4 delivered and 6 outstanding
  // becomes 10 ordered, 0 delivered and 10 outstanding.
  for (TOrderRow& row : rows_.Single()) {
    row.Status = 1;
    row.BuchMenge = 0;
    row.LMenge = 0;
    row.Rueckstand = row.BMenge;
    row.BestellNr.clear();
  }
  // Must follow the loop, because the collected rows are formed from the single rows and would
  // otherwise show the old quantities.
  BuildCollectedRows(true);
  EnableOrderTexts(true);
  SetHint(QStringLiteral("Vergeben Sie eine neue Bestellnummer und speichern diese!"));
  if (QLineEdit* number = HeadField("BestellNr")) number->setFocus();
}

void TWKBestellung::ShowOrderValues(bool value, bool minimum) {
  orderValueLabel_->setVisible(value);
  minValueLabel_->setVisible(minimum);
}

void TWKBestellung::SortedOverviewHint() {
  UserRegistry registry;
  // The mere existence of the value marks the hint as given; its content is not looked at. It is
  // written after the message, so the hint appears once for this registry store.
  if (registry.ValueExists(QStringLiteral("BPO"))) return;
  Show(MessageKind::Information,
       QStringLiteral("Die sortierte Ausgabe nach Projekt und Bestellnummern\r\nerfordert eine "
                      "Reorganisattion der Bestellungen!\r\nWenn Sie diese Ausgabe nutzen wollen "
                      "führen Sie nun eine Reorg durch!"));
  registry.WriteString(QStringLiteral("BPO"), QStringLiteral("true"));
  registry.Flush();
}

// ---------------------------------------------------------------- order texts

QString TWKBestellung::DocumentDirectory() const {
  // Root directory and firm path 4 are the same pair that AssignOrderText and OrderTextCommand
  // pass on. They must stay the same in all three places, or a stored name would expand to a
  // different file.
  return ExpandDocumentPath(QString(), Controll().Environment().RootDir,
                            Controll().FirmSettings().FirmPaths[4]);
}

void TWKBestellung::EnableOrderTexts(bool on) {
  // Kinds count from 1 and the arrays from 0: kind 1 is slot 0 with field EinText, kind 2 is slot
  // 1 with field AusText. kNoText, 0, has no slot and must not reach this indexing.
  for (int kind = kPreText; kind <= kEndText; ++kind) {
    textButtons_[size_t(kind - 1)]->setEnabled(on);
    textFields_[size_t(kind - 1)]->setEnabled(on);
  }
}

// Copies the names from the head buffer, so the wanted head has to be in the view before the call.
void TWKBestellung::TakeOrderTexts() {
  for (int kind = kPreText; kind <= kEndText; ++kind)
    orderTexts_[size_t(kind - 1)] = purchase::FieldString(*heads_, kTextFields[kind - 1]);
  ShowOrderTextNames();
}

void TWKBestellung::ShowOrderTextNames() {
  for (int kind = kPreText; kind <= kEndText; ++kind) {
    const QString& name = orderTexts_[size_t(kind - 1)];
    // The field shows only the bare file name or a placeholder. Code that needs the real name must
    // take it from orderTexts_, not from the field.
    textFields_[size_t(kind - 1)]->setText(name.isEmpty() ? QStringLiteral("(nicht verwendet)")
                                                          : QFileInfo(name).fileName());
  }
}

// Writes the head buffer and takes the lock again. On failure it reports the status and leaves the
// buffer as it is, so putting back an old value is up to the caller.
bool TWKBestellung::UpdateHeldHead(const QString& failure) {
  const int16_t status = heads_->Update();
  if (status != st::kSuccess) {
    Show(MessageKind::Error, OrderWriteFaultText(failure, {QStringLiteral("BKO"), status}));
    return false;
  }
  // The update gave up the lock; the opened order stays held.
  RelockHead();
  return true;
}

void TWKBestellung::AssignOrderText(int kind, const QString& name) {
  if (kind != kPreText && kind != kEndText) return;
  const QString stored = name.isEmpty()
                             ? QString()
                             : StoredTextName(name, {Controll().Environment().RootDir,
                                                     Controll().FirmSettings().FirmPaths[4]});
  // The limit applies to the stored form and not to the full path chosen: 128 characters pass, 129
  // are refused with the head untouched.
  if (stored.size() > kMaxTextName) {
    Show(MessageKind::Error, QStringLiteral("Der Dateiname ist zu lang."));
    return;
  }
  const char* field = kTextFields[kind - 1];
  // Kept so that a refused write can be undone in the buffer; without it a later update of the
  // head would store the rejected name after all.
  const QString before = purchase::FieldString(*heads_, field);
  heads_->SetFieldValue(field, stored.toStdString());
  // Only a held order in change mode is written at once. For a copy, which has no record yet, the
  // name waits in the buffer. orderTexts_ follows after this point, so the display changes only
  // when the write went through.
  if (workMode_ == kAenderung && headLocked_ &&
      !UpdateHeldHead(QStringLiteral("Fehler beim Speichern von Vor/Abschlußtext!"))) {
    heads_->SetFieldValue(field, before.toStdString());
    return;
  }
  orderTexts_[size_t(kind - 1)] = stored;
  ShowOrderTextNames();
}

QMenu* TWKBestellung::OrderTextMenu(int kind) {
  // One menu serves both text buttons and is refilled on each call. The window owns it, and its
  // items are valid only until the next call. The kind and caption are captured by value because
  // the loop variable is gone when an item is clicked.
  if (!textMenu_) textMenu_ = new QMenu(this);
  textMenu_->clear();
  const bool has = !OrderText(kind).isEmpty();
  for (const char* caption :
       {"Neu anlegen", "Datei auswählen", "Bearbeiten", "Nicht verwenden", "Dateiinformation"}) {
    const QString item = QString::fromUtf8(caption);
    QAction* action =
        textMenu_->addAction(item, this, [this, kind, item] { OrderTextCommand(kind, item); });
    if (item == QLatin1String("Bearbeiten") || item == QLatin1String("Nicht verwenden") ||
        item == QLatin1String("Dateiinformation"))
      action->setEnabled(has);
  }
  return textMenu_;
}

void TWKBestellung::OrderTextCommand(int kind, const QString& item) {
  const bool pre = kind == kPreText;
  const QString dir = DocumentDirectory();
  // Both ways of choosing answer with an empty name when the user cancels, which the callers below
  // treat as nothing to do.
  auto choose = [&](const QString& title, bool create) {
    if (services_.ChooseTextFile) return services_.ChooseTextFile(this, title, dir, create);
    QFileDialog dialog(this, title, dir, kTextFilter);
    dialog.setDefaultSuffix(QStringLiteral("rtf"));
    dialog.setAcceptMode(create ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(create ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
  const QString expanded = ExpandDocumentPath(OrderText(kind), Controll().Environment().RootDir,
                                              Controll().FirmSettings().FirmPaths[4]);
  if (item == QLatin1String("Neu anlegen")) {
    const QString name = choose(
        pre ? QStringLiteral("Vortext neu anlegen") : QStringLiteral("Abschlußtext neu anlegen"),
        true);
    if (name.isEmpty()) return;
    QFile file(name);
    // Opening with Truncate empties a file that already exists under the chosen name. The name is
    // assigned only after the minimal rich text is written and the file closed, so a failed
    // creation leaves the order's text as it was.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QByteArray(kEmptyRichText) + "\r\n") < 0) {
      Show(MessageKind::Error, QStringLiteral("Die Datei kann nicht angelegt werden.\r\n") + name);
      return;
    }
    file.close();
    AssignOrderText(kind, name);
  } else if (item == QStringLiteral("Datei auswählen")) {
    const QString name =
        choose(pre ? QStringLiteral("Vortext auswählen") : QStringLiteral("Abschlußtext auswählen"),
               false);
    // A name whose file does not exist is passed over without a message, and the previous text
    // stays assigned.
    if (!name.isEmpty() && QFileInfo::exists(name)) AssignOrderText(kind, name);
  } else if (item == QLatin1String("Bearbeiten")) {
    if (!OrderText(kind).isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(expanded));
  } else if (item == QLatin1String("Nicht verwenden")) {
    AssignOrderText(kind, QString());
  } else if (item == QLatin1String("Dateiinformation")) {
    if (OrderText(kind).isEmpty()) return;
    const QFileInfo info(expanded);
    Show(MessageKind::Information, (pre ? QStringLiteral("Information zum Vortext")
                                        : QStringLiteral("Information zum Abschlußtext")) +
                                       QStringLiteral("\r\n\r\nDateiname: ") + info.fileName() +
                                       QStringLiteral("\r\nVerzeichnis: ") + info.path() +
                                       QStringLiteral("/"));
  }
}

// ---------------------------------------------------------------- projects of positions

bool TWKBestellung::ProjektSuchen() {
  // Cleared first, so a cancelled search or an absent hook leaves no earlier project behind for
  // the caller to pick up.
  projectNumber_.clear();
  if (services_.Hooks.ProjektSuchen) projectNumber_ = services_.Hooks.ProjektSuchen(this).trimmed();
  return !projectNumber_.isEmpty();
}

void TWKBestellung::FillCustomerOfRow(int singleRow) {
  auto& rows = rows_.Single();
  if (singleRow < 0 || singleRow >= int(rows.size())) return;
  TOrderRow& row = rows[size_t(singleRow)];
  // A customer already entered in the row is kept. Otherwise it comes from the project's record,
  // found through index 6 with the project number brought to a width of 10; if no project is
  // found, the field stays empty.
  if (!row.DebNr.trimmed().isEmpty()) return;
  projects_->SetIndexNumber(6);
  projects_->Clear();
  projects_->SetFieldValue("Key", TForm_Controll::LeftJustify(row.KommNr, 10).toStdString());
  if (projects_->GetEqual() == st::kSuccess) row.DebNr = purchase::FieldString(*projects_, "Konto");
}

void TWKBestellung::Projektzuordnen1Click() {
  // The table row is an index into the single rows only while the single view is shown, hence the
  // refusal in the collected view. Without a current cell the row is -1.
  const int row = table_->currentIndex().row();
  if (CollectedView() || row < 0 || row >= int(rows_.Single().size())) return;
  if (!services_.Hooks.ProjektSuchen) return;
  // Cut to 10 characters, the width FillCustomerOfRow uses for its project key. The hook is called
  // directly, so projectNumber_ keeps its value.
  const QString project = services_.Hooks.ProjektSuchen(this).trimmed().left(10);
  if (project.isEmpty()) return;
  TOrderRow& r = rows_.Single()[size_t(row)];
  bool stored = false;
  // Position 0 means the row has no stored record yet; the assignment then lives in the row alone.
  // Otherwise the record is read first, because Update writes the record the view currently stands
  // on.
  if (r.position != 0) {
    positions_->SetPosition(r.position);
    stored = positions_->GetDirect() == st::kSuccess;
  }
  r.KommNr = project;
  r.AusAuftrag = true;
  // Needs the new KommNr, so it must come after the assignment above.
  FillCustomerOfRow(row);
  if (stored) {
    positions_->SetFieldValue("KommNr", project.toStdString());
    positions_->SetFieldValue("AusAuftrag", true);
    if (const int16_t status = positions_->Update(); status != st::kSuccess)
      Show(MessageKind::Error,
           OrderWriteFaultText(QStringLiteral("Das Projekt konnte der Position nicht zugeordnet "
                                              "werden."),
                               {QStringLiteral("BPO"), status}));
  }
  model_->RowChanged(row);
}

// ---------------------------------------------------------------- main supplier

void TWKBestellung::TB_HauptLiefClick() {
  // Read before the dialog opens, so that the choice can be compared with the supplier the head
  // had. Choosing the same supplier writes no head, but the rows below still get their prices read
  // afresh.
  const QString before = purchase::FieldString(*heads_, "LiefNr");
  if (!ChooseSupplier(true)) return;
  const QString chosen = currentSupplier_;
  if (workMode_ != kDisposition && chosen != before) {
    heads_->SetFieldValue("LiefNr", chosen.toStdString());
    // Only a head held in change mode is written now; in copy mode the new supplier waits in the
    // buffer for saving.
    if (workMode_ == kAenderung && headLocked_)
      UpdateHeldHead(QStringLiteral("Der Lieferant der Bestellung konnte nicht geändert werden."));
  }
  table_->setUpdatesEnabled(false);
  for (TOrderRow& row : rows_.Single()) {
    // Rows without an article number have nothing to look up and merely receive the new supplier.
    // The loop changes rows in memory and writes no position records.
    if (!row.ArtikelNr.isEmpty()) {
      materials_->SetIndexNumber(0);
      materials_->Clear();
      materials_->SetFieldValue("M_Konto", row.ArtikelNr.toStdString());
      const bool material = materials_->GetEqual() == st::kSuccess;
      supplierPrices_->SetIndexNumber(0);
      supplierPrices_->Clear();
      supplierPrices_->SetFieldValue("LifNr", chosen.toStdString());
      supplierPrices_->SetFieldValue("P_Konto", row.ArtikelNr.toStdString());
      // Without a price of the new supplier the row keeps its price and order number.
      if (material && supplierPrices_->GetEqual() == st::kSuccess) {
        row.ArtBestellNr = purchase::FieldString(*supplierPrices_, "Bestell").left(15);
        // The price is converted with the material's own data, so the materials view must still
        // stand on this article. That is why a price is looked up only when the material was
        // found.
        row.EPreis = Controll().PricePerPriceUnit(*materials_,
                                                  purchase::FieldNumber(*supplierPrices_, "EK"));
        // Example: price 10, discount 20 percent, quantity 5 gives (10 - 2) * 5 = 40. With a price
        // of 0 the previous row total is left standing.
        if (row.EPreis != 0) row.GPreis = (row.EPreis - row.EPreis * row.Rabatt / 100) * row.BMenge;
      }
    }
    row.LieferantNr = chosen;
  }
  table_->setUpdatesEnabled(true);
  // Rebuilt from the changed single rows before the model is reset, so the table reads current
  // data in either view.
  BuildCollectedRows(true);
  model_->Reset();
}

// ---------------------------------------------------------------- table menu, warranty,
// reconciliation

void TWKBestellung::TableMenu(const QPoint& globalPos) {
  QMenu menu(this);
  QAction* assign = menu.addAction(QStringLiteral("Projekt zuordnen"), this,
                                   &TWKBestellung::Projektzuordnen1Click);
  assign->setToolTip(
      QStringLiteral("Zur Buchung in die Nachkalkulation muss ein Projekt zugeordnet werden!"));
  // Entries bound to one position are greyed in the collected view, where a table row may stand
  // for several positions. The handlers test the same conditions again, since they can also be
  // called directly.
  assign->setEnabled(!CollectedView() && services_.Hooks.ProjektSuchen);
  menu.addSeparator();
  menu.addAction(QStringLiteral("Position nach Garantieverwaltung"), this,
                 &TWKBestellung::GARUeberClick)
      ->setEnabled(!CollectedView() && services_.Hooks.WarrantyForPosition);
  // The search is not tied to a row, so it stays available in the collected view and depends on
  // its hook alone.
  menu.addAction(QStringLiteral("Garantieverwaltung"), this, &TWKBestellung::GARVerwClick)
      ->setEnabled(bool(services_.Hooks.WarrantySearch));
  menu.exec(globalPos);
}

void TWKBestellung::GARUeberClick() {
  const int row = table_->currentIndex().row();
  if (!services_.Hooks.WarrantyForPosition || CollectedView() || row < 0 ||
      row >= int(rows_.Single().size()))
    return;
  const TOrderRow& r = rows_.Single()[size_t(row)];
  QString name;
  // If the supplier's address cannot be read, the name stays empty and the warranty window is
  // still opened. The firm setting decides which address field serves as the name: 2 takes
  // Bezeichn, any other value Anrede.
  if (ReadSupplier(r.LieferantNr) == st::kSuccess)
    name = purchase::FieldString(
        *suppliers_, Controll().Firm().Settings.Anschrift_1_2 == 2 ? "Bezeichn" : "Anrede");
  services_.Hooks.WarrantyForPosition(
      this, WarrantyFromPosition(r.ArtikelNr, r.BestellNr, r.LieferantNr, name, r.Bez,
                                 QDate::currentDate()));
}

void TWKBestellung::GARVerwClick() {
  if (services_.Hooks.WarrantySearch) services_.Hooks.WarrantySearch(this);
}

void TWKBestellung::ReconcileClick(const QString& caption) {
  if (services_.Hooks.Reconcile) services_.Hooks.Reconcile(*this, caption);
}

void TWKBestellung::tiThreadCheckTimer() {
  // The collected view keeps the lists off whatever the reader does.
  const bool usable = projectMenu_->isEnabled();
  // A list is usable only when the project menu is enabled and its own reading has finished. This
  // also corrects OutBarStart, which enables the lists without asking whether one is still being
  // read; the next timer call disables such a list again.
  materialList_->setEnabled(usable && !materialList_->Reading());
  serviceList_->setEnabled(usable && !serviceList_->Reading());
}
