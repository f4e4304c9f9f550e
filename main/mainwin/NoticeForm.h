// TNoticeForm: the notice window "Hinweis" the login follow-up shows now and then (at most every
// 60 days): a read-only text about the product's successor version and the button "Schließen".
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TNoticeForm : public QDialog {
  Q_OBJECT

 public:
  explicit TNoticeForm(QWidget* parent = nullptr);

  QPlainTextEdit* Text = nullptr;
  QPushButton* CloseButton = nullptr;
};
