#pragma once
// What the document print's core asks of the rest of the run: the operations of the later steps
// (page events, sums, the position tree, the run's own report events) as std::function members,
// and the messages of the run. A hook left empty does nothing; a hook that answers a question
// says below what its absence answers. The run owns one TDocPrintHooks and keeps it alive as long
// as a prepared report may call it.

#include <QString>
#include <cstdint>
#include <functional>

class QTextDocument;

#include "MessageService.h"

namespace print {

class TQRBand;
class TWKQuickRep;
class TWKCustomExpr;

// Where the print's pieces send their messages (one OK button each). An empty member sends the
// message to Service, the message service the run hands in.
struct TDocPrintMessages {
  std::function<void(const QString&)> Error;
  std::function<void(const QString&)> Warning;
  MessageService* Service = nullptr;

  void ShowError(const QString& text) const {
    if (Error)
      Error(text);
    else
      Service->Show(MessageKind::Error, QStringLiteral("Werkora"), text);
  }
  void ShowWarning(const QString& text) const {
    if (Warning)
      Warning(text);
    else
      Service->Show(MessageKind::Warning, QStringLiteral("Werkora"), text);
  }
};

// What a walk over a chain that leads back to a record already passed reports.
inline const QString kBrokenChainMessage =
    QStringLiteral("Die Verkettung des Projekts ist fehlerhaft. Bitte prüfen Sie das Projekt.");

struct TDocPrintHooks {
  // ---- Questions
  // The chain record (kind letter, position) lies in the position tree's selection; absent:
  // every record is selected, as without a tree.
  std::function<bool(char kind, uint32_t position)> IsSelectedInPositionTree;
  // The lot list of the group sums holds the lot number; absent: an empty list.
  std::function<bool(const QString& lotNo)> LotListContains;

  // ---- Steps of the run
  // Finishes the page being made and begins the next (the report engine's NewPage).
  std::function<void()> NewPage;
  // Empties the group tables and the percentage lists before a layout is prepared.
  std::function<void()> ClearGroupTables;
  // Advances the dialog's progress bar.
  std::function<void(int step)> AdvanceProgress;
  // The ordinal-number mask of GAEB projects, set on the prepared report.
  std::function<void(TWKQuickRep& report)> PrepareGaebNumberMask;
  // After a preview: the form closes (caller mode without the terms grid) or reads its project
  // record again.
  std::function<void()> CloseForm;
  std::function<void()> RepositionProject;
  // Ends the dialog's editing of the project's payment terms: the grid drops its filter, closes
  // its table and hides. Called before the print reads the terms.
  std::function<void()> EndPaymentTermsEditing;

  // ---- Band events bound at preparation
  std::function<void(TQRBand& sender)> DetailNewPageForced;
  std::function<void(TQRBand& sender, bool& PrintBand)> ComputeDocumentTotals;
  std::function<void(TQRBand& sender, bool& PrintBand)> PageFooterBeforePrint;
  // The long text of a position just built, for the parts-list items' long texts to follow it
  // (bound only with "mit Langtext").
  std::function<void(QTextDocument& text)> AppendPartsListLongTexts;

  // ---- Report events bound at preparation
  std::function<void(TWKQuickRep& sender, bool& PrintReport)> ReportBeforePrint;
  std::function<void(TWKQuickRep& sender, bool& MoreData)> ReportNeedData;
  std::function<void(TWKQuickRep& sender)> ReportStartPage;
  std::function<void(TWKQuickRep& sender)> ReportEndPage;
};

}  // namespace print
