// "Aus&gabe": the document open in the editor printed through the document print dialog.
#include <QToolButton>
#include <iterator>

#include "Controll.h"
#include "MessageService.h"
#include "VAccess.h"
#include "documents/core/DocPrintRun.h"
#include "editor/forms/AddressBand.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/PageEditor.h"
#include "projectdata/core/FieldReads.h"

namespace editor {

namespace {

// The print's kind text of a document kind; empty for the direct invoice, which the dialog
// does not set up.
QString PrintKindOf(int docKind) {
  // Indexed by TDocType.
  static const char* const kKinds[] = {"Projekt",     "Angebot",      "Auftrag",
                                       "AbschlRech",  "TeilRechnung", "Rechnung",
                                       "SchlussRech", nullptr,        "Gutschrift"};
  if (docKind < 0 || docKind >= int(std::size(kKinds)) || !kKinds[docKind]) return {};
  return QString::fromLatin1(kKinds[docKind]);
}

bool PartialKind(int docKind) {
  return docKind == dtAbschlagsrechnung || docKind == dtTeilRechnung ||
         docKind == dtSchlussrechnung;
}

}  // namespace

void TPageEditor::ConnectPrintCommand() {
  QToolButton* button = Button(QStringLiteral("TButtonDrucken"));
  connect(button, &QToolButton::clicked, this, [this] { TButtonDruckenClick(); });
  if (services_.Controll && services_.PrintDocument)
    MarkCommandBuilt(QStringLiteral("TButtonDrucken"));
}

void TPageEditor::TButtonDruckenClick() {
  if (!services_.Controll || !services_.PrintDocument || !HasDocument()) return;
  ConfirmInvoiceNo();
  const int activeBand = GetActiveBandNr();
  TVAccess& fkt = FKT_Erf();
  const bool firstPage = PageToShow == 1 && FirstPage();
  if (firstPage) FirstPage()->SaveAdress();
  fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(TrimmedField(fkt, "KEY"), 10).toStdString());
  if (const int status = StoreHeadRecord(); status != 0) {
    LastStatus = status;
    ShowError(ProjectStoreFailedText(status));
    return;
  }
  const uint32_t position = fkt.Position();
  ProjectPos = position;
  // The print stores numbers, dates and sums in the record through views of its own: the
  // editor's lock would refuse them. It takes the lock again afterwards.
  fkt.Unlock();

  {
    print::TDocPrintRequest request;
    request.projectPosition = position;
    request.kind = PrintKindOf(DocKind);
    request.partialNo = PartialKind(DocKind) ? TeilRecNr : 0;
    request.copies = int(projects::fields::Whole(fkt, "Rec_Kopie")) + 1;
    request.lastInvoiceText = TrimmedField(fkt, "RechnNr");
    request.lastProjectText = TrimmedField(fkt, "KEY");
    request.skontoTexts = printSkontoTexts_;
    request.skontoSelected = printSkontoSelected_;
    const print::TDocPrintResult result = services_.PrintDocument(this, request);
    printSkontoTexts_ = result.skontoTexts;
    printSkontoSelected_ = result.skontoSelected;
  }

  // The print may have drawn numbers and dates: the editor reads its record again, locked.
  fkt.SetPosition(position);
  if (const int16_t status = fkt.GetDirect(kHeadLockBias); status != 0) {
    LastStatus = status;
    ShowError(print::ProjectReadFailedMessage(status));
  } else if (PartialKind(DocKind) && firstPage && FirstPage()) {
    if (auto* address = dynamic_cast<TWKAdressBand*>(FirstPage()->AdressBand))
      address->LoadFromProject(fkt);
  }

  if (activeBand > 0) {
    SetActiveBand(activeBand);
  } else if (projects::fields::Whole(fkt, "ErstePos") == 0 && FirstPage()) {
    FirstPage()->FocusAddress();
  }
}

}  // namespace editor
