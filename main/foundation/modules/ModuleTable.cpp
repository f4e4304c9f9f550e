/*
 * Answers what a module number opens, from one constant table that is searched from the top on
 * each call. ModuleInfo gives the row itself and ModuleCaption builds on it, turning the row's
 * caption into a QString. Nothing is changed at run time, so there is no set-up call and no order
 * of calls to keep.
 */
#include "foundation/modules/ModuleTable.h"

#include <array>

using namespace module_ids;

namespace {

// In each row the window name is spelled like the enumerator and the class name is the window name
// with a leading "T"; a new row should keep to this, since nothing checks it. The first flag is
// KeepsOwnCaption, set for Zahlungen and EinAusBuch_Form, the second PreparedAfterCreation, set
// for the three GAEB windows. The rows follow the module numbers for the reader's sake only, as
// the lookup compares No and never uses the number as an index; the gaps at 29, 32 and 56
// therefore need no filler rows.
constexpr TModuleInfo kModules[] = {
    {AdressNotebook, "TAdressNotebook", "AdressNotebook", "Adressen", false, false},
    {MaterialVerwaltung, "TMaterialVerwaltung", "MaterialVerwaltung", "Material", false, false},
    {Firm_MDIChild, "TFirm_MDIChild", "Firm_MDIChild", "Betriebsparameter", false, false},
    {Lei_Notebook, "TLei_Notebook", "Lei_Notebook", "Leistungen", false, false},
    {Datanorm_Form, "TDatanorm_Form", "Datanorm_Form", "Datanorm 4.0", false, false},
    {PageEditor, "TPageEditor", "PageEditor", "Erfassen", false, false},
    {GER_Notebook, "TGER_Notebook", "GER_Notebook", "Geräte", false, false},
    {FRM_Notebook, "TFRM_Notebook", "FRM_Notebook", "Fremdleistungen", false, false},
    {KalkForm, "TKalkForm", "KalkForm", "Kalkulation", false, false},
    {Suchbaum, "TSuchbaum", "Suchbaum", "Suchbaum/Fragmentsuche", false, false},
    {WKBelegBook, "TWKBelegBook", "WKBelegBook", "Nachkalkulation", false, false},
    {ListDesigner, "TListDesigner", "ListDesigner", "Designer", false, false},
    {LHA_Notebook, "TLHA_Notebook", "LHA_Notebook", "Lohnkonten", false, false},
    {REC_Journal, "TREC_Journal", "REC_Journal", "Rechnungsjournal", false, false},
    {Zahlungen, "TZahlungen", "Zahlungen", "Zahlungen", true, false},
    {Aufmass, "TAufmass", "Aufmass", "Aufmass", false, false},
    {AUF_Service, "TAUF_Service", "AUF_Service", "Auftragsservice", false, false},
    {Projektview, "TProjektview", "Projektview", "Projektübersicht", false, false},
    {Angebotdruck, "TAngebotdruck", "Angebotdruck", "Angebot drucken", false, false},
    {Auftragdruck, "TAuftragdruck", "Auftragdruck", nullptr, false, false},
    {Lieferscheindruck, "TLieferscheindruck", "Lieferscheindruck", "Lieferscheine drucken", false,
     false},
    {Rechnungsdruck, "TRechnungsdruck", "Rechnungsdruck", nullptr, false, false},
    {TeilRedruck, "TTeilRedruck", "TeilRedruck", nullptr, false, false},
    {Aufmassdruck, "TAufmassdruck", "Aufmassdruck", nullptr, false, false},
    {BenutzerForm, "TBenutzerForm", "BenutzerForm", "Benutzerverwaltung", false, false},
    {DirektReDruck, "TDirektReDruck", "DirektReDruck", "Direktrechnung drucken", false, false},
    {Gaeb_Form, "TGaeb_Form", "Gaeb_Form", "GAEB 1990 Übernahme / Übergabe", false, true},
    {Kostenstellen, "TKostenstellen", "Kostenstellen", "Kostenstellen", false, false},
    {Datenservice, "TDatenservice", "Datenservice", "Datenpflege", false, false},
    {UebernahmeForm, "TUebernahmeForm", "UebernahmeForm", "Datenaustausch", false, false},
    {Wiedervorlage, "TWiedervorlage", "Wiedervorlage", "Wiedervorlage", false, false},
    {OP_Form, "TOP_Form", "OP_Form", "Offene Posten", false, false},
    {ReorgForm, "TReorgForm", "ReorgForm", "Dateiüberprüfung", false, false},
    {DatenImp, "TDatenImp", "DatenImp", "Datenimport", false, false},
    {WKCashBox, "TWKCashBox", "WKCashBox", "Kasse", false, false},
    {WKBestellung, "TWKBestellung", "WKBestellung", "Bestellung", false, false},
    {WechselJahr, "TWechselJahr", "WechselJahr", "Jahreswechsel", false, false},
    {StatistikForm, "TStatistikForm", "StatistikForm", "Statistik", false, false},
    {Tagelohn, "TTagelohn", "Tagelohn", "Regieauftrag", false, false},
    {LagerForm, "TLagerForm", "LagerForm", "Lagerliste", false, false},
    {Gruppen, "TGruppen", "Gruppen", "Kalkulationsgruppen", false, false},
    {WKPreisanfrage, "TWKPreisanfrage", "WKPreisanfrage", "Preisanfrage", false, false},
    {LagerBuchForm, "TLagerBuchForm", "LagerBuchForm", "Lagerbuchung", false, false},
    {ZVEH96_Form, "TZVEH96_Form", "ZVEH96_Form", "ZVEH 01/96", false, false},
    {ELDA96_Form, "TELDA96_Form", "ELDA96_Form", "ELDANORM 96", false, false},
    {Stapeldruck, "TStapeldruck", "Stapeldruck", "Stapeldruck", false, false},
    {MetallPrint, "TMetallPrint", "MetallPrint", "Metall - Liste", false, false},
    {Gaeb2000_Form, "TGaeb2000_Form", "Gaeb2000_Form", "GAEB 2000 Übernahme / Übergabe", false,
     true},
    {WerkmainUpdate_Form, "TWerkmainUpdate_Form", "WerkmainUpdate_Form", "Automatisches Update",
     false, false},
    {Vergabe_Form, "TVergabe_Form", "Vergabe_Form", "Ausschreibung", false, false},
    {LvRtf_Form, "TLvRtf_Form", "LvRtf_Form", "Microsoft Word Übergabe", false, false},
    {EinAusBuch_Form, "TEinAusBuch_Form", "EinAusBuch_Form", "Rechnungen - Eingangs-/Ausgangsbuch",
     true, false},
    {ProjektbestellForm, "TProjektbestellForm", "ProjektbestellForm", "Projektbestellung", false,
     false},
    {BaustellenlieferscheinForm, "TBaustellenlieferscheinForm", "BaustellenlieferscheinForm",
     "Baustellenlieferschein", false, false},
    {CapiConfig, "TCapiConfig", "CapiConfig", "Capi-Einstellungen", false, false},
    {DatanormDIREKT, "TDatanormDIREKT", "DatanormDIREKT", "Datanorm DIREKT", false, false},
    {GaebXML_Form, "TGaebXML_Form", "GaebXML_Form", "GAEB XML Übernahme / Übergabe", false, true},
};

}  // namespace

// The pointer leads into the constant table, so it stays valid for the whole run and the caller
// must not delete it. If two rows had the same number, the first would win.
const TModuleInfo* ModuleInfo(int n) {
  for (const TModuleInfo& m : kModules)
    if (m.No == n) return &m;
  // Reached for the gaps as well as for numbers out of range: 29, 0 and 61 all end here, so
  // callers need no range check of their own.
  return nullptr;
}

// An empty result has two causes that the caller cannot tell apart: 29 has no row at all, while 20
// (Auftragdruck) has a row whose caption is nullptr. Use ModuleInfo to find out whether a number
// opens a window.
QString ModuleCaption(int n) {
  const TModuleInfo* info = ModuleInfo(n);
  // The row is tested before its caption, as either can be null. The captions hold umlauts, such
  // as "Geräte" for module 7, so they are decoded as UTF-8.
  return info && info->Caption ? QString::fromUtf8(info->Caption) : QString();
}
