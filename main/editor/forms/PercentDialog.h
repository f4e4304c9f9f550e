// TDocProzPos ("Prozentposition"): sets the range and the cost basis of a percentage position.
// The position band creates it, calls InitFromPosition with its views, shows it modally and reads
// the range back from the position record afterwards; the dialog reports no result of its own.
//
// What a caller may rely on:
// - The dialog changes only the buffer of the position view it was given (`VON_BIS_ART`, the six
//   range fields, `EM`, and `PosBez1` when the position had no short text); it stores nothing.
//   "Be&enden" and the close box leave the buffer as it was.
// - The list shows the document's positions (no subtotals, none without text and quantity), read
//   from the chain at the project's `ErstePos` through a view of its own; a failed read ends it.
// - On screen only "Gesamtpreis" can be chosen; a single cost kind already stored stays pressed
//   and is written back.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <memory>

class QListWidget;
class QLineEdit;
class QPushButton;
class TForm_Controll;
class TVAccess;

namespace editor {

class TDocProzPos : public QDialog {
  Q_OBJECT

 public:
  // The cost bases in the order "&Weiter" tests them, with their letters.
  enum CostBasis { kTotal, kWage, kMaterial, kOutside, kDevices, kOther, kCostBases };

  // Opens the chain view through controll's table catalogue; closed when the dialog goes.
  explicit TDocProzPos(TForm_Controll& controll, QWidget* parent = nullptr);
  ~TDocProzPos() override;

  // project stands on the project record, position holds the position's record (borrowed; it
  // must outlive the dialog's run). noShortText: the position has no short text yet.
  void InitFromPosition(TVAccess& project, TVAccess& position, bool noShortText);

  // Fills the list from the chain (also done when the dialog is shown).
  void FillPositionList();
  // A double click on list row row (nothing without a row).
  void PositionChosen(int row);
  // "&Weiter": writes the record's fields and closes accepted.
  void Weiter();

  // The widgets, for the band's placement and for tests.
  QListWidget* PosBox() const { return posBox_; }
  QLineEdit* Field(int index) const { return fields_[size_t(index)]; }  // vonL vonT vonP bisL ..
  QPushButton* BasisButton(CostBasis basis) const { return basis_[size_t(basis)]; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TVAccess* position_ = nullptr;
  std::unique_ptr<TVAccess> chain_;
  int erstePos_ = 0;
  bool noShortText_ = false;
  QListWidget* posBox_;
  std::array<QLineEdit*, 6> fields_{};
  std::array<QPushButton*, kCostBases> basis_{};
};

}  // namespace editor
