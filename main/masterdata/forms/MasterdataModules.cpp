#include "masterdata/forms/MasterdataModules.h"

#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterMasterdataModules(TModuleRegistry& registry,
                               const TMasterdataModuleServices& services) {
  if (services.Addresses) {
    TModuleWindowFactory addresses;
    addresses.Create = [make = services.Addresses]() -> QWidget* {
      return new TAdressNotebook(make());
    };
    addresses.PlacementSection = QStringLiteral("Adr");
    registry.Register(module_ids::AdressNotebook, addresses);
  }
  if (services.Materials) {
    TModuleWindowFactory materials;
    materials.Create = [make = services.Materials]() -> QWidget* {
      return new TMaterialVerwaltung(make());
    };
    materials.PlacementSection = QStringLiteral("MaterialNotebook");
    registry.Register(module_ids::MaterialVerwaltung, materials);
  }
  if (services.Firm) {
    TModuleWindowFactory firm;
    firm.Create = [make = services.Firm]() -> QWidget* { return new TFirm_MDIChild(make()); };
    firm.OwnPlacement = true;
    registry.Register(module_ids::Firm_MDIChild, firm);
  }
  if (services.Services) {
    TModuleWindowFactory lei;
    lei.Create = [make = services.Services]() -> QWidget* { return new TLei_Notebook(make()); };
    lei.PlacementSection = QStringLiteral("Lei");
    registry.Register(module_ids::Lei_Notebook, lei);
  }
  if (services.Devices) {
    TModuleWindowFactory devices;
    devices.Create = [make = services.Devices]() -> QWidget* { return new TGER_Notebook(make()); };
    devices.PlacementSection = QStringLiteral("GER");
    registry.Register(module_ids::GER_Notebook, devices);
  }
  if (services.OutsideServices) {
    TModuleWindowFactory outside;
    outside.Create = [make = services.OutsideServices]() -> QWidget* {
      return new TFRM_Notebook(make());
    };
    outside.PlacementSection = QStringLiteral("FRM");
    registry.Register(module_ids::FRM_Notebook, outside);
  }
  if (services.WageKinds) {
    TModuleWindowFactory wageKinds;
    wageKinds.Create = [make = services.WageKinds]() -> QWidget* {
      return new TLHA_Notebook(make());
    };
    wageKinds.OwnPlacement = true;
    registry.Register(module_ids::LHA_Notebook, wageKinds);
  }
  if (services.CostCentres) {
    TModuleWindowFactory costCentres;
    costCentres.Create = [make = services.CostCentres]() -> QWidget* {
      return new TKostenstellen(make());
    };
    costCentres.OwnPlacement = true;
    registry.Register(module_ids::Kostenstellen, costCentres);
  }
  if (services.Groups) {
    TModuleWindowFactory groups;
    groups.Create = [make = services.Groups]() -> QWidget* { return new TGruppen(make()); };
    groups.OwnPlacement = true;
    registry.Register(module_ids::Gruppen, groups);
  }
  if (services.StockList) {
    TModuleWindowFactory stock;
    stock.Create = [make = services.StockList]() -> QWidget* { return new TLagerForm(make()); };
    stock.OwnPlacement = true;
    registry.Register(module_ids::LagerForm, stock);
  }
}
