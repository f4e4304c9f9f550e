/*
 * Draws a project's document tree and opens the document behind a node on a double click. ShowTree
 * flattens the nested nodes into nodes_ and leaves in each item only the index of its node, so
 * NodeOf is the way back from an item to its data. A double click goes through
 * ProjektTreeView1DblClick, which picks the tree window's path, the day-wage path or the
 * overview's path, and these end in the services the host has set. A path whose service is missing
 * ends silently, except for files, which fall back to the desktop.
 */
#include "projects/forms/ProjectTreeView.h"

#include <QDesktopServices>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include "BTRVTables.h"
#include "DocumentCheck.h"
#include "DocumentPaths.h"
#include "MessageService.h"
#include "VAccess.h"
#include "projectdata/core/FieldReads.h"
#include "projects/core/ExplorerData.h"

namespace {

using projects::ProjectTreeNode;
using Kind = projects::ProjectTreeNodeKind;

const QString kCaption = QStringLiteral("Projektübersicht");
constexpr int kIndent = 17;
constexpr int kImageSize = 16;
constexpr int kAwardByNumber = 2;
// Holds an item's index into nodes_, not the node itself; NodeOf reads it back.
constexpr int kNodeRole = Qt::UserRole + 1;

// A folder: closed in the colour given, or open.
QPixmap Folder(const QColor& colour, bool open) {
  QPixmap pixmap(kImageSize, kImageSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(colour.darker(170));
  p.setBrush(colour);
  p.drawRect(1, 3, 6, 2);
  if (open) {
    p.drawRect(1, 4, 13, 9);
    // The lighter front flap is painted after the body, so it covers the body's lower part.
    p.setBrush(colour.lighter(130));
    p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
  } else {
    p.drawRect(1, 4, 13, 9);
  }
  return pixmap;
}

QPixmap Page() {
  QPixmap pixmap(kImageSize, kImageSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QColor(90, 90, 90));
  p.setBrush(Qt::white);
  p.drawRect(3, 1, 10, 13);
  // The text lines fall at y = 4, 7 and 10; 13 ends the loop, which keeps them inside the frame.
  for (int y = 4; y < 13; y += 3) p.drawLine(5, y, 11, y);
  return pixmap;
}

// What the document print form is given for a node: the kind and the partial-invoice number.
struct DocumentChoice {
  QString kind;
  int number = 0;
};

// The overview's document print form takes the kinds of the project record's documents; a
// repair invoice goes without a kind, so that the form picks the direct invoice's layouts itself.
DocumentChoice PrintFormChoice(const ProjectTreeNode& node) {
  // Only the three numbered invoice kinds carry partialNumber; the others leave number at 0. A
  // kind without a case, such as a repair invoice, gets an empty kind.
  switch (node.kind) {
    case Kind::kProject:
    case Kind::kCommission:
      return {QStringLiteral("Projekt")};
    case Kind::kOffer:
      return {QStringLiteral("Angebot")};
    case Kind::kOrder:
      return {QStringLiteral("Auftrag")};
    case Kind::kInvoice:
      return {QStringLiteral("Rechnung")};
    case Kind::kFinalInvoice:
      return {QStringLiteral("SchlussRech"), node.partialNumber};
    case Kind::kCreditNote:
      return {QStringLiteral("Gutschrift")};
    case Kind::kPartialInvoice:
      return {QStringLiteral("TeilRechnung"), node.partialNumber};
    case Kind::kDownPaymentInvoice:
      return {QStringLiteral("AbschlRech"), node.partialNumber};
    default:
      return {};
  }
}

// The direct document view names its layouts by kind; it spells three of them its own way.
DocumentChoice DirectViewChoice(const ProjectTreeNode& node) {
  // A final invoice with partial number 3 gives "Schlussrech" and 3 here, but "SchlussRech" and 3
  // from PrintFormChoice. The two spellings go to different receivers, so keep them apart.
  switch (node.kind) {
    case Kind::kRepairInvoice:
      return {QStringLiteral("Direktrechnung")};
    case Kind::kFinalInvoice:
      return {QStringLiteral("Schlussrech"), node.partialNumber};
    case Kind::kDownPaymentInvoice:
      return {QStringLiteral("Abschlrech"), node.partialNumber};
    default:
      return PrintFormChoice(node);
  }
}

void Show(MessageKind kind, const QString& text) {
  CurrentMessageService().Show(kind, kCaption, text);
}

}  // namespace

const std::array<QPixmap, 5>& ProjectTreeImages() {
  // Built on the first call, not at program start, because a QPixmap needs a QGuiApplication. The
  // order is fixed: AddItems takes 0 as the closed and 4 as the open image.
  static const std::array<QPixmap, 5> images = {
      Folder(QColor(230, 200, 80), false),   // closed
      Folder(QColor(120, 160, 220), false),  // closed lot
      Folder(QColor(140, 200, 120), false),  // closed title
      Page(),                                // closed position
      Folder(QColor(230, 200, 80), true),    // open
  };
  return images;
}

TProjectTreeView::TProjectTreeView(projects::ProjectTreeVariant variant, QWidget* parent)
    : QTreeWidget(parent), variant_(variant) {
  setObjectName(QStringLiteral("ProjektTreeView1"));
  setHeaderHidden(true);
  setColumnCount(1);
  setIndentation(kIndent);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setToolTip(projects::TreeHint());
  setIconSize(QSize(kImageSize, kImageSize));
}

TProjectTreeView::~TProjectTreeView() = default;

void TProjectTreeView::ShowTree(const projects::ProjectTree& tree, bool expandAll) {
  setUpdatesEnabled(false);
  clear();
  // Items and nodes_ are emptied together: an index left from an earlier tree would lead to
  // another node.
  nodes_.clear();
  AddItems(nullptr, tree.roots);
  if (expandAll)
    this->expandAll();
  else if (QTreeWidgetItem* root = topLevelItem(0))
    root->setExpanded(true);
  // Painting comes back on before the message, so that the finished tree can be drawn behind it.
  setUpdatesEnabled(true);
  if (tree.markerStatus != 0)
    Show(MessageKind::Error, projects::MarkerFailedMessage(tree.markerNumber, tree.markerStatus));
}

// Walks depth first, a parent before its children. A root with children A and B, where A has a
// child A1, is numbered root 0, A 1, A1 2, B 3.
void TProjectTreeView::AddItems(QTreeWidgetItem* parent,
                                const std::vector<projects::ProjectTreeNode>& nodes) {
  const auto& images = ProjectTreeImages();
  // One icon serves all items of this level; Qt switches to image 4 by the Selected mode, so no
  // code has to follow the selection.
  QIcon icon(images[0]);
  icon.addPixmap(images[4], QIcon::Selected);
  for (const ProjectTreeNode& node : nodes) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, node.text);
    item->setIcon(0, icon);
    // Taken before the push_back below, so the size is the index this node is about to get.
    item->setData(0, kNodeRole, int(nodes_.size()));
    ProjectTreeNode own = node;
    // The children get entries of their own; without this, each entry would keep a copy of its
    // whole subtree.
    own.children.clear();
    nodes_.push_back(std::move(own));
    AddItems(item, node.children);
  }
}

// The pointer leads into nodes_, so the next ShowTree makes it invalid. An item without data under
// kNodeRole fails the conversion and gives null, as does an index out of range.
const ProjectTreeNode* TProjectTreeView::NodeOf(const QTreeWidgetItem* item) const {
  if (!item) return nullptr;
  bool ok = false;
  const int index = item->data(0, kNodeRole).toInt(&ok);
  if (!ok || index < 0 || index >= int(nodes_.size())) return nullptr;
  return &nodes_[size_t(index)];
}

// child(0) is null for a root without children, so the result needs a test in that case too.
QTreeWidgetItem* TProjectTreeView::ProjectItem() const {
  QTreeWidgetItem* root = topLevelItem(0);
  return root ? root->child(0) : nullptr;
}

void TProjectTreeView::mousePressEvent(QMouseEvent* event) {
  QTreeWidget::mousePressEvent(event);
  ProjektTreeView1MouseDown(event->button(), event->globalPosition().toPoint());
}

void TProjectTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidget::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) ProjektTreeView1DblClick();
}

void TProjectTreeView::ProjektTreeView1MouseDown(Qt::MouseButton button, const QPoint& globalPos) {
  if (button != Qt::RightButton) return;
  // Frees the menu of the previous press. popup() returns at once, so the menu has to live on
  // after this call.
  delete menu_;
  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("TreeMenu"));
  menu_->addAction(QStringLiteral("Baumansicht schließen"), this, [this] { collapseAll(); });
  menu_->addAction(QStringLiteral("Baumansicht öffnen"), this, [this] { expandAll(); });
  menu_->popup(globalPos);
}

void TProjectTreeView::ProjektTreeView1DblClick() {
  QTreeWidgetItem* item = currentItem();
  // Qt keeps the current item apart from the selection: after a Ctrl click has deselected it, an
  // item is still current but must not open.
  if (!item || !item->isSelected()) return;
  const ProjectTreeNode* node = NodeOf(item);
  const bool root = item == topLevelItem(0);
  if (!node || root) return;
  if (variant_ == projects::ProjectTreeVariant::kTreeWindow) {
    OpenInTreeWindow(*node);
    return;
  }
  // Day-wage mode takes the whole double click: it returns even without a position or a service,
  // so no project document opens instead. It also comes before the test for children.
  if (dayWageMode_) {
    if (node->position != 0 && services_.ShowDayWageDocument)
      services_.ShowDayWageDocument(this, node->position);
    return;
  }
  // In the overview a node that has children only opens and closes.
  if (item->childCount() > 0) return;
  OpenInOverview(*node);
}

void TProjectTreeView::OpenInOverview(const ProjectTreeNode& node) {
  switch (node.kind) {
    case Kind::kPurchaseOrder:
      OpenPurchaseOrder(node, 15);
      return;
    case Kind::kAward:
      OpenAward(node);
      return;
    case Kind::kDocument:
      OpenFile(node);
      return;
    default:
      if (node.position != 0) OpenDocPrint(node);
      return;
  }
}

void TProjectTreeView::OpenInTreeWindow(const ProjectTreeNode& node) {
  // A filed document comes first because it opens by its file name and needs no position; any
  // other node with position 0 stops below.
  if (node.kind == Kind::kDocument) {
    OpenFile(node);
    return;
  }
  if (node.position == 0) return;
  if (node.kind == Kind::kPurchaseOrder) {
    OpenPurchaseOrder(node, 14);
    return;
  }
  if (!services_.ShowDirectDocument) return;
  const DocumentChoice choice = DirectViewChoice(node);
  const QChar mode = services_.TextMode ? services_.TextMode() : QChar(u'B');
  services_.ShowDirectDocument(choice.kind, choice.number, mode, node.position);
}

// Reads the order head at the node's position, since the service wants the BestellNr and not the
// position. A status other than 0 means that no record was read, and the service is not called.
void TProjectTreeView::OpenPurchaseOrder(const ProjectTreeNode& node, int mode) {
  if (!services_.ShowPurchaseOrder || !views_.orderHeads) return;
  TVAccess& heads = *views_.orderHeads;
  heads.Clear();
  heads.SetPosition(node.position);
  if (heads.GetDirect() != 0) {
    Show(MessageKind::Information, QStringLiteral("Bestellung nicht gefunden!"));
    return;
  }
  services_.ShowPurchaseOrder(this, projects::fields::Trimmed(heads, "BestellNr"), mode);
}

void TProjectTreeView::OpenAward(const ProjectTreeNode& node) {
  if (!services_.ShowAward || node.awardNumber.isEmpty() || !views_.awards) return;
  TBTRVTable& heads = *views_.awards;
  // An inactive table is opened through the window's callback first; if that fails or is not set,
  // the user gets the same message as for a missing award.
  bool found = heads.Active() || (views_.openAwards && views_.openAwards(heads));
  if (found) {
    // A filter left on the table could hide the award, and FindKey searches along the current
    // index, so both are set before the search.
    heads.SetFiltered(false);
    heads.SetIndexName(heads.IndexDefs().FindNumber(kAwardByNumber)->Name());
    found = heads.FindKey({TFieldValue(node.awardNumber.toStdString())});
  }
  if (!found) {
    Show(MessageKind::Error, QStringLiteral("Ausschreibung nicht gefunden!"));
    return;
  }
  const auto text = [&](const char* field) {
    const TField* f = heads.FieldByName(field);
    return f && !f->IsNull() ? QString::fromStdString(f->AsString()).trimmed() : QString();
  };
  const auto file = [&](const char* field) {
    const QString name = text(field);
    // An empty name stays empty, so an award without a text file does not get a bare directory as
    // its file.
    return name.isEmpty() ? name : ExpandDocumentPath(name, settings_.rootDir, settings_.pfad5);
  };
  ProjectTreeAward award;
  award.position = heads.CurrentPosition();
  award.supplier = text("Zuschlag");
  award.entryTextFile = file("Eintext");
  award.closingTextFile = file("Austext");
  services_.ShowAward(this, award);
}

void TProjectTreeView::OpenFile(const ProjectTreeNode& node) {
  // From here on check.fileName is used, not node.file, so the name that opens is the one that was
  // checked.
  const desktop::DocumentOpenCheck check = desktop::CheckDocumentToOpen(node.file);
  if (check.decision != desktop::DocumentOpening::Open) {
    Show(MessageKind::Error, check.message);
    return;
  }
  const bool opened = services_.OpenFile
                          ? services_.OpenFile(check.fileName)
                          : QDesktopServices::openUrl(QUrl::fromLocalFile(check.fileName));
  if (!opened)
    Show(MessageKind::Error, QStringLiteral("Die Datei \"") + check.fileName +
                                 QStringLiteral("\" konnte nicht geöffnet werden."));
}

void TProjectTreeView::OpenDocPrint(const ProjectTreeNode& node) {
  if (!services_.OpenDocPrint) return;
  const DocumentChoice choice = PrintFormChoice(node);
  print::TDocPrintRequest request;
  request.projectPosition = node.position;
  request.kind = choice.kind;
  request.partialNo = choice.number;
  request.reprint = true;
  services_.OpenDocPrint(this, request);
}
