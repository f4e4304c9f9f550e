// A GAEB window prepared for the tender window's request: award mode, caption, phase, tender,
// bidder and the project's chain start set, the exchange handed in, its tables opened and the
// export or import set up. A template over the window class, so that the tender window's library
// stays free of the exchange windows' library: whoever links both (the program, a test)
// instantiates it.
#pragma once

#include "awards/core/AwardExchange.h"

namespace awards {

// form: a window just created (TGaeb_Form, or another with its award entries). false when its
// tables did not open; the caller then frees it.
template <class GaebWindow>
bool PrepareGaebAwardWindow(GaebWindow& form, const GaebRequest& request) {
  form.setWindowTitle(request.caption);
  auto& state = form.State();
  state.AwardMode = true;
  state.ExchangePhase = request.phase;
  state.AwardNumber = request.tender;
  state.BidderAccount = request.bidder;
  state.AwardFirstPos = request.firstPosition;
  state.AwardProjectNo = request.project;
  form.SetAwardExchange(request.exchange);
  if (!form.InitTables()) return false;
  if (request.import)
    form.SetupAwardImport(request.setup);
  else
    form.SetupAwardExport(request.setup);
  return true;
}

}  // namespace awards
