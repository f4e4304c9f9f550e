// TProjectTreeView (`ProjektTreeView1`): the project document tree of the project overview and of
// the project tree window, a read-only QTreeWidget that shows a projects::ProjectTree and opens
// the document of a node on a double click.
//
// What a caller may rely on:
// - ShowTree fills the tree from the builder's nodes (in update mode, drawn once); each item keeps
//   its node, and opening reads the node's kind, position, partial-invoice number, file and award
//   number, never its text.
// - Every node shows the closed image and, selected, the open one; the five images are
//   ProjectTreeImages().
// - A right button press pops up the tree menu "Baumansicht schließen" / "Baumansicht öffnen"
//   (not modal: TreeMenu() is the menu until the next press).
// - A double click opens: a project document in the document print form (TDocPrint, its booking
//   and number panels hidden: a reprint) in the overview, in the direct document view
//   (Services().ShowDirectDocument) in the tree window; a filed document through the desktop,
//   only when it is an existing regular file (an executable or a launcher is refused with a
//   message); purchase orders, awards and day-wage documents through the services of those
//   prints. A service that is not set makes its double click do nothing.
// - The message that down-payment markers could not be written is shown once per ShowTree.
#pragma once

#include <QChar>
#include <QPixmap>
#include <QString>
#include <QTreeWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "documents/core/DocPrintWindowTypes.h"
#include "projects/core/ProjectTreeBuilder.h"

class QMenu;

// The award a double click found, as the award print takes it.
struct ProjectTreeAward {
  uint32_t position = 0;    // the award head's physical position
  QString supplier;         // the winner `Zuschlag`, else the first bidder's `LKonto`
  QString closingTextFile;  // `AusText`, completed with the document directory
  QString entryTextFile;    // `EinText`, likewise
};

struct ProjectTreeServices {
  // The document print form, as a reprint; unset: no project document opens.
  print::TOpenDocPrint OpenDocPrint;
  // The tree window's direct document view: the kind ("Projekt", "Angebot", "Auftrag",
  // "Rechnung", "Schlussrech", "TeilRechnung", "Abschlrech" or empty), the partial-invoice
  // number, the text mode ('K', 'L', 'B') and the project record's position.
  std::function<void(const QString& kind, int partialNo, QChar textMode, uint32_t position)>
      ShowDirectDocument;
  // The text mode of the tree window's header (`KLAText`); empty: 'B'.
  std::function<QChar()> TextMode;
  // Opens a file that passed the check with the desktop's program; empty: QDesktopServices.
  // False when the desktop could not open it.
  std::function<bool(const QString& file)> OpenFile;
  // Not built yet; empty, their double clicks do nothing.
  // The purchase-order print for the order head `BestellNr`: mode 15 views (overview), 14 prints
  // (tree window).
  std::function<void(QWidget* owner, const QString& bestellNr, int mode)> ShowPurchaseOrder;
  std::function<void(QWidget* owner, const ProjectTreeAward& award)> ShowAward;
  // The day-wage print of the head at that position.
  std::function<void(QWidget* owner, uint32_t headPosition)> ShowDayWageDocument;
};

// The five images of the tree: closed, closed lot, closed title, closed position, open.
const std::array<QPixmap, 5>& ProjectTreeImages();

class TProjectTreeView : public QTreeWidget {
  Q_OBJECT

 public:
  TProjectTreeView(projects::ProjectTreeVariant variant, QWidget* parent = nullptr);
  ~TProjectTreeView() override;

  ProjectTreeServices& Services() { return services_; }
  // The views the double click reads (order heads, award heads); the window's.
  void SetViews(const projects::ProjectTreeViews& views) { views_ = views; }
  // The document directory, for the award's text files.
  void SetSettings(const projects::ProjectTreeSettings& settings) { settings_ = settings; }

  // The overview's day-wage mode: a double click prints the day-wage document.
  void SetDayWageMode(bool on) { dayWageMode_ = on; }
  bool DayWageMode() const { return dayWageMode_; }

  // Clears the tree and shows tree's nodes; expandAll opens every level, else the root one level.
  // Shows the marker message when tree reports one.
  void ShowTree(const projects::ProjectTree& tree, bool expandAll = true);
  // The node an item shows; null for an item of no node.
  const projects::ProjectTreeNode* NodeOf(const QTreeWidgetItem* item) const;
  // The root's first project item; null when the tree is empty.
  QTreeWidgetItem* ProjectItem() const;

  // The handlers (also what the mouse runs).
  void ProjektTreeView1MouseDown(Qt::MouseButton button, const QPoint& globalPos);
  void ProjektTreeView1DblClick();
  // The tree menu of the last right button press; null before.
  QMenu* TreeMenu() const { return menu_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void AddItems(QTreeWidgetItem* parent, const std::vector<projects::ProjectTreeNode>& nodes);
  void OpenInOverview(const projects::ProjectTreeNode& node);
  void OpenInTreeWindow(const projects::ProjectTreeNode& node);
  void OpenPurchaseOrder(const projects::ProjectTreeNode& node, int mode);
  void OpenAward(const projects::ProjectTreeNode& node);
  void OpenFile(const projects::ProjectTreeNode& node);
  void OpenDocPrint(const projects::ProjectTreeNode& node);

  projects::ProjectTreeVariant variant_;
  ProjectTreeServices services_;
  projects::ProjectTreeViews views_;
  projects::ProjectTreeSettings settings_;
  bool dayWageMode_ = false;
  QMenu* menu_ = nullptr;
  // The nodes shown, one per item (the item's data holds its index).
  std::vector<projects::ProjectTreeNode> nodes_;
};
