// The module windows of the addresses and catalogues, for the main window's registry.
#pragma once

#include <functional>

#include "masterdata/forms/AdressNotebook.h"
#include "masterdata/forms/FRM_Notebook.h"
#include "masterdata/forms/Firm_MDIChild.h"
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
  std::function<TFirm_MDIChildServices()> Firm;
  std::function<TLei_NotebookServices()> Services;
  std::function<TLagerFormServices()> StockList;
  std::function<TGER_NotebookServices()> Devices;
  std::function<TFRM_NotebookServices()> OutsideServices;
  std::function<TLHA_NotebookServices()> WageKinds;
  std::function<TKostenstellenServices()> CostCentres;
  std::function<TGruppenServices()> Groups;
};

// Registers the module windows with their placement sections: addresses 1 ("Adr"), materials 2
// ("MaterialNotebook"), services 4 ("Lei"), devices 7 ("GER"), outside services 8 ("FRM"). The
// firm window 3, the wage kinds 13 ("LHA"), the cost centres 28 ("Kostenstellen"), the stock
// list 42 ("Lagernotebook") and the calculation groups 43 ("GRP") keep their placement
// themselves.
void RegisterMasterdataModules(TModuleRegistry& registry,
                               const TMasterdataModuleServices& services);
