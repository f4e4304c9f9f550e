// The find and the replace dialog of WKText: the search text (and the replacement), match case
// and whole word. They stay open beside the documents and signal what the user asks for.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

class TWKTextFindDialog : public QDialog {
  Q_OBJECT

 public:
  TWKTextFindDialog(bool replace, QWidget* parent);

  bool IsReplace() const { return replace_; }
  QString FindText() const;
  QString ReplaceText() const;
  bool MatchCase() const;
  bool WholeWord() const;

  QLineEdit* FindEdit() const { return find_; }
  QLineEdit* ReplaceEdit() const { return replaceEdit_; }
  QCheckBox* MatchCaseBox() const { return matchCase_; }
  QCheckBox* WholeWordBox() const { return wholeWord_; }

 signals:
  void FindNext();
  void Replace(bool all);

 private:
  bool replace_;
  QLineEdit* find_;
  QLineEdit* replaceEdit_ = nullptr;
  QCheckBox* matchCase_;
  QCheckBox* wholeWord_;
};
