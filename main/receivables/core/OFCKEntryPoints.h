// The entry points of the accounting program's interface library (OFCK98.DLL, on Linux
// libOFCK98.so in the program's root folder). The suite binds them at run time by name; the
// library defines them. Both sides include this header, so a changed argument list fails to
// compile on either side instead of at the first call.
//
// Conventions: whole numbers are 32-bit; texts cross as zero-terminated Latin-1 character arrays
// of a fixed width (one byte per character, so widths count characters), zero-filled by the
// caller. Account kinds: 1 general ledger, 2 creditor, 4 debtor. A result of 1 is ready or
// success for the status and lookup calls, the booking calls succeed above 0; 0 and below are the
// codes of the status table (TWK_OFCK::StatusText). The window handle is the QWidget* the
// library's dialogs take as their parent (nullptr: no parent).
#pragma once

#include <cstdint>

// The personal-account record read by OFCK_HolePeko and the open-item record read by OFCK_HoleOP
// go to the library whole and then field by field in record order: each text by its address (tN:
// the text at position N), each whole number by value (vN: the number at position N).
#define OFCK_HOLEPEKO_PARAMETERS                                                                   \
  char *record, char *t8, char *t17, char *t58, char *t99, char *t115, char *t119, char *t124,     \
      char *t131, char *t162, char *t193, char *t202, char *t219, char *t260, int32_t v268,        \
      int32_t v272, int32_t v276, char *t280, int32_t v286, int32_t v290, char *t294, char *t302,  \
      char *t343, char *t384, char *t405, char *t426, char *t467, int32_t v508, int32_t v512,      \
      char *t516, char *t544, int32_t v552, char *t556, char *t568, char *t584, char *t600,        \
      char *t616, char *t627, char *t668, char *t719, char *t770, char *t821, char *t837,          \
      char *t853, char *t869, char *t880, char *t891, int32_t v902, int32_t v906, int32_t v910,    \
      int32_t v914, char *t918, int32_t v1178, char *t1182, char *t1217, char *t1220, char *t1248, \
      char *t1257, char *t1274, char *t1315, char *t1350, char *t1362, char *t1365, char *t1393,   \
      char *t1429, char *t1440, int32_t v1451, int32_t v1455, char *t1459, char *t1510,            \
      char *t1546, char *t1557, int32_t v1568, int32_t v1572, char *t1576, char *t1627,            \
      char *t1663, int32_t v1699, char *t1703, char *t1724, char *t1765, char *t1796,              \
      int32_t v1807, int32_t v1811, int32_t v1815, char *t1819, int32_t v1830, char *t1834,        \
      char *t1865
#define OFCK_HOLEOP_PARAMETERS                                                                \
  char *record, char *t8, char *t18, char *t59, char *t69, char *t86, char *t97, char *t108,  \
      char *t119, char *t125, char *t136, char *t142, char *t153, int32_t v189, char *t193,   \
      char *t209, char *t225, int32_t v229, char *t233, char *t244, char *t285, int32_t v326, \
      int32_t v330, char *t334, char *t342, char *t350, char *t356, char *t362, char *t378,   \
      int32_t v394, char *t398, char *t434, int32_t v485, int32_t v489, int32_t v493, int32_t v497

extern "C" {

// 1 when the library is ready.
int32_t OFCK_Status(void);
// The client choice: the client number (its name in the 41-byte buffer), 0 when none was chosen.
int32_t OFCK_HoleMandantenNr(void* window, char* name41);
// The batch choice of a client, as the client choice.
int32_t OFCK_HoleStapelNr(void* window, int32_t client, char* name41);
// Above 0 when the client exists; its name is the text at position 88 of the 170-byte buffer.
int32_t OFCK_HoleMandantenInfo(int32_t client, char* info170, int32_t reserved);
// Ends a running read of accounts or open items.
int32_t OFCK_BeendeHolen(void);

// Writes a personal account (mode 1 new, 2 change).
int32_t OFCK_Peko(int32_t mode, int32_t kind, char* shortText4, void* record, int32_t flag);
// Reads the next personal account of the read OFCK_InitHoleKonto started.
int32_t OFCK_HolePeko(OFCK_HOLEPEKO_PARAMETERS);
// The balance of an account into the first two 16-byte buffers.
int32_t OFCK_HoleSaldo(int32_t client, char* account9, int32_t kind, int32_t first, int32_t second,
                       char* text16a, char* text16b, char* text16c, int32_t number, char* text9);
// Starts reading the open items of one account; OFCK_HoleOP reads them.
int32_t OFCK_InitHoleOP(int32_t client, char* account9, int32_t kind, int32_t number);
int32_t OFCK_HoleOP(OFCK_HOLEOP_PARAMETERS);
// Starts reading the personal accounts of a kind; OFCK_HolePeko reads them.
int32_t OFCK_InitHoleKonto(int32_t client, int32_t kind, int32_t number, char* text9,
                           int32_t number2);
// 1 when the account exists.
int32_t OFCK_ExistiertKonto(int32_t client, char* account9, int32_t kind, int32_t number,
                            char* text8);
// The account choice over a range: account number (8), name (41) and short name (9).
int32_t OFCK_HoleKonto(void* window, int32_t client, int32_t kind, char* first8, char* last8,
                       char* account8, char* name41, char* shortName9, int32_t number, char* text8);

// A split booking: SplitStart, then per line SplitEinfuegen and its cost lines
// SplitKobuEinfuegen, then SplitEnde, whose positive result is the booking's.
int32_t OFCK_SplitStart(int32_t client, int32_t batch, char* date7, char* documentNumber17,
                        int32_t number32, int32_t number12, char* text148, char* secondDate7,
                        char* currency4, int32_t number10, char* text176, char* text262);
int32_t OFCK_SplitEinfuegen(char* account8, int32_t kind, char* counterAccount8,
                            int32_t counterKind, char* amount13, char* text129, char* tax13,
                            char* bookingText36, int32_t number8, char* text226);
int32_t OFCK_SplitKobuEinfuegen(char* costCentre13, char* text2, int32_t number3,
                                char* costAmount13, char* bookingText36, char* text226, char* text7,
                                char* text8, char* text9, int32_t* mark);
int32_t OFCK_SplitEnde(int32_t first, int32_t second);
// A plain booking from the 313-byte booking record.
int32_t OFCK_BuchungEinfuegen(char* record313, int32_t number);

// Not an entry point of the interface: our own library's seam for its choice dialogs. With a
// chooser installed, every choice goes to it instead of a dialog: it gets the dialog's caption and
// its lines (UTF-8) and answers the index of the chosen line, or -1 for cancel. nullptr restores
// the dialogs.
typedef int32_t (*TLedgerChooser)(void* context, const char* caption, const char* const* lines,
                                  int32_t count);
void Ledger_SetChooser(TLedgerChooser chooser, void* context);

}  // extern "C"
