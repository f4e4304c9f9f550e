// TBestellSearch ("Bestellung wählen..."): the list of order heads, grouped by any column, sorted
// and filtered, with the information panel of the focused order. In choose mode "Übernehmen"
// hands back the number and head position; in delete mode ("LOESCH") "Löschen" deletes the
// selected orders whole (purchase/core/OrderSearch.h) and names those it kept.
//
// TBestellLoeschForm ("Bitte geben Sie den Löschbereich ein!"): the creation-date range of the
// range deletion.
//
// Callers open the windows through ChooseOrder and DeleteOrderRangeDialog. Main thread only.
#pragma once

#include <QDate>
#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "purchase/core/OrderSearch.h"

class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTreeView;
class QLineEdit;
class QComboBox;
class TForm_Controll;
class TVAccess;

namespace purchase {

// How a chooser is opened: the kind letter ("B", "P" or other), delete mode and the number to
// focus at first (may be empty).
struct TOrderSearchRequest {
  QString kind = QStringLiteral("B");
  bool deleteMode = false;
  QString preselect;
};

// Shows the chooser modally over the tables of controll. Choose mode: the chosen order, nullopt
// when cancelled. Delete mode: nullopt always (the deletion is done and reported).
std::optional<TOrderSearchResult> ChooseOrder(QWidget* parent, TForm_Controll& controll,
                                              const TOrderSearchRequest& request);

// The range deletion: shows the range dialog; on "Löschvorgang starten!" deletes the orders of the
// range and shows the closing message. The caller releases its own lock on a head and clears its
// rows before (an order it holds would be kept). True when the deletion ran.
bool DeleteOrderRangeDialog(QWidget* parent, TForm_Controll& controll);

// Shows a window of this subsystem modally at the place stored for it in the user's
// "_Werkora.ini" (section), and stores its place when it closes. The dialog's result.
int ExecPlaced(QDialog& dialog, TForm_Controll& controll, const QString& section);

}  // namespace purchase

class TBestellSearch : public QDialog {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("Bestellung wählen...");

  // heads, positions and texts are open views (positions and texts used in delete mode only).
  TBestellSearch(TVAccess& heads, TVAccess* positions, TVAccess* texts,
                 const purchase::TOrderSearchRequest& request, QWidget* parent = nullptr);
  ~TBestellSearch() override;

  // The rows read anew from the heads.
  void Reload();
  // The result after "Übernehmen".
  const purchase::TOrderSearchResult& Result() const { return result_; }
  // The outcome of the last deletion.
  const purchase::TOrderDeletion& Deletion() const { return deletion_; }

  // The number of an order row of the proxy (empty for a group row).
  QString RowNumber(const QModelIndex& proxyIndex) const;
  // Focuses the row of this order; false when it is not listed.
  bool FocusOrder(const QString& number);
  // Groups the list by a column (-1: no grouping).
  void GroupBy(int column);
  // The column layout (order, widths, shown columns, grouping, sort) in section "BestellungSuche"
  // of the grid file; a missing file or section keeps the defaults. Empty file: nothing.
  void LoadLayout(const QString& file);
  void SaveLayout(const QString& file) const;
  // The popup menu's two entries: the column chooser shown or closed, automatic widths toggled.
  void Spalteneditor1Click();
  void AutomatischeSpaltenbreite1Click();
  bool AutoWidths() const { return autoWidths_; }

  // The handlers; deletion asks through the message service.
  void tbutOKClick();
  void tbutLoeschClick();
  void SBletzteNrClick();

  QTreeView* BKOGrid = nullptr;
  QStandardItemModel* Model = nullptr;
  QSortFilterProxyModel* Proxy = nullptr;
  QLineEdit* FilterEdit = nullptr;
  QComboBox* GroupBox = nullptr;
  QPlainTextEdit* Info = nullptr;
  QPushButton* tbutOK = nullptr;       // "Übernehmen"
  QPushButton* tbutAbbruch = nullptr;  // "Abbrechen"
  QPushButton* tbutLoesch = nullptr;   // "Löschen"
  QPushButton* SBletzteNr = nullptr;   // the last order number
  QWidget* ColumnEditor = nullptr;     // the column chooser, hidden until asked for

 private:
  void ShowOrderInfo(const QModelIndex& proxyIndex);
  void CurrentChanged(const QModelIndex& current);
  void DoubleClicked(const QModelIndex& index);
  void Fill();

  TVAccess& heads_;
  TVAccess* positions_;
  TVAccess* texts_;
  purchase::TOrderSearchRequest request_;
  std::vector<purchase::TOrderHeadRow> rows_;
  int groupColumn_ = -1;
  bool autoWidths_ = false;
  purchase::TOrderSearchResult result_;
  purchase::TOrderDeletion deletion_;
};

class TBestellLoeschForm : public QDialog {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("Bitte geben Sie den Löschbereich ein!");

  explicit TBestellLoeschForm(QWidget* parent = nullptr);

  QDate From() const;
  QDate To() const;
  bool Confirmed() const { return confirmed_; }

  QDateEdit* Von = nullptr;  // "Anlagedatum von:"
  QDateEdit* Bis = nullptr;  // "Anlagedatum bis:"
  QPushButton* Start = nullptr;
  QPushButton* Abbrechen = nullptr;

 private:
  bool confirmed_ = false;
};
