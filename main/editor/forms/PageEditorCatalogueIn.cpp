// Ctrl+F2 and Ctrl+F3 of a position band's short text: the position as a new service or
// material of the catalogue.
#include <vector>

#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/PosInLeistung.h"
#include "editor/forms/PosInMaterial.h"

namespace editor {

namespace {

// The windows that hooked the bands' entries, the latest last: the entries reach the latest, and
// what the entries held before comes back when the last one goes (windows need not go in the
// order they came).
std::vector<TPageEditor*>& HookingEditors() {
  static std::vector<TPageEditor*> editors;
  return editors;
}

TWKPosBandServices& EntriesBefore() {
  static TWKPosBandServices before;
  return before;
}

}  // namespace

void TPageEditor::ConnectCatalogueInCommands() {
  // The dialogs open their tables through the foundation: without it both keys stay without a
  // command.
  if (!services_.Controll) return;
  std::vector<TPageEditor*>& editors = HookingEditors();
  if (editors.empty()) {
    TWKPosBandServices& bands = PosBandServices();
    EntriesBefore().SaveAsService = bands.SaveAsService;
    EntriesBefore().SaveAsMaterial = bands.SaveAsMaterial;
    bands.SaveAsService = [](QWidget* owner, const TWKCatalogueTakeOver& position) {
      if (!HookingEditors().empty())
        HookingEditors().back()->TakePositionIntoCatalogue(owner, position, false);
    };
    bands.SaveAsMaterial = [](QWidget* owner, const TWKCatalogueTakeOver& position) {
      if (!HookingEditors().empty())
        HookingEditors().back()->TakePositionIntoCatalogue(owner, position, true);
    };
  }
  editors.push_back(this);
  catalogueInHooked_ = true;
}

void TPageEditor::DisconnectCatalogueInCommands() {
  if (!catalogueInHooked_) return;
  catalogueInHooked_ = false;
  std::vector<TPageEditor*>& editors = HookingEditors();
  std::erase(editors, this);
  if (!editors.empty()) return;
  TWKPosBandServices& bands = PosBandServices();
  bands.SaveAsService = EntriesBefore().SaveAsService;
  bands.SaveAsMaterial = EntriesBefore().SaveAsMaterial;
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
