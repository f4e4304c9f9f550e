// The report preview window: paging, zoom and its setting, caption and buttons, printing, report
// files, export and the mail hand-over. Dialogs and the mail program are replaced through the
// window's hooks (or a stand-in mail program), so nothing blocks.
//
// With WERKORA_PREVIEW_SHOTS naming a folder, PreviewPictures saves the window at each zoom
// there, for looking at them (doc/screenshots holds the reviewed ones):
//   export WERKORA_PREVIEW_SHOTS=$PWD/doc/screenshots QT_QPA_PLATFORM=xcb
//   xvfb-run -a -s "-screen 0 1280x1024x24" bin/print_test --gtest_filter=*PreviewPictures

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsView>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Controll.h"
#include "CurrentMessages.h"
#include "FormPosi.h"
#include "MessageService.h"
#include "UserRegistry.h"
#include "report/core/ExportFilters.h"
#include "report/core/ReportFile.h"
#include "report/forms/QRStandardPreview.h"
#include "report/forms/ReportOutputWindows.h"

namespace print {
namespace {

// The box is 4.5 units high per point, so 10 points get 4.5 mm for letters of about 3.5 mm. The
// kind is left at the TPageItem default. Texts longer than 80 mm pass their own width.
TPageItem Text(double x, double y, const QString& text, double points = 10, uint8_t style = 0,
               TAlignment alignment = TAlignment::taLeftJustify, double width = 800) {
  TPageItem item;
  item.rect = QRectF(x, y, width, points * 4.5);
  item.text = text;
  item.font.pointSize = points;
  item.font.style = style;
  item.alignment = alignment;
  return item;
}

// The pen colour stays at the default. Without a brush argument a shape has an outline only.
TPageItem Shape(TPageItemKind kind, const QRectF& rect, int32_t brush = kClNone,
                double penWidth = 3) {
  TPageItem item;
  item.kind = kind;
  item.rect = rect;
  item.brushColor = brush;
  item.penWidth = penWidth;
  return item;
}

// Pages that tell apart by their texts.
TReportPages NumberedPages(int count, const QString& title = QStringLiteral("Liste")) {
  // Only the first item differs from page to page, so "Seite n" is what tells a page that is out
  // of order or shown twice. A count of 0 gives a titled report without pages, which the caption
  // test uses.
  TReportPages pages;
  pages.title = title;
  for (int n = 1; n <= count; ++n) {
    TReportPage page;
    page.items.push_back(Text(200, 200, QStringLiteral("Seite %1").arg(n), 14, fsBold));
    page.items.push_back(
        Text(200, 400, QStringLiteral("1.234,50"), 10, 0, TAlignment::taRightJustify, 400));
    page.items.push_back(Shape(TPageItemKind::Line, QRectF(200, 300, 1700, 0)));
    pages.pages.push_back(page);
  }
  return pages;
}

// A small quotation: the kind of page the pictures show.
TReportPages Quotation() {
  // Two pages with each kind of item but an image, in several fonts, styles and alignments. The
  // tests for report files and exports use it because a field lost on the way shows in the
  // comparison.
  TReportPages pages;
  pages.title = QStringLiteral("Angebot 2024-017");
  TReportPage first;
  auto& items = first.items;
  items.push_back(Text(200, 150,
                       QStringLiteral("Elektro Meier GmbH · Hauptstraße 5 · 12345 Musterstadt"), 7,
                       fsUnderline, TAlignment::taLeftJustify, 1000));
  const char* address[] = {"Familie", "Anna und Bernd Schulz", "Lindenweg 12", "12345 Musterstadt"};
  // The texts are UTF-8 char literals, as are the table rows further down, so they go through
  // fromUtf8 to keep their umlauts.
  for (int i = 0; i < 4; ++i)
    items.push_back(Text(200, 250 + i * 50, QString::fromUtf8(address[i]), 10));
  items.push_back(Text(1300, 250, QStringLiteral("Datum: 05.03.2024"), 10));
  items.push_back(Text(1300, 300, QStringLiteral("Kunden-Nr.: 10001"), 10));
  items.push_back(Text(200, 600, QStringLiteral("Angebot 2024-017"), 16, fsBold,
                       TAlignment::taLeftJustify, 1200));
  items.push_back(Text(200, 700, QStringLiteral("Sehr geehrte Damen und Herren,"), 10));
  items.push_back(Text(200, 750, QStringLiteral("wir bieten Ihnen folgende Leistungen an:"), 10, 0,
                       TAlignment::taLeftJustify, 1200));
  items.push_back(Shape(TPageItemKind::Rectangle, QRectF(200, 850, 1700, 60), 0xE0E0E0, 2));
  const struct {
    const char* pos;
    const char* text;
    const char* amount;
  } rows[] = {{"Pos.", "Bezeichnung", "Betrag"},
              {"1", "Unterverteilung setzen und verdrahten", "1.234,50"},
              {"2", "Steckdosen 2-fach, 14 Stück", "406,00"},
              {"3", "Fehlerstromschutzschalter 40 A", "189,90"}};
  // Rows are 80 units apart, at 860, 940, 1020 and 1100, each with a rule 65 below its top. The
  // first is the heading, set in bold inside the grey bar from 850 to 910. Amounts end at 1500 +
  // 380 = 1880, the same right edge as the total's 1100 + 780.
  for (int i = 0; i < 4; ++i) {
    const double y = 860 + i * 80;
    const uint8_t style = i == 0 ? uint8_t(fsBold) : uint8_t(0);
    items.push_back(
        Text(220, y, QString::fromUtf8(rows[i].pos), 10, style, TAlignment::taLeftJustify, 100));
    items.push_back(
        Text(380, y, QString::fromUtf8(rows[i].text), 10, style, TAlignment::taLeftJustify, 1100));
    items.push_back(Text(1500, y, QString::fromUtf8(rows[i].amount), 10, style,
                         TAlignment::taRightJustify, 380));
    items.push_back(Shape(TPageItemKind::Line, QRectF(200, y + 65, 1700, 0), kClNone, 1));
  }
  items.push_back(Text(1100, 1220, QStringLiteral("Summe netto: 1.830,40 €"), 11, fsBold,
                       TAlignment::taRightJustify, 780));
  items.push_back(Shape(TPageItemKind::Ellipse, QRectF(1650, 120, 250, 120), 0xFFCC99, 4));
  pages.pages.push_back(first);
  TReportPage second;
  second.items.push_back(Text(200, 200, QStringLiteral("Seite 2"), 10));
  second.items.push_back(Text(200, 300, QStringLiteral("Mit freundlichen Grüßen"), 10));
  pages.pages.push_back(second);
  return pages;
}

// Finds a widget by its object name, so the names in the window are part of what these tests
// depend on. T defaults to QToolButton, as most lookups are for buttons; labels and the preview
// widget name their type. A missing child records a failure with its name and comes back as null.
template <class T = QToolButton>
T* Child(QWidget& window, const char* name) {
  T* child = window.findChild<T*>(QLatin1String(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// Gives each test a private world: settings, exchange folder, message service, printer and mail
// folder all live below dir_ or in members. Tests set up hooks_, printer_ and mailRecipient_ first
// and then call Open(), which hands them to the window.
class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The variable is saved before it is changed, for TearDown to put back. An unset one reads as
    // empty and returns as an empty one, which the XDG rules treat like unset.
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    const QString config = dir_.filePath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    // Sends user settings in the native format to the test's folder as well, so a run neither
    // reads nor changes those of the person running it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    // Both folders end in a slash, because file names are appended to them directly, as in root_ +
    // "WRQView.ZIP".
    root_ = dir_.filePath(QStringLiteral("root")) + u'/';
    settings_ = dir_.filePath(QStringLiteral("settings")) + u'/';
    ASSERT_TRUE(QDir().mkpath(root_ + QStringLiteral("tausch")));
    ASSERT_TRUE(QDir().mkpath(settings_));
    TControllEnvironment environment;
    environment.RootDir = root_;
    environment.UserSettingsDir = settings_;
    controll_.SetEnvironment(environment);
    TControllFirmSettings firm;
    // Written in upper case with a backslash, while the folder made above is "tausch". The tests
    // expect the dialogs to get root_ + "tausch/", so the conversion of such a path is checked
    // along the way.
    firm.FirmPaths[9] = QStringLiteral("TAUSCH\\");  // Pfad23
    controll_.SetFirmSettings(firm);
    auto recorder = std::make_unique<RecordingMessageService>();
    // The service takes ownership of the recorder and messages_ only looks at it. The pointer must
    // be fetched before the move and not be used after TearDown has replaced the service.
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
    printed_ = dir_.filePath(QStringLiteral("printed.pdf"));
    // With a PDF file name set, a print goes straight into that file without asking. Tests for a
    // desktop without a printer clear the name again.
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(printed_);
    mailFolder_ = std::make_unique<TMailFolder>();
  }

  void TearDown() override {
    SetMessageService(nullptr);
    qputenv("XDG_CONFIG_HOME", oldConfig_);
  }

  // The window shown (and active, for the keys), with its stored zoom applied.
  std::unique_ptr<TQRStandardPreview> Open(const TReportPages& pages, TPreviewOptions options = {},
                                           bool printerFailed = false, bool active = true,
                                           const TPreviewPlaces* places = nullptr) {
    // With places the window is built without the service object, the mail folder and the
    // recipient; otherwise it gets all three. Only that second form can mail, and it takes over
    // what mailRecipient_ holds.
    auto window = places ? std::make_unique<TQRStandardPreview>(printer_, pages, options, *places,
                                                                printerFailed, hooks_)
                         : std::make_unique<TQRStandardPreview>(controll_, printer_, pages, options,
                                                                printerFailed, mailFolder_.get(),
                                                                &mailRecipient_, hooks_);
    // The size is fixed before the window is shown, so that zoom modes which fit the page to the
    // window start from the same area in each test.
    window->resize(800, 600);
    window->show();
    if (active) {
      QApplication::setActiveWindow(window.get());
      EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    } else {
      // An X server without a window manager activates nothing.
      EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // The zoom is applied through this timer after the window is shown. Checking buttons or zoom
    // before it has stopped would see the state before that, so wait for it and then handle the
    // events still queued.
    auto* timer = window->findChild<QTimer*>(QStringLiteral("Timer1"));
    EXPECT_TRUE(QTest::qWaitFor([timer] { return !timer->isActive(); }));
    QApplication::processEvents();
    return window;
  }

  // Reads the zoom choice from the settings file through a store of its own, so it sees what was
  // written and not what a window remembers. -1 stands for no entry. Tests close the window first.
  int StoredView() {
    QObject owner;
    TFormPosition store(&owner);
    store.SetIniFileName(UserSettingsIniFile(settings_));
    return store.ReadInteger(QStringLiteral("QRPreview"), QStringLiteral("View"), -1);
  }

  static QString Status(QWidget& window) { return Child<QLabel>(window, "Status")->text(); }

  QTemporaryDir dir_;
  QByteArray oldConfig_;
  QString root_;
  QString settings_;
  QString printed_;
  // Declared before controll_, which is built with a reference to it. Members are destroyed in
  // reverse order, so it also outlives controll_.
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  RecordingMessageService* messages_ = nullptr;
  QPrinter printer_{QPrinter::HighResolution};
  // Held by pointer so that a test can let the folder go early and see its files vanish. Windows
  // get the bare pointer and must be gone before it.
  std::unique_ptr<TMailFolder> mailFolder_;
  // What a print left for the preview's mail.
  QString mailRecipient_;
  // Empty hooks leave the window's own behaviour in place, so a test that reaches a dialog must
  // set its hook before calling Open().
  TPreviewHooks hooks_;
};

// Sends the event to the middle of the view's viewport, where a real wheel event would arrive.
// sendEvent returns only after it was handled, so the caller can check the page at once. The angle
// is in eighths of a degree, so 120 is one notch of 15 degrees.
void Wheel(TQRStandardPreview& window, int delta, Qt::KeyboardModifiers modifiers) {
  QWidget* viewport = window.findChild<QGraphicsView*>()->viewport();
  const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
  QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                    modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &event);
}

TEST_F(PreviewTest, KeysAndTheWheelTurnThePages) {
  auto window = Open(NumberedPages(4));
  TQRStandardPreview& w = *window;
  // Packs a key press into a function for the table below. It holds w by reference, which is fine
  // as the window lives to the end of the test.
  const auto key = [&w](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    return [&w, k, m] { QTest::keyClick(&w, k, m); };
  };
  const auto wheel = [&w](int delta, Qt::KeyboardModifiers m) {
    return [&w, delta, m] { Wheel(w, delta, m); };
  };
  // Qt counts a turn away from the user as positive.
  const int towards = -120, away = 120;
  struct Step {
    const char* what;
    std::function<void()> act;
    int page;
  };
  // The steps are one run on a single window, each starting from the page the one before left: 1,
  // 2, 3, 2, 4, 4, 1 and so on. A step added or moved changes what the later ones must expect. The
  // steps at either end show that paging stops there and does not wrap round.
  const Step steps[] = {
      {"Page Down", key(Qt::Key_PageDown), 2},
      {"Page Down", key(Qt::Key_PageDown), 3},
      {"Page Up", key(Qt::Key_PageUp), 2},
      {"Ctrl+Page Down", key(Qt::Key_PageDown, Qt::ControlModifier), 4},
      {"Page Down on the last page", key(Qt::Key_PageDown), 4},
      {"Ctrl+Page Up", key(Qt::Key_PageUp, Qt::ControlModifier), 1},
      {"Page Up on the first page", key(Qt::Key_PageUp), 1},
      {"End", key(Qt::Key_End), 4},
      {"Home", key(Qt::Key_Home), 1},
      {"Shift+wheel towards the user", wheel(towards, Qt::ShiftModifier), 2},
      {"Shift+wheel towards the user", wheel(towards, Qt::ShiftModifier), 3},
      {"Shift+wheel away", wheel(away, Qt::ShiftModifier), 2},
      {"Ctrl+wheel towards the user", wheel(towards, Qt::ControlModifier), 4},
      {"Ctrl+wheel away", wheel(away, Qt::ControlModifier), 1},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(w.CurrentPage(), s.page) << s.what;
    EXPECT_EQ(Status(w), QStringLiteral("Seite %1 von 4").arg(s.page)) << s.what;
  }
  // Without a key the wheel scrolls.
  QScrollBar* bar = w.findChild<QGraphicsView*>()->verticalScrollBar();
  // At page width an A4 page is taller than the 600 pixel window, so the bar has room to move. One
  // notch must move it by 100 and the opposite notch bring it back.
  const int top = bar->value();
  Wheel(w, towards, Qt::NoModifier);
  EXPECT_EQ(bar->value(), top + 100);
  Wheel(w, away, Qt::NoModifier);
  EXPECT_EQ(bar->value(), top);
}

TEST_F(PreviewTest, ShowsEveryRecordedPage) {
  auto window = Open(NumberedPages(3));
  // The count comes from Qt's preview widget and the status from the window's own label, so the
  // two are checked against each other.
  EXPECT_EQ(Child<QPrintPreviewWidget>(*window, "QRPreview")->pageCount(), 3);
  EXPECT_EQ(Status(*window), QStringLiteral("Seite 1 von 3"));
}

TEST_F(PreviewTest, TheZoomChoiceIsKeptForTheNextWindow) {
  {
    auto window = Open(NumberedPages(2));
    EXPECT_TRUE(Child(*window, "ZoomToWidth")->isChecked()) << "without a stored choice";
    EXPECT_EQ(Child<QPrintPreviewWidget>(*window, "QRPreview")->zoomMode(),
              QPrintPreviewWidget::FitToWidth);
  }
  struct Case {
    const char* button;
    int stored;
    QPrintPreviewWidget::ZoomMode mode;
  };
  // The cases follow each other on the same settings file, so each click replaces the choice of
  // the case before. Page width comes last, after 1 was stored: placed first, the reopened window
  // would look the same with the default.
  const Case cases[] = {{"ZoomToFit", 0, QPrintPreviewWidget::FitInView},
                        {"ZoomTo100", 1, QPrintPreviewWidget::CustomZoom},
                        {"ZoomToWidth", 2, QPrintPreviewWidget::FitToWidth}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    {
      // The first window lives in its own scope, so it is closed and destroyed before the setting
      // is read and the second window opens.
      auto window = Open(NumberedPages(2));
      Child(*window, c.button)->click();
      window->close();
    }
    EXPECT_EQ(StoredView(), c.stored);
    auto window = Open(NumberedPages(2));
    // Compares all three buttons, so a second one left checked beside the right one fails too.
    for (const char* other : {"ZoomToFit", "ZoomTo100", "ZoomToWidth"})
      EXPECT_EQ(Child(*window, other)->isChecked(), QLatin1String(other) == c.button) << other;
    EXPECT_EQ(Child<QPrintPreviewWidget>(*window, "QRPreview")->zoomMode(), c.mode);
    window->close();
  }
}

TEST_F(PreviewTest, TheHundredPercentButtonShowsThePaperAtItsSize) {
  TReportPages pages = NumberedPages(1);
  auto window = Open(pages);
  Child(*window, "ZoomTo100")->click();
  auto* view = window->findChild<QGraphicsView*>();
  const double paperPixels = printer_.pageLayout().fullRectPixels(printer_.resolution()).width();
  // m11 is the number of screen pixels per printer pixel. With a printer at 1200 dpi A4 is 9921
  // pixels wide; at a factor of 0.08 that is about 794 screen pixels, and at 96 dpi 794 / 96 *
  // 25.4 is 210 mm. Taking both resolutions from the objects keeps the check independent of the
  // screen.
  const double shownMm = view->transform().m11() * paperPixels / view->logicalDpiX() * 25.4;
  EXPECT_NEAR(shownMm, 210.0, 1.0);
  window->close();
  EXPECT_EQ(StoredView(), 1);
}

TEST_F(PreviewTest, CaptionButtonsAndStatusFollowTheOptions) {
  struct Case {
    const char* what;
    QString title;
    int pageCount;
    // The options run save, load, print, while the expected buttons further down run load, save,
    // print. {false, true, true} therefore means Load and Print without Save.
    TPreviewOptions options;
    bool printerFailed;
    QString caption;
    QString status;
    bool load, save, print, notice;
  };
  // An empty title falls back to "Report". Taking away printing hides the button and adds the "nur
  // zur Ansicht" suffix. A failed printer only adds the notice and leaves Print in place. The last
  // case has default options, which allow printing alone, and shows an empty status because there
  // is no page to count.
  const Case cases[] = {
      {"chooser's preview",
       "Kundenliste",
       2,
       {true, true, true},
       false,
       "Kundenliste",
       "Seite 1 von 2",
       true,
       true,
       true,
       false},
      {"no title",
       "",
       1,
       {false, false, true},
       false,
       "Report",
       "Seite 1 von 1",
       false,
       false,
       true,
       false},
      {"viewing only",
       "Rechnung 17",
       1,
       {false, false, false},
       false,
       "Rechnung 17 -- nur zur Ansicht",
       "Seite 1 von 1",
       false,
       false,
       false,
       false},
      {"printer set-up failed",
       "Rechnung 17",
       1,
       {false, true, true},
       true,
       "Rechnung 17",
       "Seite 1 von 1",
       true,
       false,
       true,
       true},
      {"no pages", "Leer", 0, {}, false, "Leer", "", false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto window = Open(NumberedPages(c.pageCount, c.title), c.options, c.printerFailed);
    EXPECT_EQ(window->windowTitle(), c.caption);
    EXPECT_EQ(Status(*window), c.status);
    EXPECT_EQ(Child(*window, "Load")->isVisible(), c.load);
    EXPECT_EQ(Child(*window, "Save")->isVisible(), c.save);
    EXPECT_EQ(Child(*window, "Print")->isVisible(), c.print);
    EXPECT_EQ(Child<QLabel>(*window, "labWichtigerHinweis")->isVisible(), c.notice);
    // These two stay hidden whatever the options say; their letters work all the same, which
    // HiddenButtonsAnswerTheirLetters checks.
    EXPECT_FALSE(Child(*window, "PrintSetup")->isVisible());
    EXPECT_FALSE(Child(*window, "Mail")->isVisible());
    EXPECT_EQ(Child<QLabel>(*window, "labPrintername")->text(),
              QStringLiteral("Aktiver Drucker:  ") + printer_.printerName());
  }
}

TEST_F(PreviewTest, ThePrinterNoticeExplainsOnClick) {
  // The notice is shown only when the window is told that the printer failed, hence the true. Its
  // text is compared in full, line ends included.
  auto window = Open(NumberedPages(1), {}, true);
  QTest::mouseClick(Child<QLabel>(*window, "labWichtigerHinweis"), Qt::LeftButton);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
  EXPECT_EQ(messages_->Messages()[0].text,
            QString::fromUtf8("Fehler beim Initialisieren des Druckers.\r\n"
                              "Möglicherweise wird der ausgewählte Drucker nicht\r\n"
                              "für diese Druckroutine unterstützt.\r\n\r\n"
                              "Sollte der Fehler wiederholt auftreten, wenden Sie\r\n"
                              "sich bitte an Ihren Werkora®-Betreuer."));
}

// Takes the number behind "Pages:", so "Pages:          2" gives 2. A timeout or output without
// such a line, as for a missing file, gives -1, which equals no count a test expects.
int PdfPageCount(const QString& file) {
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {file});
  if (!info.waitForFinished(10000)) return -1;
  for (const QByteArray& line : info.readAllStandardOutput().split('\n'))
    if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
  return -1;
}

TEST_F(PreviewTest, PrintsThePagesOnlyWithPermission) {
  struct Case {
    const char* what;
    bool allowed;
    bool byKey;
    bool printed;
  };
  // The key is tried with and without permission as well as the button, because hiding the button
  // alone would leave Alt+D printing.
  const Case cases[] = {{"button", true, false, true},
                        {"Alt+D", true, true, true},
                        {"button without permission", false, false, false},
                        {"Alt+D without permission", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the file of an earlier case would still be there and the cases without
    // permission would seem to have printed.
    QFile::remove(printed_);
    printer_.setPrintRange(QPrinter::PageRange);
    // Two of the four pages. A count of 2 in the file shows that the range reached the print,
    // since ignoring it would give 4.
    printer_.setFromTo(2, 3);
    auto window = Open(NumberedPages(4), {false, false, c.allowed});
    if (c.byKey)
      QTest::keyClick(window.get(), Qt::Key_D, Qt::AltModifier);
    else
      Child(*window, "Print")->click();
    EXPECT_EQ(QFile::exists(printed_), c.printed);
    if (c.printed) {
      EXPECT_EQ(PdfPageCount(printed_), 2) << "the range 2 to 3";
    }
  }
  EXPECT_TRUE(messages_->Messages().empty());

  // Qt's stand-in for a missing printer (PDF to no file) asks for a file; cancelled, nothing.
  printer_.setOutputFileName(QString());
  int asked = 0;
  // An empty optional stands for a cancelled dialog. The window must have asked exactly once and
  // then stayed silent, as cancelling is no error.
  hooks_.chooseSaveFile = [&asked](QWidget*, const QString&, const QString&, const QString&) {
    ++asked;
    return std::optional<TSaveChoice>();
  };
  auto window = Open(NumberedPages(1));
  Child(*window, "Print")->click();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(messages_->Messages().empty());
}

// Looks at the signature and not the name, so a file with other contents under a .pdf name does
// not pass. A file that cannot be opened counts as no PDF.
bool IsPdf(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) && f.read(4) == "%PDF";
}

// Without a printer of the desktop Qt's printer writes PDF to no file: "Drucken" asks for the
// file and prints the pages of the range into it.
TEST_F(PreviewTest, WithoutAPrinterThePrintGoesToAChosenPdfFile) {
  printer_.setOutputFileName(QString());
  printer_.setPrintRange(QPrinter::PageRange);
  printer_.setFromTo(2, 3);
  struct Case {
    const char* what;
    std::optional<QString> chosen;  // nullopt: cancelled
    bool allowed;
    bool byKey;
    QString written;  // empty: nothing
  };
  // A chosen name with an extension is kept as it is, lower case included. Without one ".PDF" is
  // added, so "alt-d" becomes "alt-d.PDF". The case without permission offers a name, but the
  // dialog must not even be asked for it.
  const Case cases[] = {
      {"button", QStringLiteral("druck.pdf"), true, false, QStringLiteral("druck.pdf")},
      {"Alt+D, no extension", QStringLiteral("alt-d"), true, true, QStringLiteral("alt-d.PDF")},
      {"cancelled", std::nullopt, true, false, QString()},
      {"without permission", QStringLiteral("nie.pdf"), false, false, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    struct Asked {
      QString folder, filter, extension;
    };
    std::vector<Asked> asked;
    hooks_.chooseSaveFile = [&](QWidget*, const QString& folder, const QString& filter,
                                const QString& extension) {
      asked.push_back({folder, filter, extension});
      // The second value is the chosen entry of the dialog's filter list, counted from 1; there is
      // only one entry here.
      return c.chosen ? std::optional<TSaveChoice>(TSaveChoice{dir_.filePath(*c.chosen), 1})
                      : std::optional<TSaveChoice>();
    };
    auto window = Open(NumberedPages(4), {false, false, c.allowed});
    if (c.byKey)
      QTest::keyClick(window.get(), Qt::Key_D, Qt::AltModifier);
    else
      Child(*window, "Print")->click();
    // Fatal on a mismatch, because asked[0] is read next.
    ASSERT_EQ(asked.size(), c.allowed ? 1u : 0u);
    if (c.allowed) {
      EXPECT_EQ(asked[0].folder, root_ + QStringLiteral("tausch/"));
      EXPECT_EQ(asked[0].filter, QStringLiteral("PDF-Datei (*.PDF)|*.PDF"));
      EXPECT_EQ(asked[0].extension, QStringLiteral("PDF"));
    }
    if (!c.written.isEmpty()) {
      const QString file = dir_.filePath(c.written);
      EXPECT_TRUE(IsPdf(file));
      EXPECT_EQ(PdfPageCount(file), 2) << "the range 2 to 3";
    }
    // Counts the PDF files in the folder, so a print that went to some other name there is noticed
    // as well.
    EXPECT_EQ(QDir(dir_.path())
                  .entryList({QStringLiteral("*.pdf"), QStringLiteral("*.PDF")}, QDir::Files)
                  .size(),
              c.written.isEmpty() ? 0 : 1);
    // The chosen name may serve for one print only. If it stayed in the printer, the next print
    // would overwrite that file without asking.
    EXPECT_TRUE(printer_.outputFileName().isEmpty()) << "the next print asks again";
    EXPECT_TRUE(messages_->Messages().empty());
    // Clears the files for the next case's count. Only files go; the settings and root folders
    // must stay for the windows to come.
    for (const QString& f : QDir(dir_.path()).entryList(QDir::Files))
      QFile::remove(dir_.filePath(f));
  }
}

// The program's output prints the same way where the desktop has no printer.
TEST_F(PreviewTest, TheOutputPrintsIntoAChosenPdfFileWithoutAPrinter) {
  if (!IsPdfStandIn(QPrinter(QPrinter::HighResolution)))
    GTEST_SKIP() << "this desktop has a printer";
  std::optional<QString> chosen;
  TPreviewHooks hooks;
  // Refers to chosen and does not copy it, so the test can go from cancelling to a file name
  // without building the output again.
  hooks.chooseSaveFile = [&chosen](QWidget*, const QString&, const QString&, const QString&) {
    return chosen ? std::optional<TSaveChoice>(TSaveChoice{*chosen, 1})
                  : std::optional<TSaveChoice>();
  };
  TReportOutputWindows output(controll_, hooks);
  const QString file = dir_.filePath(QStringLiteral("ausgabe.pdf"));
  output.Print(NumberedPages(3));
  EXPECT_FALSE(QFile::exists(file)) << "cancelled";
  chosen = file;
  output.Print(NumberedPages(3));
  EXPECT_TRUE(IsPdf(file));
  EXPECT_EQ(PdfPageCount(file), 3);

  // Its preview takes the stand-in for no failed printer and prints the same way.
  const QString previewed = dir_.filePath(QStringLiteral("vorschau.pdf"));
  chosen = previewed;
  std::optional<bool> notice;
  // Queued before the call, because Preview() returns only after its window has closed. The
  // function runs once that window handles events, presses Print and then rejects the window;
  // without that the test would wait in it.
  QTimer::singleShot(0, [&notice] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* preview = qobject_cast<TQRStandardPreview*>(w);
      if (!preview || !preview->isVisible()) continue;
      notice =
          preview->findChild<QLabel*>(QStringLiteral("labWichtigerHinweis"))->isVisibleTo(preview);
      preview->findChild<QToolButton*>(QStringLiteral("Print"))->click();
      preview->reject();
    }
  });
  output.Preview(NumberedPages(2), {});
  // An empty optional means that the timer found no preview, which is a different failure from a
  // notice that is shown.
  ASSERT_TRUE(notice.has_value()) << "the preview was shown";
  EXPECT_FALSE(*notice);
  EXPECT_TRUE(IsPdf(previewed));
  EXPECT_EQ(PdfPageCount(previewed), 2);
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(PreviewTest, HiddenButtonsAnswerTheirLetters) {
  std::vector<QString> asked;
  hooks_.chooseSaveFile = [&asked](QWidget*, const QString&, const QString&, const QString&) {
    asked.push_back(QStringLiteral("save"));
    return std::optional<TSaveChoice>();
  };
  // Like the other hooks here it only notes the call and answers as if cancelled: no save choice,
  // an empty name, false for the set-up. The letters thus reach their action without changing the
  // window for the next one.
  hooks_.chooseOpenFile = [&asked](QWidget*, const QString&, const QString&) {
    asked.push_back(QStringLiteral("open"));
    return QString();
  };
  hooks_.setUpPrinter = [&asked](QWidget*, QPrinter&, int pages) {
    asked.push_back(QStringLiteral("setup %1").arg(pages));
    return false;
  };
  hooks_.sendMail = [&asked](const TMailHandOver&) {
    asked.push_back(QStringLiteral("mail"));
    return 0;
  };
  struct Case {
    Qt::Key key;
    QString asked;
  };
  const Case cases[] = {
      {Qt::Key_X, "save"}, {Qt::Key_F, "open"}, {Qt::Key_S, "setup 3"}, {Qt::Key_M, "mail"}};
  // Save and Load are switched off here, and the set-up and mail buttons are hidden anyway. The
  // report has a title, which mailing needs.
  auto window = Open(NumberedPages(3), {false, false, true});
  for (const Case& c : cases) {
    // Emptied for each key, so that the comparison also fails when one letter sets off two
    // actions.
    asked.clear();
    QTest::keyClick(window.get(), c.key, Qt::AltModifier);
    EXPECT_EQ(asked, std::vector<QString>{c.asked}) << c.asked.toStdString();
  }
  QTest::keyClick(window.get(), Qt::Key_E, Qt::AltModifier);
  EXPECT_FALSE(window->isVisible()) << "Alt+E ends";
}

// A library's preview has no service object: its folders come from the places, it keeps no
// placement without a settings folder and mails nothing.
TEST_F(PreviewTest, WithoutTheServiceObjectThePlacesServeAndNoMailGoes) {
  const TPreviewPlaces places{QString(), dir_.filePath(QStringLiteral("save")) + u'/',
                              dir_.filePath(QStringLiteral("open")) + u'/'};
  std::vector<QString> asked;
  hooks_.chooseSaveFile = [&asked](QWidget*, const QString& folder, const QString&,
                                   const QString&) {
    asked.push_back(QStringLiteral("save ") + folder);
    return std::optional<TSaveChoice>();
  };
  hooks_.chooseOpenFile = [&asked](QWidget*, const QString& folder, const QString&) {
    asked.push_back(QStringLiteral("open ") + folder);
    return QString();
  };
  hooks_.sendMail = [&asked](const TMailHandOver&) {
    asked.push_back(QStringLiteral("mail"));
    return 0;
  };
  {
    // The places go in as the last argument and send Open() to the window without the service
    // object. Every option is on, so it is not a missing permission that keeps the mail back.
    auto window = Open(NumberedPages(3), {true, true, true}, false, true, &places);
    for (const Qt::Key key : {Qt::Key_X, Qt::Key_F, Qt::Key_M})
      QTest::keyClick(window.get(), key, Qt::AltModifier);
    // Three letters were pressed but only two entries may result: Alt+M must leave none, although
    // a mail hook is set.
    EXPECT_EQ(asked, (std::vector<QString>{QStringLiteral("save ") + places.saveFolder,
                                           QStringLiteral("open ") + places.openFolder}));
    EXPECT_FALSE(Child(*window, "Mail")->isEnabled());
    EXPECT_EQ(Status(*window), QStringLiteral("Seite 1 von 3"));
    Child(*window, "ZoomTo100")->click();
    window->close();
  }
  // A zoom was chosen and the window closed, which with the service object would have stored 1.
  EXPECT_EQ(StoredView(), -1);
  EXPECT_TRUE(messages_->Messages().empty());
}

// ---- Report files and export

TEST_F(PreviewTest, ASavedReportFileOpensToTheSamePages) {
  const TReportPages pages = Quotation();
  struct Asked {
    QString folder, filter, extension;
  } asked;
  const QString target = dir_.filePath(QStringLiteral("bericht"));
  hooks_.chooseSaveFile = [&](QWidget*, const QString& folder, const QString& filter,
                              const QString& extension) {
    asked = {folder, filter, extension};
    return std::optional<TSaveChoice>(TSaveChoice{target, 1});
  };
  {
    // Saving needs the first option and loading the second, so two windows are used, each with
    // only the one it needs.
    auto window = Open(pages, {true, false, true});
    Child(*window, "Save")->click();
  }
  EXPECT_EQ(asked.folder, root_ + QStringLiteral("tausch/"));
  // Each entry is a description and a pattern, joined by "|". The entry numbers in the save
  // choices count these pairs from 1: report 1, HTML 2, CSV 3, XLS 4, PDF 5.
  EXPECT_EQ(asked.filter,
            QStringLiteral("Report(*.WRR)|*.WRR|HTML document (*.HTM)|*.HTM|"
                           "CSV-Datenformat (*.CSV)|*.CSV|Excel spreadsheet (*.XLS)|*.XLS|"
                           "PDF-Datei (*.PDF)|*.PDF"));
  EXPECT_EQ(asked.extension, QStringLiteral("WRR"));
  ASSERT_TRUE(QFile::exists(target + QStringLiteral(".WRR")));

  // Opened under a name with two dots: the title is the part before the first.
  const QString opened = dir_.filePath(QStringLiteral("a.b.WRR"));
  ASSERT_TRUE(QFile::copy(target + QStringLiteral(".WRR"), opened));
  QString askedFilter;
  hooks_.chooseOpenFile = [&](QWidget*, const QString&, const QString& filter) {
    askedFilter = filter;
    return opened;
  };
  // Starts with a single page of another report, so the two pages found afterwards can only come
  // from the file.
  auto window = Open(NumberedPages(1), {false, true, true});
  Child(*window, "Load")->click();
  EXPECT_EQ(askedFilter, QStringLiteral("Werkora-Report file (*.WRR)|*.WRR"));
  EXPECT_EQ(window->Pages().pages, pages.pages);
  // The report's title and the caption part here: the title is shortened to "a", while the caption
  // shows the whole path.
  EXPECT_EQ(window->Pages().title, QStringLiteral("a"));
  EXPECT_EQ(window->windowTitle(), opened);
  EXPECT_EQ(Child<QPrintPreviewWidget>(*window, "QRPreview")->pageCount(), 2);
  EXPECT_EQ(Status(*window), QStringLiteral("Seite 1 von 2"));
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(PreviewTest, AFileThatCannotBeOpenedKeepsThePages) {
  const QString damaged = dir_.filePath(QStringLiteral("kaputt.WRR"));
  {
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("WRR? nicht wirklich");
  }
  QString reason;
  // Loading the damaged file directly yields the reason that the window is expected to pass on, so
  // the test does not fix its wording.
  ASSERT_FALSE(LoadReportFile(damaged, &reason));
  ASSERT_FALSE(reason.isEmpty());
  struct Case {
    const char* what;
    QString file;
    QString message;
  };
  const Case cases[] = {
      {"missing", dir_.filePath(QStringLiteral("fehlt.WRR")),
       QStringLiteral("File does not exist")},
      {"damaged", damaged, reason},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_->Clear();
    hooks_.chooseOpenFile = [&c](QWidget*, const QString&, const QString&) { return c.file; };
    const TReportPages pages = NumberedPages(2, QStringLiteral("Liste"));
    auto window = Open(pages, {false, true, true});
    Child(*window, "Load")->click();
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].text, c.message);
    // Compares the title along with the pages. A load that fails must not have changed the report
    // or the caption on the way.
    EXPECT_EQ(window->Pages(), pages);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Liste"));
  }
}

TEST_F(PreviewTest, AnExistingFileIsReplacedOnlyOnYes) {
  const QString file = dir_.filePath(QStringLiteral("da.WRR"));
  hooks_.chooseSaveFile = [&file](QWidget*, const QString&, const QString&, const QString&) {
    return std::optional<TSaveChoice>(TSaveChoice{file, 1});
  };
  for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    SCOPED_TRACE(answer == MessageAnswer::Yes ? "Yes" : "No");
    {
      // Written anew for each answer. "alt" is no report file, so whether the file loads
      // afterwards tells whether it was replaced.
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write("alt");
    }
    messages_->Clear();
    // The answer must be queued before the click, since the question is asked and answered while
    // the click is being handled.
    messages_->QueueAnswer(answer);
    auto window = Open(NumberedPages(1), {true, false, true});
    Child(*window, "Save")->click();
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_TRUE(messages_->Messages()[0].question);
    // The text is matched exactly, down to the "\n\r" in front of the path.
    EXPECT_EQ(messages_->Messages()[0].text,
              QString::fromUtf8("Datei existiert bereits! Überschreiben?\n\r") + file);
    EXPECT_EQ(LoadReportFile(file).has_value(), answer == MessageAnswer::Yes);
  }
}

QByteArray Bytes(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(PreviewTest, EachExportEntryWritesThroughItsFilter) {
  const TReportPages pages = Quotation();
  const auto& filters = RegisteredExportFilters();
  // The entry numbers below depend on this count: the filters take 2 to 4, after the report file's
  // 1. A further filter would also move the PDF entry from 5.
  ASSERT_EQ(filters.size(), 3u);
  for (size_t i = 0; i < filters.size(); ++i) {
    SCOPED_TRACE(filters[i].filterName.toStdString());
    const QString chosen = dir_.filePath(QStringLiteral("export%1").arg(i));
    hooks_.chooseSaveFile = [&](QWidget*, const QString&, const QString&, const QString&) {
      // Entry 1 is the report file, so filter i is entry i + 2. The name carries no extension,
      // which leaves it to the window to add the filter's own.
      return std::optional<TSaveChoice>(TSaveChoice{chosen, int(i) + 2});
    };
    auto window = Open(pages, {true, false, true});
    Child(*window, "Save")->click();
    const QString direct = dir_.filePath(QStringLiteral("direct%1.") + filters[i].extension);
    // Runs the same filter without the window. Equal bytes then show that the window chose the
    // right filter and handed it the pages unchanged.
    ExportReport(*filters[i].create(direct), pages);
    const QByteArray written = Bytes(chosen + u'.' + filters[i].extension);
    // Needed before the comparison, because Bytes() returns nothing for a missing file and two
    // missing files would count as equal.
    EXPECT_FALSE(written.isEmpty()) << "the entry's extension is added";
    EXPECT_EQ(written, Bytes(direct));
  }
  // A file that cannot be made is reported, not passed over.
  hooks_.chooseSaveFile = [&](QWidget*, const QString&, const QString&, const QString&) {
    return std::optional<TSaveChoice>(
        TSaveChoice{dir_.filePath(QStringLiteral("fehlt/liste.CSV")), 3});
  };
  auto window = Open(pages, {true, false, true});
  Child(*window, "Save")->click();
  // No message was cleared since the start, so a count of 1 also says that the three exports above
  // reported nothing.
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
  EXPECT_TRUE(messages_->Messages()[0].text.contains(QLatin1String("liste.CSV")));
}

// The entry after the filters writes the pages as a PDF file.
TEST_F(PreviewTest, ThePdfExportEntryWritesThePages) {
  ASSERT_EQ(RegisteredExportFilters().size(), 3u) << "PDF is no registered filter";
  const QString chosen = dir_.filePath(QStringLiteral("angebot"));
  hooks_.chooseSaveFile = [&](QWidget*, const QString&, const QString&, const QString&) {
    // One report file entry plus three filters come first, so PDF is the fifth.
    return std::optional<TSaveChoice>(TSaveChoice{chosen, 5});
  };
  auto window = Open(Quotation(), {true, false, true});
  Child(*window, "Save")->click();
  const QString file = chosen + QStringLiteral(".PDF");
  EXPECT_TRUE(IsPdf(file)) << "the entry's extension is added";
  EXPECT_EQ(PdfPageCount(file), 2);
  EXPECT_TRUE(messages_->Messages().empty());
}

// ---- Mail

TEST_F(PreviewTest, TheMailCarriesTheReportFileAndTheViewerWhenThere) {
  std::vector<TMailHandOver> sent;
  hooks_.sendMail = [&sent](const TMailHandOver& mail) {
    sent.push_back(mail);
    return 0;
  };
  const QString defaultAddress = QString::fromLatin1(TQRStandardPreview::kDefaultViewerDownload);
  struct Case {
    const char* what;
    QString title;
    std::optional<bool> mailExe;
    bool archiveThere;
    QString download;  // the setting; empty: not set
    QString recipient;
    QString attachmentName;
    bool withArchive;
    QString expectedRecipient;
    QString expectedDownload;
  };
  // The archive goes along only when the setting wants it and the file is there; otherwise the
  // body names the download, either the set address or the default. The attachment name is the
  // trimmed title without its folder part. ".WRR" is added only to a title without a dot, so
  // "Angebot 12.3" stays as it is. With no recipient left by a print both recipient fields ask for
  // a choice.
  const Case cases[] = {
      {"no dot, no setting", "Liste", std::nullopt, true, "", "", "Liste.WRR", false,
       "Bitte auswählen!", defaultAddress},
      {"a dot, the viewer", " Angebot 12.3 ", true, true, "", "kunde@example.de", "Angebot 12.3",
       true, "kunde@example.de", ""},
      {"viewer wanted, not there", "Liste", true, false, "", "", "Liste.WRR", false,
       "Bitte auswählen!", defaultAddress},
      {"viewer there, not wanted", "Liste", false, true, "https://example.org/viewer", "",
       "Liste.WRR", false, "Bitte auswählen!", "https://example.org/viewer"},
      {"a title with a path", "C:\\Berichte\\Liste", std::nullopt, false, "", "", "Liste.WRR",
       false, "Bitte auswählen!", defaultAddress},
  };
  const QString archive = root_ + QStringLiteral("WRQView.ZIP");
  const TReportPages base = NumberedPages(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sent.clear();
    {
      UserRegistry registry(QStringLiteral("Reportview"));
      // Deleted first, because the values of the case before are still stored and "not set" must
      // be a case of its own.
      registry.DeleteValue(QStringLiteral("MailEXE"));
      registry.DeleteValue(QStringLiteral("ViewerDownload"));
      if (c.mailExe) registry.WriteBool(QStringLiteral("MailEXE"), *c.mailExe);
      if (!c.download.isEmpty()) registry.WriteString(QStringLiteral("ViewerDownload"), c.download);
      // Written out before the window opens, so that it finds this case's values.
      ASSERT_TRUE(registry.Flush());
    }
    QFile::remove(archive);
    if (c.archiveThere) {
      QFile f(archive);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("PK");
    }
    mailRecipient_ = c.recipient;
    TReportPages pages = base;
    pages.title = c.title;
    // Opening takes the recipient out of mailRecipient_ and leaves it empty, so the next preview
    // cannot mail to the customer of an earlier print.
    auto window = Open(pages);
    EXPECT_TRUE(mailRecipient_.isEmpty()) << "taken over by the preview";
    // The subject's time has whole seconds. A mail sent at 10:00:05.700 says 10:00:05, which would
    // lie before the true start; one second less keeps it inside the range.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QTest::keyClick(window.get(), Qt::Key_M, Qt::AltModifier);
    ASSERT_EQ(sent.size(), 1u);
    const TMailHandOver& mail = sent[0];
    const QFileInfo attachment(mail.attachment1);
    EXPECT_EQ(attachment.fileName(), c.attachmentName);
    // The attachment must not be saved below the program's own folder.
    EXPECT_FALSE(attachment.absolutePath().startsWith(QDir(root_).absolutePath()));
    const std::optional<TReportPages> saved = LoadReportFile(mail.attachment1);
    ASSERT_TRUE(saved) << "still there after the hand-over";
    // Compared with the base pages only, as the title was changed for the case.
    EXPECT_EQ(saved->pages, base.pages);
    EXPECT_EQ(mail.attachment2, c.withArchive ? archive : QString());
    EXPECT_EQ(mail.body, TQRStandardPreview::MailBody(c.withArchive, c.expectedDownload));
    EXPECT_EQ(mail.recipientName, c.expectedRecipient);
    EXPECT_EQ(mail.recipientAddress, c.expectedRecipient);
    // The rest of the subject behind this prefix must be the time alone. Anything else there makes
    // the parsed date invalid and fails the range check.
    const QString prefix = QString::fromUtf8("Werkora® Divuzuvu ") + c.attachmentName + u' ';
    ASSERT_TRUE(mail.subject.startsWith(prefix)) << mail.subject.toStdString();
    const QDateTime when = QDateTime::fromString(mail.subject.mid(prefix.size()),
                                                 QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    EXPECT_TRUE(when >= before && when <= QDateTime::currentDateTime())
        << mail.subject.toStdString();
  }
  // Without a title nothing is mailed.
  sent.clear();
  TReportPages untitled = base;
  untitled.title.clear();
  auto window = Open(untitled);
  QTest::keyClick(window.get(), Qt::Key_M, Qt::AltModifier);
  EXPECT_TRUE(sent.empty());
}

TEST_F(PreviewTest, MailBodies) {
  // With the archive attached the body does not use the address, even when one is given. That is
  // why the mail test can expect an empty address for this case.
  EXPECT_EQ(TQRStandardPreview::MailBody(true, QStringLiteral("https://x.example/")),
            QString::fromUtf8("Um die angehängte \".WRR\"-Datei zu öffnen,\r\n"
                              "können Sie den freien VAVedizazazez installieren.\r\n"
                              "Entpacken Sie die beigefügte \"WRQView.ZIP\" in ein\r\n"
                              "beliebiges Verzeichnis und führen die \"SETUP.EXE\" aus!\r\n"
                              "Danach können Sie *.WRR-Dateien anzeigen und drucken."));
  EXPECT_EQ(TQRStandardPreview::MailBody(false, QStringLiteral("https://x.example/")),
            QString::fromUtf8("Um die angehängte \".WRR\"-Datei zu öffnen,\r\n"
                              "können Sie den freien VAVedizazazez installieren.\r\n"
                              "Den Download finden Sie unter https://x.example/"));
}

// The real hand-over: the mail program gets the saved file, which stays until the mail folder
// goes.
TEST_F(PreviewTest, TheMailProgramGetsAFileThatOutlivesTheHandOver) {
  const QString program = dir_.filePath(QStringLiteral("fake-mail"));
  {
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A shell script that writes each argument, ended by a zero byte, into "args" beside itself.
    // Zero bytes keep arguments with spaces or line breaks apart. Each run overwrites the file, so
    // it holds the latest call only.
    f.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$(dirname \"$0\")/args\"\nexit 0\n");
    // Closed before it is run: the text must have reached the disk, and Linux refuses to execute a
    // file that is open for writing.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  // Changes a copy of the current environment, so the folders from SetUp stay as they are. No
  // sendMail hook is set, so the window really starts the program.
  TControllEnvironment environment = controll_.Environment();
  environment.MailProgram = program;
  controll_.SetEnvironment(environment);
  mailRecipient_ = QStringLiteral("kunde@example.de");
  auto window = Open(NumberedPages(2, QStringLiteral("Kundenliste")));
  QTest::keyClick(window.get(), Qt::Key_M, Qt::AltModifier);

  // Read right after the key press, so this counts on the hand-over having waited for the program
  // to finish.
  QStringList args =
      QString::fromUtf8(Bytes(dir_.filePath(QStringLiteral("args")))).split(QChar(0));
  ASSERT_FALSE(args.isEmpty());
  // Each argument ends with a zero byte, so splitting "a\0b\0" gives "a", "b" and an empty rest,
  // which is dropped here. Otherwise args.last() would not be the recipient.
  args.removeLast();
  const qsizetype attach = args.indexOf(QStringLiteral("--attach"));
  ASSERT_GE(attach, 0);
  ASSERT_LT(attach + 1, args.size());
  const QString file = args[attach + 1];
  EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("Kundenliste.WRR"));
  // There is no viewer archive in the root folder, so the report is the only attachment.
  EXPECT_EQ(args.count(QStringLiteral("--attach")), 1);
  EXPECT_EQ(args.last(), QStringLiteral("kunde@example.de"));
  ASSERT_FALSE(messages_->Messages().empty());
  EXPECT_EQ(messages_->Messages().back().kind, MessageKind::Information);
  EXPECT_TRUE(LoadReportFile(file).has_value());

  // A second mail of the same name leaves the first file alone.
  QTest::keyClick(window.get(), Qt::Key_M, Qt::AltModifier);
  args = QString::fromUtf8(Bytes(dir_.filePath(QStringLiteral("args")))).split(QChar(0));
  // The title is the same, yet the path must differ, since the mail program may still be using the
  // first file.
  EXPECT_NE(args.value(args.indexOf(QStringLiteral("--attach")) + 1), file);
  EXPECT_TRUE(QFile::exists(file));

  // The window holds a bare pointer to the mail folder, so it has to go first.
  window.reset();
  mailFolder_.reset();
  EXPECT_FALSE(QFile::exists(file)) << "cleared with the mail folder";
}

// ---- Pictures

// True when the picture has dark pixels (text, lines) inside rect.
bool HasInk(const QImage& image, const QRect& rect) {
  for (int y = rect.top(); y <= rect.bottom(); y += 2)
    for (int x = rect.left(); x <= rect.right(); x += 2)
      if (qGray(image.pixel(x, y)) < 80) return true;
  return false;
}

TEST_F(PreviewTest, PreviewPictures) {
  const QString folder = qEnvironmentVariable("WERKORA_PREVIEW_SHOTS");
  TReportPages pages = Quotation();
  // Not activated, so that the pictures can also be taken on an X server without a window manager.
  // No keys are sent here, so nothing needs the focus.
  auto window = Open(pages, {true, true, true}, false, false);
  window->resize(1000, 760);
  QApplication::processEvents();
  const struct {
    const char* button;
    const char* file;
  } shots[] = {{"ZoomToFit", "preview-whole-page.png"},
               {"ZoomTo100", "preview-100.png"},
               {"ZoomToWidth", "preview-page-width.png"}};
  auto* view = window->findChild<QGraphicsView*>();
  for (const auto& shot : shots) {
    SCOPED_TRACE(shot.button);
    Child(*window, shot.button)->click();
    // A zoom change lays the view out again through further events, so several rounds are handled
    // before the window is grabbed.
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    const QImage picture = window->grab().toImage();
    // The view's place in the window's coordinates, with the size of its viewport, so dark text on
    // the buttons or in the status line does not count as page ink.
    const QRect area(view->mapTo(window.get(), QPoint(0, 0)), view->viewport()->size());
    EXPECT_TRUE(HasInk(picture, area)) << "the recorded pages are painted";
    // Without the folder variable the test still checks each zoom for ink and only leaves out the
    // saving. The folder must exist, as QImage::save creates none and returns false.
    if (!folder.isEmpty()) {
      EXPECT_TRUE(picture.save(QDir(folder).filePath(QLatin1String(shot.file))));
    }
  }
}

}  // namespace
}  // namespace print
