/*
 * Builds the address head of a document from the page header of a form layout and moves its texts
 * between the edits and the project's head record. The constructor makes an edit for each known
 * element the layout contains and files it in fields_ by element name; the other methods look
 * edits up there and cope with a missing one. LoadFromProject fills the edits and then closes the
 * gaps of empty address lines, and SaveToProject puts the texts back into the record's fields. Two
 * small labels copy an address from the address clipboard into the subject lines, and they show
 * only while it holds one.
 */
#include "editor/forms/AddressBand.h"

#include <QDate>
#include <QMouseEvent>
#include <vector>

#include "MessageService.h"
#include "VAccess.h"
#include "WKCtrls.h"
#include "masterdata/core/AddressRecord.h"
#include "report/core/ReportFonts.h"
#include "report/core/WKFormController.h"

namespace editor {

namespace {

// The role under which both the copied layout elements and the places of the edits are looked up.
const QString kRole = QStringLiteral("PageHeader");

// The element name is also the edit's object name and its key in fields_. kind sets how the edit
// behaves: Disabled takes no input at all, ReadOnly can still be selected and copied, and Subject
// is a normal edit with its own background colour.
struct FieldSpec {
  const char* element;
  int maxLength;
  enum { Normal, Disabled, ReadOnly, Subject } kind = Normal;
};

// In tab order.
const FieldSpec kFields[] = {
    {"AdrName1", 30},
    {"AdrName2", 30},
    {"AdrName3", 30},
    {"AdrName4", 30},
    {"AdrStrasse", 30},
    {"AdrOrt", 30},
    {"AdrProjektNr", 10, FieldSpec::Disabled},
    {"AdrKontoNr", 5, FieldSpec::Disabled},
    {"AdrBelegNr", 10},
    {"AdrDatum", 10},
    {"AdrBelegDatum", 10},
    {"AdrMontageDatum", 10},
    {"AdrGutschriftDatum", 10},
    {"AdrUnsZeichen", 15},
    {"AdrIhrZeichen", 15},
    {"AdrAngebotsNr", 10},
    {"AdrAuftragsNr", 10},
    {"AdrRechnungsNr", 10},
    {"AdrBaustelle", 20, FieldSpec::Disabled},
    {"AdrBetreff1", 50, FieldSpec::Subject},
    {"AdrBetreff2", 50, FieldSpec::Subject},
    {"AdrBetreff3", 50, FieldSpec::Subject},
    {"AdrBetreff4", 50, FieldSpec::Subject},
    {"AdrBetreff5", 50, FieldSpec::Subject},
    {"AdrPerNr", 10},
    {"AdrVertreter", 10},
    {"AdrSteuernummer", 20, FieldSpec::ReadOnly},
    {"AdrKostenstelle", 10},
};

// Fields that show their head record field as stored.
const std::pair<const char*, const char*> kPlainFields[] = {
    {"AdrName1", "ANREDE"},          {"AdrName2", "BEZEICHN"},
    {"AdrName3", "BRANCHE"},         {"AdrName4", "POSTFACH"},
    {"AdrStrasse", "STRASSE"},       {"AdrOrt", "ORT"},
    {"AdrProjektNr", "KEY"},         {"AdrKontoNr", "KONTO"},
    {"AdrBelegNr", "ANGEBOTSNR"},    {"AdrDatum", "DATUM"},
    {"AdrUnsZeichen", "U_ZCHN"},     {"AdrIhrZeichen", "I_ZCHN"},
    {"AdrAngebotsNr", "ANGEBOTSNR"}, {"AdrAuftragsNr", "AUFTRAGSNR"},
    {"AdrRechnungsNr", "RECHNNR"},   {"AdrBaustelle", "BAUSTELLE"},
    {"AdrBetreff1", "BETR1"},        {"AdrBetreff2", "BETR2"},
    {"AdrBetreff3", "BETR3"},        {"AdrBetreff4", "BETR4"},
    {"AdrBetreff5", "BETR5"},        {"AdrPerNr", "UTEL"},
    {"AdrVertreter", "VERTRETER"},   {"AdrKostenstelle", "KOSTENSTELLE"},
};

// In the order in which AddressToAllSubjects fills them.
const char* const kSubjects[] = {"AdrBetreff1", "AdrBetreff2", "AdrBetreff3", "AdrBetreff4",
                                 "AdrBetreff5"};

// Day 1 is 31 December 1899. The stored number 45292 reads as 01.01.2024, and ReadDate turns that
// text back into 45292.
const QDate kDayZero(1899, 12, 30);

// The date of a stored day number; empty for "0", an empty text or no number.
QString DayNumberText(const QString& stored) {
  const QString trimmed = stored.trimmed();
  bool ok = false;
  const qint64 day = trimmed.toLongLong(&ok);
  if (!ok || day == 0) return {};
  return kDayZero.addDays(day).toString(QStringLiteral("dd.MM.yyyy"));
}

// The day number of a date text; false when the text is no date.
bool ReadDate(const QString& text, qint64* day) {
  // The four-digit form is tried first. "1.2.24" fails it, is read as 1924 by the second form and
  // moved to 2024; "1.2.75" stays 1975. *day is written only on success.
  QDate date;
  for (const char* format : {"d.M.yyyy", "d.M.yy"}) {
    date = QDate::fromString(text.trimmed(), QString::fromLatin1(format));
    if (date.isValid()) break;
  }
  if (!date.isValid()) return false;
  if (date.year() < 1950) date = date.addYears(100);  // two-digit years lie in 1950..2049
  *day = kDayZero.daysTo(date);
  return true;
}

void Put(TVAccess& fkt, const char* field, const QString& value) {
  fkt.SetFieldValue(field, value.toStdString());
}

}  // namespace

// The labels and texts of the layout are copied first, then the edits are placed at their
// elements, and last come the links between edits, which need them to exist.
TWKAdressBand::TWKAdressBand(QWidget* parent, print::TWKPageSizeController* pageSizes,
                             int teilRecNr)
    : TWKCustomBand(parent, pageSizes, nullptr) {
  Kind = u'A';
  // Without page sizes there is no layout: the band stays without edits and labels, and the
  // methods below find nothing to fill.
  if (!pageSizes) return;
  const print::TWKFormController& layout = pageSizes->Controller();
  const print::TQRBand* head = layout.Bands().pageHeader;
  if (head) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, print::ReportColor(head->color));
    setPalette(colours);
    SetUnitHeight(qRound(print::MillimetresToPoints(head->size.height)));
  }
  TWKCopyRule rule{kRole, 200, 6, 20, 60};
  // Supplies the text of a copied element. The element for the partial invoice is recognised by
  // its variable name or its own name, whatever the case, and shows teilRecNr. Another label keeps
  // its caption, and an element that is no label gets an empty text, since the cast then gives
  // null.
  rule.caption = [teilRecNr](const print::ElementRecord& e) {
    const bool partial =
        e.VarName.compare(u"AdrTeilrechnung", Qt::CaseInsensitive) == 0 ||
        (e.element && e.element->Name().compare(u"AdrTeilrechnung", Qt::CaseInsensitive) == 0);
    if (partial) return QString::number(teilRecNr);
    auto* label = dynamic_cast<const print::TWKCustomLabel*>(e.element);
    return label ? label->Caption : QString();
  };
  copies_ = CopyLayoutElements(*this, layout, rule);

  // Qt's default tab order follows the order of creation, so the order of kFields decides how Tab
  // moves through the band. An element the form does not have is left out, and Field later returns
  // null for it.
  for (const FieldSpec& spec : kFields) {
    const QString name = QString::fromLatin1(spec.element);
    const print::ElementRecord* e = LayoutElement(layout, kRole, name);
    if (!e) continue;
    auto* edit = new TWKEdit(this);
    edit->setObjectName(name);
    edit->setMaxLength(spec.maxLength);
    PlaceChild(edit,
               {double(qRound(e->Left)), double(qRound(e->Top)), double(qRound(e->Width)),
                double(qRound(e->Height))},
               BandFont(*e));
    if (spec.kind == FieldSpec::Disabled) edit->setEnabled(false);
    if (spec.kind == FieldSpec::ReadOnly) edit->setReadOnly(true);
    if (spec.kind == FieldSpec::Subject) edit->SetColor(QColor(0xFF, 0xFF, 0xEA));
    // textEdited reports typing but not setText, so filling the edits from the project does not
    // count as a change by the user.
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { FieldChanged(edit); });
    fields_[name] = edit;
  }
  if (TWKEdit* first = Field(QStringLiteral("AdrName1")))
    first->OnKeyDown = [this](QWidget* sender, int& key, Qt::KeyboardModifiers shift) {
      BandKeyDown(sender, key, shift);
    };
  // A click into the first subject line reaches eventFilter, which then brings the two labels up
  // to date.
  if (TWKEdit* subject = Field(QStringLiteral("AdrBetreff1"))) subject->installEventFilter(this);
  if (TWKEdit* theirSign = Field(QStringLiteral("AdrIhrZeichen")))
    theirSign->OnKeyDown = [this](QWidget* sender, int& key, Qt::KeyboardModifiers shift) {
      MeetingNotesKey(sender, key, shift);
    };
  // Document and offer number are the same head record field: an edit in one shows in the other.
  TWKEdit* belegNr = Field(QStringLiteral("AdrBelegNr"));
  TWKEdit* angebotsNr = Field(QStringLiteral("AdrAngebotsNr"));
  if (belegNr && angebotsNr) {
    // textChanged also fires on setText, so the two stay equal while loading as well as while
    // typing. mirroring_ is shared by both connections and keeps the answering signal from writing
    // back into the edit that started it.
    connect(belegNr, &QLineEdit::textChanged, angebotsNr, [this, angebotsNr](const QString& t) {
      if (!mirroring_) mirroring_ = true, angebotsNr->setText(t), mirroring_ = false;
    });
    connect(angebotsNr, &QLineEdit::textChanged, belegNr, [this, belegNr](const QString& t) {
      if (!mirroring_) mirroring_ = true, belegNr->setText(t), mirroring_ = false;
    });
  }

  // Makes a label that acts as a button: it has no click signal of its own, so its mouse presses
  // arrive through eventFilter. It sits directly left of its line, 15 wide; a line starting at 100
  // gets its label from 85 to 100.
  const auto addressLabel = [this](const QString& caption, const QString& hint, TWKEdit* line) {
    auto* label = new QLabel(caption, this);
    label->setToolTip(hint);
    label->installEventFilter(this);
    if (line) {
      const QRectF at = PlacedBounds(line);
      PlaceChild(label, {at.left() - 15, at.top(), 15, at.height()});
    }
    return label;
  };
  toSubject_ = addressLabel(QStringLiteral("="),
                            QStringLiteral("Adresse in die ersten beiden Betreffzeilen einfügen"),
                            Field(QStringLiteral("AdrBetreff1")));
  toAllSubjects_ =
      addressLabel(QStringLiteral("[]"), QStringLiteral("Adresse in alle Betreffzeilen einfügen"),
                   Field(QStringLiteral("AdrBetreff2")));
  UpdateAddressButtons();
  // The clipboard may have been filled while another band was active, so the labels are checked
  // again on each activation.
  OnActive = [this](QObject*) { UpdateAddressButtons(); };
}

// Reacts to F4 alone. key is a reference, and setting it to 0 marks the key as used for the
// caller. Project number 4711 asks for the notes file "4711.TXI".
void TWKAdressBand::MeetingNotesKey(QWidget*, int& key, Qt::KeyboardModifiers) {
  if (key != Qt::Key_F4) return;
  key = 0;
  if (ShowMeetingNotes)
    ShowMeetingNotes(Text("AdrProjektNr").trimmed() + QStringLiteral(".TXI"),
                     QStringLiteral("|Baubesprechung(*.TXI)|*.TXI"));
}

// The pointer is kept and asked again at every later update, so the clipboard has to live as long
// as the band uses it. Null hides both labels.
void TWKAdressBand::SetAddressClipboard(const TAddressClipboard* clipboard) {
  clipboard_ = clipboard;
  UpdateAddressButtons();
}

TWKEdit* TWKAdressBand::Field(const QString& element) const {
  const auto found = fields_.find(element);
  return found == fields_.end() ? nullptr : found->second;
}

// Empty for a missing edit as well as for an empty one. Where the difference matters, as in
// SaveToProject, the caller asks Field first.
QString TWKAdressBand::Text(const char* element) const {
  TWKEdit* edit = Field(QString::fromLatin1(element));
  return edit ? edit->text() : QString();
}

// Does nothing for an element the form lacks. As setText raises no textEdited, a caller acting for
// the user has to call MarkModified itself.
void TWKAdressBand::SetText(const char* element, const QString& text) {
  if (TWKEdit* edit = Field(QString::fromLatin1(element))) edit->setText(text);
}

QString TWKAdressBand::DateField(const TVAccess& fkt, const char* field) const {
  return DayNumberText(QString::fromStdString(fkt.FieldText(field)));
}

// Shows the record in fkt's buffer. ANGEBOTSNR goes into both the document number and the offer
// number.
void TWKAdressBand::LoadFromProject(const TVAccess& fkt) {
  for (const auto& [element, field] : kPlainFields)
    SetText(element, QString::fromStdString(fkt.FieldText(field)));
  // The edits present on the form decide which date is shown, not the contents of the record:
  // invoice before order before offer. A form with invoice and offer number shows RECHDATE.
  // SaveToProject uses the same order, so a date returns to the field it came from.
  const bool hasInvoice = Field(QStringLiteral("AdrRechnungsNr"));
  const bool hasOrder = Field(QStringLiteral("AdrAuftragsNr"));
  const bool hasOffer = Field(QStringLiteral("AdrAngebotsNr"));
  if (hasInvoice)
    SetText("AdrBelegDatum", DateField(fkt, "RECHDATE"));
  else if (hasOrder)
    SetText("AdrBelegDatum", DateField(fkt, "AUFTRDATE"));
  else if (hasOffer)
    SetText("AdrBelegDatum", DateField(fkt, "ANGDATE"));
  else
    SetText("AdrBelegDatum", QString::fromStdString(fkt.FieldText("DATUM")));
  SetText("AdrMontageDatum", DateField(fkt, "MONTAGEDATE"));
  SetText("AdrGutschriftDatum", DateField(fkt, "GUTSCHRDATE"));
  // Comes from the band's own member and not from the record; SaveToProject does not write it
  // back.
  SetText("AdrSteuernummer", Steuernummer);
  // Has to come after the texts are set, because it decides by them which lines are empty.
  CompactAddress();
}

// Hides empty address lines and moves the lines below up. It starts from the present places and
// shows no line again, so it expects a freshly built band. With tops 10, 30, 50, 70, 90 and 110
// and an empty third line, the fourth moves to 50, the street to 70 and the town to 90.
void TWKAdressBand::CompactAddress() {
  const char* const lines[] = {"AdrName1", "AdrName2", "AdrName3", "AdrName4", "AdrStrasse"};
  TWKEdit* edits[5];
  for (int i = 0; i < 5; ++i) edits[i] = Field(QString::fromLatin1(lines[i]));
  TWKEdit* ort = Field(QStringLiteral("AdrOrt"));
  // One missing line is enough to stop, before anything has been moved, since the distances are
  // measured from each line to the next.
  if (std::find(std::begin(edits), std::end(edits), nullptr) != std::end(edits) || !ort) {
    CurrentMessageService().Show(
        MessageKind::Warning, QStringLiteral("Warnung"),
        QStringLiteral("Achtung: Das Kopfband des Formulars wurde wahrscheinlich verändert.\r\n"
                       "Beim Laden des Kopfbandes ist ein Fehler aufgetreten. Möglicherweise\r\n"
                       "wurde ein Feld für die Adresse entfernt. Korrigieren Sie den Fehler,\r\n"
                       "damit Sie dieses Formular wieder problemlos verwenden können.\r\n\r\n"
                       "Sollte der Fehler wiederholt auftreten, wenden Sie sich bitte an Ihren "
                       "Fachhändler."));
    return;
  }
  const auto top = [this](QWidget* w) { return PlacedBounds(w).top(); };
  const auto moveUp = [this](QWidget* w, double shift) {
    QRectF at = PlacedBounds(w);
    at.moveTop(at.top() - shift);
    PlaceChild(w, at);
  };
  double shift = 0;
  // The first line has nothing above it to close up to, so it is either left in place or hidden,
  // and its distance to the second starts the shift.
  if (edits[0]->text().isEmpty()) {
    shift = top(edits[1]) - top(edits[0]);
    edits[0]->hide();
  }
  for (int i = 1; i <= 3; ++i) {
    // An empty line whose top is 0 takes this path too: it stays visible and adds nothing to the
    // shift.
    if (!edits[i]->text().isEmpty() || top(edits[i]) == 0) {
      moveUp(edits[i], shift);
    } else {
      // The loop runs downwards, so neither of the two lines has been moved yet and the difference
      // is their distance in the layout. For i = 3 the next line is the street.
      shift += top(edits[i + 1]) - top(edits[i]);
      edits[i]->hide();
    }
  }
  // Street and town close up but are not hidden, even when empty.
  moveUp(edits[4], shift);
  moveUp(ort, shift);
}

// A text that is no date, such as "31.2.2024", goes to bad and the field keeps its stored value.
bool TWKAdressBand::WriteDate(TVAccess& fkt, const char* element, const char* field,
                              QStringList& bad) {
  const QString text = Text(element);
  qint64 day = 0;
  if (!ReadDate(text, &day)) {
    bad.append(text);
    return false;
  }
  Put(fkt, field, QString::number(day));
  return true;
}

// Fills the fields of fkt but does not call Update; writing the record is left to the caller. A
// field whose edit is missing from the form keeps its value.
void TWKAdressBand::SaveToProject(TVAccess& fkt) {
  const std::pair<const char*, const char*> first[] = {{"AdrName1", "ANREDE"},
                                                       {"AdrName2", "BEZEICHN"},
                                                       {"AdrName3", "BRANCHE"},
                                                       {"AdrName4", "POSTFACH"},
                                                       {"AdrStrasse", "STRASSE"},
                                                       {"AdrOrt", "ORT"},
                                                       {"AdrProjektNr", "KEY"},
                                                       {"AdrRechnungsNr", "RECHNNR"},
                                                       {"AdrAngebotsNr", "ANGEBOTSNR"},
                                                       {"AdrAuftragsNr", "AUFTRAGSNR"},
                                                       {"AdrKontoNr", "KONTO"},
                                                       {"AdrBelegNr", "ANGEBOTSNR"},
                                                       {"AdrDatum", "DATUM"}};
  // ANGEBOTSNR is written twice when both edits exist, and AdrBelegNr comes later and wins. The
  // mirroring set up in the constructor keeps the two texts equal, so the order does not show.
  for (const auto& [element, field] : first)
    if (Field(QString::fromLatin1(element))) Put(fkt, field, Text(element));
  QStringList bad;
  // An emptied document date leaves the stored one as it was. A form with none of the three number
  // edits writes no document date here, although loading shows DATUM in that edit.
  if (!Text("AdrBelegDatum").isEmpty()) {
    if (Field(QStringLiteral("AdrRechnungsNr")))
      WriteDate(fkt, "AdrBelegDatum", "RECHDATE", bad);
    else if (Field(QStringLiteral("AdrAuftragsNr")))
      WriteDate(fkt, "AdrBelegDatum", "AUFTRDATE", bad);
    else if (Field(QStringLiteral("AdrAngebotsNr")))
      WriteDate(fkt, "AdrBelegDatum", "ANGDATE", bad);
  }
  if (Field(QStringLiteral("AdrMontageDatum"))) {
    // Unlike the other dates, this one can be cleared: "0" is stored, which DayNumberText shows as
    // an empty text again.
    if (Text("AdrMontageDatum").isEmpty())
      Put(fkt, "MONTAGEDATE", QStringLiteral("0"));
    else
      WriteDate(fkt, "AdrMontageDatum", "MONTAGEDATE", bad);
  }
  // Neither an empty text nor "0" replaces a stored cost centre.
  const QString kostenstelle = Text("AdrKostenstelle");
  if (Field(QStringLiteral("AdrKostenstelle")) && kostenstelle != u"0" && !kostenstelle.isEmpty())
    Put(fkt, "KOSTENSTELLE", kostenstelle);
  if (!Text("AdrGutschriftDatum").isEmpty())
    WriteDate(fkt, "AdrGutschriftDatum", "GUTSCHRDATE", bad);
  const std::pair<const char*, const char*> last[] = {
      {"AdrIhrZeichen", "I_ZCHN"},  {"AdrUnsZeichen", "U_ZCHN"},   {"AdrBetreff1", "BETR1"},
      {"AdrBetreff2", "BETR2"},     {"AdrBetreff3", "BETR3"},      {"AdrBetreff4", "BETR4"},
      {"AdrBetreff5", "BETR5"},     {"AdrBaustelle", "BAUSTELLE"}, {"AdrPerNr", "UTEL"},
      {"AdrVertreter", "VERTRETER"}};
  for (const auto& [element, field] : last)
    if (Field(QString::fromLatin1(element))) Put(fkt, field, Text(element));
  // Shown after all fields are filled, one message per bad date, so one wrong date does not keep
  // the other fields from being taken over.
  for (const QString& text : bad)
    CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Fehler"),
                                 QStringLiteral("Ungültiges Datum: ") + text);
}

// The labels exist only when the constructor had page sizes, hence the tests. Without a clipboard
// both are hidden.
void TWKAdressBand::UpdateAddressButtons() {
  const bool holds = clipboard_ && clipboard_->HoldsAddress();
  if (toSubject_) toSubject_->setVisible(holds);
  if (toAllSubjects_) toAllSubjects_->setVisible(holds);
}

void TWKAdressBand::AddressToSubject() {
  if (!clipboard_ || !clipboard_->HoldsAddress()) return;
  bool allEmpty = true;
  for (const char* subject : kSubjects) allEmpty = allEmpty && Text(subject).isEmpty();
  MessageAnswer choice = MessageAnswer::Yes;
  if (!allEmpty)
    choice = CurrentMessageService().Ask(
        MessageKind::Question, QStringLiteral("Bestätigung"),
        QStringLiteral("Ja   = Alle Betreff-Zeilen überschreiben?\rNein = Betreff-Zeilen 3,4,5 "
                       "nicht überschreiben\rAbbruch = nicht übernehmen"),
        MessageButtons::YesNoCancel, MessageAnswer::Yes);
  if (choice == MessageAnswer::Cancel) return;
  const TADRLongRecord& a = clipboard_->Record();
  // trimmed removes blanks at the ends only, so an empty middle name leaves two blanks between its
  // neighbours. The edit cuts what exceeds its 50 characters.
  SetText("AdrBetreff1", (a.Name1 + u' ' + a.Name2 + u' ' + a.Name3).trimmed());
  SetText("AdrBetreff2", (a.Strasse + u' ' + a.Ort).trimmed());
  if (choice == MessageAnswer::Yes)
    for (const char* subject : {"AdrBetreff3", "AdrBetreff4", "AdrBetreff5"})
      SetText(subject, QString());
  // The lines were set by code and raised no textEdited, so the change has to be reported here.
  MarkModified();
}

// Writes the address one part per subject line and leaves out empty parts, so that the lines
// follow each other without gaps.
void TWKAdressBand::AddressToAllSubjects() {
  if (!clipboard_ || !clipboard_->HoldsAddress()) return;
  bool anyText = false;
  for (const char* subject : kSubjects) anyText = anyText || !Text(subject).isEmpty();
  if (anyText &&
      CurrentMessageService().Ask(MessageKind::Question, QStringLiteral("Bestätigung"),
                                  QStringLiteral("Bestehende Betreff-Zeilen überschreiben?"),
                                  MessageButtons::YesNo, MessageAnswer::Yes) == MessageAnswer::No)
    return;
  const TADRLongRecord& a = clipboard_->Record();
  QStringList lines;
  const auto add = [&lines](const QString& line) {
    if (!line.trimmed().isEmpty()) lines.append(line.trimmed());
  };
  add(a.Name1), add(a.Name2), add(a.Name3);
  // The fourth name moves in only when one of the first three is empty. That makes at most three
  // names, and with street and town at most five lines, as many as there are subjects.
  if (lines.size() < 3) add(a.Name4);
  add(a.Strasse), add(a.Ort);
  for (qsizetype i = 0; i < lines.size() && i < 5; ++i) SetText(kSubjects[i], lines[i]);
  MarkModified();
}

// The date edit is focused after the base class has done its part, so it is the one that ends up
// with the focus.
void TWKAdressBand::SetFocus() {
  TWKCustomBand::SetFocus();
  if (TWKEdit* date = Field(QStringLiteral("AdrDatum"))) date->setFocus();
}

void TWKAdressBand::Activate(QObject* sender) {
  TWKCustomBand::Activate(sender);
  // A band inserted from here goes to the head of the chain.
  if (TWKBandPage* page = Page()) page->ErstePos = 0;
}

// Watches the two labels and the first subject line. A press is acted on and still passed to the
// base class, so the click places the cursor in the subject line as usual. A missing edit gives
// null, which no watched object equals.
bool TWKAdressBand::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    if (watched == toSubject_) AddressToSubject();
    if (watched == toAllSubjects_) AddressToAllSubjects();
    if (watched == Field(QStringLiteral("AdrBetreff1"))) UpdateAddressButtons();
  }
  return TWKCustomBand::eventFilter(watched, event);
}

}  // namespace editor
