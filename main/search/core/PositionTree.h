// The project tree of the document search window as plain records, and the rules by which the
// user marks its nodes into the selection list (`Auswahl`).
//
// What a caller may rely on:
// - Nodes live in one vector in the order they were added, which is the tree order (a node is
//   only ever added under the root, the current lot or the current title, all of them on the path
//   of the node added last). Index 0 is the root when the tree has one.
// - The selection list holds one line per marked node, "<letter>;<Selbst>" with the letter of
//   EntryLetter ("L", "T", "P", "X"); a supplement node and a subtotal give "P". The context menu
//   alone adds "p;" and "s;" lines.
// - A node is in the list at most once: marking a marked node does not add it again.
// - Nothing here shows a message or touches a window: Click answers what the window must say.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TVAccess;

// The kinds of tree nodes; the letter is the chain record's `KZ` where it has one.
enum class TTreeNodeKind : char {
  Root = 'R',
  Lot = 'L',
  Title = 'T',
  Position = 'P',
  Subtotal = 'Z',  // a position with `Kennung` "Z"
  Text = 'X',
};

struct TTreeNode {
  TTreeNodeKind Kind = TTreeNodeKind::Position;
  bool Marked = false;
  bool Supplement = false;  // `Nachtrag` "True": marked as a position, whatever its kind
  uint32_t Selbst = 0;      // physical chain position of the record; 0 for the root
  QString Text;             // the label
  int Parent = -1;          // index of the parent node; -1 for the root
  int Level = 0;            // 0 root, 1 its children, ...

  // The kind as marking sees it: a supplement node counts as a position.
  TTreeNodeKind MarkKind() const { return Supplement ? TTreeNodeKind::Position : Kind; }
  // "L", "T", "P" or "X"; empty for the root.
  QString EntryLetter() const;
  // The node's line in the selection list; empty for the root.
  QString Entry() const;
};

// One line of the selection list taken apart.
struct TAuswahlEntry {
  QChar Letter;  // 'L', 'T', 'P', 'X', 'p', 's'
  uint32_t Selbst = 0;

  QString ToString() const;
  // False for a line that is no letter, ";" and a decimal number.
  static bool Parse(const QString& line, TAuswahlEntry& entry);
};

// The four copy options the document editor's insertion reads.
struct TCopyOptions {
  bool KopieMitAufmass = false;
  bool StdLohnAusZielProjekt = false;
  int KopiePosFakt = 0;  // 0 target's factors, 1 source's factors, 2 unit price kept
  bool KopieNewFestpreis = false;
  bool operator==(const TCopyOptions&) const = default;
};

// How the window uses the tree.
struct TTreeModes {
  char Modus = 0;  // 0 copy modes, 'M' or 'P' selection for prints and orders
  bool Kopiermodus = false;
  bool StkKopie = false;  // parts-list copy: one position, taken at once
  bool DispoModus = false;
  bool AuswahlBehalten = false;
};

// What a Shift click (or Return) on a node asks of the window.
enum class TMarkOutcome {
  Ignored,     // nothing changed
  Changed,     // marks changed: redraw
  LotRefused,  // a second lot in copy mode: say kSecondLotRefused, nothing changed
  CopyNow,     // parts-list copy: the marked position is taken, close at once
};

class TPositionTree {
 public:
  static constexpr const char* kSecondLotRefused =
      "Pro Kopiervorgang kann nur ein Los kopiert werden!";

  void SetModes(const TTreeModes& modes) { modes_ = modes; }
  const TTreeModes& Modes() const { return modes_; }

  // Empties the tree, the selection list and the lot count.
  void Clear();
  // Appends a node (parent -1 only for the root); answers its index.
  int AddNode(TTreeNodeKind kind, int parent, uint32_t selbst, const QString& text,
              bool supplement);
  const std::vector<TTreeNode>& Nodes() const { return nodes_; }
  const TTreeNode& Node(int index) const { return nodes_[size_t(index)]; }
  int Count() const { return int(nodes_.size()); }
  // The first node whose chain position is selbst; -1 when none (the root has none).
  int FindBySelbst(uint32_t selbst) const;
  // The nearest title and lot above a node (by MarkKind); -1 when none.
  int TitleAbove(int index) const;
  int LotAbove(int index) const;

  const QStringList& Auswahl() const { return auswahl_; }
  void ClearAuswahl() { auswahl_.clear(); }
  // The lot nodes marked now, however they were marked (never below 0).
  int MarkedLots() const { return markedLots_; }

  // Mode 0 toggles, 1 marks, 2 unmarks one node, keeping the selection list in step (unmarking
  // removes the entry only with `Modus` 'P'). The root only changes its mark.
  void MarkNode(int index, int mode);
  // The Shift click or Return on a node.
  TMarkOutcome Click(int index);

  // "Alle auswählen", "Alle abwählen", "Auswahl umkehren": the list is emptied first (not when
  // inverting), then the nodes from the first child of top are marked, unmarked or toggled.
  void SelectAll(int top) { Walk(top, 1); }
  void SelectNone(int top) { Walk(top, 2); }
  void InvertSelection(int top) { Walk(top, 0); }

  // The context menu's parts-list take-over: appends "p;" (newWage: "s;") and the node's chain
  // position when it is an unmarked position or subtotal with one; false, nothing changed,
  // otherwise.
  bool AddPartsListEntry(int index, bool newWage);

 private:
  void Walk(int top, int mode);
  // The nodes after index in tree order up to (not with) the next node that ends its group.
  int GroupEnd(int index) const;
  bool Add(const QString& entry);
  void Remove(const QString& entry);

  TTreeModes modes_;
  std::vector<TTreeNode> nodes_;
  QStringList auswahl_;
  int markedLots_ = 0;
};

// A parts-list line of the box "Stückliste": `Menge1` as "#,##0.00", `Einheit`, `Bez1`.
QString PartsListLine(double menge1, const QString& einheit, const QString& bez1);

// The parts-list lines of the position at chain position selbst: its PMA records `Naechst` 1, 2,
// ... for as long as one is found whose trimmed keys are the position's. Moves both views.
QStringList ReadPartsList(TVAccess& positions, TVAccess& pma, uint32_t selbst);
