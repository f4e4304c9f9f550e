// TForm_Info_GUI: the small modal window that tells who supplies a library, the library's version
// and the version of the outside interface it serves. Each library shows it with its own texts
// (TInfoTexts); the maker's data are fixed at build time, and lines no library gives stay empty.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace libframe {

struct TInfoTexts {
  QString VersionText;       // "1.1"
  QString InterfaceCaption;  // "Datev-Version:"
  QString InterfaceText;     // "SELF32.DLL (V.3.0.1.0)"

  static TInfoTexts AccountingExport();
  static TInfoTexts WholesalerExchange();
  static TInfoTexts SystemInformation();
};

class TForm_Info_GUI : public QDialog {
  Q_OBJECT

 public:
  TForm_Info_GUI(QWidget* owner, const TInfoTexts& texts);

  // The system information replaces its two texts at run time.
  void SetVersionText(const QString& text);
  void SetInterfaceText(const QString& text);

  QLabel* Label(const char* name) const;
  QPushButton* CloseButton() const { return close_; }

 private:
  QLabel* AddLabel(QWidget* parent, const char* name, const QString& text);

  QPushButton* close_;
  QLabel* version_;
  QLabel* interface_;
};

}  // namespace libframe
