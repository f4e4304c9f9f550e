// The receipts book window offscreen on a real book: the period menu and the two date pickers,
// the band texts, direction and number filters, row colours and sums, the refusal while another
// process holds the book (also an empty one), grid layouts saved and loaded, the bytes of the
// exports, in-grid edits, the read-only mode and the journal import's protocol.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <memory>

#include "BandedGrid.h"
#include "EventWait.h"
#include "GroupedGrid.h"
#include "cash/forms/EinAusBuch.h"
#include "cash/tests/core/ReceiptsBookJournalFiles.h"
#include "report/core/ReportOutput.h"
#include "report/core/ReportPages.h"

namespace {

using cash::TEinAusBuch_Form;
using cash_test::Day;
using receivables::ReceiptsBookEntry;

// An entry with nothing but direction, date, running number and invoice number.
ReceiptsBookEntry BookEntry(const char* ea, int64_t datum, int number, const char* belegNr = "R1") {
  ReceiptsBookEntry e;
  // The running number goes into the field of its own direction, so "E" with 3 fills lfdNrE and
  // leaves lfdNrA alone. Any direction text other than "E" is treated as outgoing.
  e.EA = QString::fromLatin1(ea);
  e.Datum = datum;
  (e.EA == u"E" ? e.lfdNrE : e.lfdNrA) = number;
  e.BelegNr = QString::fromLatin1(belegNr);
  return e;
}

// Compared in full, line break included. A book that cannot be opened gives this text as an error,
// while a record locked during an edit gives it as an information message.
const QString kRefusal = QStringLiteral(
    "Das Modul Ein-/Ausgangsbuch kann nicht aufgerufen werden,\n"
    "da momentan ein anderer Arbeitsplatz auf dieses Modul zugreift.");

// Gross and total are both set to net plus VAT, so 100 and 19 give 119 in each, with no VAT claim
// in the total. The entry is taken by value, which lets calls wrap BookEntry directly. Names are
// read as UTF-8 because some of them carry umlauts.
ReceiptsBookEntry Amounts(ReceiptsBookEntry e, double netto, double mwst, const char* name = "") {
  e.Netto = netto;
  e.Mwst = mwst;
  e.Brutto = e.Gesamtsumme = netto + mwst;
  e.Name = QString::fromUtf8(name);
  return e;
}

// Holds one window at a time together with the answers its services give. The tests change those
// answers through the members below, even after the window is open, because the service lambdas
// read them when they are called.
class EinAusBuchTest : public cash_test::ReceiptsBookJournalFiles {
 protected:
  // The window goes before the base class cleans up, since its services hold a pointer to
  // controll_ and lambdas over this fixture. If a test has deleted the window already, the pointer
  // is null and the delete does nothing.
  void TearDown() override {
    delete window_;
    ReceiptsBookJournalFiles::TearDown();
  }

  void AddToBook(const std::vector<ReceiptsBookEntry>& entries) { Add(entries); }
  std::vector<ReceiptsBookEntry> BookEntries() { return AllEntries(); }

  // The services every test starts from. Output, Datev and EditEntry are not set here; a test that
  // needs one of them adds it to the returned value before opening the window.
  cash::TEinAusBuchServices Services() {
    cash::TEinAusBuchServices s;
    s.Controll = &controll_;
    // Whether the open worked is read from the table itself afterwards, so a book held elsewhere
    // reaches the window as false.
    s.OpenBook = [this](TBTRVTable& book) {
      OpenBook(book);
      return book.Active();
    };
    // The in-grid edit test finds this number again in SachkontoMwStNF once a claim amount has
    // been typed.
    s.VatClaimAccount = [] { return 1780; };
    // A fixed day keeps the start period at the year 2024 whenever the tests run.
    s.Today = [] { return QDate(2024, 6, 12); };
    // The title is kept so that a test can tell which dialog was asked for. The other arguments
    // are ignored, and the answer is whatever saveFile_ holds at that moment.
    s.ChooseSaveFile = [this](QWidget*, const QString& title, const QString&, const QString&,
                              const QString&) {
      titles_ << title;
      return saveFile_;
    };
    s.ChooseOpenFile = [this](QWidget*, const QString&, const QString&, const QString&) {
      return openFile_;
    };
    // The file name is just noted, so no program starts during the tests.
    s.OpenFile = [this](const QString& file) { opened_ << file; };
    s.ReadOnlyRights = [this] { return readOnly_; };
    return s;
  }

  // window_ holds the latest window alone, so a test that opens a second one deletes the first
  // beforehand.
  TEinAusBuch_Form& Open(cash::TEinAusBuchServices services) {
    window_ = new TEinAusBuch_Form(std::move(services));
    window_->Open();
    return *window_;
  }
  TEinAusBuch_Form& Open() { return Open(Services()); }

  // The texts of a column in the grid's order.
  QStringList Column(int column) const {
    // The row number is the distance of the row from the first one, which needs Rows() to return
    // the same contiguous container at each call. With no rows the loop body is not entered and
    // the list stays empty. Texts come from the model, so a column hidden in the view can be read
    // too.
    QStringList out;
    for (const auto& r : window_->Model().Rows())
      out << window_->Model()
                 .index(int(&r - &window_->Model().Rows()[0]), column)
                 .data()
                 .toString();
    return out;
  }

  // Turns null when the window is destroyed, whoever destroys it, so the waiting loops can ask it
  // without touching a dead object.
  QPointer<TEinAusBuch_Form> window_;
  QString saveFile_;
  QString openFile_;
  QStringList titles_;
  QStringList opened_;
  bool readOnly_ = false;
};

TEST_F(EinAusBuchTest, PeriodMenuAndPickersSetTheRangeAndTheBandText) {
  TEinAusBuch_Form& w = Open();
  EXPECT_EQ(w.StartDate(), QDate(2024, 1, 1));
  EXPECT_EQ(w.EndDate(), QDate(2024, 12, 31));
  EXPECT_EQ(w.Texts().band, u"Eingangsrechnungen für das Jahr 2024");
  // Deleting a year is offered while the period covers a whole one; the single month below takes
  // the offer away.
  EXPECT_TRUE(w.Action(QStringLiteral("Jahr löschen"))->isEnabled());

  w.Action(QStringLiteral("Februar"))->trigger();
  EXPECT_EQ(w.StartDate(), QDate(2024, 2, 1));
  // 2024 is a leap year, so February has to end on the 29th.
  EXPECT_EQ(w.EndDate(), QDate(2024, 2, 29));
  EXPECT_EQ(w.Texts().band, u"Eingangsrechnungen für Februar 2024");
  EXPECT_FALSE(w.Action(QStringLiteral("Jahr löschen"))->isEnabled());
  EXPECT_EQ(w.Grid()->Bands()[0].caption, w.Texts().band);

  // Each row changes one date and expects the other to follow. A start of 20.01. moves the end
  // from 10.05. to 20.05.; a start of 31.01. moves an end in February to the 29th, the last day
  // there is; an end of 05.03.2025 moves the start from 15.01.2024 to 05.01.2025, so the year
  // follows as well.
  const struct {
    QDate start, end;
    bool changeStart;
    QDate wantStart, wantEnd;
  } pickers[] = {
      {{2024, 1, 20}, {2024, 5, 10}, true, {2024, 1, 20}, {2024, 5, 20}},
      {{2024, 1, 31}, {2024, 2, 10}, true, {2024, 1, 31}, {2024, 2, 29}},
      {{2024, 1, 15}, {2025, 3, 5}, false, {2025, 1, 5}, {2025, 3, 5}},
  };
  for (const auto& p : pickers) {
    {
      // The starting dates are put in with signals blocked, or the pickers could adjust each other
      // before the case begins. The blockers end with the inner braces, so signals work again for
      // the change under test.
      const QSignalBlocker a(w.StartPicker());
      const QSignalBlocker b(w.EndPicker());
      // The picker about to change is first set one day off, for example to 21.01. before
      // SetStartDate(20.01.). Without that the call would set a date already shown, and there
      // would be no change to react to.
      w.StartPicker()->setDate(p.changeStart ? p.start.addDays(1) : p.start);
      w.EndPicker()->setDate(p.changeStart ? p.end : p.end.addDays(-1));
    }
    if (p.changeStart)
      w.SetStartDate(p.start);
    else
      w.SetEndDate(p.end);
    EXPECT_EQ(w.StartDate(), p.wantStart) << p.start.toString().toStdString();
    EXPECT_EQ(w.EndDate(), p.wantEnd) << p.start.toString().toStdString();
  }

  // 01.01. to 30.06. is no whole year; 01.01. to 31.12. is.
  w.SetPeriod(cash::kPeriodCurrentYear);
  w.SetEndDate(QDate(2024, 6, 30));
  EXPECT_FALSE(w.Action(QStringLiteral("Jahr löschen"))->isEnabled());
  w.SetEndDate(QDate(2024, 12, 31));
  EXPECT_TRUE(w.Action(QStringLiteral("Jahr löschen"))->isEnabled());
  w.SetPeriod(cash::kPeriodNextYear);
  EXPECT_EQ(w.StartDate(), QDate(2025, 1, 1));

  // The later months are the ones to watch: October takes the 0, November ß and December Ü.
  const struct {
    const char* item;
    QKeySequence key;
  } shortcuts[] = {
      {"Februar", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_2)},
      {"Oktober", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_0)},
      {"November", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_ssharp)},
      {"Dezember", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Udiaeresis)},
      {"Aktueller Monat", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)},
      {"<<< Vorheriges Jahr", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11)},
  };
  for (const auto& s : shortcuts)
    EXPECT_EQ(w.Action(QString::fromUtf8(s.item))->shortcut(), s.key) << s.item;
}

TEST_F(EinAusBuchTest, DirectionAndNumberFilterChooseTheRowsAndTheirLook) {
  // Number 2 is added before number 1, so the order expected below cannot come from the order of
  // storing. The entry of 2023 carries 50 net, which would show up in the sums at once if the
  // period let it through.
  AddToBook({Amounts(BookEntry("A", Day(2024, 3, 1), 2, "R-200"), 0.10, 0.02, "Alpha"),
             Amounts(BookEntry("A", Day(2024, 2, 1), 1, "R-100"), 0.20, 0.04, "Beta"),
             Amounts(BookEntry("A", Day(2023, 12, 31), 9, "R-050"), 50, 9.5),
             Amounts(BookEntry("E", Day(2024, 4, 1), 1, "L-1"), 10, 1.9, "Lieferant")});
  TEinAusBuch_Form& w = Open();
  // The window starts with the incoming side, where just one entry of the year exists.
  EXPECT_EQ(Column(cash::kColBelegNr), QStringList{"L-1"});
  EXPECT_EQ(w.windowTitle(), u"Rechnungs-Eingangsbuch");
  EXPECT_EQ(w.Model().headerData(cash::kColKonto, Qt::Horizontal).toString(), u"Lieferant-Nr.");
  EXPECT_FALSE(w.Action(QStringLiteral("Journal-Import"))->isEnabled());

  w.Button(QStringLiteral("Ausgänge"))->click();
  EXPECT_TRUE(w.Outgoing());
  EXPECT_EQ(w.windowTitle(), u"Rechnungs-Ausgangsbuch");
  EXPECT_EQ(w.Model().headerData(cash::kColName, Qt::Horizontal).toString(), u"Kunden-Name");
  EXPECT_TRUE(w.Action(QStringLiteral("Journal-Import"))->isEnabled());
  // Ascending by the running number, not by date; the entry of 2023 is out of the period.
  EXPECT_EQ(Column(cash::kColBelegNr), QStringList({"R-100", "R-200"}));
  // The two directions have separate number columns, and the one not shown is hidden.
  EXPECT_TRUE(w.Grid()->View()->isColumnHidden(cash::kColNrE));
  EXPECT_FALSE(w.Grid()->View()->isColumnHidden(cash::kColNrA));
  // Sums in cents: 0,10 + 0,20 is 0,30 and 0,12 + 0,24 is 0,36.
  EXPECT_EQ(w.Grid()->FooterText(cash::kColNrA), u"2");
  EXPECT_EQ(w.Grid()->FooterText(cash::kColNetto), u"0,30");
  EXPECT_EQ(w.Grid()->FooterText(cash::kColBrutto), u"0,36");
  // A column of texts has no sum, so its footer stays empty.
  EXPECT_EQ(w.Grid()->FooterText(cash::kColName), u"");

  // ViewIndexOfRow gives an index of the view's own model, so the data must be asked from
  // View()->model() and not from w.Model().
  const auto colour = [&](int row, int column) {
    return w.Grid()->View()->model()->data(w.Grid()->ViewIndexOfRow(row, column),
                                           Qt::BackgroundRole);
  };
  // Neighbouring rows differ in shade: the first has the stronger green, the second the paler one.
  EXPECT_EQ(colour(0, cash::kColName), QVariant(QColor(204, 255, 204)));
  EXPECT_EQ(colour(1, cash::kColName), QVariant(QColor(238, 255, 238)));
  // Amounts leaves this value unset, and the cell's text is drawn in gray.
  EXPECT_EQ(w.Grid()->View()->model()->data(w.Grid()->ViewIndexOfRow(0, cash::kColMwStNF),
                                            Qt::ForegroundRole),
            QVariant(QColor(Qt::gray)));

  // Equal bounds and an empty upper bound both mean a single number and give "=" in the band text.
  // A real range gives "von ... bis", and its bounds need not exist in the book: R-000 and R-150
  // are no entries, yet R-100 between them is found.
  const struct {
    const char* from;
    const char* to;
    const char* band;
    QStringList rows;
  } numbers[] = {
      {"R-200", "R-200", "Ausgangsrechnungen für das Jahr 2024  Rechn-Nr. = R-200", {"R-200"}},
      {"R-100", "", "Ausgangsrechnungen für das Jahr 2024  Rechn-Nr. = R-100", {"R-100"}},
      {"R-000",
       "R-150",
       "Ausgangsrechnungen für das Jahr 2024  Rechn-Nr. von R-000 bis R-150",
       {"R-100"}},
  };
  for (const auto& n : numbers) {
    w.SetNumberFilter(true, QString::fromLatin1(n.from), QString::fromLatin1(n.to));
    EXPECT_EQ(w.Texts().band, QString::fromUtf8(n.band)) << n.from;
    EXPECT_EQ(Column(cash::kColBelegNr), n.rows) << n.from;
  }
  // The number filter is taken off first, so that the row left below is due to the grid's own
  // filter alone.
  w.SetNumberFilter(false, {}, {});
  w.SetGridFilter("Name = 'Beta'");
  EXPECT_EQ(Column(cash::kColBelegNr), QStringList{"R-100"});
  // A filter set in the grid is not spelled out in the band text, it just adds this reminder at
  // the end.
  EXPECT_TRUE(w.Texts().band.endsWith(u" [Filter beachten]"));

  w.Button(QStringLiteral("&Skontodaten anzeigen"))->click();
  EXPECT_TRUE(w.Grid()->View()->isColumnHidden(cash::kColSkontoWert));
}

// Another process has the book: the window tells so, names itself as the book and closes.
TEST_F(EinAusBuchTest, ABookHeldByAnotherProcessIsRefusedAlsoWhenEmpty) {
  // The empty book has to come first, because the second pass stores an entry. It is the harder
  // case, as there is no record in it that could be found locked.
  for (bool empty : {true, false}) {
    // Stored while no other process is running, so the test itself is not locked out.
    if (!empty) AddToBook({BookEntry("E", Day(2024, 1, 5), 1)});
    QProcess other;
    other.start(
        QCoreApplication::applicationDirPath() + QStringLiteral("/cash_receiptsbook_lock_holder"),
        {BookPath()});
    // The helper's first line is awaited before the window is created. Otherwise the window could
    // reach the book before the helper does and the refusal would not come.
    ASSERT_TRUE(other.waitForStarted(10000) && other.waitForReadyRead(10000));
    ASSERT_EQ(other.readLine().trimmed(), "0");
    // Drops what earlier steps reported, since the list of errors is compared as a whole.
    messages_->Clear();
    // Built and shown by hand instead of through the fixture's Open, so that the refusal and the
    // closing run in the window's own way to the screen.
    window_ = new TEinAusBuch_Form(Services());
    window_->show();
    // The null check stands first because the window may be gone by the time the condition is
    // asked. The loop gives up after ten seconds.
    ASSERT_TRUE(
        ServeEventsUntil([&] { return window_.isNull() || !window_->isVisible(); }, 10000, 10));
    // Closing must leave the object alive here, as its flags and title are read next.
    ASSERT_FALSE(window_.isNull());
    EXPECT_TRUE(window_->Failed());
    EXPECT_TRUE(window_->Blocked());
    EXPECT_EQ(window_->windowTitle(), u"Rechnungs - Eingangs-/Ausgangsbuch");
    EXPECT_EQ(Texts(MessageKind::Error), QStringList{kRefusal}) << empty;
    delete window_;
    // The end of its input is the helper's sign to finish. Waiting for the exit makes sure the
    // book is free before the next pass writes to it.
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(10000));
  }
  // Once the other process is gone the book opens here.
  EXPECT_TRUE(Open().Blocked() == false && !window_->Failed());
}

TEST_F(EinAusBuchTest, GridLayoutsAreSavedAndLoadedAndTheFirmsLayoutIsReadAtTheStart) {
  // This path leads both windows to the same folder: the first saves its layout there, and the
  // second finds it without being told a file name.
  SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
  QDir().mkpath(Root() + QStringLiteral("SYSTEM/FORM"));
  {
    TEinAusBuch_Form& w = Open();
    w.Grid()->SetColumnHidden(cash::kColSuchbegriff, true);
    w.Grid()->View()->header()->resizeSection(cash::kColName, 333);
    saveFile_ = Root() + QStringLiteral("SYSTEM/FORM/Rechnungsbuch.wrt");
    w.SaveLayoutClick();
    EXPECT_EQ(w.LayoutFile(), saveFile_);
    EXPECT_EQ(titles_, QStringList{"Tabellendarstellung speichern"});
    // The first window has to go before the second opens, so the settings seen there can come from
    // nothing but the file. The block keeps its reference from being used afterwards.
    delete window_;
  }
  // No layout is loaded by a click here; the hidden column and the width of 333 are there right
  // after opening.
  TEinAusBuch_Form& again = Open();
  EXPECT_TRUE(again.Grid()->View()->isColumnHidden(cash::kColSuchbegriff));
  EXPECT_EQ(again.Grid()->View()->header()->sectionSize(cash::kColName), 333);

  // A layout chosen by hand that shows the key again and groups by date.
  openFile_ = Root() + QStringLiteral("eigene.WRT");
  // Starting from the current layout means the file differs in two points, the visible key and the
  // grouping, and the checks below look at exactly these.
  TGridLayout layout = again.Grid()->CurrentLayout();
  for (TGridColumnLayout& c : layout.columns)
    if (c.field == u"Suchbegriff") c.visible = true;
  layout.grouping = {QStringLiteral("Datum")};
  QString error;
  ASSERT_TRUE(SaveGridLayout(openFile_, QStringLiteral("Rechnungsbuch"), layout, &error));
  again.LoadLayoutClick();
  EXPECT_FALSE(again.Grid()->View()->isColumnHidden(cash::kColSuchbegriff));
  // The layout names its grouping by field, the grid keeps column numbers, so "Datum" has to come
  // back as kColDatum.
  EXPECT_EQ(again.Grid()->Grouping()->Grouping(), std::vector<int>{cash::kColDatum});
  EXPECT_EQ(again.LayoutFile(), openFile_);
}

TEST_F(EinAusBuchTest, ExportsWriteTheViewAndOfferToOpenTheFile) {
  // The name has quotes and an umlaut in it to test both escaping and character encoding. The
  // incoming entry must not turn up in the export of the outgoing side.
  AddToBook({Amounts(BookEntry("A", Day(2024, 5, 2), 7, "R-7"), 100, 19, "Bau \"Süd\""),
             Amounts(BookEntry("E", Day(2024, 5, 3), 1, "L-1"), 1, 1)});
  TEinAusBuch_Form& w = Open();
  w.SetOutgoing(true);
  // Only the direction's number of the band's first columns; the hidden ones stay out.
  TGridLayout layout = w.Grid()->CurrentLayout();
  for (TGridColumnLayout& c : layout.columns)
    c.visible = c.field == u"lfdNrA" || c.field == u"Name" || c.field == u"Brutto";
  w.Grid()->ApplyLayout(layout);
  w.Grid()->SetColumnHidden(cash::kColNrA, false);
  // Every value is quoted, quotes inside are doubled, lines end in CR LF and ü is the single byte
  // FC. The literal is split after \xFC because a hex escape takes in all hex digits that follow,
  // and the d of "Süd" would become part of it.
  EXPECT_EQ(w.ExportBytes(TEinAusBuch_Form::ExportKind::Text),
            QByteArray("\"Nr.\",\"Kunden-Name\",\"Betrag\"\r\n"
                       "\"7\",\"Bau \"\"S\xFC"
                       "d\"\"\",\"119,00\"\r\n"));
  // Unlike the text export this one is read as UTF-8, and quotes become entities instead of being
  // doubled.
  const QString xml = QString::fromUtf8(w.ExportBytes(TEinAusBuch_Form::ExportKind::Xml));
  EXPECT_TRUE(xml.contains(u"<Feld Name=\"Kunden-Name\">Bau &quot;Süd&quot;</Feld>"))
      << xml.toStdString();

  // One run agrees to open the file and one declines; the file must be written either way.
  const struct {
    TEinAusBuch_Form::ExportKind kind;
    const char* title;
    MessageAnswer answer;
    bool opened;
  } runs[] = {
      {TEinAusBuch_Form::ExportKind::Excel, "Nach Excel exportieren", MessageAnswer::Yes, true},
      {TEinAusBuch_Form::ExportKind::Html, "Nach HTML exportieren", MessageAnswer::No, false},
  };
  for (const auto& r : runs) {
    // The name is built from the title, so each run writes a file of its own, for example
    // Nach_Excel_exportieren.
    saveFile_ = Root() + QString::fromLatin1(r.title).replace(u' ', u'_');
    titles_.clear();
    opened_.clear();
    messages_->Clear();
    // Queued before the export starts, because the question is asked inside the call.
    messages_->QueueAnswer(r.answer);
    w.Export(r.kind);
    EXPECT_EQ(titles_, QStringList{QString::fromLatin1(r.title)});
    QFile file(saveFile_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << r.title;
    EXPECT_EQ(file.readAll(), w.ExportBytes(r.kind)) << r.title;
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].text,
              QStringLiteral("Datei exportiert. Soll diese jetzt geöffnet werden?\n") + saveFile_);
    EXPECT_EQ(opened_, r.opened ? QStringList{saveFile_} : QStringList{}) << r.title;
  }
}

// An edit in the grid stores the entry as the editor's save does: the total follows, the open
// items take it again and an exported entry counts as changed.
TEST_F(EinAusBuchTest, InGridEditsStoreTheEntryAndReadOnlyRefusesThem) {
  ReceiptsBookEntry e = Amounts(BookEntry("A", Day(2024, 5, 2), 7, "R-7"), 100, 19);
  // Both marks start in the state the edit has to undo. With their defaults the checks on them
  // below could pass without any edit.
  e.nachOP = 1;
  e.Datev_Status = receivables::kDatevExported;
  AddToBook({e});
  TEinAusBuch_Form& w = Open();
  w.SetOutgoing(true);
  ASSERT_TRUE(w.Model().setData(w.Model().index(0, cash::kColBrutto), QStringLiteral("120,50")));
  // The total follows from both edits: 120,50 gross and 5,00 claim make 125,50.
  ASSERT_TRUE(w.Model().setData(w.Model().index(0, cash::kColMwStNF), QStringLiteral("5,00")));
  // A text that is no number is refused with false, and the 5,00 typed before stays, as the total
  // of 125,5 shows.
  EXPECT_FALSE(w.Model().setData(w.Model().index(0, cash::kColMwStNF), QStringLiteral("fünf")));
  // Read again from the book, so the checks see what was stored and not what the grid displays.
  const std::vector<ReceiptsBookEntry> stored = BookEntries();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_DOUBLE_EQ(stored[0].Brutto, 120.5);
  EXPECT_DOUBLE_EQ(stored[0].Gesamtsumme, 125.5);
  EXPECT_EQ(stored[0].SachkontoMwStNF, 1780);
  EXPECT_EQ(stored[0].nachOP, 0);
  EXPECT_EQ(stored[0].Datev_Status, receivables::kDatevChanged);
  EXPECT_EQ(w.Grid()->FooterText(cash::kColBrutto), u"120,50");
  delete window_;

  // Must be set before the second window opens, since its buttons are expected to be hidden from
  // the start.
  readOnly_ = true;
  TEinAusBuch_Form& read = Open();
  read.SetOutgoing(true);
  EXPECT_FALSE(read.Model().setData(read.Model().index(0, cash::kColBrutto), QStringLiteral("1")));
  // These four lead to changes in the book and are gone, while the export, which just reads it,
  // stays.
  for (const char* hidden :
       {"Jahr &löschen", "&Journal-Import", "Neu (Einfg)", "Bearbeiten (Enter)"})
    EXPECT_TRUE(read.Button(QString::fromUtf8(hidden))->isHidden()) << hidden;
  EXPECT_FALSE(read.Button(QStringLiteral("E&xport"))->isHidden());
  EXPECT_FALSE(read.Action(QStringLiteral("Jahr löschen"))->isVisible());
  EXPECT_FALSE(read.Action(QStringLiteral("Neuen Datensatz anlegen"))->isEnabled());
  EXPECT_DOUBLE_EQ(BookEntries()[0].Brutto, 120.5);
}

TEST_F(EinAusBuchTest, JournalImportShowsThePreCheckProtocolInTheHintWindow) {
  // The same invoice number twice is what the check ahead of the import reports. Nothing is taken
  // over then, so the view stays empty and the window is neither busy nor showing its status
  // panel.
  AddInvoice("4711");
  AddInvoice("4711");
  TEinAusBuch_Form& w = Open();
  w.SetOutgoing(true);
  messages_->QueueAnswer(MessageAnswer::Yes);
  w.ImportJournal();
  ASSERT_NE(w.HintWindow(), nullptr);
  const QString protocol = w.HintWindow()->InfoBox->toPlainText();
  EXPECT_TRUE(protocol.startsWith(u"- Achtung: Es sind doppelte Rechnungsnummern im Journal"));
  EXPECT_TRUE(protocol.contains(u"4711"));
  EXPECT_TRUE(w.Model().Rows().empty());
  EXPECT_FALSE(w.Busy());
  EXPECT_TRUE(w.StatusPanel()->isHidden());
}

TEST_F(EinAusBuchTest, TheEditorOpensOnTheFocusedEntryAndTheViewFollowsWhatItStored) {
  AddToBook({BookEntry("E", Day(2024, 5, 2), 3, "L-3"), BookEntry("E", Day(2024, 5, 3), 4, "L-4")});
  cash::TEinAusBuchServices services = Services();
  struct Call {
    bool isNew;
    bool outgoing;
    QString standingOn;
  };
  std::vector<Call> calls;
  // Takes the editor's place. Its result tells the window whether something was stored: the edit
  // returns false like a cancelled one, the new entry returns true after posting.
  services.EditEntry = [&](QWidget*, TBTRVTable& book, bool isNew, bool outgoing, const QDate&,
                           receivables::ReceiptNumberCounters& counters) {
    // Noting the invoice number under the table's position shows that the window placed the book
    // on the focused entry before calling.
    calls.push_back({isNew, outgoing, receivables::ReceiptsBookEntryFromTable(book).BelegNr});
    if (!isNew) return false;
    // With 3 and 4 in the book the next number drawn is 5, which the number column shows at the
    // end.
    ReceiptsBookEntry e =
        BookEntry("E", Day(2024, 5, 4), counters.Draw(2024, "E", *messages_), "L-5");
    book.Append();
    receivables::ReceiptsBookEntryToTable(e, book);
    book.Post();
    return true;
  };
  TEinAusBuch_Form& w = Open(std::move(services));
  w.Grid()->View()->setCurrentIndex(w.Grid()->ViewIndexOfRow(1));
  QTest::keyClick(w.Grid()->View(), Qt::Key_F2);
  QTest::keyClick(w.Grid()->View(), Qt::Key_Insert);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].standingOn, u"L-4");
  EXPECT_FALSE(calls[0].isNew);
  EXPECT_TRUE(calls[1].isNew);
  EXPECT_EQ(Column(cash::kColBelegNr), QStringList({"L-3", "L-4", "L-5"}));
  EXPECT_EQ(Column(cash::kColNrE), QStringList({"3", "4", "5"}));
  // After storing, the focus moves from L-4 to the new entry in the third row.
  EXPECT_EQ(w.Grid()->CurrentSourceRow(), 2);
}

}  // namespace

namespace {

// "Datev" hands the pickers' period to the library, both directions whatever the view shows;
// an empty period does not load it, and without a library the item is disabled.
TEST_F(EinAusBuchTest, DatevHandsThePickersPeriodToTheLibrary) {
  // Two entries lie on the first and last day of February, so both edges of the period count.
  // Number 58 is one day late and must be missing from the list.
  AddToBook({BookEntry("E", Day(2024, 2, 29), 3), BookEntry("A", Day(2024, 2, 1), 57),
             BookEntry("A", Day(2024, 3, 1), 58)});
  int loads = 0;
  QStringList calls;
  cash::TEinAusBuchServices services = Services();
  // The first function stands for loading the library: it counts its calls and reports success
  // each time. The second writes down the list and the dates it is given.
  services.Datev = cash::DatevLibrary{[&] { return ++loads > 0; },
                                      [&](const QString& list, const QDate& from, const QDate& to) {
                                        calls << list + " " + from.toString(Qt::ISODate) + " " +
                                                     to.toString(Qt::ISODate);
                                        return true;
                                      }};
  TEinAusBuch_Form& w = Open(std::move(services));
  w.SetOutgoing(true);
  w.Action(QStringLiteral("Februar"))->trigger();
  w.Action(QStringLiteral("Datev"))->trigger();
  // The incoming entry is in the list although the view shows the outgoing side.
  EXPECT_EQ(calls, QStringList{"A57;E3 2024-02-01 2024-02-29"});
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(w.Busy());

  w.Action(QStringLiteral("April"))->trigger();
  messages_->Clear();
  w.Action(QStringLiteral("Datev"))->trigger();
  EXPECT_EQ(loads, 1) << "an empty period loads nothing";
  ASSERT_EQ(Texts(MessageKind::Information).size(), 1);
  EXPECT_TRUE(Texts(MessageKind::Information)[0].endsWith(u"Zeitraum: 01.04.2024 bis 30.04.2024"));
  delete window_;

  EXPECT_FALSE(Open().Action(QStringLiteral("Datev"))->isEnabled());
}

}  // namespace

namespace {

// Previews and prints land in one list, so a test can count outputs of either kind. The pages are
// copied and can still be read after the call.
class RecordingOutput : public print::TReportOutput {
 public:
  void Preview(const print::TReportPages& pages, const print::TPreviewOptions&) override {
    previews.push_back(pages);
  }
  void Print(const print::TReportPages& pages) override { previews.push_back(pages); }
  std::vector<print::TReportPages> previews;
};

// Collects the texts page by page, trimmed and without blank ones, so that padding does not matter
// when a test looks for a text.
QStringList PageTexts(const print::TReportPages& pages) {
  QStringList texts;
  for (const print::TReportPage& page : pages.pages)
    for (const print::TPageItem& item : page.items)
      if (item.kind == print::TPageItemKind::Text && !item.text.trimmed().isEmpty())
        texts << item.text.trimmed();
  return texts;
}

// The print shows the view as the grid has it: its title, the page texts, the visible columns'
// heads and cells and the sums; a hidden column stays out.
TEST_F(EinAusBuchTest, ThePrintShowsTheViewWithItsPageTextsAndSums) {
  AddToBook({Amounts(BookEntry("A", Day(2024, 5, 2), 7, "R-7"), 1000, 190, "Bau Süd"),
             Amounts(BookEntry("A", Day(2024, 5, 3), 8, "R-8"), 0.5, 0.1, "Holz Nord")});
  RecordingOutput output;
  cash::TEinAusBuchServices services = Services();
  // The window gets a bare pointer and the test keeps the object, which must be set before the
  // window opens.
  services.Output = &output;
  TEinAusBuch_Form& w = Open(std::move(services));
  w.SetOutgoing(true);
  w.Grid()->SetColumnHidden(cash::kColSuchbegriff, true);
  // The time is passed in, which makes the stamp on the page predictable.
  const print::TReportPages pages = w.PrintPages(QDateTime(QDate(2024, 6, 12), QTime(9, 5)));
  EXPECT_EQ(pages.title, u"Rechnungs-Ausgangsbuch");
  const QStringList texts = PageTexts(pages);
  // The sums are 1.190,00 plus 0,60 for the gross and 1.000,00 plus 0,50 for the net; the 2 is the
  // number of entries.
  for (const char* text :
       {"Rechnungs-Ausgangsbuch", "Rechnungsein-/Ausgangsbuch", "Seite 1 von 1", "12.06.24  09:05",
        "Kunden-Name", "Bau Süd", "1.190,00", "1.190,60", "1.000,50", "2"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
  EXPECT_FALSE(texts.contains(u"Suchbegriff"));

  w.Button(QStringLiteral("&Drucken"))->click();
  ASSERT_EQ(output.previews.size(), 1u);
  // Just the number of pages is compared, because the button prints with its own time.
  EXPECT_EQ(output.previews[0].pages.size(), pages.pages.size());
  delete window_;
  EXPECT_FALSE(Open().Button(QStringLiteral("&Drucken"))->isEnabled()) << "no output";
}

}  // namespace

namespace {

// Another workstation holds the record an edit stores: told once as the refusal, no error box,
// the entry unchanged, and the window closes the next time it is activated.
TEST_F(EinAusBuchTest, ARecordLockedElsewhereIsToldOnceAndTheWindowClosesWhenActivated) {
  AddToBook({Amounts(BookEntry("A", Day(2024, 5, 2), 7, "R-7"), 100, 19)});
  TEinAusBuch_Form& w = Open();
  w.SetOutgoing(true);
  messages_->Clear();
  {
    constexpr uint16_t kUpdate = 3;
    // Updates get 84 as their answer and other operations pass through to the engine, so reading
    // still works. The tap is confined to this block, and the checks after it reach the book
    // unhindered.
    controll_test::EngineTap tap([](uint16_t operation, const char*) -> std::optional<int16_t> {
      if (operation == kUpdate) return int16_t(84);
      return std::nullopt;
    });
    // Two edits are refused in a row, yet the list of messages below has to hold a single one.
    EXPECT_FALSE(w.Model().setData(w.Model().index(0, cash::kColBrutto), QStringLiteral("5,00")));
    EXPECT_FALSE(w.Model().setData(w.Model().index(0, cash::kColMwStNF), QStringLiteral("1,00")));
  }
  EXPECT_EQ(Texts(MessageKind::Information), QStringList{kRefusal});
  EXPECT_EQ(Texts(MessageKind::Error), QStringList{});
  EXPECT_TRUE(w.Blocked());
  EXPECT_DOUBLE_EQ(BookEntries()[0].Brutto, 119);

  w.show();
  w.activateWindow();
  EXPECT_TRUE(
      ServeEventsUntil([&] { return window_.isNull() || !window_->isVisible(); }, 10000, 10));
}

}  // namespace

namespace {

// "Jahr löschen" deletes the shown direction's entries of the start date's year after three
// confirmations, within the number filter; a Cancel on any question deletes nothing.
TEST_F(EinAusBuchTest, DeletingAYearTakesTheViewsEntriesAfterThreeQuestions) {
  // R-2 lies on the last day of 2024 and R-3 on the first of 2025, which tests the year's edge.
  // R-1 is kept by the number filter and L-1 by its direction.
  AddToBook({BookEntry("A", Day(2024, 1, 2), 1, "R-1"), BookEntry("A", Day(2024, 12, 31), 2, "R-2"),
             BookEntry("A", Day(2025, 1, 1), 1, "R-3"), BookEntry("E", Day(2024, 6, 1), 1, "L-1")});
  TEinAusBuch_Form& w = Open();
  w.SetOutgoing(true);
  // The first pass stops at the second question and the other agrees to all three. Had the
  // cancelled pass deleted something, more than R-2 could be missing at the end.
  for (MessageAnswer refused : {MessageAnswer::Cancel, MessageAnswer::Yes}) {
    messages_->Clear();
    messages_->QueueAnswer(MessageAnswer::Yes);
    messages_->QueueAnswer(refused == MessageAnswer::Cancel ? MessageAnswer::Cancel
                                                            : MessageAnswer::Yes);
    // The last of the three questions is answered with Ok where the first takes Yes.
    messages_->QueueAnswer(MessageAnswer::Ok);
    w.SetNumberFilter(true, QStringLiteral("R-2"), QString());
    w.Action(QStringLiteral("Jahr löschen"))->trigger();
  }
  QStringList left;
  for (const ReceiptsBookEntry& e : BookEntries()) left << e.BelegNr;
  EXPECT_EQ(left, QStringList({"R-1", "L-1", "R-3"}));
  EXPECT_EQ(w.Counters().Counter(2024, "A"), 0);
  // The filter on R-2 is still set, so R-1 does not show although it is in the book.
  EXPECT_EQ(Column(cash::kColBelegNr), QStringList{});

  w.SetPeriod(2);
  EXPECT_FALSE(w.Action(QStringLiteral("Jahr löschen"))->isEnabled());
}

}  // namespace
