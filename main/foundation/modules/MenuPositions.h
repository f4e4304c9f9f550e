// The positions of the main window's menu entries: main menu i and its entry j (separators and
// hidden entries count, a submenu is one entry). The positions are the system's own: the rights
// strings of users and groups keep one byte per position (MenuRights.h, UserRights.h), so they
// never change. Main menus 2, 6 and 8 open their module themselves and have no entries.
#pragma once

namespace menu_positions {

enum TMainMenu : int {
  Bearbeiten = 0,      // "Bearbe&iten"
  Projekte = 1,        // "Pro&jekte"
  Ausschreibung = 2,   // "Ausschrei&bung"
  Bestellung = 3,      // "Bestellun&g"
  Daten = 4,           // "&Daten"
  Verwaltung = 5,      // "&Verwaltung"
  OffenePosten = 6,    // "&Offene Posten"
  Schnittstellen = 7,  // "S&chnittstellen"
  Kasse = 8,           // "Ka&sse"
  Fenster = 9,         // "&Fenster"
  Hilfe = 10,          // "&Hilfe"
};

struct TMenuPos {
  TMainMenu menu;
  int item;
  friend constexpr bool operator==(TMenuPos, TMenuPos) = default;
};

// Bearbeiten
inline constexpr TMenuPos kCapiEinstellungen{Bearbeiten, 0};     // "&Capi-Einstellungen"
inline constexpr TMenuPos kDruckerEinstellungen{Bearbeiten, 1};  // "Druc&ker-Einstellungen"
inline constexpr TMenuPos kSeitenlayout{Bearbeiten, 2};          // "Seiten&layout" (hidden)
inline constexpr TMenuPos kBenutzerrechte{Bearbeiten, 3};        // "&Benutzerrechte"
inline constexpr TMenuPos kProgrammBeenden{Bearbeiten, 4};       // "Programm beenden"

// Projekte
inline constexpr TMenuPos kErfassen{Projekte, 0};            // "E&rfassen"
inline constexpr TMenuPos kKalkulation{Projekte, 1};         // "&Kalkulation"
inline constexpr TMenuPos kDrucken{Projekte, 2};             // "&Drucken" (submenu)
inline constexpr TMenuPos kMassenberechnung{Projekte, 3};    // "&Massenberechnung"
inline constexpr TMenuPos kRegieauftrag{Projekte, 4};        // "Re&gieauftrag"
inline constexpr TMenuPos kUebersichtProjekte{Projekte, 5};  // "&Übersicht Projekte"
inline constexpr TMenuPos kNachkalkulation{Projekte, 6};     // "&Nachkalkulation"
inline constexpr TMenuPos kWiedervorlage{Projekte, 7};       // "&Wiedervorlage"
inline constexpr TMenuPos kZahlungen{Projekte, 8};           // "&Zahlungen"
inline constexpr TMenuPos kJournal{Projekte, 9};             // "&Journal"
inline constexpr TMenuPos kStatistik{Projekte, 10};          // "&Statistik"
inline constexpr TMenuPos kMetallliste{Projekte, 11};        // "Meta&llliste"
inline constexpr TMenuPos kEinAusgangsbuch{Projekte, 12};    // "Ein-/Ausgangsbuch"

// Bestellung
inline constexpr TMenuPos kPreisanfrage{Bestellung, 0};            // "&Preisanfrage"
inline constexpr TMenuPos kBestellung{Bestellung, 1};              // "&Bestellung"
inline constexpr TMenuPos kProjektbestellung{Bestellung, 2};       // "Projektbestellung"
inline constexpr TMenuPos kLager{Bestellung, 3};                   // "&Lager"
inline constexpr TMenuPos kBaustellenlieferschein{Bestellung, 4};  // "Baustellenlieferschein"
inline constexpr TMenuPos kUGL{Bestellung, 5};                     // "UGL"

// Daten
inline constexpr TMenuPos kBetriebsparameter{Daten, 0};  // "Betriebs&parameter"
inline constexpr TMenuPos kAdressen{Daten, 1};           // "&Adressen"
inline constexpr TMenuPos kMaterialien{Daten, 2};        // "&Materialien"
inline constexpr TMenuPos kLeistungen{Daten, 3};         // "&Leistungen"
inline constexpr TMenuPos kGeraete{Daten, 4};            // "&Geräte"
inline constexpr TMenuPos kFremdleistungen{Daten, 5};    // "&Fremdleistungen"
inline constexpr TMenuPos kLohnkonten{Daten, 6};         // "Lohnk&onten"
inline constexpr TMenuPos kKostenstellen{Daten, 7};      // "&Kostenstellen"
inline constexpr TMenuPos kKalkGruppen{Daten, 8};        // "Kalk.-Gru&ppen"
inline constexpr TMenuPos kLagerliste{Daten, 9};         // "Lagerl&iste"

// Verwaltung
inline constexpr TMenuPos kAuftragsservice{Verwaltung, 0};     // "&Auftragsservice"
inline constexpr TMenuPos kDatenpflege{Verwaltung, 1};         // "&Datenpflege"
inline constexpr TMenuPos kJahreswechsel{Verwaltung, 2};       // "&Jahreswechsel"
inline constexpr TMenuPos kFormelverwaltung{Verwaltung, 3};    // "&Formelverwaltung"
inline constexpr TMenuPos kDateiueberpruefung{Verwaltung, 4};  // "Datei&überprüfung"
inline constexpr TMenuPos kSuchbaumErstellen{Verwaltung, 5};   // "&Suchbaum erstellen"
inline constexpr TMenuPos kFormularDesigner{Verwaltung, 6};    // "Formular - &Designer"
inline constexpr TMenuPos kDokumente{Verwaltung, 7};           // "Dokumente"

// Schnittstellen
inline constexpr TMenuPos kDatanorm{Schnittstellen, 0};                // "&Datanorm"
inline constexpr TMenuPos kDatanormDirekt{Schnittstellen, 1};          // "Datanorm DI&REKT"
inline constexpr TMenuPos kFinanzbuchhaltung{Schnittstellen, 2};       // "&Finanzbuchhaltung"
inline constexpr TMenuPos kDatenimport{Schnittstellen, 3};             // "Daten&import"
inline constexpr TMenuPos kGaeb1990{Schnittstellen, 4};                // "&GAEB 1990"
inline constexpr TMenuPos kGaeb2000{Schnittstellen, 5};                // "GAEB &2000"
inline constexpr TMenuPos kGaebXml{Schnittstellen, 6};                 // "GAEB XML"
inline constexpr TMenuPos kEldanorm96{Schnittstellen, 7};              // "&Eldanorm 96"
inline constexpr TMenuPos kZveh96{Schnittstellen, 8};                  // "&ZVEH 01/96"
inline constexpr TMenuPos kWord{Schnittstellen, 9};                    // "Microsoft &Word"
inline constexpr TMenuPos kMobilesAufmass{Schnittstellen, 10};         // "Mobiles &Aufmaß"
inline constexpr TMenuPos kMareon{Schnittstellen, 11};                 // "&Mareon"
inline constexpr TMenuPos kOutlookDatenaustausch{Schnittstellen, 12};  // "Outlook Datenaustausch"

// Fenster; the list of the open windows follows the entries.
inline constexpr TMenuPos kUeberlappend{Fenster, 0};     // "Ü&berlappend"
inline constexpr TMenuPos kNebeneinander{Fenster, 1};    // "&Nebeneinander"
inline constexpr TMenuPos kSymboleAnordnen{Fenster, 2};  // "&Symbole anordnen"
inline constexpr TMenuPos kAlleVerkleinern{Fenster, 3};  // "&Alle verkleinern"
inline constexpr TMenuPos kSchliessen{Fenster, 4};       // "&Schliessen"

// Hilfe
inline constexpr TMenuPos kInhalt{Hilfe, 0};                  // "&Inhalt"
inline constexpr TMenuPos kNeuigkeiten{Hilfe, 1};             // "&Neuigkeiten"
inline constexpr TMenuPos kHilfeLinie1{Hilfe, 2};             // separator
inline constexpr TMenuPos kTipps{Hilfe, 3};                   // "&Tipps"
inline constexpr TMenuPos kHilfeLinie2{Hilfe, 4};             // separator
inline constexpr TMenuPos kInfo{Hilfe, 5};                    // "Inf&o"
inline constexpr TMenuPos kHilfeFrei1{Hilfe, 6};              // hidden, without a function
inline constexpr TMenuPos kHilfeFrei2{Hilfe, 7};              // hidden, without a function
inline constexpr TMenuPos kHilfeLinie3{Hilfe, 8};             // separator
inline constexpr TMenuPos kDatenbankueberpruefung{Hilfe, 9};  // "&Datenbanküberprüfung"
inline constexpr TMenuPos kRechner{Hilfe, 10};                // "Rechner"
inline constexpr TMenuPos kStundenverrechnung{Hilfe, 11};     // "&Stundenverrechnung"
inline constexpr TMenuPos kTexteditor{Hilfe, 12};             // "Texteditor"
inline constexpr TMenuPos kExterneProgramme{Hilfe, 13};       // "&Externe Programme"
inline constexpr TMenuPos kHauptsteuerung{Hilfe, 14};         // "&Hauptsteuerung an/aus"
inline constexpr TMenuPos kMandantenfaehigkeit{Hilfe, 15};    // "Mandantenfähigkeit" (hidden)
inline constexpr TMenuPos kHilfeLinie4{Hilfe, 16};            // separator
inline constexpr TMenuPos kAutomatischesUpdate{Hilfe, 17};    // "&Automatisches Update"
inline constexpr TMenuPos kNewsticker{Hilfe, 18};             // "Newsticker (RSS)" (submenu)

}  // namespace menu_positions
