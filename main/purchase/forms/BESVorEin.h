// TBESVorEinForm ("Voreinstellungen Bestellbuchung"): the dialog of the current user's booking
// presets over the presets file. The order windows create one instance each, read the user's
// record through it on every activation (EnsureUserPresets) and the bookings read the options
// from Presets().
//
// What a caller may rely on:
// - Showing the dialog fills the cost-centre box from the cost-centre file beside the presets
//   file, reads the user's record and puts it into the controls. The cost-centre box is
//   disabled: it shows the stored cost centre and saves it back unchanged. "OP buchen" is shown
//   disabled: open items of incoming invoices are not booked yet; its stored value is kept.
// - "&Speichern" writes the record and closes the dialog accepted; a file that cannot be written
//   keeps the dialog open with the error. "&Beenden" closes it without writing.
// - Stock booking and job costing of received material exclude each other (the click handlers).
// - Messages go through the message service. Main thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "purchase/core/BookingPresets.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the dialog stands on, handed in by its creator.
struct TBESVorEinServices {
  // Firm path 1 and the data directory: the files lie in the first when it is not blank.
  QString FirmPath1;
  QString DataPath;
  bool NewDataFormat = true;
  // The login name of the current user.
  QString LoginName;
  // Opens a file with the program the desktop knows for it; unset: a double click does nothing.
  std::function<void(const QString& path)> OpenFile;
};

class TBESVorEinForm : public QDialog {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("Voreinstellungen Bestellbuchung");
  // The confirmation shown while the user leaves the dialog without saving presets.
  inline static const QString kPresetsRequired = QStringLiteral(
      "Ohne Voreinstellung der Buchungsoptionen\nkönnen Lagerbewegungen oder Buchungen\nin die "
      "Nachkalkulation nicht ordnungsgemäß \nausgeführt werden!\n\nTragen Sie die gewünschten "
      "Optionen ein \nund SPEICHERN die Daten!");
  inline static const QString kStockBookingHint = QStringLiteral(
      "Hinweis!\nDie Materialien werden in das Hauptlager gebucht!\nZur Buchung in die "
      "Nachkalkulation müssen die Voreinstellungen\n\"Gesamt\" oder \"Positionen\" oder die "
      "\"Streckenbuchung\" aktiv sein!");

  explicit TBESVorEinForm(TBESVorEinServices services, QWidget* parent = nullptr);

  // Reads the presets file; true when it holds a record for the login name.
  bool ReadUserPresets(const QString& loginName);
  // Writes the current record; true when it was written.
  bool WriteUserPresets();
  // Puts the current record into the controls.
  void ReadSetUp();
  // The activation of an order window: reads the current user's record and, while there is none,
  // shows the dialog (through show, else modally) and after it the confirmation, until the user
  // has saved presets. False when the presets file can be neither read nor written (the error
  // was shown), so that the window does not wait for a record that cannot come.
  bool EnsureUserPresets(const std::function<void(TBESVorEinForm&)>& show = {});

  // The options last read or saved.
  const purchase::TBookingPresets& Presets() const { return file_.Current(); }
  const purchase::TBookingPresetsFile& File() const { return file_; }
  QString PresetsPath() const;

  // The form's events, for tests.
  void FormShow();
  void SB_saveClick();
  void CBLagerchangeClick();
  void RGNachKalkClick();
  void CBERB_PosClick();
  void ProtokolldateiDblClick();

  QCheckBox* CBLager = nullptr;     // "Lagerbuchung"
  QCheckBox* CBEKchange = nullptr;  // "EK - Preis ändern "
  QCheckBox* CBOPbuchen = nullptr;  // "OP buchen"
  QCheckBox* CBSeriennr = nullptr;  // "Seriennummern verwalten"
  QCheckBox* CBERB_Pos = nullptr;   // "Buchungen positionsweise protokolieren"
  QCheckBox* CBERB_Ges = nullptr;   // "Buchungen als Gesamtwerte protokolieren"
  QGroupBox* RGNachKalk = nullptr;  // "Nachkalkulation"
  QComboBox* CBKostenst = nullptr;  // the cost centre, number and name
  QLabel* LProtokoll = nullptr;     // "Protokolldatei"
  QLineEdit* Protokolldatei = nullptr;
  QPushButton* SB_save = nullptr;       // "&Speichern"
  QPushButton* SpeedButton2 = nullptr;  // "&Beenden"

  int JobCostingIndex() const;
  void SetJobCostingIndex(int index);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TBESVorEinServices services_;
  purchase::TBookingPresetsFile file_;
  QButtonGroup* jobCosting_ = nullptr;
};
