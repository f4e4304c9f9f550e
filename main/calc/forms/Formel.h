// TFormelForm ("Formelverwaltung"): the catalogue of measurement formulas (WRS, table 38) such as
// L*B*H, each with a description and a search term. Kind "F" formulas may assign up to five other
// formulas to one-letter variables (sub-formulas); kind "H" (radiator formulas, "Heizkörper") is
// multiplied by the number of sections when resolved.
//
// Calling protocol: create it with the services, SetPickMode, show it modally, read ResultLine,
// free it. PickFormulaLine and ShowFormulaManager do exactly that.
//
// What a caller may rely on:
// - Management mode searches, creates, changes and deletes formulas; an insert, update or delete
//   the engine refuses is reported, never taken for done.
// - Pick mode resolves the chosen formula (FormulaResolver), asking every unknown name in the
//   entry window TFormelEin, and "&Übernehmen" hands the expression back as ResultLine (empty
//   when nothing was taken or the expression does not work out).
// - The window opens its own views of table 38 and closes them when it is destroyed. Messages go
//   through the message service; the placement is kept in the section "Formelverwaltung" of the
//   settings file handed in. Main thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <memory>

#include "VAccess.h"
#include "calc/core/FormulaResolver.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class TBTR_ListBox;
class TForm_Controll;
class TFormPosition;

struct TFormelFormServices {
  TForm_Controll* Controll = nullptr;  // opens table 38 (WRS) on the views
  QString SettingsIniFile;             // "_Werkora.ini" of the user; empty: no placement
};

class TFormelForm : public QDialog {
  Q_OBJECT

 public:
  explicit TFormelForm(TFormelFormServices services, QWidget* parent = nullptr);
  ~TFormelForm() override;

  void SetPickMode(bool on);  // the mode flag; false = management
  bool PickMode() const { return pickMode_; }
  const QString& ResultLine() const;  // after a pick-mode showing; empty when nothing taken

  // ---- The toolbar states
  enum State { kIdle = 1, kShown = 2, kSearch = 3, kNew = 5, kTakeOver = 6 };
  State ToolbarState() const { return state_; }
  QString Kind() const { return kind_; }
  bool NewMode() const { return newMode_; }
  bool SearchMode() const { return searchMode_; }

  // ---- The window's actions, as its buttons and fields run them
  void SuchButtonClick();
  void NeuButtonClick();
  void SpeicherButtonClick();
  void LoeschButtonClick();
  void BeendeButtonClick();
  void UebernahmeButtonClick();
  void CB_HeizKClick();
  // Takes the record whose number (key 0) or search term (key 1) is text.
  void SuchOK(const QString& text, int key);
  // Leaving the number field in new mode: checks the number.
  void SuchNrEditExit();
  // Reads sub-formula row k (1..5) as leaving its number field does.
  void LeseUF(int k);
  // Pick mode: resolves the shown formula, asking for its unknown names.
  void Formel_Aufloesen();
  // Recalculates the expression in Memo1.
  void RechneMemo();

  // ---- Parts, also for tests
  TBTR_ListBox* FORListe() const { return list_; }
  QLineEdit* SuchNrEdit() const { return suchNr_; }
  QLineEdit* SuchKeyEdit() const { return suchKey_; }
  QLineEdit* Edit_Bez() const { return bez_; }
  QLineEdit* Edit_Formel() const { return formel_; }
  QLineEdit* Edit_V(int k) const { return vars_[size_t(k - 1)]; }
  QLineEdit* Edit_F(int k) const { return numbers_[size_t(k - 1)]; }
  QLineEdit* Edit_UF(int k) const { return subTexts_[size_t(k - 1)]; }
  QCheckBox* B_OK() const { return transfer_; }
  QCheckBox* CB_HeizK() const { return radiator_; }
  QPlainTextEdit* Memo1() const { return memo_; }
  QFrame* RechPanel() const { return rechPanel_; }
  QFrame* SuchPanel() const { return suchPanel_; }
  QStatusBar* StatusBar1() const { return status_; }
  QPushButton* NeuButton() const { return neu_; }
  QPushButton* SpeicherButton() const { return speichern_; }
  QPushButton* LoeschButton() const { return loeschen_; }
  QPushButton* UebernahmeButton() const { return uebernehmen_; }
  QPushButton* BeendeButton() const { return beenden_; }
  QPushButton* SuchButton() const { return suchen_; }
  TVAccess& FORMELAccess() { return formelAccess_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildWindow();
  void changeToolbar(State state);
  void FormUpDate();
  void EmptyFields();
  // The number of the shown record: kind "F" right-justified to 5, kind "H" as typed.
  QString ShownKonto() const;
  void ShowListFrom(const QString& start, int key);
  void ListClicked();
  void ListChosen(bool fromEnter);
  void Browse(int key);
  void NumberChanged();
  void KeyChanged();
  void SearchFieldEntered(int key);
  // A key in search field 0 (number) or 1 (search term); true when it was used.
  bool SearchFieldKey(int key, int field);
  void EscapeInSearch();
  QString ProposedNumber();
  // A record of the window's kind has the shown number.
  bool NumberTaken();
  void SaveFailed(int16_t status);
  void SetReadOnlyFields(bool readOnly);
  void SetDeleteColours(bool on);
  void ApplyKindLayout(bool resizeWindow);
  // The record as the fields show it, for the resolution.
  calc::FormulaRecord ShownRecord() const;
  calc::FormulaResolver::Answer AskValue(const calc::FormulaResolver::Question& q);
  void Warn(const QString& text);
  void Inform(const QString& text);

  TFormelFormServices services_;
  TVAccess formelAccess_{"FORMELAccess"};
  TVAccess ufor_{"UFOR"};
  bool opened_ = false;
  calc::FormulaResolver resolver_;
  calc::FormulaRecord record_;  // the shown record, for the resolution and the take-over
  calc::FormulaResolver::Calculation calculation_;

  QString kind_ = QStringLiteral("F");
  bool pickMode_ = false;
  bool newMode_ = false;
  bool searchMode_ = false;
  State state_ = kIdle;
  int shownHeight_ = 0;
  QString resultLine_;
  bool enterInList_ = false;     // the list's choice came from Enter
  bool checkingNumber_ = false;  // a message of the number check moves the focus

  TFormPosition* position_ = nullptr;
  QFrame* panel1_ = nullptr;
  QFrame* suchPanel_ = nullptr;
  QLineEdit* suchNr_ = nullptr;
  QLineEdit* suchKey_ = nullptr;
  QLineEdit* bez_ = nullptr;
  QLineEdit* formel_ = nullptr;
  std::array<QLineEdit*, calc::kSubFormulas> vars_{};
  std::array<QLineEdit*, calc::kSubFormulas> numbers_{};
  std::array<QLineEdit*, calc::kSubFormulas> subTexts_{};
  std::array<QLabel*, 4> subLabels_{};  // "Unterformeln:", "Nr.", "Var.", "Formel"
  QWidget* subRows_ = nullptr;
  QCheckBox* transfer_ = nullptr;
  QCheckBox* radiator_ = nullptr;
  QFrame* rechPanel_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  TBTR_ListBox* list_ = nullptr;
  QStatusBar* status_ = nullptr;
  QPushButton* neu_ = nullptr;
  QPushButton* speichern_ = nullptr;
  QPushButton* loeschen_ = nullptr;
  QPushButton* uebernehmen_ = nullptr;
  QPushButton* beenden_ = nullptr;
  QPushButton* suchen_ = nullptr;
};

// Convenience for the hooks: shows the catalogue modally and frees it.
QString PickFormulaLine(const TFormelFormServices& services, QWidget* parent);  // pick mode
void ShowFormulaManager(const TFormelFormServices& services, QWidget* parent);  // management mode
