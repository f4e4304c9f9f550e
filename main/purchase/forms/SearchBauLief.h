// TSearchBauLief ("Baustellenlieferschein suchen..."): every site delivery note grouped by its
// project, the head of the focused one beside the list, the choice of a note and the deletion of
// notes with their positions. A note another workstation has open is not deleted. Main thread
// only.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "VAccess.h"
#include "purchase/core/SiteDelivery.h"

class QPushButton;
class QTextEdit;
class QTreeWidget;
class TForm_Controll;

class TSearchBauLief : public QDialog {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("Baustellenlieferschein suchen...");

  explicit TSearchBauLief(TForm_Controll& controll, QWidget* parent = nullptr);

  bool Chosen() const { return chosen_; }
  bool Deleted() const { return deleted_; }
  const QString& ProjectNo() const { return project_; }
  const QString& NoteNo() const { return note_; }

  // Rebuilds the list from LBH, the groups expanded.
  void Refresh();
  // Focuses the note's row; false when it is not listed.
  bool FocusNote(const QString& project, const QString& note);
  // Focuses the group row of a project.
  bool FocusProject(const QString& project);
  void ShowFocusedNote();
  void SBUebernahmeClick();
  void SBLoeschClick();

  QTreeWidget* Grid = nullptr;
  QTextEdit* InfoEdit = nullptr;
  QPushButton *SBUebernahme = nullptr, *SBBeenden = nullptr, *Sb_Oeffnen = nullptr,
              *SBSchliessen = nullptr, *SBLoesch = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TVAccess lbh_{"BLS_LBH"}, lbp_{"BLS_LBP"};
  bool opened_ = false;
  bool chosen_ = false;
  bool deleted_ = false;
  QString project_, note_;
};

namespace purchase {
// Removes the note from the recently used list of the site delivery note window.
void ForgetDeliveryNote(const QString& project, const QString& note);
}  // namespace purchase
