// TDocAuswahl ("Auswahl Dokumente"): the window in which the document editor asks which document
// of an existing project is to be edited, or creates a further document kind with its number and
// date, or deletes one. The editor creates it on its views of the project record (holding the
// project), the positions, the titles and the lots, sets the maintenance mode, shows it modally
// and reads DocumentType(), PartialNumber() and Cancelled() afterwards.
//
// What a caller may rely on:
// - The rules are projects::DocumentChooser's; the window only wires its widgets to it. Creating a
//   document writes into the project view's buffer and, for drawn numbers, into firm record 1;
//   storing the project is the editor's. A deletion stores the record at once.
// - The page "Positionen" is built again each time it is shown, from the chain in the editor's
//   positions view.
// - Enter in the document tree chooses the selected node, Esc acts as "Be&enden  ", Alt+L deletes
//   the selected node; F7 in the number field draws the next number. The next-number button
//   pauses for a second after each press.
// - The supplement button "Übernahme" opens the supplement dialog handed to the constructor (the
//   document editor's), owned by the chooser, with the project's first chain position; without
//   one it stays disabled.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "VAccess.h"
#include "projects/core/DocumentTree.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TForm_Controll;
class TFormPosition;
class TWKDateEdit;

class TDocAuswahl : public QDialog {
  Q_OBJECT

 public:
  // Height of an open and of a closed group of kind buttons.
  static constexpr int kOpenGroupHeight = 285;
  static constexpr int kClosedGroupHeight = 17;
  // How long the next-number button rests after a press.
  static constexpr int kNumberPauseMs = 1000;

  // The dialog behind "Übernahme"; the program hands in the document editor's.
  using SupplementDialog =
      std::function<void(TForm_Controll& controll, QWidget* owner, int erstePos)>;

  TDocAuswahl(TForm_Controll& controll, TVAccess& positions, TVAccess& titles, TVAccess& lots,
              TVAccess& project, SupplementDialog supplement = {}, QWidget* parent = nullptr);
  ~TDocAuswahl() override;

  // Hides the invoice and supplement groups and the order button; builds the tree again.
  void SetMaintenanceMode(bool on);

  // ---- Results for the editor
  int DocumentType() const { return chooser_->DocumentType(); }
  int PartialNumber() const { return chooser_->PartialNumber(); }
  bool Cancelled() const { return chooser_->Cancelled(); }

  projects::DocumentChooser& Chooser() { return *chooser_; }

  // ---- The window's actions
  void BuildProjectTree();
  void BuildPositionTree();
  // A kind button was pressed or released.
  void DocButtonClick(projects::KindButton kind);
  void NextNumber();
  void Uebernehmen();
  // "Löschen" and Alt+L.
  void Loeschen();
  void Beenden();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Group {
    QToolButton* header = nullptr;
    QWidget* box = nullptr;
    QWidget* body = nullptr;
  };
  struct Kind {
    projects::KindButton kind;
    QToolButton* button;
  };

  QToolButton* AddKindButton(Group& group, const QString& text, const char* name,
                             projects::KindButton kind);
  Group MakeGroup(const QString& title, const char* name, QWidget* parent);
  void OpenGroup(int index);
  void ApplyMaintenanceMode();
  // The tree widget from the chooser's tree as it stands.
  void FillProjectTree();
  void OpenJournal();
  void ReleaseOthers(QToolButton* pressed);
  void ShowNumbers();
  void HideNumberPanel();
  void ChooseSelected();
  int SelectedNode() const;
  void PageChanged(int index);

  SupplementDialog supplement_;
  TForm_Controll& controll_;
  TVAccess& positions_;
  TVAccess& titles_;
  TVAccess& lots_;
  TVAccess& project_;
  // The window's own views.
  TVAccess lines_{"VA_ZAHL"};
  TVAccess text_{"VA_POS_TXT"};
  TVAccess firm_{"VA_FIR"};
  TVAccess ownPositions_{"VA_POS"};
  TVAccess projectTest_{"VA_FKT_TEST"};
  TVAccess journal_{"VA_JOU_NEU"};
  TVAccess journalOld_{"VA_JOU"};
  std::unique_ptr<projects::DocumentChooser> chooser_;
  bool maintenance_ = false;
  bool shown_ = false;

  TFormPosition* position_ = nullptr;
  std::vector<Group> groups_;
  std::vector<Kind> kinds_;
  QTabWidget* pages_;
  QTreeWidget* projectTree_;
  QTreeWidget* positionTree_;
  QWidget* numberPanel_;
  QLabel* numberLabel_;
  QLineEdit* numberEdit_;
  QToolButton* numberButton_;
  TWKDateEdit* dateEdit_;
  QLabel* partialLabel_;
  QLineEdit* partialEdit_;
  QCheckBox* orderQuantities_;
  QPushButton* nurTnr_;
  QPushButton* uebernehmen_;
  QPushButton* loeschen_;
  QPushButton* beenden_;
  QTimer numberPause_;
};
