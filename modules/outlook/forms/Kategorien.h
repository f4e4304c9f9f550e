// The category dialog: the list of categories, which of them are chosen, and whether anything
// changed. "Abbrechen" (and closing the window) puts the list back as it was handed in.
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace outlook {

class TOutlookDialogs;

class TKategorien : public QDialog {
  Q_OBJECT

 public:
  TKategorien(QWidget* parent, TOutlookDialogs& dialogs);

  bool Changed = false;
  QListWidget* clbxKategorien;
  QPushButton* Button1;  // "Ok"
  QPushButton* Button2;  // "Abbrechen"
  QPushButton* Button3;  // "Hinzufügen"
  QPushButton* Button4;  // "Löschen"

  void SetCategories(const QStringList& categories, const QStringList& checked);
  QStringList Categories() const;
  QStringList CheckedCategories() const;

  void reject() override;

 private:
  void Add();
  void Delete();

  TOutlookDialogs& dialogs_;
  QStringList givenAll_;
  QStringList givenChecked_;
};

}  // namespace outlook
