// TVergabeUebernahme ("Ausschreibung fertigstellen"): how an accepted offer's prices enter the
// project's calculation: as external service or material, by a new end price or a new factor, on
// the project's level or on all three. Accepted is set only by "Ausschreibung mit Projekt
// synchronisieren".
#pragma once

#include <QDialog>

#include "awards/core/AwardTakeOver.h"

class QCheckBox;
class QLabel;
class QRadioButton;

class TVergabeUebernahme : public QDialog {
 public:
  explicit TVergabeUebernahme(QWidget* parent = nullptr);

  // The text the caller sets before it shows the dialog.
  QString Question;
  bool Accepted = false;

  awards::AwardChoice Choice() const;
  void UpdateExplanation();

  QRadioButton* rbutEPFremdleistung = nullptr;
  QRadioButton* rbutEPMaterial = nullptr;
  QRadioButton* rbutRechneEP = nullptr;
  QRadioButton* rbutRechneFaktor = nullptr;
  QCheckBox* rbut3Kalk = nullptr;
  QLabel* labText = nullptr;
};
