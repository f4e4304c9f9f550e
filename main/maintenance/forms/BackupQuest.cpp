/*
 * Asks at the end of the program whether a backup is to be started. The buttons and the keys both
 * end in accept or reject, but the answer travels in startBackup_, which Ask reads once the modal
 * dialog has closed. It is false from the start, so every way out that does not set it counts as
 * no backup.
 */
#include "maintenance/forms/BackupQuest.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TBackupQuest::TBackupQuest(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("BackupQuest"));
  setWindowTitle(QStringLiteral("Abfrage Datensicherung"));
  // With CustomizeWindowHint only the listed parts of the frame appear, so the title bar has no
  // close button and the buttons and keys give the answer.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* image = new QLabel(this);
  image->setObjectName(QStringLiteral("Image1"));
  image->setPixmap(QApplication::windowIcon().pixmap(48, 48));
  auto* text = new QLabel(
      QStringLiteral("Das Programm wird beendet. Wenn Sie jetzt eine Datensicherung durchführen "
                     "möchten, klicken Sie auf die Schaltfläche. Die Sicherungssoftware wird dann "
                     "automatisch gestartet (ESC = Sofort beenden)."),
      this);
  text->setObjectName(QStringLiteral("Label1"));
  text->setWordWrap(true);
  text->setMinimumWidth(320);
  top->addWidget(image, 0, Qt::AlignTop);
  top->addWidget(text, 1);
  layout->addLayout(top);
  auto* buttons = new QHBoxLayout;
  auto* start = new QPushButton(QStringLiteral("Datensicherung starten"), this);
  start->setObjectName(QStringLiteral("Button1"));
  auto* none = new QPushButton(QStringLiteral("Keine Datensicherung"), this);
  none->setObjectName(QStringLiteral("Button2"));
  // Enter answers through keyPressEvent, whichever button has the focus.
  start->setAutoDefault(false);
  none->setAutoDefault(false);
  buttons->addWidget(start);
  buttons->addWidget(none);
  layout->addLayout(buttons);
  connect(start, &QPushButton::clicked, this, [this] {
    startBackup_ = true;
    accept();
  });
  connect(none, &QPushButton::clicked, this, [this] {
    startBackup_ = false;
    reject();
  });
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TBackupQuest::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      startBackup_ = true;
      accept();
      return;
    case Qt::Key_Escape:
      reject();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

bool TBackupQuest::Ask(QWidget* owner) {
  // The dialog lives only inside this call, so the answer is copied out before it is destroyed.
  TBackupQuest quest(owner);
  quest.exec();
  return quest.StartBackup();
}
