// The one-time conversions of the cost journal, run when the post-calculation window is shown:
// per user and firm digit, three flags under the registry key "konvertiert" tell what is done.
// A flag becomes true only once its walk ran to the end without a refused update, so a walk
// that met a record held elsewhere runs again next time; the walks change a record only when it
// still needs it, so running them again changes nothing that was converted. The hint's flag is
// written when the hint is shown.
#pragma once

#include <QString>
#include <functional>

class TVAccess;
class UserRegistry;

namespace jobcost {

// "BEL mitZeit ", "BEL Fibugebucht ", "BEL PER sort ", each with the firm digit appended.
QString ConversionFlagName(const char* stem, QChar firmDigit);

struct TConversionHooks {
  std::function<void(const QString& text)> hint;   // the information box, OK only
  std::function<void(bool on)> wait;               // the wait window shown / freed
  std::function<void(const QString& text)> error;  // refused updates, once per run
};

struct TConversionResult {
  bool hintShown = false;
  bool timeWalked = false;
  bool fibuWalked = false;
  int changed = 0;
  int refused = 0;
};

// registry is the key "konvertiert" under the program key; bel an open view of table 43.
TConversionResult RunConversions(UserRegistry& registry, QChar firmDigit, TVAccess& bel,
                                 const TConversionHooks& hooks);

}  // namespace jobcost
