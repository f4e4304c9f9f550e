// The address and subject fields of the page headers: the lines moved up and hidden on the
// default layout's first-page header, the placeholders of text labels, and the address the print
// of a whole project puts into the header as pdftotext reads it from the PDF.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "ControllTables.h"
#include "DocPrintFixture.h"
#include "VAccess.h"
#include "documents/core/AddressBlock.h"
#include "documents/core/DocPrintRun.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/LayoutCodec.h"
#include "report/core/WKLabel.h"

namespace {

using print::TAddressSources;
using print::TQRBand;
using print::TWKDBLabel;
using print::TWKLabel;
using print_test::DocPrintProject;

// A small project: the header is what these tests look at.
print_test::DocProjectShape Small() {
  print_test::DocProjectShape shape;
  shape.positions = 3;
  shape.lots = 1;
  shape.titles = 1;
  shape.percent = 0;
  shape.specials = false;
  shape.longTextLines = 0;
  shape.partsEvery = 0;
  shape.measureEvery = 0;
  return shape;
}

// A view of a catalogue table of the project's files, its buffer empty.
std::unique_ptr<TVAccess> OpenView(DocPrintProject& project, TableId table) {
  // The table definition supplies the file name, while the view's own name is made from the table
  // id, so two views of one table carry the same name. A failed open is recorded with EXPECT only,
  // and the caller still gets a view.
  const TTableDef* def = TControllTables::TableDef(table);
  auto view = std::make_unique<TVAccess>("TEST" + std::to_string(table));
  view->SetTableName(def->DdfTable);
  EXPECT_TRUE(project.Controll().OpenTable(table, *view)) << int(table);
  view->Clear();
  return view;
}

// Writes to the view's buffer and to no record. Fields not named keep what they held, so calling
// it twice lays the second map over the first, as the move-up test does with its full set and the
// case's changes.
void Set(TVAccess& view, const std::map<std::string, std::string>& fields) {
  for (const auto& [name, value] : fields) view.SetFieldValue(name, value);
}

// Finds a band by its Hint, not by its object name. It returns a reference, so a missing band
// throws; gtest reports the exception as a failure of the running test.
TQRBand& Band(print::TWKLayoutForm& form, const QString& role) {
  for (TQRBand* band : form.Report()->Bands())
    if (band->Hint == role) return *band;
  throw std::runtime_error("no band " + role.toStdString());
}

// The first data label with this VarName, or nullptr. The cast passes over text labels, which have
// no VarName to compare.
TWKDBLabel* Field(TQRBand& band, const QString& varName) {
  for (print::TQRPrintable* e : band.Elements())
    if (auto* f = dynamic_cast<TWKDBLabel*>(e); f && f->VarName == varName) return f;
  return nullptr;
}

// Shared ground of the cases: one project with its three views, which sources_ points at without
// owning them. Members are destroyed in reverse order of declaration, so the views go before the
// scope and the scope before the project.
class AddressBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scope_ = std::make_unique<DocPrintProject::Scope>(project_);
    fkt_ = OpenView(project_, kTableProject);
    deb_ = OpenView(project_, kTableCustomer);
    adr_ = OpenView(project_, kTableAddress);
    sources_.project = fkt_.get();
    sources_.customer = deb_.get();
    sources_.address = adr_.get();
    // A fatal failure here keeps the test body from running. The tests that fill a header build
    // another form for each case, because filling changes the band in place.
    ASSERT_TRUE(print::BuildDefaultLayout(QStringLiteral("Rechnung.FDC"), form_));
  }

  TQRBand& Header() { return Band(form_, QStringLiteral("PageHeader")); }

  DocPrintProject project_{Small()};
  std::unique_ptr<DocPrintProject::Scope> scope_;
  std::unique_ptr<TVAccess> fkt_, deb_, adr_;
  TAddressSources sources_;
  print::TWKLayoutForm form_;
};

// Which fields of the first-page header a case expects hidden, how far each visible one moves up
// (in heights of the named fields) and by how much the band shrinks.
TEST_F(AddressBlockTest, EmptyLinesHideAndMoveUp) {
  // A value for each of the address and subject lines. A case then overwrites a few of them, and
  // whatever it leaves alone counts as set.
  const std::map<std::string, std::string> full = {
      {"ANREDE", "Firma"},        {"BEZEICHN", "Muster Bau"}, {"BRANCHE", "Hochbau"},
      {"POSTFACH", "Postfach 1"}, {"STRASSE", "Weg 1"},       {"ORT", "12345 Stadt"},
      {"BETR1", "Neubau"},        {"BETR2", "Halle 3"},       {"BETR3", "Los A"},
      {"BETR4", "Bauteil 2"},     {"BETR5", "Abschnitt 1"}};
  struct Case {
    const char* name;
    std::map<std::string, std::string> changed;
    bool labelInSubjects;  // a text label inside the subject lines' span
    std::vector<QString> hidden;
    std::map<QString, std::vector<QString>> movedBy;  // field -> fields whose heights it moves up
    std::vector<QString> shrinksBy;                   // fields whose heights the band loses
  };
  const std::vector<Case> cases = {
      {"all lines set", {}, false, {}, {}, {}},
      {"second address line empty",
       {{"BEZEICHN", ""}},
       false,
       {"AdrName2"},
       {{"AdrName3", {"AdrName2"}},
        {"AdrName4", {"AdrName2"}},
        {"AdrStrasse", {"AdrName2"}},
        {"AdrOrt", {"AdrName2"}}},
       {}},
      {"first address line empty",
       {{"ANREDE", "   "}},
       false,
       {"AdrName1"},
       {{"AdrName2", {"AdrName1"}},
        {"AdrName3", {"AdrName1"}},
        {"AdrName4", {"AdrName1"}},
        {"AdrStrasse", {"AdrName1"}},
        {"AdrOrt", {"AdrName1"}}},
       {}},
      {"empty street and town never hide", {{"STRASSE", ""}, {"ORT", ""}}, false, {}, {}, {}},
      {"last three subject lines empty",
       {{"BETR3", ""}, {"BETR4", ""}, {"BETR5", ""}},
       false,
       {"AdrBetreff3", "AdrBetreff4", "AdrBetreff5"},
       {},
       {"AdrBetreff3", "AdrBetreff4", "AdrBetreff5"}},
      {"second subject line empty",
       {{"BETR2", ""}},
       false,
       {"AdrBetreff2"},
       {{"AdrBetreff3", {"AdrBetreff2"}},
        {"AdrBetreff4", {"AdrBetreff2"}},
        {"AdrBetreff5", {"AdrBetreff2"}}},
       {"AdrBetreff2"}},
      {"subject line of blanks is kept", {{"BETR2", "   "}}, false, {}, {}, {}},
      {"a label inside the subject span keeps them all",
       {{"BETR2", ""}, {"BETR4", ""}},
       true,
       {},
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    print::TWKLayoutForm form;
    ASSERT_TRUE(print::BuildDefaultLayout(QStringLiteral("Rechnung.FDC"), form));
    TQRBand& band = Band(form, QStringLiteral("PageHeader"));
    // The extra label starts level with the third subject line, is 2 high and stands off to the
    // side at 150. That is enough to switch off the closing up: BETR2 and BETR4 are empty, yet no
    // field may hide or move and the band must keep its height.
    if (c.labelInSubjects) {
      const TWKDBLabel* third = Field(band, QStringLiteral("AdrBetreff3"));
      auto& label = form.AddElement<TWKLabel>(band, QStringLiteral("Mitten"));
      label.Caption = QStringLiteral("Hinweis");
      label.size = print::TQRSize{2, 150, third->size.top, 20};
    }
    // The view is shared by all cases, so the buffer is emptied and the full set written again
    // before the changes; otherwise blanks from the case before would remain.
    fkt_->Clear();
    Set(*fkt_, full);
    Set(*fkt_, c.changed);
    // The positions have to be copied before the fill, which overwrites them. The map takes data
    // labels that have a VarName, so the label added above is not among the things compared.
    std::map<QString, print::TQRSize> before;
    for (print::TQRPrintable* e : band.Elements())
      if (auto* f = dynamic_cast<TWKDBLabel*>(e); f && !f->VarName.isEmpty())
        before[f->VarName] = e->size;
    const double height = band.size.height;

    print::FillAddressBlock(band, sources_);

    // Every named field of the header is checked, not just those a case lists. A field that is
    // missing from both hidden and movedBy must stay visible and in place, which also catches a
    // fill that touches too much.
    for (const auto& [var, size] : before) {
      const TWKDBLabel* f = Field(band, var);
      const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), var) != c.hidden.end();
      EXPECT_EQ(f->Visible, !hidden) << var.toStdString();
      // The expected shift is the sum of the original heights of the lines named in movedBy. A
      // hidden line has no entry of its own, so its top is expected unchanged even when a line
      // above it is hidden too.
      double shift = 0;
      if (const auto it = c.movedBy.find(var); it != c.movedBy.end())
        for (const QString& other : it->second) shift += before[other].height;
      EXPECT_DOUBLE_EQ(f->size.top, size.top - shift) << var.toStdString();
    }
    double shrink = 0;
    for (const QString& var : c.shrinksBy) shrink += before[var].height;
    EXPECT_DOUBLE_EQ(band.size.height, height - shrink);
  }
}

TEST_F(AddressBlockTest, SubjectOverlapLooksOnlyAtTextAndDataLabels) {
  struct Case {
    const char* name;
    bool data;         // a data label rather than a text label
    QString varName;   // of the data label
    double topOffset;  // from the first subject line's top
    double height;
    bool overlaps;
  };
  // With T as the top of the first subject line, the label must lie wholly within the span to
  // count. From T+1 to T+3 it is inside; from T+1 to T+41 it runs out at the bottom, and from T-1
  // to T+1 it begins above, and neither of these counts.
  const std::vector<Case> cases = {
      {"text label inside", false, {}, 1, 2, true},
      {"data label inside", true, QStringLiteral("AdrBaustelle"), 1, 2, true},
      {"text label reaching below the span", false, {}, 1, 40, false},
      {"text label starting above", false, {}, -1, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    print::TWKLayoutForm form;
    ASSERT_TRUE(print::BuildDefaultLayout(QStringLiteral("Rechnung.FDC"), form));
    TQRBand& band = Band(form, QStringLiteral("PageHeader"));
    // The untouched layout must report no overlap although the subject fields themselves fill the
    // span, so they are not counted against themselves.
    EXPECT_FALSE(print::SubjectOverlaps(band));
    const double top = Field(band, QStringLiteral("AdrBetreff1"))->size.top + c.topOffset;
    // The common base of both label types, so that the size is set in one place whichever kind the
    // case adds.
    print::TWKCustomLabel* label = nullptr;
    if (c.data) {
      auto& f = form.AddElement<TWKDBLabel>(band, QStringLiteral("Extra"));
      f.VarName = c.varName;
      label = &f;
    } else {
      label = &form.AddElement<TWKLabel>(band, QStringLiteral("Extra"));
    }
    // The order in TQRSize is height, left, top, width.
    label->size = print::TQRSize{c.height, 150, top, 20};
    EXPECT_EQ(print::SubjectOverlaps(band), c.overlaps);
  }
}

TEST_F(AddressBlockTest, PlaceholderFillsTheFirstFromItsView) {
  // The blanks around the telephone number are deliberate: the expected texts have it trimmed.
  Set(*deb_, {{"Telefon", " 0511 4711 "}, {"EMail", "kunde@example.de"}});
  Set(*adr_, {{"Name1", "Rechnungsempfang"}});
  Set(*fkt_, {{"BEZEICHN", "Muster Bau"}});
  struct Case {
    const char* caption;
    const char* documentEmail;
    const char* expected;
  };
  // A placeholder is a field name in quotes between two plus signs, matched without regard to
  // case. A prefix picks the view: DEB the customer, ADR the address, FKT the project. The
  // document mail replaces DEB.EMail when it is set, but not the plain EMail. Just the first
  // placeholder of a caption is filled, so the second one in the telephone and mail case stays as
  // text. An unknown field or a missing closing plus sign leaves the caption as it is.
  const std::vector<Case> cases = {
      {"Tel.: +\"Telefon\"+", "", "Tel.: 0511 4711"},
      {"Tel.: +\"TELEFON\"+ (Zentrale)", "", "Tel.: 0511 4711 (Zentrale)"},
      {"+\"DEB.EMail\"+", "doc@example.de", "doc@example.de"},
      {"+\"DEB.EMail\"+", "", "kunde@example.de"},
      {"+\"EMail\"+", "doc@example.de", "kunde@example.de"},
      {"An +\"ADR.Name1\"+", "", "An Rechnungsempfang"},
      {"+\"FKT.Bezeichn\"+", "", "Muster Bau"},
      {"+\"Telefon\"+ / +\"EMail\"+", "", "0511 4711 / +\"EMail\"+"},
      {"+\"KeinFeld\"+", "", "+\"KeinFeld\"+"},
      {"+\"Telefon\" ohne Ende", "", "+\"Telefon\" ohne Ende"},
      {"ohne Platzhalter", "", "ohne Platzhalter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // Set anew for every case, also to the empty text, since a mail left from the case before
    // would change what DEB.EMail gives.
    sources_.documentEmail = QString::fromUtf8(c.documentEmail);
    EXPECT_EQ(print::FillPlaceholder(QString::fromUtf8(c.caption), sources_).toStdString(),
              c.expected);
  }
}

TEST_F(AddressBlockTest, FieldsOfTheFoundAddressAndTheMails) {
  Set(*fkt_, {{"ANREDE", "Firma"}, {"BEZEICHN", "Muster Bau"}, {"ORT", "12345 Stadt"}});
  sources_.contactEmail = QStringLiteral("bearbeiter@example.de");
  sources_.documentEmail = QStringLiteral("dokument@example.de");
  sources_.taxNumber = QStringLiteral("06/123/45678");
  struct Case {
    const char* name;
    bool invoice, project;
    const char* nameField;  // what AdrName1 reads ("" unchanged)
    bool telBound;
  };
  // The two kinds of found address differ in the telephone. Both make AdrName1 read Name1 of the
  // address view, but RechTel is bound for the invoice address alone. With neither, AdrName1 keeps
  // the view and field of the layout.
  const std::vector<Case> cases = {
      {"invoice address", true, false, "Name1", true},
      {"project address", false, true, "Name1", false},
      {"no address", false, false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    print::TWKLayoutForm form;
    ASSERT_TRUE(print::BuildDefaultLayout(QStringLiteral("Rechnung.FDC"), form));
    TQRBand& band = Band(form, QStringLiteral("PageHeader"));
    std::map<QString, TWKDBLabel*> added;
    for (const char* var :
         {"RechTel", "AdrErwEMail", "AdrPerEMail", "PerEMail", "AdrSteuernummer"}) {
      // Each added field starts out bound to the project's Bezeichn. Without that binding the
      // checks below could not tell a field that was unbound from one that never had a view.
      auto& f = form.AddElement<TWKDBLabel>(band, QString::fromLatin1(var));
      f.VarName = QString::fromLatin1(var);
      f.VAccess = fkt_.get();
      f.VAFieldName = QStringLiteral("Bezeichn");
      added[f.VarName] = &f;
    }
    // Has to be read before the fill, which may bind the field to another view; the case without
    // an address compares against it.
    const TVAccess* layoutView = Field(band, QStringLiteral("AdrName1"))->VAccess;
    sources_.invoiceAddressFound = c.invoice;
    sources_.projectAddressFound = c.project;
    print::FillAddressBlock(band, sources_);

    const TWKDBLabel* name1 = Field(band, QStringLiteral("AdrName1"));
    if (*c.nameField) {
      EXPECT_EQ(name1->VAccess, adr_.get());
      EXPECT_EQ(name1->VAFieldName, QString::fromLatin1(c.nameField));
    } else {
      EXPECT_EQ(name1->VAccess, layoutView);
      EXPECT_EQ(name1->VAFieldName, QStringLiteral("Anrede"));
    }
    // Without an invoice address the field is hidden and also loses the view and field name given
    // to it above, so no project name can print in the telephone's place.
    const TWKDBLabel* tel = added[QStringLiteral("RechTel")];
    EXPECT_EQ(tel->Visible, c.telBound);
    EXPECT_EQ(tel->VAccess, c.telBound ? adr_.get() : nullptr);
    EXPECT_EQ(tel->VAFieldName, c.telBound ? QStringLiteral("Telefon") : QString());

    // The document mail prints even though the layout bound the field; the contact person's
    // mail unbinds only its "Adr" field.
    EXPECT_EQ(added[QStringLiteral("AdrErwEMail")]->Caption, sources_.documentEmail);
    EXPECT_EQ(added[QStringLiteral("AdrErwEMail")]->VAccess, nullptr);
    EXPECT_EQ(added[QStringLiteral("AdrPerEMail")]->Caption, sources_.contactEmail);
    EXPECT_EQ(added[QStringLiteral("AdrPerEMail")]->VAccess, nullptr);
    EXPECT_EQ(added[QStringLiteral("PerEMail")]->Caption, sources_.contactEmail);
    EXPECT_EQ(added[QStringLiteral("PerEMail")]->VAccess, fkt_.get());
    EXPECT_EQ(added[QStringLiteral("AdrSteuernummer")]->Caption, sources_.taxNumber);
  }
}

// The first text label whose caption equals the text exactly, colon included, or nullptr.
TWKLabel* Caption(TQRBand& band, const QString& text) {
  for (print::TQRPrintable* e : band.Elements())
    if (auto* l = dynamic_cast<TWKLabel*>(e); l && l->Caption == text) return l;
  return nullptr;
}

// The service date and its caption print only together with a date; a user's layout with the
// caption a little off the field's row behaves the same, and labels further left stay.
TEST_F(AddressBlockTest, ServiceDateLineOnlyWithADate) {
  // The date is optional so that a field never written and a stored 0 are separate cases; both
  // must hide the line.
  struct Case {
    const char* name;
    std::optional<double> date;  // MontageDate, a day number; none: left empty
    bool shown;
  };
  const std::vector<Case> cases = {
      {"no service date", std::nullopt, false},
      {"service date 0", 0.0, false},
      {"service date set", 46098.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    print::TWKLayoutForm form;
    ASSERT_TRUE(print::BuildDefaultLayout(QStringLiteral("Rechnung.FDC"), form));
    TQRBand& band = Band(form, QStringLiteral("PageHeader"));
    TWKDBLabel* date = Field(band, QStringLiteral("AdrMontageDatum"));
    ASSERT_NE(date, nullptr);
    // The hiding depends on the field having a view to read. EmptyLinesHideAndMoveUp leaves this
    // field as the layout builds it and expects it visible although MontageDate is empty there
    // too.
    date->VAccess = fkt_.get();
    TWKLabel* caption = Caption(band, QStringLiteral("Leistungsdatum:"));
    ASSERT_NE(caption, nullptr);
    // Caption and date share one top in the default layout. The row added below covers the other
    // situation, where the two tops differ a little.
    ASSERT_DOUBLE_EQ(caption->size.top, date->size.top);

    // A user's own row: a note, then the caption slightly lower than the date.
    const double top = band.size.height - 6;
    auto& note = form.AddElement<TWKLabel>(band, QStringLiteral("Hinweis"));
    note.Caption = QStringLiteral("Bitte beachten");
    // From left to right the row holds the note from 10 to 40, the caption from 60 to 85 and the
    // date from 90 to 115. The caption next to the date must hide with it, while the note further
    // left, on the date's very top, must stay.
    note.size = print::TQRSize{4, 10, top, 30};
    auto& ownCaption = form.AddElement<TWKLabel>(band, QStringLiteral("Ausfuehrung"));
    ownCaption.Caption = QStringLiteral("Ausgeführt am:");
    ownCaption.size = print::TQRSize{4, 60, top + 0.5, 25};
    auto& ownDate = form.AddElement<TWKDBLabel>(band, QStringLiteral("Ausfuehrungsdatum"));
    ownDate.VarName = QStringLiteral("AdrMontageDatum");
    ownDate.VAccess = fkt_.get();
    ownDate.VAFieldName = QStringLiteral("MontageDate");
    ownDate.Datatype = print::TPictureDataType::pftDate;
    ownDate.size = print::TQRSize{4, 90, top, 25};

    // Removes the date of the case before; the case without a date then writes nothing at all.
    fkt_->Clear();
    if (c.date) fkt_->SetFieldValue("MontageDate", *c.date);
    print::FillAddressBlock(band, sources_);

    EXPECT_EQ(date->Visible, c.shown);
    EXPECT_EQ(caption->Visible, c.shown);
    EXPECT_EQ(ownDate.Visible, c.shown);
    EXPECT_EQ(ownCaption.Visible, c.shown);
    EXPECT_TRUE(note.Visible);
    // The neighbouring header lines must stay visible in all cases, so hiding may not spread
    // beyond the row of the date.
    for (const char* other : {"Rechnungs-Nr.:", "Datum:", "Ihr Zeichen:"})
      EXPECT_TRUE(Caption(band, QString::fromUtf8(other))->Visible) << other;
    for (const char* other : {"AdrRechnungsNr", "AdrDatum", "AdrIhrZeichen"})
      EXPECT_TRUE(Field(band, QString::fromLatin1(other))->Visible) << other;
  }
}

// ---- Through the whole print

bool HaveTool(const char* tool) {
  // Looks along the search path; an empty result means the program is not installed, and the print
  // tests then skip instead of failing.
  return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty();
}

// First and last page are the same number, so one page is read, and the final dash sends the text
// to standard output instead of a file. The layout option keeps words of one printed line on one
// text line. The wait ends after 60 seconds at the latest.
QString PageText(const QString& pdf, int page) {
  QProcess process;
  const QString n = QString::number(page);
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n,
                                              QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(process.waitForFinished(60000));
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Prints the project as kind with the layout file through the document print run into a PDF of
// that name in the project's folder, and reads its first page's text.
void PrintFirstPage(DocPrintProject& project, const QString& layout, const QString& kind,
                    const QString& pdfName, QString* text) {
  // The result goes out through a pointer because ASSERT macros need a function returning void. On
  // a failed print the text stays untouched, so callers ask HasFatalFailure before they look at
  // it. The text is simplified at the end, which turns each run of spaces and line breaks into one
  // blank; expected strings can then span the gap between a caption and its field.
  const QString pdf = project.Folder() + u'/' + pdfName;
  print::TDocPrintRun run(project.Controll(), CurrentMessageService(), print::TDocFirmSettings{});
  run.SetLayoutFile(layout);
  run.SetOutputPdf(pdf);
  run.SetDocument(project.ProjectPosition(), kind, 0, 0);
  run.PrepareKind(kind);
  // The messages the project collected are added to the failure, as the outcome alone does not
  // tell why a print stopped.
  ASSERT_EQ(run.PreviewClick(), print::TDocRunOutcome::Done) << project.AllMessages().toStdString();
  *text = PageText(pdf, 1).simplified();
}

void Insert(DocPrintProject& project, TableId table,
            const std::map<std::string, TFieldValue>& fields) {
  // A view of its own for each record, with an empty buffer, so fields not named go in empty.
  // Insert returns 0 on success; a failure is fatal for this helper, not for the test that called
  // it.
  auto view = OpenView(project, table);
  for (const auto& [name, value] : fields) view->SetFieldValue(name, value);
  ASSERT_EQ(view->Insert(), 0) << int(table);
}

TEST(AddressBlockPrint, HeaderShowsTheAddressTheRunFound) {
  if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext is missing";
  const std::string account = "10020";
  // The address record further down uses the same account, which is what ties it to this customer.
  // The customer's telephone and mail differ from those of the address, so the printed text shows
  // which record was used.
  const std::map<std::string, TFieldValue> customer = {{"KZ", std::string("D")},
                                                       {"Konto", account},
                                                       {"Extension", int64_t(0)},
                                                       {"Telefon", std::string("0511 4711")},
                                                       {"EMail", std::string("kunde@example.de")}};
  struct Case {
    const char* name;
    const char* kind;
    const char* addressKz;  // "" none
    QStringList shown, absent;
  };
  // The address record's KZ decides: R gives the invoice address with its telephone, A the project
  // address without it. With no address record the project's own name prints, and on an invoice
  // the document mail falls back to the customer's. The absent strings matter as much as the shown
  // ones: "Muster Bau GmbH" must give way once an address is found.
  const std::vector<Case> cases = {
      {"invoice address",
       "Rechnung",
       "R",
       {"Rechnungsstelle GmbH", "Buchhaltung", "Rechnungsweg 5", "30159 Hannover", "Tel. 0511 999",
        "Mail rechnung@example.de"},
       {"Muster Bau GmbH"}},
      {"project address",
       "Rechnung",
       "A",
       {"Rechnungsstelle GmbH", "Rechnungsweg 5", "30159 Hannover", "Mail rechnung@example.de"},
       {"Muster Bau GmbH", "0511 999"}},
      {"no address",
       "Angebot",
       "",
       {"Firma", "Muster Bau GmbH", "12345 Musterstadt"},
       {"0511 999"}},
      {"invoice kind falls back without an invoice address",
       "Rechnung",
       "",
       {"Muster Bau GmbH", "Mail kunde@example.de"},
       {"Rechnungsstelle"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new project for each case, so the address record of one case cannot be found by the next.
    DocPrintProject project(Small());
    const DocPrintProject::Scope scope(project);
    Insert(project, kTableCustomer, customer);
    // Tests the first character: an empty KZ means that no address record is inserted.
    if (*c.addressKz) {
      Insert(project, kTableAddress,
             {{"Konto", account},
              {"KZ", std::string(c.addressKz)},
              {"Index", int64_t(0)},
              {"Name1", std::string("Rechnungsstelle GmbH")},
              {"Name2", std::string("")},
              {"Name3", std::string("Buchhaltung")},
              {"Strasse", std::string("Rechnungsweg 5")},
              {"Ort", std::string("30159 Hannover")},
              {"Telefon", std::string("0511 999")},
              {"Email", std::string("rechnung@example.de")}});
    }
    // The layout of the kind with the invoice telephone and the document mail, the latter bound
    // to a field by the layout.
    const QString kind = QString::fromLatin1(c.kind);
    print::TWKLayoutForm form;
    ASSERT_TRUE(print::BuildDefaultLayout(kind + QStringLiteral(".FDC"), form));
    TQRBand& header = Band(form, QStringLiteral("PageHeader"));
    auto& telCaption = form.AddElement<TWKLabel>(header, QStringLiteral("TelText"));
    telCaption.Caption = QStringLiteral("Tel.");
    // Ends at 130, and the field starts at 131 on the same top, so the page text reads "Tel. 0511
    // 999" in one piece. The mail pair below is placed the same way.
    telCaption.size = print::TQRSize{4, 120, 60, 10};
    // Has no view or field name here; if the number prints, the run itself bound it to the found
    // address.
    auto& tel = form.AddElement<TWKDBLabel>(header, QStringLiteral("RechTel"));
    tel.VarName = QStringLiteral("RechTel");
    tel.size = print::TQRSize{4, 131, 60, 40};
    auto& mailCaption = form.AddElement<TWKLabel>(header, QStringLiteral("MailText"));
    mailCaption.Caption = QStringLiteral("Mail");
    mailCaption.size = print::TQRSize{4, 120, 65, 10};
    auto& mail = form.AddElement<TWKDBLabel>(header, QStringLiteral("AdrErwEMail"));
    mail.VarName = QStringLiteral("AdrErwEMail");
    // The binding is given by table name, since a view pointer would mean nothing in a layout
    // file. The document mail must win over it.
    mail.BaseName = QStringLiteral("Dokumente");
    mail.VAFieldName = QStringLiteral("Bezeichn");
    mail.size = print::TQRSize{4, 131, 65, 60};
    const QString layout = project.Folder() + QStringLiteral("/Test.FDC");
    // The run takes its layout by path, so the form has to be written out before the print starts.
    ASSERT_TRUE(print::WriteLayoutFile(layout, form));

    QString text;
    PrintFirstPage(project, layout, kind, QStringLiteral("Adresse.pdf"), &text);
    // A fatal failure inside the helper ends just the helper. Without this line the checks would
    // go on against an empty text and bury the real cause.
    if (HasFatalFailure()) return;
    for (const QString& s : c.shown)
      EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    for (const QString& s : c.absent)
      EXPECT_FALSE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
  }
}

// An invoice prints its "Leistungsdatum" line with the date the project holds, and no such line
// without one.
TEST(AddressBlockPrint, ServiceDateLineOnlyWithADate) {
  if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext is missing";
  for (const bool withDate : {false, true}) {
    SCOPED_TRACE(withDate ? "with a service date" : "without a service date");
    DocPrintProject project(Small());
    const DocPrintProject::Scope scope(project);
    if (withDate) {
      auto fkt = OpenView(project, kTableProject);
      // The record is read at its position before the one field is changed, so that Update writes
      // it back with its other fields intact. The view is gone again at the end of this block,
      // before the print starts.
      fkt->SetPosition(project.ProjectPosition());
      ASSERT_EQ(fkt->GetDirect(), 0);
      // Days are counted from 30.12.1899: 01.01.2026 is day 46023, and 75 days later is 46098.
      fkt->SetFieldValue("MontageDate", 46098.0);  // 17.03.2026
      ASSERT_EQ(fkt->Update(), 0);
    }
    print::TWKLayoutForm form;
    ASSERT_TRUE(print::BuildDefaultLayout(QStringLiteral("Rechnung.FDC"), form));
    const QString layout = project.Folder() + QStringLiteral("/Test.FDC");
    ASSERT_TRUE(print::WriteLayoutFile(layout, form));

    QString text;
    PrintFirstPage(project, layout, QStringLiteral("Rechnung"), QStringLiteral("Leistung.pdf"),
                   &text);
    if (HasFatalFailure()) return;
    // Shows that the header was printed and read at all; otherwise the missing service date in the
    // first round would prove nothing.
    EXPECT_TRUE(text.contains(QStringLiteral("Rechnungs-Nr.:"))) << text.toStdString();
    // Comparing with withDate checks both directions: caption and date must both be there with a
    // date and both be missing without one.
    EXPECT_EQ(text.contains(QStringLiteral("Leistungsdatum")), withDate) << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("17.03.2026")), withDate) << text.toStdString();
  }
}

}  // namespace
