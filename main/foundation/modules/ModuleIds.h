// The module numbers of the suite, named by the window names of the module table (ModuleTable.h).
// The numbers are the system's own: menu rights and stored settings refer to them, so they never
// change. 29, 32 and 56 name no module.
#pragma once

namespace module_ids {

enum TModuleId : int {
  AdressNotebook = 1,
  MaterialVerwaltung = 2,
  Firm_MDIChild = 3,
  Lei_Notebook = 4,
  Datanorm_Form = 5,
  PageEditor = 6,
  GER_Notebook = 7,
  FRM_Notebook = 8,
  KalkForm = 9,
  Suchbaum = 10,
  WKBelegBook = 11,
  ListDesigner = 12,
  LHA_Notebook = 13,
  REC_Journal = 14,
  Zahlungen = 15,
  Aufmass = 16,
  AUF_Service = 17,
  Projektview = 18,
  Angebotdruck = 19,
  Auftragdruck = 20,
  Lieferscheindruck = 21,
  Rechnungsdruck = 22,
  TeilRedruck = 23,
  Aufmassdruck = 24,
  BenutzerForm = 25,
  DirektReDruck = 26,
  Gaeb_Form = 27,
  Kostenstellen = 28,
  Datenservice = 30,
  UebernahmeForm = 31,
  Wiedervorlage = 33,
  OP_Form = 34,
  ReorgForm = 35,
  DatenImp = 36,
  WKCashBox = 37,
  WKBestellung = 38,
  WechselJahr = 39,
  StatistikForm = 40,
  Tagelohn = 41,
  LagerForm = 42,
  Gruppen = 43,
  WKPreisanfrage = 44,
  LagerBuchForm = 45,
  ZVEH96_Form = 46,
  ELDA96_Form = 47,
  Stapeldruck = 48,
  MetallPrint = 49,
  Gaeb2000_Form = 50,
  WerkmainUpdate_Form = 51,
  Vergabe_Form = 52,
  LvRtf_Form = 53,
  EinAusBuch_Form = 54,
  ProjektbestellForm = 55,
  BaustellenlieferscheinForm = 57,
  CapiConfig = 58,
  DatanormDIREKT = 59,
  GaebXML_Form = 60,
};

// The numbers of the table run from 1 to this one.
constexpr int kLastModule = GaebXML_Form;

}  // namespace module_ids
