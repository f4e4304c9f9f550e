// The two dialogs of the price-sheet window: the header data of every sheet (TForm_EFB_Kopf)
// and the position picker for sheet 223 (TfrmPosSearch), which returns the marked `POS_ID`s in
// marking order (a position marked again through its title appears twice).
#pragma once

#include <QDate>
#include <QDialog>

#include "pricesheets/core/IntList.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace pricesheets {

class TPositionTable;

class TForm_EFB_Kopf : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_EFB_Kopf(QWidget* parent);

  QString Bieter, Vergabenr, Baumassnahmen, Angebot;
  QDate Datum;
  int _Return = 0;  // 0 open, 1 taken over, -1 cancelled

  QPushButton* CancelButton() const { return cancel_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  QLineEdit* bieter_;
  QLineEdit* vergabe_;
  QDateEdit* datum_;
  QPlainTextEdit* massnahme_;
  QLineEdit* angebot_;
  QPushButton* take_;
  QPushButton* cancel_;
};

class TfrmPosSearch : public QDialog {
  Q_OBJECT
 public:
  TfrmPosSearch(QWidget* parent, const TPositionTable& mem);

  const TIntList& CompList() const { return compList_; }
  QTreeWidget* Tree() const { return tree_; }
  // Marks or unmarks the item and everything below it, as Shift+click does.
  void ToggleMark(QTreeWidgetItem* item);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildTree();
  void Mark(QTreeWidgetItem* item, bool on);

  const TPositionTable& mem_;
  TIntList compList_;
  QTreeWidget* tree_;
};

}  // namespace pricesheets
