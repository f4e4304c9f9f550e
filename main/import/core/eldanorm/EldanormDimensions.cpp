/*
 * Gathers T lines in memory and turns runs of D records into an article's long text and the
 * dimension texts it refers to. AddT files a line, AddD adds to the one open group, and Store
 * empties that group when the reference changes or Finish is called. CollectDimension copies the
 * lines known at that moment, so T records must come before the D records that use them.
 */
#include "import/core/eldanorm/EldanormDimensions.h"

#include "VAccess.h"
#include "btrieve_api.h"
#include "import/core/datanorm/DatanormTexts.h"

namespace elda {

namespace {

namespace st = btrieve::status;
using dnorm::TextTarget;

// "000" marks a line outside the text; so does a number left blank (a short record).
bool PartOfText(const QString& lineNr) {
  return lineNr != u"000" && !lineNr.trimmed().isEmpty();
}

}  // namespace

TEldaDimensions::TEldaDimensions(dnorm::DatanormTexts& texts, TVAccess& mat,
                                 bool replacePlaceholders, bool canDelete,
                                 std::function<void(const QString&)> notice,
                                 std::function<bool(const QString&)> stored)
    : texts_(texts),
      mat_(mat),
      replace_(replacePlaceholders),
      canDelete_(canDelete),
      notice_(std::move(notice)),
      stored_(std::move(stored)) {}

// Two "$" in a row give an empty value and text after the last one is dropped: "10$20$$x" gives
// "10", "20" and "".
QStringList TEldaDimensions::Values(const QString& text) {
  QStringList values;
  qsizetype start = 0;
  for (qsizetype end = text.indexOf(u'$'); end >= 0; end = text.indexOf(u'$', start)) {
    values << text.mid(start, end - start);
    start = end + 1;
  }
  return values;
}

void TEldaDimensions::FillPlaceholders(const QStringList& values, QString& line1, QString& line2) {
  for (const QString& value : values) {
    if (value.isEmpty()) break;
    QString* line = &line1;
    qsizetype at = line1.indexOf(u'$');
    if (at < 0) {
      line = &line2;
      at = line2.indexOf(u'$');
    }
    if (at < 0) continue;
    // Overwrites as many characters as the value has: "$$ x $$$" with 15 and 100 becomes "15 x
    // 100". A value should be as wide as its run, since a shorter one leaves a "$" that takes the
    // next value and a longer one covers the text behind it.
    line->replace(at, value.size(), value);
  }
}

void TEldaDimensions::AddT(const TEldaT& t) {
  // The size before push_back is the index the new line gets, so the order of these two statements
  // matters. Lines with the delete code are filed too.
  byNumber_[t.textNr].append(int(tLines_.size()));
  tLines_.push_back(t);
  if (t.code == u'9' && canDelete_) {
    // Forgotten here as well; otherwise a later group with the same lines would skip the text as
    // already stored.
    storedDimensions_.remove(t.textNr);
    notice_(QStringLiteral("Textsatz ") + t.textNr + QStringLiteral(" löschen"));
    const dnorm::TextStoreResult r = texts_.DeleteText(u'D', TextTarget::Dtx, t.textNr);
    if (!r.Ok()) notice_(r.Notice(TextTarget::Dtx, t.textNr));
  }
}

void TEldaDimensions::CollectDimension(const QStringList& values) {
  QStringList lines;
  for (const int i : byNumber_.value(group_.textNr)) {
    const TEldaT& t = tLines_[size_t(i)];
    // Copies are filled, as other articles need the kept lines with their placeholders intact.
    // Filling precedes the line number check, so a line marked "000" still uses up its values.
    QString line1 = t.zeile1, line2 = t.zeile2;
    if (replace_) FillPlaceholders(values, line1, line2);
    if (PartOfText(t.zeilenNr1)) lines << line1;
    if (PartOfText(t.zeilenNr2)) lines << line2;
  }
  for (auto& [number, stored] : group_.dimensions) {
    if (number == group_.textNr) {
      stored = lines;
      return;
    }
  }
  group_.dimensions.emplace_back(group_.textNr, lines);
}

void TEldaDimensions::AddD(const TEldaD& d, const QString& lastWritten) {
  const QString key = d.ReferenceKey();
  // A reference of unknown kind has an empty key, so consecutive records of that sort form one
  // group.
  if (group_.open && key != group_.key) Store();
  if (!group_.open) {
    group_ = Group{};
    group_.open = true;
    group_.key = key;
    group_.article = lastWritten;
  }
  // The group change has already run, so a delete record also closes the previous group, but it
  // adds nothing to the open one.
  if (d.code == u'9' && canDelete_) {
    notice_(QStringLiteral("Dimensionstextsatz ") + lastWritten + QStringLiteral(" löschen"));
    const dnorm::TextStoreResult r = texts_.DeleteText(u'M', TextTarget::Ltx, lastWritten);
    if (!r.Ok()) notice_(r.Notice(TextTarget::Ltx, lastWritten));
    return;
  }
  const QChar kind = d.textKind;
  QStringList values;
  if (kind == u'1' || kind == u'2') group_.textNr = d.textNr;
  if (kind == u'1') {
    for (const QString& line : {d.zeile1, d.zeile2})
      if (!line.isEmpty()) group_.longText << line;
  } else if (kind == u'2') {
    QString joined;
    for (const QString& line : {d.zeile1, d.zeile2})
      if (!line.isEmpty()) joined += line;
    // Split only after joining, since a value may run over the line end: "10$2" and "0$" give 10
    // and 20.
    values = Values(joined);
  }
  // A kind outside "1" to "4" reuses the group's last text number, without values.
  if (!group_.textNr.isEmpty() && kind != u'3' && kind != u'4') {
    CollectDimension(values);
    group_.longText << u'#' + group_.textNr;
    // Unreplaced values follow the reference as lines of their own: text 12 with 15 and 100 gives
    // "#12", "&15$", "&100$".
    if (!replace_) {
      for (const QString& value : values) {
        if (value.isEmpty()) break;
        group_.longText << u'&' + value + u'$';
      }
    }
  }
  if (kind == u'3')
    notice_(QStringLiteral("Bilddateien werden in Werkora® Divuzuvu nicht unterstützt!"));
  else if (kind == u'4')
    notice_(QStringLiteral("Textdateien werden in Werkora® Divuzuvu nicht unterstützt!"));
}

void TEldaDimensions::Finish() {
  if (group_.open) Store();
}

void TEldaDimensions::Store() {
  // Moved out and reset first, so every exit below leaves a closed, empty group for AddD.
  Group group = std::move(group_);
  group_ = Group{};
  if (group.article.isEmpty() && group.dimensions.empty()) {
    notice_(QStringLiteral("Kann D-Satz-Informationen nicht speichern!"));
    return;
  }
  bool exists = !group.article.isEmpty() && stored_ && stored_(group.article);
  // A "no" from the callback is not final, since the material may have been on file before; MAT is
  // then read by its key.
  if (!exists && !group.article.isEmpty()) {
    mat_.Clear();
    mat_.SetIndexNumber(0);
    mat_.SetFieldValue("M_Konto", group.article.toStdString());
    exists = mat_.GetEqual() == st::kSuccess;
  }
  if (!exists) {
    notice_(QStringLiteral("Material nicht vorhanden ") + group.article + u'!');
    return;
  }
  if (!group.longText.isEmpty()) {
    for (const QString& line : group.longText) texts_.AddTextLine({}, line);
    const dnorm::TextStoreResult r = texts_.WriteText(u'M', TextTarget::Ltx, group.article);
    if (!r.Ok()) notice_(r.Notice(TextTarget::Ltx, group.article));
  }
  for (const auto& [number, lines] : group.dimensions) {
    // Stored by this run with the same lines already: writing it again would change nothing.
    if (lines.isEmpty() || storedDimensions_.value(number) == lines) continue;
    // The shared-text reader takes the lines as records of one text, under the bare number.
    dnorm::DatanormTextRecord first{'T', number, QString(), lines.first(), QString()};
    // The first line already went in with the first record, so the callback hands out the rest and
    // then returns false.
    qsizetype next = 1;
    const dnorm::TextReadResult r = texts_.ReadSharedText(
        u'D', /*onlyNew=*/false, first, [&](dnorm::DatanormTextRecord& record) {
          if (next >= lines.size()) return false;
          record = {'T', number, QString(), lines[next++], QString()};
          return true;
        });
    // Remembered only on success, so that after a failure the next group with this text tries
    // again.
    if (r.stored.Ok())
      storedDimensions_.insert(number, lines);
    else
      notice_(r.stored.Notice(TextTarget::Dtx, number));
  }
}

}  // namespace elda
