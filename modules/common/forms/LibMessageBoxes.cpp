/*
 * Shows texts and questions in two ways: the free functions at the top hand them to the current
 * message service, while TMessageBox is a dialog of its own, placed by pixel arithmetic instead of
 * a layout. ShowMessageForm runs that dialog and returns when it is closed.
 */
#include "common/forms/LibMessageBoxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "MessageService.h"

namespace libframe {

namespace {
constexpr int kBottomHeight = 41;
}

// Drops the caption: the title is "Information" in both overloads.
int ShowInfo(const QString& caption, const QString& text, int kind) {
  return ShowInfo(text, kind);
}

int ShowInfo(const QString& text, int) {
  CurrentMessageService().Show(MessageKind::Information, QStringLiteral("Information"), text);
  return 1;
}

// Any answer but Yes counts as no.
bool AskYesNo(const QString& text) {
  return CurrentMessageService().Ask(MessageKind::Question, QStringLiteral("Bestätigen"), text,
                                     MessageButtons::YesNo,
                                     MessageAnswer::Yes) == MessageAnswer::Yes;
}

TMessageBox::TMessageBox(QWidget* owner, const QString& caption, const QString& text, int alignment)
    : QDialog(owner),
      bottom_(new QWidget(this)),
      ok_(new QPushButton(QStringLiteral("OK"), bottom_)),
      textfeld_(new QLabel(this)) {
  setObjectName(QStringLiteral("MessageBox"));
  setWindowTitle(caption);
  setModal(true);
  bottom_->setObjectName(QStringLiteral("P_Unten"));
  ok_->setObjectName(QStringLiteral("B_OK"));
  textfeld_->setObjectName(QStringLiteral("Textfeld"));
  // The label sits at the top edge, so the added line break is what leaves space above the text.
  // Plain text format shows markup characters as they are.
  textfeld_->setText(u'\n' + text);
  textfeld_->setTextFormat(Qt::PlainText);
  const Qt::Alignment horizontal = alignment == 0   ? Qt::AlignLeft
                                   : alignment == 2 ? Qt::AlignRight
                                                    : Qt::AlignHCenter;
  textfeld_->setAlignment(horizontal | Qt::AlignTop);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  FitToText();
}

// Measures again, since a font, style or text set after construction changes the label's size.
void TMessageBox::showEvent(QShowEvent* event) {
  FitToText();
  QDialog::showEvent(event);
}

// The dialog must get its size first, as the panel is placed from it. A label of 200 by 50 gives a
// dialog of 240 by 136 with the panel at y 95; a button of 80 by 25 then stands at 80, 8 in the
// panel.
void TMessageBox::FitToText() {
  textfeld_->adjustSize();
  const QSize text = textfeld_->size();
  setFixedSize(text.width() + 40, text.height() + kBottomHeight + 45);
  textfeld_->move(20, 0);
  bottom_->setGeometry(0, height() - kBottomHeight, width(), kBottomHeight);
  ok_->adjustSize();
  ok_->move(bottom_->width() / 2 - ok_->width() / 2, (kBottomHeight - ok_->height()) / 2);
}

void ShowMessageForm(QWidget* owner, const QString& caption, const QString& text, int alignment) {
  TMessageBox box(owner, caption, text, alignment);
  box.exec();
}

// A null edit counts as empty; blanks count as text.
bool EditHasText(const QLineEdit* edit) {
  return edit && !edit->text().isEmpty();
}

}  // namespace libframe
