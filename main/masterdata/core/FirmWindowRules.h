// The rules of the firm master data window that need no widget: the wage calculation of the page
// "Voreinstellung", the currency of the amounts entered in euro while the firm file keeps DM, the
// insertion of a payment-text parameter at the caret, the default paths of "&Grundeinstellung",
// the time-unit texts and the range of the position step.
//
// Every function is pure: the window reads its fields, calls a rule and shows and stores what it
// answers. Amounts and percentages come back rounded commercially to two decimals, as the fields
// show them, so that what is stored is what the user sees.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace masterdata::firm {

// The rate the window converts with: the firm's EuroKurs, or the fixed 1.95583 DM per euro when
// the firm holds 0 (or less) or 1, which are no rate.
inline constexpr double kDefaultEuroRate = 1.95583;
double EffectiveEuroRate(double firmRate);

// What an amount entered on the window becomes in the record: rate x the amount while amounts are
// entered in euro, else the amount; rounded to two decimals.
double RecordAmount(double entered, bool euro, double rate);
// What the window shows of a stored amount: the stored DM amount divided by the rate while
// amounts are entered in euro, else the amount; rounded to two decimals.
double ShownAmount(double stored, bool euro, double rate);

// ---- Wage calculation
// G: the page was shown or the euro switch was clicked; P: "Kalkulatorischer Mittellohn:" or one
// of the two percentages was left; W: one of the two amounts was left.
enum class WageMode { G, P, W };

// The fields of the calculation as the window shows them: L the wage (Mittellohn), pD and aD the
// wage-bound costs in percent of L and as an amount, pA and aA the general costs.
struct TWageFields {
  double L = 0, pD = 0, aD = 0, pA = 0, aA = 0;
};

struct TWageResult {
  TWageFields shown;
  double B = 0;  // the gross hourly wage L + aD + aA
  // What the record receives: NK_P_Direkt and NK_P_Allgem the percentages, Mittellohn,
  // NK_DM_Direkt, NK_DM_Allgem and BM_Lohn the amounts through RecordAmount.
  double recordL = 0, recordAD = 0, recordAA = 0, recordB = 0;
};

// G and P derive the amounts from the percentages (and the general percentage from its amount
// when that percentage is 0); W derives both percentages from the amounts when the wage-bound
// amount is not 0, unrounded, so that L + L x pD / 100 + aA gives B again. W with a wage of 0
// leaves the percentages as they were: there is no share of nothing.
TWageResult CalculateWage(WageMode mode, const TWageFields& fields, bool euro, double rate);

// ---- Payment texts
// The captions of the parameter menu in order; an empty entry stands for the separator.
const QStringList& PaymentTextParameterCaptions();
// The parameter a caption inserts: its part before the first "-", trimmed ("#LN - ..." gives
// "#LN"); a caption without "-" is the parameter as it stands, trimmed.
QString ParameterOfCaption(const QString& caption);

struct TTextInsertion {
  QString text;
  int selectionStart = 0;  // the inserted parameter is selected
  int selectionLength = 0;
};
// The parameter put into text at caret (clamped to the text): the text before the caret, the
// parameter and the rest. At the start the parameter goes in front and the text stays. Nothing
// (nullopt) when the result would be longer than maxLength (0: no limit), so no character is cut.
std::optional<TTextInsertion> InsertParameter(const QString& text, int caret,
                                              const QString& parameter, int maxLength);

// ---- Paths
// The path fields of record 2 in the order the page lists them: "Adressen:", "Material:",
// "Leistungen/Fremdleistungen:", "Angebot / Auftrag :", "Sonstige", "Notizen / Texte:",
// "Datenaustausch:", "Bilder:", "Formulare:", "Sounddateien:".
inline constexpr std::array<const char*, 10> kPathFields = {
    "Pfad1", "Pfad2", "Pfad3", "Pfad4", "Pfad6", "Pfad5", "Pfad23", "Pfad8", "Pfad9", "Pfad22"};

// The defaults of "&Grundeinstellung" for kPathFields, in lower case: the data directory for the
// table groups; the documents, exchange and picture folders below the root folder's DATA folder
// for data of the current format and the data directory for old-format data; the form and sound
// folders below the root folder's SYSTEM folder. dataPath and rootDir end in a separator.
std::array<QString, 10> DefaultPaths(const QString& dataPath, const QString& rootDir,
                                     bool newDataFormat);

// ---- Other field rules
// The text beside the time unit TimeSwitch 0..4; empty for other values.
QString TimeUnitText(int timeSwitch);
// "Schrittabstand der Positionen" takes 1 to 50.
inline constexpr int kMinStep = 1;
inline constexpr int kMaxStep = 50;
bool StepInRange(int step);
// An account of at most `digits` digits: empty (0) or a whole number from 0 to 10^digits - 1.
bool AccountInRange(const QString& text, int digits);
// The revenue-account rule: splitting needs the general accounts for wage and material.
bool SplittingLacksAccounts(bool splitting, int wageAccount, int materialAccount);

}  // namespace masterdata::firm
