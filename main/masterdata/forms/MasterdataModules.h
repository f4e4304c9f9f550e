// The module windows of the addresses and catalogues, for the main window's registry.
#pragma once

#include <functional>

#include "masterdata/forms/AdressNotebook.h"
#include "masterdata/forms/FRM_Notebook.h"
#include "masterdata/forms/GER_Notebook.h"
#include "masterdata/forms/Gruppen.h"
#include "masterdata/forms/Kostenstellen.h"
#include "masterdata/forms/LHA_Notebook.h"
#include "masterdata/forms/LagerForm.h"
#include "masterdata/forms/LeistungNotebook.h"
#include "masterdata/forms/MaterialVerwaltung.h"

class TModuleRegistry;

// The services of each window at the moment it opens (the data module and the firm's settings
// exist by then, not yet at registration). An unset entry leaves its module unregistered.
struct TMasterdataModuleServices {
  std::function<TAdressNotebookServices()> Addresses;
  std::function<TMaterialServices()> Materials;
  std::function<TLei_NotebookServices()> Services;
  std::function<TLagerFormServices()> StockList;
  std::function<TGER_NotebookServices()> Devices;
  std::function<TFRM_NotebookServices()> OutsideServices;
  std::function<TLHA_NotebookServices()> WageKinds;
  std::function<TKostenstellenServices()> CostCentres;
  std::function<TGruppenServices()> Groups;
};

// Registers the address window as module 1 ("Adressen", placement section "Adr"), the material
// window as module 2 ("Material", "MaterialNotebook"), the services as module 4 ("Lei"), the devices as module 7 ("GER"), the
// outside services as module 8 ("FRM"), the wage kinds as module 13 (which keeps its placement in
// "LHA" itself), the cost centres as module 28 ("Kostenstellen"), the stock list as module 42
// ("Lagerliste", in "Lagernotebook") and the calculation groups as module 43 ("GRP"); the last
// three keep their placement themselves.
void RegisterMasterdataModules(TModuleRegistry& registry,
                               const TMasterdataModuleServices& services);
