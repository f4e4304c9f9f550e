/*
 * Works out what a position band shows and stores: text and number rules are plain functions,
 * while the record rules drive the views they are handed. NewPositionNumber sees the chain through
 * a reader such as the one ChainReader builds. CheckDuplicateNumber notes lot and title, then
 * Check and AskForNumber call each other until the number is settled. The buffer and position of
 * pos are shared by these steps, so the keys are noted before the search clears them.
 * RekeyNewTexts expects the final number already in that buffer.
 */
#include "editor/core/PosBandRules.h"

#include <QTextDocument>

#include "ControllKeys.h"
#include "MessageService.h"
#include "TextStore.h"
#include "VAccess.h"
#include "projectdata/core/ChainEdit.h"
#include "projectdata/core/FieldReads.h"

namespace editor {

namespace {

const QString kCaption = QStringLiteral("Werkora");
constexpr int kLineLength = 40;

using projects::fields::Text;
using projects::fields::Trimmed;

void SetText(TVAccess& view, const char* field, const QString& value) {
  view.SetFieldValue(field, value.toStdString());
}

QChar Letter(const QString& text) {
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() ? QChar(u' ') : trimmed.front();
}

// Dereferences check.messages without a test, so the service must be set whenever a check may ask
// the user, that is, when retry is false.
void Information(const DuplicateCheck& check, const QString& text) {
  check.messages->Show(MessageKind::Information, kCaption, text);
}

}  // namespace

// ---- Short text

ShortTextSplit SplitShortText(const QStringList& lines) {
  ShortTextSplit split;
  split.lines = lines;
  const QString text = lines.join(QStringLiteral("\r\n")).left(255);
  if (!text.isEmpty() && !lines.isEmpty() && lines.front().size() > kLineLength) {
    QString flat = text;
    // A line break is CR plus LF: CR turns into a blank and LF goes, so a break costs one
    // character and the words on both sides stay apart.
    flat.replace(u'\r', u' ').remove(u'\n');
    if (flat.size() > kLineLength && flat[kLineLength] == u' ') {
      split.lines = QStringList{flat.left(kLineLength), flat.mid(kLineLength + 1)};
    } else {
      // p is 1-based: the last blank at or before the 41st character.
      qsizetype p = flat.lastIndexOf(u' ', kLineLength) + 1;
      // No blank gives p = 0 and a blank in first place gives p = 1, which would leave the first
      // line empty, so both cut hard after 40. With the last blank at index 35, p is 36: the first
      // line takes 35 characters and the second starts with that blank, which posBez2 trims off.
      if (p < 2) p = kLineLength + 1;
      split.lines = QStringList{flat.left(p - 1), flat.mid(p - 1)};
    }
  }
  if (split.lines.size() < 2) {
    split.fits = text.trimmed().size() <= kLineLength;
    split.posBez1 = text.trimmed().left(kLineLength);
  } else {
    split.fits = split.lines[0].size() <= kLineLength &&
                 split.lines[1].trimmed().size() <= kLineLength &&
                 split.lines.mid(2).join(QString()).trimmed().isEmpty();
    split.posBez1 = split.lines[0].left(kLineLength);
    split.posBez2 = split.lines[1].trimmed().left(kLineLength);
  }
  return split;
}

// ---- Numbers

ChainReadFn ChainReader(TVAccess& chain) {
  // The returned reader holds chain by reference: the view must outlive it, and reading a nonzero
  // position moves the view and replaces its buffer.
  return [&chain](uint32_t position) {
    ChainRecordInfo info;
    if (position == 0) return info;
    chain.SetPosition(position);
    if (chain.GetDirect() != 0) return info;
    info.found = true;
    info.kz = Letter(Text(chain, "KZ"));
    info.kennung = Letter(Text(chain, "KENNUNG"));
    info.losNr = Text(chain, "LOSNR");
    info.titelNr = Trimmed(chain, "TITELNR");
    info.posNr = Trimmed(chain, "POSNR");
    const int64_t vor = projects::fields::Whole(chain, "VOR");
    info.vor = vor > 0 ? uint32_t(vor) : 0;
    return info;
  };
}

NewNumber NewPositionNumber(const ChainReadFn& read, uint32_t anchor, int positionStep) {
  ChainRecordInfo record = read(anchor);
  if (record.found && record.kennung == u'Z') record = read(record.vor);

  NewNumber result;
  QString base = QStringLiteral("000");
  // Fills lot, title and base from r, or answers false and changes nothing. A lot leaves the title
  // empty; a lot "01" gives the base "01.000".
  const auto take = [&](const ChainRecordInfo& r) {
    if (r.kz == u'L') {
      result.losNr = r.losNr;
      base = r.losNr.trimmed() + QStringLiteral(".000");
    } else if (r.kz == u'P') {
      result.losNr = r.losNr;
      result.titelNr = r.titelNr;
      base = r.posNr;
    } else if (r.kz == u'T') {
      result.losNr = r.losNr;
      result.titelNr = r.titelNr;
      base = r.titelNr + QStringLiteral(".000");
    } else {
      return false;
    }
    return true;
  };
  if (record.found && !take(record)) {
    // Reached when the anchor is neither lot, position nor title. If the record before it does not
    // help either, lot and title stay empty and the base stays "000".
    const ChainRecordInfo before = read(record.vor);
    // Only a position or a title before it gives the number; a lot there counts as nothing.
    if (before.found && (before.kz == u'P' || before.kz == u'T')) take(before);
  }

  result.number = ChainEdit::StepNumber(kStepUp, base, base, 1, positionStep).trimmed();
  if (result.number.size() > 10) {
    result.number = QStringLiteral("001?");
    result.tooLong = true;
  }
  return result;
}

SupplementNumber SupplementedNumber(const QString& number) {
  if (number.startsWith(u'N')) return {number, false};
  // Ten characters is the limit and the mark takes one: "123456789" becomes "N123456789", while a
  // number of ten stays as it is.
  if (number.size() > 9) return {number, true};
  return {QChar(u'N') + number, false};
}

// ---- Display

NumberColours NumberColoursOf(int tendered, bool bold, bool supplement, int mobile) {
  NumberColours colours;
  colours.background = mobile == 1  ? QColor(0x00, 0xFF, 0xFF)
                       : supplement ? QColor(0xC0, 0xC0, 0xC0)
                                    : QColor(Qt::white);
  colours.blueFont = tendered > 0;
  colours.bold = tendered > 0 && bold;
  return colours;
}

QString QuantityMask(const QString& unit) {
  static const QString kThree = QStringLiteral("#,###,###.###");
  static const QString kTwo = QStringLiteral("#,###,###.##");
  if (unit.isEmpty()) return kThree;
  // The first character alone decides, in upper case: "kg" gives K and three decimals, "m2" gives
  // M and two.
  const QChar c = unit.front().toUpper();
  return QStringLiteral(" %CGKT").contains(c) ? kThree : kTwo;
}

bool PrintStateCalculated(int printState) {
  return printState != 1 && printState < 10;
}

PrintStateLook PrintStateLookOf(int printState) {
  PrintStateLook look;
  // Common part of the states with a type label. It leaves the second label empty and not removed,
  // so a case that differs sets that after the call.
  const auto shows = [&](const char* type, bool totalVisible) {
    look.changesLabels = true;
    look.typeLabel = QString::fromUtf8(type);
    look.totalVisible = totalVisible;
    look.tall = true;
  };
  switch (printState) {
    case 0:
      look.changesLabels = true;
      look.removesTypeLabel = true;
      look.removesSecondLabel = true;
      break;
    case 2:
      shows("Menge/Einheit", false);
      break;
    case 3:
      shows("alternativ", false);
      look.secondLabel = QStringLiteral("E.P.");
      break;
    case 4:
      shows("Lohn/Mat. getrennt", true);
      break;
    case 5:
      shows("pauschal", true);
      look.removesSecondLabel = true;
      break;
    case 7:
      shows("eventual", false);
      look.secondLabel = QStringLiteral("E.P.");
      break;
    default:
      break;
  }
  return look;
}

// ---- Duplicate numbers

namespace {

// Copies of lot and title as the buffer held them, because Check clears that buffer and needs both
// for comparing and for refilling it.
struct NotedKeys {
  QString losNr;
  QString titelNr;
};

bool Check(TVAccess& pos, const DuplicateCheck& check, const NotedKeys& noted, QString& number,
           QString& numberAtEntry, bool retry);

// The record on key 1 is a position of the project under that number.
bool SameNumber(const TVAccess& pos, const QString& projectNo, const QString& number) {
  return Letter(Text(pos, "KZ")) == u'P' && Trimmed(pos, "KOMMNR") == projectNo.trimmed() &&
         Trimmed(pos, "POSNR") == number.trimmed();
}

// Asks until the band has a unique number, took back its number at entry or is to be deleted.
void AskForNumber(TVAccess& pos, const DuplicateCheck& check, const NotedKeys& noted,
                  QString& number, QString& numberAtEntry) {
  for (;;) {
    // The caption shows number, so after a rejected answer the user sees the one just refused.
    // Without an ask function the reply counts as cancelled.
    const std::optional<QString> reply =
        check.ask ? check.ask(QStringLiteral("Doppelte Pos.-Nr. (") + number + u')',
                              QStringLiteral("Geben Sie eine andere Pos.-Nr. ein."), numberAtEntry)
                  : std::nullopt;
    const QString answer = reply ? reply->trimmed() : QString();
    if (!reply && !check.automaticNumbering) {
      Information(check, QStringLiteral("Löschen Sie die angelegte Position."));
      number = QStringLiteral("???");
      return;
    }
    if (reply && !answer.isEmpty() && answer != numberAtEntry && answer.size() <= 10) {
      number = answer;
      // With retry true this nested check only answers and does not open a second question inside
      // the first.
      if (Check(pos, check, noted, number, numberAtEntry, true)) {
        numberAtEntry = answer;
        return;
      }
      continue;
    }
    if (!numberAtEntry.isEmpty()) {
      // Reached by an empty, unchanged or overlong answer, or by a cancel under automatic
      // numbering. The number at entry is restored without another check.
      number = numberAtEntry;
      Information(check,
                  answer.size() > 10
                      ? QStringLiteral("Die Positionsnummer darf 10 Stellen nicht überschreiten.")
                      : QStringLiteral("Die Positionsnummer wurde nicht geändert."));
      return;
    }
  }
}

bool Check(TVAccess& pos, const DuplicateCheck& check, const NotedKeys& noted, QString& number,
           QString& numberAtEntry, bool retry) {
  pos.Clear();
  pos.SetIndexNumber(1);
  SetText(pos, "KZ", QStringLiteral("P"));
  SetText(pos, "KOMMNR", TControllKeys::LeftJustify(check.projectNo, 10));
  // From the number's first record: a lot or title stored empty sorts before its blank-padded
  // form, so a search from the band's own lot and title could pass a duplicate by.
  SetText(pos, "LOSNR", QString());
  SetText(pos, "TITELNR", QString());
  SetText(pos, "POSNR", TControllKeys::JustifyKey(number, 10));
  pos.SetFieldValue("ART", int64_t(0));

  bool unique = true;
  // Key 1 holds a number's records together: the walk ends where the number changes.
  for (int16_t status = pos.GetGreaterOrEqual();
       status == 0 && SameNumber(pos, check.projectNo, number); status = pos.GetNext()) {
    // Without the test on ownPosition a saved position would be reported as its own duplicate.
    // Equal numbers in another lot or title are allowed, and the walk goes on past them.
    const bool duplicate = pos.Position() != check.ownPosition &&
                           Trimmed(pos, "LOSNR") == noted.losNr.trimmed() &&
                           Trimmed(pos, "TITELNR") == noted.titelNr.trimmed();
    if (!duplicate) continue;
    unique = false;
    // The result stays false even when the user types a free number, which tells the caller that
    // number may have changed. The asking can move the view through its nested check, so the walk
    // cannot resume and stops here.
    if (!retry) AskForNumber(pos, check, noted, number, numberAtEntry);
    break;
  }

  pos.SetIndexNumber(0);
  if (check.ownPosition != 0) {
    pos.SetPosition(check.ownPosition);
    pos.GetDirect();
  } else {
    pos.Clear();
    SetText(pos, "LOSNR", noted.losNr);
    SetText(pos, "TITELNR", noted.titelNr);
    SetText(pos, "POSNR", TControllKeys::JustifyKey(number, 10));
  }
  return unique;
}

}  // namespace

bool CheckDuplicateNumber(TVAccess& pos, const DuplicateCheck& check, QString& number,
                          QString& numberAtEntry, bool retry) {
  // Read before Check runs, since Check starts by clearing this buffer.
  const NotedKeys noted{Text(pos, "LOSNR"), Text(pos, "TITELNR")};
  return Check(pos, check, noted, number, numberAtEntry, retry);
}

// ---- Texts of a new band

int16_t RekeyNewTexts(const TextStore& store, TVAccess& rich, TVAccess& plain, const TVAccess& pos,
                      const QTextDocument* bandText) {
  const QString kommNr = Text(pos, "KOMMNR");
  const QString losNr = Text(pos, "LOSNR");
  const QString titelNr = Text(pos, "TITELNR");
  const QString posNr = Text(pos, "POSNR");
  QString kind = Text(pos, "KENNUNG");
  if (kind.isEmpty()) kind = QStringLiteral(" ");
  const bool hasText = bandText && !bandText->isEmpty();

  int16_t failed = 0;
  for (TVAccess* view : {&rich, &plain}) {
    const TextSaveResult moved =
        store.MoveText(*view, kind, losNr, titelNr, kPlaceholderNumber, posNr, kommNr);
    if (moved.Ok()) continue;
    // Kept even if saving the band's text below succeeds, so a nonzero answer does not by itself
    // mean that the text is missing.
    failed = moved.status;
    // The band holds the text the user sees: it goes under the number, and the placeholder
    // records must not wait for the next new position.
    if (hasText) {
      const TextSaveResult saved =
          view == &rich
              ? store.SaveRTFText(*view, kind, losNr, titelNr, posNr, kommNr, *bandText)
              : store.SavePlainText(true, *view, kind, losNr, titelNr, posNr, kommNr, *bandText);
      if (!saved.Ok() && saved.outcome != TextSaveResult::Empty) failed = saved.status;
    }
    if (const int16_t status =
            TextStore::DeletePlainText(*view, kind, losNr, titelNr, kPlaceholderNumber, kommNr);
        status != 0)
      failed = status;
  }
  return failed;
}

}  // namespace editor
