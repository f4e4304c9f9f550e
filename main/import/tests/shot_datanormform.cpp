// Draws the Datanorm import window on a fresh data directory with a chosen supplier and a few of
// its groups: the pages "Übernahme", "Warengruppen" (a row marked for deletion) and
// "Rabattgruppen". Saves datanorm_uebernahme.png, datanorm_warengruppen.png and
// datanorm_rabattgruppen.png into the folder given as the first argument (for looking at them).
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLocale>
#include <QTabWidget>
#include <QTableView>
#include <memory>

#include "Controll.h"
#include "DataDirFiles.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "ShotRoot.h"
#include "Shots.h"
#include "VAccess.h"
#include "import/forms/DatanormForm.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  ShotRoot shot;
  TForm_Controll& controll = shot.Controll();
  RecordingMessageService* messages = &shot.Messages();

  TVAccess suppliers;
  suppliers.SetTableName("KRE_Table");
  if (!controll.OpenTable(kTableSupplier, suppliers)) return 1;
  suppliers.Clear();
  suppliers.SetFieldValue("KZ", std::string("K"));
  suppliers.SetFieldValue("Konto", std::string("70001"));
  suppliers.SetFieldValue("Extension", int64_t(0));
  suppliers.SetFieldValue("Anrede", std::string("Elektro-Großhandel"));
  suppliers.SetFieldValue("Bezeichn", std::string("Nord GmbH"));
  suppliers.SetFieldValue("Branche", std::string("Elektro"));
  suppliers.SetFieldValue("Strasse", std::string("Hafenstr. 1"));
  suppliers.SetFieldValue("Ort", std::string("24103 Kiel"));
  suppliers.SetFieldValue("KreKennung", std::string("N"));
  suppliers.Insert();

  TDatanormFormServices services;
  services.Controll = &controll;
  services.ChooseAddress = [](QWidget*, char, TVAccess& target, const QString&) {
    target.Clear();
    target.SetFieldValue("Konto", std::string("70001"));
    return true;
  };
  services.Run = [](TDatanorm_Form&) {
    TDatanormRunHook hook;
    hook.Start = [] {};
    return hook;
  };
  TDatanorm_Form form(services);
  form.show();
  messages->QueueAnswer(MessageAnswer::Yes);
  messages->QueueAnswer(MessageAnswer::Yes);
  form.Lese_Kreditor();

  const char* products[][4] = {
      {"10", "", "Kabel und Leitungen", ""},    {"10", "1010", "", "Installationsleitungen"},
      {"10", "1020", "", "Erdkabel"},           {"20", "", "Schalter und Dosen", ""},
      {"20", "2010", "", "Unterputz-Programm"}, {"30", "", "Leuchten", ""}};
  for (const auto& p : products) {
    dnorm::TProductGroupRecord s;
    s.hauptwarengruppe = QString::fromUtf8(p[0]);
    s.warengruppe = QString::fromUtf8(p[1]);
    s.hwgBezeichnung = QString::fromUtf8(p[2]);
    s.wgBezeichnung = QString::fromUtf8(p[3]);
    form.Groups().StoreProductGroupRecord(s);
  }
  const char* discounts[][4] = {{"K1", "1", "3550", "Kabel"},
                                {"K2", "2", "0850", "Schalterprogramme"},
                                {"L1", "1", "2000", "Leuchten"}};
  for (const auto& d : discounts) {
    dnorm::TDiscountGroupRecord r;
    r.rabattgruppe = QString::fromUtf8(d[0]);
    r.rabattKz = QString::fromUtf8(d[1]);
    r.rabatt = QString::fromUtf8(d[2]);
    r.bezeichnung = QString::fromUtf8(d[3]);
    form.Groups().StoreDiscountGroupRecord(r);
  }

  // With the search term's choice, the tallest the panel gets.
  form.Option(QStringLiteral("CBMatchcode"))->setChecked(true);
  bool saved = SaveShot(form, out + QStringLiteral("datanorm_uebernahme.png"));
  form.Pages()->setCurrentIndex(TDatanorm_Form::Warengruppen);
  form.SBBearbeitenClick();
  form.ProductTable()->setCurrentIndex(form.ProductModel()->index(2, 0));
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(form.ProductTable(), &press);
  saved = SaveShot(form, out + QStringLiteral("datanorm_warengruppen.png")) && saved;
  form.Pages()->setCurrentIndex(TDatanorm_Form::Rabattgruppen);
  form.SBBearbeitenClick();
  saved = SaveShot(form, out + QStringLiteral("datanorm_rabattgruppen.png")) && saved;
  return saved ? 0 : 1;
}
