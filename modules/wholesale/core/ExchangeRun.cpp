/*
 * Drives the exchange window as a state machine over one document, one supplier group and the
 * group's two boxes. Work enters either through ProcessNextOrder, which fills the document from a
 * waiting order, or through a box file opened by the user. From there Next and Prev ask the pure
 * functions NextStep and PrevStep for a step, and Go turns it into a view call. CreateAndSend
 * writes the document into the box, and the end page leads back to the boxes, to the next order or
 * out. OrderList, ViewOnly and the document's kind together decide each path.
 */
#include "wholesale/core/ExchangeRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <exception>

#include "common/core/LibHelpers.h"
#include "wholesale/core/OrderStore.h"
#include "wholesale/core/UGLSettings.h"

namespace wholesale {

namespace {

// Kinds 1 to 3 are the call-off, enquiry and order that CreateAndSend can write; 4 and 5 are a
// supplier's offer and confirmation.
bool OwnDocument(int kind) {
  return kind >= 1 && kind <= 3;
}

const QString kAllDone = QStringLiteral(
    "Es wurden alle Bestelllisten von\nWerkora abgearbeitet.\nDie UGL-Schnittstelle wird nun "
    "verlassen!");

// GroupMode and SaveDailyCounter both use this file, each with its own keys.
QString SettingsFile(const QString& uglFolder) {
  return QDir(uglFolder).filePath(QStringLiteral("UGL_set.dat"));
}

}  // namespace

// Waiting orders are tested before the kind, so they win over it. ordersPending means orders after
// the one on screen, because ProcessNextOrder removes an order before showing it. A document whose
// kind is not 1 to 5 takes the last return of each block: head data, position texts, then the send
// page with all choices.
std::optional<TUGLStep> NextStep(TUGLPage page, int kind, bool viewOnly, bool ordersPending) {
  if (page == TUGLPage::HeadData) {
    if (ordersPending) return TUGLStep::PositionTexts;
    if (OwnDocument(kind)) return viewOnly ? TUGLStep::PositionDetails : TUGLStep::PositionTexts;
    if (kind == 4 || kind == 5) return TUGLStep::PositionDetails;
    return TUGLStep::PositionTexts;
  }
  if (page == TUGLPage::PositionTexts || page == TUGLPage::PositionDetails) {
    if (ordersPending) return TUGLStep::SendAll;
    // A document opened only for viewing must not reach the send page, so it goes to the end page.
    // For example, kind 3 with viewOnly runs from head data to details to the end.
    if (OwnDocument(kind)) return viewOnly ? TUGLStep::EndPage : TUGLStep::SendAll;
    if (kind == 4) return TUGLStep::SendOrderOnly;
    if (kind == 5) return TUGLStep::AskExport;
    return TUGLStep::SendAll;
  }
  return std::nullopt;
}

std::optional<TUGLStep> PrevStep(TUGLPage page, int kind, bool viewOnly, bool ordersPending) {
  switch (page) {
    case TUGLPage::PositionTexts:
      return TUGLStep::HeadData;
    case TUGLPage::PositionDetails:
      if (ordersPending) return TUGLStep::PositionTexts;
      // Mirrors NextStep: a viewed own document came from the head data, an editable one goes back
      // to the texts.
      if (OwnDocument(kind)) return viewOnly ? TUGLStep::HeadDataReadOnly : TUGLStep::PositionTexts;
      if (kind == 4 || kind == 5) return TUGLStep::HeadData;
      return TUGLStep::EndPage;
    case TUGLPage::Boxes:
      return TUGLStep::EndPage;
    default:
      return std::nullopt;
  }
}

TRelatedFiles RelatedFiles(const TUGL_IN_OUT& boxes, bool inBox, int index) {
  TRelatedFiles related;
  const TUGLFileList& own = inBox ? boxes.InBox : boxes.OutBox;
  const TUGLFileList& other = inBox ? boxes.OutBox : boxes.InBox;
  // An index without an entry gives two empty lists.
  const FileData_set* chosen = own.Items(index);
  if (!chosen) return related;
  // The results are sorted by the box a file lies in, not by own and other, so a caller can fill
  // its two lists directly whichever box was chosen.
  QStringList& ownSide = inBox ? related.InBox : related.OutBox;
  QStringList& otherSide = inBox ? related.OutBox : related.InBox;
  auto text = [](const FileData_set& e) {
    return e.Art + QStringLiteral(" ( ") + libframe::DateText(e.Datum) + QStringLiteral(" )");
  };
  // The chosen entry itself is left out here. The loop over the other box needs no such test,
  // since index counts only in the own list.
  for (int i = 0; i < own.Count(); ++i)
    if (i != index && own.Items(i)->AnfrageNr == chosen->AnfrageNr) ownSide << text(*own.Items(i));
  for (int i = 0; i < other.Count(); ++i)
    if (other.Items(i)->AnfrageNr == chosen->AnfrageNr) otherSide << text(*other.Items(i));
  return related;
}

// The view is held by reference and must outlive this object.
TUGLExchange::TUGLExchange(TUGLRunServices services, TUGLView& view)
    : s_(std::move(services)), view_(view) {}

bool TUGLExchange::FtpUsable() const {
  // Calling an empty std::function throws, so the callers test this before they use ShowTransfer.
  return CurrentGroup.FtpData.FtpActive && static_cast<bool>(s_.ShowTransfer);
}

QString TUGLExchange::GroupLine() const {
  return QStringLiteral("Gruppe - ") + CurrentGroup.LieferantNr + QStringLiteral(" - ") +
         CurrentGroup.GroupName;
}

void TUGLExchange::EndModule() {
  // Set before the view is told, so that CanClose lets the window go without asking again.
  Closing = true;
  view_.EndModule();
}

// Works through OrderList until one order can be shown or the list runs out. Each turn either
// drops the first order and goes on, shows it and returns, or leaves the loop for the group
// choice. The document and boxes are emptied first so that nothing of the previous order carries
// over.
void TUGLExchange::ProcessNextOrder() {
  ViewOnly = false;
  Closing = false;
  SaveDailyCounter();
  CurrentDocument.Reset();
  Boxes = TUGL_IN_OUT();
  while (!OrderList.isEmpty()) {
    const QString number = OrderList.first();
    // Drops the first order. True means the list is now empty, the message was shown and the
    // module is ending, so the caller must return at once; false means another turn. With two
    // orders waiting, the first skip returns false and the second returns true.
    auto skip = [&](const QString& lastMessage) {
      OrderList.removeFirst();
      if (!OrderList.isEmpty()) return false;
      Info(lastMessage);
      EndModule();
      return true;
    };
    // CreateAndSend remembers each order number it has written a file for; such an order is taken
    // up again only after a yes.
    if (TOrderStore(s_.UGLFolder).IsOrderKnown(number) &&
        !Ask(QStringLiteral("Die Bestellnummer : ") + number +
             QStringLiteral(" wurde bereits mit der UGL-Schnittstelle bearbeitet.\nSoll diese "
                            "Bestellnummer erneut bearbeitet werden?"))) {
      if (skip(kAllDone)) return;
      continue;
    }
    std::unique_ptr<TDatenbank> db = s_.OpenDatabase ? s_.OpenDatabase() : nullptr;
    if (!db || !db->OrderExists(number)) {
      if (skip(kAllDone)) return;
      continue;
    }
    const QString supplier = db->OrderSupplier(number);
    CurrentDocument.Adresse = db->ReadDeliveryAddress(number);
    if (supplier.isEmpty() || supplier == u"NOT FOUND") {
      Error(QStringLiteral("Es konnte keine Lieferanten-Nummer\nder Bestellung ermittelt werden!"));
      // Unlike the skips, this leaves the order in the list, so OrdersPending stays true while the
      // group choice below runs.
      break;
    }
    const std::optional<TGrpData> group =
        s_.ChooseGroupForSupplier ? s_.ChooseGroupForSupplier(supplier) : std::nullopt;
    if (!group) {
      if (skip(QStringLiteral(
              "Es wurden alle Bestelllisten von \nWerkora abgearbeitet.\nDie UGL-Schnittstelle "
              "wird nun verlassen!")))
        return;
      continue;
    }
    // The group has to be set before the head data page appears, because the box path and account
    // used later come from it.
    SetGroup(*group);
    CurrentDocument.Kopf.AnfrageNr = number.left(15);
    CurrentDocument.Kopf.Sachbearbeiter = db->OrderClerk(number).left(40);
    CurrentDocument.Positionen.Clear();
    std::vector<T_MAT_Data> lines;
    if (db->ReadOrderLines(number, lines) > 0) {
      CurrentDocument.FillFromOrderLines(lines);
      // Removed before the page is shown, so OrdersPending from here on speaks only of the orders
      // that follow. For the last order it is already false.
      OrderList.removeFirst();
      view_.ShowHeadData(true);
      return;
    }
    Error(QStringLiteral("Es konnte keine Bestellliste für Bestellung : ") + number +
          QStringLiteral("\ngefunden werden!\nDiese Bestellung wird übersprungen!"));
    if (skip(kAllDone)) return;
  }
  // Reached when the list was empty from the start or after the break above; a list emptied by
  // skipping has already returned.
  GroupMode();
}

void TUGLExchange::GroupMode() {
  int index = libframe::StrToIntOrZero(
      Tloader(SettingsFile(s_.UGLFolder), QString()).GetValue(QStringLiteral("GruppenIndex")));
  // A negative stored index would mean "no preselection" to ChooseGroup, so it is raised to the
  // first group.
  if (index < 0) index = 0;
  const std::optional<TGrpData> group = s_.ChooseGroup ? s_.ChooseGroup(index) : std::nullopt;
  if (!group) {
    EndModule();
    return;
  }
  SetGroup(*group);
  view_.ShowBoxes();
  view_.SelectFirstBoxEntries();
}

void TUGLExchange::ChooseOtherGroup() {
  ViewOnly = false;
  SaveDailyCounter();
  const std::optional<TGrpData> group = s_.ChooseGroup ? s_.ChooseGroup(-1) : std::nullopt;
  // A group without a name counts as no choice, and both end the module.
  if (!group || group->GroupName.isEmpty()) {
    EndModule();
    return;
  }
  SetGroup(*group);
  view_.ShowBoxes();
}

void TUGLExchange::SetGroup(const TGrpData& group) {
  // Assigned before the view is notified, so a view that reads GroupLine in GroupChanged gets the
  // new group.
  CurrentGroup = TDataBox(group, s_.UGLFolder, s_.PassPhrase, s_.Ask.Info);
  view_.GroupChanged();
}

// Makes sure the settings file holds a date and an index. A complete pair is written back
// unchanged; nothing is counted up here.
void TUGLExchange::SaveDailyCounter() {
  const QString file = SettingsFile(s_.UGLFolder);
  QString datum, index;
  {
    Tloader loader(file, QString());
    datum = loader.GetValue(QStringLiteral("Datum"));
    index = loader.GetValue(QStringLiteral("Index"));
  }
  // The two values belong together: if one is missing, the other is dropped too and the pair
  // starts again with today and 0.
  if (datum.isEmpty() || index.isEmpty()) {
    datum = libframe::DateText(s_.Today());
    index = QStringLiteral("0");
  }
  // The file's other keys (GruppenIndex, BoxPfad) stay.
  libframe::ForceFolder(s_.UGLFolder);
  Tsaver saver(file, QString(), true);
  saver.PutValue(QStringLiteral("Datum"), datum, true);
  saver.PutValue(QStringLiteral("Index"), index, true);
  if (!saver.Usable() || !saver.Save())
    Error(QStringLiteral("Einstellungen konnten nicht gespeichert werden."));
}

void TUGLExchange::Go(TUGLStep step) {
  switch (step) {
    case TUGLStep::HeadData:
      return view_.ShowHeadData(!ViewOnly);
    case TUGLStep::HeadDataReadOnly:
      return view_.ShowHeadData(false);
    case TUGLStep::PositionTexts:
      return view_.ShowPositionTexts();
    case TUGLStep::PositionDetails:
      return view_.ShowPositionDetails();
    case TUGLStep::SendAll:
      return view_.ShowSendPage(true, true, true);
    case TUGLStep::SendOrderOnly:
      return view_.ShowSendPage(false, false, true);
    case TUGLStep::AskExport:
      return AskExport();
    case TUGLStep::EndPage:
      return view_.ShowEndPage();
  }
}

// Moves on from whatever page the view reports. Each case stays on its page when its work fails:
// the head data when the fields are not accepted, the send page when no file was made, the box
// page when nothing could be opened.
void TUGLExchange::Next() {
  view_.ShowTotal(QStringLiteral("Gesamtpreis: ") + CurrentDocument.Positionen.TotalText());
  const TUGLPage page = view_.Page();
  switch (page) {
    case TUGLPage::HeadData:
      // A document that is only viewed is not written back from the fields.
      if (!ViewOnly && !view_.StoreHeadData()) return;
      [[fallthrough]];
    case TUGLPage::PositionTexts:
    case TUGLPage::PositionDetails:
      if (const auto step = NextStep(page, Kind(), ViewOnly, OrdersPending())) Go(*step);
      return;
    case TUGLPage::Send:
      if (CreateAndSend()) view_.ShowEndPage();
      return;
    case TUGLPage::End:
      return ApplyEndChoice();
    case TUGLPage::Boxes:
      if (OpenSelectedFile()) ContinueAfterOpen();
      return;
  }
}

void TUGLExchange::Prev() {
  if (const auto step = PrevStep(view_.Page(), Kind(), ViewOnly, OrdersPending())) Go(*step);
}

// With orders waiting, "other group" means the next order, whose supplier decides the group.
// Without a choice the end page stays.
void TUGLExchange::ApplyEndChoice() {
  switch (EndChoice) {
    case TEndChoice::Boxes:
      return view_.ShowBoxes();
    case TEndChoice::OtherGroup:
      if (OrdersPending()) return ProcessNextOrder();
      return ChooseOtherGroup();
    case TEndChoice::Quit:
      return EndModule();
    case TEndChoice::None:
      return;
  }
}

// Leaves the current page for the end page; only from the end page itself does it end the module.
void TUGLExchange::CloseButton() {
  switch (view_.Page()) {
    case TUGLPage::End:
      return EndModule();
    case TUGLPage::HeadData:
    case TUGLPage::PositionTexts:
    case TUGLPage::PositionDetails:
      // Only the document pages hold edits that could be lost, so only they ask. A yes falls
      // through to the end page.
      if (!Ask(QStringLiteral("Sie versuchen gerade den Bestell-Vorgang zu beenden!\nDie "
                              "Änderungen würden dabei verloren gehen!\nWollen Sie den "
                              "Bestell-Vorgang wirklich abbrechen?")))
        return;
      [[fallthrough]];
    case TUGLPage::Boxes:
    case TUGLPage::Send:
      return view_.ShowEndPage();
  }
}

bool TUGLExchange::CanClose() {
  if (Closing) return true;
  // Ask returns false when no question handler is set, so the window then stays open.
  return Ask(QStringLiteral("Wollen Sie die UGL-Schnittstelle wirklich beenden?"));
}

// Rebuilds both lists from the folder. Indexes taken before this call no longer fit the entries,
// so they have to be read from the view again.
void TUGLExchange::RefreshBoxes() {
  Boxes = TUGL_IN_OUT();
  const QString box = CurrentGroup.GetBoxPath();
  if (!box.isEmpty()) {
    try {
      Boxes.Scan(box, s_.History);
    } catch (const std::exception&) {
      // The lists show what was read before the fault.
    }
  }
  view_.FillBoxLists();
}

void TUGLExchange::OpenButton() {
  const bool inBox = !view_.OutBoxOpen();
  if (view_.SelectedBoxEntry(inBox) < 0) {
    Info(QStringLiteral("Bitte wählen Sie erst einen Eintrag aus!"));
    return;
  }
  // Fixes the box now, because OpenSelectedFile, reached through Next, reads InBoxActive and not
  // the open panel.
  InBoxActive = inBox;
  Next();
}

// Reads the file into a local document and moves it over CurrentDocument only at the end, so a
// failed load or an exception leaves the former document in place. ViewOnly is cleared in either
// case; ContinueAfterOpen sets it again according to the kind.
bool TUGLExchange::OpenSelectedFile() {
  ViewOnly = false;
  const bool inBox = InBoxActive;
  const int index = view_.SelectedBoxEntry(inBox);
  const FileData_set* entry = (inBox ? Boxes.InBox : Boxes.OutBox).Items(index);
  if (!entry) {
    Error(inBox ? QStringLiteral("Bitte eine Datei wählen.")
                : QStringLiteral("Bitte eine Datei auswählen."));
    return false;
  }
  try {
    TUGL3 doc;
    if (!doc.LoadFromFile(entry->Pfad)) return false;
    // Lines in an outgoing file may carry an article number but no texts, so these are looked up
    // in the order. Without a database the loop does not run and the lines stay as read.
    if (!inBox) {
      std::unique_ptr<TDatenbank> db = s_.OpenDatabase ? s_.OpenDatabase() : nullptr;
      for (int i = 0; db && i < doc.Positionen.Count(); ++i) {
        POA_set& p = doc.Positionen.Items(i)->POA;
        // One filled text is enough to keep the line as it is, and without an article number there
        // is nothing to look up.
        if (!p.Text1.isEmpty() || !p.Text2.isEmpty() || p.ArtikelNr.isEmpty()) continue;
        const auto [t1, t2] = db->ReadLineTexts(QStringLiteral("E"), CurrentGroup.LieferantNr,
                                                doc.Kopf.AnfrageNr, p.ArtikelNr);
        p.Text1 = t1.left(40);
        p.Text2 = t2.left(40);
      }
    }
    CurrentDocument = std::move(doc);
  } catch (const std::exception&) {
    return false;
  }
  const QString kind = CurrentDocument.Kopf.Auftragsart;
  // An invoice is tested before the kind, so the order of these branches decides which message
  // appears.
  if (inBox && CurrentDocument.IstRechnung)
    Info(QStringLiteral("Es wurde ein \nRechnung eingelesen."));
  else if (kind == u"TB")
    Info(QStringLiteral("Es wurde ein \nAbrufauftrag eingelesen."));
  else if (kind == u"AN")
    Info(QStringLiteral("Es wurde eine \nAnfrage eingelesen."));
  else if (kind == u"BE")
    Info(QStringLiteral("Es wurde ein \nLieferauftrag eingelesen."));
  else if (kind == u"PA")
    Info(QStringLiteral("Es wurde ein \nPreisangebot eingelesen."));
  else if (kind == u"AB")
    Info(inBox ? QStringLiteral("Es wurde eine \nAuftragsbestätigung\neingelesen.")
               : QStringLiteral("Es wurde eine \nAuftragsbestätigung eingelesen."));
  return true;
}

QString TUGLExchange::InvoiceTextName(const QString& boxFolder, const QString& date) {
  // Only digits may enter the file name. The calendar is not checked, so 20249999 would pass.
  if (date.size() != 8 || !libframe::IsDigits(date)) return {};
  // "20240315" becomes "RG15032024.txt". The folder is joined without a separator, so it has to
  // end with one.
  return boxFolder + QStringLiteral("RG") + date.mid(6, 2) + date.mid(4, 2) + date.left(4) +
         QStringLiteral(".txt");
}

void TUGLExchange::SaveInvoiceText() {
  // Without an invoice record the date is empty, which ends in the message about the date below.
  const RGD_set rgd = CurrentDocument.Rechnung.value_or(RGD_set());
  // A reading error is reported but does not stop the text from being saved.
  if (!CurrentDocument.RechnungsFehler.isEmpty()) Error(CurrentDocument.RechnungsFehler);
  const QString path = InvoiceTextName(CurrentGroup.GetBoxPath(), rgd.RechnungsDatum.trimmed());
  if (path.isEmpty()) {
    Error(QStringLiteral("Das Rechnungsdatum \"%1\" ist kein Datum; die Rechnung wurde nicht als "
                         "Text-Datei gespeichert.")
              .arg(rgd.RechnungsDatum.trimmed()));
    return;
  }
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
  // leaves an existing text file untouched.
  QSaveFile file(path);
  bool ok = file.open(QIODevice::WriteOnly);
  if (ok) {
    for (const QString& line : CurrentDocument.RechnungsText)
      file.write((line + QStringLiteral("\r\n")).toUtf8());
    // commit fails if an earlier write failed, which is why the loop does not test each write.
    ok = file.commit();
  }
  if (!ok) {
    Error(QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(path));
    return;
  }
  // "GS" marks a credit note; other values are announced as an invoice.
  const QString lead = rgd.Belegart.trimmed() == u"GS"
                           ? QStringLiteral("Die Gutschrift wurde als Text-Datei gespeichert!")
                           : QStringLiteral("Die Rechnung wurde als Text-Datei gespeichert!");
  if (Ask(lead + QStringLiteral("\nDatei : ") + path +
          QStringLiteral("\n\nSoll die Datei angezeigt werden?")) &&
      s_.OpenWithDesktop)
    s_.OpenWithDesktop(path);
}

// Chooses the page for a freshly opened document. An invoice is only saved as text and returns to
// the boxes. Own kinds may be edited again, an offer is only viewed, and a confirmation is viewed
// or goes straight to the export question. With any other kind the box page stays.
void TUGLExchange::ContinueAfterOpen() {
  if (CurrentDocument.IstRechnung) {
    SaveInvoiceText();
    view_.ShowBoxes();
    return;
  }
  const QString kind = CurrentDocument.Kopf.Auftragsart;
  const char* made = kind == u"TB"   ? "Diese Bestellung wurde bereits als Abrufauftrag erstellt."
                     : kind == u"AN" ? "Diese Bestellung wurde bereits als Preisanfrage erstellt."
                     : kind == u"BE" ? "Diese Bestellung wurde bereits als Bestellauftrag erstellt."
                                     : nullptr;
  if (made) {
    const bool again = Ask(QString::fromUtf8(made) +
                           QStringLiteral("\nWollen Sie die Daten trotzdem erneut\nbearbeiten und "
                                          "senden? (nicht empfohlen)"));
    // A no still opens the document, but for reading only; NextStep then leads past the send page.
    ViewOnly = !again;
    view_.ShowHeadData(again);
  } else if (kind == u"PA") {
    ViewOnly = true;
    view_.ShowHeadData(false);
  } else if (kind == u"AB") {
    // Set before the question, because both answers lead on with a document that must not be
    // edited.
    ViewOnly = true;
    if (Ask(QStringLiteral("Sie haben eine Auftragsbestätigung eingelesen!\nVor dem Übergeben an "
                           "Werkora noch mal betrachten?")))
      view_.ShowHeadData(false);
    else
      AskExport();
  }
}

void TUGLExchange::DeleteSelected() {
  const bool inBox = !view_.OutBoxOpen();
  const int index = view_.SelectedBoxEntry(inBox);
  if (index < 0) {
    Info(inBox ? QStringLiteral("Bitte eine Datei auswählen!")
               : QStringLiteral("Bitte eine Datei auswählen."));
    return;
  }
  if (!Ask(QStringLiteral("Soll die Datei wirklich gelöscht werden?"))) return;
  if (!(inBox ? Boxes.InBox : Boxes.OutBox).DeleteFile(index, s_.History))
    Error(QStringLiteral("Die Datei konnte nicht gelöscht werden."));
  // Runs even when deleting failed, so the lists show what is really in the folder.
  RefreshBoxes();
}

void TUGLExchange::SendSelected() {
  if (!view_.OutBoxOpen()) {
    Info(
        QStringLiteral("Es können nur Dateien aus dem \"Ausgangsverzeichnis\" hochgeladen "
                       "werden!"));
    return;
  }
  const FileData_set* entry = Boxes.OutBox.Items(view_.SelectedBoxEntry(false));
  // The checks run from left to right: the question comes only for an entry that was already
  // uploaded and only when a transfer is possible at all.
  if (entry && FtpUsable() &&
      (!entry->Uebertragen ||
       Ask(QStringLiteral("Die Datei wurde bereits per FTP hochgeladen!\nSoll sie erneut "
                          "hochgeladen werden? (nicht empfohlen)"))))
    s_.ShowTransfer(
        TFtpJob::ForUpload(CurrentGroup.FtpData, entry->Pfad, CurrentGroup.FtpData.Passive));
  // Scans again after each attempt, since the scan takes the transfer history into account.
  RefreshBoxes();
}

void TUGLExchange::Fetch() {
  // Without a box path there is no target folder, so the transfer is left out and only the lists
  // are renewed.
  if (FtpUsable() && !CurrentGroup.GetBoxPath().isEmpty())
    s_.ShowTransfer(TFtpJob::ForDownload(CurrentGroup.FtpData, CurrentGroup.GetBoxPath(),
                                         CurrentGroup.FtpData.Passive));
  RefreshBoxes();
}

// Writes the document as a new file into the group's box and offers the upload. True means the
// file exists, even if the upload was declined, and lets Next move to the end page; every false
// comes after a message.
bool TUGLExchange::CreateAndSend() {
  // The destructor refreshes the boxes on every way out, so the lists are current after a failure
  // too and no return needs its own call.
  struct Refill {
    TUGLExchange& run;
    ~Refill() { run.RefreshBoxes(); }
  } refill{*this};
  if (SendKind.isEmpty()) {
    Info(QStringLiteral("Bitte wählen Sie zuerst eine Auftragsart aus!"));
    return false;
  }
  // Has to happen before saving, because the kind is part of the document written. It stays set if
  // a later step fails, and Kind() then answers with it.
  CurrentDocument.Kopf.Auftragsart = SendKind;
  const QString box = CurrentGroup.GetBoxPath();
  if (box.isEmpty() || !libframe::ForceFolder(box)) {
    Error(QStringLiteral("Der Ordner für die UGL-Datei konnte nicht angelegt werden!"));
    return false;
  }
  QString error;
  // An empty name is the failure signal, and error then carries the text to show.
  const QString name = NextFileName(s_.UGLFolder, box, s_.Today(), error);
  if (name.isEmpty()) {
    Error(error);
    return false;
  }
  const QString path = box + name;
  if (!CurrentDocument.SaveToFile(path)) {
    Error(QStringLiteral("Es ist ein Fehler beim Erstellen der UGL-Datei aufgetreten.\n") +
          CurrentDocument.Error());
    return false;
  }
  // Only an order whose file exists counts as sent.
  if (!QFileInfo::exists(path)) {
    Error(QStringLiteral("Die Datei konnte nicht erstellt werden."));
    return false;
  }
  TOrderStore store(s_.UGLFolder);
  // Done only after the file is known to exist. If remembering fails, the message appears but the
  // order still counts as created, since its file is already in the box.
  if (!store.RememberOrder(CurrentDocument.Kopf.AnfrageNr)) Error(store.Error());
  if (FtpUsable() && Ask(QStringLiteral("Soll die erstellte Datei über FTP hochgeladen werden?")))
    s_.ShowTransfer(TFtpJob::ForUpload(CurrentGroup.FtpData, path, CurrentGroup.FtpData.Passive));
  Info(QStringLiteral("Die Daten wurden im Ausgangs-Verzeichnis gespeichert.\nDateiname: ") + name);
  return true;
}

bool TUGLExchange::TakeOver() {
  std::unique_ptr<TDatenbank> db = s_.OpenDatabase ? s_.OpenDatabase() : nullptr;
  // Without a database this is false, the same as a failed takeover.
  return db && db->TakeOverDocument(CurrentDocument, CurrentGroup.LieferantNr, s_.UGLFolder);
}

void TUGLExchange::TakeOverPrices() {
  if (TakeOver())
    Info(QStringLiteral("Die Preise wurden in die Datenbank geschrieben!"));
  else
    Info(
        QStringLiteral("Die Preise konnten nicht in die Datenbank übernommen werden!\n"
                       "Wahrscheinlich konnte die zugehörige Bestellung nicht gefunden werden!"));
}

void TUGLExchange::AskExport() {
  if (Ask(QStringLiteral("Soll die Bestellung jetzt nach Werkora exportiert werden?"))) TakeOver();
  // The end page follows either answer, since the export is the last step for a confirmation.
  view_.ShowEndPage();
}

}  // namespace wholesale
