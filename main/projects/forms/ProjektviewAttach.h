// What the project overview's opener adds to the window: the output of " Ausgabe" on each page
// and the two result pages in their hosts.
#pragma once

#include "projects/forms/Projektview.h"

// The services with " Ausgabe" set where the caller left it unset: on "Projekte" the project
// list print, on "Auswertung" and "Abgrenzung" the output of the page the host shows.
TProjektviewServices WithProjektviewOutputs(TProjektviewServices services);

// Creates the evaluation and accrual pages in the window's hosts, on the window's project,
// position and payment views, one position engine on the firm's settings, one result table and
// the cost vouchers (BEL) opened on first use through the services' data module. Entering a
// result page empties the results; the accrual's period starts with this year.
void AttachProjektviewPages(TProjektview& window, const TProjektviewServices& services);
