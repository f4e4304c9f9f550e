/*
 * Inserts, deletes and renumbers the records of a doubly linked chain in which each record names
 * its neighbours by their physical positions. All steps share one chain view, whose reads replace
 * its buffer, so values are copied into locals before the cursor moves and a record is read again
 * before it is changed. An insertion renumbers first, then stores the record and finally links the
 * neighbours to it. A deletion links the neighbours past the record, deletes it and renumbers
 * last. RenumberPositions takes each new number from StepNumber and works in two passes, with a
 * mark on the positions in between.
 */
#include "projectdata/core/ChainEdit.h"

#include <algorithm>
#include <vector>

#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/ChainMarks.h"
#include "projectdata/core/ChainRecords.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace editor {

namespace {

const QString kCaption = QStringLiteral("Werkora");
using chainrecords::DeleteAt;
using chainrecords::kNoRecord;
using chainrecords::Letter;
using chainrecords::PositionField;
using chainrecords::ReadAt;
// A using declaration cannot rename a function, so a constant pointer gives SetPositionField its
// short name here.
constexpr auto SetPosition = &chainrecords::SetPositionField;
using chainrecords::StoreLink;
// LinkNewRecord's own answer for an unknown record letter, not a status that the engine returned.
constexpr int16_t kKindNotStored = 99;

using projects::fields::Text;
using projects::fields::Trimmed;

void SetText(TVAccess& view, const char* field, const QString& value) {
  view.SetFieldValue(field, value.toStdString());
}

bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

void Error(MessageService& messages, const QString& text) {
  messages.Show(MessageKind::Error, kCaption, text);
}

}  // namespace

ChainEdit::ChainEdit(TVAccess& chain, TVAccess& head, ChainEditHooks& hooks,
                     MessageService& messages)
    : chain_(chain), head_(head), hooks_(hooks), messages_(messages) {}

uint32_t ChainEdit::FirstPosition() const {
  return PositionField(head_, "ERSTEPOS");
}

int16_t ChainEdit::WriteFirstPosition(uint32_t position) {
  const uint32_t before = FirstPosition();
  SetPosition(head_, "ERSTEPOS", position);
  const int16_t status = head_.Update();
  if (status != 0) {
    // After a failed store the buffer would still hold the new value. Setting the old one back
    // lets FirstPosition go on answering what is stored.
    SetPosition(head_, "ERSTEPOS", before);
    return status;
  }
  // The store ended the record's lock; the open document keeps it.
  head_.GetDirect(btrieve::op::kBiasSingleNoWait);
  hooks_.FirstRecordChanged(position);
  return 0;
}

int16_t ChainEdit::LinkNewRecord(uint32_t anchor, uint32_t* position) {
  if (position) *position = 0;
  TVAccess& v = chain_;
  const uint32_t first = FirstPosition();
  const bool behindAnchor = anchor != 0;

  // Renumbering first makes room for the new position's number.
  const int16_t anchorRead = ReadAt(v, anchor);
  // Only a real anchor that cannot be read ends the call. Without an anchor the status merely
  // selects where the renumbering below starts.
  if (behindAnchor && anchorRead != 0) return anchorRead;
  if (renumbering_) {
    if (anchorRead == 0)
      RenumberPositions(kStepUp, PositionField(v, "NAECHST"));
    else if (first != 0)
      RenumberPositions(kStepUp, first);
  }

  uint32_t next = first, previous = 0;
  QString lot, title;
  if (behindAnchor) {
    // The renumbering has moved the cursor, so the anchor is read again before its link, lot and
    // title are taken.
    const int16_t status = ReadAt(v, anchor);
    if (status != 0) return status;
    next = PositionField(v, "NAECHST");
    previous = anchor;
    lot = Text(v, "LOSNR");
    title = Trimmed(v, "TITELNR");
  }

  // The hook fills the whole record buffer, so the anchor's values were saved before it and the
  // links and the project number are set after it.
  hooks_.FillRecord(v);
  SetPosition(v, "VOR", previous);
  // A new record inherits lot and title of the record it follows.
  if (Trimmed(v, "LOSNR").isEmpty()) SetText(v, "LOSNR", TControllKeys::LeftJustify(lot, 2));
  if (Trimmed(v, "TITELNR").isEmpty()) SetText(v, "TITELNR", TControllKeys::JustifyKey(title, 10));

  QChar kind = Letter(v, "KZ");
  // A blank letter is handled like X in the choices below. The record's own KZ is not changed by
  // this.
  if (kind == u' ') kind = u'X';
  const bool subtotal = Letter(v, "KENNUNG") == u'Z';
  QString number;
  bool numbered = true;
  // The zeros are placeholders: the record's position, which replaces them for most of these
  // kinds, is known only after the insert. A position that is no subtotal keeps the number the
  // hook gave it.
  switch (kind.unicode()) {
    case u'A':
    case u'B':
    case u'R':
    case u'V':
    case u'X':
      number = QStringLiteral("000000");
      break;
    case u'L':
      number = QStringLiteral("0000");
      break;
    case u'T':
      number = QStringLiteral("00000");
      break;
    case u'P':
      number = subtotal ? QStringLiteral("000000") : Trimmed(v, "POSNR");
      break;
    default:
      numbered = false;
  }
  SetText(v, "KOMMNR", TControllKeys::LeftJustify(projectNo_, 10));
  SetPosition(v, "NAECHST", next);
  SetPosition(v, "SELBST", 0);
  // Leaves before the insert, so no record of an unknown kind gets into the table.
  if (!numbered) return kKindNotStored;
  SetText(v, "POSNR", TControllKeys::JustifyKey(number, 10));

  int16_t status = v.Insert();
  if (status != 0) return status;
  const uint32_t p = v.Position();

  // Records that are no positions keep their own position as their number, which keeps key 0
  // unique.
  SetPosition(v, "SELBST", p);
  const QString blanks(10, u' ');
  const QString own = TControllKeys::JustifyKey(QString::number(p), 10);
  // A lot is identified by its lot number alone and a title by lot and title, so the fields below
  // that level are blanked.
  if (kind == u'L') {
    SetText(v, "KZ", QStringLiteral("L"));
    SetText(v, "TITELNR", blanks);
    SetText(v, "POSNR", blanks);
  } else if (kind == u'T') {
    SetText(v, "KZ", QStringLiteral("T"));
    SetText(v, "POSNR", blanks);
  } else if (kind != u'P' || subtotal) {
    SetText(v, "POSNR", own);
  }
  status = v.Update();
  if (status != 0) {
    // No neighbour points to the new record yet, so deleting it is enough to undo the insertion.
    DeleteAt(v, p);
    return status;
  }

  // The neighbours: the anchor or the project record before, the next record after.
  status = behindAnchor ? StoreLink(v, anchor, "NAECHST", p) : WriteFirstPosition(p);
  if (status != 0) {
    DeleteAt(v, p);
    return status;
  }
  if (next != 0) {
    status = StoreLink(v, next, "VOR", p);
    if (status != 0) {
      // The record before already points to the new one. Its link goes back to the old follower
      // before the new record is deleted, so the chain does not lead to a deleted record.
      if (behindAnchor)
        StoreLink(v, anchor, "NAECHST", next);
      else
        WriteFirstPosition(first);
      DeleteAt(v, p);
      return status;
    }
  }

  if (position) *position = p;
  // Storing the links moved the cursor, and the hook may move it too. The record is therefore read
  // once for the hook and once more for the caller.
  ReadAt(v, p);
  hooks_.AfterInsert(p);
  ReadAt(v, p);
  return 0;
}

// Example: in the chain 10, 20, 30, deleting 20 first sets NAECHST of 10 to 30, then VOR of 30 to
// 10, and only then removes 20. The deletion comes after the links because those can be undone by
// writing the old values again.
int16_t ChainEdit::DeleteRecord(uint32_t selbst) {
  TVAccess& v = chain_;
  int16_t status = ReadAt(v, selbst);
  if (status != 0) return status;
  const bool letters = HasLetters(Trimmed(v, "POSNR"));
  const QChar kind = Letter(v, "KZ");
  const bool group = kind == u'L' || kind == u'T';
  const uint32_t previous = PositionField(v, "VOR");
  const uint32_t next = PositionField(v, "NAECHST");

  // A record without a readable predecessor is the first.
  const bool wasFirst = ReadAt(v, previous) != 0;
  if (wasFirst) {
    status = WriteFirstPosition(next);
  } else {
    // The view stands on the predecessor here, because the read that decided wasFirst succeeded.
    SetPosition(v, "NAECHST", next);
    status = v.Update();
  }
  if (status != 0) return status;
  const auto relinkPrevious = [&] {
    if (wasFirst)
      WriteFirstPosition(selbst);
    else
      StoreLink(v, previous, "NAECHST", selbst);
  };

  bool renumber = renumbering_;
  const bool nextRead = ReadAt(v, next) == 0;
  if (nextRead) {
    const QChar nextKind = Letter(v, "KZ");
    // Behind a lot or title, or in front of one, there is no run of positions that the deletion
    // has left a gap in.
    if (nextKind == u'L' || nextKind == u'T' || group) renumber = false;
    // Removing "01a" in front of "02" frees no whole number, so the positions behind it keep
    // theirs.
    if (nextKind == u'P' && letters) renumber = false;
    SetPosition(v, "VOR", previous);
    status = v.Update();
    if (status != 0) {
      relinkPrevious();
      return status;
    }
  }

  status = DeleteAt(v, selbst);
  if (status != 0) {
    if (nextRead) StoreLink(v, next, "VOR", selbst);
    relinkPrevious();
    return status;
  }
  hooks_.RecordDeleted(v);
  // RenumberPositions takes its anchor number from the view's buffer, so nothing should be read
  // between the deletion and this call. At the end of the chain next is 0 and it returns at once.
  if (renumber) RenumberPositions(kStepDown, next);
  hooks_.ChainChanged(v);
  // Switching renumbering off thus lasts for one successful deletion. The failing returns above
  // leave the setting as it was.
  renumbering_ = true;
  return 0;
}

// Two passes are needed because numbers overlap on the way: stepping 01, 02, 03 up turns 01 into
// 02 while the old 02 is still stored. The first pass stores each new number with a mark, and the
// second removes the marks.
void ChainEdit::RenumberPositions(int direction, uint32_t startPos) {
  if (startPos == 0) return;
  TVAccess& v = chain_;
  // Has to be taken before the next read, which replaces the buffer.
  const QString anchor = Text(v, "POSNR");
  if (ReadAt(v, startPos) != 0) return;
  QChar kind = Letter(v, "KZ");
  // The run may start at an X or B record, but the loops below step over it. Any other kind except
  // P ends the call without a change.
  if (kind == u'X' || kind == u'B') kind = u'P';
  if (kind != u'P') return;
  const QString lot = Trimmed(v, "LOSNR");
  const QString title = Trimmed(v, "TITELNR");
  const auto inGroup = [&] { return Trimmed(v, "LOSNR") == lot && Trimmed(v, "TITELNR") == title; };
  const auto isPosition = [&] { return Letter(v, "KZ") == u'P' && Letter(v, "KENNUNG") != u'Z'; };
  // The search for a duplicate switches to key 1, so the caller's key is remembered and set again
  // at both ends of the run.
  const int index = v.IndexNumber();
  const bool anchorLetters = HasLetters(anchor);

  struct Stepped {
    uint32_t position;
    QString before, after;
  };
  std::vector<Stepped> stepped;
  int count = 0;
  projects::VAccessChainSource source(v);
  projects::ChainWalker first(source, startPos);
  while (first.Next() && inGroup()) {
    if (!isPosition()) continue;
    const uint32_t at = first.Current().position;
    const QString current = Trimmed(v, "POSNR");
    bool allowed = true;
    // With an anchor free of letters, a number such as "12a" is reported and kept, though still
    // counted. Numbers starting with N are exempt, because StepNumber drops the N.
    if (!current.isEmpty() && !current.startsWith(u'N') && !anchorLetters && HasLetters(current)) {
      Error(messages_,
            QStringLiteral("Alphanummerische Position gefunden.\rUmnummerieren der Position \"") +
                current + QStringLiteral("\" nicht möglich."));
      allowed = false;
    }
    ++count;
    const QString after = allowed ? StepNumber(direction, current, anchor, count) : current;
    const QString key = TControllKeys::JustifyKey(after, 10);

    int16_t status = 0;
    // Going down, the target number must be free: 04 can become 03 only when no other position of
    // the title holds 03. In a gapless run the position before has just given it up. The search
    // moves the cursor, hence the read back to the position afterwards.
    if (direction == kStepDown) {
      v.SetIndexNumber(1);
      SetText(v, "POSNR", key);
      if (v.GetGreaterOrEqual() == 0 && inGroup() && Trimmed(v, "POSNR") == after.trimmed() &&
          Letter(v, "KZ") == u'P') {
        messages_.Show(
            MessageKind::Information, kCaption,
            QStringLiteral("Komplette Umnummerierung wegen Nummerndopplung nicht möglich!\r"
                           "Überprüfen Sie ab Position ") +
                current + QStringLiteral(" die Nummerierung."));
        // Ends only the first pass. Positions stepped so far keep their new numbers, and the
        // second pass takes off their marks.
        break;
      }
      status = ReadAt(v, at);
    }
    if (status == 0) {
      SetText(v, "POSNR", key);
      SetRenumberMark(v);
      status = v.Update();
    }
    if (status != 0) {
      // Numbers and marks as before the run, so that no position stays marked or doubled. What a
      // stepped position owns waits in the parked series under its new number: it comes back
      // under the old one as after a second pass, last stepped first.
      for (auto s = stepped.rbegin(); s != stepped.rend(); ++s) {
        if (ReadAt(v, s->position) != 0) continue;
        SetText(v, "POSNR", TControllKeys::JustifyKey(s->before, 10));
        ClearRenumberMark(v);
        if (v.Update() == 0)
          hooks_.PositionRenumbered(Text(v, "LOSNR"), Text(v, "TITELNR"),
                                    TControllKeys::JustifyKey(s->after, 10), v, 1);
      }
      v.SetIndexNumber(index);
      Error(messages_, QStringLiteral("Es ist ein Problem beim Umnummerieren aufgetreten.\r\n\r\n"
                                      "Betroffene Position: ") +
                           current + QStringLiteral(" -> ") + after.trimmed() +
                           QStringLiteral("\r\nStatus: ") + QString::number(status));
      return;
    }
    // Recorded only after a successful store, so the way back touches exactly the positions that
    // were changed.
    stepped.push_back({at, current, after});
    hooks_.PositionRenumbered(Text(v, "LOSNR"), Text(v, "TITELNR"),
                              TControllKeys::JustifyKey(current, 10), v, 0);
  }

  // The marks come off again. A parked record keeps its park mark.
  projects::ChainWalker second(source, startPos);
  while (second.Next() && inGroup()) {
    if (!isPosition() || !HasRenumberMark(v)) continue;
    ClearRenumberMark(v);
    const int16_t status = v.Update();
    if (status != 0) {
      Error(
          messages_,
          QStringLiteral("Es ist ein Problem beim Umnummerieren aufgetreten. Das hat zur Folge,\r\n"
                         "dass Sie doppelte Positionsnummern im Projekt haben. Sie sollten die\r\n"
                         "betroffene(n) Position(en) manuell korrigieren, da die weitere Arbeit\r\n"
                         "in diesem Projekt zu Fehlern führen kann.\r\n\r\nBetroffene Position: ") +
              Trimmed(v, "POSNR") + QStringLiteral("\r\nStatus: ") + QString::number(status));
      break;
    }
    hooks_.PositionRenumbered(Text(v, "LOSNR"), Text(v, "TITELNR"), Text(v, "POSNR"), v, 1);
  }
  v.SetIndexNumber(index);
}

// Steps only the digits behind the last dot: one up from "1.09" gives "1.10", and one down from
// "10" gives "09", since the width is kept. With a step of 100, the anchor "01" and count 3, the
// result is 1 + 30, "31".
QString ChainEdit::StepNumber(int direction, const QString& current, const QString& anchor,
                              int count, int positionStep) {
  const bool fromAnchor = positionStep == 100 || positionStep == 99;
  QString text = fromAnchor ? anchor : current;
  if (!text.isEmpty()) {
    // "N05b" is reduced to "05" before it is stepped. If no digit is left, as with "abc", current
    // is answered unchanged.
    text.remove(u'N');
    while (!text.isEmpty() && !IsDigit(text.back())) text.chop(1);
    if (text.isEmpty()) {
      text = current;
    } else {
      const qsizetype dot = text.lastIndexOf(u'.');
      const QString tail = text.mid(dot + 1);
      // A right-justified number keeps its blanks, a zero-filled one its zeros.
      QChar fill = u'0';
      for (qsizetype i = 0; i + 1 < tail.size(); ++i) {
        if (tail[i] == u' ') {
          fill = u' ';
          break;
        }
        if (tail[i] != u'0') break;
      }
      // Characters before the last run of digits stay as a prefix: "A7" becomes "A8". "A9" becomes
      // "A10", as the fill count is held at zero and the text may grow.
      qsizetype start = tail.size();
      while (start > 0 && IsDigit(tail[start - 1])) --start;
      const QString prefix = tail.left(start);
      bool valid = false;
      qint64 value = tail.mid(start).toInt(&valid);
      if (!valid) value = 0;
      const qint64 step = positionStep == 100  ? qint64(count) * 10
                          : positionStep == 99 ? count
                                               : positionStep;
      if (direction == kStepUp)
        value += step;
      else if (direction == kStepDown)
        value -= step;
      const QString digits = QString::number(value);
      const qsizetype fillCount = tail.size() - prefix.size() - digits.size();
      text =
          text.left(dot + 1) + prefix + QString(std::max<qsizetype>(fillCount, 0), fill) + digits;
    }
  }
  // A position without any number starts at "01".
  if (text.isEmpty()) text = QStringLiteral("01");
  if (text.size() > 10) {
    // Nine blanks and "9" stepped up give eleven characters. Dropping one blank brings the text
    // back to the key's width of ten.
    const qsizetype blank = text.indexOf(u' ');
    if (blank >= 0)
      text.remove(blank, 1);
    else
      text = QChar(u'?') + text.mid(1);
  }
  return text;
}

// Only ASCII letters count, so an umlaut is not taken for a letter.
bool ChainEdit::HasLetters(const QString& s) {
  return std::any_of(s.begin(), s.end(),
                     [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); });
}

bool ChainEdit::NumberExists(TVAccess& check, QChar kind, const QString& kommNr,
                             const QString& losNr, const QString& titelNr, const QString& posNr) {
  QString title = titelNr, number = posNr;
  if (kind == u'L') {
    title.clear();
    number.clear();
  } else if (kind == u'T') {
    number.clear();
  } else if (kind != u'P') {
    return true;
  }
  const QString lot = TControllKeys::LeftJustify(losNr, 2);
  title = TControllKeys::JustifyKey(title, 10);
  number = TControllKeys::JustifyKey(number, 10);
  // Fields below the wanted level were emptied above, so the search starts at the front of the lot
  // or title and walks forward until a match or another project.
  check.SetIndexNumber(0);
  check.Clear();
  SetText(check, "KOMMNR", kommNr);
  SetText(check, "LOSNR", lot);
  SetText(check, "TITELNR", title);
  SetText(check, "POSNR", number);
  SetText(check, "KZ", QString(kind));
  const QString project = kommNr.trimmed();
  for (int16_t status = check.GetGreaterOrEqual(); status == 0; status = check.GetNext()) {
    if (Trimmed(check, "KOMMNR") != project) return false;
    const bool sameLot = Trimmed(check, "LOSNR") == lot.trimmed();
    const bool sameTitle = Trimmed(check, "TITELNR") == title.trimmed();
    // The found record's own kind is not compared: a lot also exists when just one of its
    // positions carries its number, and the same goes for a title.
    if (kind == u'L' && sameLot) return true;
    if (kind == u'T' && sameLot && sameTitle) return true;
    if (kind == u'P' && sameLot && sameTitle && Trimmed(check, "POSNR") == number.trimmed())
      return true;
  }
  return false;
}

}  // namespace editor
