// The window-free rules of the position band: the short text cut into the record's two lines, the
// number of a new position behind its anchor, the supplement mark, the number colours, the
// quantity masks, the print-state display, the duplicate-number check on a real chain file, the
// texts of a new band moved to its number, and the clipboard line with its paste source.
#include <gtest/gtest.h>

#include <QTextDocument>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "TextStore.h"
#include "VAccess.h"
#include "editor/core/PosBandRules.h"
#include "editor/core/PosClipboard.h"
#include "editor/tests/ChainFixture.h"

namespace editor {
namespace {

using editor_test::ChainFixture;

// Cases are built from runs of one letter, so the lengths given in them add up directly to the
// character positions the split works on.
QString Repeat(char c, int n) {
  return QString(n, QChar(c));
}

// SplitShortText fills two record lines of at most 40 characters each. A longer first line is
// broken at a blank where one can be used, otherwise straight after character 40, and what is left
// over flows into the second line.
TEST(PosShortText, SplitIntoTheRecordsTwoLines) {
  struct Case {
    const char* name;
    QStringList lines;
    QString posBez1, posBez2;
    // Size of split.lines, which is counted apart from the two record lines: three input lines
    // still count as 3 although the third reaches neither posBez1 nor posBez2, and no input at all
    // gives 0.
    int listLines;
  };
  // In the first case 37 + 1 + 7 makes 45 characters, so the break falls on the blank at 38 and
  // the blank itself disappears. With the blank at 41 all 40 characters before it stay. A blank at
  // position 1 is no break, as it would leave the first line empty, so the cut comes after 40 and
  // the leading blank is kept there, while a line that fits is trimmed at both ends. A remainder
  // is joined to the next input line by one blank.
  const Case cases[] = {
      {"45 characters with a blank at 38",
       {Repeat('a', 37) + u' ' + Repeat('b', 7)},
       Repeat('a', 37),
       Repeat('b', 7),
       2},
      {"exactly 40 characters", {Repeat('a', 40)}, Repeat('a', 40), "", 1},
      {"exactly 40 and a second line", {Repeat('a', 40), "zwei"}, Repeat('a', 40), "zwei", 2},
      {"the 41st character a blank is dropped",
       {Repeat('a', 40) + QStringLiteral(" cc")},
       Repeat('a', 40),
       "cc",
       2},
      {"no blank: cut after 40", {Repeat('a', 50)}, Repeat('a', 40), Repeat('a', 10), 2},
      {"a blank only in front: cut after 40",
       {u' ' + Repeat('a', 49)},
       u' ' + Repeat('a', 39),
       Repeat('a', 10),
       2},
      {"a long first line takes the second along",
       {Repeat('a', 37) + u' ' + Repeat('b', 7), "zweite"},
       Repeat('a', 37),
       Repeat('b', 7) + QStringLiteral(" zweite"),
       2},
      {"two short lines, the second trimmed", {"Kabel", "  verlegen "}, "Kabel", "verlegen", 2},
      {"a third line is dropped", {"eins", "zwei", "drei"}, "eins", "zwei", 3},
      {"one line trimmed", {"  Kabel  "}, "Kabel", "", 1},
      {"nothing", {}, "", "", 0},
  };
  // The table runs in one test body, so the trace names the failing case in the messages of the
  // three checks below.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShortTextSplit split = SplitShortText(c.lines);
    EXPECT_EQ(split.posBez1, c.posBez1);
    EXPECT_EQ(split.posBez2, c.posBez2);
    EXPECT_EQ(split.lines.size(), c.listLines);
  }
}

// What the two lines cannot hold is told, not cut silently.
TEST(PosShortText, WhatTheTwoLinesCannotHold) {
  // The limit counts per line and not in total. 35 + 1 + 40 breaks at the blank and leaves exactly
  // 40, which fits. 30 + 1 + 30 + 1 + 10 is only 72 characters, but the first line ends at 30 and
  // 41 remain for the second, so it does not fit. A third line counts against the fit only when it
  // holds more than blanks.
  const struct {
    const char* name;
    QStringList lines;
    bool fits;
  } cases[] = {
      {"flows into the second line", {Repeat('a', 35) + u' ' + Repeat('b', 40)}, true},
      {"two full lines", {Repeat('a', 40), Repeat('b', 40)}, true},
      {"the flow leaves 41 for the second line",
       {Repeat('a', 30) + u' ' + Repeat('b', 30) + u' ' + Repeat('c', 10)},
       false},
      {"a second line of 41", {"Kabel", Repeat('b', 41)}, false},
      {"a third line with text", {"eins", "zwei", "drei"}, false},
      {"a third line without text", {"eins", "zwei", "  "}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitShortText(c.lines).fits, c.fits) << c.name;
}

// NewPositionNumber gets at the chain only through the read callback, so a map can stand in for
// the file here. NewNumberReadsTheChain runs the same function on real records.
TEST(PosNewNumber, BehindTheAnchor) {
  // vor is the position of the record before this one and 0 where the case needs none. A kennung
  // of 'Z' on a 'P' record makes it a subtotal, whose own posNr is not a number that can be
  // counted on.
  const auto record = [](char kz, const char* los, const char* titel, const char* pos,
                         uint32_t vor = 0, char kennung = ' ') {
    ChainRecordInfo r;
    // Has to be set by hand: a record left at its defaults is what the reader below returns for a
    // position it cannot read.
    r.found = true;
    r.kz = QChar(kz);
    r.kennung = QChar(kennung);
    r.losNr = QString::fromLatin1(los);
    r.titelNr = QString::fromLatin1(titel);
    r.posNr = QString::fromLatin1(pos);
    r.vor = vor;
    return r;
  };
  // The keys are record positions. Records 40, 60 and 90 all point back to position 30 with number
  // 015, record 70 points back to the lot at 10, and record 80 points to 99, which is deliberately
  // not in the map.
  const std::map<uint32_t, ChainRecordInfo> chain = {
      {10, record('L', "02", "", "")},
      {20, record('T', "01", "1.03", "")},
      {30, record('P', "01", "1.03", "015", 20)},
      {40, record('P', "01", "1.03", "Z", 30, 'Z')},
      {50, record('P', "01", "1.03", "99.999.999", 20)},
      {60, record('X', "01", "1.03", "015", 30)},
      {70, record('X', "02", "", "", 10)},
      {80, record('P', "01", "", "Z", 99, 'Z')},
      {90, record(' ', "", "", "", 30)},
  };
  // An unknown position, 0 included, gives a default record instead of a failure, so the rule
  // itself has to cope with a broken link.
  const ChainReadFn read = [&](uint32_t at) {
    const auto it = chain.find(at);
    return it == chain.end() ? ChainRecordInfo{} : it->second;
  };
  // The expected losNr and titelNr are the ones the new position takes over from the anchor or
  // from the record found behind it. They stay empty when no usable record was found.
  struct Case {
    const char* name;
    uint32_t anchor;
    int step;
    const char* losNr;
    const char* titelNr;
    const char* number;
    bool tooLong;
  };
  // A lot or title as anchor gives its own number plus ".001", a position gives its number raised
  // by the step. Subtotals, texts and records of empty kind are passed over by way of vor: 40
  // leads to 30, and 015 becomes 016. A text behind a lot does not take the lot's number and
  // starts at 001. 99.999.999 already fills ten characters, so the result is "001?" with tooLong
  // set. The step 100 stands for a choice that counts by 10: 015 becomes 025.
  const Case cases[] = {
      {"after lot 02", 10, 1, "02", "", "02.001", false},
      {"after title 1.03", 20, 1, "01", "1.03", "1.03.001", false},
      {"after position 015", 30, 1, "01", "1.03", "016", false},
      {"after a subtotal that follows 015", 40, 1, "01", "1.03", "016", false},
      {"an unreadable anchor", 99, 1, "", "", "001", false},
      {"at the chain's head", 0, 1, "", "", "001", false},
      {"after 99.999.999", 50, 1, "01", "1.03", "001?", true},
      {"a text after 015 looks at 015", 60, 1, "01", "1.03", "016", false},
      {"a text after a lot gives 001", 70, 1, "", "", "001", false},
      {"a subtotal whose record before is unreadable", 80, 1, "", "", "001", false},
      {"an empty kind looks at the record before", 90, 1, "01", "1.03", "016", false},
      {"step 5", 30, 5, "01", "1.03", "020", false},
      {"the renumber choice 10", 30, 100, "01", "1.03", "025", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NewNumber n = NewPositionNumber(read, c.anchor, c.step);
    EXPECT_EQ(n.losNr, QString::fromLatin1(c.losNr));
    EXPECT_EQ(n.titelNr, QString::fromLatin1(c.titelNr));
    EXPECT_EQ(n.number, QString::fromLatin1(c.number));
    EXPECT_EQ(n.tooLong, c.tooLong);
  }
}

// The mark takes one of the ten characters a number may have. Nine digits become ten characters
// with the N and fit. Ten digits would become eleven, so the number comes back unchanged with
// tooLong set. A number that already starts with N does not get a second one, so applying the rule
// twice does no harm.
TEST(PosSupplement, NInFrontOfTheNumber) {
  struct Case {
    const char* number;
    const char* result;
    bool tooLong;
  };
  const Case cases[] = {
      {"015", "N015", false},
      {"N015", "N015", false},
      {"123456789", "N123456789", false},
      {"1234567890", "1234567890", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const SupplementNumber s = SupplementedNumber(QString::fromLatin1(c.number));
    EXPECT_EQ(s.number, QString::fromLatin1(c.result));
    EXPECT_EQ(s.tooLong, c.tooLong);
  }
}

// The unit decides between two and three decimals and is compared exactly as it stands: "m" gives
// two decimals, but " m" with a leading blank gives three, as the empty unit does.
TEST(PosDisplay, QuantityMaskByUnit) {
  const QString three = QStringLiteral("#,###,###.###"), two = QStringLiteral("#,###,###.##");
  const std::pair<const char*, QString> cases[] = {
      {"kg", three},  {"Stk", two},  {"%", three},  {"", three}, {" m", three},
      {"cbm", three}, {"to", three}, {"Gr", three}, {"m", two},  {"Std", two},
  };
  for (const auto& [unit, mask] : cases)
    EXPECT_EQ(QuantityMask(QString::fromUtf8(unit)), mask) << unit;
}

TEST(PosDisplay, NumberColours) {
  // Background and font are decided independently. The background follows supplement and mobile,
  // the font follows tendered and bold.
  struct Case {
    const char* name;
    int tendered;
    bool bold, supplement;
    int mobile;
    QColor background;
    bool blue, boldFont;
  };
  const QColor white(Qt::white), silver(0xC0, 0xC0, 0xC0), aqua(0x00, 0xFF, 0xFF);
  // Two orders of precedence matter here. A mobile value of 1 wins over the supplement's silver,
  // while 2 leaves the background white. The bold flag shows only on a tendered position, so bold
  // without tendered gives a plain font.
  const Case cases[] = {
      {"plain", 0, false, false, 0, white, false, false},
      {"tendered", 1, false, false, 0, white, true, false},
      {"tendered with an entry number", 1, true, false, 0, white, true, true},
      {"bold needs tendered", 0, true, false, 0, white, false, false},
      {"supplement", 0, false, true, 0, silver, false, false},
      {"mobile measurement over supplement", 0, false, true, 1, aqua, false, false},
      {"mobile measurement 2 is no mark", 0, false, false, 2, white, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NumberColours colours = NumberColoursOf(c.tendered, c.bold, c.supplement, c.mobile);
    EXPECT_EQ(colours.background, c.background);
    EXPECT_EQ(colours.blueFont, c.blue);
    EXPECT_EQ(colours.bold, c.boldFont);
  }
}

// Two separate rules are checked for each state: whether the position is calculated at all, and
// how its labels and total look.
TEST(PosDisplay, PrintStates) {
  // changes tells whether the state touches the labels. Where it is false, as for 1, 6, 9, 10 and
  // 200, the label texts are empty and the removal flags are off, so an existing label is left
  // alone.
  struct Case {
    int state;
    bool calculated, changes;
    const char* type;
    const char* second;
    bool totalVisible, tall, removesSecond;
  };
  // Calculated and label changes do not go together: 6 and 9 are calculated but change no label, 1
  // and 10 do neither. States 2, 3 and 7 hide the total, while 4 and 5 keep it and are tall as
  // well. State 5 sets a type label and removes the second one. The unknown value 200 behaves like
  // 1.
  const Case cases[] = {
      {0, true, true, "", "", true, false, true},
      {1, false, false, "", "", true, false, false},
      {2, true, true, "Menge/Einheit", "", false, true, false},
      {3, true, true, "alternativ", "E.P.", false, true, false},
      {4, true, true, "Lohn/Mat. getrennt", "", true, true, false},
      {5, true, true, "pauschal", "", true, true, true},
      {6, true, false, "", "", true, false, false},
      {7, true, true, "eventual", "E.P.", false, true, false},
      {9, true, false, "", "", true, false, false},
      {10, false, false, "", "", true, false, false},
      {200, false, false, "", "", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    EXPECT_EQ(PrintStateCalculated(c.state), c.calculated);
    const PrintStateLook look = PrintStateLookOf(c.state);
    EXPECT_EQ(look.changesLabels, c.changes);
    EXPECT_EQ(look.typeLabel, QString::fromUtf8(c.type));
    EXPECT_EQ(look.secondLabel, QString::fromUtf8(c.second));
    EXPECT_EQ(look.totalVisible, c.totalVisible);
    EXPECT_EQ(look.tall, c.tall);
    EXPECT_EQ(look.removesSecondLabel, c.removesSecond);
    // Not a column of the table because it follows from the state: only 0 takes the type label
    // away, the other states either set one or leave it.
    EXPECT_EQ(look.removesTypeLabel, c.state == 0);
  }
}

// ---- On a chain file

class PosRulesChain : public ChainFixture {
 protected:
  // Adds a 'P' record and returns its record position. Title and number are padded to ten
  // characters with JustifyKey, the form in which the rules compare them. The record is not part
  // of a linked chain until a test calls Link.
  uint32_t Position(const char* los, const char* titel, const char* number,
                    const Fields& more = {}) {
    Fields fields = {{"LOSNR", std::string(los)},
                     {"TITELNR", TControllKeys::JustifyKey(titel, 10).toStdString()},
                     {"POSNR", TControllKeys::JustifyKey(number, 10).toStdString()},
                     {"KENNUNG", std::string("X")}};
    // Insert adds further fields such as ART or EM. It does not replace a key already set above,
    // so lot, title, number and KENNUNG cannot be changed through more.
    fields.insert(more.begin(), more.end());
    return Add('P', fields);
  }

  // The input box: the queued replies in order; asks beyond them fail the test.
  struct Asked {
    QString caption, prompt, proposal;
  };
  // The returned function works on replies_ and asked_ of the fixture, so both can be filled
  // before a check and examined after it.
  AskNumberFn Ask() {
    return [this](const QString& caption, const QString& prompt, const QString& proposal) {
      asked_.push_back({caption, prompt, proposal});
      if (replies_.empty()) {
        // ADD_FAILURE records the error without leaving the function, which still has to return a
        // value. The reply 999 is a number no record of the test has, so a check that keeps asking
        // for a free number comes to an end instead of looping.
        ADD_FAILURE() << "asked once more";
        return std::optional<QString>(QStringLiteral("999"));
      }
      const std::optional<QString> reply = replies_.front();
      replies_.pop_front();
      return reply;
    };
  }

  // Lot and title of the text key come from the record, the number from the caller. That way the
  // text under the final number and the one under the placeholder can be looked up for the same
  // band.
  QString Load(TVAccess& view, const QString& posNr, uint32_t record) {
    TVAccess& r = Read(record);
    const QString lot = QString::fromStdString(r.FieldText("LOSNR"));
    const QString title = QString::fromStdString(r.FieldText("TITELNR"));
    QTextDocument doc;
    // The view's address decides the format: pxn_ holds RTF texts, any other view passed in is
    // read as plain text.
    const bool found =
        &view == pxn_.get()
            ? TextStore().LoadRTFText(view, "X", lot, title, posNr, Key(), doc)
            : TextStore().LoadPlainText(view, "X", lot, title, posNr, Key(), doc).found;
    // A missing text gives an empty string, so a comparison with QString() means that nothing with
    // content is stored under that number.
    return found ? doc.toPlainText() : QString();
  }

  // The counterpart of Load with the same key rule, so a text stored here is found again by Load
  // with the same view, number and record.
  void Store(TVAccess& view, const QString& posNr, uint32_t record, const QString& text) {
    TVAccess& r = Read(record);
    const QString lot = QString::fromStdString(r.FieldText("LOSNR"));
    const QString title = QString::fromStdString(r.FieldText("TITELNR"));
    QTextDocument doc;
    doc.setPlainText(text);
    const TextSaveResult saved =
        &view == pxn_.get()
            ? TextStore().SaveRTFText(view, "X", lot, title, posNr, Key(), doc)
            : TextStore().SavePlainText(false, view, "X", lot, title, posNr, Key(), doc);
    // A fatal assertion in a helper leaves only the helper. The test is marked as failed but goes
    // on after the call.
    ASSERT_TRUE(saved.Ok());
  }

  // A reply without a value stands for a cancelled input box, an empty string for one confirmed
  // without text.
  std::deque<std::optional<QString>> replies_;
  std::vector<Asked> asked_;
};

TEST_F(PosRulesChain, DuplicateNumbers) {
  // Title 1 of lot 01 holds 010, 020 and 030, title 2 only 010. So 020 is taken in title 1 and
  // free in title 2. Most cases edit record b, which owns 020, and type the 010 that belongs to a.
  const uint32_t a = Position("01", "1", "010");
  const uint32_t b = Position("01", "1", "020");
  Position("01", "2", "010");
  // A record with this ART still occupies its number: typing 030 has to count as a duplicate.
  Position("01", "1", "030", {{"ART", int64_t(99)}});
  // Written without TITELNR, whereas a new band carries its empty title padded by JustifyKey. The
  // two forms must count as the same title, otherwise 070 would look free.
  Add('P', {{"LOSNR", std::string("01")},
            {"POSNR", TControllKeys::JustifyKey("070", 10).toStdString()}});
  const QString notChanged = QStringLiteral("Die Positionsnummer wurde nicht geändert.");
  const QString tooLong =
      QStringLiteral("Die Positionsnummer darf 10 Stellen nicht überschreiten.");
  const QString deleteIt = QStringLiteral("Löschen Sie die angelegte Position.");
  // typed and atEntry go into the check by reference, number and entryAfter are what must stand in
  // them afterwards. unique is the verdict on the number first typed, so it stays false even when
  // the user then enters a free one.
  struct Case {
    const char* name;
    uint32_t own;  // the band's record; 0: a new band in lot 01 and newTitle
    const char* newTitle;
    const char* typed;
    const char* atEntry;
    bool automatic, retry;
    std::vector<std::optional<QString>> replies;
    bool unique;
    const char* number;
    const char* entryAfter;
    QStringList messages;
  };
  const Case cases[] = {
      {"a number no position has", b, "", "040", "020", true, false, {}, true, "040", "020", {}},
      {"its own number", a, "", "010", "", true, false, {}, true, "010", "", {}},
      {"the number in another title", 0, "2", "020", "", true, false, {}, true, "020", "", {}},
      {"a stepped position of the number",
       b,
       "",
       "030",
       "020",
       true,
       false,
       {QStringLiteral("050")},
       false,
       "050",
       "050",
       {}},
      {"another number typed",
       b,
       "",
       "010",
       "020",
       true,
       false,
       {QStringLiteral(" 050 ")},
       false,
       "050",
       "050",
       {}},
      {"a duplicate typed again",
       b,
       "",
       "010",
       "020",
       true,
       false,
       {QStringLiteral("030"), QStringLiteral("050")},
       false,
       "050",
       "050",
       {}},
      {"cancelled under manual numbering",
       b,
       "",
       "010",
       "020",
       false,
       false,
       {std::nullopt},
       false,
       "???",
       "020",
       {deleteIt}},
      {"cancelled under automatic numbering",
       b,
       "",
       "010",
       "020",
       true,
       false,
       {std::nullopt},
       false,
       "020",
       "020",
       {notChanged}},
      {"the number at entry",
       b,
       "",
       "010",
       "020",
       true,
       false,
       {QStringLiteral("020")},
       false,
       "020",
       "020",
       {notChanged}},
      {"an empty answer",
       b,
       "",
       "010",
       "020",
       true,
       false,
       {QString()},
       false,
       "020",
       "020",
       {notChanged}},
      {"longer than 10",
       b,
       "",
       "010",
       "020",
       true,
       false,
       {QStringLiteral("12345678901")},
       false,
       "020",
       "020",
       {tooLong}},
      {"no number at entry asks again",
       0,
       "1",
       "010",
       "",
       true,
       false,
       {QString(), QStringLiteral("060")},
       false,
       "060",
       "060",
       {}},
      {"a title stored empty against a blank-padded one",
       0,
       "",
       "070",
       "",
       true,
       false,
       {QStringLiteral("080")},
       false,
       "080",
       "080",
       {}},
      {"a retry answers at once", b, "", "010", "020", true, true, {}, false, "010", "020", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_->Clear();
    asked_.clear();
    replies_.assign(c.replies.begin(), c.replies.end());
    // An existing band is checked with its record read into pos_. A new band has no record yet, so
    // its lot and title are only set in the cleared buffer, and the check must take them from
    // there.
    if (c.own != 0) {
      Read(c.own);
    } else {
      pos_->Clear();
      pos_->SetFieldValue("LOSNR", std::string("01"));
      pos_->SetFieldValue("TITELNR", TControllKeys::JustifyKey(c.newTitle, 10).toStdString());
    }
    // own lets the check pass over the band's own record. Without it, confirming the unchanged
    // number 010 of record a would be reported as a duplicate.
    const DuplicateCheck check{Key(), c.own, c.automatic, Ask(), &CurrentMessageService()};
    QString number = QString::fromLatin1(c.typed);
    QString entry = QString::fromLatin1(c.atEntry);
    EXPECT_EQ(CheckDuplicateNumber(*pos_, check, number, entry, c.retry), c.unique);
    EXPECT_EQ(number, QString::fromLatin1(c.number));
    EXPECT_EQ(entry, QString::fromLatin1(c.entryAfter));
    // Together with the failure inside Ask this fixes the exact number of questions: here too few
    // are noticed, there too many.
    EXPECT_TRUE(replies_.empty()) << "fewer questions than replies";
    // Only the first question is compared. It names the number typed and proposes the one at
    // entry, which is empty for the new bands.
    if (!asked_.empty()) {
      EXPECT_EQ(asked_.front().caption,
                QStringLiteral("Doppelte Pos.-Nr. (") + QString::fromLatin1(c.typed) + u')');
      EXPECT_EQ(asked_.front().prompt, QStringLiteral("Geben Sie eine andere Pos.-Nr. ein."));
      EXPECT_EQ(asked_.front().proposal, QString::fromLatin1(c.atEntry));
    }
    QStringList shown;
    for (const auto& m : messages_->Messages()) shown << m.text;
    EXPECT_EQ(shown, c.messages);

    // The view is back on key 0, on the band's record or holding the new band's keys.
    EXPECT_EQ(pos_->IndexNumber(), 0);
    if (c.own != 0) {
      EXPECT_EQ(pos_->Position(), c.own);
    } else {
      // A new band exists only in the buffer, so the search for duplicates must leave its lot
      // there, and POSNR must hold the number finally agreed on. The field is padded, hence the
      // trim.
      EXPECT_EQ(QString::fromStdString(pos_->FieldText("POSNR")).trimmed(), number);
      EXPECT_EQ(pos_->FieldText("LOSNR"), "01");
    }
  }
}

// The same rules as in the map test, now with ChainReader reading the records through pos_.
TEST_F(PosRulesChain, NewNumberReadsTheChain) {
  const uint32_t lot = Add('L', {{"LOSNR", std::string("02")}});
  const uint32_t position = Position("02", "", "02.015");
  // The subtotal has no number of its own, so the new number has to come from the linked record
  // before it: 02.015 gives 02.016.
  const uint32_t subtotal = Add('P', {{"LOSNR", std::string("02")}, {"KENNUNG", std::string("Z")}});
  Link({lot, position, subtotal});
  const NewNumber n = NewPositionNumber(ChainReader(*pos_), subtotal, 1);
  EXPECT_EQ(n.number, QStringLiteral("02.016"));
  EXPECT_EQ(n.losNr, QStringLiteral("02"));
  EXPECT_EQ(NewPositionNumber(ChainReader(*pos_), lot, 1).number, QStringLiteral("02.001"));
  // A deleted record cannot be read and counts as no anchor, so numbering starts at 001.
  EXPECT_EQ(NewPositionNumber(ChainReader(*pos_), DeletedPosition(), 1).number,
            QStringLiteral("001"));
}

TEST_F(PosRulesChain, PlaceholderTextsReachTheNumber) {
  // The record already carries 016 while its texts still lie under the placeholder. That is the
  // state in which RekeyNewTexts is called.
  const uint32_t band = Position("01", "1", "016");
  Store(*ptx_, kPlaceholderNumber, band, "Langtext neu");
  Store(*pxn_, kPlaceholderNumber, band, "Langtext neu");
  QTextDocument shown;
  shown.setPlainText(QStringLiteral("Langtext neu"));
  EXPECT_EQ(RekeyNewTexts(TextStore(), *pxn_, *ptx_, Read(band), &shown), 0);
  // Both text views must have moved. A copy left under the placeholder would be found by the next
  // new band of the same lot and title.
  for (TVAccess* view : {pxn_.get(), ptx_.get()}) {
    EXPECT_EQ(Load(*view, "016", band), QStringLiteral("Langtext neu"));
    EXPECT_EQ(Load(*view, kPlaceholderNumber, band), QString());
  }
}

// The number already has a text in both views, so the placeholder's text cannot simply take that
// key.
TEST_F(PosRulesChain, PlaceholderTextsThatCannotMove) {
  struct Case {
    const char* name;
    bool bandText;
    const char* underNumber;
  };
  for (const Case c : {Case{"the band's text is saved", true, "Text im Band"},
                       Case{"without a band text the number's text stays", false, "alt"}}) {
    SCOPED_TRACE(c.name);
    // Both cases use number 016 in the same lot and title, so the records and texts of the first
    // have to go before the second starts.
    ResetChain();
    const uint32_t band = Position("01", "1", "016");
    for (TVAccess* view : {pxn_.get(), ptx_.get()}) {
      Store(*view, "016", band, "alt");
      Store(*view, kPlaceholderNumber, band, "Langtext neu");
    }
    QTextDocument shown;
    shown.setPlainText(QStringLiteral("Text im Band"));
    // The return value is not 0 in either case, even when the band's text was saved. With a
    // document its content replaces "alt" under 016, with nullptr "alt" stays. The placeholder's
    // own text, "Langtext neu", is used in neither case.
    EXPECT_NE(RekeyNewTexts(TextStore(), *pxn_, *ptx_, Read(band), c.bandText ? &shown : nullptr),
              0);
    for (TVAccess* view : {pxn_.get(), ptx_.get()}) {
      EXPECT_EQ(Load(*view, "016", band), QString::fromUtf8(c.underNumber));
      EXPECT_EQ(Load(*view, kPlaceholderNumber, band), QString()) << "no later band inherits it";
    }
  }
}

// ---- Clipboard

TEST(PosClipboardLine, BuiltAndParsed) {
  // The fields are separated by semicolons and each one, the last included, is followed by one.
  // Decimals are written with a comma, and the trailing blanks of a text line are dropped, so the
  // parsed lines differ from the ones passed in.
  const QString line =
      BuildClipboardLine(4711, QStringLiteral("010"), 3, 12.5, QStringLiteral("Stk"),
                         {QStringLiteral("Kabel liefern  "), QStringLiteral("Kabel verlegen")});
  EXPECT_EQ(line, QStringLiteral("WRP;4711;010;3;12,5;Stk;Kabel liefern;Kabel verlegen;"));
  const std::optional<PosClipboardLine> parsed = ParseClipboardLine(line);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->kind, u'P');
  EXPECT_EQ(parsed->source, 4711u);
  EXPECT_EQ(parsed->number, QStringLiteral("010"));
  EXPECT_DOUBLE_EQ(parsed->quantity, 3);
  EXPECT_DOUBLE_EQ(parsed->unitPrice, 12.5);
  EXPECT_EQ(parsed->unit, QStringLiteral("Stk"));
  EXPECT_EQ(parsed->lines, (QStringList{"Kabel liefern", "Kabel verlegen"}));

  // 1234567.25 has to become "1234567,25" without points between the thousands. With no text lines
  // the result ends after the unit.
  EXPECT_EQ(BuildClipboardLine(1, "1", 1234567.25, 0, "m", {}),
            QStringLiteral("WRP;1;1;1234567,25;0;m;"))
      << "no group separators";
}

TEST(PosClipboardLine, OddLines) {
  // Only the leading WRP decides whether a line is accepted at all. Anything else, the empty
  // string included, gives no value.
  EXPECT_FALSE(ParseClipboardLine(QStringLiteral("Kabel;3;Stk")));
  EXPECT_FALSE(ParseClipboardLine(QString()));
  const std::optional<PosClipboardLine> three =
      ParseClipboardLine(QStringLiteral("WRP;7;010;2;1,5;m;eins;zwei;drei;"));
  ASSERT_TRUE(three);
  EXPECT_EQ(three->lines.size(), 3) << "the band takes the first two";
  // Behind WRP the parser is lenient: "x" gives source 0, "y" gives quantity 0, and the fields
  // that are absent stay empty.
  const std::optional<PosClipboardLine> bad = ParseClipboardLine(QStringLiteral("WRP;x;;y"));
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->source, 0u);
  EXPECT_EQ(bad->quantity, 0);
  EXPECT_EQ(bad->unit, QString());
  EXPECT_TRUE(bad->lines.isEmpty());
  // The source is unsigned, so -5 must become 0 and not wrap round to a large record position.
  const std::optional<PosClipboardLine> negative = ParseClipboardLine(QStringLiteral("WRP;-5;1;"));
  ASSERT_TRUE(negative);
  EXPECT_EQ(negative->source, 0u);
}

// A clipboard line may be stale or come from elsewhere, so its source counts only if the record
// there can be read, is of a fitting kind and still has the number named in the line.
TEST_F(PosRulesChain, PasteTakesOnlyThePositionTheLineNames) {
  const uint32_t source = Position("01", "1", "010", {{"EM", std::string("Stk")}});
  // This text and the title below carry the same number 010 as the source position, so in their
  // cases the record kind alone decides: 'X' is taken, 'T' is not.
  const uint32_t text = Add('X', {{"LOSNR", std::string("01")},
                                  {"POSNR", TControllKeys::JustifyKey("010", 10).toStdString()}});
  const uint32_t title = Add('T', {{"LOSNR", std::string("01")},
                                   {"POSNR", TControllKeys::JustifyKey("010", 10).toStdString()}});
  const uint32_t other = Position("01", "1", "020");
  struct Case {
    const char* name;
    uint32_t at;
    const char* number;
    bool taken;
  };
  const Case cases[] = {
      {"the position itself", source, "010", true},
      {"a position text of that number", text, "010", true},
      {"a title record", title, "010", false},
      {"another position's number", other, "010", false},
      {"a deleted record", DeletedPosition(), "010", false},
      {"no position", 0, "010", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PosClipboardLine line;
    line.source = c.at;
    line.number = QString::fromLatin1(c.number);
    pos_->Clear();
    // A marker for unsaved input in the band. If the source is refused, "neu" must still be in the
    // buffer, even where a record had to be read to find that out.
    pos_->SetFieldValue("POSNR", std::string("neu"));
    const PasteSource found = ReadPasteSource(*pos_, line);
    EXPECT_EQ(found.taken, c.taken);
    if (c.taken) {
      // On success pos_ stands on the source record, so its other fields can be read from the view
      // straight away.
      EXPECT_EQ(pos_->Position(), c.at);
      EXPECT_EQ(found.position, c.at);
      EXPECT_EQ(found.kommNr.trimmed(), Key().trimmed());
      EXPECT_EQ(found.posNr.trimmed(), QStringLiteral("010"));
      EXPECT_EQ(found.losNr, QStringLiteral("01"));
    } else {
      EXPECT_EQ(pos_->FieldText("POSNR"), "neu") << "the band's buffer is kept";
      EXPECT_TRUE(found.kommNr.isEmpty());
    }
  }
}

}  // namespace
}  // namespace editor
