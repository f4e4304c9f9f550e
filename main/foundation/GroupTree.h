// The tree of a grouped grid: the rows of a table under group nodes by their values at one or
// more levels, nested in level order and ascending at every level. Groups are made in the order
// of the rows, so that a group keeps its node whatever order the rows are placed in; the rows
// follow under their groups in the order given. An item model hands a node's number out as the
// internal id of its indexes.
#pragma once

#include <QVariant>
#include <functional>
#include <vector>

class TGroupTree {
 public:
  struct Node {
    int parent = -1;  // -1 at the top
    int indexInParent = 0;
    int row = -1;    // the table row of a data node; -1 for a group
    int level = -1;  // a group's level
    QVariant key;    // a group's value
    std::vector<int> children;
  };
  // A row's value at a level; two values of a level compared (below, at or above 0).
  using Key = std::function<QVariant(int row, int level)>;
  using Compare = std::function<int(int level, const QVariant& a, const QVariant& b)>;

  // order holds every row of the table once.
  void Build(const std::vector<int>& order, int levels, const Key& key, const Compare& compare);
  void Clear();

  int Count() const { return int(nodes_.size()); }
  const Node& At(int node) const { return nodes_[size_t(node)]; }
  // The children of a node, of the top for -1.
  const std::vector<int>& Children(int node) const;
  bool IsGroup(int node) const { return nodes_[size_t(node)].row < 0; }
  // The node of a table row, -1 for none.
  int NodeOfRow(int row) const;
  // The node an internal id names, -1 for none.
  int Find(quintptr id) const;
  // The node at row under parent (-1: the top), -1 for none.
  int ChildAt(int parent, int row) const;

 private:
  std::vector<Node> nodes_;
  std::vector<int> top_;
  std::vector<int> nodeOfRow_;
};
