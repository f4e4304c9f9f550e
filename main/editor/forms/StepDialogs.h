// Two small modal dialogs around position numbers and supplements.
//
// TStepsDlg ("Umnummerieren"): how the following positions are renumbered after a position's
// number was changed. The position band shows it and reads Result(); the band renumbers.
//
// TSetNachtrag ("Nachtrag zur Normalposition freigeben"): lists the supplement positions of a
// project (`Nachtrag` "True") and turns the marked ones into normal positions. The document
// chooser's supplement button opens it with the project's first chain position.
//
// What a caller may rely on:
// - TSetNachtrag walks the chain through a view of its own and writes the marked records itself
//   when "Be&enden  " is pressed; the close box writes nothing. A record that cannot be read ends
//   the list; an update that fails is reported (one message naming the positions) and leaves that
//   record a supplement. There is no limit on the number of rows.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QButtonGroup;
class QKeyEvent;
class QRadioButton;
class QTableWidget;
class TForm_Controll;
class TVAccess;

namespace editor {

class TStepsDlg : public QDialog {
  Q_OBJECT

 public:
  // The results.
  enum : int { kCancelled = 0, kOnes = 1, kTens = 10, kOnesFromNumber = 99 };

  explicit TStepsDlg(QWidget* parent = nullptr);

  int Result() const { return result_; }

  QRadioButton* Choice(int result) const;

 protected:
  // Return acts as "&OK" wherever the focus is; Esc as "&Abbrechen".
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  void Ok();

  int result_ = kOnes;
  QButtonGroup* choices_;
};

class TSetNachtrag : public QDialog {
  Q_OBJECT

 public:
  struct Row {
    bool takeOver = false;
    QString posNr;  // at most 15 characters
    double quantity = 0;
    QString unit;         // at most 5 characters
    QString description;  // `PosBez1` + " " + `PosBez2`, at most 80 characters
    double unitPrice = 0;
    double total = 0;
    uint32_t record = 0;  // physical position of the chain record
  };

  // Opens the chain view through controll's table catalogue; closed when the dialog goes.
  explicit TSetNachtrag(TForm_Controll& controll, QWidget* parent = nullptr);
  ~TSetNachtrag() override;

  void SetFirstPosition(int position) { first_ = position; }

  // Reads the supplement positions into the table (also done when the dialog is shown).
  void FillTable();
  const std::vector<Row>& Rows() const { return rows_; }
  // "Alle übernehmen".
  void MarkAll();
  // "Be&enden  ": releases the marked rows and closes.
  void Beenden();

  QTableWidget* Table() const { return table_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void TakeMarks();

  std::unique_ptr<TVAccess> chain_;
  int first_ = 0;
  std::vector<Row> rows_;
  QTableWidget* table_;
};

// TSetNachtrag on the chain from erstePos, modal: what "Übernahme" of the document chooser opens
// once the program hands it to the chooser.
void ShowSupplementDialog(TForm_Controll& controll, QWidget* owner, int erstePos);

}  // namespace editor
