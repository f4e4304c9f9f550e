/*
 * Sets up a main window with a rich-text field as its central widget and a fixed tool bar at the
 * bottom. The constructor makes the widgets and connects the clicks. Printing by click picks the
 * default printer and hands it to the routine that prints on a given one. The filler button's
 * width depends on the window's width, so it is worked out again on every show and resize.
 */
#include "Hinweis.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include "MessageService.h"

namespace {

// The bar lays its buttons out in the order of these calls, so a changed call order moves the
// buttons.
QToolButton* AddButton(QToolBar* bar, const QString& text) {
  auto* button = new QToolButton(bar);
  button->setText(text);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addWidget(button);
  return button;
}

}  // namespace

TInfo::TInfo(QWidget* owner) : QMainWindow(owner) {
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Hinweis"));
  setMinimumSize(320, 100);

  InfoBox = new QTextEdit(this);
  InfoBox->setObjectName(QStringLiteral("InfoBox"));
  InfoBox->setAcceptRichText(true);
  InfoBox->setLineWrapMode(QTextEdit::NoWrap);
  InfoBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  InfoBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  InfoBox->clear();
  setCentralWidget(InfoBox);

  toolBar_ = new QToolBar(this);
  toolBar_->setFloatable(false);
  toolBar_->setMovable(false);
  toolBar_->setAllowedAreas(Qt::BottomToolBarArea);
  addToolBar(Qt::BottomToolBarArea, toolBar_);
  printButton_ = AddButton(toolBar_, QStringLiteral("&Drucken"));
  closeButton_ = AddButton(toolBar_, QStringLiteral("&Beenden"));
  // An empty, disabled button that only fills the gap and so pushes the clipboard button towards
  // the right edge.
  spacerButton_ = AddButton(toolBar_, QString());
  spacerButton_->setEnabled(false);
  clipboardButton_ = AddButton(toolBar_, QStringLiteral("&Zwischenablage"));
  connect(printButton_, &QToolButton::clicked, this, &TInfo::Print);
  connect(closeButton_, &QToolButton::clicked, this, &TInfo::close);
  connect(clipboardButton_, &QToolButton::clicked, this, &TInfo::CopyToClipboard);
  resize(480, 320);
}

void TInfo::Print() {
  if (QPrinterInfo::defaultPrinter().isNull()) {
    CurrentMessageService().Show(MessageKind::Warning, windowTitle(),
                                 QStringLiteral("Es ist kein Drucker eingerichtet."));
    return;
  }
  QPrinter printer(QPrinterInfo::defaultPrinter());
  PrintTo(printer);
}

void TInfo::PrintTo(QPrinter& printer) {
  printer.setDocName(windowTitle());
  InfoBox->print(&printer);
}

void TInfo::CopyToClipboard() {
  InfoBox->selectAll();
  InfoBox->copy();
}

// In a window 480 wide with button hints of 60, 65 and 110 the spacer gets 480 - 235 - 25 = 220.
void TInfo::SizeSpacer() {
  // The tool bar gives each button the width it asks for.
  const int width = this->width() - printButton_->sizeHint().width() -
                    closeButton_->sizeHint().width() - clipboardButton_->sizeHint().width() - 25;
  // In a window too narrow for a gap the spacer keeps the width it had.
  if (width > 1) spacerButton_->setFixedWidth(width);
}

void TInfo::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  SizeSpacer();
}

void TInfo::showEvent(QShowEvent* event) {
  // Centring happens at the first show only; a window shown again stays where the user moved it.
  if (!centred_) {
    centred_ = true;
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
      QRect frame = frameGeometry();
      // move() places the frame's corner, so the frame's rectangle is centred and not the client
      // area's.
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  }
  QMainWindow::showEvent(event);
  SizeSpacer();
}
