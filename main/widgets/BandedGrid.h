// TBandedGrid: a grid whose columns stand under bands (a caption over a run of columns), with a
// group panel above it (TGroupPanel), a footer under it with a text per column, a column editor
// and the ".WRT" layout files (GridLayout.h). The source model's columns are the grid's columns
// one to one, named by the rules the caller hands in.
//
// What a caller may rely on:
// - A band spans from its leftmost to its rightmost visible column in screen order; a band
//   without visible columns, or hidden, takes no room. Band and footer texts follow the header's
//   moves, resizes and scrolling.
// - The layout describes every column: its width, its visibility and its place on the screen,
//   the grouping by field names; the sort is kept as it was read, the grid orders as its source.
// - VisibleTable gives the data rows in the order the grid shows them (groups expanded or not),
//   the visible columns in screen order, as their texts.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "GridLayout.h"

class QAbstractItemModel;
class QDialog;
class QListWidget;
class QTreeView;
class TBandStrip;
class TGroupPanel;
class TGroupingModel;

struct TGridBand {
  QString caption;
  std::vector<int> columns;  // source columns
  bool visible = true;
};

class TBandedGrid : public QWidget {
  Q_OBJECT

 public:
  explicit TBandedGrid(QWidget* parent = nullptr);
  ~TBandedGrid() override;

  // rules: one per source column, in the source's order.
  void SetModel(QAbstractItemModel* source, TGridColumnRules rules);
  void SetBands(std::vector<TGridBand> bands);
  void SetBandCaption(int band, const QString& caption);
  void SetBandVisible(int band, bool visible);
  const std::vector<TGridBand>& Bands() const { return bands_; }
  // The footer's text of a source column ("" for none); UpdateFooter asks again.
  void SetFooter(std::function<QString(int column)> footer);
  void UpdateFooter();
  QString FooterText(int column) const;

  void SetColumnHidden(int column, bool hidden);
  bool IsColumnHidden(int column) const;
  void SetColumnCaption(int column, const QString& caption);

  // ---- Layouts
  TGridLayout CurrentLayout() const;
  void ApplyLayout(const TGridLayout& layout);
  // A missing file or section changes nothing; a file that cannot be read gives its error.
  GridLayoutLoad LoadLayout(const QString& file, const QString& section, QString* error);
  bool SaveLayout(const QString& file, const QString& section, QString* error) const;
  void ExpandGroups();

  // "Spalteneditor": shown, or hidden when it is shown.
  void ToggleColumnEditor();
  QDialog* ColumnEditor() const { return editor_; }

  void VisibleTable(QStringList& headers, std::vector<QStringList>& rows) const;
  // The visible source columns in screen order.
  std::vector<int> VisibleColumns() const;
  // Every line of the grid (indexes of Grouping()) in the order it shows them, group rows before
  // their rows.
  std::vector<QModelIndex> Lines() const;

  QTreeView* View() const { return view_; }
  TGroupingModel* Grouping() const { return grouping_; }
  // The source row of a view index, -1 for a group row or none.
  int SourceRow(const QModelIndex& viewIndex) const;
  QModelIndex ViewIndexOfRow(int sourceRow, int column = 0) const;
  int CurrentSourceRow() const;

 signals:
  void layoutChanged();

 private:
  void FillEditor();
  int ColumnOfField(const QString& field) const;

  QPointer<QAbstractItemModel> source_;  // may go before the grid
  TGridColumnRules rules_;
  std::vector<TGridBand> bands_;
  std::function<QString(int)> footer_;
  TGroupingModel* grouping_ = nullptr;
  TGroupPanel* panel_ = nullptr;
  QTreeView* view_ = nullptr;
  TBandStrip* bandStrip_ = nullptr;
  TBandStrip* footerStrip_ = nullptr;
  QPointer<QDialog> editor_;
  QListWidget* editorList_ = nullptr;
  QString sortField_;
  bool sortDescending_ = false;
};
