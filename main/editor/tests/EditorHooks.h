// The editor's hooks wired to the real windows of the other subsystems, as the program wires
// them, each shown through the test's run instead of its exec.
#pragma once

#include <functional>
#include <memory>

#include "DesktopFileManager.h"
#include "documents/forms/DocPrint.h"
#include "editor/forms/PageEditor.h"
#include "masterdata/forms/DocZuOrd.h"
#include "projects/forms/WKDocExplorer.h"

namespace editor_test {

// "Aus&gabe": the document print dialog set up as the editor asks.
inline print::TShowDocPrint DocPrintHook(TForm_Controll& controll,
                                         std::function<void(print::TDocPrint& dialog)> run) {
  return [&controll, run = std::move(run)](QWidget* owner, const print::TDocPrintRequest& request) {
    print::TDocPrint dialog(controll, owner);
    if (!request.kind.isEmpty())
      dialog.SetDocument(request.projectPosition, request.kind, request.partialNo, 0);
    print::TDocRunState& state = dialog.Run().State();
    state.Copies = request.copies;
    state.LastInvoiceText = request.lastInvoiceText;
    state.LastProjectText = request.lastProjectText;
    if (!request.skontoTexts.isEmpty()) {
      state.SkontoTexts = request.skontoTexts;
      state.SkontoSelected = request.skontoSelected;
    }
    run(dialog);
    return print::TDocPrintResult{state.SkontoTexts, state.SkontoSelected};
  };
}

// "Pro&jekt": the project explorer on services, set up on the project.
inline std::function<void(editor::TPageEditor&, uint32_t, int)> ExplorerHook(
    std::shared_ptr<const TDocExplorerServices> services,
    std::function<void(TDocExplorer& explorer)> run) {
  return [services = std::move(services), run = std::move(run)](editor::TPageEditor&,
                                                                uint32_t position, int docKind) {
    TDocExplorer explorer(*services);
    explorer.SetDocumentKind(docKind);
    explorer.ShowProject(position);
    run(explorer);
  };
}

// "Dokumente": the document assignment on forms with the desktop's file manager.
inline std::function<void(editor::TPageEditor&, const TDocZuOrdInput&)> DocumentsHook(
    std::shared_ptr<const TAddressFormServices> forms, std::function<void(TDocZuOrd& window)> run) {
  auto files = std::make_shared<TDesktopFileManager>();
  return [forms = std::move(forms), files, run = std::move(run)](editor::TPageEditor& editor,
                                                                 const TDocZuOrdInput& input) {
    TDocZuOrd window(*forms, files.get(), &editor);
    if (!window.Init(input)) return;
    run(window);
  };
}

}  // namespace editor_test
