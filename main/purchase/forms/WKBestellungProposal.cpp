// The purchase order window's proposal: projects, catalogue materials and service parts lists
// into rows through the proposal core, which shares the window's rows and current project.
#include <QCheckBox>
#include <QPushButton>
#include <QTableView>

#include "BTR_ListBox.h"
#include "VAccess.h"
#include "purchase/core/OrderProposal.h"
#include "purchase/core/OrderTables.h"
#include "purchase/forms/WKBestellung.h"

using namespace purchase;

// Carries the window's project, customer, supplier and two-level choice into the proposal core,
// lets the core work on the rows, and brings the result back to the table. Methods that take
// positions over keep one order: SyncProposal, the core call, then ProposalDone, which fetches the
// supplier the core may have changed. Sources picked from a list must first yield a readable
// record, otherwise the method returns before it touches the proposal.
void TWKBestellung::SyncProposal() {
  proposal_->CurrentProject = currentProject_;
  proposal_->CurrentCustomer = currentCustomer_;
  proposal_->CurrentSupplier = currentSupplier_;
  proposal_->TwoLevel = TwoLevel()->isChecked();
}

void TWKBestellung::ProposalDone() {
  currentSupplier_ = proposal_->CurrentSupplier;
  RowsTakenOver();
  // Puts the selection on the last row of the current view; with 5 rows that is index 4.
  if (!rows_.Single().empty())
    Table()->setCurrentIndex(Model()->index(int(rows_.Current().size()) - 1, 0));
}

namespace {

// The list's chosen record into the window's own view of its table.
bool TakeListRecord(const TBTR_ListBox& list, TVAccess& view) {
  // Position 0 stands for no selection. A record that can no longer be read gives a nonzero status
  // and counts as no choice too.
  if (list.SelPosition() == 0) return false;
  view.SetPosition(list.SelPosition());
  return view.GetDirect() == 0;
}

}  // namespace

void TWKBestellung::NextFreeRow() {
  SyncProposal();
  proposal_->NextFreeRow();
}

void TWKBestellung::ChooseProjectPositions() {
  if (!TakeListRecord(*projectList_, *projects_)) return;
  currentProject_ = purchase::FieldString(*projects_, "Key");
  currentCustomer_ = purchase::FieldString(*projects_, "Konto");
  SyncProposal();
  proposal_->ChooseProject(currentProject_, currentCustomer_);
  // The project is already current here, so answering No skips only the search. An empty proposal
  // raises no question.
  if (!rows_.Empty() && proposal_->ProjectTaken(currentProject_) &&
      Ask(TOrderProposal::kProjectTakenTwice, MessageButtons::YesNo, MessageAnswer::No) !=
          MessageAnswer::Yes)
    return;
  if (!services_.ProjectSearch) return;
  services_.ProjectSearch(*this,
                          TProjectSearchRequest{projects_->Position(), TwoLevel()->isChecked()});
}

void TWKBestellung::TakeProjectPositions(const QStringList& chosen,
                                         const search::TMatListe* lowestPrices) {
  SyncProposal();
  proposal_->TakeProjectPositions(chosen, lowestPrices);
  ProposalDone();
}

void TWKBestellung::TakeMaterialList(const std::vector<search::TMatListeRow>& lines) {
  SyncProposal();
  proposal_->TakeMaterialList(lines);
  ProposalDone();
}

void TWKBestellung::AddMaterialRow() {
  if (!TakeListRecord(*materialList_, *materials_)) return;
  SyncProposal();
  proposal_->AddMaterialRow(*materials_);
  ProposalDone();
}

void TWKBestellung::AddServicePartsList() {
  if (!TakeListRecord(*serviceList_, *services2_)) return;
  SyncProposal();
  proposal_->AddServicePartsList(purchase::FieldString(*services2_, "L_Konto"));
  ProposalDone();
}
