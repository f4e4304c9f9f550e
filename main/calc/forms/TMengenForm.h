// TTeilmengen ("Teilmengen"): a position's offer quantity and its 40 partial quantities side by
// side with their sum and the difference between offer and partial quantities. The measurement
// lines panel shows it read-only with the totals of its lines; the document editor shows it on a
// position record (the view's current record), editable, and takes the typed quantities into it.
//
// Calling protocol: SetTable or SetQuantities, SetEditable, LoadPosition(marked), exec.
//
// What a caller may rely on:
// - "&Übernehmen" writes only the fields that were changed and the one with the focus, then
//   updates the record. A failed update is shown and the window stays open; nothing else closes it
//   with the typed quantities lost unnoticed.
// - Without a table nothing is written.
#pragma once

#include <QDialog>
#include <array>
#include <set>

class QLabel;
class QToolButton;
class TOvcPictureField;
class TVAccess;

class TTeilmengen : public QDialog {
  Q_OBJECT

 public:
  explicit TTeilmengen(QWidget* parent = nullptr);

  void SetTable(TVAccess* position);                    // nullptr: the quantities below
  void SetQuantities(const std::array<double, 41>& q);  // [0] offer, [1..40] partial
  void SetEditable(bool on);
  // Fills the fields from the table or the quantities, shows the sums and remembers the marked
  // quantity (-1 none, 0 the offer, nn partial quantity nn).
  void LoadPosition(int marked);

  // The offer field (0) and partial quantity fields 1..40.
  TOvcPictureField* Field(int nn) const { return fields_[size_t(nn)]; }
  TOvcPictureField* PartialSum() const { return sum_; }
  TOvcPictureField* Difference() const { return dif_; }
  QToolButton* TakeOverButton() const { return takeOver_; }
  QToolButton* CloseButton() const { return close_; }

  // Sum of the partial fields as they stand, into "Teilmengen:" and "Diff.:".
  void TeilMengenDif();
  // "&Übernehmen": writes the changed fields and updates the record; false when that failed.
  bool TakeOver();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildWindow();
  void ShowSums(double sum);
  void Mark();
  void FieldEdited(int nn);

  TVAccess* table_ = nullptr;
  std::array<double, 41> quantities_{};
  bool editable_ = false;
  int marked_ = -1;
  std::array<TOvcPictureField*, 41> fields_{};
  std::set<int> changed_;
  TOvcPictureField* sum_ = nullptr;
  TOvcPictureField* dif_ = nullptr;
  QToolButton* close_ = nullptr;
  QToolButton* takeOver_ = nullptr;
};
