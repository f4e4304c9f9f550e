// The document editor's values that the head-data dialog, the document chooser, the explorer and
// the address window read or set. The editor fills them; tests set them.
#pragma once

#include <QString>

namespace projects {

// Document kinds of the editor, shared with the explorer and the document chooser.
enum EditorDocumentKind : int {
  kProjectOnly = 0,
  kOffer = 1,
  kOrder = 2,
  kDownPaymentInvoice = 3,
  kPartialInvoice = 4,
  kInvoice = 5,
  kFinalInvoice = 6,
  kCreditNote = 8,
};

struct EditorState {
  QString EditorContactPerson;    // set by the head-data dialog from the chosen customer
  QString EditorCustomerAccount;  // customer of the project loaded in the editor; empty when none
  bool MaintenanceMode = false;
  bool InvoiceNumberOptional = false;

  // The project last chosen in the document search window (trimmed); the editor sets it when it
  // opens a project, the main window empties it when it is shown.
  QString LetzteKommNr;
  // The source project of the last copy; preferred over LetzteKommNr in copy mode when not empty.
  QString LetzteQuellKommNr;

  // Copy options read by the editor's insertion of copied chain items; off and 0 whenever the
  // firm settings are read.
  bool KopieMitAufmass = false;        // "Aufmaßdaten übernehmen"
  bool StdLohnAusZielProjekt = false;  // "Stundenlohn des Zielprojektes verwenden"
  int KopiePosFakt = 0;                // 0 target's factors, 1 source's, 2 unit price taken
  bool KopieNewFestpreis = false;      // "Neuen Festpreis übernehmen"
};

// The one state of the running program.
inline EditorState& Editor() {
  static EditorState state;
  return state;
}

// The program-wide values of the project open in the document editor, read by the calculation
// and measurement windows and the modules that open a project by number.
struct TOpenProjectValues {
  QString EditorProjectNo;   // empty when none is open
  QString CalcProjectNo;     // open in the calculation window
  QString MeasureProjectNo;  // open in the measurement window
  int PositionStep = 1;      // `PosAbStand`, at least 1
  int CalcLevel = 1;         // `AufEbene`, 1 to 3
  int TenderedState = 0;     // `ausgeschrieben`
  QString ProjectAccount;    // `Konto`
  QString LastSavedProject;  // preset of the project search
  int DocType = kOffer;      // the editor's document kind
};

// The one set of the running program.
inline TOpenProjectValues& OpenProjectValues() {
  static TOpenProjectValues values;
  return values;
}

}  // namespace projects
