// TVergabeSearch_Form ("Ausschreibung wählen..."): every tender head of the firm in tender-number
// order, grouped by any column, sorted and searched, with the info of the focused tender. The
// tender window opens it for one tender (ChooseTender) or, in its deletion mode, for several
// (ChooseTendersForDeletion). Main thread only.
#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <vector>

#include "awards/core/TenderSearch.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTreeView;
class TBTRVTable;

class TVergabeSearch_Form : public QDialog {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("Ausschreibung wählen...");
  inline static const QString kPlacementSection = QStringLiteral("VergabeSearch");

  // heads: an open view of the tender heads (its index becomes "2"). multiple: the grid selects
  // several rows, for the deletion list.
  TVergabeSearch_Form(TBTRVTable& heads, bool multiple, QWidget* parent = nullptr);
  ~TVergabeSearch_Form() override;

  // The trimmed number of the focused row; empty without a focused tender row.
  QString TenderSearchSelected() const;
  // The trimmed numbers of the selected tender rows in row order, joined by "\r\n".
  QString TenderSearchSelection() const;

  // The number of a row of the proxy; empty for a group row.
  QString RowNumber(const QModelIndex& proxyIndex) const;
  // Groups the list by a visible column (-1: no grouping).
  void GroupBy(int column);

  QTreeView* FVKGrid = nullptr;
  QStandardItemModel* Model = nullptr;
  QSortFilterProxyModel* Proxy = nullptr;
  QComboBox* GroupBox = nullptr;  // stands for the grid's group panel
  QPlainTextEdit* memInfo = nullptr;
  QPushButton* tbutOK = nullptr;  // "Übernehmen"
  QPushButton* tbutAbbrechen = nullptr;

 private:
  void Fill();
  void RowClicked(const QModelIndex& index);
  void ShowTenderInfo(const QModelIndex& index);

  TBTRVTable& heads_;
  std::vector<awards::TenderListRow> rows_;
  int groupColumn_ = -1;
};

namespace awards {

// The dialog modally at the place kept in section "VergabeSearch" of iniFile (none when empty).
// The chosen tender's number; empty when cancelled or nothing was chosen.
QString ChooseTender(QWidget* parent, TBTRVTable& heads, const QString& iniFile);
// The chosen numbers after "Übernehmen" (several rows), empty when cancelled.
QStringList ChooseTendersForDeletion(QWidget* parent, TBTRVTable& heads, const QString& iniFile);

}  // namespace awards
