/*
 * Builds the tree in one flat vector, where a node's position is its number and serves as the link
 * between parents and children. The first pass creates the groups, the second appends the rows as
 * leaves in display order, and the last numbers the children. Groups therefore come first and keep
 * their numbers when only the order changes, while leaf numbers follow the order.
 */
#include "GroupTree.h"

#include <algorithm>

void TGroupTree::Clear() {
  nodes_.clear();
  top_.clear();
  nodeOfRow_.clear();
}

void TGroupTree::Build(const std::vector<int>& order, int levels, const Key& key,
                       const Compare& compare) {
  Clear();
  const int rows = int(order.size());
  std::vector<int> groupOfRow(size_t(rows), -1);
  // Rows are walked by table number, not by order, which is what keeps the group numbers stable.
  // With 0 levels the parent stays -1 and the rows go to the top.
  for (int r = 0; r < rows; ++r) {
    int parent = -1;
    for (int level = 0; level < levels; ++level) {
      const QVariant value = key(r, level);
      const std::vector<int>& siblings = Children(parent);
      // Siblings are kept sorted, so a binary search finds the group or its place. Keys B, A, B
      // make node 0 for B and node 1 for A, with A placed first; the third row reuses node 0.
      const auto at = std::lower_bound(
          siblings.begin(), siblings.end(), value,
          [&](int n, const QVariant& v) { return compare(level, nodes_[size_t(n)].key, v) < 0; });
      if (at != siblings.end() && compare(level, nodes_[size_t(*at)].key, value) == 0) {
        parent = *at;
        continue;
      }
      const auto offset = at - siblings.begin();
      Node g;
      g.parent = parent;
      g.level = level;
      g.key = value;
      // The push may move the vector that holds the siblings: look it up again after it.
      nodes_.push_back(std::move(g));
      const int id = int(nodes_.size()) - 1;
      std::vector<int>& children = parent < 0 ? top_ : nodes_[size_t(parent)].children;
      children.insert(children.begin() + offset, id);
      parent = id;
    }
    groupOfRow[size_t(r)] = parent;
  }
  nodeOfRow_.assign(size_t(rows), -1);
  for (int r : order) {
    Node leaf;
    leaf.parent = groupOfRow[size_t(r)];
    leaf.row = r;
    nodes_.push_back(std::move(leaf));
    const int id = int(nodes_.size()) - 1;
    nodeOfRow_[size_t(r)] = id;
    const int parent = groupOfRow[size_t(r)];
    (parent < 0 ? top_ : nodes_[size_t(parent)].children).push_back(id);
  }
  // Positions are set last because inserting a group shifts the siblings behind it.
  for (size_t i = 0; i < top_.size(); ++i) nodes_[size_t(top_[i])].indexInParent = int(i);
  for (Node& n : nodes_)
    for (size_t i = 0; i < n.children.size(); ++i)
      nodes_[size_t(n.children[i])].indexInParent = int(i);
}

const std::vector<int>& TGroupTree::Children(int node) const {
  return node < 0 ? top_ : nodes_[size_t(node)].children;
}

int TGroupTree::NodeOfRow(int row) const {
  return row >= 0 && size_t(row) < nodeOfRow_.size() ? nodeOfRow_[size_t(row)] : -1;
}

int TGroupTree::Find(quintptr id) const {
  return id < nodes_.size() ? int(id) : -1;
}

int TGroupTree::ChildAt(int parent, int row) const {
  const std::vector<int>& children = Children(parent);
  return row >= 0 && size_t(row) < children.size() ? children[size_t(row)] : -1;
}
