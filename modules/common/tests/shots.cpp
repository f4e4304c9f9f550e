// Pictures of the frame's windows to look at: the info window, the libraries' text box and the
// column list box. Argument: the folder for the pictures.
#include <QApplication>

#include "Shots.h"
#include "common/forms/ColumnListBox.h"
#include "common/forms/InfoWindow.h"
#include "common/forms/LibMessageBoxes.h"

using namespace libframe;

// Builds each window without an owner, saves its picture and exits with 0 only if all were saved.
// No event loop is started here, so nothing waits for a user. The application object must come
// first, because Qt widgets cannot be made without it.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString folder = ShotFolder(argc, argv);
  bool ok = true;

  TForm_Info_GUI info(nullptr, TInfoTexts::AccountingExport());
  // The call stands on the right of &=, so it runs even after an earlier failure and the remaining
  // pictures are still attempted.
  ok &= SaveShot(info, folder + "info_window.png");

  TMessageBox box(nullptr, "Hinweis",
                  "Der Export wurde beendet.\nEs wurden 12 Buchungen übergeben.", 1);
  ok &= SaveShot(box, folder + "message_form.png");

  TColumnListBox list;
  list.resize(420, 160);
  std::vector<TListBoxColumn> columns(3);
  columns[0].Width = 70;
  // Narrow enough that the long description added below should need the ellipsis.
  columns[1].Width = 200;
  columns[1].Ellipsis = TEllipsisType::etInMiddle;
  columns[2].Alignment = Qt::AlignRight;
  columns[2].Color = QColor(255, 255, 225);
  list.SetColumns(columns);
  list.SetGridLines(true);
  list.AddItem(-1, {"8400", "Erlöse 19 % USt", "19,00"});
  list.AddItem(-1, {"8300", "Erlöse 7 % USt mit einer sehr langen Bezeichnung", "7,00"});
  list.AddItem(-1, {"10", "Kasse", ""});
  list.AddItem(-1, {"9", "Bank", ""});
  list.SetSortColumn(1);
  list.SetSorted(true);
  list.SetItemIndex(1);
  ok &= SaveShot(list, folder + "column_list_box.png");
  return ok ? 0 : 1;
}
