// TFIRDrFoAnlage: the modal chooser "Drucker-Formularzuordnung" from which the printer page's
// "Neu" takes one or several layout kind names. The caller hands in an empty list; "Anlegen"
// fills it with the selected names in list order, remembers the name under the list cursor as
// the single choice and closes as taken over; "Be&enden" closes without. Main thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QListWidget;
class QPushButton;

class TFIRDrFoAnlage : public QDialog {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("Drucker-Formularzuordnung");

  // names: the caller's list, empty; it must outlive the dialog.
  explicit TFIRDrFoAnlage(QStringList& names, QWidget* parent = nullptr);

  bool TakenOver() const { return takenOver_; }
  // The name under the list cursor when "Anlegen" was pressed.
  const QString& Choice() const { return choice_; }

  QListWidget* FormBox() const { return formBox_; }

  void Anlegen();
  void Beenden();

  // Runs the dialog modally over parent; true when taken over.
  static bool Choose(QWidget* parent, QStringList& names, QString& choice);

 private:
  QStringList& names_;
  QListWidget* formBox_ = nullptr;
  QPushButton* anlegen_ = nullptr;
  bool takenOver_ = false;
  QString choice_;
};
