// The mapping list editor (TTranslate) and its assignment dialog (TFeldZuweisung). The editor
// works on its own rows; the wizard's mapping changes only on "Speichern" (or when a change of
// direction saves an empty mapping), which also writes the file.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include "outlook/core/MappingFile.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPainter;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class QTreeWidget;
class MessageService;

namespace outlook {

class TOutlookDialogs;

struct TMappingContext {
  TTableList Tables;   // the data model's table codes and descriptions
  TFieldsOf FieldsOf;  // the fields offered for a code
  QStringList Labels;  // the Outlook labels
};

class TTranslate : public QDialog {
  Q_OBJECT

 public:
  // list: the wizard's mapping, written back on "Speichern"; path: the file's full name; count:
  // the entry count the wizard shows.
  TTranslate(QWidget* parent, MessageService& messages, TOutlookDialogs& dialogs,
             TMappingContext context, TMappingList& list, const QString& path);

  QLabel* labFileName;
  QLabel* labComment;
  QLabel* labCount;
  QRadioButton* rbutExport;
  QRadioButton* rbutImport;
  QTreeWidget* ListView1;
  QPushButton* butNewItem;
  QPushButton* butDelItem;
  QPushButton* butDelAll;
  QPushButton* butUp;
  QPushButton* butDown;
  QPushButton* butSpeichern;
  QPushButton* Button2;  // "Drucken"
  QPushButton* Button1;  // "&Schließen"

  bool IsExport() const;
  // Appends a row (the assignment dialog's "Zuweisung hinzufügen").
  void AddRow(const QString& suiteSide, const QString& outlookSide, bool sound);
  // (Outlook side, suite side) of every row in display order.
  QList<QPair<QString, QString>> Rows() const;
  void Move(int offset);
  // Draws the list on the printer, page by page.
  void PrintTo(QPrinter& printer);
  // The assignment dialog as "Neue Zuordnung" opens it, before it is shown.
  class TFeldZuweisung* MakeAssignmentDialog();

 private:
  void FillList();
  void SetColumns();
  void SelectionChanged();
  void DeleteItem();
  void DeleteAll();
  void ChangeComment();
  void ChangeDirection(bool toExport);
  void NewItem();
  void Print();
  bool Save();

  MessageService& messages_;
  TOutlookDialogs& dialogs_;
  TMappingContext context_;
  TMappingList& list_;
  QString path_;
  QString comment_;
};

class TFeldZuweisung : public QDialog {
  Q_OBJECT

 public:
  TFeldZuweisung(TTranslate* editor, MessageService& messages, const TMappingContext& context,
                 bool isExport);

  QListWidget* lbxFMTable;
  QListWidget* lbxFMFeld;
  QListWidget* lbxOutlookFeld;
  QListWidget* lbxOLZuordnung;
  QSpinBox* sbOLZeile;
  QLabel* labZeile;
  QTabBar* hcOutlook;
  QCheckBox* cbNoMessage;
  QLabel* labInfo;
  QPushButton* Button1;  // "Zuweisung hinzufügen"
  QPushButton* Button2;  // "Schließen"

  void TableChosen();
  void LabelDoubleClicked(const QString& label);
  void PartDoubleClicked(int row);
  void AddEntry();

 private:
  TTranslate* editor_;
  MessageService& messages_;
  TMappingContext context_;
  bool export_;
  QStackedWidget* outlookPages_;
};

}  // namespace outlook
