// TForm_Einstellungen_GUI: the settings dialog of the DATEV export with its three pages (DATEV
// access data, export folder rules, automatic accounts). It edits a copy of the settings; the
// list of automatic accounts is written to "DATEV_AutoKonten.dat" when the user saves.
#pragma once

#include <QDialog>

#include "accounting/core/DatevSettings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace libframe {
class TColumnListBox;
}

namespace accounting {

class TDatevDialogs;
class TWerkoraDatenbank;

class TForm_Einstellungen_GUI : public QDialog {
  Q_OBJECT

 public:
  TForm_Einstellungen_GUI(QWidget* owner, TWerkoraDatenbank& database, TDatevDialogs& dialogs);

  void Fill(const TDatevSettings& settings);
  // The edits into settings (the fields the dialog shows).
  void Take(TDatevSettings& settings) const;
  int Result() const { return result_; }

  void Button_ExportClick();
  void Button_BeendenClick();
  void Button_SelectFolderClick();
  void Button_addClick();
  void Button_delClick();
  // kind "03" or "04".
  void ChartClick(const QString& kind);
  void Edit_allow_Change(QLineEdit* edit);

  libframe::TColumnListBox* List() const { return list_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillAccounts();
  QStringList RowTexts(int row) const;

  TWerkoraDatenbank& database_;
  TDatevDialogs& dialogs_;
  int result_ = -1;
  QTabWidget* pages_;
  QLineEdit *datentraeger_, *passwort_, *dfv_, *berater_, *mandant_, *standardPfad_, *kontoNr_,
      *kontoText_;
  QComboBox* filter_;
  QCheckBox *standard_, *jahr_, *notExported_;
  libframe::TColumnListBox* list_;
};

// The dialog modal to owner on settings; true when the user saved (settings then hold the edits).
bool ShowDatevSettings(QWidget* owner, TWerkoraDatenbank& database, TDatevDialogs& dialogs,
                       TDatevSettings& settings);

}  // namespace accounting
