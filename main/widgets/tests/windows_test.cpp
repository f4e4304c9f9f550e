// The hint window and the picture window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <memory>

#include "BildAnzeige.h"
#include "Hinweis.h"
#include "MessageService.h"

namespace {

TEST(HintWindowTest, LayoutAndLimits) {
  QWidget owner;
  // The owner deletes the window through the parent link, so the test does not delete it.
  QPointer<TInfo> info = new TInfo(&owner);
  EXPECT_EQ(info->windowTitle(), "Hinweis");
  EXPECT_TRUE(info->windowFlags() & Qt::WindowStaysOnTopHint);
  // The window type is a value spread over several low bits, which Qt::Tool shares with other
  // types. It is therefore masked out and compared as a whole, not tested like the single flag
  // above.
  EXPECT_EQ(info->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_EQ(info->InfoBox->toPlainText(), "");
  EXPECT_EQ(info->InfoBox->lineWrapMode(), QTextEdit::NoWrap);
  EXPECT_EQ(info->toolBarArea(info->ToolBar()), Qt::BottomToolBarArea);
  EXPECT_FALSE(info->ToolBar()->isMovable());
  EXPECT_FALSE(info->ToolBar()->isFloatable());
  QStringList captions;
  // Captions are read from the buttons in bar order; the empty third one is the spacer. Each
  // action has to be shown by a QToolButton, so a separator on the bar would need its own case
  // here.
  for (QAction* action : info->ToolBar()->actions())
    captions << qobject_cast<QToolButton*>(info->ToolBar()->widgetForAction(action))->text();
  EXPECT_EQ(captions, (QStringList{"&Drucken", "&Beenden", "", "&Zwischenablage"}));
  EXPECT_FALSE(info->SpacerButton()->isEnabled());

  info->show();
  // Opens centred on the screen.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // manhattanLength adds the horizontal and vertical distance; 2 pixels in all leave room for
  // rounding when odd sizes are halved.
  EXPECT_LE((info->frameGeometry().center() - screen.center()).manhattanLength(), 2);

  // 200 by 50 lies below the minimum in both directions, so the window takes 320 by 100.
  info->resize(200, 50);
  EXPECT_EQ(info->size(), QSize(320, 100));
  info->resize(600, 300);
  const int others = info->PrintButton()->sizeHint().width() +
                     info->CloseButton()->sizeHint().width() +
                     info->ClipboardButton()->sizeHint().width();
  // The spacer gets what the other three buttons leave, less 25 pixels: if they add up to 240, it
  // is 600 - 240 - 25 = 335 wide.
  EXPECT_EQ(info->SpacerButton()->width(), 600 - others - 25);
  // The spacer leaves the last button on the bar.
  EXPECT_TRUE(info->ClipboardButton()->isVisible());

  info->CloseButton()->click();
  EXPECT_FALSE(info->isVisible());
}

TEST(HintWindowTest, FreedWithItsOwner) {
  auto owner = std::make_unique<QWidget>();
  QPointer<TInfo> info = new TInfo(owner.get());
  // Deleting the parent deletes the child, and the QPointer then turns null where a plain pointer
  // would dangle.
  owner.reset();
  EXPECT_TRUE(info.isNull());
}

TEST(HintWindowTest, ClipboardTakesTheWholeText) {
  TInfo info;
  info.InfoBox->append("Import Datanorm: 120 Artikel");
  info.InfoBox->append("3 Fehler");
  QTextCursor cursor = info.InfoBox->textCursor();
  // Selects just the six characters of "Import"; the button must copy both lines all the same.
  cursor.setPosition(0);
  cursor.setPosition(6, QTextCursor::KeepAnchor);
  info.InfoBox->setTextCursor(cursor);
  info.ClipboardButton()->click();
  EXPECT_EQ(QApplication::clipboard()->text(), "Import Datanorm: 120 Artikel\n3 Fehler");
}

TEST(HintWindowTest, PrintsTheTextUnderItsCaption) {
  QTemporaryDir dir;
  TInfo info;
  info.setWindowTitle("Protokoll Zahlungslauf");
  info.InfoBox->append("Überweisung an Huber GmbH: 1.250,00 EUR");

  // Without a printer the user is told so.
  if (QPrinterInfo::defaultPrinter().isNull()) {
    auto recorder = std::make_unique<RecordingMessageService>();
    // SetMessageService takes over the recorder, so a plain pointer is kept for reading it. It
    // must not be used once the service is reset below.
    RecordingMessageService* messages = recorder.get();
    SetMessageService(std::move(recorder));
    info.PrintButton()->click();
    // Asserted, not just expected, because the next line reads the first message.
    ASSERT_EQ(messages->Messages().size(), 1u);
    EXPECT_EQ(messages->Messages()[0].text, "Es ist kein Drucker eingerichtet.");
    SetMessageService(nullptr);
  }

  // Output to a PDF file needs no printer and leaves a result that can be read back.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("hinweis.pdf"));
  info.PrintTo(printer);
  EXPECT_EQ(printer.docName(), "Protokoll Zahlungslauf");
  QFile pdf(dir.filePath("hinweis.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  // The job title is the document title, stored as UTF-16.
  QByteArray title;
  // Each character becomes two bytes, high byte first: P gives 00 50. The fixed zero suffices
  // because the caption is plain ASCII.
  for (QChar c : QStringLiteral("Protokoll Zahlungslauf"))
    title += '\0' + QByteArray(1, char(c.unicode()));
  EXPECT_TRUE(pdf.readAll().contains(title));

  // The text itself, where the PDF tools are installed.
  QProcess pdftotext;
  pdftotext.start("pdftotext", {dir.filePath("hinweis.pdf"), "-"});
  // Also false when the program cannot be started, so the text is checked only where pdftotext ran
  // to its end within ten seconds.
  if (pdftotext.waitForFinished(10000)) {
    EXPECT_TRUE(QString::fromUtf8(pdftotext.readAllStandardOutput())
                    .contains("Überweisung an Huber GmbH: 1.250,00 EUR"));
  }
}

TEST(PictureWindowTest, ShowsThePictureAtItsOwnSizeModally) {
  TViewForm view;
  QPixmap picture(120, 80);
  picture.fill(Qt::darkGreen);
  QSize shownSize, imageSize;
  bool modal = false;
  // ShowPicture returns only after the dialog is closed, so the checks are queued beforehand and
  // run inside its event loop. Without the accept the test would wait forever.
  QTimer::singleShot(0, &view, [&] {
    modal = QApplication::activeModalWidget() == &view;
    shownSize = view.size();
    imageSize = view.Image1->size();
    // Maximised after the sizes are noted, to show that the window is back in its normal state
    // once ShowPicture has returned.
    view.showMaximized();
    view.accept();
  });
  view.ShowPicture(picture, "Adressen");
  EXPECT_TRUE(modal);
  EXPECT_EQ(shownSize, QSize(120, 80));
  EXPECT_EQ(imageSize, QSize(120, 80));
  EXPECT_EQ(view.windowTitle(), "Adressen");
  EXPECT_EQ(view.windowState(), Qt::WindowNoState);
  EXPECT_TRUE(view.Image1->hasScaledContents());
  EXPECT_TRUE(view.windowFlags() & Qt::WindowMaximizeButtonHint);

  // Reused for the next picture, which is larger than the screen.
  const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
  // 500 pixels wider than the available screen: the window must stop at the screen's width and
  // keep the picture's height of 300.
  QPixmap large(screen.width() + 500, 300);
  large.fill(Qt::gray);
  QTimer::singleShot(0, &view, [&] {
    shownSize = view.size();
    view.reject();
  });
  view.ShowPicture(large, "Material");
  EXPECT_EQ(shownSize, QSize(screen.width(), 300));
  EXPECT_EQ(view.windowTitle(), "Material");
}

}  // namespace
