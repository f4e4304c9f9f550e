// Draws the measurement lines panel (lines with results, a faulty line, the keypad on) and the
// partial quantities window read-only from the panel and editable on a position record, and saves
// each as a PNG into the folder given as the first argument (for looking at them).
#include <QApplication>
#include <QPlainTextEdit>
#include <array>
#include <string>

#include "Controll.h"
#include "ControllKeys.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "VAccess.h"
#include "calc/forms/TMengenForm.h"
#include "calc/forms/WKMasEdit.h"
#include "calc/tests/CalcShotData.h"

using calc_shots::Open;

// Ends with 1 when a table does not open or the position cannot be inserted, otherwise with 0.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  calc_shots::ShotData data;
  TForm_Controll& controll = data.controll;

  TVAccess mas("VA_MAS"), pos("VA_POS");
  if (!Open(controll, mas, kTableMeasurement, "MAS_Table") ||
      !Open(controll, pos, kTablePosition, "POS_Table"))
    return 1;
  pos.Clear();
  pos.SetFieldValue("KZ", std::string("P"));
  pos.SetFieldValue("KOMMNR", TControllKeys::LeftJustify("4711", 10).toStdString());
  pos.SetFieldValue("POSNR", TControllKeys::JustifyKey("10", 10).toStdString());
  pos.SetFieldValue("EM", std::string("m2"));
  pos.SetFieldValue("MENGE01", 64.5);
  pos.SetFieldValue("MENGE02", 20.0);
  pos.SetFieldValue("MENGE03", 18.25);
  if (pos.Insert() != 0) return 1;

  TWKMasEditServices services;
  services.Controll = &controll;
  // Both callbacks answer at once, with an empty formula and with false for the range, so no
  // dialog can hold up the run.
  services.PickFormula = [](QWidget*) { return QString(); };
  services.AskSubtotalRange = [](QWidget*, int&, int&) { return false; };
  TWKMasEdit panel(services);
  panel.SetTVAccessMAS(&mas);
  panel.SetTVAccessPOS(&pos);
  panel.resize(635, 330);
  panel.SetPosition(QStringLiteral("m2"), 1);
  panel.LoadLines();
  // Covers quoted remarks, an expression that runs over two lines and a division by zero as the
  // faulty line. By plain arithmetic 4,25*3,80 is 16,15, the split expression 2*(1,5+2,25)*2,6 is
  // 19,5 and SQRT(16)*2,5 is 10.
  panel.MemoMas()->setPlainText(QStringLiteral(
      "\"Wohnzimmer\"\n4,25*3,80\n2*(1,5+\n2,25)*2,6\nPI*0,4^2*3\n1/0\n!1\n\"Küche\"\n3,2*2,9\n"
      "SQRT(16)*2,5"));
  panel.SetItemIndex(3);
  SaveShot(panel, out + QStringLiteral("masedit.png"));
  // The same calculations without the remarks, the circle and the faulty line, as the ground for
  // the subtotal inserted next.
  panel.MemoMas()->setPlainText(
      QStringLiteral("4,25*3,80\n2*(1,5+\n2,25)*2,6\n!1\n3,2*2,9\nSQRT(16)*2,5"));
  panel.SetItemIndex(2);
  panel.InsertOfferSubtotal();
  SaveShot(panel, out + QStringLiteral("masedit_subtotal.png"));

  TTeilmengen readOnly(&panel);
  std::array<double, 41> q{};
  // Totals is read from index 1 and q is filled from 0: entry 1 goes to q[0] and entry 41 to
  // q[40], so Totals needs at least 42 entries. The values are those of the second text, because
  // the panel was refilled before.
  for (int k = 1; k <= 41; ++k) q[size_t(k - 1)] = panel.Totals()[size_t(k)];
  readOnly.SetQuantities(q);
  readOnly.LoadPosition(0);
  SaveShot(readOnly, out + QStringLiteral("teilmengen_readonly.png"));

  // This window works on the pos view, which the panel was given too, and not on an array of
  // quantities.
  TTeilmengen editable;
  editable.SetTable(&pos);
  editable.SetEditable(true);
  editable.LoadPosition(2);
  SaveShot(editable, out + QStringLiteral("teilmengen_editable.png"));
  return 0;
}
