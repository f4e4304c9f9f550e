// The payments window on a data directory: a project's invoice lines as rows, deleting the last
// invoice with its payments (and refusing any other), an invoice added by hand, the required
// fields, a project without order number, a pending project, the payment list's totals in the
// line, and the faults it mends: a line gone behind the window, a failed insert, numbers holding
// "'".

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"
#include "receivables/forms/ReceivablesModules.h"
#include "receivables/forms/Zahlliste.h"
#include "receivables/forms/Zahlungen.h"
#include "receivables/tests/core/InvoicePartFiles.h"

namespace {

namespace fields = projects::fields;
using Model = receivables::TInvoicePartsModel;
using Nav = TZahlungen::Nav;

// Fixture that holds at most one window over the data files of its base class. The tests write
// records directly, drive the window, and then compare what it shows, what is stored and which
// messages it raised.
class ZahlungenTest : public receivables_test::InvoicePartFiles {
 protected:
  void TearDown() override {
    // The window goes first and the events it left behind run next, while the base class's files
    // and controll_, to which the window was given a pointer, still stand.
    window_.reset();
    QApplication::processEvents();
    InvoicePartFiles::TearDown();
  }

  // A project the window shows: released (with an order number, unique per project) or not, with
  // order values; its record position.
  uint32_t Released(const QString& number, int tRechNr, bool released = true) {
    Project(number, tRechNr);
    // Makes the new project the current record of project_; the SetFieldValue calls and the Update
    // below work on whatever record is current.
    EXPECT_EQ(projects::ReadProject(*project_, number), 0);
    project_->SetFieldValue("KENNZ", std::string("A"));
    // For H1 this writes A-H1. With released false the field stays as Project left it, and that is
    // the only difference between the two kinds of project here.
    if (released) project_->SetFieldValue("AUFTRAGSNR", "A-" + number.toStdString());
    project_->SetFieldValue("AUFWNETTO", 3000.0);
    project_->SetFieldValue("MWST", 19.0);
    EXPECT_EQ(project_->Update(), 0);
    return project_->Position();
  }

  // The project's invoice numbers in the file, in key order.
  QStringList StoredInvoices(const QString& number) {
    QStringList numbers;
    // A walk without fault returns 0, and true from the callback asks for the next line. The
    // numbers are trimmed, so they compare equal to the plain literals in the tests.
    EXPECT_EQ(projects::ForEachInvoiceLine(*lines_, number,
                                           [&](TVAccess& line) {
                                             numbers << fields::Trimmed(line, "RECHNNR");
                                             return true;
                                           }),
              0);
    return numbers;
  }

  // Builds the window with two services and shows it. A second call in the same test replaces the
  // window, so a reference returned earlier must not be used any more.
  TZahlungen& Open() {
    TZahlungenServices services;
    services.Controll = &controll_;
    // The exchange hands a position out once and leaves 0 behind, so a later activation finds
    // nothing pending, and a test can read from pending_ whether the window has asked.
    services.TakePendingProject = [this] { return std::exchange(pending_, 0u); };
    window_ = std::make_unique<TZahlungen>(std::move(services));
    window_->FormShow();
    return *window_;
  }

  // Reads the window's model, not the file; set against StoredInvoices it tells what is shown from
  // what is stored.
  QStringList Rows() const {
    QStringList rows;
    for (const auto& r : window_->Model()->Rows()) rows << r.RechnNr;
    return rows;
  }

  // Writes through the model as a cell editor does. The ASSERT leaves only this helper: a refused
  // edit fails the test, but the test's remaining lines still run.
  void Edit(int row, int column, const QVariant& value) {
    Model* model = window_->Model();
    ASSERT_TRUE(model->setData(model->index(row, column), value, Qt::EditRole));
  }

  std::unique_ptr<TZahlungen> window_;
  uint32_t pending_ = 0;
};

const QString kOnlyLast = QStringLiteral("Es kann nur die letzte Rechnung gelöscht werden!");

TEST_F(ZahlungenTest, OnlyTheLastInvoiceGoesWithItsPaymentsAndTheProjectCountsBack) {
  // A number holding "'" and a neighbour whose number begins with it: only the project's own
  // payments may go.
  const QString number = QStringLiteral("P'1");
  const QString neighbour = QStringLiteral("P'10");
  // The counter stands one above the last of the three invoices below, so deleting R-3 has to
  // bring it from 4 to 3.
  Released(number, 4);
  Released(neighbour, 2);
  for (auto [n, invoice] : {std::pair{1, "R-1"}, std::pair{2, "R-2"}, std::pair{3, "R-3"}})
    Line(number, n, invoice);
  // The neighbour uses the invoice number R-3 as well. A delete that matched the invoice alone, or
  // only the beginning of the project number, would take its line or payment along.
  Line(neighbour, 1, "R-3");
  for (int ref : {1, 2}) Payment(number, "R-3", ref, 100);
  Payment(number, "R-2", 1, 50);
  Payment(neighbour, "R-3", 1, 100);

  TZahlungen& window = Open();
  window.ShowProject(number);
  ASSERT_EQ(Rows(), (QStringList{"R-1", "R-2", "R-3"}));
  ASSERT_TRUE(window.EditingEnabled());

  // Row 1 is R-2, and R-3 still follows it, so the delete is refused with a message and the three
  // rows stay.
  window.SetCurrentRow(1);
  window.DeleteCurrent();
  EXPECT_EQ(Texts(MessageKind::Information), QStringList{kOnlyLast});
  EXPECT_EQ(Rows().size(), 3);

  window.SetCurrentRow(2);
  window.DeleteCurrent();
  EXPECT_EQ(Rows(), (QStringList{"R-1", "R-2"}));
  EXPECT_EQ(StoredInvoices(number), (QStringList{"R-1", "R-2"}));
  EXPECT_EQ(Payments(number, "R-3").size(), 0u);
  EXPECT_EQ(Payments(number, "R-2").size(), 1u);
  EXPECT_EQ(Payments(neighbour, "R-3").size(), 1u);
  EXPECT_EQ(StoredInvoices(neighbour), QStringList{"R-3"});
  // Besides the counter, the project's document number changes: it now holds R-3, the number of
  // the deleted invoice.
  EXPECT_EQ(State(number), (ProjectState{3, "False", "R-3"}));
}

TEST_F(ZahlungenTest, DeletingTheOnlyInvoiceTouchesTheProjectOnlyAboveOne) {
  // With a counter of 2 the delete counts back to 1 and SchlussRechn becomes False. With 1 there
  // is nothing to count back, so the project keeps its counter and its True.
  const struct {
    int tRechNr;
    int after;
    const char* schluss;  // SchlussRechn afterwards
  } cases[] = {{2, 1, "False"}, {1, 1, "True"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tRechNr);
    const QString number = QStringLiteral("E%1").arg(c.tRechNr);
    Released(number, c.tRechNr);
    Line(number, 1, "R-1");
    TZahlungen& window = Open();
    window.ShowProject(number);
    window.SetCurrentRow(0);
    window.DeleteCurrent();
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(StoredInvoices(number).isEmpty());
    EXPECT_EQ(State(number), (ProjectState{c.after, c.schluss, DocumentNo(number)}));
    // With no row left there is no invoice whose payments could be opened, so the button has to go
    // off again.
    EXPECT_FALSE(window.ZahlungenButton()->isEnabled());
  }
}

TEST_F(ZahlungenTest, AnInvoiceWithAVatBackChargeLineCannotBeDeleted) {
  const QString number = QStringLiteral("N1");
  Released(number, 3);
  Line(number, 1, "R-1");
  Line(number, 2, "R-2");
  // Shares the number 2 and the invoice R-2 with the line before; the type N and the extra " 1"
  // tell the two apart.
  Line(number, 2, "R-2", {{"R_ART", std::string("N")}}, " 1");
  TZahlungen& window = Open();
  window.ShowProject(number);
  ASSERT_EQ(Rows(), (QStringList{"R-1", "R-2", "R-2"}));
  EXPECT_DOUBLE_EQ(window.Model()->Rows()[2].NettoBetrag, 0);
  // Both rows of R-2 are tried, the invoice and its N line. Each attempt must bring its own
  // refusal, hence the message twice, and the three stored lines must remain.
  for (int row : {1, 2}) {
    window.SetCurrentRow(row);
    window.DeleteCurrent();
  }
  EXPECT_EQ(Texts(MessageKind::Information), (QStringList{kOnlyLast, kOnlyLast}));
  EXPECT_EQ(StoredInvoices(number).size(), 3);
}

TEST_F(ZahlungenTest, AnInvoiceAddedByHandNeedsNumberAndNetAndRaisesTheProjectsCounter) {
  const QString number = QStringLiteral("H1");
  Released(number, 4);
  for (auto [n, invoice] : {std::pair{1, "R-1"}, std::pair{2, "R-2"}, std::pair{3, "R-3"}})
    Line(number, n, invoice);
  TZahlungen& window = Open();
  window.ShowProject(number);
  ASSERT_TRUE(window.ZahlungenButton()->isEnabled());

  window.Navigate(Nav::Insert);
  ASSERT_TRUE(window.NewPartPending());
  EXPECT_FALSE(window.ZahlungenButton()->isEnabled());
  // A reference into the model's rows, read before the next step that could change them; a later
  // change may move the element it refers to.
  const receivables::TInvoicePart& added = window.Model()->Rows().back();
  EXPECT_EQ(added.R_Art, "X");
  // The number 4 follows the invoices 1 to 3 and equals the project's counter.
  EXPECT_EQ(added.LosNrI, 4);
  EXPECT_EQ(added.ReDatum, QDate::currentDate());

  // Without invoice number and net the row stays pending.
  window.Navigate(Nav::Post);
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList{QStringLiteral("Rechnungsnummer und Nettobetrag sind erforderlich\n"
                                       "Bitte eintragen oder Datensatz löschen!")});
  EXPECT_TRUE(window.NewPartPending());
  // Moving away is refused while the row is pending.
  window.SetCurrentRow(0);
  // Rows count from 0, so 3 is the pending fourth row, which stays current although row 0 was
  // asked for.
  EXPECT_EQ(window.CurrentRow(), 3);

  Edit(3, Model::kRechnNr, QStringLiteral("R-4"));
  Edit(3, Model::kNetto, 1000.0);
  window.Navigate(Nav::Post);
  EXPECT_FALSE(window.NewPartPending());
  EXPECT_TRUE(window.ZahlungenButton()->isEnabled());
  EXPECT_EQ(StoredInvoices(number), (QStringList{"R-1", "R-2", "R-3", "R-4"}));
  // Posting the fourth invoice raises the counter from 4 to 5. The document number stays the one
  // the project started with.
  EXPECT_EQ(State(number), (ProjectState{5, "False", DocumentNo(number)}));
}

TEST_F(ZahlungenTest, AFailedInsertLeavesTheProjectAndKeepsTheRowPending) {
  const QString number = QStringLiteral("F1");
  Released(number, 2);
  Line(number, 1, "R-1");
  TZahlungen& window = Open();
  window.ShowProject(number);
  // Another workstation booked invoice 2 meanwhile: the key is taken.
  Line(number, 2, "R-2");
  window.Navigate(Nav::Insert);
  Edit(1, Model::kRechnNr, QStringLiteral("R-X"));
  Edit(1, Model::kNetto, 100.0);
  window.Navigate(Nav::Post);
  EXPECT_EQ(Texts(MessageKind::Error), QStringList{QStringLiteral("Fehler:5")});
  EXPECT_TRUE(window.NewPartPending());
  // The counter still reads 2 and SchlussRechn is unchanged: an insert that fails must leave no
  // trace in the project.
  EXPECT_EQ(State(number), (ProjectState{2, "True", DocumentNo(number)}));
  // "Bitte eintragen oder Datensatz löschen!": deleting drops the pending row.
  window.Navigate(Nav::Delete);
  EXPECT_FALSE(window.NewPartPending());
  // The window shows R-1 alone because it has not loaded the project again, while the other
  // workstation's R-2 is still in the file. Dropping the pending row must not delete the line that
  // holds the same number.
  EXPECT_EQ(Rows(), QStringList{"R-1"});
  EXPECT_EQ(StoredInvoices(number), (QStringList{"R-1", "R-2"}));
}

TEST_F(ZahlungenTest, ARowWhoseLineIsGoneSaysSoAndKeepsItsValues) {
  const QString number = QStringLiteral("G1");
  Released(number, 3);
  Line(number, 1, "R-1");
  Line(number, 2, "R-2");
  TZahlungen& window = Open();
  window.ShowProject(number);
  // Deletes R-2 through the fixture's own access after the window has loaded it, so the window
  // keeps a row without a stored line.
  ASSERT_EQ(projects::ForEachInvoiceLine(*lines_, number,
                                         [](TVAccess& line) {
                                           if (fields::Trimmed(line, "RECHNNR") == "R-2")
                                             EXPECT_EQ(line.Delete(), 0);
                                           return true;
                                         }),
            0);
  window.SetCurrentRow(1);
  // Without an edit the row would not be dirty; the changed number gives the post something to
  // save.
  Edit(1, Model::kRechnNr, QStringLiteral("R-2a"));
  window.Navigate(Nav::Post);
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Die Rechnungszeile wurde nicht gefunden. Die Änderung "
                                       "wurde nicht gespeichert.")});
  // The typed value and the dirty mark both survive the error, so the user can still see and copy
  // the entry.
  EXPECT_EQ(window.Model()->Rows()[1].RechnNr, "R-2a");
  EXPECT_TRUE(window.RowDirty());
}

TEST_F(ZahlungenTest, AProjectWithoutOrderNumberIsNotLoaded) {
  const QString number = QStringLiteral("O1");
  Released(number, 2, false);
  // The stored line matters: it shows that the rows are withheld, not merely absent.
  Line(number, 1, "R-1");
  TZahlungen& window = Open();
  window.ShowProject(number);
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList{QStringLiteral("Auftrag nicht freigegeben.")});
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_FALSE(window.EditingEnabled());
  EXPECT_FALSE(window.Grid()->isEnabled());
  // The head still names the project that was asked for, so the user sees which one the message is
  // about.
  EXPECT_EQ(window.Field(QStringLiteral("Projektnummer"))->text(), number);
}

TEST_F(ZahlungenTest, APendingProjectIsShownOnActivationWithoutWritingItsLines) {
  const QString number = QStringLiteral("V1");
  const uint32_t position = Released(number, 3);
  Line(number, 1, "R-1");
  Line(number, 2, "R-2");
  // The fixture lets go of the table before its file is read byte for byte; between the two reads
  // only the window works on it.
  lines_->Close();
  const QString file = DataPath() + QStringLiteral("WR_LTP_1.DAT");
  QFile before(file);
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray bytes = before.readAll();
  before.close();

  TZahlungen& window = Open();
  // Set after Open, so that FormShow cannot have used it up and the activation has to take it.
  pending_ = position;
  window.FormActivate();
  EXPECT_EQ(pending_, 0u);
  EXPECT_EQ(window.ProjectNo().trimmed(), number);
  EXPECT_EQ(Rows(), (QStringList{"R-1", "R-2"}));
  // The 3000.0 written by Released, shown with two places and a decimal comma.
  EXPECT_EQ(window.Field(QStringLiteral("Netto"))->text(), QStringLiteral("3000,00"));
  // Destroyed before the second read, so that a write made while closing would show in the
  // comparison too.
  window_.reset();
  QFile after(file);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), bytes);
  EXPECT_EQ(AllMessages(), QString());
}

TEST_F(ZahlungenTest, ThePaymentListsTotalsGoIntoTheInvoiceLine) {
  const QString number = QStringLiteral("Z1");
  Released(number, 2);
  Line(number, 1, "R-1");
  Payment(number, "R-1", 1, 100);
  // The last value is the one expected under SKONTOBTR, and the first payment gives none: the
  // totals are 100 + 50 = 150 and 3.
  Payment(number, "R-1", 2, 50, 3);

  // The window's own payment list, left at once as the user would with its close box.
  TZahlungen& window = Open();
  window.ShowProject(number);
  window.SetCurrentRow(0);
  // Queued before OpenPaymentList because that call does not return until the list is closed; the
  // timer fires inside the list's modal loop. The cast leaves a modal window of another type
  // alone.
  QTimer::singleShot(0, &window, [] {
    if (auto* list = qobject_cast<TZahlliste*>(QApplication::activeModalWidget())) list->close();
  });
  window.OpenPaymentList();
  EXPECT_EQ(window.FooterText(1), QStringLiteral("150,00"));
  EXPECT_EQ(window.FooterText(2), QStringLiteral("3,00"));
  // The totals have to be in the stored line as well as in the footer, without the test posting
  // the row.
  ASSERT_EQ(projects::ForEachInvoiceLine(*lines_, number,
                                         [](TVAccess& line) {
                                           EXPECT_DOUBLE_EQ(fields::Real(line, "ZAHLBETRAG"), 150);
                                           EXPECT_DOUBLE_EQ(fields::Real(line, "SKONTOBTR"), 3);
                                           EXPECT_EQ(fields::Trimmed(line, "ZAHLDATUM"),
                                                     "02.04.26");
                                           return true;
                                         }),
            0);
  // Since the totals are already stored, nothing may be left waiting for a post.
  EXPECT_FALSE(window.RowDirty());
}

TEST_F(ZahlungenTest, AWideWindowWidensTheBoxesNotTheGapsBesideTheHeadFields) {
  TZahlungen& window = Open();
  // Wide enough to leave spare width to hand out. The layout gives the widgets their final places
  // only once the window is shown and its events have run.
  window.resize(1400, 900);
  window.show();
  QApplication::processEvents();
  // Each beside the longest label of its column.
  auto* number = window.findChild<QLineEdit*>(QStringLiteral("Auftragsnummer"));
  auto* net = window.findChild<QLineEdit*>(QStringLiteral("Gesamtwert"));
  ASSERT_TRUE(number && net);
  for (QLineEdit* field : {number, net}) {
    const QWidget* parent = field->parentWidget();
    const QLabel* label = nullptr;
    // Looks for the label on the field's own line: centres at most 2 pixels apart in height and
    // ending left of the field. Of several, the one furthest right stands next to it.
    for (const QLabel* l : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
      if (std::abs(l->geometry().center().y() - field->geometry().center().y()) <= 2 &&
          l->geometry().right() < field->x() && (!label || l->x() > label->x()))
        label = l;
    ASSERT_NE(label, nullptr) << field->objectName().toStdString();
    // The label's text, not its cell, which grows with the column.
    EXPECT_LT(field->x() - (label->x() + label->sizeHint().width()), 40)
        << field->objectName().toStdString();
  }
  // The counterpart to the gap check: the spare width has to turn up in the address box.
  EXPECT_GT(window.findChild<QLabel*>(QStringLiteral("Adresse"))->width(), 300);
}

TEST_F(ZahlungenTest, TheModuleOpensWithoutTheButtonsOfMissingServices) {
  TModuleRegistry registry;
  // Fills in Controll alone. The other services stay empty, which is the case the buttons are
  // checked for at the end.
  RegisterPaymentsModule(registry, [this] {
    TZahlungenServices services;
    services.Controll = &controll_;
    return services;
  });
  const TModuleWindowFactory* factory = registry.Find(module_ids::Zahlungen);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->PlacementSection, TZahlungen::kPlacementSection);
  // The caller owns the created window; the pointer deletes it when the test ends, and the cast
  // below only borrows it.
  std::unique_ptr<QWidget> created(factory->Create());
  auto* window = qobject_cast<TZahlungen*>(created.get());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->objectName(), QStringLiteral("Zahlungen"));
  // Without search and statement, and before a project, their buttons are off.
  window->FormShow();
  for (QPushButton* b :
       {window->SuchenButton(), window->ZahlungenButton(), window->DruckenButton()})
    EXPECT_FALSE(b->isEnabled());
}

}  // namespace
