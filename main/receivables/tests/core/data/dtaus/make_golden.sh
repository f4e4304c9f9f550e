#!/bin/bash
# Writes the DTAUS golden files field by field from the record tables (positions in the comments),
# so that each field can be checked by eye. The texts are typed in their converted form.
# Run in this folder: bash make_golden.sh
set -euo pipefail
cd "$(dirname "$0")"

# t WIDTH TEXT: a text field, padded with blanks; fatal when longer.
t() {
  if ((${#2} > $1)); then echo "text '$2' longer than $1" >&2; exit 1; fi
  printf "%-$1s" "$2"
}
# n WIDTH DIGITS: a numeric field, padded with zeros; fatal when longer.
n() {
  if ((${#2} > $1)); then echo "number '$2' longer than $1" >&2; exit 1; fi
  printf "%0$1d" "$((10#$2))"
}
# b WIDTH: blanks.
b() { printf "%$1s" ""; }
# check FILE BYTES
check() {
  local size
  size=$(stat -c %s "$1")
  if ((size != $2)); then echo "$1 has $size bytes, not $2" >&2; exit 1; fi
}

# A record: KZ BLZ NAME ERSTELLUNG KONTO REFERENZ AUSFUEHRUNG WAEHRUNG
a_satz() {
  printf "0128"     # 1-4
  printf "A"        # 5
  t 2 "$1"          # 6-7 Kennzeichen
  n 8 "$2"          # 8-15 BLZ
  n 8 0             # 16-23
  t 27 "$3"         # 24-50 Kundenname
  printf "%s" "$4"  # 51-56 TTMMJJ
  b 4               # 57-60
  n 10 "$5"         # 61-70 Konto
  n 10 "$6"         # 71-80 Referenz
  b 15              # 81-95
  printf "%s" "$7"  # 96-103 TTMMJJJJ
  b 24              # 104-127
  t 1 "$8"          # 128 "1" euro, blank DM
}

# Constant part of a C record up to the currency, position 1-183:
# LAENGE BLZ KONTO SCHLUESSEL DM AG_BLZ AG_KONTO EURO EMPFAENGER AUFTRAGGEBER ZWECK WAEHRUNG
c_kopf() {
  n 4 "$1"          # 1-4 Satzlaenge
  printf "C"        # 5
  n 8 0             # 6-13 erstbeteiligte Bank
  n 8 "$2"          # 14-21 BLZ Empfaenger
  n 10 "$3"         # 22-31 Konto Empfaenger
  n 13 0            # 32-44 interne Kundennummer
  printf "%s" "$4"  # 45-49 Textschluessel
  b 1               # 50
  n 11 "$5"         # 51-61 Betrag DM
  n 8 "$6"          # 62-69 BLZ Auftraggeber
  n 10 "$7"         # 70-79 Konto Auftraggeber
  n 11 "$8"         # 80-90 Betrag Euro
  b 3               # 91-93
  t 27 "$9"         # 94-120 Empfaenger
  b 8               # 121-128
  t 27 "${10}"      # 129-155 Auftraggeber
  t 27 "${11}"      # 156-182 Verwendungszweck
  t 1 "${12}"       # 183 Waehrung
  b 2               # 184-185
}
# Rest of the constant part without extension parts, positions 186-256.
c_ohne_teile() {
  printf "00"  # 186-187
  b 69         # 188-256: two unused parts and 11 blanks
}

# E record: ANZAHL DM KONTEN BLZ EURO
e_satz() {
  printf "0128E"  # 1-5
  b 5             # 6-10
  n 7 "$1"        # 11-17
  n 13 "$2"       # 18-30
  n 17 "$3"       # 31-47
  n 17 "$4"       # 48-64
  n 13 "$5"       # 65-77
  b 51            # 78-128
}

FIRMA="HOLZBAU KERN GMBH"

# A new file as it stands after construction: LK, no firm data, today 01.03.2005, euro.
{
  a_satz LK 0 "" 010305 0 0 01032005 1
  e_satz 0 0 0 0 0
} >empty.dta
check empty.dta 256

# A purpose of 60 characters: 27 in the main field, then two parts of kind 02 (27 + 6).
{
  a_satz GK 60050101 "$FIRMA" 010305 1234567890 0 01032005 1
  c_kopf 245 37040044 532013000 51000 0 60050101 1234567890 10000 "ELEKTRO MAIER" "$FIRMA" \
    "RECHNUNGEN 4711 VOM 01.03.2" 1
  printf "02"                                  # 186-187 Anzahl Erweiterungsteile
  printf "02"; t 27 "005, RECHNUNG 4712 VOM 02.0"  # 188-216 Teil 1
  printf "02"; t 27 "3.2005"                   # 217-245 Teil 2
  b 11                                         # 246-256
  e_satz 1 0 532013000 37040044 10000
} >purpose60.dta
check purpose60.dta 512

# A payee name of 60 characters and a purpose of 30: parts 01, 01, 02; the third in a block.
{
  a_satz GK 60050101 "$FIRMA" 010305 1234567890 0 01032005 1
  c_kopf 274 50010517 648489890 51000 0 60050101 1234567890 149999 "SANITAER- UND HEIZUNGSBAU G" \
    "$FIRMA" "RECHNUNGEN 4713 VOM 03.03.2" 1
  printf "03"                                  # 186-187
  printf "01"; t 27 "ROSSMANN & SOEHNE GMBH, STU"  # 188-216 Teil 1
  printf "01"; t 27 "TTGART"                   # 217-245 Teil 2
  b 11                                         # 246-256
  printf "02"; t 27 "005"                      # block 1-29: Teil 3
  b 87                                         # block 30-116: Teile 4-6 unused
  b 12                                         # block 117-128
  e_satz 1 0 648489890 50010517 149999
} >name60_purpose30.dta
check name60_purpose30.dta 640

# Text and numeric rules: ordering name "A * B", payee "Mueller & Soehne GmbH" with umlauts,
# purpose "a*b", account "12 34", 1234.50 euro, bank code 87096214, reference 4711.
{
  a_satz LK 0 "A  B" 010305 0 4711 01032005 1
  c_kopf 187 87096214 12034 05000 0 0 0 123450 "MUELLER & SOEHNE GMBH" "A  B" "AB" 1
  c_ohne_teile
  e_satz 1 0 12034 87096214 123450
} >rules.dta
check rules.dta 512

# Two euro payments, then the file switched to DM (their euro amounts zeroed), then a DM payment.
{
  a_satz GK 60050101 "$FIRMA" 010305 1234567890 0 01032005 " "
  c_kopf 187 37040044 532013000 51000 0 60050101 1234567890 0 "ELEKTRO MAIER" "$FIRMA" \
    "RECHNUNG 1" " "
  c_ohne_teile
  c_kopf 187 50010517 648489890 51000 0 60050101 1234567890 0 "FLIESEN ROTH" "$FIRMA" \
    "RECHNUNG 2" " "
  c_ohne_teile
  c_kopf 187 60050101 7402051588 53000 3000 60050101 1234567890 0 "MAX MUSTERMANN" "$FIRMA" \
    "LOHN MAERZ" " "
  c_ohne_teile
  e_satz 3 3000 8582554478 147100662 0
} >switch_dm.dta
check switch_dm.dta 1024

# The payment run's output: the credit-transfer file, then the direct-debit file, executed 04.03.
{
  a_satz GK 60050101 "$FIRMA" 010305 1234567890 0 04032005 1
  c_kopf 187 37040044 532013000 51000 0 60050101 1234567890 25000 "ELEKTRO MAIER" "$FIRMA" \
    "RECHNUNG 4711" 1
  c_ohne_teile
  e_satz 1 0 532013000 37040044 25000
  a_satz LK 60050101 "$FIRMA" 010305 1234567890 0 04032005 1
  c_kopf 187 50010517 648489890 04000 0 60050101 1234567890 7525 "FLIESEN ROTH" "$FIRMA" \
    "RECHNUNG 4712" 1
  c_ohne_teile
  c_kopf 187 60050101 7402051588 05000 0 60050101 1234567890 1999 "MAX MUSTERMANN" "$FIRMA" \
    "RECHNUNG 4713" 1
  c_ohne_teile
  e_satz 2 0 8050541478 110060618 9524
} >both.dta
check both.dta 1280

# A payment run on the open items: the credit transfers (a supplier's two invoices, 2 % discount
# on the first; a customer's credit note), then the direct debits (a customer's invoice with key
# 05, a supplier's credit note); created 01.03.2005, executed 04.03.2005. The first purpose needs
# one extension part.
{
  a_satz GK 60050101 "$FIRMA" 010305 1234567890 0 04032005 1
  c_kopf 216 37040044 532013000 51000 0 60050101 1234567890 9800 "ELEKTRO MAIER" "$FIRMA" \
    "RECHNUNG 4711 VOM 01.03.200" 1
  printf "01"                 # 186-187 Anzahl Erweiterungsteile
  printf "02"; t 27 "5"       # 188-216 Teil 1
  b 40                        # 217-256
  c_kopf 187 37040044 532013000 51000 0 60050101 1234567890 5000 "ELEKTRO MAIER" "$FIRMA" \
    "RECHNUNG 12 VOM 01.03.2005" 1
  c_ohne_teile
  c_kopf 187 50010517 648489890 51000 0 60050101 1234567890 3000 "BAECKEREI KORN" "$FIRMA" \
    "GUTSCHR. 91 VOM 01.03.2005" 1
  c_ohne_teile
  e_satz 3 0 1712515890 124090605 17800
} >run_credits.dta
check run_credits.dta 1024
{
  cat run_credits.dta
  a_satz LK 60050101 "$FIRMA" 010305 1234567890 0 04032005 1
  c_kopf 187 60050101 7402051588 05000 0 60050101 1234567890 7525 "MAX MUSTERMANN" "$FIRMA" \
    "RECHNUNG 21 VOM 01.03.2005" 1
  c_ohne_teile
  c_kopf 187 37040044 1234 04000 0 60050101 1234567890 1999 "FLIESEN ROTH" "$FIRMA" \
    "GUTSCHR. 31 VOM 01.03.2005" 1
  c_ohne_teile
  e_satz 2 0 7402052822 97090145 9524
} >run_both.dta
check run_both.dta 1792
