// The payments window on a data directory: a project's invoice lines as rows, deleting the last
// invoice with its payments (and refusing any other), an invoice added by hand, the required
// fields, a project without order number, a pending project, the payment list's totals in the
// line, and the faults it mends: a line gone behind the window, a failed insert, numbers holding
// "'".

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "DataDirFixture.h"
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

namespace {

namespace fields = projects::fields;
using Model = receivables::TInvoicePartsModel;
using Nav = TZahlungen::Nav;

struct Line {
  int losNr;
  const char* rechnNr;
  double gross;
  const char* kind = "T";
  const char* posNr = "";
};

class ZahlungenTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    project_ = Opened(kTableProject, "FKT_Table");
    lines_ = Opened(kTableInvoiceLine, "ZAHL_Table");
    payments_ = Opened(kTablePaymentReceived, "ZAD_Table");
  }

  void TearDown() override {
    window_.reset();
    QApplication::processEvents();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Opened(TableId table, const std::string& name) {
    auto view = View(name);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  // Order and invoice numbers are unique keys of the project file: they carry the number.
  uint32_t Project(const QString& number, int tRechNr, bool released = true) {
    project_->Clear();
    project_->SetFieldValue("KEY", projects::ProjectKey(number).toStdString());
    project_->SetFieldValue("KENNZ", std::string("A"));
    project_->SetFieldValue("AUFTRAGSNR", released ? "A-" + number.toStdString() : std::string());
    project_->SetFieldValue("TRECHNR", int64_t(tRechNr));
    project_->SetFieldValue("RECHNNR", "V-" + number.toStdString());
    project_->SetFieldValue("SCHLUSSRECHN", true);
    project_->SetFieldValue("AUFWNETTO", 3000.0);
    project_->SetFieldValue("MWST", 19.0);
    EXPECT_EQ(project_->Insert(), 0);
    return project_->Position();
  }

  void AddLine(const QString& number, const Line& l) {
    lines_->Clear();
    lines_->SetFieldValue("KZ", std::string("Z"));
    lines_->SetFieldValue("KOMMNR", projects::ProjectKey(number).toStdString());
    lines_->SetFieldValue("LOSNR",
                          TControllKeys::JustifyKey(QString::number(l.losNr), 2).toStdString());
    lines_->SetFieldValue("TITELNR",
                          TControllKeys::JustifyKey(QString::number(l.losNr), 10).toStdString());
    lines_->SetFieldValue("POSNR", std::string(l.posNr));
    lines_->SetFieldValue("ART", int64_t(0));
    lines_->SetFieldValue("R_ART", std::string(l.kind));
    lines_->SetFieldValue("RECHNNR", std::string(l.rechnNr));
    lines_->SetFieldValue("TEILBETRAG", l.gross);
    lines_->SetFieldValue("MWSTBETRAG", l.gross * 19 / 119);
    lines_->SetFieldValue("MWSTPRO", 19.0);
    lines_->SetFieldValue("REDATUM", std::string("02.03.26"));
    ASSERT_EQ(lines_->Insert(), 0);
  }

  void AddPayment(const QString& number, const char* rechnNr, int refNr, double paid) {
    payments_->Clear();
    payments_->SetFieldValue("RefNr", int64_t(refNr));
    payments_->SetFieldValue("KommNr", number.toStdString());
    payments_->SetFieldValue("RechnNr", std::string(rechnNr));
    payments_->SetFieldValue("Gezahlt", paid);
    payments_->SetFieldValue("Brutto", paid);
    ASSERT_EQ(payments_->Insert(), 0);
  }

  int PaymentCount(const QString& number, const QString& rechnNr) {
    int n = 0;
    payments_->SetIndexNumber(0);
    for (int16_t s = payments_->GetFirst(); s == 0; s = payments_->GetNext())
      if (fields::Trimmed(*payments_, "KommNr") == number &&
          fields::Trimmed(*payments_, "RechnNr") == rechnNr)
        ++n;
    return n;
  }

  // The project's invoice numbers in the file, in key order.
  QStringList StoredInvoices(const QString& number) {
    QStringList numbers;
    EXPECT_EQ(projects::ForEachInvoiceLine(*lines_, number,
                                           [&](TVAccess& line) {
                                             numbers << fields::Trimmed(line, "RECHNNR");
                                             return true;
                                           }),
              0);
    return numbers;
  }

  void ReadBack(const QString& number) { ASSERT_EQ(projects::ReadProject(*project_, number), 0); }

  TZahlungen& Open() {
    TZahlungenServices services;
    services.Controll = &controll_;
    services.TakePendingProject = [this] { return std::exchange(pending_, 0u); };
    window_ = std::make_unique<TZahlungen>(std::move(services));
    window_->FormShow();
    return *window_;
  }

  QStringList Rows() const {
    QStringList rows;
    for (const auto& r : window_->Model()->Rows()) rows << r.RechnNr;
    return rows;
  }

  void Edit(int row, int column, const QVariant& value) {
    Model* model = window_->Model();
    ASSERT_TRUE(model->setData(model->index(row, column), value, Qt::EditRole));
  }

  std::unique_ptr<TVAccess> project_, lines_, payments_;
  std::unique_ptr<TZahlungen> window_;
  uint32_t pending_ = 0;
};

const QString kOnlyLast = QStringLiteral("Es kann nur die letzte Rechnung gelöscht werden!");

TEST_F(ZahlungenTest, OnlyTheLastInvoiceGoesWithItsPaymentsAndTheProjectCountsBack) {
  // A number holding "'" and a neighbour whose number begins with it: only the project's own
  // payments may go.
  const QString number = QStringLiteral("P'1");
  const QString neighbour = QStringLiteral("P'10");
  Project(number, 4);
  Project(neighbour, 2);
  for (const Line& l : {Line{1, "R-1", 1190}, Line{2, "R-2", 2380}, Line{3, "R-3", 595}})
    AddLine(number, l);
  AddLine(neighbour, {1, "R-3", 100});
  for (int ref : {1, 2}) AddPayment(number, "R-3", ref, 100);
  AddPayment(number, "R-2", 1, 50);
  AddPayment(neighbour, "R-3", 1, 100);

  TZahlungen& window = Open();
  window.ShowProject(number);
  ASSERT_EQ(Rows(), (QStringList{"R-1", "R-2", "R-3"}));
  ASSERT_TRUE(window.EditingEnabled());

  window.SetCurrentRow(1);
  window.DeleteCurrent();
  EXPECT_EQ(Texts(MessageKind::Information), QStringList{kOnlyLast});
  EXPECT_EQ(Rows().size(), 3);

  window.SetCurrentRow(2);
  window.DeleteCurrent();
  EXPECT_EQ(Rows(), (QStringList{"R-1", "R-2"}));
  EXPECT_EQ(StoredInvoices(number), (QStringList{"R-1", "R-2"}));
  EXPECT_EQ(PaymentCount(number, "R-3"), 0);
  EXPECT_EQ(PaymentCount(number, "R-2"), 1);
  EXPECT_EQ(PaymentCount(neighbour, "R-3"), 1);
  EXPECT_EQ(StoredInvoices(neighbour), QStringList{"R-3"});
  ReadBack(number);
  EXPECT_EQ(fields::Whole(*project_, "TRECHNR"), 3);
  EXPECT_FALSE(fields::Flag(*project_, "SCHLUSSRECHN"));
  EXPECT_EQ(fields::Trimmed(*project_, "RECHNNR"), "R-3");
}

TEST_F(ZahlungenTest, DeletingTheOnlyInvoiceTouchesTheProjectOnlyAboveOne) {
  const struct {
    int tRechNr;
    int after;
    bool schluss;  // SchlussRechn afterwards
  } cases[] = {{2, 1, false}, {1, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tRechNr);
    const QString number = QStringLiteral("E%1").arg(c.tRechNr);
    Project(number, c.tRechNr);
    AddLine(number, {1, "R-1", 1190});
    TZahlungen& window = Open();
    window.ShowProject(number);
    window.SetCurrentRow(0);
    window.DeleteCurrent();
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(StoredInvoices(number).isEmpty());
    ReadBack(number);
    EXPECT_EQ(fields::Whole(*project_, "TRECHNR"), c.after);
    EXPECT_EQ(fields::Flag(*project_, "SCHLUSSRECHN"), c.schluss);
    EXPECT_EQ(fields::Trimmed(*project_, "RECHNNR"), "V-" + number);
    EXPECT_FALSE(window.ZahlungenButton()->isEnabled());
  }
}

TEST_F(ZahlungenTest, AnInvoiceWithAVatBackChargeLineCannotBeDeleted) {
  const QString number = QStringLiteral("N1");
  Project(number, 3);
  AddLine(number, {1, "R-1", 1190});
  AddLine(number, {2, "R-2", 2380});
  AddLine(number, {2, "R-2", 380, "N", " 1"});
  TZahlungen& window = Open();
  window.ShowProject(number);
  ASSERT_EQ(Rows(), (QStringList{"R-1", "R-2", "R-2"}));
  EXPECT_DOUBLE_EQ(window.Model()->Rows()[2].NettoBetrag, 0);
  for (int row : {1, 2}) {
    window.SetCurrentRow(row);
    window.DeleteCurrent();
  }
  EXPECT_EQ(Texts(MessageKind::Information), (QStringList{kOnlyLast, kOnlyLast}));
  EXPECT_EQ(StoredInvoices(number).size(), 3);
}

TEST_F(ZahlungenTest, AnInvoiceAddedByHandNeedsNumberAndNetAndRaisesTheProjectsCounter) {
  const QString number = QStringLiteral("H1");
  Project(number, 4);
  for (const Line& l : {Line{1, "R-1", 1190}, Line{2, "R-2", 2380}, Line{3, "R-3", 595}})
    AddLine(number, l);
  TZahlungen& window = Open();
  window.ShowProject(number);
  ASSERT_TRUE(window.ZahlungenButton()->isEnabled());

  window.Navigate(Nav::Insert);
  ASSERT_TRUE(window.NewPartPending());
  EXPECT_FALSE(window.ZahlungenButton()->isEnabled());
  const receivables::TInvoicePart& added = window.Model()->Rows().back();
  EXPECT_EQ(added.R_Art, "X");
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
  EXPECT_EQ(window.CurrentRow(), 3);

  Edit(3, Model::kRechnNr, QStringLiteral("R-4"));
  Edit(3, Model::kNetto, 1000.0);
  window.Navigate(Nav::Post);
  EXPECT_FALSE(window.NewPartPending());
  EXPECT_TRUE(window.ZahlungenButton()->isEnabled());
  EXPECT_EQ(StoredInvoices(number), (QStringList{"R-1", "R-2", "R-3", "R-4"}));
  ReadBack(number);
  EXPECT_EQ(fields::Whole(*project_, "TRECHNR"), 5);
  EXPECT_FALSE(fields::Flag(*project_, "SCHLUSSRECHN"));
}

TEST_F(ZahlungenTest, AFailedInsertLeavesTheProjectAndKeepsTheRowPending) {
  const QString number = QStringLiteral("F1");
  Project(number, 2);
  AddLine(number, {1, "R-1", 1190});
  TZahlungen& window = Open();
  window.ShowProject(number);
  // Another workstation booked invoice 2 meanwhile: the key is taken.
  AddLine(number, {2, "R-2", 500});
  window.Navigate(Nav::Insert);
  Edit(1, Model::kRechnNr, QStringLiteral("R-X"));
  Edit(1, Model::kNetto, 100.0);
  window.Navigate(Nav::Post);
  EXPECT_EQ(Texts(MessageKind::Error), QStringList{QStringLiteral("Fehler:5")});
  EXPECT_TRUE(window.NewPartPending());
  ReadBack(number);
  EXPECT_EQ(fields::Whole(*project_, "TRECHNR"), 2);
  EXPECT_TRUE(fields::Flag(*project_, "SCHLUSSRECHN"));
}

TEST_F(ZahlungenTest, ARowWhoseLineIsGoneSaysSoAndKeepsItsValues) {
  const QString number = QStringLiteral("G1");
  Project(number, 3);
  AddLine(number, {1, "R-1", 1190});
  AddLine(number, {2, "R-2", 2380});
  TZahlungen& window = Open();
  window.ShowProject(number);
  ASSERT_EQ(projects::ForEachInvoiceLine(*lines_, number,
                                         [](TVAccess& line) {
                                           if (fields::Trimmed(line, "RECHNNR") == "R-2")
                                             EXPECT_EQ(line.Delete(), 0);
                                           return true;
                                         }),
            0);
  window.SetCurrentRow(1);
  Edit(1, Model::kRechnNr, QStringLiteral("R-2a"));
  window.Navigate(Nav::Post);
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Die Rechnungszeile wurde nicht gefunden. Die Änderung "
                                       "wurde nicht gespeichert.")});
  EXPECT_EQ(window.Model()->Rows()[1].RechnNr, "R-2a");
  EXPECT_TRUE(window.RowDirty());
}

TEST_F(ZahlungenTest, AProjectWithoutOrderNumberIsNotLoaded) {
  const QString number = QStringLiteral("O1");
  Project(number, 2, false);
  AddLine(number, {1, "R-1", 1190});
  TZahlungen& window = Open();
  window.ShowProject(number);
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList{QStringLiteral("Auftrag nicht freigegeben.")});
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_FALSE(window.EditingEnabled());
  EXPECT_FALSE(window.Grid()->isEnabled());
  EXPECT_EQ(window.Field(QStringLiteral("Projektnummer"))->text(), number);
}

TEST_F(ZahlungenTest, APendingProjectIsShownOnActivationWithoutWritingItsLines) {
  const QString number = QStringLiteral("V1");
  const uint32_t position = Project(number, 3);
  AddLine(number, {1, "R-1", 1190});
  AddLine(number, {2, "R-2", 2380});
  lines_->Close();
  const QString file = DataPath() + QStringLiteral("WR_LTP_1.DAT");
  QFile before(file);
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray bytes = before.readAll();
  before.close();

  TZahlungen& window = Open();
  pending_ = position;
  window.FormActivate();
  EXPECT_EQ(pending_, 0u);
  EXPECT_EQ(window.ProjectNo().trimmed(), number);
  EXPECT_EQ(Rows(), (QStringList{"R-1", "R-2"}));
  EXPECT_EQ(window.Field(QStringLiteral("Netto"))->text(), QStringLiteral("3000,00"));
  window_.reset();
  QFile after(file);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), bytes);
  EXPECT_EQ(AllMessages(), QString());
}

TEST_F(ZahlungenTest, ThePaymentListsTotalsGoIntoTheInvoiceLine) {
  const QString number = QStringLiteral("Z1");
  Project(number, 2);
  AddLine(number, {1, "R-1", 1190});
  AddPayment(number, "R-1", 1, 100);
  payments_->Clear();
  payments_->SetFieldValue("RefNr", int64_t(2));
  payments_->SetFieldValue("KommNr", std::string("Z1"));
  payments_->SetFieldValue("RechnNr", std::string("R-1"));
  payments_->SetFieldValue("Datum", std::string("15.04.2026"));
  payments_->SetFieldValue("Gezahlt", 50.0);
  payments_->SetFieldValue("Skonto", 3.0);
  payments_->SetFieldValue("Brutto", 53.0);
  ASSERT_EQ(payments_->Insert(), 0);

  // The window's own payment list, left at once as the user would with its close box.
  TZahlungen& window = Open();
  window.ShowProject(number);
  window.SetCurrentRow(0);
  QTimer::singleShot(0, &window, [] {
    if (auto* list = qobject_cast<TZahlliste*>(QApplication::activeModalWidget())) list->close();
  });
  window.OpenPaymentList();
  EXPECT_EQ(window.FooterText(1), QStringLiteral("150,00"));
  EXPECT_EQ(window.FooterText(2), QStringLiteral("3,00"));
  ASSERT_EQ(projects::ForEachInvoiceLine(*lines_, number,
                                         [](TVAccess& line) {
                                           EXPECT_DOUBLE_EQ(fields::Real(line, "ZAHLBETRAG"), 150);
                                           EXPECT_DOUBLE_EQ(fields::Real(line, "SKONTOBTR"), 3);
                                           EXPECT_EQ(fields::Trimmed(line, "ZAHLDATUM"),
                                                     "15.04.26");
                                           return true;
                                         }),
            0);
  EXPECT_FALSE(window.RowDirty());
}

TEST_F(ZahlungenTest, TheModuleOpensWithoutTheButtonsOfMissingServices) {
  TModuleRegistry registry;
  RegisterPaymentsModule(registry, [this] {
    TZahlungenServices services;
    services.Controll = &controll_;
    return services;
  });
  const TModuleWindowFactory* factory = registry.Find(module_ids::Zahlungen);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->PlacementSection, TZahlungen::kPlacementSection);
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
