// Ctrl+F2 and Ctrl+F3 of a position band's short text: the position as a new service or
// material of the catalogue.
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/PosInLeistung.h"
#include "editor/forms/PosInMaterial.h"

namespace editor {

void TPageEditor::ConnectCatalogueInCommands() {
  // The dialogs open their tables through the foundation: without it both keys stay without a
  // command.
  if (!services_.Controll) return;
  TWKPosBandServices& bands = PosBandServices();
  serviceBefore_ = bands.SaveAsService;
  materialBefore_ = bands.SaveAsMaterial;
  bands.SaveAsService = [this](QWidget* owner, const TWKCatalogueTakeOver& position) {
    TakePositionIntoCatalogue(owner, position, false);
  };
  bands.SaveAsMaterial = [this](QWidget* owner, const TWKCatalogueTakeOver& position) {
    TakePositionIntoCatalogue(owner, position, true);
  };
  catalogueInHooked_ = true;
}

void TPageEditor::DisconnectCatalogueInCommands() {
  if (!catalogueInHooked_) return;
  TWKPosBandServices& bands = PosBandServices();
  bands.SaveAsService = serviceBefore_;
  bands.SaveAsMaterial = materialBefore_;
  catalogueInHooked_ = false;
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
