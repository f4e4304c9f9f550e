// The access paths to a project's records that every module shares: the project by its number,
// the invoice lines of a project, the down-payment markers of its partial invoices and its payment
// terms. Each works on a record view the caller opened through the table catalogue (the project
// view on WR_FKT, the invoice-line or text view on WR_LTP, the payment-terms view on WR_ZBD) and
// answers the engine's status; the record found is then current in that view, where the caller
// reads its fields. Nothing here shows a message: the windows say what a status means to them.
//
// Project numbers are at most 10 characters; as key values they are the fixed-width text key of
// 10 characters (TForm_Controll::LeftJustify), and stored numbers are compared trimmed.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

class TVAccess;

namespace projects {

// The project number as a key value: left-justified, blank-filled to 10 characters.
QString ProjectKey(const QString& number);

// Reads the project with this number into the project view (FKT_Table) on key 6, read-equal;
// 0, or the engine's status (4: no such project). The view is on key 6 afterwards.
int16_t ReadProject(TVAccess& project, const QString& number);

// Calls each for the invoice lines (kind "Z") of the project, read on key 0 of the invoice-line
// view (ZAHL_Table) in the order of their LOSNR text, with the line current in the view; each
// answers false to stop. 0 when the lines ran out (also when there are none), else the status of
// the read that failed.
int16_t ForEachInvoiceLine(TVAccess& lines, const QString& number,
                           const std::function<bool(TVAccess& line)>& each);

// Whether the project holds the down-payment marker (kind "R") of partial invoice n, read on
// key 0 of the text view (POS_TXT_Table); a found marker is current in the view. status is 0 when
// the question was answered (end of file and key not found answer "no"), else the engine's status
// and found false.
struct MarkerLookup {
  int16_t status = 0;
  bool found = false;
};
MarkerLookup FindDownPaymentMarker(TVAccess& text, const QString& number, int n);

// Inserts the down-payment marker of partial invoice n with its net amount wert through the text
// view: a cleared record (its chain fields 0) with KOMMNR, KZ "R", LOSNR n, TITELNR "00000" and
// Wert. 0, or the insert's status (5: the marker exists already).
int16_t WriteDownPaymentMarker(TVAccess& text, const QString& number, int n, double wert);

// Reads the payment terms of the project (trNummer 0) or of its partial invoice trNummer on key 0
// of the payment-terms view (ZBD_Table), read-equal; 0, or the engine's status (4: none).
int16_t ReadPaymentTerms(TVAccess& terms, const QString& number, int trNummer);

}  // namespace projects
