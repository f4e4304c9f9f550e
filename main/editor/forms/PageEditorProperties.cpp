// The project's own windows from the editor: its head data and settings in the project explorer,
// the files assigned to it, the invoice and closing texts of a partial invoice, the address
// indicators of the work toolbar with the project's data behind their corner, and the
// purchase-order overview of a position.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "Controll.h"
#include "ControllKeys.h"
#include "GetFir_Para.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "VAccess.h"
#include "documents/core/DocPrintRun.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/GrandTotalBand.h"
#include "editor/forms/LotBand.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/TextBand.h"
#include "editor/forms/TitleBand.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/WKFormController.h"

namespace editor {

namespace {

const QString kCaption = QStringLiteral("Dokumenten-Editor");
// The corner of Panel4 a right press opens the project's data from.
constexpr int kInfoCorner = 10;
// The room a new invoice text needs below its place before it goes to the next page.
constexpr int kFreeTextRoom = 20;
const QColor kLime(0, 255, 0);
const QColor kNavy(0, 0, 128);

// Panel4: hands its presses to the editor.
class TIndicatorPanel : public QLabel {
 public:
  explicit TIndicatorPanel(QWidget* parent) : QLabel(parent) {}
  std::function<void(Qt::MouseButton, const QPoint&)> OnMouseDown;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (OnMouseDown) OnMouseDown(event->button(), event->position().toPoint());
    QLabel::mousePressEvent(event);
  }
};

// A style sheet: the toolbar's style would paint over a palette colour.
void ColourPanel(QLabel& panel, const QColor& colour) {
  panel.setStyleSheet(
      QStringLiteral("QLabel { background-color: %1; color: %2; border: 1px solid gray; }")
          .arg(colour.name(), kNavy.name()));
}

QColor ButtonFace() {
  return QApplication::palette().color(QPalette::Button);
}

using projects::fields::Trimmed;

}  // namespace

void TPageEditor::ConnectPropertiesCommands() {
  // Panel4 stands behind "Dokumente".
  auto* panel = new TIndicatorPanel(workToolbar_);
  panel->setObjectName(QStringLiteral("Panel4"));
  panel->setFixedSize(25, 22);
  panel->setAlignment(Qt::AlignCenter);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  panel->OnMouseDown = [this](Qt::MouseButton button, const QPoint& at) {
    Panel4MouseDown(button, at);
  };
  panel4_ = panel;
  const QList<QAction*> bar = workToolbar_->actions();
  const qsizetype doc = bar.indexOf(actions_.value(QStringLiteral("TButtonDoc")));
  QAction* before = doc >= 0 && doc + 1 < bar.size() ? bar[doc + 1] : nullptr;
  actions_.insert(QStringLiteral("Panel4"), workToolbar_->insertWidget(before, panel));
  ClearPanel4();

  connect(Button("TButtonProjekt"), &QToolButton::clicked, this, [this] { TButtonProjektClick(); });
  if (services_.ShowExplorer) MarkCommandBuilt(QStringLiteral("TButtonProjekt"));
  connect(Button("TButtonDoc"), &QToolButton::clicked, this, [this] { TButtonDocClick(); });
  if (services_.ShowDocuments) MarkCommandBuilt(QStringLiteral("TButtonDoc"));

  // The invoice text joins the text menu; its closing text makes the invoice's end text in a
  // down-payment invoice and a closing-text band in every other document.
  if (QMenu* menu = Button("TButtonText")->menu()) {
    QAction* closing = menu->findChild<QAction*>(QStringLiteral("miAbschlusstext"));
    auto* invoice = new QAction(QStringLiteral("Rechnungstext"), menu);
    invoice->setObjectName(QStringLiteral("miRechnungstext"));
    invoice->setVisible(false);
    menu->insertAction(closing, invoice);
    connect(invoice, &QAction::triggered, this,
            [this] { miRechnungstextClick(QStringLiteral("miRechnungstext")); });
    if (closing) {
      disconnect(closing, &QAction::triggered, this, nullptr);
      connect(closing, &QAction::triggered, this, [this] {
        if (DocKind == dtAbschlagsrechnung)
          miRechnungstextClick(QStringLiteral("miAbschlusstext"));
        else
          TButtonTextClick(QStringLiteral("miAbschlusstext"));
      });
    }
  }

  SetKeyCommand(int(Qt::Key_B) | int(Qt::ControlModifier), [this] { ShowOrderOverview(); });
}

void TPageEditor::ShowInvoiceTextItems(bool reduced) {
  QMenu* menu = Button("TButtonText")->menu();
  if (!menu) return;
  const auto show = [menu](const char* name, bool on) {
    if (auto* item = menu->findChild<QAction*>(QLatin1String(name))) item->setVisible(on);
  };
  show("miRechnungstext", reduced);
  show("miVortext", !reduced);
  show("miZwischentext", !reduced);
}

// ---- Project properties

void TPageEditor::TButtonProjektClick() {
  if (!HasDocument() || !services_.ShowExplorer) return;
  TVAccess& fkt = FKT_Erf();
  if (IsNewProject || fkt.Position() == 0) {
    CurrentMessageService().Show(
        MessageKind::Information, kCaption,
        QStringLiteral("Die Projektübersicht kann noch nicht aufgerufen "
                       "werden!\rDas Projekt ist noch nicht gespeichert!"));
    return;
  }
  if (PageToShow == 1)
    if (TWKFirstPage* first = FirstPage()) first->SaveAdress();
  if (const int status = StoreHeadRecord(); status != 0) {
    LastStatus = status;
    ShowError(ProjectStoreFailedText(status));
    return;
  }
  const uint32_t position = fkt.Position();
  ProjectPos = position;
  // The explorer writes the head record with a plain update: the editor's lock would refuse it.
  // The lock is taken again below, whatever the explorer did.
  fkt.Unlock();
  const auto reread = qScopeGuard([this, &fkt, position] {
    fkt.SetPosition(position);
    if (const int16_t status = fkt.GetDirect(kHeadLockBias); status != 0) {
      LastStatus = status;
      ShowError(print::ProjectReadFailedMessage(status));
      return;
    }
    if (auto* first = dynamic_cast<TWKFirstPage*>(activePage_.data()))
      first->AssignData(&fkt, &stream_, &POS_Erf());
    else if (auto* next = dynamic_cast<TWKNextPage*>(activePage_.data()))
      next->AssignData(&fkt, &stream_, &POS_Erf(), PageToShow);
    else if (activePage_)
      activePage_->AssignData(&fkt, &stream_, &POS_Erf());
    OpenProjectValues().PositionStep =
        std::max<int>(1, int(projects::fields::Whole(fkt, "POSABSTAND")));
    if (activePage_)
      for (TWKCustomBand* band : std::as_const(activePage_->Bands))
        if (auto* sum = dynamic_cast<TWKGSumBand*>(band)) {
          sum->SetDiscountPercent(projects::fields::Real(fkt, "GRRABATT1"));
          sum->Refresh();
          break;
        }
    ShowExtendedAddress();
    ShowInvoiceAddress();
  });
  try {
    services_.ShowExplorer(*this, position, int(DocKind));
  } catch (const std::exception& error) {
    ShowError(QString::fromUtf8(error.what()));
  }
}

// ---- Panel4

TVAccess* TPageEditor::AddressView() {
  if (adl_) return adl_.get();
  if (!services_.Controll) return nullptr;
  auto view = std::make_unique<TVAccess>("rADR");
  view->SetTableName("ADR_Table");
  if (!services_.Controll->OpenTable(kTableAddress, *view)) return nullptr;
  adl_ = std::move(view);
  return adl_.get();
}

void TPageEditor::ClearPanel4() {
  if (!panel4_) return;
  panel4_->clear();
  ColourPanel(*panel4_, ButtonFace());
}

void TPageEditor::ShowExtendedAddress() {
  HasExtendedAddress = false;
  if (!panel4_) return;
  ColourPanel(*panel4_, ButtonFace());
  TVAccess* adr = AddressView();
  if (!adr) return;
  adr->SetIndexNumber(0);
  adr->Clear();
  adr->SetFieldValue("KZ", std::string("P"));
  adr->SetFieldValue("KONTO", Trimmed(FKT_Erf(), "KEY").toStdString());
  // Without an accounting client the explorer files it under the first one.
  adr->SetFieldValue("INDEX", int64_t(services_.Controll->Firm().Settings.FibuMandant > 0
                                          ? services_.Controll->Firm().Settings.FibuMandant
                                          : 1));
  if (adr->GetEqual() == 0) {
    HasExtendedAddress = true;
    ColourPanel(*panel4_, kLime);
  }
}

void TPageEditor::ShowInvoiceAddress() {
  HasInvoiceAddress = false;
  if (!panel4_) return;
  TVAccess& fkt = FKT_Erf();
  const QString account = Trimmed(fkt, "KONTO");
  bool isNumber = false;
  int recAnsch = Trimmed(fkt, "RECANSCH").toInt(&isNumber);
  if (!isNumber) recAnsch = 0;
  if (recAnsch <= 0) {
    panel4_->clear();
    return;
  }
  bool found = false;
  if (TVAccess* adr = AddressView()) {
    adr->SetIndexNumber(0);
    adr->Clear();
    adr->SetFieldValue("KZ", std::string("R"));
    adr->SetFieldValue("KONTO", account.toStdString());
    adr->SetFieldValue("INDEX", int64_t(recAnsch));
    found = adr->GetEqual() == 0;
  }
  HasInvoiceAddress = found;
  panel4_->setText(found ? QStringLiteral("R") : QStringLiteral("(R)"));
}

void TPageEditor::Panel4MouseDown(Qt::MouseButton button, const QPoint& at) {
  if (button != Qt::RightButton || at.x() > kInfoCorner || at.y() > kInfoCorner) return;
  if (HasDocument()) ShowProjectInfo();
}

TInfo* TPageEditor::ProjectInfoWindow() const {
  return info_.data();
}

void TPageEditor::ShowProjectInfo() {
  if (!info_) {
    info_ = new TInfo(this);
    info_->setObjectName(QStringLiteral("Info"));
    info_->setWindowTitle(QStringLiteral("Hinweis"));
    info_->setWindowModality(Qt::ApplicationModal);
  }
  TVAccess& fkt = FKT_Erf();
  info_->InfoBox->clear();
  info_->InfoBox->append(QStringLiteral("KommNr: ") + Trimmed(fkt, "KEY"));
  info_->InfoBox->append(QStringLiteral("Kunde: ") + Trimmed(fkt, "KONTO"));
  info_->InfoBox->append(QStringLiteral("Kennz.: ") + Trimmed(fkt, "KENNZ"));
  info_->InfoBox->append(QStringLiteral("TRechnr.: ") + Trimmed(fkt, "TRECHNR"));
  info_->InfoBox->append(QStringLiteral("Gaeb-OZ: ") + Trimmed(fkt, "GAEB_OS"));
  info_->show();
}

// ---- Invoice text and closing text

TWKCustomBand* TPageEditor::InvoiceTextAnchor() {
  if (TWKCustomBand* active = GetActiveBand(false)) return active;
  if (!activePage_) return nullptr;
  for (qsizetype i = activePage_->Bands.size() - 1; i >= 0; --i) {
    TWKCustomBand* band = activePage_->Bands[i];
    if (dynamic_cast<TWKLosBand*>(band) || dynamic_cast<TWKPosBand*>(band) ||
        dynamic_cast<TWKTitelBand*>(band) || dynamic_cast<TWKTextBand*>(band) ||
        dynamic_cast<TWKFreeTextBand*>(band))
      return band;
  }
  return nullptr;
}

bool TPageEditor::FocusFreeText(bool endText) {
  if (!activePage_) return false;
  for (TWKCustomBand* band : std::as_const(activePage_->Bands))
    if (auto* text = dynamic_cast<TWKFreeTextBand*>(band); text && text->IsEndtext() == endText) {
      if (text->isEnabled()) FocusBand(text);
      return true;
    }
  return false;
}

void TPageEditor::miRechnungstextClick(const QString& senderName) {
  if (!activePage_ || !pageSizes_) return;
  const bool endText = senderName == u"miAbschlusstext";
  if (!endText && senderName != u"miRechnungstext") return;
  try {
    QPointer<TWKCustomBand> q = InvoiceTextAnchor();
    if (FocusFreeText(endText)) return;
    if (endText && !dynamic_cast<TWKGSumBand*>(q.data())) {
      // The end text follows the grand total on the last page.
      PageOKTerminate();
      const int last = std::max(1, LastPage());
      if (PageToShow != last) ShowPage(last);
      q = nullptr;
      if (activePage_)
        for (TWKCustomBand* band : std::as_const(activePage_->Bands))
          if (dynamic_cast<TWKGSumBand*>(band)) {
            FocusBand(band);
            q = band;
            break;
          }
      if (!q) q = InvoiceTextAnchor();
    }
    if (!activePage_) return;
    workToolbar_->setFocus();
    LeaveBand(q);
    if (q)
      MarkInsertionPoint(q);
    else
      activePage_->InsertIndex = int16_t(activePage_->Bands.size());
    const int body = pageSizes_->BodyHeight();
    const int insertTop = activePage_->InsertTop;
    const int insertHeight = activePage_->InsertHeight;

    RestartPending = true;
    auto* band = new TWKFreeTextBand(activePage_, pageSizes_.get(), endText);
    band->move(0, insertTop + insertHeight);
    band->ApplyScale();
    if (TVAccess* rich = View("POSTXTRTF")) rich->Clear();
    band->LoadText(View("POSTXT_Erf"), 0, DocKey, &FKT_Erf(), View("POSTXT_Erf"), View("PTX_ERF"),
                   View("POSTXTRTF"));
    band->TeilRecNr = TeilRecNr;
    TakeInsertedBand(band, btFreeText);
    activePage_->Renumber();
    activePage_->LayoutBands();
    BandCount = activePage_->BandCount();
    FocusBand(band);
    QPointer<TWKCustomBand> inserted = band;
    // Leaving the band writes its record.
    LeaveBand(inserted);
    const int own = inserted ? inserted->Selbst : 0;

    if (body < insertTop + insertHeight + kFreeTextRoom) {
      if (inserted && !inserted->Inactive) LeaveBand(inserted);
      QCoreApplication::processEvents();
      TButtonNextClick(nullptr);
    }
    RestartPending = true;
    RestartLayout();
    ZoomWorkSizeClick();
    if (own != 0) SetActiveBandOfs(own);
  } catch (const std::exception& error) {
    ShowError(QString::fromUtf8(error.what()));
  }
}

// ---- Documents

void TPageEditor::TButtonDocClick() {
  if (!HasDocument() || !services_.ShowDocuments) return;
  TVAccess& fkt = FKT_Erf();
  TDocZuOrdInput input;
  input.Kind = u'F';
  input.Account = Trimmed(fkt, "KONTO");
  input.SearchTerm = Trimmed(fkt, "KUNDENKEY");
  input.Project = Trimmed(fkt, "KEY");
  for (const char* name : {"ANREDE", "BEZEICHN", "BRANCHE", "POSTFACH", "STRASSE", "ORT"})
    input.AddressLines << Trimmed(fkt, name);
  input.Site = Trimmed(fkt, "BAUSTELLE");
  for (const char* name : {"BETR1", "BETR2", "BETR3", "BETR4", "BETR5"})
    input.Subject << Trimmed(fkt, name);
  if (services_.Controll) input.DefaultFolder = services_.Controll->GetFirmPath(5);
  try {
    services_.ShowDocuments(*this, input);
  } catch (const std::exception& error) {
    ShowError(QString::fromUtf8(error.what()));
  }
}

// ---- Order overview

void TPageEditor::ShowOrderOverview() {
  if (!services_.ShowOrderOverview || !HasDocument()) return;
  // The active position's own record, not whatever the view read last.
  auto* band = dynamic_cast<TWKPosBand*>(GetActiveBand(false));
  if (!band || band->Selbst <= 0) return;
  TVAccess& pos = POS_Erf();
  pos.SetPosition(uint32_t(band->Selbst));
  if (const int16_t status = pos.GetDirect(); status != 0) {
    ShowError(QStringLiteral("Die Position konnte nicht gelesen werden (Status %1).").arg(status));
    return;
  }
  services_.ShowOrderOverview(*this, OpenProjectValues().EditorProjectNo, Trimmed(pos, "LOSNR"),
                              Trimmed(pos, "TITELNR"), Trimmed(pos, "POSNR"));
}

}  // namespace editor
