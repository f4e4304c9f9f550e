#include "documents/forms/PrintSelection.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QTextEdit>
#include <QVBoxLayout>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "FormPosi.h"
#include "KeyboardEdits.h"
#include "MessageService.h"
#include "VAccess.h"
#include "documents/forms/DocPrint.h"
#include "projectdata/core/DocSearchInfo.h"
#include "projectdata/core/EditorState.h"
#include "projectdata/core/FieldReads.h"

namespace print {

namespace {

constexpr int kSearchHeight = 46;
constexpr int kBottomHeight = 36;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 26;
constexpr int kInfoWidth = 240;

using projects::fields::Text;
using projects::fields::Whole;

uint32_t CurrentRowPosition(const TBTR_ListBox& list) {
  const int line = list.CurrentLine();
  const std::vector<TListRow>& rows = list.Rows();
  if (line < 0 || line >= int(rows.size())) return 0;
  return rows[size_t(line)].Position;
}

}  // namespace

QString InfoPanelText(const TVAccess& project, const TInfoPanelRules& rules) {
  QStringList lines;
  lines << QStringLiteral("Projekt-Nr   Kunden-Nr:");
  lines << Text(project, "KEY") + QString(9, u' ') + Text(project, "KONTO");
  if (rules.date) lines << QStringLiteral("Datum: ") + Text(project, "DATUM");
  const auto optional = [&](const QString& label, const char* field) {
    const QString value = Text(project, field).trimmed();
    if (!value.isEmpty()) lines << label + value;
    return !value.isEmpty();
  };
  optional(QStringLiteral("Angebotsnr.: "), "ANGEBOTSNR");
  optional(QStringLiteral("Auftragsnr.: "), "AUFTRAGSNR");
  if (rules.invoice && optional(QStringLiteral("Rechnungsnr: "), "RECHNNR")) {
    if (const double day = docsearch::InvoiceDay(project); day != 0)
      lines << QStringLiteral("Rechn.Datum: ") + docsearch::DayText(day);
  }
  if (rules.partial) {
    if (const int next = int(Whole(project, "TRECHNR")); next > 1)
      lines << QStringLiteral("Teilrech.Nr.: ") + QString::number(next - 1);
  }
  const QString underline(rules.underscoreLine, u'_');
  lines << underline << QStringLiteral("Adresse:     ");
  lines << Text(project, "BEZEICHN") << Text(project, "STRASSE") << Text(project, "ORT");
  lines << underline;
  if (rules.site) lines << QStringLiteral("Baustelle: ") + Text(project, "BAUSTELLE");
  lines << QStringLiteral("Betreff  :   ");
  QString subject;
  for (const char* field : {"BETR1", "BETR2", "BETR3", "BETR4", "BETR5"})
    subject += Text(project, field);
  lines << subject;
  return lines.join(u'\n');
}

// ---- The family

TPrintSelection::TPrintSelection(const TSelectionMember& member, TPrintSelectionServices services,
                                 QWidget* parent)
    : QWidget(parent), member_(member), services_(std::move(services)) {
  setObjectName(QLatin1String(member_.name));
  setWindowTitle(QString::fromUtf8(member_.caption));
  setAttribute(Qt::WA_DeleteOnClose);
  setMinimumSize(member_.minWidth, member_.minHeight);
  resize(sizeHint());
  TForm_Controll& controll = *services_.Controll;
  position_ = new TFormPosition(this);
  position_->setObjectName(QStringLiteral("FormPosition1"));
  position_->SetIniFileName(UserSettingsIniFile(controll.Environment().UserSettingsDir));
  position_->SetBereich(QString::fromLatin1(member_.section));
  const auto projectView = [&controll](const char* name) {
    auto view = std::make_unique<TVAccess>(name);
    view->SetTableName("FKT_Table");
    controll.OpenTable(kTableProject, *view);
    return view;
  };
  upperView_ = projectView(member_.upperView);
  if (member_.lowerView) lowerView_ = projectView(member_.lowerView);
  BuildWidgets();

  Hooks.RunPrint = [this](const QString& kind, uint32_t position, int partialNo, int copies) {
    TDocPrint dialog(*services_.Controll, this,
                     TDocFirmSettings::FromFirm(services_.Controll->Firm().Settings),
                     services_.DocPrint);
    dialog.SetDocument(position, kind, partialNo, 0);
    if (copies > 0)
      if (auto* field = dialog.findChild<QSpinBox*>(QStringLiteral("ExSpinEdit")))
        field->setValue(copies);
    dialog.exec();
  };
  Hooks.RunHandOver = services_.HandOver;
  Hooks.ShowHint = [this](const QString& hint) {
    QStatusTipEvent tip(hint);
    QCoreApplication::sendEvent(window(), &tip);
  };
}

TPrintSelection::~TPrintSelection() {
  // The lists go before the views they page through.
  if (upper_) upper_->SetBTR_Access(nullptr);
  if (lower_) lower_->SetBTR_Access(nullptr);
  if (upperView_) upperView_->Close();
  if (lowerView_) lowerView_->Close();
}

void TPrintSelection::BuildWidgets() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  searchPanel_ = new QWidget(this);
  searchPanel_->setObjectName(QStringLiteral("SearchPanel"));
  searchPanel_->setFixedHeight(kSearchHeight);
  const auto label = [this](const QString& text) {
    auto* l = new QLabel(text, searchPanel_);
    return l;
  };
  kommNrLabel_ = label(QStringLiteral("Projektnummer"));
  nameLabel_ = label(QStringLiteral("Kunde"));
  siteLabel_ = label(QStringLiteral("Baustelle"));
  const auto field = [this](const char* name, int length, const char* hint, int key) {
    auto* e = new TWKEdit97(searchPanel_);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(length);
    // "|text": no short hint, the text goes to the status line.
    e->setStatusTip(QString::fromUtf8(hint).section(u'|', 1));
    e->installEventFilter(this);
    connect(e, &QLineEdit::textChanged, this, [this, e, key] { SucheFKT(key, e->text()); });
    e->OnReturn = [this] { upper_->SetFocus(); };
    return e;
  };
  kommNr_ = field("SFKTKommNr", 10, "|Suchen nach Kommissions-Nummer    RETURN = Auswahlliste",
                  kKeyNumber);
  name_ = field("SFKTName", 30, "|Suchen nach Kundenname    RETURN = Auswahlliste", kKeyCustomer);
  site_ = field("SFKTBaustelle", 30, "|Suchen nach Baustelle    RETURN = Auswahlliste", kKeySite);
  layout->addWidget(searchPanel_);

  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  middle->setSpacing(0);
  listColumn_ = new QWidget(this);
  auto* column = new QVBoxLayout(listColumn_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const auto list = [this, column](const char* name, TVAccess& view) {
    auto* l = new TBTR_ListBox(listColumn_);
    l->Firm = services_.Controll ? &services_.Controll->Firm().Settings : nullptr;
    l->setObjectName(QLatin1String(name));
    l->SetListKind('A');
    l->SetBTR_Access(&view);
    l->OnClick = [this](TBTR_ListBox& sender) { ListClicked(sender); };
    column->addWidget(l, 1);
    return l;
  };
  const auto caption = [this, column](const char* name, const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), listColumn_);
    l->setObjectName(QLatin1String(name));
    l->setContentsMargins(4, 2, 4, 2);
    column->addWidget(l);
    return l;
  };
  if (member_.upperCaption) upperCaption_ = caption("FKTListeCaption", member_.upperCaption);
  upper_ = list("FKTListe", *upperView_);
  if (lowerView_) {
    lowerCaption_ = caption("AufListeCaption", member_.lowerCaption);
    lower_ = list("AufListe", *lowerView_);
    // The upper list only knows Escape; the lower one chooses.
    upper_->OnKeyDown = [this](QWidget*, int& key, Qt::KeyboardModifiers) {
      if (key == Qt::Key_Escape) kommNr_->setFocus();
    };
    lower_->OnKeyDown = upper_->OnKeyDown;
    lower_->OnDblClick = [this](TBTR_ListBox&) { Output(); };
  } else {
    upper_->OnKeyDown = [this](QWidget*, int& key, Qt::KeyboardModifiers) {
      if (key == Qt::Key_Escape) kommNr_->setFocus();
    };
    upper_->OnDblClick = [this](TBTR_ListBox&) { Output(); };
  }
  middle->addWidget(listColumn_, 1);
  info_ = new QTextEdit(this);
  info_->setObjectName(QStringLiteral("InfoEdit"));
  info_->setReadOnly(true);
  info_->setFixedWidth(kInfoWidth);
  info_->setFocusPolicy(Qt::NoFocus);
  middle->addWidget(info_);
  layout->addLayout(middle, 1);

  bottomPanel_ = new QWidget(this);
  bottomPanel_->setObjectName(QStringLiteral("BottomPanel"));
  bottomPanel_->setFixedHeight(kBottomHeight);
  const auto button = [this](const char* name, const QString& text) {
    auto* b = new QPushButton(text, bottomPanel_);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
  };
  ausgabe_ = button("SBAusgabe", QStringLiteral("&Ausgabe"));
  beenden_ = button("SBBeenden", QStringLiteral("Be&enden  "));
  connect(ausgabe_, &QPushButton::clicked, this, [this] { Output(); });
  connect(beenden_, &QPushButton::clicked, this, [this] { close(); });
  if (member_.handOver != 0) {
    uebernahme_ = button("B_Uebernahme", QStringLiteral("&Übernehmen"));
    connect(uebernahme_, &QPushButton::clicked, this, [this] { TakeOver(); });
  }
  // Without a print for the member there is no output to start.
  ausgabe_->setEnabled(member_.kind != nullptr ||
                       (member_.measurement && services_.PrintMeasurement));
  layout->addWidget(bottomPanel_);
}

void TPrintSelection::AddLeftButton(QWidget* button) {
  if (!button) return;
  button->setParent(bottomPanel_);
  leftButton_ = button;
  button->show();
  LayOut();
}

void TPrintSelection::SetReleasePanel(QWidget* panel) {
  if (!panel) return;
  releasePanel_ = panel;
  panel->setParent(listColumn_);
  auto* column = static_cast<QVBoxLayout*>(listColumn_->layout());
  // The project list keeps its rows; the table below it gets the rest.
  column->setStretchFactor(upper_, 0);
  upper_->setMinimumHeight(120);
  column->addWidget(panel, 2);
  panel->show();
}

void TPrintSelection::LayOut() {
  const int w = width();
  // Search panel: the site field reaches to 10 pixels from the right edge.
  const int fieldY = 20;
  const int fieldH = 22;
  kommNrLabel_->setGeometry(8, 3, 100, 16);
  kommNr_->setGeometry(8, fieldY, 100, fieldH);
  nameLabel_->setGeometry(114, 3, 200, 16);
  name_->setGeometry(114, fieldY, 200, fieldH);
  siteLabel_->setGeometry(320, 3, 200, 16);
  site_->setGeometry(320, fieldY, std::max(40, w - 320 - 10), fieldH);

  // Bottom panel: Beenden right-aligned, Ausgabe left of it, the member's own button left of that.
  const int y = (kBottomHeight - kButtonHeight) / 2;
  const int right = w - member_.buttonMargin;
  beenden_->setGeometry(right - kButtonWidth, y, kButtonWidth, kButtonHeight);
  ausgabe_->setGeometry(right - 2 * kButtonWidth - 4, y, kButtonWidth, kButtonHeight);
  // The take-over shares the place of the output: only one of them is shown at a time.
  if (uebernahme_) uebernahme_->setGeometry(ausgabe_->geometry());
  if (leftButton_) {
    const int bw = std::max(leftButton_->sizeHint().width(), 150);
    leftButton_->setGeometry(ausgabe_->x() - bw - 4, y, bw, kButtonHeight);
  }

  // Two lists: the upper one gets half of what the panels and captions leave.
  if (lower_) {
    int captions = lowerCaption_->sizeHint().height();
    if (member_.upperCaptionCounts) captions += upperCaption_->sizeHint().height();
    const int h = (height() - kBottomHeight - kSearchHeight - captions - 10) / 2;
    upper_->setFixedHeight(std::max(h, 40));
  }
}

QSize TPrintSelection::sizeHint() const {
  return {std::max(member_.minWidth, 760), std::max(member_.minHeight, 420)};
}

void TPrintSelection::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void TPrintSelection::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  FormShow();
}

void TPrintSelection::FormShow() {
  position_->RestorePosition();
  upper_->SetListKind('A');
  if (lower_) lower_->SetListKind('A');
  const auto showFromStart = [](TBTR_ListBox& list, int key) {
    list.BTR_Access()->SetIndexNumber(key);
    list.ShowList(0, QString(), int16_t(key));
  };
  if (member_.upperKeyOnShow) showFromStart(*upper_, member_.upperKeyOnShow);
  if (lower_ && member_.lowerKeyOnShow) showFromStart(*lower_, member_.lowerKeyOnShow);
  if (member_.handOver != 0) ausgabe_->hide();
  if (member_.focusLower && lower_) {
    lower_->SetFocus();
    return;
  }
  if (member_.upperKeyOnShow) {
    // The list shown is kept: the number field counts as entered already.
    lastEntered_ = kommNr_;
    kommNr_->setFocus();
    return;
  }
  kommNr_->setFocus();
  FieldEntered(kommNr_, kKeyNumber);
  if (member_.prefillLastProject) {
    kommNr_->setText(projects::Editor().LetzteKommNr.trimmed());
    kommNr_->selectAll();
  }
}

void TPrintSelection::closeEvent(QCloseEvent* event) {
  position_->SavePosition();
  Closing();
  QWidget::closeEvent(event);
}

bool TPrintSelection::eventFilter(QObject* watched, QEvent* event) {
  auto* field = qobject_cast<TWKEdit97*>(watched);
  if (!field) return QWidget::eventFilter(watched, event);
  const int key = field == kommNr_ ? kKeyNumber : field == name_ ? kKeyCustomer : kKeySite;
  switch (event->type()) {
    case QEvent::FocusIn:
      // Coming back to the window (or from a popup) is no entering.
      if (field != lastEntered_) FieldEntered(field, key);
      break;
    case QEvent::FocusOut: {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        lastEntered_ = nullptr;
      break;
    }
    case QEvent::KeyPress:
      if (field == kommNr_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void TPrintSelection::FieldEntered(TWKEdit97* field, int key) {
  lastEntered_ = field;
  {
    const QSignalBlocker quiet(field);
    field->clear();
  }
  SucheFKT(key, QString());
}

void TPrintSelection::SucheFKT(int key, const QString& text) {
  upper_->SetListKind('A');
  upperView_->SetIndexNumber(key);
  upper_->ShowList(0, text, int16_t(key));
}

bool TPrintSelection::ReadCurrent(TBTR_ListBox& list, TVAccess& view) {
  const uint32_t position = CurrentRowPosition(list);
  if (position == 0) return false;
  view.SetPosition(position);
  if (view.GetDirect() != 0) return false;
  if (&view == upperView_.get()) upperRead_ = position;
  return true;
}

void TPrintSelection::ListClicked(TBTR_ListBox& list) {
  TVAccess& view = &list == lower_ ? *lowerView_ : *upperView_;
  info_->clear();
  if (!ReadCurrent(list, view)) return;
  info_->setPlainText(InfoPanelText(view, member_.info));
  if (lower_) {
    const bool lowerClicked = &list == lower_;
    ausgabe_->setVisible(lowerClicked);
    if (uebernahme_) uebernahme_->setVisible(!lowerClicked);
  }
  ProjectClicked(view);
}

TVAccess* TPrintSelection::OutputProject() {
  TBTR_ListBox& list = lower_ ? *lower_ : *upper_;
  TVAccess& view = lower_ ? *lowerView_ : *upperView_;
  const uint32_t position = CurrentRowPosition(list);
  if (position == 0) return nullptr;
  if (!rereadForOutput_ && !lower_ && upperRead_ == position) return &view;
  return ReadCurrent(list, view) ? &view : nullptr;
}

bool TPrintSelection::BeingEdited(const TVAccess& project) const {
  const QString key = Text(project, "KEY").trimmed();
  if (key.isEmpty()) return false;
  const projects::TOpenProjectValues& open = projects::OpenProjectValues();
  return key == open.EditorProjectNo.trimmed() || key == open.MeasureProjectNo.trimmed();
}

int TPrintSelection::PartialInvoiceNo(TVAccess& project) {
  // `TRechNr` is the next partial invoice to release: the invoice bills up to the last released
  // one, the project quantities when none is.
  return member_.partialFromTRechNr ? std::max(0, int(Whole(project, "TRECHNR")) - 1) : 0;
}

bool TPrintSelection::RunGuarded(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const std::exception& e) {
    CurrentMessageService().Show(MessageKind::Error, windowTitle(), QString::fromUtf8(e.what()));
    return false;
  }
}

void TPrintSelection::Output() {
  if (!ausgabe_->isEnabled()) return;
  if (member_.measurement) {
    TVAccess* project = OutputProject();
    if (!project) return;
    const uint32_t position = project->Position();
    RunGuarded([&] { services_.PrintMeasurement(this, position); });
    return;
  }
  if (!member_.kind) return;
  TVAccess* project = OutputProject();
  if (!project) return;
  const QString key = Text(*project, "KEY").trimmed();
  if (member_.editCheck && BeingEdited(*project)) {
    CurrentMessageService().Show(MessageKind::Information, QString(),
                                 QStringLiteral("Das Projekt \"") + key +
                                     QStringLiteral("\" kann nicht geöffnet werden,\r\n"
                                                    "weil es schon bearbeitet wird."));
    return;
  }
  const int partialNo = PartialInvoiceNo(*project);
  if (partialNo < 0) return;
  const int copies = member_.copies ? int(Whole(*project, "REC_KOPIE")) + 1 : 0;
  const uint32_t position = project->Position();
  const QString kind = QString::fromLatin1(member_.kind);
  if (!RunGuarded([&] {
        if (Hooks.RunPrint) Hooks.RunPrint(kind, position, partialNo, copies);
      }))
    return;
  if (member_.searchAgainAfterPrint) {
    SucheFKT(kKeyNumber, key);
    info_->clear();
    if (ReadCurrent(*upper_, *upperView_))
      info_->setPlainText(InfoPanelText(*upperView_, member_.info));
  }
}

void TPrintSelection::TakeOver() {
  if (member_.handOver == 0) return;
  TVAccess& project = *upperView_;
  if (!ReadCurrent(*upper_, project)) return;
  const auto mode = projects::HandOverMode(member_.handOver);
  if (mode == projects::HandOverMode::Order) {
    if (BeingEdited(project)) {
      const QString text = QStringLiteral("Projekt: ") + Text(project, "KEY").trimmed() +
                           QStringLiteral(" wird bearbeitet!");
      if (Hooks.ShowHint) Hooks.ShowHint(text);
      CurrentMessageService().Show(MessageKind::Information, QString(), text);
      return;
    }
    if (!Text(project, "AUFTRAGSNR").trimmed().isEmpty()) {
      CurrentMessageService().Show(
          MessageKind::Information, QStringLiteral("HINWEIS"),
          QStringLiteral("Dieses Angebot wurde schon zum Auftrag übernommen"));
      return;
    }
  } else if (!Text(project, "RECHNNR").trimmed().isEmpty()) {
    CurrentMessageService().Show(
        MessageKind::Information, QStringLiteral("HINWEIS"),
        QStringLiteral("Dieses Dokument wurde schon zur Rechnung übernommen"));
    return;
  }
  if (!RunGuarded([&] {
        if (Hooks.RunHandOver) Hooks.RunHandOver(project, mode);
      }))
    return;
  if (mode == projects::HandOverMode::Order) upper_->ResetStartKey();
  lower_->ResetStartKey();
}

// ---- The members

namespace {

const TSelectionMember kAngebotdruck{.name = "Angebotdruck",
                                     .caption = "Angebote drucken",
                                     .section = "ANGDruck",
                                     .minHeight = 203,
                                     .upperView = "FKTS",
                                     .kind = "Angebot",
                                     .editCheck = true,
                                     .copies = true};

const TSelectionMember kAuftragdruck{.name = "Auftragdruck",
                                     .caption = "Auftragsbestätigung übernehmen / drucken",
                                     .section = "Auftragdruck",
                                     .minHeight = 325,
                                     .upperView = "FKTSS",
                                     .lowerView = "FKTAUF",
                                     .upperCaption = "Angebote",
                                     .lowerCaption = "Aufträge",
                                     .kind = "Auftrag",
                                     .editCheck = true,
                                     .copies = true,
                                     .handOver = 1,
                                     .upperKeyOnShow = TPrintSelection::kKeyNumber,
                                     .lowerKeyOnShow = 2};

const TSelectionMember kLieferscheindruck{.name = "Lieferscheindruck",
                                          .caption = "Lieferscheine drucken",
                                          .section = "SearchFkt",
                                          .upperView = "FKTDrLief",
                                          .kind = "Lieferschein",
                                          .editCheck = true,
                                          .copies = true,
                                          .prefillLastProject = true,
                                          .info = {.underscoreLine = 21}};

const TSelectionMember kRechnungsdruck{.name = "Rechnungsdruck",
                                       .caption = "Rechnung übernehmen / drucken",
                                       .section = "Rechnungsdruck",
                                       .minHeight = 325,
                                       .upperView = "FKTReS",
                                       .lowerView = "FKTRE",
                                       .upperCaption = "Angebote / Aufträge",
                                       .lowerCaption = "Rechnungen",
                                       .kind = "Rechnung",
                                       .partialFromTRechNr = true,
                                       .handOver = 3,
                                       .upperKeyOnShow = TPrintSelection::kKeyNumber,
                                       .lowerKeyOnShow = 3,
                                       .upperCaptionCounts = false,
                                       .focusLower = true,
                                       .info = {.date = false, .invoice = false}};

const TSelectionMember kTeilRedruck{.name = "TeilRedruck",
                                    .caption = "Teilrechnungen freigeben / drucken",
                                    .section = "TeilRedruck",
                                    .minHeight = 360,
                                    .minWidth = 600,
                                    .upperView = "FKTTrS",
                                    .kind = "TeilRechnung",
                                    .upperKeyOnShow = 2,
                                    .buttonMargin = 5,
                                    .info = {.partial = true}};

// The measurement print asks for its output type itself and is started without an editing check.
const TSelectionMember kAufmassdruck{.name = "Aufmassdruck",
                                     .caption = "Aufmaße drucken",
                                     .section = "MasDruck",
                                     .upperView = "FKTM",
                                     .measurement = true};

const TSelectionMember kDirektReDruck{.name = "DirektReDruck",
                                      .caption = "Direktrechnung drucken",
                                      .section = "SearchAGB",
                                      .upperView = "FKTDrd",
                                      .kind = "Rechnung",
                                      .copies = true,
                                      .searchAgainAfterPrint = true,
                                      .info = {.site = false}};

}  // namespace

TAngebotdruck::TAngebotdruck(TPrintSelectionServices services, QWidget* parent)
    : TPrintSelection(kAngebotdruck, std::move(services), parent) {}

TAuftragdruck::TAuftragdruck(TPrintSelectionServices services, QWidget* parent)
    : TPrintSelection(kAuftragdruck, std::move(services), parent) {}

TLieferscheindruck::TLieferscheindruck(TPrintSelectionServices services, QWidget* parent)
    : TPrintSelection(kLieferscheindruck, std::move(services), parent) {}

TRechnungsdruck::TRechnungsdruck(TPrintSelectionServices services, QWidget* parent)
    : TPrintSelection(kRechnungsdruck, std::move(services), parent) {}

TAufmassdruck::TAufmassdruck(TPrintSelectionServices services, QWidget* parent)
    : TPrintSelection(kAufmassdruck, std::move(services), parent) {}

TDirektReDruck::TDirektReDruck(TPrintSelectionServices services, QWidget* parent)
    : TPrintSelection(kDirektReDruck, std::move(services), parent) {}

TTeilRedruck::TTeilRedruck(TPrintSelectionServices services,
                           const TTeilRedruckReleaseFactory& release, QWidget* parent)
    : TPrintSelection(kTeilRedruck, std::move(services), parent) {
  // The release panel's buffer may hold a released number not yet written.
  rereadForOutput_ = false;
  if (!release) return;
  release_ = release(this);
  SetReleasePanel(release_.panel);
  AddLeftButton(release_.nextButton);
}

void TTeilRedruck::ProjectClicked(TVAccess& project) {
  if (release_.ProjectClicked) release_.ProjectClicked(project);
}

int TTeilRedruck::PartialInvoiceNo(TVAccess& project) {
  if (release_.PartialInvoiceToPrint) return release_.PartialInvoiceToPrint(project);
  // Without the release table: the last released partial invoice.
  const int last = int(Whole(project, "TRECHNR")) - 1;
  return last >= 1 ? last : -1;
}

void TTeilRedruck::Closing() {
  if (release_.Closing) release_.Closing(UpperView());
}

}  // namespace print
