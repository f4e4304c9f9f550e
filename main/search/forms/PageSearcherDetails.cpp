// Reading and choosing a record, the details panel with the long texts, and the EAN decoding.
#include <QLineEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <variant>
#include <vector>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "FieldNumbers.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "TextStore.h"
#include "VAccess.h"
#include "VAccessText.h"
#include "projectdata/core/FieldReads.h"
#include "search/forms/PageSearcher.h"

namespace {

const QString kNotFound =
    QStringLiteral("Datensatz nicht gefunden! Fragmentdatei bitte aktualisieren.");

using projects::fields::Real;
using projects::fields::Text;

// Fixed with 2 decimals, right-aligned in a field of width.
QString Fixed(double value, int width) {
  // The width is a minimum: a longer number is not cut, it only pushes past the column.
  return QString::fromStdString(controll::FixedText(value, 2)).rightJustified(width);
}

QString Grouped(double value) {
  return QString::fromStdString(vaccess_text::FormatFloat("#,##0.00", value));
}

// The VAT rate of a material's code; a code outside 1..5 takes the firm's first rate, and 19 %
// when that is not set either.
double VatRate(const TFirmSettings& firm, int64_t code) {
  // Codes 1 to 5 map to slots 0 to 4, so code 3 reads MwStS[2]. A rate of 0 in the slot of a valid
  // code stands as it is; only the fallback on the first slot replaces 0 by 19.
  if (code >= 1 && code <= 5) return firm.MwStS[size_t(code - 1)];
  return firm.MwStS[0] != 0 ? firm.MwStS[0] : 19;
}

using projects::fields::Whole;

// One paragraph of the details panel. The builders below return these and leave the edit alone, so
// AppendLines is the one place that formats text.
struct Line {
  QString text;
  bool red = false;
};

std::vector<Line> MaterialLines(const TVAccess& v, const TFirmSettings& firm) {
  // The two further name fields join with a space only when they hold more than blanks, so a short
  // name gets no trailing gaps.
  QString name = QStringLiteral("Bezeichn.:  ") + Text(v, "Bezeichn");
  for (const char* more : {"Bez2", "Bez3"})
    if (!Text(v, more).trimmed().isEmpty()) name += u' ' + Text(v, more);
  const double verkauf = Real(v, "Verkauf");
  // The sales price is net and the tax is added on top: 100.00 at 19 % gives 100 * 19 / 100 + 100
  // = 119.00.
  const double gross = verkauf * VatRate(firm, Whole(v, "MwSt")) / 100 + verkauf;
  std::vector<Line> lines = {
      {QStringLiteral("Artikel-Nr: ") + Text(v, "M_Konto")},
      {QStringLiteral("Suchbegriff: ") + Text(v, "Key")},
      {name},
      {QStringLiteral("Lieferant:  ") + Text(v, "LiefName")},
      {QStringLiteral("Einkauf:    ") + Fixed(Real(v, "Einkauf"), 10)},
      {QStringLiteral("Verkauf:    ") + Fixed(verkauf, 10)},
      {QStringLiteral("Verkauf inkl. MwSt:  ") + Fixed(gross, 10)},
      {QStringLiteral("Preiseinheit:    ") + Fixed(Real(v, "Preiseinheit"), 10)},
      {QStringLiteral("Lagermenge: ") + Fixed(Real(v, "Lagermenge"), 10)},
      {QStringLiteral("Lieferant:  ") + Text(v, "LiefNr") + u' ' + Text(v, "LiefName")},
  };
  if (!Text(v, "Bestell_Nr").trimmed().isEmpty())
    lines.push_back({QStringLiteral("Bestellnr.: ") + Text(v, "Bestell_Nr")});
  const QString changed = Text(v, "Neudatum").trimmed();
  // A date field without a date can still carry its separators, so after trimming both the empty
  // text and the bare dots count as no price change.
  if (!changed.isEmpty() && changed != QStringLiteral(".  ."))
    lines.push_back({QStringLiteral("Preisänderung:  ") + Text(v, "Neudatum")});
  return lines;
}

std::vector<Line> ServiceLines(const TVAccess& v) {
  // The cost price is not read from the record but summed from the five parts listed above it in
  // the panel: 10, 20, 0, 5 and 0 give 35.00.
  double cost = 0;
  for (const char* part : {"Netto1", "Netto2", "Netto3", "Netto4", "Netto5"}) cost += Real(v, part);
  return {
      {QStringLiteral("Leistungs-Nr: ") + Text(v, "L_Konto")},
      {QStringLiteral("Suchbegriff : ") + Text(v, "Key")},
      {QStringLiteral("Bezeichn.:  ") + Text(v, "Bezeichn") + Text(v, "Bez2")},
      {QStringLiteral("Einheit     :  ") + Text(v, "Einheit")},
      {QStringLiteral("Zeit         : ") + Fixed(Real(v, "Zeit1"), 10)},
      {QStringLiteral("Lohn       : ") + Fixed(Real(v, "Netto1"), 10)},
      {QStringLiteral("Material   : ") + Fixed(Real(v, "Netto2"), 10)},
      {QStringLiteral("Fremdlei.  : ") + Fixed(Real(v, "Netto3"), 10)},
      {QStringLiteral("Geräte     : ") + Fixed(Real(v, "Netto4"), 10)},
      {QStringLiteral("Sonstiges: ") + Fixed(Real(v, "Netto5"), 10)},
      {QStringLiteral("Einstand  : ") + Fixed(cost, 10)},
  };
}

std::vector<Line> DeviceLines(const TVAccess& v) {
  // The record holds the hourly rate only; the rate per minute is derived, so 90.00 an hour shows
  // as 1.50 a minute.
  const double rate = Real(v, "StdSatz");
  return {
      {QStringLiteral("Geräte-Nr: ") + Text(v, "G_Konto")},
      {QStringLiteral("Bezeichn.:  ") + Text(v, "Bezeichn") + Text(v, "Bez2")},
      {QStringLiteral("Einheit :  ") + Text(v, "Einheit")},
      {QStringLiteral("Einstand/Std: ") + Grouped(rate)},
      {QStringLiteral("Einstand/Min: ") + Grouped(rate / 60)},
  };
}

std::vector<Line> ExternalLines(const TVAccess& v) {
  return {
      {QStringLiteral("Fremdleist.-Nr: ") + Text(v, "F_Konto")},
      {QStringLiteral("Bezeichn.:  ") + Text(v, "Bezeichn") + Text(v, "Bez2")},
      {QStringLiteral("Einheit :  ") + Text(v, "Einheit")},
      {QStringLiteral("Einstand:    ") + Fixed(Real(v, "Preis"), 8)},
  };
}

std::vector<Line> WageLines(const TVAccess& v) {
  // The total comes from the record's own field and is not recomputed from the wage and
  // supplements shown above it.
  return {
      {QStringLiteral("Lohnkonto: ") + Text(v, "Konto")},
      {QStringLiteral("Bezeichn.: ") + Text(v, "Bezeichn")},
      {QString(44, u'-')},
      {QStringLiteral("Lohn         : ") + Fixed(Real(v, "Lohn"), 8)},
      {QStringLiteral("Zuschlag%: ") + Fixed(Real(v, "ZulProz"), 8)},
      {QStringLiteral("Zuschlag1:  ") + Fixed(Real(v, "Zul1"), 8)},
      {QStringLiteral("Zuschlag2:  ") + Fixed(Real(v, "Zul2"), 8)},
      {QStringLiteral("Zuschlag3:  ") + Fixed(Real(v, "Zul3"), 8)},
      {QStringLiteral("Gesamt     : ") + Fixed(Real(v, "Gesamt"), 8)},
  };
}

std::vector<Line> AddressLines(const TVAccess& v) {
  std::vector<Line> lines;
  // Two kinds of address line: always keeps its place even when the field is blank, filled leaves
  // the line out. Blanks are trimmed for the test only; the text shown is the field as read.
  auto always = [&](const char* field) { lines.push_back({Text(v, field)}); };
  auto filled = [&](const char* field, bool red = false) {
    if (!Text(v, field).trimmed().isEmpty()) lines.push_back({Text(v, field), red});
  };
  always("Konto");
  always("Key");
  always("Anrede");
  always("Bezeichn");
  filled("Branche");
  filled("Postfach");
  always("Strasse");
  always("Ort");
  always("Telefon");
  filled("Ansprech");
  filled("Telefon1");
  // The internal note is shown only while its switch field reads "True", in any letter case. The
  // switch alone decides, so the note is not tested for being blank.
  if (Text(v, "I_Hinweis").trimmed().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
    lines.push_back({Text(v, "Interner_Hinweis"), true});
  filled("Bemerkung", true);
  filled("Bemerkung1", true);
  return lines;
}

void AppendLines(QTextEdit* edit, const std::vector<Line>& lines) {
  QTextCursor cursor(edit->document());
  cursor.movePosition(QTextCursor::End);
  for (const Line& line : lines) {
    // A new document already has one empty block, which takes the first line. Starting a block
    // only once there is text avoids a blank line at the top, and still puts a second call, such
    // as the one from ShowLongText, on a new line.
    if (!edit->document()->isEmpty()) cursor.insertBlock();
    QTextCharFormat format;
    if (line.red) format.setForeground(Qt::red);
    // Set for every line, because a new block takes over the format of the one before; without it
    // the lines after a red one would turn red too.
    cursor.setBlockCharFormat(format);
    cursor.insertText(line.text, format);
  }
}

}  // namespace

// ---------------------------------------------------------------- reading and choosing

bool TPageSearcher::ReadRecord(char kind, uint32_t position, bool tell) {
  TVAccess& view = View(kind);
  // The view is shared by the details, the choosing and the container, so a read replaces the
  // record they work on. It is cleared first, so after false the caller must not use its fields.
  view.Clear();
  view.SetPosition(position);
  // Position 0 stands for no record and fails without a read; otherwise status 0 means the record
  // was read.
  if (position != 0 && view.GetDirect() == 0) return true;
  if (tell)
    CurrentMessageService().Show(MessageKind::Warning, QStringLiteral("Werkora"), kNotFound);
  return false;
}

void TPageSearcher::ListClicked(Page page) {
  const char kind = CatalogueKindOfPage(page)->Letter;
  // A single click stays quiet when the record does not read and just empties the panel; the
  // message comes only when the user chooses the record.
  if (ReadRecord(kind, lists_[size_t(page)]->SelPosition(), false))
    ShowDetails(kind);
  else
    ClearDetails();
}

void TPageSearcher::ListChosen(Page page) {
  Choose(CatalogueKindOfPage(page)->Letter, lists_[size_t(page)]->SelPosition());
}

void TPageSearcher::Choose(char kind, uint32_t position) {
  // Reading again by position makes sure the view holds this record, whichever way the choice was
  // made, before its number is taken from it.
  if (!ReadRecord(kind, position, true)) return;
  if (kind == 'M') {
    // Choosing a material ends the pending tree check and makes its list usable again, whatever
    // state the check had left it in.
    treeCheck_->stop();
    lists_[MatPage]->setEnabled(true);
  }
  if (kind != 'L') Uebernommen = true;
  const TCatalogueKind* catalogue = CatalogueKind(kind);
  const QString number = Text(View(kind), catalogue->NumberField);
  // Direct mode is tested first and so wins when pick mode is on as well. With neither on, the
  // record goes to the container.
  if (Direktmodus) {
    TUebernahme record;
    record.Art = kind;
    record.Nummer = number;
    record.Menge = 0;
    record.Position = position;
    record.PosNrAn = buttonPosNr_->isChecked();
    ++AnzahlUebernommen;
    if (OnUebernahme) OnUebernahme(*this, record);
  } else if (Auswahlmodus) {
    // The results are filled before accept, since that ends the modal call and the caller reads
    // them straight afterwards.
    ErgArt = kind;
    ErgPos = position;
    ErgNummer = number;
    accept();
  } else {
    // AddToContainer reads the record once more itself, because it is also called without Choose.
    AddToContainer(kind, position);
  }
}

void TPageSearcher::DecodeEAN(char kind) {
  // Meant for 'M' and 'S' only: any other kind would pick the service field here but its own view
  // below.
  QLineEdit* field = Field(kind == 'M' ? "SearchArtNr" : "SearchLeiNr");
  if (!field) return;
  QString text = field->text().trimmed();
  // Emptied before the lookup, so the next scan starts in a clean field whether or not this code
  // is found.
  field->clear();
  // For example "A010203B" becomes "01.02.03". Input of any other length is looked up just as
  // typed, so a number entered by hand works too.
  if (text.size() == 8) {
    // The scanner's code carries a check character at both ends; the inner six are ab.cd.ef.
    const QString inner = text.mid(1, 6);
    text = inner.left(2) + u'.' + inner.mid(2, 2) + u'.' + inner.mid(4, 2);
  }
  TVAccess& view = View(kind);
  view.Clear();
  view.SetFieldValue(CatalogueKind(kind)->NumberField, text.toStdString());
  // The lookup depends on index 0 being ordered by the number field in both catalogues.
  view.SetIndexNumber(0);
  // Only the position is passed on; Choose then reads the record by it. A number that is not found
  // ends here without a message.
  if (view.GetEqual() == 0) Choose(kind, view.Position());
}

// ---------------------------------------------------------------- details

void TPageSearcher::ClearDetails() {
  infoEdit_->clear();
}

void TPageSearcher::ShowDetails(char kind) {
  infoEdit_->clear();
  // Nothing is read here: the view must already hold the record, as after a successful ReadRecord.
  const TVAccess& view = View(kind);
  switch (kind) {
    case 'M':
      AppendLines(infoEdit_, MaterialLines(view, controll_.Firm().Settings));
      ShowLongText('M', Text(view, "M_Konto"));
      break;
    case 'S':
      AppendLines(infoEdit_, ServiceLines(view));
      ShowLongText('S', Text(view, "L_Konto"));
      break;
    case 'G':
      AppendLines(infoEdit_, DeviceLines(view));
      break;
    case 'F':
      AppendLines(infoEdit_, ExternalLines(view));
      break;
    case 'L':
      AppendLines(infoEdit_, WageLines(view));
      break;
    default:
      AppendLines(infoEdit_, AddressLines(view));
      break;
  }
  // The appended text may be longer than the panel; moving the cursor to the start shows the
  // record's first lines and not the end of its long text.
  infoEdit_->moveCursor(QTextCursor::Start);
}

void TPageSearcher::ShowLongText(char kind, const QString& number) {
  // Has to come before ltxn_ and ltx_ are dereferenced below.
  OpenTreeTables();
  std::vector<Line> lines = {{QString(25, u'-')}};
  const QString letter(QChar::fromLatin1(kind));
  const TextStore store;
  QTextDocument doc;
  // The formatted text is preferred, and the plain one is loaded into the same document only when
  // that fails. A missing formatted text is not reported; an error from the plain load is.
  if (!store.LoadRTFText(*ltxn_, letter, {}, {}, number.trimmed(), {}, doc)) {
    const TextLoadResult plain =
        store.LoadPlainText(*ltx_, letter, {}, {}, number.trimmed(), {}, doc);
    if (!plain.error.isEmpty())
      CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Werkora"), plain.error);
  }
  // Even an empty document has one block, which would add a blank line. Only each block's text is
  // taken, so fonts and colours of the formatted text are dropped.
  if (!doc.isEmpty()) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
      lines.push_back({block.text()});
  }
  // The dashed line is appended even when no long text was found.
  AppendLines(infoEdit_, lines);
}
