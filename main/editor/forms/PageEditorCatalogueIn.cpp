// Ctrl+F2 and Ctrl+F3 of a position band's short text: the position as a new service or
// material of the catalogue.
#include <vector>

#include "WKRichEdit.h"
#include "editor/forms/EditorBandSet.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/PosInLeistung.h"
#include "editor/forms/PosInMaterial.h"

namespace editor {

void TPageEditor::ConnectCatalogueInCommands() {
  // The dialogs open their tables through the foundation: without it both keys stay without a
  // command.
  // The windows that hooked the set's entries, the latest last: the entries reach the latest, and
  // what the entries held before comes back when the last one goes (windows need not go in the
  // order they came).
  TWKEditorBandSet* set = services_.BandSet;
  if (!services_.Controll || !set) return;
  std::vector<TPageEditor*>& editors = set->CatalogueInEditors;
  if (editors.empty()) {
    TWKPosBandServices& bands = set->PosBands;
    set->CatalogueInBefore.SaveAsService = bands.SaveAsService;
    set->CatalogueInBefore.SaveAsMaterial = bands.SaveAsMaterial;
    bands.SaveAsService = [set](QWidget* owner, const TWKCatalogueTakeOver& position) {
      if (!set->CatalogueInEditors.empty())
        set->CatalogueInEditors.back()->TakePositionIntoCatalogue(owner, position, false);
    };
    bands.SaveAsMaterial = [set](QWidget* owner, const TWKCatalogueTakeOver& position) {
      if (!set->CatalogueInEditors.empty())
        set->CatalogueInEditors.back()->TakePositionIntoCatalogue(owner, position, true);
    };
  }
  editors.push_back(this);
  catalogueInHooked_ = true;
}

void TPageEditor::DisconnectCatalogueInCommands() {
  if (!catalogueInHooked_) return;
  catalogueInHooked_ = false;
  TWKEditorBandSet* set = services_.BandSet;
  std::vector<TPageEditor*>& editors = set->CatalogueInEditors;
  std::erase(editors, this);
  if (!editors.empty()) return;
  set->PosBands.SaveAsService = set->CatalogueInBefore.SaveAsService;
  set->PosBands.SaveAsMaterial = set->CatalogueInBefore.SaveAsMaterial;
}

void TPageEditor::TakePositionIntoCatalogue(QWidget* owner, const TWKCatalogueTakeOver& position,
                                            bool material) {
  if (!services_.Controll) return;
  QWidget* parent = owner ? owner : this;
  const auto fill = [&](auto& dialog) {
    if (!position.bez1.isEmpty()) dialog.SetBez1(position.bez1);
    if (!position.bez2.isEmpty()) dialog.SetBez2(position.bez2);
    dialog.SetEinheit(position.unit);
    if (position.richText && position.plainText)
      dialog.LoadPositionText(*position.richText, *position.plainText, position.kind,
                              position.losNr, position.titelNr, position.posNr, position.kommNr);
    dialog.SetZeit(position.time);
    dialog.SetLohn(position.net[0]);
  };
  if (material) {
    auto dialog = std::make_unique<TPosInMaterial>(*services_.Controll, parent);
    fill(*dialog);
    dialog->SetEK(position.net[1]);
    if (CatalogueInDialogShown)
      CatalogueInDialogShown(*dialog);
    else
      dialog->exec();
    return;
  }
  auto dialog = std::make_unique<TPosInLeistung>(*services_.Controll, parent);
  if (services_.BandSet)
    dialog->LongText()->SetContactPersonSource(services_.BandSet->Bands.ContactPerson);
  fill(*dialog);
  dialog->SetMaterial(position.net[1]);
  dialog->SetFremdl(position.net[2]);
  dialog->SetGeraet(position.net[3]);
  dialog->SetSonst(position.net[4]);
  if (CatalogueInDialogShown)
    CatalogueInDialogShown(*dialog);
  else
    dialog->exec();
}

}  // namespace editor
