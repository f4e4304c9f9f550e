/*
 * Turns address fields and settings into what a form needs for its actions: dial commands,
 * clipboard lines, picture placement, note file names, turnover differences and the fields taken
 * from a phone directory entry. The functions keep no data between calls, so they need no order.
 * Most work only on their arguments and return a value; the exceptions write to the clipboard
 * object or calculate over the customer view they are given. Input that cannot be used, such as a
 * telephone without digits or a blank account, gives an empty result and no message.
 */
#include "masterdata/core/AddressActions.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "ControllArithmetic.h"
#include "ControllTrim.h"
#include "FieldNumbers.h"
#include "masterdata/core/AddressRecord.h"

namespace masterdata {

namespace {

// The setting without a trailing double quote: it closed a quoted command line, and neither a
// URL nor a program name holds it.
QString WithoutClosingQuote(const QString& setting) {
  return setting.endsWith(u'"') ? setting.chopped(1) : setting;
}

bool BeginsWithScheme(const QString& setting) {
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
  return scheme.match(setting).hasMatch();
}

}  // namespace

// Keeps the digits 0 to 9 and any plus sign, and drops the rest: "+49 (30) 12-34" becomes
// "+49301234". The explicit range also leaves out digits of other scripts, which QChar::isDigit
// would accept.
QString DialDigits(const QString& telephone) {
  QString digits;
  for (QChar c : TrimLow(telephone))
    if ((c >= u'0' && c <= u'9') || c == u'+') digits += c;
  return digits;
}

// Tells only whether there is a setting at all. DialCommandFor can still return an empty command
// for it, for instance when the setting is a lone double quote.
bool DialingConfigured(const QString& setting) {
  return !TrimLow(setting).isEmpty();
}

// The setting decides the form: one that begins with a scheme gets the digits appended, so "tel:"
// and "030/12 34" give tel:0301234. Anything else is a program name, and the digits become its
// separate argument. A default DialCommand is returned when there is nothing to dial.
DialCommand DialCommandFor(const QString& setting, const QString& telephone) {
  const QString digits = DialDigits(telephone);
  const QString trimmed = TrimLow(setting);
  if (trimmed.isEmpty() || digits.isEmpty()) return {};
  DialCommand command;
  if (BeginsWithScheme(trimmed)) {
    // Strict mode makes QUrl reject characters that do not belong in a URL, where the tolerant
    // mode would try to correct them.
    const QUrl url(WithoutClosingQuote(trimmed) + digits, QUrl::StrictMode);
    if (!url.isValid()) return {};
    command.kind = DialCommand::Kind::Url;
    command.url = url;
    return command;
  }
  // Trimmed a second time because blanks may stand before the removed quote. The check for an
  // empty name comes after that, since a lone quote leaves nothing.
  command.program = TrimLow(WithoutClosingQuote(trimmed));
  if (command.program.isEmpty()) return {};
  command.kind = DialCommand::Kind::Program;
  command.argument = digits;
  return command;
}

// Empty name lines are left out, but street and town are always added, untrimmed and even when
// empty, so they are the last two lines. An address with only Bezeichn filled gives three lines.
QString ClipboardText(const AddressLines& lines) {
  QStringList text;
  for (const QString* name : {&lines.Anrede, &lines.Bezeichn, &lines.Branche, &lines.Postfach}) {
    const QString trimmed = TrimLow(*name);
    if (!trimmed.isEmpty()) text << trimmed;
  }
  text << lines.Strasse << lines.Ort;
  return text.join(u'\n');
}

// Unlike ClipboardText, this passes on all six lines, empty ones included, so each keeps its
// position. Longer lines are cut at kAddressLineWidth.
void CopyToAddressClipboard(TAddressClipboard& clipboard, const AddressLines& lines) {
  const auto cut = [](const QString& line) { return line.left(kAddressLineWidth); };
  clipboard.CopyLines(cut(lines.Anrede), cut(lines.Bezeichn), cut(lines.Branche),
                      cut(lines.Postfach), cut(lines.Strasse), cut(lines.Ort));
}

ClipboardTakeOver TakeOverFromClipboard(const QString& text, int anschrift12) {
  // The pair has to come first in the pattern: otherwise "\r\n" would count as two breaks and put
  // an empty line after each line.
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  const QStringList lines = text.split(lineBreak);
  const auto line = [&lines](qsizetype n) {
    // n counts from 1. Lines the text does not have come back empty, and anything after the sixth
    // is ignored.
    return n <= lines.size() ? TrimLow(lines[n - 1]) : QString();
  };
  ClipboardTakeOver result;
  result.lines = {line(1), line(2), line(3), line(4), line(5), line(6)};
  result.searchTerm = anschrift12 == 1 ? result.lines.Anrede : result.lines.Bezeichn;
  return result;
}

bool IsLoadablePictureName(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  // A slash after the last dot means that the dot belongs to a folder, as in "pics.d/photo", and
  // the file has no extension.
  if (dot < 0 || fileName.indexOf(u'/', dot) >= 0) return false;
  const QString extension = fileName.mid(dot).toUpper();
  for (const char* loadable : {".BMP", ".ICO", ".WMF", ".EMF", ".JPG"})
    if (extension == QLatin1String(loadable)) return true;
  return false;
}

// Centres the picture in the frame. A picture that fits with a pixel to spare on each side keeps
// its size and is never enlarged. A larger one is scaled by the smaller ratio and then loses 2
// pixels per side length: 400 x 200 in a frame of 102 x 102 has the factor 0.255, which gives 100
// x 49 at position (1, 26). The empty picture is sorted out first because its sides are divisors.
QRect PictureBoxInFrame(const QSize& picture, const QSize& frame) {
  if (picture.isEmpty()) return {};
  QSize box = picture;
  if (picture.width() > frame.width() - 2 || picture.height() > frame.height() - 2) {
    const double f = std::min(double(frame.width()) / picture.width(),
                              double(frame.height()) / picture.height());
    // A very flat or narrow picture can round to 0 or 1 here, and the maximum keeps its side from
    // turning negative.
    const auto side = [f](int length) { return std::max(0, int(std::lround(length * f)) - 2); };
    box = QSize(side(picture.width()), side(picture.height()));
  }
  return QRect(QPoint((frame.width() - box.width()) / 2, (frame.height() - box.height()) / 2), box);
}

// The number becomes a file name, so one with a slash, which would lead into another folder, or
// with a NUL character is refused. Callers have to expect an empty name.
QString NoteFileName(const QString& number, const QString& extension) {
  const QString name = TrimLow(number);
  if (name.isEmpty() || name.contains(u'/') || name.contains(QChar(0))) return {};
  return name + extension;
}

QString NoteFileName(AddressKind kind, const QString& account) {
  switch (kind) {
    case AddressKind::Customer:
      return NoteFileName(account, QStringLiteral(".TXD"));
    case AddressKind::Supplier:
      return NoteFileName(account, QStringLiteral(".TXK"));
    case AddressKind::Staff:
      return NoteFileName(account, QStringLiteral(".TXP"));
  }
  return {};
}

// The extensions here have to agree with those NoteFileName appends, or the dialog would not list
// the notes.
QString NoteFileFilter(AddressKind kind) {
  switch (kind) {
    case AddressKind::Customer:
      return QStringLiteral("|Kundeninfo(*.TXD)|*.TXD");
    case AddressKind::Supplier:
      return QStringLiteral("|Lieferanteninfo(*.TXK)|*.TXK");
    case AddressKind::Staff:
      return QStringLiteral("|Personalinfo(*.TXP)|*.TXP");
  }
  return {};
}

// The comparison ignores case and surrounding blanks. Any other name counts as copied, an empty
// one included.
bool IsCopiedFromOtherAddress(const QString& fieldName) {
  const QString name = TrimLow(fieldName).toLower();
  return name != u"email" && name != u"e-mail" && name != u"url" && name != u"homepage";
}

// Only a blank field gets the beginning of an address to type on; existing text comes back
// unchanged, without trimming.
QString HomepageAfterDoubleClick(const QString& text) {
  return TrimLow(text).isEmpty() ? QStringLiteral("http://www.") : text;
}

// Index 0 to 11 holds the months 1 to 12, so texts[0] compares UmsatzVjMo1 with Umsatzmo1, and
// index 12 holds the whole year.
std::array<QString, 13> TurnoverDifferenceTexts(TVAccess& customer) {
  const auto difference = [&customer](const QString& previousYear, const QString& year) {
    const double percent =
        TControllArithmetic::CalcFields(customer, {}, previousYear, 0, year, 0, 2, 'D');
    return QString::fromStdString(controll::FixedText(percent, 2));
  };
  std::array<QString, 13> texts;
  for (int m = 1; m <= 12; ++m)
    texts[size_t(m - 1)] =
        difference(QStringLiteral("UmsatzVjMo%1").arg(m), QStringLiteral("Umsatzmo%1").arg(m));
  texts[12] = difference(QStringLiteral("UmsatzVJ"), QStringLiteral("Umsatz"));
  return texts;
}

// The field names differ in case between the kinds: suppliers have "key", and only customers have
// "AutoTelefon". Staff get no Branche, Postfach or Homepage. The name of the entry goes into both
// the key field and Bezeichn.
std::vector<PageFieldValue> PhoneDirectoryFields(AddressKind kind,
                                                 const TPhoneDirectoryAddress& address) {
  const bool staff = kind == AddressKind::Staff;
  std::vector<PageFieldValue> fields = {
      {kind == AddressKind::Supplier ? QStringLiteral("key") : QStringLiteral("Key"), address.Name},
      {QStringLiteral("Bezeichn"), address.Name},
      {QStringLiteral("Anrede"), address.Anrede},
  };
  if (!staff) {
    fields.push_back({QStringLiteral("Branche"), address.Firma});
    fields.push_back({QStringLiteral("Postfach"), address.Zusatz});
  }
  fields.push_back({QStringLiteral("Strasse"), address.Strasse});
  fields.push_back({QStringLiteral("Ort"), address.Ort});
  fields.push_back({QStringLiteral("Telefon"), address.Telefon});
  fields.push_back({QStringLiteral("Telefax"), address.Fax});
  fields.push_back({kind == AddressKind::Customer ? QStringLiteral("AutoTelefon")
                                                  : QStringLiteral("Autotelefon"),
                    address.Handy});
  fields.push_back({QStringLiteral("Email"), address.Email, true});
  if (!staff) fields.push_back({QStringLiteral("Homepage"), address.Url, true});
  return fields;
}

}  // namespace masterdata
