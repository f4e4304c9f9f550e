// The road from a customer to a booked invoice on a data directory made from the schemas with the
// default layouts: a project for the customer made in the editor, its offer typed and printed,
// handed over to an invoice with a drawn number, opened again as final invoice and printed with
// "verbuchen"; and a direct invoice printed as the invoice list prints it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "LockFiles.h"
#include "VAccess.h"
#include "WKCtrls.h"
#include "WKRichEdit.h"
#include "documents/forms/DocPrint.h"
#include "editor/core/DocumentOpen.h"
#include "editor/forms/BandRegistry.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/tests/EditorHooks.h"
#include "editor/tests/EditorTyping.h"
#include "projectdata/core/FieldReads.h"
#include "projects/forms/DocDaten.h"
#include "report/core/DefaultLayouts.h"

namespace editor_test {
namespace {

using namespace editor;
using TNewDocumentChoice = TPageEditorServices::TNewDocumentChoice;
using Row = std::map<std::string, QString>;

const QString kCustomerAccount = QStringLiteral("10020");
const QString kCustomerName = QStringLiteral("Muster Bau GmbH");

// A stored money text ("227,29", "227.29" or "227.2900") as the print shows it.
QString Money(const QString& text) {
  return QString::number(QString(text).replace(u',', u'.').toDouble(), 'f', 2).replace(u'.', u',');
}

class InvoiceRoadTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    if (HasFatalFailure()) return;
    QStandardPaths::setTestModeEnabled(true);
    ASSERT_TRUE(print::WriteDefaultLayouts(Root() + QStringLiteral("SYSTEM/FORM")).Ok());
    SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
    SetFirmPath(5, QStringLiteral("SYSTEM\\TEXTE\\"));
    ASSERT_TRUE(QDir().mkpath(Root() + QStringLiteral("SYSTEM/TEXTE")));
    savedBands_ = BandRegistry();
    OpenProjectValues() = TOpenProjectValues();
    ASSERT_NO_FATAL_FAILURE(AddCustomer());
    ASSERT_NO_FATAL_FAILURE(SetInvoiceCounter(QStringLiteral("R-0041")));
    messages_->Clear();
  }

  void TearDown() override {
    editor_.reset();
    BandRegistry() = savedBands_;
    OpenProjectValues() = TOpenProjectValues();
    QStandardPaths::setTestModeEnabled(false);
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Opened(TableId table, const std::string& name) {
    auto view = View(name);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << name;
    return view;
  }

  // The customer as the address file keeps it: kind "D" under its account.
  void AddCustomer() {
    auto deb = Opened(kTableCustomer, "DEB_Table");
    deb->Clear();
    deb->SetFieldValue("KZ", std::string("D"));
    deb->SetFieldValue("Konto", kCustomerAccount.toStdString());
    deb->SetFieldValue("Extension", int64_t(0));
    deb->SetFieldValue("Key", std::string("MUSTERBAU"));
    deb->SetFieldValue("Bezeichn", kCustomerName.toStdString());
    deb->SetFieldValue("Strasse", std::string("Lindenweg 4"));
    deb->SetFieldValue("Ort", std::string("12345 Musterstadt"));
    ASSERT_EQ(deb->Insert(), 0);
  }

  void SetInvoiceCounter(const QString& last) {
    auto firm = Opened(kTableFirm, "FIR_Table");
    firm->SetFieldValue("FirNr", std::string("1"));
    ASSERT_EQ(firm->GetEqual(), 0);
    firm->SetFieldValue("RechnNr", last.toStdString());
    firm->SetFieldValue("MwStS1", 19.0);
    ASSERT_EQ(firm->Update(), 0);
  }

  // A shown, active editor: "Ne&u" makes project newKey_ for the customer, an opened project is
  // the document choice_, and "Aus&gabe" prints to pdf_ as the user presses "&Drucken", with
  // "verbuchen" ticked when verbuchen_ says so.
  TPageEditor& Editor() {
    TPageEditorServices services;
    services.Controll = &controll_;
    services.DataPath = DataPath();
    services.NewDocumentData = [this](TPageEditor&, TVAccess& fkt) {
      EXPECT_TRUE(CreateLockFile(DataPath(), newKey_));
      fkt.SetFieldValue("KEY", newKey_.toStdString());
      fkt.SetFieldValue("KONTO", kCustomerAccount.toStdString());
      fkt.SetFieldValue("BEZEICHN", kCustomerName.toStdString());
      fkt.SetFieldValue("AUFEBENE", int64_t(1));
      fkt.SetFieldValue("POSABSTAND", int64_t(1));
      fkt.SetFieldValue("MWST", 19.0);
      return TNewDocumentChoice{1, false};
    };
    services.ChooseDocument = [this](TPageEditor&) { return choice_; };
    services.PrintDocument =
        DocPrintHook(*services.Controll, [this](print::TDocPrint& dialog) { Print(dialog); });
    editor_ = std::make_unique<TPageEditor>(services);
    editor_->resize(900, 900);
    editor_->show();
    editor_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(editor_.get()));
    return *editor_;
  }

  // "&Drucken" in the shown dialog, to pdf_.
  void Print(print::TDocPrint& dialog) {
    printedKind_ = dialog.Run().State().Kind;
    printedPartial_ = dialog.Run().State().PartialNo;
    dialog.Run().SetOutputPdf(pdf_);
    dialog.show();
    QApplication::processEvents();
    if (verbuchen_) {
      QCheckBox* box = dialog.OptionBox(QStringLiteral("VerbuchBox"));
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->isVisible()) << "the invoice offers its booking";
      if (!box->isChecked()) box->click();
      EXPECT_TRUE(box->isChecked());
    }
    dialog.TButtonPrintClick();
    dialog.close();
  }

  void Press(Qt::Key key, Qt::KeyboardModifiers shift = Qt::NoModifier) {
    editor_test::Press(*editor_, key, shift);
  }

  // A new position behind the active band, typed in.
  void TypePosition(const TypedPosition& p) {
    editor_test::TypePosition(*editor_, p, AllMessages());
  }

  // "Ne&u" for project key with the positions typed in, and the offer stored by "&Schließen".
  void NewOffer(const QString& key, const std::vector<TypedPosition>& positions) {
    newKey_ = key;
    TPageEditor& editor = editor_ ? *editor_ : Editor();
    editor.Button(QStringLiteral("TButtonNeuanlegen"))->click();
    ASSERT_TRUE(editor.HasDocument()) << AllMessages().toStdString();
    for (const TypedPosition& p : positions) {
      SCOPED_TRACE(p.text.toStdString());
      ASSERT_NO_FATAL_FAILURE(TypePosition(p));
    }
    editor.findChild<QToolBar*>(QStringLiteral("WorkToolbar"))->setFocus();
    QApplication::processEvents();
  }

  void CloseDocument() {
    editor_->Button(QStringLiteral("TButtonSpeichern"))->click();
    ASSERT_FALSE(editor_->HasDocument()) << AllMessages().toStdString();
  }

  // The project view positioned on the stored project of key.
  std::unique_ptr<TVAccess> Project(const QString& key) {
    auto fkt = Opened(kTableProject, "FKT_Table");
    fkt->Clear();
    fkt->SetIndexNumber(6);
    fkt->SetFieldValue("KEY", TControllKeys::LeftJustify(key, 10).toStdString());
    EXPECT_EQ(fkt->GetEqual(), 0) << key.toStdString();
    return fkt;
  }

  // The hand-over of the project view to an invoice with the next invoice number, "&Speichern".
  void HandOverToInvoice(const QString& key) {
    auto fkt = Project(key);
    TDocDatenServices services;
    services.Controll = &controll_;
    services.SettingsIniFile = Root() + QStringLiteral("_Werkora.ini");
    services.UserSign = QStringLiteral("KS");
    TDocDaten form(std::move(services));
    ASSERT_TRUE(form.Opened()) << AllMessages().toStdString();
    form.LoadProject(*fkt, TDocDaten::Mode::Invoice);
    form.show();
    QApplication::processEvents();
    form.HeaderClicked(TDocDaten::State::Invoice);
    form.DrawNumber(QStringLiteral("RechnNr"));
    form.Speichern();
    EXPECT_FALSE(form.isVisible()) << AllMessages().toStdString();
  }

  QString Stored(const QString& key, const char* field) {
    return projects::fields::Trimmed(*Project(key), field);
  }

  // Every record of a table with the fields asked for, trimmed.
  std::vector<Row> Records(TableId table, const std::string& name,
                           const std::vector<std::string>& fields) {
    std::vector<Row> rows;
    auto view = Opened(table, name);
    for (int16_t s = view->GetFirst(); s == 0; s = view->GetNext()) {
      Row row;
      for (const std::string& f : fields)
        row[f] = QString::fromStdString(view->FieldText(f)).trimmed();
      rows.push_back(row);
    }
    return rows;
  }
  std::vector<Row> PaymentLines() {
    std::vector<Row> lines;
    for (Row& r :
         Records(kTableInvoiceLine, "ZAHL_Table",
                 {"KZ", "KOMMNR", "LOSNR", "R_ART", "RECHNNR", "TEILBETRAG", "MWSTBETRAG"}))
      if (r["KZ"] == u"Z") lines.push_back(r);
    return lines;
  }
  std::vector<Row> Journal() {
    return Records(
        kTableJournal, "JOU_TableNeu",
        {"Drucknummer", "DebKonto", "AuftragsNr", "Warenwert", "MwstWert1", "Gesamtpreis"});
  }

  TWKBandRegistry savedBands_;
  std::unique_ptr<TPageEditor> editor_;
  QString newKey_;
  TDocChoice choice_{dtAngebot, 0, false};
  QString pdf_;
  bool verbuchen_ = false;
  QString printedKind_;
  int printedPartial_ = -1;
};

// Two positions at 19 %: 191,00 net, 36,29 VAT, 227,29 to pay.
const std::vector<TypedPosition> kPositions = {
    {QStringLiteral("Kabel verlegen"), QStringLiteral("12"), QStringLiteral("4,25"),
     QStringLiteral("51,00")},
    {QStringLiteral("Steckdosen setzen"), QStringLiteral("8"), QStringLiteral("17,50"),
     QStringLiteral("140,00")},
};

TEST_F(InvoiceRoadTest, AnOfferHandedOverIsPrintedAndBookedAsFinalInvoice) {
  const QString key = QStringLiteral("5001");
  ASSERT_NO_FATAL_FAILURE(NewOffer(key, kPositions));
  TPageEditor& editor = *editor_;

  // "Aus&gabe": the offer.
  pdf_ = Root() + QStringLiteral("angebot.pdf");
  editor.Button(QStringLiteral("TButtonDrucken"))->click();
  EXPECT_EQ(printedKind_, QStringLiteral("Angebot"));
  const QString offer = PdfText(pdf_);
  for (const char* text : {"Kabel verlegen", "Steckdosen setzen", "227,29"})
    EXPECT_TRUE(offer.contains(QString::fromUtf8(text))) << text << "\n" << offer.toStdString();
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
  ASSERT_NO_FATAL_FAILURE(CloseDocument());
  EXPECT_EQ(Stored(key, "KONTO"), kCustomerAccount);

  // The hand-over draws the invoice number after the firm's last one.
  ASSERT_NO_FATAL_FAILURE(HandOverToInvoice(key));
  const QString number = QStringLiteral("R-0042");
  EXPECT_EQ(Stored(key, "RECHNNR"), number);
  EXPECT_EQ(Stored(key, "KENNZ"), QStringLiteral("R"));
  messages_->Clear();

  // The final invoice, opened in the editor and printed with "verbuchen".
  choice_ = {dtSchlussrechnung, 1, false};
  editor.ProjectKey = key;
  editor.OpenProject();
  ASSERT_TRUE(editor.HasDocument()) << AllMessages().toStdString();
  // The final invoice bills the quantities typed into it.
  editor.PageOKTerminate();
  editor.MakePage(1, false);
  std::vector<TWKPosBand*> bands;
  for (TWKCustomBand* band : editor.ActivePage()->Bands)
    if (auto* p = dynamic_cast<TWKPosBand*>(band)) bands.push_back(p);
  ASSERT_EQ(bands.size(), kPositions.size());
  for (size_t i = 0; i < bands.size(); ++i) {
    SCOPED_TRACE(kPositions[i].text.toStdString());
    EXPECT_EQ(bands[i]->TextField()->toPlainText().trimmed(), kPositions[i].text);
    Type(bands[i]->QuantityField(), kPositions[i].quantity);
    Focus(bands[i]->NumberField());
    EXPECT_EQ(bands[i]->TotalField()->text(), kPositions[i].total);
  }
  editor.findChild<QToolBar*>(QStringLiteral("WorkToolbar"))->setFocus();
  QApplication::processEvents();
  pdf_ = Root() + QStringLiteral("rechnung.pdf");
  verbuchen_ = true;
  editor.Button(QStringLiteral("TButtonDrucken"))->click();
  EXPECT_EQ(printedKind_, QStringLiteral("SchlussRech"));
  EXPECT_EQ(printedPartial_, 1);
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();

  const QString invoice = PdfText(pdf_);
  for (const char* text :
       {"R-0042", "Kabel verlegen", "Steckdosen setzen", "191,00", "36,29", "227,29"})
    EXPECT_TRUE(invoice.contains(QString::fromUtf8(text))) << text << "\n" << invoice.toStdString();

  const std::vector<Row> lines = PaymentLines();
  ASSERT_EQ(lines.size(), 1u);
  Row line = lines[0];
  EXPECT_EQ(line["KOMMNR"], key);
  EXPECT_EQ(line["LOSNR"], QStringLiteral("1"));
  EXPECT_EQ(line["R_ART"], QStringLiteral("S"));
  EXPECT_EQ(line["RECHNNR"], number);
  EXPECT_EQ(Money(line["TEILBETRAG"]), QStringLiteral("227,29"));
  EXPECT_EQ(Money(line["MWSTBETRAG"]), QStringLiteral("36,29"));

  const std::vector<Row> journal = Journal();
  ASSERT_EQ(journal.size(), 1u);
  Row entry = journal[0];
  EXPECT_EQ(entry["Drucknummer"], number);
  EXPECT_EQ(entry["DebKonto"], kCustomerAccount);
  EXPECT_EQ(entry["AuftragsNr"], key);
  EXPECT_EQ(Money(entry["Warenwert"]), QStringLiteral("191,00"));
  EXPECT_EQ(Money(entry["MwstWert1"]), QStringLiteral("36,29"));
  EXPECT_EQ(Money(entry["Gesamtpreis"]), QStringLiteral("227,29"));
  editor.SaveProject(false);
}

TEST_F(InvoiceRoadTest, TheInvoiceListsDirectInvoiceBooksItsJournalEntryWithoutPaymentLine) {
  const QString key = QStringLiteral("5002");
  ASSERT_NO_FATAL_FAILURE(NewOffer(key, {kPositions[1]}));
  ASSERT_NO_FATAL_FAILURE(CloseDocument());
  ASSERT_NO_FATAL_FAILURE(HandOverToInvoice(key));
  messages_->Clear();

  // The invoice list prints kind "Rechnung" with the project's partial-invoice counter.
  auto fkt = Project(key);
  const int counter = int(projects::fields::Whole(*fkt, "TRECHNR"));
  EXPECT_EQ(counter, 0);
  {
    print::TDocPrint dialog(controll_);
    dialog.SetDocument(fkt->Position(), QStringLiteral("Rechnung"), counter, 0);
    pdf_ = Root() + QStringLiteral("direkt.pdf");
    verbuchen_ = true;
    ASSERT_NO_FATAL_FAILURE(Print(dialog));
  }
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
  const QString invoice = PdfText(pdf_);
  for (const char* text : {"R-0042", "Steckdosen setzen", "140,00", "166,60"})
    EXPECT_TRUE(invoice.contains(QString::fromUtf8(text))) << text << "\n" << invoice.toStdString();

  EXPECT_TRUE(PaymentLines().empty());
  const std::vector<Row> journal = Journal();
  ASSERT_EQ(journal.size(), 1u);
  Row entry = journal[0];
  EXPECT_EQ(entry["Drucknummer"], QStringLiteral("R-0042"));
  EXPECT_EQ(entry["DebKonto"], kCustomerAccount);
  EXPECT_EQ(entry["AuftragsNr"], key);
  EXPECT_EQ(Money(entry["Warenwert"]), QStringLiteral("140,00"));
  EXPECT_EQ(Money(entry["MwstWert1"]), QStringLiteral("26,60"));
  EXPECT_EQ(Money(entry["Gesamtpreis"]), QStringLiteral("166,60"));
}

}  // namespace
}  // namespace editor_test
