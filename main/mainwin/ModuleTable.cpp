/*
 * Holds the fixed list of module numbers and what belongs to each, and looks a row up by its
 * number. The list is constant data in static storage, so a row pointer from ModuleInfo stays
 * valid for the whole run and is never freed. The module opener takes the window name and the
 * caption and preparation flags from these rows, which means that a change here alters how windows
 * are found and opened without any change to the opener.
 */
#include "ModuleTable.h"

#include <array>

namespace {

// The values of a row follow the member order of TModuleInfo; swapping two neighbouring strings or
// the two flags would still compile. Numbers ascend but leave out 29, 32 and 56, so a number is
// not an index: module 30 stands at index 28. Rows 20, 22, 23 and 24 have nullptr in the fourth
// column, so code that reads it must allow for that. The first flag is set for 15 and 54, the
// second for 27, 50 and 60.
constexpr TModuleInfo kModules[] = {
    {1, "TAdressNotebook", "AdressNotebook", "Adressen", false, false},
    {2, "TMaterialVerwaltung", "MaterialVerwaltung", "Material", false, false},
    {3, "TFirm_MDIChild", "Firm_MDIChild", "Betriebsparameter", false, false},
    {4, "TLei_Notebook", "Lei_Notebook", "Leistungen", false, false},
    {5, "TDatanorm_Form", "Datanorm_Form", "Datanorm 4.0", false, false},
    {6, "TPageEditor", "PageEditor", "Erfassen", false, false},
    {7, "TGER_Notebook", "GER_Notebook", "Geräte", false, false},
    {8, "TFRM_Notebook", "FRM_Notebook", "Fremdleistungen", false, false},
    {9, "TKalkForm", "KalkForm", "Kalkulation", false, false},
    {10, "TSuchbaum", "Suchbaum", "Suchbaum/Fragmentsuche", false, false},
    {11, "TWKBelegBook", "WKBelegBook", "Nachkalkulation", false, false},
    {12, "TListDesigner", "ListDesigner", "Designer", false, false},
    {13, "TLHA_Notebook", "LHA_Notebook", "Lohnkonten", false, false},
    {14, "TREC_Journal", "REC_Journal", "Rechnungsjournal", false, false},
    {15, "TZahlungen", "Zahlungen", "Zahlungen", true, false},
    {16, "TAufmass", "Aufmass", "Aufmass", false, false},
    {17, "TAUF_Service", "AUF_Service", "Auftragsservice", false, false},
    {18, "TProjektview", "Projektview", "Projektübersicht", false, false},
    {19, "TAngebotdruck", "Angebotdruck", "Angebot drucken", false, false},
    {20, "TAuftragdruck", "Auftragdruck", nullptr, false, false},
    {21, "TLieferscheindruck", "Lieferscheindruck", "Lieferscheine drucken", false, false},
    {22, "TRechnungsdruck", "Rechnungsdruck", nullptr, false, false},
    {23, "TTeilRedruck", "TeilRedruck", nullptr, false, false},
    {24, "TAufmassdruck", "Aufmassdruck", nullptr, false, false},
    {25, "TBenutzerForm", "BenutzerForm", "Benutzerverwaltung", false, false},
    {26, "TDirektReDruck", "DirektReDruck", "Direktrechnung drucken", false, false},
    {27, "TGaeb_Form", "Gaeb_Form", "GAEB 1990 Übernahme / Übergabe", false, true},
    {28, "TKostenstellen", "Kostenstellen", "Kostenstellen", false, false},
    {30, "TDatenservice", "Datenservice", "Datenpflege", false, false},
    {31, "TUebernahmeForm", "UebernahmeForm", "Datenaustausch", false, false},
    {33, "TWiedervorlage", "Wiedervorlage", "Wiedervorlage", false, false},
    {34, "TOP_Form", "OP_Form", "Offene Posten", false, false},
    {35, "TReorgForm", "ReorgForm", "Dateiüberprüfung", false, false},
    {36, "TDatenImp", "DatenImp", "Datenimport", false, false},
    {37, "TWKCashBox", "WKCashBox", "Kasse", false, false},
    {38, "TWKBestellung", "WKBestellung", "Bestellung", false, false},
    {39, "TWechselJahr", "WechselJahr", "Jahreswechsel", false, false},
    {40, "TStatistikForm", "StatistikForm", "Statistik", false, false},
    {41, "TTagelohn", "Tagelohn", "Regieauftrag", false, false},
    {42, "TLagerForm", "LagerForm", "Lagerliste", false, false},
    {43, "TGruppen", "Gruppen", "Kalkulationsgruppen", false, false},
    {44, "TWKPreisanfrage", "WKPreisanfrage", "Preisanfrage", false, false},
    {45, "TLagerBuchForm", "LagerBuchForm", "Lagerbuchung", false, false},
    {46, "TZVEH96_Form", "ZVEH96_Form", "ZVEH 01/96", false, false},
    {47, "TELDA96_Form", "ELDA96_Form", "ELDANORM 96", false, false},
    {48, "TStapeldruck", "Stapeldruck", "Stapeldruck", false, false},
    {49, "TMetallPrint", "MetallPrint", "Metall - Liste", false, false},
    {50, "TGaeb2000_Form", "Gaeb2000_Form", "GAEB 2000 Übernahme / Übergabe", false, true},
    {51, "TWerkmainUpdate_Form", "WerkmainUpdate_Form", "Automatisches Update", false, false},
    {52, "TVergabe_Form", "Vergabe_Form", "Ausschreibung", false, false},
    {53, "TLvRtf_Form", "LvRtf_Form", "Microsoft Word Übergabe", false, false},
    {54, "TEinAusBuch_Form", "EinAusBuch_Form", "Rechnungen - Eingangs-/Ausgangsbuch", true, false},
    {55, "TProjektbestellForm", "ProjektbestellForm", "Projektbestellung", false, false},
    {57, "TBaustellenlieferscheinForm", "BaustellenlieferscheinForm", "Baustellenlieferschein",
     false, false},
    {58, "TCapiConfig", "CapiConfig", "Capi-Einstellungen", false, false},
    {59, "TDatanormDIREKT", "DatanormDIREKT", "Datanorm DIREKT", false, false},
    {60, "TGaebXML_Form", "GaebXML_Form", "GAEB XML Übernahme / Übergabe", false, true},
};

}  // namespace

// Compares numbers one by one, so the order of the rows does not matter; if a number were entered
// twice, the first row would win. Window names should stay distinct even when letter case is
// ignored, because the opener finds open windows by lower-cased name and would otherwise take one
// module's window for another's.
const TModuleInfo* ModuleInfo(int n) {
  for (const TModuleInfo& m : kModules)
    if (m.No == n) return &m;
  // Reached for gaps and for numbers out of range, for example 0, 29 or 61.
  return nullptr;
}
