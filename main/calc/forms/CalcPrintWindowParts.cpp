#include "calc/forms/CalcPrintWindowParts.h"

#include "Controll.h"
#include "ControllTables.h"
#include "VAccess.h"
#include "print/core/WKGetReport.h"
#include "print/core/WKLabel.h"

namespace calc {

std::unique_ptr<TVAccess> OpenPrintView(TForm_Controll* controll, uint8_t number,
                                        const char* name) {
  auto view = std::make_unique<TVAccess>(name);
  if (const TTableDef* def = TControllTables::TableDef(number)) view->SetTableName(def->DdfTable);
  if (controll) controll->OpenTable(number, *view);
  return view;
}

void DetachLoadedLayout(print::TWKGetReport& chooser) {
  chooser.OnItemClick = nullptr;
  chooser.VAccess1 = chooser.VAccess2 = nullptr;
  if (print::TWKQuickRep* report = chooser.Report()) {
    report->BeforePrint = nullptr;
    report->OnNeedData = nullptr;
    report->OnStartPage = nullptr;
    report->OnEndPage = nullptr;
  }
  for (const auto& component : chooser.Container().Components()) {
    if (auto* label = dynamic_cast<print::TWKDBCustomLabel*>(component.get())) {
      label->VAccess = nullptr;
    } else if (auto* expr = dynamic_cast<print::TWKCustomExpr*>(component.get())) {
      expr->OnPrint = nullptr;
    } else if (auto* rich = dynamic_cast<print::TWKRichText*>(component.get())) {
      rich->VAccess = rich->TXTAccess = rich->RTFAccess = nullptr;
    }
  }
}

}  // namespace calc
