// The layout chooser: the file masks of the data areas and document kinds, the listing of the form
// directory, the load errors' messages, the binding of a loaded layout's elements to the module's
// tables and the bands a list area takes out of the report; the panel around it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <stdexcept>

#include "ControllSettings.h"
#include "MessageService.h"
#include "VAccess.h"
#include "report/core/LayoutCodec.h"
#include "report/core/ReportOutput.h"
#include "report/core/WKGetReport.h"
#include "report/forms/WKGetReportPanel.h"

namespace print {
namespace {

struct TestSettings : TControllSettings {};

// An output that shows and prints nothing: only its mail recipient counts.
struct TPreviewlessOutput final : TReportOutput {
  void Preview(const TReportPages&, const TPreviewOptions&) override {}
  void Print(const TReportPages&) override {}
};

QStringList BandNames(const TWKQuickRep* report) {
  QStringList names;
  if (report)
    for (const TQRBand* band : report->Bands()) names << band->Name();
  return names;
}

TEST(ChooserMasks, EachDataAreaListsItsFiles) {
  const struct {
    const char* area;
    char select;
    bool euro;
    const char* mask;
  } cases[] = {
      {"Nachkalk", 0, false, "*.FRN"},
      {"Kunden", 0, false, "*.FR1"},
      {"Lieferanten", 0, false, "*.FR2"},
      {"Personal", 0, false, "*.FR3"},
      {"Artikel", 0, false, "*.FR4"},
      {"Leistungen", 0, false, "*.FR5"},
      {"Fremdleistungen", 0, false, "*.FR6"},
      {"Geräte", 0, false, "*.FR7"},
      {"Lohnarten", 0, false, "*.FR8"},
      {"Positionen", 'V', false, "SollIst*.FRB"},
      {"Positionen", 'Z', false, "Zeiten*.FRB"},
      {"Positionen", 'A', false, "*.FR9"},
      {"OffenePosten", 'A', false, "OP_DEB*.FRO"},
      {"OffenePosten", 'E', false, "OP_KRE*.FRO"},
      {"OffenePosten", 'P', false, "BANK_U*.FRO"},
      {"OffenePosten", 'S', false, "BANK_S*.FRO"},
      {"OffenePosten", 'U', false, "BANK_U*.FRO"},
      {"OffenePosten", 'Z', false, "BANK_Z*.FRO"},
      {"OffenePosten", 0, false, "*.FRO"},
      {"OPHistorie", 'A', false, "OPH_DEB*.FRO"},
      {"OPHistorie", 'E', false, "OPH_KRE*.FRO"},
      {"OPHistorie", 'Z', false, "*.FRO"},
      {"Mahnung", 0, false, "OP_Mahn*.FRO"},
      {"Dokumente", 0, false, "*.FDC"},
      {"Dokumente", 0, true, "*EUR.FDC"},
      {"Aufmass", 0, false, "*.FDM"},
      {"Statistik", 0, false, "*.FRS"},
      {"Projektübersicht", 'd', false, "D*.FRP"},
      {"Projektübersicht", 'l', false, "P*.FRP"},
      {"Projektübersicht", 'D', false, "*.*"},
      {"Kasse", 0, false, "*.FDK"},
      {"Kassenliste", 0, false, "*.FRK"},
      {"Regieauftrag", 0, false, "*.FDT"},
      {"Regieliste", 0, false, "*.FRT"},
      {"Regiearchiv", 0, false, "*.FRT"},
      {"Preisanfrage", 0, false, "*.FDP"},
      {"Wartungsliste", 'K', false, "WP_K*.WRL"},
      {"Wartungsliste", 'N', false, "WP_N*.WRL"},
      {"Wartungsliste", 'P', false, "WR_P*.WRL"},
      {"Wartungsliste", 'S', false, "WS_K*.WRL"},
      {"Wartungsliste", 'V', false, "WL_V*.WRL"},
      {"Wartungsliste", 'f', false, "WL_F*.WRL"},
      {"Wartungsliste", 'l', false, "WL_TER*.WRL"},
      {"Wartungsliste", 'p', false, "WL_P*.WRL"},
      {"Wartungsliste", 't', false, "WL_TOU*.WRL"},
      {"Wartungsliste", 'k', false, "*.WRL"},
      {"Bestellung", 'A', false, "Anfrage*.FRE"},
      {"Bestellung", 'B', false, "Best*.FRE"},
      {"Bestellung", 'D', false, "Dispo*.FRE"},
      {"Bestellung", 'P', false, "Preis*.FRE"},
      {"Bestellung", 'R', false, "Rueck*.FRE"},
      {"Bestellung", 'U', false, "Ueber*.FRE"},
      {"Bestellung", 'u', false, "best*.FRE"},
      {"Bestellung", 'b', false, "*.FRE"},
      {"ProjektBestellung", 0, false, "ProjBest*.FRE"},
      {"Belege", 'F', false, "FRMDispo*.FRB"},
      {"Belege", 'I', false, "Dispo*.FRB"},
      {"Belege", 'J', false, "Jour*.FRB"},
      {"Belege", 'M', false, "MatDispo*.FRB"},
      {"Belege", 'O', false, "Kost*.FRB"},
      {"Belege", 'R', false, "Proj*.FRB"},
      {"Belege", 'V', false, "Soll-Ist*.FRB"},
      {"Belege", 0, false, "*.FRB"},
      {"", 0, false, "*.BBB"},
      {"DTA", 0, false, "DTA*.FRD"},
      {"KalkGRP", 0, false, "*.FRG"},
      {"Lager", 0, false, "*.FRL"},
      {"Metall", 0, false, "*.FRM"},
      {"Vergabe", 0, false, "*.FVG"},
      {"Baustellenlieferschein", 0, false, "*.FLB"},
      // The names compare exactly: another spelling is no area and keeps the mask.
      {"kunden", 0, false, "*.*"},
      {"Unbekannt", 0, false, "*.*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area);
    TWKGetReport chooser(CurrentMessageService());
    chooser.VASelect = c.select ? QChar(c.select) : QChar();
    chooser.Euro = c.euro;
    chooser.SetDBName(QString::fromUtf8(c.area));
    EXPECT_EQ(chooser.FileList().Mask(), QString::fromUtf8(c.mask)) << c.select;
    EXPECT_EQ(chooser.DBName(), QString::fromUtf8(c.area));
  }
}

TEST(ChooserMasks, AnUnknownAreaKeepsTheMaskAndTheLetterCountsWhenTheAreaIsSet) {
  TWKGetReport chooser(CurrentMessageService());
  chooser.SetDBName(QStringLiteral("Kunden"));
  chooser.SetDBName(QStringLiteral("Unbekannt"));
  EXPECT_EQ(chooser.FileList().Mask(), QStringLiteral("*.FR1"));

  chooser.SetDBName(QStringLiteral("Belege"));
  chooser.VASelect = u'V';
  EXPECT_EQ(chooser.FileList().Mask(), QStringLiteral("*.FRB"));
  chooser.SetDBName(QStringLiteral("Belege"));
  EXPECT_EQ(chooser.FileList().Mask(), QStringLiteral("Soll-Ist*.FRB"));
}

TEST(ChooserMasks, OrdersTakeTheMailRecipientOfThePreview) {
  TPreviewlessOutput output;
  output.MailRecipient = QStringLiteral("einkauf@lieferant.de");
  TWKGetReport chooser(CurrentMessageService(), nullptr, &output);
  chooser.SetDBName(QStringLiteral("Kunden"));
  EXPECT_TRUE(chooser.MailRecipient.isEmpty());
  chooser.SetDBName(QStringLiteral("Bestellung"));
  EXPECT_EQ(chooser.MailRecipient, QStringLiteral("einkauf@lieferant.de"));
}

TEST(ChooserMasks, DocumentKindsNarrowTheAreasMask) {
  const struct {
    const char* area;
    char select;
    bool euro;
    const char* doc;
    const char* mask;
    bool stored;
  } cases[] = {
      {"Dokumente", 0, true, "Angebot", "Ang*EUR.FDC", true},
      {"Dokumente", 0, false, "Angebot", "Ang*.FDC", true},
      {"Dokumente", 0, false, "Lieferschein", "Lief*.FDC", true},
      {"Dokumente", 0, false, "Auftrag", "Auf*.FDC", true},
      {"Dokumente", 0, true, "Rechnung", "Rec*EUR.FDC", true},
      {"Dokumente", 0, false, "Direktrechnung", "Direktrechnung*.FDC", true},
      {"Aufmass", 0, false, "Positionsliste", "Pos*.FDM", true},
      {"Aufmass", 0, false, "Aufmassliste", "Aufma*.FDM", true},
      {"Aufmass", 0, false, "Zusammenstellung", "Massenzus*.FDM", true},
      {"Aufmass", 0, false, "Raumbuch", "Raumbuch*.FDM", true},
      {"Kasse", 0, false, "KassenBon", "Kas*.FDK", true},
      {"Kasse", 0, false, "Rechnung", "Rec*.FDK", true},
      {"Kasse", 0, false, "Gutschein", "*.FDK", true},
      {"Regieauftrag", 0, false, "Regieliste", "Regie*.FRT", true},
      {"Regieauftrag", 0, false, "Regiearchiv", "RgAr*.FRT", true},
      {"Regieauftrag", 0, false, "Rechnung", "Regierec*.FDT", true},
      {"Regieauftrag", 0, false, "Lieferschein", "Lief*.FDT", true},
      {"Regieauftrag", 0, false, "Angebot", "*.FDT", true},
      {"Preisanfrage", 0, false, "Anfrage", "Lief*.FDP", true},
      {"Wartungsliste", 'l', false, "Termine", "WL_TER*.WRL", true},
      {"Wartungsliste", 'x', false, "Termine", "*.WRL", true},
      // Unlike the area itself, "A" lists every order layout.
      {"Bestellung", 'A', false, "Anfrage", "*.FRE", true},
      {"Bestellung", 'B', false, "Bestellung", "Best*.FRE", true},
      {"Bestellung", 'u', false, "Bestellung", "best*.FRE", true},
      {"ProjektBestellung", 0, false, "Bestellung", "ProjBest*.FRE", true},
      {"DTA", 0, false, "Ueberweisung", "DTA*.FRD", false},
      {"KalkGRP", 0, false, "Gruppe", "*.FRG", false},
      {"Vergabe", 0, false, "Vertrag", "*.FVG", false},
      {"Kunden", 0, false, "Angebot", "*.FR1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.area) + " " + c.doc);
    TWKGetReport chooser(CurrentMessageService());
    chooser.VASelect = c.select ? QChar(c.select) : QChar();
    chooser.Euro = c.euro;
    chooser.SetDBName(QString::fromUtf8(c.area));
    chooser.SetDocName(QString::fromUtf8(c.doc));
    EXPECT_EQ(chooser.FileList().Mask(), QString::fromUtf8(c.mask));
    EXPECT_EQ(chooser.DocName(), c.stored ? QString::fromUtf8(c.doc) : QString());
  }
}

class ChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    ASSERT_TRUE(QDir(root_.path()).mkdir(QStringLiteral("Formulare")));
    forms_ = root_.path() + QStringLiteral("/Formulare/");
    auto messages = std::make_unique<RecordingMessageService>();
    messages_ = messages.get();
    SetMessageService(std::move(messages));
    TControllEnvironment environment;
    environment.RootDir = root_.path() + u'/';
    settings_.SetEnvironment(environment);
    TControllFirmSettings firm;
    firm.FirmPaths[8] = QStringLiteral("FORMULARE\\");  // Pfad9, spelled as the firm file has it
    firm.EuroKurs = 1.95583;
    settings_.SetFirmSettings(firm);
  }
  void TearDown() override { SetMessageService(nullptr); }

  void Touch(const QString& name, const QByteArray& bytes = {}) {
    QFile file(forms_ + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  void Write(const QString& name, const std::function<void(TWKLayoutForm&, TWKQuickRep&)>& build) {
    TWKLayoutForm form;
    TWKQuickRep& report = form.AddReport(QStringLiteral("QuickRep1"));
    build(form, report);
    QString error;
    ASSERT_TRUE(WriteLayoutFile(forms_ + name, form, &error)) << error.toStdString();
  }
  // Selects the entry of that name and loads it as a click does.
  void Click(TWKGetReport& chooser, const QString& name, QObject* sender = nullptr) {
    const int row = int(chooser.FileList().Items().indexOf(name));
    ASSERT_GE(row, 0) << name.toStdString();
    chooser.FileList().SetItemIndex(row);
    chooser.LoadSelectedLayout(sender);
  }
  void ExpectOneError(const QString& text) {
    ASSERT_EQ(messages_->Messages().size(), 1u);
    const auto& m = messages_->Messages()[0];
    EXPECT_EQ(m.kind, MessageKind::Error);
    EXPECT_EQ(m.caption, QStringLiteral("Fehler"));
    EXPECT_EQ(m.text, text);
    EXPECT_FALSE(m.question);
  }

  QTemporaryDir root_;
  QString forms_;
  TestSettings settings_;
  RecordingMessageService* messages_ = nullptr;
};

TEST_F(ChooserTest, TheListHoldsTheMatchingFilesInAnyLetterCaseSorted) {
  for (const char* name : {"Teilrechnung.FDC", "TEILRECHNUNG_PDF.fdc", "Rechnung.FDC",
                           "angebot.fdc", "Angebot.FDC", "Kunden.FR1"})
    Touch(QString::fromUtf8(name));
  ASSERT_TRUE(QDir(forms_).mkdir(QStringLiteral("TeilrechnungAlt.FDC")));

  TWKGetReport chooser(CurrentMessageService(), &settings_);
  chooser.SetDirectory(QStringLiteral("/anderswo"));
  EXPECT_EQ(chooser.Directory(), forms_);
  chooser.SetDBName(QStringLiteral("Dokumente"));
  EXPECT_EQ(chooser.FileList().Items(), (QStringList{"Angebot.FDC", "angebot.fdc", "Rechnung.FDC",
                                                     "Teilrechnung.FDC", "TEILRECHNUNG_PDF.fdc"}));
  chooser.SetDocName(QStringLiteral("TeilRechnung"));
  EXPECT_EQ(chooser.FileList().Mask(), QStringLiteral("TeilRechnung*.FDC"));
  EXPECT_EQ(chooser.FileList().Items(), (QStringList{"Teilrechnung.FDC", "TEILRECHNUNG_PDF.fdc"}));
  EXPECT_EQ(chooser.FileList().ItemIndex(), -1);
}

TEST_F(ChooserTest, TheDirectoryIsTheFirmsFormDirectoryOnceThereIsAServiceOrAWindow) {
  // Neither a window nor a service object: the value given.
  TWKGetReport alone(CurrentMessageService());
  alone.SetDirectory(forms_ + QStringLiteral("../Formulare"));
  EXPECT_EQ(alone.Directory(), forms_ + QStringLiteral("../Formulare/"));
  alone.SetDirectory(forms_);
  EXPECT_EQ(alone.Directory(), forms_);

  // Shown in a window without a service object there is no form directory to take.
  TWKGetReport shown(CurrentMessageService());
  shown.SetDirectory(forms_);
  shown.SetFileListShown(true);
  shown.SetDirectory(QStringLiteral("/tmp"));
  EXPECT_EQ(shown.Directory(), forms_);

  TWKGetReport served(CurrentMessageService(), &settings_);
  served.SetFileListShown(true);
  served.SetDirectory(QString());
  EXPECT_EQ(served.Directory(), forms_);
}

TEST_F(ChooserTest, TheSameDocumentKindTwiceDoesNothingExceptWhereItIsNotStored) {
  TWKGetReport chooser(CurrentMessageService(), &settings_);
  chooser.SetDirectory({});
  chooser.SetDBName(QStringLiteral("Dokumente"));
  chooser.SetDocName(QStringLiteral("Angebot"));
  Touch(QStringLiteral("Angebot.FDC"));
  chooser.Euro = true;
  chooser.SetDocName(QStringLiteral("Angebot"));
  // Neither the euro mask nor the list read again.
  EXPECT_EQ(chooser.FileList().Mask(), QStringLiteral("Ang*.FDC"));
  EXPECT_TRUE(chooser.FileList().Items().isEmpty());

  chooser.SetDBName(QStringLiteral("DTA"));
  chooser.SetDocName(QStringLiteral("Lastschrift"));
  Touch(QStringLiteral("DTA_Lastschrift.FRD"));
  EXPECT_TRUE(chooser.FileList().Items().isEmpty());
  chooser.SetDocName(QStringLiteral("Lastschrift"));
  EXPECT_EQ(chooser.FileList().Items(), QStringList{QStringLiteral("DTA_Lastschrift.FRD")});
  EXPECT_EQ(chooser.DocName(), QStringLiteral("Angebot"));
}

TEST_F(ChooserTest, EachLoadErrorHasItsMessageAndLeavesNoReport) {
  Write(QStringLiteral("Liste.FR1"), [](TWKLayoutForm&, TWKQuickRep&) {});
  Touch(QStringLiteral("Kaputt.FR1"), QByteArray("kein Formular"));
  QString readError;
  {
    TWKLayoutForm probe;
    ASSERT_FALSE(ReadLayoutFile(forms_ + QStringLiteral("Kaputt.FR1"), probe, &readError));
  }

  TWKGetReport chooser(CurrentMessageService(), &settings_);
  chooser.SetDirectory({});
  chooser.SetDBName(QStringLiteral("Kunden"));

  chooser.LoadSelectedLayout();
  ExpectOneError(
      QStringLiteral("Report nicht gefunden.\rBitte legen Sie das Formular im Formulardesigner "
                     "an."));
  EXPECT_EQ(chooser.Report(), nullptr);

  messages_->Clear();
  Click(chooser, QStringLiteral("Kaputt.FR1"));
  ExpectOneError(QStringLiteral("Fehler beim Öffnen des Formulars.\r\n") + forms_ +
                 QStringLiteral("Kaputt.FR1\r\n") + readError);
  EXPECT_EQ(chooser.Report(), nullptr);
  EXPECT_EQ(chooser.FileName, forms_ + QStringLiteral("Kaputt.FR1"));
  EXPECT_EQ(chooser.GetReportForm(), nullptr);

  messages_->Clear();
  chooser.OnItemClick = [](QObject*) { throw std::runtime_error("Modulfehler"); };
  Click(chooser, QStringLiteral("Liste.FR1"));
  ExpectOneError(QStringLiteral("Report nicht gefunden!\r\nModulfehler"));

  messages_->Clear();
  EXPECT_FALSE(chooser.LoadLayoutByName(QString()));
  ExpectOneError(QStringLiteral("Report nicht gefunden! \rFormular im Formulardesigner anlegen!"));
  EXPECT_EQ(chooser.Report(), nullptr);

  messages_->Clear();
  EXPECT_FALSE(chooser.LoadLayoutByName(QStringLiteral("Fehlt.FR1")));
  EXPECT_EQ(chooser.GetReportFormByName(QStringLiteral("Kaputt.FR1")), nullptr);
  EXPECT_TRUE(messages_->Messages().empty());
  EXPECT_EQ(chooser.Report(), nullptr);
}

// One layout with every kind of element the loads bind.
void BindingLayout(TWKLayoutForm& form, TWKQuickRep& report) {
  report.Comment = QStringLiteral("Kundenliste mit Umsatz");
  report.LastPageFooter = true;
  report.Compression = true;
  report.onlyLastPageFooter = true;
  TQRBand& band = form.AddBand<TQRBand>(report, QStringLiteral("Detail"));
  band.BandType = TQRBandType::rbDetail;
  TWKLabel& mail = form.AddElement<TWKLabel>(band, QStringLiteral("Mail"));
  mail.VarName = QStringLiteral("EMail");
  mail.Caption = QStringLiteral("gespeichert");
  TWKLabel& other = form.AddElement<TWKLabel>(band, QStringLiteral("Other"));
  other.VarName = QStringLiteral("email");
  other.Caption = QStringLiteral("gespeichert");
  form.AddElement<TWKBarcode>(band, QStringLiteral("Code"));
  const struct {
    const char* name;
    const char* base;
    const char* var;
    TPictureDataType type;
  } labels[] = {
      {"Plain", "", "Konto", pftString},
      {"Umsatz", "", "Umsatz", pftDouble},
      {"Anzahl", "", "Anzahl", pftLongInt},
      {"Int", "", "Int", pftInteger},
      {"Ext", "Adressen_erweitert", "Name1", pftString},
      {"Proj", "Projekt", "KommNr", pftString},
      {"Lager", "Lager", "Bestand", pftString},
      {"StkPreis", "Leistungstückliste", "Preis", pftString},
      {"StkMenge", "Leistungstückliste", "Menge", pftString},
      {"Lief", "Lieferanten", "EMAIL", pftString},
  };
  for (const auto& l : labels) {
    TWKDBLabel& label = form.AddElement<TWKDBLabel>(band, QString::fromUtf8(l.name));
    label.BaseName = QString::fromUtf8(l.base);
    label.VarName = QString::fromUtf8(l.var);
    label.Datatype = l.type;
    label.Caption = QStringLiteral("gespeichert");
  }
  TWKExpr& sum = form.AddElement<TWKExpr>(band, QStringLiteral("Summe"));
  sum.VarName = QStringLiteral("Summe");
  TWKExpr& pos = form.AddElement<TWKExpr>(band, QStringLiteral("PosSumme"));
  pos.VarName = QStringLiteral("PosSumme");
  pos.BaseName = QStringLiteral("Position");
  for (const char* base : {"Leistungen", "Artikel", "Anders"}) {
    TWKRichText& rich = form.AddElement<TWKRichText>(band, QStringLiteral("Rich") + base);
    rich.BaseName = QString::fromUtf8(base);
  }
}

template <class T>
T& Element(const TWKGetReport& chooser, const char* name) {
  for (const auto& c : chooser.Container().Components())
    if (c->Name() == QString::fromUtf8(name))
      if (auto* e = dynamic_cast<T*>(c.get())) return *e;
  throw std::runtime_error(std::string("no element ") + name);
}

TEST_F(ChooserTest, AClickLoadBindsTheElementsByClassAndBaseName) {
  Write(QStringLiteral("Liste.FR1"), BindingLayout);
  TVAccess v1("V1"), v2("V2"), v3("V3"), v4("V4");
  TWKGetReport chooser(CurrentMessageService(), &settings_);
  chooser.VAccess1 = &v1;
  chooser.VAccess2 = &v2;
  chooser.VAccess3 = &v3;
  chooser.VAccess4 = &v4;
  chooser.MailRecipient = QStringLiteral("kunde@example.org");
  chooser.SetDirectory({});
  chooser.SetDBName(QStringLiteral("Kunden"));
  QObject clicker;
  QObject* clicked = nullptr;
  chooser.OnItemClick = [&](QObject* sender) { clicked = sender; };
  Click(chooser, QStringLiteral("Liste.FR1"), &clicker);

  ASSERT_NE(chooser.Report(), nullptr);
  EXPECT_TRUE(messages_->Messages().empty());
  EXPECT_EQ(clicked, &clicker);
  const TWKLayoutForm* form = chooser.GetReportForm();
  EXPECT_EQ(form, &chooser.Container());
  EXPECT_EQ(chooser.FileName, forms_ + QStringLiteral("Liste.FR1"));
  EXPECT_EQ(chooser.InfoMemo(), QStringLiteral("Kundenliste mit Umsatz"));
  EXPECT_TRUE(chooser.Report()->BeforePrint);
  EXPECT_TRUE(chooser.Report()->OnNeedData);
  // The stored options stay for a click load.
  EXPECT_TRUE(chooser.Report()->LastPageFooter);

  EXPECT_EQ(Element<TWKLabel>(chooser, "Mail").Caption, QStringLiteral("kunde@example.org"));
  EXPECT_EQ(Element<TWKLabel>(chooser, "Mail").EuroFaktor, 1.95583);
  EXPECT_EQ(Element<TWKLabel>(chooser, "Other").Caption, QStringLiteral("gespeichert"));
  EXPECT_EQ(Element<TWKBarcode>(chooser, "Code").VAccess, &v1);

  const struct {
    const char* name;
    const TVAccess* access;
    bool total;
    const char* caption;
  } expected[] = {
      {"Plain", &v1, false, "gespeichert"},        {"Umsatz", &v1, true, "gespeichert"},
      {"Anzahl", &v1, true, "gespeichert"},        {"Int", &v1, false, "gespeichert"},
      {"Ext", &v2, false, "gespeichert"},          {"Proj", &v2, false, "gespeichert"},
      {"Lager", &v4, false, "gespeichert"},        {"StkPreis", &v4, false, "gespeichert"},
      {"StkMenge", nullptr, false, "gespeichert"}, {"Lief", &v1, false, "kunde@example.org"},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    const TWKDBLabel& label = Element<TWKDBLabel>(chooser, e.name);
    EXPECT_EQ(label.VAccess, e.access);
    EXPECT_EQ(bool(label.OnPrint), e.total);
    EXPECT_EQ(label.EuroFaktor, 1.95583);
    EXPECT_EQ(label.Caption, QString::fromUtf8(e.caption));
  }
  EXPECT_EQ(Element<TWKExpr>(chooser, "Summe").VAccess, &v1);
  EXPECT_EQ(Element<TWKExpr>(chooser, "PosSumme").VAccess, &v2);
  EXPECT_TRUE(Element<TWKExpr>(chooser, "PosSumme").OnPrint);
  EXPECT_EQ(Element<TWKExpr>(chooser, "PosSumme").EuroFaktor, 1.95583);
  for (const char* name : {"RichLeistungen", "RichArtikel"}) {
    const TWKRichText& rich = Element<TWKRichText>(chooser, name);
    EXPECT_EQ(rich.VAccess, &v1) << name;
    EXPECT_EQ(rich.TXTAccess, &v2) << name;
    EXPECT_EQ(rich.RTFAccess, &v3) << name;
  }
  EXPECT_EQ(Element<TWKRichText>(chooser, "RichAnders").VAccess, nullptr);
  // Numeric labels and computed fields, in component order.
  EXPECT_EQ(chooser.TotalNames, (QStringList{"Umsatz", "Anzahl", "Summe", "PosSumme"}));

  // Loaded by name: every data label reads VAccess1, plain labels stay as stored, the options are
  // exactly the page header on page 1.
  ASSERT_TRUE(chooser.LoadLayoutByName(QStringLiteral("Liste.FR1")));
  form = chooser.GetReportFormByName(QStringLiteral("Liste.FR1"));
  EXPECT_EQ(form, &chooser.Container());
  const TWKQuickRep& report = *chooser.Report();
  EXPECT_TRUE(report.FirstPageHeader);
  EXPECT_FALSE(report.LastPageFooter);
  EXPECT_FALSE(report.Compression);
  EXPECT_FALSE(report.onlyLastPageFooter);
  EXPECT_TRUE(report.BeforePrint);
  EXPECT_EQ(Element<TWKLabel>(chooser, "Mail").Caption, QStringLiteral("gespeichert"));
  EXPECT_EQ(Element<TWKLabel>(chooser, "Mail").EuroFaktor, 0);
  for (const char* name : {"Ext", "Lager", "StkMenge"})
    EXPECT_EQ(Element<TWKDBLabel>(chooser, name).VAccess, &v1) << name;
  EXPECT_EQ(Element<TWKDBLabel>(chooser, "Lief").Caption, QStringLiteral("gespeichert"));
  EXPECT_EQ(Element<TWKDBLabel>(chooser, "Umsatz").EuroFaktor, 1.95583);
  EXPECT_EQ(Element<TWKExpr>(chooser, "PosSumme").VAccess, &v2);
  EXPECT_EQ(chooser.TotalNames, (QStringList{"Umsatz", "Anzahl", "Summe", "PosSumme"}));
}

// Bands of a list layout by name and role, all detail bands but the footer.
void BandLayout(TWKLayoutForm& form, TWKQuickRep& report) {
  const struct {
    const char* name;
    const char* role;
    TQRBandType type;
  } bands[] = {
      {"Kopf", "Liste", TQRBandType::rbDetail},
      {"Position", "OPPosition", TQRBandType::rbDetail},
      {"Zwischensumme", "OPZwSummary", TQRBandType::rbDetail},
      {"Stueckliste", "Stückliste", TQRBandType::rbDetail},
      {"DetailBand1", "Artikelzeile", TQRBandType::rbDetail},
      {"Fuss", "Summe", TQRBandType::rbSummary},
  };
  for (const auto& b : bands) {
    TQRBand& band = form.AddBand<TQRBand>(report, QString::fromUtf8(b.name));
    band.Hint = QString::fromUtf8(b.role);
    band.BandType = b.type;
  }
}

TEST_F(ChooserTest, ListAreasParkTheirSwitchedBandsInTheStore) {
  const struct {
    const char* area;
    const char* file;
    QStringList report;
    QStringList store;
  } cases[] = {
      {"OffenePosten",
       "Liste.FRO",
       {"Kopf", "Fuss"},
       {"Position", "Zwischensumme", "Stueckliste", "DetailBand1"}},
      {"Leistungen",
       "Liste.FR5",
       {"Kopf", "Fuss"},
       {"Position", "Zwischensumme", "Stueckliste", "DetailBand1"}},
      {"Artikel",
       "Liste.FR4",
       {"Kopf", "Position", "Zwischensumme", "Stueckliste", "Fuss"},
       {"DetailBand1"}},
      {"Kunden",
       "Liste.FR1",
       {"Kopf", "Position", "Zwischensumme", "Stueckliste", "DetailBand1", "Fuss"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area);
    Write(QString::fromUtf8(c.file), BandLayout);
    TWKGetReport chooser(CurrentMessageService(), &settings_);
    chooser.SetDirectory({});
    chooser.SetDBName(QString::fromUtf8(c.area));
    Click(chooser, QString::fromUtf8(c.file));
    ASSERT_NE(chooser.Report(), nullptr);
    ASSERT_NE(chooser.BandStore(), nullptr);
    EXPECT_EQ(BandNames(chooser.Report()), c.report);
    EXPECT_EQ(BandNames(chooser.BandStore()), c.store);
    for (const TQRBand* band : chooser.BandStore()->Bands()) {
      if (band->Name() == u"DetailBand1") {
        EXPECT_EQ(band->Hint, QStringLiteral("DetailBand"));
      }
    }
    // Loaded by name, nothing moves.
    ASSERT_TRUE(chooser.LoadLayoutByName(QString::fromUtf8(c.file)));
    EXPECT_EQ(BandNames(chooser.Report()), (QStringList{"Kopf", "Position", "Zwischensumme",
                                                        "Stueckliste", "DetailBand1", "Fuss"}));
  }
}

TEST_F(ChooserTest, ThePanelListsTheAreasFilesAndAClickLoadsAndShowsTheComment) {
  Write(QStringLiteral("Adressen.FR1"), [](TWKLayoutForm&, TWKQuickRep& report) {
    report.Comment = QStringLiteral("Adressliste");
  });
  Write(QStringLiteral("Umsatz.FR1"), [](TWKLayoutForm&, TWKQuickRep& report) {
    report.Comment = QStringLiteral("Umsatzliste");
  });
  Touch(QStringLiteral("Artikel.FR4"));

  TWKGetReportPanel panel(&settings_, nullptr);
  panel.resize(150, 250);
  TWKGetReport& chooser = panel.Chooser();
  chooser.SetDirectory({});
  chooser.SetDBName(QStringLiteral("Kunden"));
  QObject* clicked = nullptr;
  chooser.OnItemClick = [&](QObject* sender) { clicked = sender; };
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

  QListWidget* list = panel.FileList();
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("Adressen.FR1"));
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("Umsatz.FR1"));
  EXPECT_TRUE(panel.InfoMemo()->isReadOnly());
  EXPECT_EQ(panel.InfoMemo()->height(), 35);
  EXPECT_GT(panel.InfoMemo()->y(), list->y());

  const QRect second = list->visualItemRect(list->item(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
  ASSERT_NE(chooser.Report(), nullptr);
  EXPECT_EQ(chooser.FileName, forms_ + QStringLiteral("Umsatz.FR1"));
  EXPECT_EQ(clicked, list);
  EXPECT_EQ(panel.InfoMemo()->toPlainText(), QStringLiteral("Umsatzliste"));

  chooser.ShowFirstLayout();
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_EQ(chooser.FileName, forms_ + QStringLiteral("Adressen.FR1"));
  EXPECT_EQ(panel.InfoMemo()->toPlainText(), QStringLiteral("Adressliste"));
  EXPECT_TRUE(messages_->Messages().empty());
}

}  // namespace
}  // namespace print
