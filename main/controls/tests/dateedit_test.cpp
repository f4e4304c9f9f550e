// The date edit: reading dates of every storage form with the one century window, what a user's
// edit writes into text fields of 8 and 10 bytes and into engine and number fields, the keypad
// steps, the calendar drop-down accepted and cancelled, and the operations forms call.

#include <QCalendarWidget>
#include <QTimer>

#include "ControlsFixture.h"
#include "ConvertError.h"
#include "DateText.h"
#include "FieldMessages.h"
#include "OvcFields.h"
#include "WKCalendarControl.h"
#include "WKDateEdit.h"

namespace controls_test {
namespace {

// Feeds dates into the Termine record or types them into a TWKDateEdit, then compares the text
// shown with the text stored. Edit() binds a new edit to a field of termine_ and counts its
// OnChange calls in changes_. SendReadFields carries the record into the edits, while key clicks
// on the inner Field() carry dates back into the buffer, which Text() reads without a trip to the
// file. Edits belong to form_, which TearDown deletes before termine_ goes. The calendar tests
// further down need neither form nor table and run on a bare TWKCalendarControl.
class DateEditTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    termine_ = OpenTable("Termine");
    Add(*termine_, {{"Nr", int64_t(1)}});
    ASSERT_EQ(termine_->GetFirst(), 0);
  }
  TWKDateEdit* Edit(const char* field, TDateEncode type = teString) {
    auto* edit = new TWKDateEdit(form_.get());
    edit->SetDateType(type);
    edit->SetVAccess(termine_.get());
    edit->SetVAccessField(field);
    edit->OnChange = [this] { ++changes_; };
    return edit;
  }
  // Types over the whole template from its start.
  static void Retype(TWKDateEdit* edit, const QString& keys) {
    edit->Field()->selectAll();
    // Delete on the whole selection blanks the digits but leaves the dots, so eight digits typed
    // from position 0 fill the template: 14122026 gives 14.12.2026.
    QTest::keyClick(edit->Field(), Qt::Key_Delete);
    edit->Field()->setCursorPosition(0);
    QTest::keyClicks(edit->Field(), keys);
  }
  // Runs `inside` on the calendar once it is shown, then opens it with F4.
  static void WithCalendar(TWKDateEdit* edit, std::function<void(TWKCalendarControl*)> inside) {
    bool ran = false;
    // The timer must be set before F4 is sent. The click does not return until the calendar is
    // closed, so the callback runs inside it, which also keeps the captured references valid. The
    // callback has to close the calendar, or the click would never end.
    QTimer::singleShot(0, [&] {
      auto* calendar = qobject_cast<TWKCalendarControl*>(QApplication::activeModalWidget());
      ASSERT_NE(calendar, nullptr);
      ran = true;
      inside(calendar);
    });
    QTest::keyClick(edit->Field(), Qt::Key_F4);
    // Catches an F4 that opened no calendar, in which case the checks in the callback would have
    // been skipped silently.
    EXPECT_TRUE(ran);
  }

  std::unique_ptr<TVAccess> termine_;
  int changes_ = 0;
};

// Years 00 to 39 belong to 2000 and 40 upward to 1900, so 39 is shown as 2039 and 40 as 1940. A
// year stored with four digits is taken as it is: 1935 stays 1935.
TEST_F(DateEditTest, ReadsTwoDigitYearsThroughTheOneWindow) {
  TWKDateEdit* edit = Edit("Datum10");
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"14.12.26", "14.12.2026"}, {"14.12.39", "14.12.2039"}, {"14.12.40", "14.12.1940"},
      {"14.12.31", "14.12.2031"}, {"01.01.00", "01.01.2000"}, {"14.12.1935", "14.12.1935"},
      {"", "  .  .    "},         {"  .  .  ", "  .  .    "},
  };
  for (const auto& c : cases) {
    termine_->SetFieldValue("Datum10", std::string(c.stored));
    // The text is taken back from the buffer before reading, since the field may render it
    // differently from the literal that was set.
    const std::string stored = Text(*termine_, "Datum10");
    SendReadFields(form_.get());
    EXPECT_EQ(edit->GetDateText(), c.shown) << c.stored;
    EXPECT_EQ(Text(*termine_, "Datum10"), stored) << "reading wrote";
  }
}

TEST_F(DateEditTest, ReadsEveryStorageForm) {
  TWKDateEdit* days = Edit("Tag", teDate);
  TWKDateEdit* stDays = Edit("TagNr", teLongInt);
  TWKDateEdit* engine = Edit("Datum", teDateTime);
  // This kind shows no date: the edit stays blank although Datum10 holds one.
  TWKDateEdit* none = Edit("Datum10", teLongInt4);
  // Day numbers here count from 30.12.1899, and the part behind the point is the time of day,
  // which is dropped: 46005.75 shows the same date as 46005.
  termine_->SetFieldValue("Tag", 46005.75);  // 14.12.2025 in the afternoon
  // This form counts from 01.01.1600 as day 0, so 05.03.2026 is stored as 155657.
  termine_->SetFieldValue("TagNr", int64_t(QDate(1600, 1, 1).daysTo(QDate(2026, 3, 5))));
  termine_->SetFieldValue("Datum", std::string("24.12.2025"));
  termine_->SetFieldValue("Datum10", std::string("01.01.2020"));
  SendReadFields(form_.get());
  EXPECT_EQ(days->GetDateText(), "14.12.2025");
  EXPECT_EQ(stDays->GetDateText(), "05.03.2026");
  EXPECT_EQ(engine->GetDateText(), "24.12.2025");
  EXPECT_EQ(none->GetDateText(), "  .  .    ");

  // Day number 0 is no date.
  termine_->SetFieldValue("Tag", 0.0);
  SendReadFields(form_.get());
  EXPECT_EQ(days->GetDateText(), "  .  .    ");
  // The first read gave three edits a date. The edit that stayed blank, the emptying of Tag and
  // the second reading of unchanged dates add nothing.
  EXPECT_EQ(changes_, 3);
}

// The edit fits the year to the field: 8 bytes take two digits, 10 bytes take four. A short year
// typed by the user goes through the same window as a stored one, so 141235 becomes 2035, while
// 14121935 keeps its century.
TEST_F(DateEditTest, UserEditsFitTheDateToTheField) {
  TWKDateEdit* eight = Edit("Datum8");
  TWKDateEdit* ten = Edit("Datum10");
  TWKDateEdit* engine = Edit("Datum");
  TWKDateEdit* days = Edit("Tag", teDate);
  TWKDateEdit* stDays = Edit("TagNr", teLongInt);
  const struct {
    TWKDateEdit* edit;
    const char* field;
    const char* typed;
    const char* stored;
  } cases[] = {
      {eight, "Datum8", "14122026", "14.12.26"}, {ten, "Datum10", "14122026", "14.12.2026"},
      {ten, "Datum10", "141226", "14.12.2026"},  {ten, "Datum10", "141235", "14.12.2035"},
      {engine, "Datum", "141235", "14.12.2035"}, {engine, "Datum", "14121935", "14.12.1935"},
      {days, "Tag", "14122025", "46005"},        {eight, "Datum8", "01021999", "01.02.99"},
  };
  for (const auto& c : cases) {
    Retype(c.edit, c.typed);
    EXPECT_EQ(Text(*termine_, c.field), c.stored) << c.field << " " << c.typed;
  }

  // A day number from 1600 is shown, never written.
  termine_->SetFieldValue("TagNr", int64_t(7));
  Retype(stDays, "05032026");
  EXPECT_EQ(Text(*termine_, "TagNr"), "7");
}

TEST_F(DateEditTest, EmptyingAndBadDatesWriteNoDate) {
  TWKDateEdit* edit = Edit("Datum8");
  termine_->SetFieldValue("Datum8", std::string("01.02.26"));
  SendReadFields(form_.get());
  // Reading the date above may already have counted as a change; from here on just the user's
  // edits count.
  changes_ = 0;
  edit->Field()->selectAll();
  QTest::keyClick(edit->Field(), Qt::Key_Delete);
  EXPECT_EQ(edit->GetDateText(), "  .  .    ");
  // The blank template is written with its dots rather than as an empty field; cut to 8 bytes, it
  // reads back without its trailing blanks.
  EXPECT_EQ(Text(*termine_, "Datum8"), "  .  .");
  EXPECT_EQ(changes_, 0);

  // A day the month does not have is not written and is reported when the edit is left.
  Retype(edit, "3102202");
  EXPECT_EQ(Text(*termine_, "Datum8"), "  .  .");
  QTest::keyClick(edit->Field(), Qt::Key_6);
  EXPECT_EQ(edit->GetDateText(), "31.02.2026");
  EXPECT_EQ(Text(*termine_, "Datum8"), "  .  .");
  EXPECT_EQ(changes_, 0);
  // Focus events need an active window; the key clicks before this were delivered without one.
  ShowForm();
  edit->Field()->setFocus();
  edit->Field()->clearFocus();
  // Leaving reports the date but does not clear it, so the user can correct what was typed.
  EXPECT_EQ(MessageTexts(), QStringList{"Datum falsch!"});
  EXPECT_EQ(edit->GetDateText(), "31.02.2026");
}

// Carets 0 and 1 step the day, 4 and 5 the month, 8 the year; at 3 and 6, right behind a dot,
// nothing moves. Days and months carry over, so 15.12.2026 plus a month is 15.01.2027. A day the
// new month lacks becomes its last one: 31.01.2026 plus a month is 28.02.2026. A blank edit stays
// blank, and 31.12.2299 is not stepped further.
TEST_F(DateEditTest, KeypadStepsTheDatePartUnderTheCaret) {
  TWKDateEdit* edit = Edit("Datum10");
  const struct {
    const char* text;
    int caret;
    Qt::Key key;
    const char* result;
  } cases[] = {
      {"31.01.2026", 0, Qt::Key_Plus, "01.02.2026"},
      {"31.01.2026", 4, Qt::Key_Plus, "28.02.2026"},
      {"01.03.2024", 1, Qt::Key_Minus, "29.02.2024"},
      {"01.03.2025", 1, Qt::Key_Minus, "28.02.2025"},
      {"29.02.2024", 8, Qt::Key_Plus, "28.02.2025"},
      {"15.01.2026", 5, Qt::Key_Minus, "15.12.2025"},
      {"15.12.2026", 4, Qt::Key_Plus, "15.01.2027"},
      {"31.03.2026", 5, Qt::Key_Minus, "28.02.2026"},
      {"15.12.2026", 3, Qt::Key_Plus, "15.12.2026"},
      {"15.12.2026", 6, Qt::Key_Plus, "15.12.2026"},
      {"  .  .    ", 0, Qt::Key_Plus, "  .  .    "},
      {"31.12.2299", 1, Qt::Key_Plus, "31.12.2299"},
  };
  for (const auto& c : cases) {
    edit->SetDateText(c.text);
    edit->Field()->setCursorPosition(c.caret);
    QTest::keyClick(edit->Field(), c.key, Qt::KeypadModifier);
    EXPECT_EQ(edit->GetDateText(), c.result) << c.text << " caret " << c.caret;
    EXPECT_EQ(edit->Field()->cursorPosition(), c.caret);
  }
  // A step is the user's edit: the field follows.
  EXPECT_EQ(Text(*termine_, "Datum10"), "28.02.2026");
}

TEST_F(DateEditTest, CalendarAcceptedWritesCancelledLeaves) {
  TWKDateEdit* edit = Edit("Datum10");
  termine_->SetFieldValue("Datum10", std::string("14.12.2026"));
  SendReadFields(form_.get());
  WithCalendar(edit, [](TWKCalendarControl* calendar) {
    EXPECT_EQ(calendar->Date(), QDate(2026, 12, 14));
    // The month step happens inside the calendar; Escape then drops it, and the edit keeps
    // December.
    calendar->NextMonth();
    EXPECT_EQ(calendar->Date(), QDate(2027, 1, 14));
    QTest::keyClick(calendar, Qt::Key_Escape);
  });
  EXPECT_EQ(edit->GetDateText(), "14.12.2026");

  WithCalendar(edit, [](TWKCalendarControl* calendar) {
    calendar->Calendar()->setSelectedDate(QDate(1935, 3, 5));
    QTest::keyClick(calendar, Qt::Key_Return);
  });
  EXPECT_EQ(edit->GetDateText(), "05.03.1935");
  // A date taken from the calendar is stored like a typed one, with its full year: 1935 is not
  // moved into the 2000s.
  EXPECT_EQ(Text(*termine_, "Datum10"), "05.03.1935");

  // An empty edit opens on today.
  edit->SetDate(0);
  WithCalendar(edit, [](TWKCalendarControl* calendar) {
    EXPECT_EQ(calendar->Date(), QDate::currentDate());
    EXPECT_EQ(calendar->DateAsString(), DateText(QDate::currentDate()));
    calendar->Accept();
  });
  EXPECT_EQ(edit->GetDateText(), DateText(QDate::currentDate()));
}

TEST(CalendarControlTest, TextThatIsNoDateShowsTodayWithoutTakingIt) {
  TWKCalendarControl calendar;
  calendar.SetDateAsString("kein Datum");
  EXPECT_EQ(calendar.Date(), QDate::currentDate());
  // Stop() is true as long as no date has been accepted, and until then DateAsString() gives back
  // the text it was handed, not the day on display.
  EXPECT_TRUE(calendar.Stop());
  EXPECT_EQ(calendar.DateAsString(), "kein Datum");
  // Closing it some other way is cancelling.
  calendar.show();
  calendar.close();
  EXPECT_TRUE(calendar.Stop());
}

TEST(CalendarControlTest, StepsKeepTheDayWithinTheMonth) {
  TWKCalendarControl calendar;
  const struct {
    const char* from;
    void (TWKCalendarControl::*step)();
    QDate to;
  } cases[] = {
      {"31.01.2024", &TWKCalendarControl::NextMonth, QDate(2024, 2, 29)},
      {"29.02.2024", &TWKCalendarControl::NextYear, QDate(2025, 2, 28)},
      {"31.03.2025", &TWKCalendarControl::PreviousMonth, QDate(2025, 2, 28)},
      {"01.01.2000", &TWKCalendarControl::PreviousYear, QDate(1999, 1, 1)},
      {"15.12.2299", &TWKCalendarControl::NextMonth, QDate(2299, 12, 15)},
  };
  for (const auto& c : cases) {
    // Starting afresh for each case keeps a step from building on the one before.
    calendar.SetDateAsString(c.from);
    (calendar.*c.step)();
    EXPECT_EQ(calendar.Date(), c.to) << c.from;
  }
  calendar.SetDateAsString("05.03.2026");
  EXPECT_EQ(calendar.DateAsStDate(), QDate(1600, 1, 1).daysTo(QDate(2026, 3, 5)));
  EXPECT_EQ(calendar.DateAsDateTime(), 46086.0);
  calendar.Accept();
  // Accept() clears the stop flag, which is how a caller tells a chosen date from a cancelled
  // calendar.
  EXPECT_FALSE(calendar.Stop());
  EXPECT_EQ(calendar.DateAsString(), "05.03.2026");
}

// The normal place is 4 pixels under the edit: 200 + 19 + 4 = 223. An edit at x 1200 has the
// calendar moved left to 1100 on the 1280 wide screen. At y 900 the place below would be 923, too
// near the lower edge, so it opens above the edit at 733.
TEST(CalendarControlTest, OpensBelowTheEditAndStaysOnTheScreen) {
  const QSize screen(1280, 1024);
  const struct {
    QRect edit;
    QPoint at;
  } cases[] = {
      {QRect(100, 200, 92, 19), QPoint(100, 223)},
      {QRect(1200, 200, 92, 19), QPoint(1100, 223)},
      {QRect(100, 900, 92, 19), QPoint(100, 733)},
  };
  for (const auto& c : cases) EXPECT_EQ(CalendarPosition(c.edit, screen), c.at) << c.edit.x();
}

TEST_F(DateEditTest, OperationsForCode) {
  TWKDateEdit* edit = Edit("Datum10");
  edit->SetDateText("05.03.2026");
  // The engine's date is packed as year * 65536 + month * 256 + day: 2026 * 65536 + 3 * 256 + 5 =
  // 132776709.
  EXPECT_EQ(edit->GetBtrvDate(), 132776709);
  EXPECT_EQ(edit->GetShortDateText(), "05.03.26");
  EXPECT_EQ(edit->GetDate(), 46086.0);
  EXPECT_TRUE(edit->HasDate());
  edit->SetDateText("05.03.1935");
  EXPECT_EQ(edit->GetBtrvDate(), 1935 * 65536 + 3 * 256 + 5);
  edit->SetDateText("05.03.35");
  EXPECT_EQ(edit->GetBtrvDate(), 2035 * 65536 + 3 * 256 + 5);
  edit->SetDate(0);
  EXPECT_EQ(edit->GetDateText(), "  .  .    ");
  EXPECT_EQ(edit->GetDate(), 0.0);
  EXPECT_EQ(edit->GetBtrvDate(), 0);
  EXPECT_FALSE(edit->HasDate());
  // Text put straight into the inner field is not checked there. GetDate() throws on the
  // impossible day, whereas HasDate() answers false, so it can be asked first.
  edit->Field()->SetAsString("31.02.2026");
  EXPECT_THROW(edit->GetDate(), EConvertError);
  EXPECT_FALSE(edit->HasDate());
  edit->SetToDay(true);
  EXPECT_EQ(edit->GetDateText(), DateText(QDate::currentDate()));
  // Code shows; only the user's edits reach the record.
  EXPECT_EQ(Text(*termine_, "Datum10"), "");
  termine_->SetFieldValue("Datum10", std::string("24.12.24"));
  // Passing true makes the edit read its bound field again, here with the short year 24 shown as
  // 2024.
  edit->SetOnBtrvChanged(true);
  EXPECT_EQ(edit->GetDateText(), "24.12.2024");
}

}  // namespace
}  // namespace controls_test
