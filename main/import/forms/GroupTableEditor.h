// The keys and row changes of a supplier's group table (product or discount groups) in an import
// window: Insert adds an empty row, Delete marks a row (red) and deletes it at the second press
// (an empty row at once), Ctrl+Delete asks before it deletes every group of the supplier of that
// kind; leaving an edited row stores it.
//
// What a caller may rely on:
// - Deletes are refused while no supplier is chosen (SupplierChosen); Insert always works.
// - Ctrl+Delete deletes all the supplier's groups of the kind, whichever row is active.
// - The editor lives as a child of the table and uses the model and message service handed in,
//   which outlive it.
// Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "MessageService.h"
#include "import/forms/DatanormForm.h"

class QLabel;
class QTableView;

namespace importforms {

class TGroupTableEditor : public QObject {
 public:
  // askKind: the kind of the Ctrl+Delete question; what: "Warengruppen" or "Rabattgruppen";
  // notice: the label that shows the wait (may be null).
  TGroupTableEditor(QTableView& table, dnorm::TGroupTableModel& model, MessageService& messages,
                    const QString& caption, MessageKind askKind, const QString& what,
                    QLabel* notice, std::function<bool()> supplierChosen);

  // The edited row stored, when there is one.
  void StoreEdited();
  // The row marked for deletion (-1: none) and shown so.
  void SetMark(int row);
  void KeyPressed(int key, bool control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RowLeft(int current);
  void DeleteAll();

  QTableView& table_;
  dnorm::TGroupTableModel& model_;
  MessageService& messages_;
  QString caption_;
  MessageKind askKind_;
  QString what_;
  QLabel* notice_;
  std::function<bool()> supplierChosen_;
};

}  // namespace importforms
