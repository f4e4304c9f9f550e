/*
 * Builds a modal window of fixed size from top to bottom: a white heading, a framed grid of labels
 * and the close button. A TInfoTexts factory supplies the three texts that differ between
 * libraries, and the constructor places them in the grid. The two labels that can change later are
 * kept as members for the setters, while the others are reached by object name through Label. All
 * the widgets belong to Qt parents inside the dialog, so nothing is deleted by hand.
 */
#include "common/forms/InfoWindow.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace libframe {

namespace {

// The maker as the libraries name it; no address, telephone number, web address or logo is given.
const char kMaker[] = "Torvanel Software GmbH";

}  // namespace

// The braces fill the members in their declared order (version, caption, interface text), so
// reordering TInfoTexts would silently swap the texts here and in the two factories below.
TInfoTexts TInfoTexts::AccountingExport() {
  return {QStringLiteral("1.1"), QStringLiteral("Datev-Version:"),
          QStringLiteral("SELF32.DLL (V.3.0.1.0)")};
}

TInfoTexts TInfoTexts::WholesalerExchange() {
  return {QStringLiteral("1.24"), QStringLiteral("unterstützt:"),
          QStringLiteral("UGL 1.00 - 3.01")};
}

TInfoTexts TInfoTexts::SystemInformation() {
  return {QStringLiteral("3.1"), QStringLiteral("Datev-Version:"),
          QStringLiteral("SELF32.DLL (V.3.2.1.0)")};
}

// The object name is the key Label searches by, so it has to stay unique among the labels. The
// parent owns the label; the caller still has to put it into a layout.
QLabel* TForm_Info_GUI::AddLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

TForm_Info_GUI::TForm_Info_GUI(QWidget* owner, const TInfoTexts& texts) : QDialog(owner) {
  setObjectName(QStringLiteral("Form_Info_GUI"));
  setWindowTitle(QStringLiteral("Information"));
  // CustomizeWindowHint drops the default title bar buttons and only the title is asked for again,
  // so the window is left by its button or by Escape.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  auto* title = new QFrame(this);
  title->setObjectName(QStringLiteral("Panel15"));
  // A child frame does not paint its palette's window colour unless auto fill is on; without this
  // the white set below would not show.
  title->setAutoFillBackground(true);
  QPalette white = title->palette();
  white.setColor(QPalette::Window, Qt::white);
  title->setPalette(white);
  auto* titleLayout = new QHBoxLayout(title);
  QLabel* heading = AddLabel(title, "Label12", QStringLiteral("Information"));
  QFont bold = heading->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  heading->setFont(bold);
  heading->setAlignment(Qt::AlignCenter);
  titleLayout->addWidget(heading);
  layout->addWidget(title);

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameShape(QFrame::Box);
  // The rule names Panel1 because QLabel is itself a QFrame: a plain QFrame rule would draw a
  // border round each label in the panel too.
  panel->setStyleSheet(QStringLiteral("QFrame#Panel1 { border: 1px solid silver; }"));
  auto* grid = new QGridLayout(panel);
  grid->addWidget(AddLabel(panel, "Label33", QStringLiteral("Unternehmen:")), 0, 0, Qt::AlignTop);
  grid->addWidget(AddLabel(panel, "Label_PosDetails_Txt1", QString::fromUtf8(kMaker)), 0, 1);
  grid->addWidget(AddLabel(panel, "Label_PosDetails_Txt2", QString()), 1, 1);
  grid->addWidget(AddLabel(panel, "Label_PosDetails_Txt3", QString()), 2, 1);
  grid->addWidget(AddLabel(panel, "Label3", QString()), 3, 1);
  grid->addWidget(AddLabel(panel, "Label4", QString()), 4, 1);
  auto* bevel7 = new QFrame(panel);
  bevel7->setObjectName(QStringLiteral("Bevel7"));
  bevel7->setFrameShape(QFrame::HLine);
  // Row 5, column 0, one row high and two columns wide, so the line runs under captions and values
  // alike.
  grid->addWidget(bevel7, 5, 0, 1, 2);
  grid->addWidget(AddLabel(panel, "Label19", QStringLiteral("Versionsinfo:")), 6, 0);
  grid->addWidget(AddLabel(panel, "Label_PosDetails_Bez1", QStringLiteral("Dateiversion:")), 7, 0);
  version_ = AddLabel(panel, "Label1", texts.VersionText);
  grid->addWidget(version_, 7, 1);
  grid->addWidget(AddLabel(panel, "InterfaceCaption", texts.InterfaceCaption), 8, 0);
  interface_ = AddLabel(panel, "Lb_Schnittstelle", texts.InterfaceText);
  grid->addWidget(interface_, 8, 1);
  layout->addWidget(panel);

  auto* bevel8 = new QFrame(this);
  bevel8->setObjectName(QStringLiteral("Bevel8"));
  bevel8->setFrameShape(QFrame::HLine);
  layout->addWidget(bevel8);
  close_ = new QPushButton(QStringLiteral("Schließen"), this);
  close_->setObjectName(QStringLiteral("Button1"));
  close_->setDefault(true);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close_);
  layout->addLayout(buttons);
  // Measured last, when the layout holds all its widgets. A hint of 300 by 200 becomes 360 by 200,
  // one of 420 by 200 stays. The setters do not measure again.
  setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

void TForm_Info_GUI::SetVersionText(const QString& text) {
  version_->setText(text);
}

void TForm_Info_GUI::SetInterfaceText(const QString& text) {
  interface_->setText(text);
}

// Searches all descendants by name and type and gives null without a match: "Label19" is found,
// "Bevel7" is not, being a plain QFrame.
QLabel* TForm_Info_GUI::Label(const char* name) const {
  return findChild<QLabel*>(QString::fromLatin1(name));
}

}  // namespace libframe
