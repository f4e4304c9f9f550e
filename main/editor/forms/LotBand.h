#pragma once
// TWKLosBand: the band of one lot record ("L") of the project chain: the lot number (at most two
// characters) and a lot text of two lines of 40 characters, placed where the layout's "Los" band
// puts its elements "LosNr" and "LosText". A new band proposes the first free lot number behind
// the page's insertion anchor and links its record when it is first left; a changed number is
// carried into every record of the lot (their `LosNr` only) together with their dependents.
//
// What a caller may rely on:
// - The lot view is shared with the page and the other bands: the band positions it on its own
//   record before it writes it.
// - A duplicate or refused number is reported and the field gets the number back that the record
//   keeps; a stored band whose record cannot be read writes nothing.
// - Messages go through the message service.
// Main thread only.

#include <QString>

#include "editor/forms/WKCustomBand.h"

class TVAccess;
class TWKEdit;
class TWKRichEdit;

namespace editor {

class TWKLosBand : public TWKCustomBand {
 public:
  TWKLosBand(QWidget* page, TWKPositionContr* positionContr,
             print::TWKPageSizeController* pageSizes);
  ~TWKLosBand() override;

  // Binds the band to the lot at selbst of the lot view (0: a new lot behind the page's
  // insertion anchor, with the first free number) and shows it.
  void AssignRecord(TVAccess* access, int selbst, const QString& kommNr) override;
  void SaveBand() override;
  void FillRecord(TVAccess& access) override;
  void CheckHeight() override;
  void Deactivate(QObject* sender) override;
  void SetFocus() override;

  // A copied line ("WR...;...") on a new band: field 3 is the number, fields 7 and 8 the lines.
  void FillFromClipboardLine(const QString& line);

  TWKEdit* NumberField() const { return number_; }
  TWKRichEdit* TextField() const { return text_; }
  TWKRichEdit* TextEdit() const override { return text_; }
  bool NumberChanged() const { return numberChanged_; }

 private:
  void BuildFields();
  void TextResized(int height);
  // Writes number, blank title and position numbers and the text lines into the buffer; the
  // warning about a cut second line comes once a save.
  void WriteFields(TVAccess& access);
  void RenumberLotRecords();
  void ShowNumber(const QString& number);
  void FocusNumberLater();
  double LayoutUnitHeight() const;

  TWKEdit* number_ = nullptr;
  TWKRichEdit* text_ = nullptr;
  bool numberChanged_ = false;
  // The number a new band proposed: the one it falls back to.
  QString proposed_;
  bool cutWarned_ = false;
};

// Registers the lot band for layout records of type 5 in the editor's registry.
void RegisterLotBand();

}  // namespace editor
