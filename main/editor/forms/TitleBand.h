#pragma once
// TWKTitelBand: the band of one title record ("T") of the project chain: the title number, a
// title text of two lines of 50 characters, the marks of a surcharge and of an alternative title,
// placed where the layout's "Titel" band puts its elements "TitelNr" and "TitelText". A new band
// proposes the first free title number behind the page's insertion anchor and links its record
// when it is first left; a changed number is carried into the title's records (title number and
// the title group of their position numbers) together with their dependents.
//
// What a caller may rely on:
// - The title view is shared with the page and the other bands: the band positions it on its own
//   record before it writes it.
// - A changed number is checked against every position number it would give before the title is
//   written: when one would be too long, the title keeps its number and no record changes.
// - A duplicate or refused number is reported and the field gets the number back that the record
//   keeps; a stored band whose record cannot be read writes nothing.
// - Messages go through the message service.
// Main thread only.

#include <QString>
#include <functional>

#include "editor/forms/WKCustomBand.h"

class QLabel;
class QMenu;
class TVAccess;
class TWKEdit;
class TWKRichEdit;

namespace editor {

class TWKCustomPage;

class TWKTitelBand : public TWKCustomBand {
 public:
  // (band, chain position, set)
  using TTitleEvent = std::function<void(TWKCustomBand* band, int position, bool set)>;

  TWKTitelBand(QWidget* page, TWKPositionContr* positionContr,
               print::TWKPageSizeController* pageSizes);
  ~TWKTitelBand() override;

  // Binds the band to the title at selbst of the title view (0: a new title behind the page's
  // insertion anchor, with the first free number) and shows it.
  void AssignRecord(TVAccess* access, int selbst, const QString& kommNr) override;
  void SaveBand() override;
  void FillRecord(TVAccess& access) override;
  void ChainChanged(TVAccess& access) override;
  void CheckHeight() override;
  void Deactivate(QObject* sender) override;
  void SetFocus() override;

  // A copied line ("WR...;...") on a new band: field 3 is the number ("?" behind it when
  // withMark), fields 7 and 8 the lines.
  void FillFromClipboardLine(const QString& line, bool withMark);

  // 1: an alternative title, marked "alternativ"; 0: a normal one.
  void SetTitleStatus(int status);

  // The right-click menu of the number field, built afresh; the band writes its fields into the
  // buffer first. ShowTitleMenu pops it up above global.
  QMenu* TitleMenu();
  void ShowTitleMenu(const QPoint& global);

  TTitleEvent OnNachtrag;
  TTitleEvent OnAlternativTitel;

  TWKEdit* NumberField() const { return number_; }
  TWKRichEdit* TextField() const { return text_; }
  TWKRichEdit* TextEdit() const override { return text_; }
  QLabel* SurchargeMark() const { return surchargeMark_; }
  QLabel* AlternativeMark() const { return alternativeMark_; }
  bool NumberChanged() const { return numberChanged_; }
  double Surcharge() const { return surcharge_; }
  bool SurchargePercent() const { return percent_; }
  int TitleStatus() const { return titleStatus_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildFields();
  void TextResized(int height);
  void WriteFields(TVAccess& access);
  void WriteToBuffer();
  void EditSurcharge();
  void ShowSurchargeMark();
  // The record after the title, or where a new title will be linked.
  uint32_t FirstAfterTitle();
  void RenumberTitlePositions();
  void ShowNumber(const QString& number);
  void FocusNumberLater();
  TWKCustomPage* OwnerPage() const;
  double LayoutUnitHeight() const;

  TWKEdit* number_ = nullptr;
  TWKRichEdit* text_ = nullptr;
  QLabel* surchargeMark_ = nullptr;
  QLabel* alternativeMark_ = nullptr;
  QMenu* menu_ = nullptr;
  QString shownNumber_;
  double surcharge_ = 0;
  bool percent_ = false;
  int titleStatus_ = 0;
  bool numberChanged_ = false;
  // The number a new band proposed: the one it falls back to.
  QString proposed_;
};

// Registers the title band for layout records of type 7 in the editor's registry.
void RegisterTitleBand();

}  // namespace editor
