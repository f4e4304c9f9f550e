#pragma once
// TWKLiefListe ("Lieferantenzuordnung"): the suppliers assigned to one position of a project for
// the price enquiry. The caller sets the project number and the position's lot, title and position
// numbers, shows the dialog modally and frees it; the dialog writes and deletes the assignments
// itself.
//
// What a caller may rely on:
// - The left list holds this position's assignments only (lot and title compared too); a double
//   click on a supplier assigns it, once: a second one says it is assigned already.
// - Return in the supplier list closes the dialog and assigns nothing.
// - A store or delete that fails is shown as a German message with its status; nothing is lost.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "editor/core/PosSuppliers.h"

class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class TBTR_ListBox;
class TFormPosition;
class TForm_Controll;
class TVAccess;

namespace editor {

class TWKLiefListe : public QDialog {
  Q_OBJECT

 public:
  explicit TWKLiefListe(TForm_Controll& controll, QWidget* parent = nullptr);
  ~TWKLiefListe() override;

  // The four strings, as the position's record holds them; set before showing.
  QString ProjektNr, LosNr, TitelNr, PositionsNr;

  // Reads this position's assignments into the left list.
  void LoadAssignments();
  // Assigns the supplier stored at its address record position.
  void AssignSupplier(uint32_t addressPosition);
  // Deletes the assignment in row of the left list, after the confirmation.
  void DeleteAssignment(int row);
  const std::vector<TPafEntry>& Assignments() const { return entries_; }

  QTableWidget* Grid() const { return grid_; }
  QToolButton* DeleteButton() const { return delete_; }
  QLineEdit* AccountField() const { return sAdrKonto_; }
  QLineEdit* NameField() const { return sAdrName_; }
  TBTR_ListBox* AdrListe() const { return adrListe_; }
  QPushButton* UebernehmenButton() const { return uebernehmen_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TPafPosition Position() const { return {ProjektNr, LosNr, TitelNr, PositionsNr}; }
  void FieldEntered(QLineEdit* field);
  void ShowError(const QString& text);

  TForm_Controll& controll_;
  std::unique_ptr<TVAccess> llkre_;
  std::unique_ptr<TVAccess> paf_;
  std::vector<TPafEntry> entries_;
  TFormPosition* placement_ = nullptr;
  bool emptying_ = false;

  QTableWidget* grid_;
  QToolButton* delete_;
  QLineEdit* sAdrKonto_;
  QLineEdit* sAdrName_;
  TBTR_ListBox* adrListe_;
  QPushButton* uebernehmen_;
};

}  // namespace editor
