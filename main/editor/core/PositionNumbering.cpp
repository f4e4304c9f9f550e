/*
 * Advances position numbers and walks the linked chain of records to park, renumber, retitle or
 * flag the positions in it. The string rules touch no record; the passes feed them a trimmed
 * number and write the result back as a fixed-width key. A pass updates records through the same
 * view its ChainWalker reads with, so passes that change keys copy the old lot, title and number
 * out first and hand them to the dependents afterwards. MarkOrRenumberFollowing is meant to run
 * twice around an insertion: parking first, then unparking with the last inserted record as
 * previous.
 */
#include "editor/core/PositionNumbering.h"

#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "editor/core/WKPositionContr.h"
#include "projectdata/core/ChainMarks.h"
#include "projectdata/core/ChainRecords.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace editor {

namespace {

const QString kCaption = QStringLiteral("Werkora");
using chainrecords::Letter;
using chainrecords::PositionField;
using chainrecords::ReadAt;

bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

using projects::fields::Text;
using projects::fields::Trimmed;

void SetText(TVAccess& view, const char* field, const QString& value) {
  view.SetFieldValue(field, value.toStdString());
}

// The cut holds the key to 10 characters whatever JustifyKey returns for a longer number.
QString PositionKey(const QString& number) {
  return TControllKeys::JustifyKey(number, kPositionNumberLength).left(kPositionNumberLength);
}

qsizetype LeadingBlanks(const QString& s) {
  qsizetype n = 0;
  while (n < s.size() && s[n] == u' ') ++n;
  return n;
}

void Show(MessageService& messages, MessageKind kind, const QString& text) {
  messages.Show(kind, kCaption, text);
}

// The arrow appears only when a new number is given and differs from the old one by more than
// blanks: "005" and "006" give "005 -> 006", while an empty after gives "005" alone.
QString RenumberProblem(const QString& before, const QString& after, int16_t status) {
  QString affected = before.trimmed();
  if (!after.isEmpty() && after.trimmed() != affected) affected += QStringLiteral(" -> ") + after;
  return QStringLiteral(
             "Es ist ein Problem beim Umnummerieren aufgetreten.\r\n\r\n"
             "Betroffene Position: ") +
         affected + QStringLiteral("\r\nStatus: ") + QString::number(status);
}

}  // namespace

// ---- Number rules

QString IncrementPositionNumber(MessageService& messages, const QString& number, int positionStep) {
  if (number.isEmpty()) {
    Show(messages, MessageKind::Error,
         QStringLiteral("FEHLER beim Umnummerieren der nachfolgenden Positionen!"));
    return QStringLiteral("001");
  }
  QString text = number;
  while (!text.isEmpty() && !IsDigit(text.back())) text.chop(1);
  if (text.isEmpty()) return number;

  const qsizetype dot = text.lastIndexOf(u'.');
  const QString group = text.mid(dot + 1);
  // Only the digits at the end of the last group are advanced; letters in front of them stay as
  // prefix. "N009" splits into "N" and "009" and gives "N010".
  qsizetype start = group.size();
  while (start > 0 && IsDigit(group[start - 1])) --start;
  const QString prefix = group.left(start);
  const QString digits = group.mid(start);
  // The zeros in front of the digits keep the group's width (the last digit never counts).
  qsizetype zeros = 0;
  while (zeros + 1 < digits.size() && digits[zeros] == u'0') ++zeros;
  const qint64 old = digits.toLongLong();
  const qint64 value = old + (positionStep == 100 ? 1000 : positionStep);
  const QString written = QString::number(value);
  const qsizetype growth = written.size() - QString::number(old).size();
  // Each digit the value gains uses up one leading zero. "009" has two zeros and 9 to 10 gains one
  // digit, so one zero is left: "010". "099" becomes "100" in the same width, while "99" has no
  // zero to give and widens to "100".
  const qsizetype fill = std::max<qsizetype>(0, zeros - std::max<qsizetype>(0, growth));
  return text.left(dot + 1) + prefix + QString(fill, u'0') + written;
}

QString NextRunningNumber(MessageService& messages, const QString& running, int positionStep,
                          bool automatic) {
  if (!automatic) return running;
  const qsizetype first = running.indexOf(u'.');
  if (first < 0) return IncrementPositionNumber(messages, running.trimmed(), positionStep);
  const qsizetype last = running.lastIndexOf(u'.');
  const QString n = running.mid(last + 1);
  if (first == last)
    return running.left(first).trimmed() + u'.' +
           IncrementPositionNumber(messages, n.trimmed(), positionStep);

  // lot.title.number: the number keeps its blanks in front as far as there is room.
  const QString head = running.left(last + 1);
  // The blanks in front serve as spare width, as the zeros do within the digits. In "1.2.  9"
  // there are two; "9" becomes "10", one digit longer, so one blank remains and the result is
  // "1.2. 10".
  const qsizetype blanks = LeadingBlanks(n);
  const QString trimmed = n.trimmed();
  const QString advanced = IncrementPositionNumber(messages, trimmed, positionStep);
  qsizetype front = blanks;
  if (advanced.size() != trimmed.size()) {
    const qsizetype growth = advanced.size() - trimmed.size();
    front = growth > blanks ? blanks : blanks - growth;
  }
  QString number = QString(front, u' ') + advanced;
  // Only blanks are given up here. Once none is left, the result can still be longer than 10
  // characters.
  while (head.size() + number.size() > kPositionNumberLength && number.startsWith(u' '))
    number.remove(0, 1);
  return head + number;
}

// Blanks around the last group are dropped rather than counted as width: "1.2.  9" gives "1.2.10".
// With three groups the part up to the last dot is kept exactly, blanks included.
QString AdvanceRunningNumber(MessageService& messages, const QString& running, int positionStep) {
  const qsizetype first = running.indexOf(u'.');
  if (first < 0) return IncrementPositionNumber(messages, running.trimmed(), positionStep);
  const qsizetype last = running.lastIndexOf(u'.');
  const QString advanced =
      IncrementPositionNumber(messages, running.mid(last + 1).trimmed(), positionStep);
  if (first == last) return running.left(first).trimmed() + u'.' + advanced;
  return running.left(last + 1) + advanced;
}

QString FitTooLongNumber(const QString& number) {
  if (number.size() <= kPositionNumberLength) return number;
  QString text = number;
  // Only one blank goes, so a number of more than 11 characters is still cut at its end. Without a
  // blank, "12345678901" becomes "?234567890".
  const qsizetype blank = text.indexOf(u' ');
  if (blank >= 0)
    text.remove(blank, 1);
  else
    text[0] = u'?';
  return text.left(kPositionNumberLength);
}

// Each result has at most two characters, the width that lots are justified to. Different lots can
// share a form: "12" and "19" both give "1?". An empty lot gives "?".
QString LotQuestionNumber(const QString& lot) {
  const QString t = lot.trimmed();
  if (t.size() < 2) return t + u'?';
  if (t.startsWith(u'0')) return QStringLiteral("?") + t[1];
  return t.left(1) + u'?';
}

QString TitleQuestionNumber(const QString& title) {
  const QString t = title.trimmed();
  return t.left(kPositionNumberLength - 1) + u'?';
}

QString FreeQuestionTitleNumber(const QString& title,
                                const std::function<bool(const QString& title)>& exists) {
  QString t = title.trimmed();
  while (exists(t)) {
    const QString next = TitleQuestionNumber(t);
    if (next == t) break;  // the 10-character form is taken as well
    t = next;
  }
  return t;
}

bool TitleExistsInLot(TVAccess& titles, const QString& kommNr, const QString& lot,
                      const QString& title) {
  // The search moves the caller's view, so index and record position are noted before anything is
  // set.
  const int index = titles.IndexNumber();
  const uint32_t position = titles.Position();
  titles.SetIndexNumber(0);
  titles.Clear();
  SetText(titles, "KOMMNR", TControllKeys::LeftJustify(kommNr, 10));
  SetText(titles, "KZ", QStringLiteral("T"));
  SetText(titles, "LOSNR", TControllKeys::LeftJustify(lot, 2));
  SetText(titles, "TITELNR", TControllKeys::JustifyKey(title, 10));
  SetText(titles, "POSNR", QString(10, u' '));
  titles.SetFieldValue("ART", int64_t(0));
  const bool found = titles.GetEqual() == 0;
  // The index goes back before the direct read, so that the old record is read under the caller's
  // index. Position 0 means there is no record to return to; the buffer then keeps what the search
  // left in it.
  titles.SetIndexNumber(index);
  if (position != 0) {
    titles.SetPosition(position);
    titles.GetDirect();
  }
  return found;
}

// Taking the old mark out first keeps a marked number from growing: "12?" gives "12?" again. A
// full number gives up its last character, "1234567890" becoming "123456789?".
QString PositionQuestionProbe(const QString& number) {
  QString t = number.trimmed();
  if (const qsizetype mark = t.indexOf(u'?'); mark >= 0) t.remove(mark, 1);
  return t.left(kPositionNumberLength - 1) + u'?';
}

// ---- Passes over the chain

FollowingPass MarkOrRenumberFollowing(int mode, TVAccess& chain, uint32_t start, uint32_t previous,
                                      bool keepNumbers, QString& running,
                                      const NumberingContext& context) {
  FollowingPass pass;
  if (!context.automatic) return pass;
  pass.previous = previous;
  const bool park = mode == kParkFollowing;
  // True only when there is a previous record to link to. It is cleared at the first record
  // visited, so a pass writes at most one link.
  bool first = previous != 0;
  bool warned = false;
  // One message per pass, for the first record that could not be stored as planned.
  const auto fail = [&pass, &context](int16_t status, const QString& before, const QString& after) {
    if (pass.status == 0)
      Show(*context.messages, MessageKind::Error, RenumberProblem(before, after, status));
    if (pass.status == 0) pass.status = status;
  };

  projects::VAccessChainSource source(chain);
  projects::ChainWalker walker(source, start);
  while (walker.Next()) {
    const QChar kind = Letter(chain, "KZ");
    // Another kind, such as the "T" of the next title, ends the stretch that belongs to the
    // insertion point.
    if (kind != u'P' && kind != u'X' && kind != u'B') break;
    const uint32_t at = walker.Current().position;
    const bool position = kind == u'P' && Letter(chain, "KENNUNG") != u'T';
    const bool subtotal = Letter(chain, "KENNUNG") == u'Z';
    // These are copied now because store overwrites the number in the buffer, and the dependents
    // are looked up by the old values.
    const QString lot = Text(chain, "LOSNR");
    const QString title = Text(chain, "TITELNR");
    const QString oldNumber = Text(chain, "POSNR");
    const bool linkFirst = first && !park;
    first = false;

    if (park) {
      if (position) {
        // The dependents are moved while the record in the view still carries no park mark.
        // Subtotals get parked as well, but no dependents are moved for them.
        if (context.dependents && !subtotal)
          context.dependents->MoveAllDependents(chain, TWKPositionContr::kFirstPass, oldNumber,
                                                title, lot);
        Park(chain);
      }
      // A failed update is reported but does not end the pass; the records behind it are parked
      // all the same.
      if (const int16_t status = chain.Update(); status != 0) fail(status, oldNumber, {});
      pass.previous = at;
      continue;
    }

    // Unparking: the number the position takes, then the record stored, with "?" behind a number
    // that is taken, so that no position keeps its mark.
    QString number = oldNumber.trimmed();
    // Subtotals, position texts and kept numbers do not advance running, so they use up no number.
    if (position && !subtotal && !keepNumbers) {
      running = AdvanceRunningNumber(*context.messages, running, context.positionStep);
      if (running.size() > kPositionNumberLength) {
        if (!warned)
          Show(*context.messages, MessageKind::Warning,
               QStringLiteral("Die Positionsnummer: ") + running +
                   QStringLiteral(" ist zu lang!\rBitte überprüfen Sie "
                                  "diese und nachfolgende Positionen!"));
        warned = true;
        pass.tooLong = true;
        // The numbers after it go on from the stored one, so that they stay apart.
        running = FitTooLongNumber(running);
      }
      number = running;
    }
    const auto store = [&](const QString& posNr, bool reread) {
      // Reading the record again drops the fields set by the failed try, so the link, the
      // unparking and the number are all set anew below.
      if (reread)
        if (const int16_t status = ReadAt(chain, at); status != 0) return status;
      if (linkFirst) chain.SetFieldValue("VOR", int64_t(previous));
      if (position) {
        Unpark(chain);
        SetText(chain, "POSNR", PositionKey(posNr));
      }
      return chain.Update();
    };
    int16_t status = store(number, false);
    if (status != 0) fail(status, oldNumber, number);
    if (status != 0 && position) {
      // The mark goes into the stored number only, not into running: if "007" is taken, this
      // record becomes "007?" and the next position gets "008". Clearing the local status lets the
      // dependents follow to the marked number, while pass.status keeps the first failure for the
      // caller.
      const QString marked = PositionQuestionProbe(number);
      if (store(marked, true) == 0) {
        status = 0;
        number = marked;
      }
    }
    // The record was not stored under a new number, so its dependents are not moved and previous
    // is not linked to it. The walk goes on, because the positions behind it must still lose their
    // mark.
    if (status != 0) {
      pass.previous = at;
      continue;
    }
    // This comes after the update, when the view holds the record with its new number, and before
    // StoreLink, which is given the same view to change the previous record.
    if (position && !subtotal && context.dependents)
      context.dependents->MoveAllDependents(chain, TWKPositionContr::kSecondPass, oldNumber, title,
                                            lot);
    if (linkFirst) {
      if (const int16_t linked = chainrecords::StoreLink(chain, previous, "NAECHST", at);
          linked != 0)
        fail(linked, oldNumber, {});
    }
    pass.previous = at;
  }
  // Next() answers false both at the end of the chain and on a failed read; only the outcome tells
  // them apart. The message is left out if the pass has already shown one.
  if (walker.Outcome() == projects::ChainOutcome::kReadFailed) fail(walker.Status(), QString(), {});
  return pass;
}

int16_t AssignFollowingToTitle(TVAccess& chain, uint32_t titlePosition,
                               const NumberingContext& context) {
  if (const int16_t status = ReadAt(chain, titlePosition); status != 0) {
    Show(*context.messages, MessageKind::Error, RenumberProblem(QString(), {}, status));
    return status;
  }
  const QString lot = Trimmed(chain, "LOSNR");
  const QString titleNo = Trimmed(chain, "TITELNR");
  // The successor is taken now, because the walk uses this same view and replaces the title in its
  // buffer.
  const uint32_t next = PositionField(chain, "NAECHST");

  // The groups of the title's own position number; where it has none (a title stores blanks),
  // the title's lot and number stand in and the running group starts at "000".
  const QStringList groups = Trimmed(chain, "POSNR").split(u'.');
  // Splitting a blank number still gives one empty group, so back() has something to return.
  // "1.2.005" gives running group "005", title group "2" and lot group "1".
  QString runningGroup = groups.back().trimmed();
  if (runningGroup.isEmpty()) runningGroup = QStringLiteral("000");
  const QString titleGroup = groups.size() >= 2 ? groups[groups.size() - 2].trimmed() : titleNo;
  const QString lotGroup = groups.size() >= 3 ? groups.front().trimmed() : lot;

  projects::VAccessChainSource source(chain);
  projects::ChainWalker walker(source, next);
  while (walker.Next()) {
    const QChar kind = Letter(chain, "KZ");
    const QChar kennung = Letter(chain, "KENNUNG");
    if (kind != u'P' && !(kind == u'X' && kennung == u'T')) break;
    // Subtotals are passed over without an update, and the running group does not advance for
    // them.
    if (kennung == u'Z') continue;
    const QString oldLot = Text(chain, "LOSNR");
    const QString oldTitle = Text(chain, "TITELNR");
    const QString oldNumber = Text(chain, "POSNR");
    SetText(chain, "LOSNR", TControllKeys::LeftJustify(lot, 2));
    SetText(chain, "TITELNR", TControllKeys::JustifyKey(titleNo, 10));
    QString number = oldNumber.trimmed();
    if (kind == u'P' && kennung != u'T' && context.automatic) {
      // The group is advanced before it is used, so a start of "000" with step 1 numbers the first
      // position "001".
      runningGroup = IncrementPositionNumber(*context.messages, runningGroup, context.positionStep);
      // The dots of the old number choose the form. With lot "1", title "2" and running group
      // "001", "007" becomes "001", "3.007" becomes "2.001" and "1.3.007" becomes "1.2.001".
      // Without a lot group the last form shrinks to "2.001".
      const qsizetype dots = number.count(u'.');
      if (dots == 0)
        number = runningGroup;
      else if (dots == 1 || lotGroup.isEmpty())
        number = titleGroup + u'.' + runningGroup;
      else
        number = lotGroup + u'.' + titleGroup + u'.' + runningGroup;
      SetText(chain, "POSNR", PositionKey(number));
    }
    if (const int16_t status = chain.Update(); status != 0) {
      Show(*context.messages, MessageKind::Error, RenumberProblem(oldNumber, number, status));
      return status;
    }
    if (context.dependents)
      context.dependents->MoveAllDependents(chain, TWKPositionContr::kDirect, oldNumber, oldTitle,
                                            oldLot);
  }
  return walker.Outcome() == projects::ChainOutcome::kReadFailed ? walker.Status() : 0;
}

bool SetAlternativeTitle(TVAccess& titles, TVAccess& chain, uint32_t titlePosition, bool on,
                         TWKPositionContr* dependents, MessageService& messages) {
  const auto problem = [&messages] {
    Show(messages, MessageKind::Error, QStringLiteral("Problem mit Alternativtitel."));
    return false;
  };
  if (ReadAt(titles, titlePosition) != 0) return problem();
  titles.SetFieldValue("T_STATUS", int64_t(on ? 1 : 0));
  // The title is stored before its positions, so a failure further down answers false with the
  // title and the positions visited so far already changed.
  if (titles.Update() != 0) return problem();
  const QString titleNo = Trimmed(titles, "TITELNR");

  projects::VAccessChainSource source(chain);
  projects::ChainWalker walker(source, titlePosition);
  // The walk starts at the title's own record, which matches its number and is then skipped as no
  // "P". The first record with another title number ends it.
  while (walker.Next() && Trimmed(chain, "TITELNR") == titleNo) {
    if (Letter(chain, "KZ") != u'P') continue;
    // Turning on writes 3 over whatever state stood there. Turning off resets only 3, so a
    // position with state 1 keeps it.
    const int64_t state = projects::fields::Whole(chain, "STATDR");
    if (on)
      chain.SetFieldValue("STATDR", int64_t(3));
    else if (state == 3)
      chain.SetFieldValue("STATDR", int64_t(0));
    if (chain.Update() != 0) return problem();
    // The number does not change in this pass, so the keys handed over are the record's own
    // current ones.
    if (dependents && Letter(chain, "KENNUNG") != u'Z')
      dependents->MoveAllDependents(chain, TWKPositionContr::kDirect, Text(chain, "POSNR"),
                                    Text(chain, "TITELNR"), Text(chain, "LOSNR"));
  }
  if (walker.Outcome() == projects::ChainOutcome::kReadFailed) return problem();
  return true;
}

int SetSupplement(TVAccess& chain, uint32_t titlePosition, bool on, TWKPositionContr* dependents,
                  MessageService& messages) {
  if (const int16_t status = ReadAt(chain, titlePosition); status != 0) {
    Show(messages, MessageKind::Error, RenumberProblem(QString(), {}, status));
    return status;
  }
  const QString titleNo = Trimmed(chain, "TITELNR");
  projects::VAccessChainSource source(chain);
  projects::ChainWalker walker(source, titlePosition);
  while (walker.Next() && Trimmed(chain, "TITELNR") == titleNo) {
    const QChar kind = Letter(chain, "KZ");
    // The title itself and pictures are skipped without ending the walk; only a different title
    // number ends it.
    if (kind != u'P' && kind != u'X') continue;
    const QChar kennung = Letter(chain, "KENNUNG");
    const bool subtotal = kind == u'P' && kennung == u'Z';
    // Title texts and subtotals get the flag alone and keep their number, so the length limit
    // below cannot stop the walk at them.
    const bool flagOnly = (kind == u'X' && kennung == u'T') || subtotal;
    const QString oldLot = Text(chain, "LOSNR");
    const QString oldTitle = Text(chain, "TITELNR");
    const QString oldNumber = Text(chain, "POSNR");
    QString number = oldNumber.trimmed();
    if (flagOnly) {
      chain.SetFieldValue("NACHTRAG", on);
    } else if (on) {
      // A number that already starts with "N" is left alone, so turning the mark on twice does not
      // give "NN". "005" becomes "N005"; a 10-character number without "N" would reach 11 and
      // stops the pass.
      if (!number.startsWith(u'N')) number.prepend(u'N');
      if (number.size() > kPositionNumberLength) {
        Show(messages, MessageKind::Warning,
             QStringLiteral("Nachtragskennzeichen kann nicht gesetzt\rwerden, Positionsnummer ist "
                            "zu lang!\rDie automatische Einstellung wird abgebrochen!"));
        // The records before this one stay changed. The answer -1 tells this stop apart from a
        // status of the table layer, which has had its own message.
        return -1;
      }
      chain.SetFieldValue("NACHTRAG", true);
      SetText(chain, "POSNR", PositionKey(number));
    } else if (!number.isEmpty()) {
      chain.SetFieldValue("NACHTRAG", false);
    }
    if (const int16_t status = chain.Update(); status != 0) {
      Show(messages, MessageKind::Error, RenumberProblem(oldNumber, number, status));
      return status;
    }
    // The old number is passed because POSNR in the view may already carry the "N"; the dependents
    // are still filed under the number without it.
    if (dependents && !subtotal)
      dependents->MoveAllDependents(chain, TWKPositionContr::kDirect, oldNumber, oldTitle, oldLot);
  }
  return walker.Outcome() == projects::ChainOutcome::kReadFailed ? walker.Status() : 0;
}

}  // namespace editor
