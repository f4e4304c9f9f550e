/*
 * Checks and stores an order, offers it to the UGL interface afterwards, and moves the old text
 * files of an order to new names. TOrderSave::Save runs Check, then Write, and touches the rows in
 * memory only once Write has succeeded. Write puts the positions and the head into one
 * transaction, so that they are stored together. ConvertTextFile works on the head record in the
 * view's buffer and keeps file and stored name in step by copying first, updating the head next
 * and deleting the old file last.
 */
#include "purchase/core/OrderSave.h"

#include <QFile>
#include <QFileInfo>

#include "DocumentPaths.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"

namespace purchase {

namespace st = btrieve::status;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString Caption() {
  return QString::fromLatin1(kOrderCaption);
}

std::string DateText(const QDate& date) {
  return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")).toStdString() : std::string();
}

// The rows of the supplier in row order, each as a single position.
std::vector<TOrderRow> SingleRowsOf(const TOrderRows& rows, const QString& supplier) {
  // Works on copies, so setting SE leaves the rows in memory as they are. An empty supplier
  // selects only the rows without one.
  std::vector<TOrderRow> out;
  out.reserve(rows.Single().size());
  for (const TOrderRow& row : rows.Single()) {
    if (row.LieferantNr.trimmed() != supplier.trimmed()) continue;
    out.push_back(row);
    out.back().SE = QString::fromLatin1(kSingleView);
  }
  return out;
}

}  // namespace

// Counts the days from 30 December 1899, so 1 January 1900 is 2. An invalid date gives 0.
double DayNumber(const QDate& date) {
  return date.isValid() ? double(QDate(1899, 12, 30).daysTo(date)) : 0;
}

TOrderSave::TOrderSave(TOrderSaveViews views, MessageService& messages)
    : views_(views), messages_(messages) {}

// Writes nothing. The first rule that fails shows its message, sets the focus for the caller and
// ends the check, so one message appears at a time.
bool TOrderSave::Check(const TOrderSaveInput& input, const TOrderRows& rows,
                       TOrderSaveResult& result) {
  const auto refuse = [&](MessageKind kind, const QString& text, TOrderSaveFocus focus) {
    messages_.Show(kind, Caption(), text);
    result.focus = focus;
    return false;
  };
  // Looks at the rows of all suppliers, not just the one being saved, but only at manual rows not
  // yet stored.
  for (const TOrderRow& row : rows.Single()) {
    if (row.position == 0 && row.KZ.trimmed().isEmpty() && row.ArtikelNr.trimmed().isEmpty() &&
        row.Bez.trimmed().isEmpty())
      return refuse(MessageKind::Information,
                    QStringLiteral("In der Bestellung sind manuelle Positionen ohne Beschreibung "
                                   "angelegt!\r\nÄndern Sie diese oder löschen Sie die Position."),
                    TOrderSaveFocus::Rows);
  }
  // Write deletes all stored positions of a changed order and inserts only the rows of
  // input.supplier, so a position of another supplier would vanish. A new order may have such rows
  // in the list, since each supplier is saved on its own.
  if (input.mode == TOrderMode::Change && !rows.OneSupplier(input.supplier))
    return refuse(MessageKind::Information,
                  QStringLiteral("In der Bestellung sind unterschiedliche Lieferanten "
                                 "zugewiesen.\r\nÄndern Sie die Lieferantenzuweisung oder löschen "
                                 "Sie die Position."),
                  TOrderSaveFocus::Rows);
  const QString number = input.number.trimmed();
  if (number.isEmpty())
    return refuse(MessageKind::Error, QStringLiteral("Die Bestellnummer ist nicht vergeben."),
                  TOrderSaveFocus::Number);
  // A changed order is already stored under its number, so the lookup would always refuse it.
  if (input.mode != TOrderMode::Change) {
    // Goes through the check view and not the heads view, whose buffer Write uses for the order
    // itself.
    const int16_t s = FindOrder(views_.check, number);
    if (s == st::kSuccess)
      return refuse(MessageKind::Error,
                    QStringLiteral("Die Bestellnummer \"%1\" ist bereits vorhanden.\r\nBitte "
                                   "vergeben Sie eine neue Bestellnummer.")
                        .arg(number),
                    TOrderSaveFocus::Number);
    // A number that cannot be looked up cannot be known to be free.
    if (s != st::kKeyNotFound && s != st::kEndOfFile)
      return refuse(MessageKind::Error,
                    OrderWriteFaultText(QStringLiteral("Die Bestellnummer kann nicht geprüft "
                                                       "werden."),
                                        {QStringLiteral("BKO"), s}),
                    TOrderSaveFocus::Number);
  }
  if (input.uglHandOver && input.clerk.trimmed().isEmpty())
    return refuse(MessageKind::Error,
                  QStringLiteral("Bei einer Bestellung, die an die UGL übergeben werden "
                                 "soll,\r\nmuss ein Sachbearbeiter eingetragen werden."),
                  TOrderSaveFocus::Clerk);
  return true;
}

// Every early return leaves before Commit. The message in Save that nothing was written relies on
// the transaction object undoing the work when it goes out of scope. The fault names the table,
// BPO for positions and BKO for the head, with the status.
TOrderWriteFault TOrderSave::Write(const TOrderSaveInput& input, TOrderRows& rows) {
  const QString bpo = QStringLiteral("BPO");
  const QString bko = QStringLiteral("BKO");
  const QString number = input.number.trimmed();
  const bool change = input.mode == TOrderMode::Change;
  const TPositionHead head{number, DayNumber(input.deadline), input.dropShipment};

  TVAccessTransaction transaction;
  if (const int16_t s = transaction.Begin(); s != st::kSuccess) return {bpo, s};
  if (change) {
    // The positions are replaced as a whole, not updated one by one, so removed rows need no
    // handling of their own. The record positions held by the rows in memory are stale from here
    // on.
    if (const int16_t s = DeleteOrderPositions(views_.positions, number); s != st::kSuccess)
      return {bpo, s};
  }
  const std::vector<TOrderRow> single = SingleRowsOf(rows, input.supplier);
  // Built from the single rows and not taken from Collected(), so it is right even if that list
  // was not rebuilt after the last edit.
  const std::vector<TOrderRow> collected = rows.CollectedOf(input.supplier);
  for (const std::vector<TOrderRow>* view : {&single, &collected}) {
    // Each view is numbered from 1 on its own: three single rows that collect into two get the
    // counters 1, 2, 3 and 1, 2.
    int counter = 0;
    for (const TOrderRow& row : *view) {
      RowToRecord(row, ++counter, head, views_.positions);
      if (const int16_t s = views_.positions.Insert(); s != st::kSuccess) return {bpo, s};
    }
  }

  TVAccess& h = views_.heads;
  // Summed over the single rows alone; the collected rows hold the same amounts again and would
  // double them.
  const TVatSums sums = SumsPerKey(single, input.supplier, input.rates);
  // A changed order counts only released rows, a new one all rows of the supplier. With 100
  // released and 50 not released, the value is 100 on a change and 150 for a new order.
  const double value = change ? rows.ReleasedValue() : rows.SupplierValue(input.supplier);
  // The buffer is not cleared first, so fields not set here keep what they held. On a change these
  // are the values of the opened order.
  h.SetFieldValue("BestellNr", number.toStdString());
  h.SetFieldValue("Warenwert", Round2(value));
  h.SetFieldValue("KommNr", OrderProject(single, input.supplier).toStdString());
  h.SetFieldValue("BAnlage", DateText(input.created));
  h.SetFieldValue("BTermin", DateText(input.deadline));
  h.SetFieldValue("Zustaendig", input.clerk.trimmed().toStdString());
  h.SetFieldValue("Streckenlieferung", input.dropShipment);
  // Only a new order starts at status 0; a changed one keeps the status it has.
  if (!change) h.SetFieldValue("BStatus", int64_t(0));
  for (size_t k = 0; k < 5; ++k) {
    // The field names count from 1 and the arrays from 0: k = 0 fills Netto1Summe, MwSt1Summe and
    // Brutto1Summe.
    const std::string digit = std::to_string(k + 1);
    h.SetFieldValue("Netto" + digit + "Summe", sums.net[k]);
    h.SetFieldValue("MwSt" + digit + "Summe", sums.vat[k]);
    h.SetFieldValue("Brutto" + digit + "Summe", sums.gross[k]);
  }
  // Update rewrites the record the heads view stands on, so on a change the caller must have read
  // the order through this view beforehand.
  if (const int16_t s = change ? h.Update() : h.Insert(); s != st::kSuccess) return {bko, s};
  if (const int16_t s = transaction.Commit(); s != st::kSuccess) return {bko, s};
  return {};
}

// After a failed check or write the rows are unchanged, so the user can correct the input and save
// again.
TOrderSaveResult TOrderSave::Save(const TOrderSaveInput& input, TOrderRows& rows) {
  TOrderSaveResult result;
  if (!Check(input, rows, result)) return result;
  // Without a supplier nothing is written and no message is shown, even though the check has
  // passed.
  if (input.supplier.trimmed().isEmpty()) return result;
  result.fault = Write(input, rows);
  if (result.fault.Failed()) {
    messages_.Show(
        MessageKind::Error, Caption(),
        OrderWriteFaultText(QStringLiteral("Die Bestellung %1 konnte nicht gespeichert werden. "
                                           "Es wurde nichts geschrieben.")
                                .arg(input.number.trimmed()),
                            result.fault));
    return result;
  }
  result.saved = true;
  // Collects the numbers over several saves, each followed by CR LF: orders 1001 and 1002 give
  // "1001", line break, "1002", line break.
  if (input.uglHandOver) handOver_ += input.number.trimmed() + kCrLf;
  if (input.mode == TOrderMode::Change) {
    // The order was held locked while it was being edited; after the save it is given up and its
    // rows are dropped.
    views_.heads.Unlock();
    rows.Clear();
  } else {
    // Only the saved supplier's rows go, the others wait for their own save. RemoveSupplier leaves
    // the collected rows alone, hence the rebuild.
    rows.RemoveSupplier(input.supplier);
    rows.BuildCollected();
  }
  return result;
}

// Answers true only when the interface was started. Where it is not offered, the end of a
// disposition is still reported, while a changed order ends without a message.
bool OfferUglHandOver(bool afterChange, bool handOverDown, const QString& numbers,
                      const TUglServices& ugl, MessageService& messages) {
  // The callbacks are optional; each is tested here, so the calls below need no test of their own.
  const bool usable = ugl.usable && ugl.usable() && ugl.setPending && ugl.start;
  if (usable && handOverDown) {
    const QString lead = afterChange ? QStringLiteral(
                                           "Die Bestellung wurde gespeichert.\r\nSie können "
                                           "diese nun an die UGL-Schnittstelle")
                                     : QStringLiteral(
                                           "Der Dispositionsvorgang ist beendet.\r\nSie können "
                                           "die Bestellungen nun an die UGL-Schnittstelle");
    const QString text = lead + QStringLiteral(
                                    "\r\nübergeben und weiter verarbeiten.\r\n\r\n"
                                    "UGL-Schnittstelle jetzt starten?");
    if (messages.Ask(MessageKind::Question, Caption(), text, MessageButtons::YesCancel,
                     MessageAnswer::Yes) != MessageAnswer::Yes)
      return false;
    // The numbers must be set before the start, so that the interface finds them when it runs.
    ugl.setPending(numbers);
    ugl.start();
    return true;
  }
  if (!afterChange)
    messages.Show(MessageKind::Information, Caption(),
                  QStringLiteral("Der Dispositionsvorgang ist beendet."));
  return false;
}

// Counterpart to ExpandDocumentPath: takes the document folder off the front, so the head stores a
// name that ConvertTextFile can expand again.
QString StoredTextName(const QString& name, const TDocumentFolder& folder) {
  // Pfad5 alone names nothing when it is empty; the directory it stands for does.
  return StripDocumentPath(name, ExpandDocumentPath(QString(), folder.rootDir, folder.pfad5));
}

// The content is copied as it is; only the file name and the head's field change. True means the
// head now names the copy, even if the old file could not be deleted.
bool ConvertTextFile(TVAccess& heads, TOrderTextKind kind, const TDocumentFolder& folder,
                     MessageService& messages, const TAskFileName& askName) {
  const bool pre = kind == TOrderTextKind::Pre;
  const char* field = pre ? "EinText" : "AusText";
  const QString stored = FieldString(heads, field);
  const QString oldName = ExpandDocumentPath(stored, folder.rootDir, folder.pfad5);
  // Cuts the last four characters, the dot and a three-letter extension: "brief.rtv" becomes
  // "brief_vortext.rtf" for the text before and "brief_endtext.rtf" for the one after.
  QString newName = oldName.left(oldName.size() - 4) +
                    (pre ? QStringLiteral("_vortext.rtf") : QStringLiteral("_endtext.rtf"));
  const auto info = [&messages](const QString& text) {
    messages.Show(MessageKind::Information, Caption(), text);
  };
  info((pre ? QStringLiteral("Der Vortext wird jetzt für die Bestellung konvertiert")
            : QStringLiteral("Der Endtext wird jetzt für die Bestellung konvertiert")) +
       QStringLiteral("\r\nund unter neuem Namen gespeichert.\r\n\r\nAlte Datei: ") + oldName +
       QStringLiteral("\r\nNeue Datei: ") + newName);
  if (!QFileInfo(oldName).isFile()) {
    messages.Show(MessageKind::Error, Caption(),
                  QStringLiteral("Die Quelldatei wurde nicht gefunden!\r\nKonvertierung nicht "
                                 "möglich!\r\n\r\nDateiname: ") +
                      oldName);
    return false;
  }
  bool named = true;
  // Asks until the name is free, the user agrees to overwrite or gives up. A newly entered name
  // goes through the same test again.
  while (named && QFileInfo::exists(newName)) {
    const QString question =
        QStringLiteral(
            "Datenbankanpassung für Vor-/Endtext\r\n\r\nUm das Handling für Vor-/Endtext zu "
            "optimieren,\r\nwerden diese Texte zu RTF-Dateien konvertiert\r\nund im Doc-Pfad von "
            "Werkora® gespeichert.\r\nDie Zieldatei \"%1\" existiert bereits.\r\n\r\nWie soll "
            "vorgegangen werden?\r\nJa = Datei überschreiben (nicht empfohlen)\r\nNein = Neuen "
            "Dateinamen bestimmen (empfohlen)\r\nAbbruch = Datei so lassen")
            .arg(QFileInfo(newName).fileName());
    const MessageAnswer answer = messages.Ask(MessageKind::Question, Caption(), question,
                                              MessageButtons::YesNoCancel, MessageAnswer::No);
    if (answer == MessageAnswer::Yes) break;
    // Without a way to ask for a name, No ends the conversion just as Cancel does.
    const std::optional<QString> name =
        answer == MessageAnswer::No && askName ? askName() : std::nullopt;
    if (!name || name->trimmed().isEmpty()) {
      named = false;
      break;
    }
    newName = ExpandDocumentPath(name->trimmed(), folder.rootDir, folder.pfad5);
  }
  if (!named) {
    info(QStringLiteral("Datei wurde nicht verändert."));
    return false;
  }
  // QFile::copy does not overwrite, so a target the user agreed to replace has to be removed
  // first.
  if (QFileInfo::exists(newName) && !QFile::remove(newName)) {
    info(QStringLiteral("Datei kann nicht gelöscht werden.\r\n") + newName);
    return false;
  }
  if (!QFile::copy(oldName, newName)) {
    info(QStringLiteral("Datei kann nicht umbenannt werden.\r\nVon: ") + oldName +
         QStringLiteral("\r\nNach: ") + newName);
    return false;
  }
  // The head names the copy before the old file goes; a head that keeps the old name keeps its
  // file too.
  heads.SetFieldValue(field, StoredTextName(newName, folder).toStdString());
  // If the head cannot be written, the old name goes back into the buffer and the copy is deleted,
  // so the stored name still fits the old file, which has not been touched yet.
  if (const int16_t s = heads.Update(); s != st::kSuccess) {
    heads.SetFieldValue(field, stored.toStdString());
    QFile::remove(newName);
    messages.Show(MessageKind::Error, Caption(),
                  QStringLiteral("Fehler! ") + FieldString(heads, "BestellNr") +
                      QStringLiteral("\r\nStatus: %1").arg(s));
    return false;
  }
  // The update gave up the record's lock; the opened order stays held.
  if (heads.GetDirect(btrieve::op::kBiasSingleNoWait) != st::kSuccess)
    info(QStringLiteral("ACHTUNG!\r\nBestellung wird bearbeitet!!\r\nZugriff nicht möglich!"));
  // A failure here is only reported: the head already names the copy, so the old file is merely
  // left over.
  if (!QFile::remove(oldName))
    info(QStringLiteral("Datei kann nicht gelöscht werden.\r\n") + oldName);
  return true;
}

// The two texts are handled independently, so a refused or failed first one does not stop the
// second. The proposed new names end in .rtf, so a text converted under one of them is passed over
// next time.
void ConvertOldTexts(TVAccess& heads, const TDocumentFolder& folder, MessageService& messages,
                     const TAskFileName& askName) {
  if (FieldString(heads, "EinText").endsWith(QStringLiteral(".rtv"), Qt::CaseInsensitive))
    ConvertTextFile(heads, TOrderTextKind::Pre, folder, messages, askName);
  if (FieldString(heads, "AusText").endsWith(QStringLiteral(".rte"), Qt::CaseInsensitive))
    ConvertTextFile(heads, TOrderTextKind::End, folder, messages, askName);
}

}  // namespace purchase
