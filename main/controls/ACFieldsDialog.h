// TACFieldsDialog: lists the field names of the table a record-access control has open, sorted
// alphabetically without regard to case, so that the user picks one ("Access-Fields"). Shown
// modally, a double click or "&Übernehmen" takes the selected name as FieldName. A window that
// embeds it makes it a child of one of its panels (a plain widget without frame), hides
// ButtonPanel, connects its own handler to ListBox, sets the access control and calls FormShow.
//
// FormShow fills the list: the data file's location in the top edit and one entry per field; the
// access control is opened when it is not open yet (a missing file still lists the dictionary's
// fields). Without an access control the list holds only "Keine Datenbank"; a table the
// dictionary does not know is reported and lists the same.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;
class TVAccess;
class TWKAccessRef;
class TWKStringEdit;

class TACFieldsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TACFieldsDialog(QWidget* parent = nullptr);
  ~TACFieldsDialog() override;

  TVAccess* VAccess() const;
  void SetVAccess(TVAccess* access);
  const QString& FieldName() const { return fieldName_; }
  // Selects the entry of that name (none when there is none) and keeps the name as FieldName.
  void SelectField(const QString& name);

  void FormShow();
  void ListBox1DblClick();

  QListWidget* ListBox() const { return list_; }
  QWidget* ButtonPanel() const { return buttons_; }
  TWKStringEdit* FileEdit() const { return file_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<TWKAccessRef> access_;
  TWKStringEdit* file_;
  QListWidget* list_;
  QWidget* buttons_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QString fieldName_;
};
