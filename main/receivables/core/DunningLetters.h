// The dunning letters as a report run over a loaded "Mahnung" layout: the letters' bands take
// turns as the report's detail band (intro "Vortext", item header "OPPosHeader", items
// "Position", summary "OPSummary", closing "Text"), the page header carries the customer's
// address, and the intro and closing texts come from the level's text files ("MahnEin" /
// "MahnAus" + level + ".RTF") with their placeholders filled. A layout whose file name lacks
// "OP_MAHN_K" prints one letter per item from the text file named like the layout.
//
// The run stores nothing. What a print must write to the open items (the raised level, its date,
// fee and interest) is planned while the letters are made and written by the caller through
// Plan() only after the print succeeded, each onto the item as stored then. A preview shows the
// level the print would write.
//
// Messages (a text file that cannot be read, a missing customer address, no letters) go through
// the message service.
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "documents/core/DocBookingPlan.h"
#include "receivables/core/Dunning.h"
#include "report/core/ReportPages.h"
#include "report/core/WKLabel.h"

class MessageService;
class TVAccess;

namespace receivables {

inline const QString kDunningCaption = QStringLiteral("Mahnungen");
inline const QString kNoDueLetters = QStringLiteral("Es wurden keine fälligen Mahnungen gefunden!");

struct TDunningLetterSources {
  TVAccess* items = nullptr;      // OP_Table
  TVAccess* customers = nullptr;  // DEB_Table
  TVAccess* projects = nullptr;   // FKT_Table; nullptr: the project fields stay empty
  MessageService* messages = nullptr;
  QString textFolder;  // Pfad5, with or without a trailing "/"
  double today = 0;
};

class TDunningLetters {
 public:
  TDunningLetters(TDunningLetterSources sources, TDunningOptions options, bool preview);
  ~TDunningLetters();

  // Builds the dunning list and runs report (the layout loaded from layoutFile); its bands are
  // put back as they were afterwards. No pages when no item is due (after the information).
  print::TReportPages Run(print::TWKQuickRep& report, const QString& layoutFile);

  // The writes of the items a print dunned; empty after a preview.
  print::TDocBookingPlan& Plan() { return plan_; }
  // The e-mail address of the last customer read.
  const QString& MailRecipient() const { return mailRecipient_; }
  int Letters() const;
  const std::vector<TDunningEntry>& Entries() const { return entries_; }

 private:
  class Impl;
  TDunningLetterSources sources_;
  TDunningOptions options_;
  bool preview_;
  std::vector<TDunningEntry> entries_;
  print::TDocBookingPlan plan_;
  QString mailRecipient_;
  std::unique_ptr<Impl> impl_;
};

// Writes the dunning fields of planned onto the item of that ID as stored now (key 5), so that
// what changed meanwhile stays. The engine's status of the read or the update.
int16_t StoreDunningFields(TVAccess& items, const OpenItem& planned);

}  // namespace receivables
