// Draws the receipts book's entry editor on a fresh data directory: a new outgoing invoice with a
// customer and its amounts (einausbuchedit_ausgang.png) and a new incoming invoice with a
// supplier's terms, a VAT extra claim and the post-calculation group (einausbuchedit_eingang.png),
// into the folder given as the first argument (for looking at them).
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <optional>
#include <string>
#include <vector>

#include "BTRVTables.h"
#include "RegionalGuard.h"
#include "SchemaTables.h"
#include "ShotRoot.h"
#include "Shots.h"
#include "TableIds.h"
#include "TableSchema.h"
#include "TestSchemas.h"
#include "VAccess.h"
#include "cash/forms/EinAusBuchEdit.h"
#include "receivables/core/ReceiptsBook.h"

namespace {

// Clears the buffer first so that nothing of the previous address is carried into this one. The
// terms go into a field that depends on the kind: "Zahlung" for 'D', "KZahlung" for others.
void Address(TVAccess& view, const char* kind, const char* konto, const char* name, const char* key,
             const char* terms, int due) {
  view.Clear();
  view.SetFieldValue("KZ", std::string(kind));
  view.SetFieldValue("Konto", std::string(konto));
  view.SetFieldValue("Extension", int64_t(0));
  view.SetFieldValue("Bezeichn", std::string(name));
  view.SetFieldValue("Key", std::string(key));
  view.SetFieldValue(*kind == 'D' ? "Zahlung" : "KZahlung", std::string(terms));
  view.SetFieldValue("Faellig", int64_t(due));
  view.Insert();
}

// Puts text into the field as typed (an amount field marked so) and leaves it.
void Type(cash::TEinAusBuchEdit_Form& form, const char* name, const QString& text,
          std::optional<cash::TAmountField> amount = std::nullopt) {
  QLineEdit* field = form.Field(QString::fromLatin1(name));
  field->setFocus();
  field->setText(text);
  // Must follow setText(), which resets the modified flag; without it the text would not count as
  // typed.
  field->setModified(true);
  // The editor is told which amount was entered, because setText() does not emit textEdited().
  if (amount) form.Editor().Typed(*amount);
  // Moving the focus to the date makes the field lose it, so the form's work on leaving a field is
  // done before the next entry.
  form.Field(QStringLiteral("Datum"))->setFocus();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Set before any form exists, so that amounts such as "12,50" are read and shown with a decimal
  // comma.
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  ShotRoot shot;
  TForm_Controll& controll = shot.Controll();
  controll.Firm().Settings.MwStS[0] = 19;

  TVAccess rea, customers, suppliers;
  rea.SetTableName("REA_Table");
  customers.SetTableName("DEB_Table");
  suppliers.SetTableName("KRE_Table");
  if (!controll.OpenTable(kTableRea, rea) || !controll.OpenTable(kTableCustomer, customers) ||
      !controll.OpenTable(kTableSupplier, suppliers))
    return 1;
  Address(customers, "D", "10001", "Elektro Meier GmbH", "MEIER", "0210", 14);
  Address(suppliers, "K", "70001", "Großhandel Süd GmbH", "SUED", "0314", 30);

  const std::vector<TableSchema> schemas = controll_test::TestSchemas();
  // The book is described by the test schema and opened by its path, apart from the view above.
  // Both forms work on it and on the counters built from it, so these have to outlive the loop.
  TBTRVTable book;
  DefineTable(*FindTableSchema(schemas, "REA_Table"), book);
  book.SetTableName((shot.Root() + QStringLiteral("DATA/BASE/WR_REA_1.DAT")).toStdString());
  book.Open();
  receivables::ReceiptNumberCounters counters;
  counters.Build(book);

  bool saved = true;
  const int64_t start = QDate(1899, 12, 30).daysTo(QDate::currentDate());
  for (const bool outgoing : {true, false}) {
    cash::TReceiptsEditorServices services;
    services.Controll = &controll;
    // The choosers answer at once with nothing chosen, so no dialog can stop the drawing and wait
    // for a user.
    services.ChooseAddress = [](QWidget*, char, TVAccess&, const QString&) { return false; };
    services.ChooseProject = [](QWidget*) {
      return cash::TReceiptsEditorServices::TProjectChoice{};
    };
    cash::TEinAusBuchEdit_Form form(services, book, counters, {true, outgoing, start});
    form.show();
    // Gives the new window time to lay itself out and paint before fields are filled.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    Type(form, "BelegNr", outgoing ? QStringLiteral("R2026-014") : QStringLiteral("L-4711"));
    Type(form, "Konto", QString::fromLatin1(outgoing ? "10001" : "70001"));
    Type(form, "Brutto", QStringLiteral("1190"), cash::TAmountField::Brutto);
    if (!outgoing) {
      Type(form, "Projektnr", QStringLiteral("2026-0212"));
      Type(form, "MwStNachforderung", QStringLiteral("12,50"),
           cash::TAmountField::MwStNachforderung);
      form.PostCalculationBox()->setChecked(true);
    }
    // SaveShot() stands on the left of the &&, so the second picture is still drawn when the first
    // could not be saved, and the failure is kept for the exit code.
    saved = SaveShot(form, out + (outgoing ? QStringLiteral("einausbuchedit_ausgang.png")
                                           : QStringLiteral("einausbuchedit_eingang.png"))) &&
            saved;
    form.Cancel();
  }
  return saved ? 0 : 1;
}
