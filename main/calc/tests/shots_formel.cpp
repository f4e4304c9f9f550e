// Draws the formula catalogue (management mode with a formula and its sub-formulas shown, pick
// mode searching kind F and kind H, a resolved formula) and the entry window on fresh engine
// files with a few sample formulas, and saves each as a PNG into the folder given as the first
// argument (for looking at them).
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <string>

#include "ControllKeys.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "calc/core/FormulaResolver.h"
#include "calc/core/MeasurementLanguage.h"
#include "calc/forms/Formel.h"
#include "calc/forms/VarEin.h"
#include "calc/tests/CalcShotData.h"

namespace {

bool Add(TVAccess& w, const char* kind, const char* number, const char* formula,
         const char* description, const char* sub = nullptr) {
  w.Clear();
  w.SetFieldValue("KZ", std::string(kind));
  w.SetFieldValue(
      "Konto",
      calc::FormulaKonto(QString::fromUtf8(kind), QString::fromUtf8(number)).toStdString());
  w.SetFieldValue("Key", std::string(description).substr(0, 8));
  w.SetFieldValue("Bezeichnung", std::string(description));
  w.SetFieldValue("Kennung", std::string("1"));
  calc::SetLStringBytes(
      w, "Formel",
      calc::SignBytes(calc::FilterSZ(QString::fromUtf8(formula), true), w.Converter()));
  if (sub) {
    w.SetFieldValue("IF_Variable_1", std::string("A"));
    w.SetFieldValue("IF_FormelNr_1",
                    TControllKeys::RightJustify(QString::fromUtf8(sub), 5).toStdString());
  }
  return w.Insert() == 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  calc_shots::ShotData data;

  TVAccess wrs("VA_WRS");
  if (!calc_shots::Open(data.controll, wrs, kTableFormula, "FOR_Table")) return 1;
  bool ok = Add(wrs, "F", "1", "L*B", "Fläche") && Add(wrs, "F", "2", "L*B*H", "Raum") &&
            Add(wrs, "F", "3", "A*H", "Wandfläche abzügl. Öffnungen", "1") &&
            Add(wrs, "F", "7", "SQRT(L^2+B^2)", "Diagonale") &&
            Add(wrs, "F", "12", "Pi*D^2/4", "Kreisfläche") &&
            Add(wrs, "H", "HK22", "0.25", "Flachheizkörper Typ 22") &&
            Add(wrs, "H", "RH", "0.18", "Röhrenradiator");
  if (!ok) return 1;
  const TFormelFormServices services{&data.controll, QString()};

  {
    TFormelForm manager(services);
    manager.SetPickMode(false);
    manager.show();
    manager.SuchOK(QStringLiteral("3"), 0);
    ok = SaveShot(manager, out + QStringLiteral("formel_manager.png")) && ok;
    manager.SuchButtonClick();
    ok = SaveShot(manager, out + QStringLiteral("formel_manager_search.png")) && ok;
  }
  {
    TFormelForm pick(services);
    pick.SetPickMode(true);
    pick.show();
    ok = SaveShot(pick, out + QStringLiteral("formel_pick_f.png")) && ok;
    pick.CB_HeizK()->click();
    ok = SaveShot(pick, out + QStringLiteral("formel_pick_h.png")) && ok;

    // The entry window over the calculation panel while RIPPEN is asked, then the result.
    QTimer::singleShot(100, [&] {
      auto* entry = qobject_cast<TFormelEin*>(QApplication::activeModalWidget());
      if (!entry) return;
      ok = SaveShot(*entry, out + QStringLiteral("formel_entry.png")) && ok;
      entry->Memo1()->insertPlainText(QStringLiteral("12"));
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(entry->Memo1(), &enter);
    });
    pick.SuchOK(QStringLiteral("HK22"), 0);
    ok = SaveShot(pick, out + QStringLiteral("formel_pick_resolved.png")) && ok;
  }
  {
    TFormelEin entry;
    entry.SetMode('E');
    entry.SetText(QStringLiteral("L*B*H"));
    entry.SetSelection(2, 1);
    entry.resize(370, 24);
    ok = SaveShot(entry, out + QStringLiteral("formel_entry_line.png")) && ok;
  }
  return ok ? 0 : 1;
}
