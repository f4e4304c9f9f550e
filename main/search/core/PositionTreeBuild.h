// The walk that builds a project's tree: on a worker thread, on views of its own, through the
// chain walker, so that a link back or a self link ends the walk with the nodes built so far.
//
// What a caller may rely on:
// - Nodes are handed out in batches in the order of the tree (TPositionTree's order); a node's
//   Parent is the index it has once every node before it was added, so the receiver appends
//   them as they come. The last batch comes before the walk returns.
// - The root is only added when the record at `Erstepos` reads; no root, no nodes.
// - Terminated is asked before every chain record; the walk stops there when it answers true.
// - Text lines are looked up in PXN first, else in PTX; a text in neither gives no node.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VAccess.h"
#include "projectdata/core/ChainWalker.h"
#include "search/core/PositionTree.h"

// What opens a view of a control's file on another thread (taken on the main thread).
struct TTreeViewSpec {
  std::string Name;
  std::string TableName;
  std::string DdfPath;
  std::string Location;
  bool RefreshLocations = false;
  TConvertStrings ConvertStrings = TConvertStrings::csConvertOEM;
  TCodePage CPData = TCodePage::cp437;
  TCodePage CPPresentation = TCodePage::cp437;

  static TTreeViewSpec Of(const TVAccess& control);
  // A view of the file, open; nullptr and the status when it does not open.
  std::unique_ptr<TVAccess> Open(int16_t& status) const;
};

struct TTreeBuildNode {
  TTreeNodeKind Kind = TTreeNodeKind::Position;
  int Parent = -1;
  uint32_t Selbst = 0;
  QString Text;
  bool Supplement = false;
};

// The project whose tree is built, as read from its record.
struct TTreeProject {
  QString Key;       // `Key` as stored
  QString Bezeichn;  // `Bezeichn`
  uint32_t ErstePos = 0;
};

struct TTreeBuildHooks {
  std::function<bool()> Terminated;
  std::function<void(std::vector<TTreeBuildNode>&&)> Batch;
  size_t BatchSize = 256;
};

struct TTreeBuildResult {
  projects::ChainOutcome Outcome = projects::ChainOutcome::kEnd;
  bool Stopped = false;  // Terminated answered true
  int Nodes = 0;
  int16_t Status = 0;  // a view that did not open, or the failed read
};

// The walk over views the caller opened on the calling thread (pxn and ptx may be null).
TTreeBuildResult BuildTreeNodes(TVAccess& positions, TVAccess& lots, TVAccess& titles,
                                TVAccess* pxn, TVAccess* ptx, const TTreeProject& project,
                                const TTreeBuildHooks& hooks);

// The views of a build, opened by RunTreeBuild on the calling thread.
struct TTreeBuildJob {
  TTreeViewSpec Positions, Lots, Titles, Pxn, Ptx;
  TTreeProject Project;
};
TTreeBuildResult RunTreeBuild(const TTreeBuildJob& job, const TTreeBuildHooks& hooks);

// The labels of the nodes.
QString RootLabel(const QString& key, const QString& bezeichn);
QString LotLabel(const QString& losNr, const QString& bez1, const QString& bez2);
QString TitleLabel(const QString& titelNr, const QString& bez1, const QString& bez2);
QString PositionLabel(const QString& posNr, const QString& bez1, const QString& bez2,
                      double preis1);
// "Text: ", the first line, a blank and the second line of the trimmed text; "Text: " alone for
// a text without lines.
QString TextLabel(const QString& text);
