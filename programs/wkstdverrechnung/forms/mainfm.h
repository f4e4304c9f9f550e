// TMainForm: the one window of the hourly-rate calculator. Four pages of entry fields over the
// year record, the results beside them, "Speichern" and "Be&enden" below.
//
// The entry fields take only what their picture allows (decimal comma, digits before and after
// it), beep on a refused key, select their content when entered; Up and Down move to the previous
// or next field. Leaving a numeric field recalculates; leaving the year (or Enter in it) loads
// that year's file when it is another year than the one shown. Messages go through the message
// service.
#pragma once

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/StundenDaten.h"
#include "core/StundenRechnen.h"

class QTabWidget;
class QPushButton;
class QFrame;
class QGridLayout;

class TMainForm : public QWidget {
  Q_OBJECT
 public:
  // dir: the folder of the year files (the program's own folder).
  explicit TMainForm(const QString& dir, QWidget* parent = nullptr);

  // A refused key; QApplication::beep unless replaced.
  std::function<void()> OnBeep;

  // The field of that name (entry, text or result field), nullptr when there is none.
  QLineEdit* Feld(const QString& name) const;
  const TStundenDaten& Daten() const { return data_; }
  const TStundenErgebnisse& Ergebnisse() const { return results_; }
  QString Dir() const { return dir_; }

  void JahrLaden(int year);
  void RechnenFeldExit();
  void SBspeichernClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The pictures of the entry fields, in the order of their table in Eingabe.
  enum class Maske { Betrag, Beschaeftigte, Stunden, Tage, Anzahl, Jahr };

  // A field under its name; an entry field beeps on refused keys and has the form's keys.
  QLineEdit* NeuesFeld(const char* name, bool entry);
  QLineEdit* Eingabe(const char* name, Maske maske);
  QLineEdit* Ergebnis(const char* name);
  QLineEdit* TextFeld(const char* name);
  void Zeile(QGridLayout* grid, int row, int column, const QString& label, QWidget* field);
  QWidget* PlankostenSeite();
  QWidget* AzubiSeite();
  QWidget* KapazitaetSeite();
  QWidget* MittellohnSeite();

  void JahrExit();
  // The entry fields as a record.
  TStundenDaten FelderLesen() const;
  // Every stored value into its entry field.
  void FelderSchreiben();
  void ErgebnisseZeigen();
  void Layout();

  QString dir_;
  TStundenDaten data_;
  TStundenErgebnisse results_;
  // The year whose values the fields hold (loaded, saved or typed); none at the start.
  std::optional<int> shownYear_;
  bool shown_ = false;
  QHash<QString, QLineEdit*> fields_;
  QLineEdit* jahr_ = nullptr;
  QLabel* banner_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QFrame* bar_ = nullptr;
  QFrame* anzGFrame_ = nullptr;
  QLabel* warnung_ = nullptr;
  QPushButton* speichern_ = nullptr;
  QPushButton* beenden_ = nullptr;
};
