/*
 * Shows the document tree of one project in a modal dialog and opens its documents. The
 * constructor opens the record views, then gives the tree its views, settings and callbacks;
 * showing the window runs FormShow, which places it and builds the tree for ProjectNumber. A
 * double click on a project document comes back from the tree through ShowDirectDocument, which
 * reads the project by its position and runs the direct view. viewsOpen_ guards both building and
 * direct viewing, as both need the records.
 */
#include "projects/forms/ProjektTreeForm.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "Controll.h"
#include "ControllTables.h"
#include "FormPosi.h"
#include "MessageService.h"
#include "VAccess.h"
#include "documents/core/DocViewDirect.h"
#include "projectdata/core/FieldReads.h"
#include "projects/core/ProjectTreeBuilder.h"

namespace {

const QString kCaption = QStringLiteral("Projektübersicht");
const QString kPlacement = QStringLiteral("ProjektTree");
constexpr int kMinWidth = 400;
constexpr int kMinHeight = 300;
constexpr int kCloseMargin = 10;

// The record views of the window, in the order of kViews.
enum ViewIndex {
  kFKTP,
  kLOSP,
  kTITELP,
  kPOSP,
  kTEXTPOSP,
  kPOSTXTP,
  kPOSTXTRTFP,
  kZAHLP,
  kDEBP,
  kDOCP,
  kMATP,
  kSTKP,
  kBKOP,
};

struct ViewTable {
  TableId table;
  const char* name;
};

// Must keep the order of ViewIndex, since View() takes the enum value as the index into views_:
// kBKOP is 12 and reaches the thirteenth entry. A new table needs its place in both lists.
constexpr ViewTable kViews[] = {
    {kTableProject, "FKTP"},
    {kTableLot, "LOSP"},
    {kTableTitle, "TITELP"},
    {kTablePosition, "POSP"},
    {kTablePositionLines, "TEXTPOSP"},
    {kTablePositionText, "POSTXTP"},
    {kTablePositionTextRich, "POSTXTRTFP"},
    {kTableInvoiceLine, "ZAHLP"},
    {kTableCustomer, "DEBP"},
    {kTableCorrespondence, "DOCP"},
    {kTableMaterial, "MATP"},
    {kTablePositionParts, "STKP"},
    {kTableOrderHead, "BKOP"},
};

struct TextModeButton {
  const char* caption;
  char mode;
};

// The index here is also the button's id in textModes_, which TextMode() uses to get back to the
// letter.
constexpr TextModeButton kTextModes[] = {
    {"&Kurztext ", 'K'},
    {"&Langtext", 'L'},
    {"&Alles      ", 'B'},
};

}  // namespace

TProjektTreeForm::TProjektTreeForm(TForm_Controll& controll, QWidget* parent,
                                   print::TReportOutput* output)
    : QDialog(parent), controll_(controll), output_(output) {
  setObjectName(QStringLiteral("ProjektTreeForm"));
  setWindowTitle(kCaption);
  setModal(true);
  setMinimumSize(kMinWidth, kMinHeight);
  resize(520, 440);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  tree_ = new TProjectTreeView(projects::ProjectTreeVariant::kTreeWindow, this);
  layout->addWidget(tree_, 1);

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(4, 4, kCloseMargin, 4);

  auto* header = new QWidget(panel);
  header->setObjectName(QStringLiteral("KLAText"));
  header->setToolTip(
      QStringLiteral("Projekt anzeigen mit Kurztext oder Langtext oder Kurz- und Langtext?"));
  auto* sections = new QHBoxLayout(header);
  sections->setContentsMargins(0, 0, 0, 0);
  sections->setSpacing(0);
  textModes_ = new QButtonGroup(this);
  textModes_->setExclusive(true);
  for (int i = 0; i < int(std::size(kTextModes)); ++i) {
    auto* button = new QPushButton(QString::fromLatin1(kTextModes[i].caption), header);
    button->setObjectName(QStringLiteral("KLAText%1").arg(i));
    button->setCheckable(true);
    // Qt makes a dialog's push buttons auto-default, so without this the Enter key could press one
    // of them.
    button->setAutoDefault(false);
    button->setToolTip(header->toolTip());
    textModes_->addButton(button, i);
    sections->addWidget(button);
  }
  // Starts with id 2, the mode 'B'.
  textModes_->button(2)->setChecked(true);
  row->addWidget(header);
  row->addStretch(1);

  closeButton_ = new QPushButton(QStringLiteral("Be&enden"), panel);
  closeButton_->setObjectName(QStringLiteral("TButtonESC"));
  closeButton_->setFlat(true);
  closeButton_->setAutoDefault(false);
  closeButton_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  // The glyph stands right of the caption.
  closeButton_->setLayoutDirection(Qt::RightToLeft);
  connect(closeButton_, &QPushButton::clicked, this, [this] { TButtonESCClick(); });
  row->addWidget(closeButton_);
  layout->addWidget(panel);

  // Has to come before the View() calls below, which index into views_. OpenViews adds an entry
  // for each table even when one fails to open, so these indexes exist in either case.
  viewsOpen_ = OpenViews();
  projects::ProjectTreeViews views;
  views.project = &View(kFKTP);
  views.orderHeads = &View(kBKOP);
  tree_->SetViews(views);
  // FirmPaths counts from zero, so index 4 is the fifth firm path. BuildProjectTree passes the
  // same pair to the builder.
  tree_->SetSettings({controll_.Environment().RootDir, controll_.FirmSettings().FirmPaths[4]});
  ProjectTreeServices& services = tree_->Services();
  services.TextMode = [this] { return TextMode(); };
  services.ShowDirectDocument = [this](const QString& kind, int partialNo, QChar mode,
                                       uint32_t position) {
    ShowDirectDocument(kind, partialNo, mode, position);
  };
}

TProjektTreeForm::~TProjektTreeForm() {
  for (const auto& view : views_)
    if (view->Active()) view->Close();
}

// Goes on after a failure, because leaving a view out would shift the later ones away from their
// ViewIndex. One failed table is enough to make the result false.
bool TProjektTreeForm::OpenViews() {
  bool opened = true;
  for (const ViewTable& t : kViews) {
    auto view = std::make_unique<TVAccess>(t.name);
    if (const TTableDef* def = TControllTables::TableDef(t.table))
      view->SetTableName(def->DdfTable);
    if (!controll_.OpenTable(t.table, *view) || !view->Active()) opened = false;
    views_.push_back(std::move(view));
  }
  return opened;
}

QChar TProjektTreeForm::TextMode() const {
  // checkedId() is -1 when no button is checked; max turns that into 0, the mode 'K'.
  const int id = std::max(0, textModes_->checkedId());
  return QChar(QLatin1Char(kTextModes[id].mode));
}

void TProjektTreeForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example after minimizing; they must
  // not build the tree again.
  if (!event->spontaneous()) FormShow();
}

void TProjektTreeForm::FormShow() {
  // The placement is applied on the first showing only. placed_ also tells done() that there is a
  // placement to keep.
  if (!placed_) {
    PlaceFromSettings(*this, kPlacement,
                      UserSettingsIniFile(controll_.Environment().UserSettingsDir), false);
    placed_ = true;
  }
  // Emptied before the build, so that a project that is not found does not leave an earlier tree
  // standing.
  tree_->clear();
  BuildProjectTree();
}

void TProjektTreeForm::BuildProjectTree() {
  if (!viewsOpen_) return;
  projects::ProjectTreeViews views;
  views.project = &View(kFKTP);
  views.text = &View(kTEXTPOSP);
  views.lines = &View(kZAHLP);
  views.documents = &View(kDOCP);
  views.orderHeads = &View(kBKOP);
  projects::ProjectTreeBuilder builder(
      views, {controll_.Environment().RootDir, controll_.FirmSettings().FirmPaths[4]},
      projects::ProjectTreeVariant::kTreeWindow);
  // The result is local; ShowTree copies the nodes, so the tree view does not depend on it
  // afterwards.
  const projects::ProjectTree tree = builder.BuildForNumber(ProjectNumber);
  if (!tree.Found()) {
    CurrentMessageService().Show(MessageKind::Information, kCaption,
                                 projects::ProjectNotFoundMessage());
    return;
  }
  tree_->ShowTree(tree, true);
  if (!tree.hint.isEmpty()) setToolTip(tree.hint);
}

void TProjektTreeForm::ShowDirectDocument(const QString& kind, int partialNo, QChar textMode,
                                          uint32_t position) {
  if (!viewsOpen_) return;
  TVAccess& project = View(kFKTP);
  project.Clear();
  project.SetPosition(position);
  // A status other than 0 means that no record could be read at the position, for example because
  // it was deleted while the window was open.
  if (project.GetDirect() != 0) {
    CurrentMessageService().Show(MessageKind::Information, kCaption,
                                 projects::ProjectNotFoundMessage());
    return;
  }
  // The level is forced into 1 to 3: an AUFEBENE of 0 gives 1, and 5 gives 3. It is read from the
  // project record fetched above, so that read has to come first.
  print::TDirectOptions options;
  options.documentName = kind;
  options.partialNo = partialNo;
  // Prices on the level the project is calculated on.
  options.level = std::clamp(int(projects::fields::Whole(project, "AUFEBENE")), 1, 3);
  options.firm = print::TDocFirmSettings::FromFirm(controll_.Firm().Settings);
  print::TDocViewDirect::ApplyTextMode(options, textMode);
  const print::TDirectViews views{View(kFKTP),     View(kLOSP),    View(kTITELP),     View(kPOSP),
                                  View(kTEXTPOSP), View(kPOSTXTP), View(kPOSTXTRTFP), View(kZAHLP),
                                  View(kDEBP),     View(kMATP),    View(kSTKP)};
  print::TDocViewDirect direct(controll_, position, views, options, CurrentMessageService(),
                               output_);
  direct.Run();
}

void TProjektTreeForm::TButtonESCClick() {
  // reject() ends in done(), so this button keeps the window placement as well.
  reject();
}

void TProjektTreeForm::done(int result) {
  // A window that was never shown has no placement of its own, and nothing is written for it.
  if (placed_)
    PlaceFromSettings(*this, kPlacement,
                      UserSettingsIniFile(controll_.Environment().UserSettingsDir), true);
  QDialog::done(result);
}
