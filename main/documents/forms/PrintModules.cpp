#include "documents/forms/PrintModules.h"

#include <QAbstractButton>

#include "documents/forms/PartialReleasePanel.h"
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

namespace print {

TTeilRedruckReleaseFactory PartialReleaseArea(
    TForm_Controll& controll, TOpenMeasurement measurement,
    std::function<void(uint32_t projectPosition)> openPayments) {
  return [&controll, measurement, openPayments](QWidget* parent) {
    auto* panel = new TPartialReleasePanel(controll, parent);
    panel->OpenMeasurement = measurement;
    panel->Release().OpenPayments = openPayments;
    TTeilRedruckRelease area;
    area.panel = panel;
    area.nextButton = panel->NextButton();
    area.ProjectClicked = [panel](TVAccess& project) { panel->ProjectClicked(project); };
    area.PartialInvoiceToPrint = [panel](TVAccess& project) {
      return panel->PartialInvoiceToPrint(project);
    };
    area.Closing = [panel](TVAccess& project) { panel->Closing(project); };
    return area;
  };
}

}  // namespace print

void RegisterPrintModules(TModuleRegistry& registry,
                          std::function<print::TPrintSelectionServices()> services,
                          print::TTeilRedruckReleaseFactory release,
                          std::function<print::TListDesignerServices()> designer) {
  using Create = std::function<QWidget*(print::TPrintSelectionServices)>;
  const auto add = [&](int moduleNo, const char* section, Create create) {
    TModuleWindowFactory factory;
    factory.Create = [services, create] { return create(services()); };
    factory.PlacementSection = QString::fromLatin1(section);
    // The windows restore and store their placement themselves.
    factory.OwnPlacement = true;
    registry.Register(moduleNo, factory);
  };
  using namespace print;
  add(module_ids::Angebotdruck, "ANGDruck",
      [](TPrintSelectionServices s) { return new TAngebotdruck(std::move(s)); });
  add(module_ids::Auftragdruck, "Auftragdruck",
      [](TPrintSelectionServices s) { return new TAuftragdruck(std::move(s)); });
  add(module_ids::Lieferscheindruck, "SearchFkt",
      [](TPrintSelectionServices s) { return new TLieferscheindruck(std::move(s)); });
  add(module_ids::Rechnungsdruck, "Rechnungsdruck",
      [](TPrintSelectionServices s) { return new TRechnungsdruck(std::move(s)); });
  add(module_ids::TeilRedruck, "TeilRedruck", [release](TPrintSelectionServices s) {
    const TTeilRedruckReleaseFactory area =
        release || !s.Controll ? release
                               : PartialReleaseArea(*s.Controll, s.OpenMeasurement, s.OpenPayments);
    return new TTeilRedruck(std::move(s), area);
  });
  add(module_ids::Aufmassdruck, "MasDruck",
      [](TPrintSelectionServices s) { return new TAufmassdruck(std::move(s)); });
  add(module_ids::DirektReDruck, "SearchAGB",
      [](TPrintSelectionServices s) { return new TDirektReDruck(std::move(s)); });

  TModuleWindowFactory listDesigner;
  listDesigner.Create = [services, designer]() -> QWidget* {
    if (designer) return new TListDesigner(designer());
    const TPrintSelectionServices s = services();
    if (!s.Controll) return nullptr;
    TListDesignerServices designerServices = TListDesignerServices::FromControll(*s.Controll);
    designerServices.Output = s.DocPrint.Output;
    AddDesignerTools(designerServices);
    return new TListDesigner(std::move(designerServices));
  };
  listDesigner.PlacementSection = QStringLiteral("ListDesigner");
  listDesigner.OwnPlacement = true;
  registry.Register(module_ids::ListDesigner, listDesigner);
}
