// The item choice dialog: the contacts of one folder on the left, the chosen ones on the right,
// each line with its EntryID behind it.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace outlook {

class TOutlookClass;

class TFolderContent : public QDialog {
  Q_OBJECT

 public:
  // outlook shows a contact ("Outlook"); nullptr: the buttons show nothing.
  TFolderContent(QWidget* parent, TOutlookClass* outlook);

  QLabel* labFolder;
  QLabel* labCount;
  QListWidget* ListBox1;
  QListWidget* ListBox2;
  QPushButton* butSelRight;  // "Selekt. >"
  QPushButton* butAllRight;  // "Allle >>"
  QPushButton* butShow1;     // "Outlook" under the available ones
  QPushButton* butSelLeft;   // "< Selekt."
  QPushButton* butAllLeft;   // "<< Alle"
  QPushButton* butShow2;     // "Outlook" under the chosen ones
  QPushButton* butSwap;      // "<< Tauschen >>"
  QPushButton* butOk;        // "Übernehmen"
  QPushButton* butCancel;    // "Abbrechen"

  void SetAvailable(const QStringList& names, const QStringList& ids);
  const QStringList& AvailableIds() const { return ids1_; }
  const QStringList& ChosenIds() const { return ids2_; }

 private:
  void MoveSelected(QListWidget* from, QStringList& fromIds, QListWidget* to, QStringList& toIds);
  void MoveAll(QListWidget* from, QStringList& fromIds, QListWidget* to, QStringList& toIds);
  void Swap();
  void Show(QListWidget* list, const QStringList& ids);
  void UpdateCount();

  TOutlookClass* outlook_;
  QStringList ids1_;
  QStringList ids2_;
};

}  // namespace outlook
