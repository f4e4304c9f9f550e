// The document print's report preparation on the default document layouts: the element binding to
// the run's views, the labels the options hide, the events bound to the run's hooks, and the
// report title from WRADD.INI.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <functional>

#include "VAccess.h"
#include "VAccessTestData.h"
#include "documents/core/DocReportPrep.h"
#include "report/core/DefaultLayouts.h"

namespace print {
namespace {

// Gives Error an empty handler, so a message raised during preparation is dropped, while Service
// still points at the current message service.
struct NoMessages : TDocPrintMessages {
  NoMessages() {
    Error = [](const QString&) {};
    Service = &CurrentMessageService();
  }
};

// The fixture wires preparation objects to members it owns, and gtest builds a new fixture for
// every test. Options, hooks and views set in one test therefore never reach another; only the
// loops inside a test have to reset state themselves.
class DocReportPrepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text views' buffers are cleared at preparation, which needs their structure.
    posTxt_.SetDdfPath(dir_.Path());
    posTxt_.SetTableName("PTX_Table");
    posRtf_.SetDdfPath(dir_.Path());
    posRtf_.SetTableName("PTX_Neu_Table");
    views_.DBFIR = &fir_;
    views_.DBFKT = &fkt_;
    views_.DBLOS = &los_;
    views_.DBTITEL = &titel_;
    views_.DBPOS = &pos_;
    views_.DBTEXT = &text_;
    views_.DBZAHL = &zahl_;
    views_.DBPOSTXT = &posTxt_;
    views_.DBPOSRTFTXT = &posRtf_;
    views_.DBDTX = &dtx_;
  }

  // Builds the named default layout into layout_, lets the caller alter the report, then prepares
  // it. The change runs before PrepareReport, so whatever it adds or sets is treated like part of
  // the layout. False means that either building or preparing failed.
  bool Prepare(const QString& layoutName, const std::function<void(TWKQuickRep&)>& change = {}) {
    if (!BuildDefaultLayout(layoutName, layout_)) return false;
    if (change) change(*layout_.Report());
    return prep_.PrepareReport(&layout_);
  }

  // Every element of that class and designation, in the printed report and the store.
  template <class Element>
  std::vector<Element*> Find(const QString& varName) const {
    // The pointers are borrowed from layout_'s components, so a test that swaps in another form
    // has to search again. No match gives an empty vector, not an error.
    std::vector<Element*> found;
    for (const auto& component : layout_.Components())
      if (auto* e = dynamic_cast<Element*>(component.get()); e && e->VarName == varName)
        found.push_back(e);
    return found;
  }

  // Declared before the views, so it is destroyed after them; posTxt_ and posRtf_ take their DDF
  // path from it.
  VAccessTestDir dir_{{}};
  TVAccess fir_{"DBFIR"}, fkt_{"DBFKT"}, los_{"DBLOS"}, titel_{"DBTITEL"}, pos_{"DBPOS"},
      text_{"DBTEXT"}, zahl_{"DBZAHL"}, posTxt_{"DBPOSTXT"}, posRtf_{"DBPOSRTFTXT"}, dtx_{"DBDTX"};
  TDocPrintViews views_;
  TDocPrintOptions options_;
  TDocPrintHooks hooks_;
  NoMessages messages_;
  // Members are initialised in declaration order, so look_, breaks_ and prep_ must stay below the
  // views, options, hooks, messages and store they are constructed from. Moving one up would hand
  // it objects that do not exist yet.
  TDocLookAhead look_{pos_, options_, hooks_, messages_};
  TDocPageBreaks breaks_{look_, pos_, titel_, options_, hooks_};
  TDocBandStore store_;
  // The run's address for the preview's mail.
  QString mailRecipient_;
  TDocReportPrep prep_{views_, options_, hooks_, store_, breaks_, &mailRecipient_};
  TWKLayoutForm layout_;
};

TEST_F(DocReportPrepTest, ElementsAreBoundToTheViewOfTheirArea) {
  ASSERT_TRUE(Prepare(QStringLiteral("Rechnung.FDC")));
  struct Case {
    const char* varName;
    const TVAccess* view;
  };
  const Case labels[] = {
      {"PosMenge", &pos_}, {"LosNr", &los_},           {"TitelNr", &titel_},
      {"AdrName1", &fkt_}, {"AdrSteuernummer", &fir_},
  };
  for (const Case& c : labels) {
    const auto found = Find<TWKDBLabel>(QString::fromUtf8(c.varName));
    ASSERT_FALSE(found.empty()) << c.varName;
    // Compares addresses, so the label must hold the fixture's own view object, not merely one
    // with the same table name.
    for (const TWKDBLabel* label : found) EXPECT_EQ(label->VAccess, c.view) << c.varName;
  }
  // The editor's sum labels have no data area and keep no view; the printed sums block reads the
  // project's sum fields.
  for (const TWKDBLabel* label : Find<TWKDBLabel>(QStringLiteral("SumNettoPreis")))
    EXPECT_EQ(label->VAccess, label->BaseName.isEmpty() ? nullptr : &fkt_);

  struct RichCase {
    const char* varName;
    const TVAccess* view;
    const TVAccess* txt;
    bool placeholder;
  };
  const RichCase texts[] = {
      {"PosBezeichnung", &pos_, &posTxt_, false},
      {"LosText", &los_, nullptr, false},
      {"TitelText", &titel_, nullptr, false},
      // The leading text (band "Vortext") and the texts between positions (band "Text").
      {"TxtTextzeile", nullptr, &posTxt_, true},
  };
  for (const RichCase& c : texts) {
    for (const TWKRichText* text : Find<TWKRichText>(QString::fromUtf8(c.varName))) {
      SCOPED_TRACE(c.varName + std::string(" ") + text->DocBaseName.toStdString());
      // The element's DocBaseName takes precedence over the table row: a TxtTextzeile whose base
      // is Positions-Text is expected on pos_ and without placeholders, although its row says
      // otherwise.
      if (text->DocBaseName == u"Positions-Text") {
        EXPECT_EQ(text->VAccess, &pos_);
        EXPECT_FALSE(text->Platzhaltersetzen);
      } else if (c.view) {
        EXPECT_EQ(text->VAccess, c.view);
      } else {
        EXPECT_EQ(text->VAccess, &text_);
      }
      // The txt column counts only for texts based on neither Los-Text nor Titel-Text.
      if (text->DocBaseName != u"Los-Text" && text->DocBaseName != u"Titel-Text") {
        EXPECT_EQ(text->TXTAccess, c.txt);
        EXPECT_EQ(text->RTFAccess, &posRtf_);
        // Catalogue texts only with "Text auflösen".
        EXPECT_EQ(text->DTXAccess, nullptr);
      }
      if (c.placeholder && text->DocBaseName != u"Positions-Text") {
        // Asserted before the call below, because calling an unset handler would end the test with
        // an exception instead of a readable failure.
        ASSERT_TRUE(text->Platzhaltersetzen);
        ASSERT_TRUE(text->OnPlatzhalter);
        // Set after Prepare, so the handler has to read the contact when it is called and not keep
        // a copy from preparation. Both spellings, #ANSPRECH and #ansprech, are replaced.
        breaks_.Ansprech = QStringLiteral("Frau Berger");
        QString value = QStringLiteral("Ihr Ansprechpartner: #ANSPRECH, #ansprech");
        text->OnPlatzhalter(*const_cast<TWKRichText*>(text), value);
        EXPECT_EQ(value, QStringLiteral("Ihr Ansprechpartner: Frau Berger, Frau Berger"));
      }
    }
  }
}

TEST_F(DocReportPrepTest, OptionsHideThePositionLabelsForTheRun) {
  struct Case {
    const char* name;
    std::vector<const char*> boxes;
    bool flatRate;
    std::vector<const char*> hidden;
  };
  const Case cases[] = {
      {"defaults", {}, false, {}},
      {"keine Mengen", {"NoMengeBox"}, false, {"PosMenge", "PosEinheit"}},
      {"LMFGS getr.", {"LMCheckBox"}, false, {"PosEinzelpreis", "PosGesamtpreis"}},
      {"Pauschalsumme", {"PauschalBox"}, false, {"PosEinzelpreis", "PosGesamtpreis"}},
      {"flat rate still set", {}, true, {"PosEinzelpreis", "PosGesamtpreis"}},
  };
  // PosNr appears in no hidden list, so it must stay visible in every case. With NoMengeBox, for
  // example, PosMenge and PosEinheit are hidden and the other three remain visible.
  const char* all[] = {"PosMenge", "PosEinheit", "PosEinzelpreis", "PosGesamtpreis", "PosNr"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWKLayoutForm fresh;
    // A new form per case keeps labels hidden by the previous case from carrying over; the old
    // layout goes with fresh at the end of the iteration.
    layout_.Swap(fresh);
    options_.Reset();
    for (const char* box : c.boxes) options_.SetChecked(box, true);
    // FlatRate belongs to prep_ and not to the options, so options_.Reset() does not clear it and
    // each case assigns it. Like the boxes, it must be set before Prepare.
    prep_.FlatRate = c.flatRate;
    ASSERT_TRUE(Prepare(QStringLiteral("Angebot.FDC")));
    for (const char* var : all) {
      const auto found = Find<TWKDBLabel>(QString::fromUtf8(var));
      ASSERT_EQ(found.size(), 1u) << var;
      // Compares text through string_view, since comparing two const char pointers would compare
      // addresses.
      const bool hidden = std::find_if(c.hidden.begin(), c.hidden.end(), [&](const char* h) {
                            return std::string_view(h) == var;
                          }) != c.hidden.end();
      EXPECT_EQ(found[0]->Visible, !hidden) << var;
    }
  }
}

// The position texts hand their built long text to the run only with "mit Langtext", so that
// the parts-list items' long texts follow it; the chain texts never.
TEST_F(DocReportPrepTest, PositionTextsHandTheirLongTextOnWithMitLangtext) {
  int calls = 0;
  // Counts its calls and appends a plus sign, so the test sees both that the hook ran and that its
  // change landed in the document passed in.
  hooks_.AppendPartsListLongTexts = [&calls](QTextDocument& doc) {
    ++calls;
    doc.setPlainText(doc.toPlainText() + QStringLiteral("+"));
  };
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "mit Langtext" : "without");
    TWKLayoutForm fresh;
    layout_.Swap(fresh);
    options_.Reset();
    options_.SetChecked("ZuweisungTextBox", on);
    ASSERT_TRUE(Prepare(QStringLiteral("Angebot.FDC")));
    int bound = 0;
    for (const auto& component : layout_.Components()) {
      auto* text = dynamic_cast<TWKRichText*>(component.get());
      if (!text) continue;
      if (text->DocBaseName != u"Positions-Text") {
        EXPECT_FALSE(text->ONFillStkLangtext) << text->VarName.toStdString();
        continue;
      }
      EXPECT_EQ(bool(text->ONFillStkLangtext), on);
      if (!text->ONFillStkLangtext) continue;
      QTextDocument doc(QStringLiteral("Langtext"));
      text->ONFillStkLangtext(*text, doc);
      EXPECT_EQ(doc.toPlainText(), QStringLiteral("Langtext+"));
      ++bound;
    }
    // Each bound text must reach the hook exactly once. With the option off both numbers are 0;
    // calls is then cleared because it outlives the iteration, whereas bound does not.
    EXPECT_EQ(calls, bound);
    calls = 0;
  }
}

TEST_F(DocReportPrepTest, SpecialLabelsShowTheRunsValues) {
  prep_.PartialNo = 3;
  prep_.BucDate = QDate(2024, 3, 5);
  // The label is added in the change callback so that preparation finds it. It starts with a base
  // and a field name, yet must end without a view and show BucDate instead.
  ASSERT_TRUE(Prepare(QStringLiteral("Teilrechnung.FDC"), [this](TWKQuickRep& report) {
    // A document date label in the project's area, bound to a field that is not the date.
    TWKDBLabel& date = layout_.AddElement<TWKDBLabel>(*report.Bands().front(), "Belegdatum");
    date.VarName = QStringLiteral("AdrBelegDatum");
    date.BaseName = QStringLiteral("Dokumente");
    date.VAFieldName = QStringLiteral("Datum");
  }));
  const auto parts = Find<TWKLabel>(QStringLiteral("AdrTeilrechnung"));
  ASSERT_EQ(parts.size(), 2u);
  for (const TWKLabel* part : parts) EXPECT_EQ(part->Caption, QStringLiteral("3"));
  const auto dates = Find<TWKDBLabel>(QStringLiteral("AdrBelegDatum"));
  ASSERT_EQ(dates.size(), 1u);
  EXPECT_EQ(dates[0]->VAccess, nullptr);
  // Print has to run before the caption is read; 5 March 2024 then appears as 05.03.2024.
  ASSERT_TRUE(dates[0]->Print());
  EXPECT_EQ(dates[0]->Caption, QStringLiteral("05.03.2024"));
}

TEST_F(DocReportPrepTest, EventsReachTheRunsHooksAndAbsentHooksDoNothing) {
  // Filled beforehand so that the check after Prepare proves that preparation empties the
  // recipient of an earlier run.
  mailRecipient_ = QStringLiteral("kunde@example.org");
  ASSERT_TRUE(Prepare(QStringLiteral("Rechnung.FDC")));
  EXPECT_TRUE(mailRecipient_.isEmpty());
  TWKQuickRep& report = *layout_.Report();
  TQRBand* totals = store_.FetchBand(QStringLiteral("NettoSummary"), false);
  TQRBand* footer = store_.FetchBand(QStringLiteral("PageFooter"), false);
  ASSERT_TRUE(totals && footer);

  // Without hooks nothing happens, and the data ends at once.
  bool flag = true;
  report.BeforePrint(report, flag);
  EXPECT_TRUE(flag);
  // The flag is still true here, so the false afterwards comes from the handler itself: without a
  // hook it reports no more data.
  report.OnNeedData(report, flag);
  EXPECT_FALSE(flag);
  totals->BeforePrint(*totals, flag);

  QStringList called;
  // The hooks are assigned after Prepare and still get called, so the bound events must look them
  // up when they fire.
  hooks_.ReportBeforePrint = [&](TWKQuickRep&, bool&) { called << "BeforePrint"; };
  hooks_.ReportNeedData = [&](TWKQuickRep&, bool& more) {
    called << "NeedData";
    // The flag is false from the hookless call, so true after the event shows that the hook's
    // answer gets back to the report.
    more = true;
  };
  hooks_.ReportStartPage = [&](TWKQuickRep&) { called << "StartPage"; };
  hooks_.ReportEndPage = [&](TWKQuickRep&) { called << "EndPage"; };
  hooks_.ComputeDocumentTotals = [&](TQRBand&, bool&) { called << "Totals"; };
  hooks_.PageFooterBeforePrint = [&](TQRBand& band, bool&) { called << "Footer " + band.Hint; };
  hooks_.DetailNewPageForced = [&](TQRBand& band) { called << "Forced " + band.Hint; };
  report.BeforePrint(report, flag);
  report.OnNeedData(report, flag);
  EXPECT_TRUE(flag);
  report.OnStartPage(report);
  report.OnEndPage(report);
  totals->BeforePrint(*totals, flag);
  footer->BeforePrint(*footer, flag);
  totals->NewPageForced(*totals);
  EXPECT_EQ(called, (QStringList{"BeforePrint", "NeedData", "StartPage", "EndPage", "Totals",
                                 "Footer PageFooter", "Forced NettoSummary"}));

  EXPECT_EQ(prep_.Prepared().PageFooterHeight, footer->size.height);
  EXPECT_GT(prep_.Prepared().PositionHeight, 0);
}

TEST_F(DocReportPrepTest, TheBatchPrintPrintsTheLastPagesFooter) {
  for (const bool direct : {false, true}) {
    TWKLayoutForm fresh;
    layout_.Swap(fresh);
    prep_.DirectMode = direct;
    // LastPageFooter is switched off before preparation, so true can only come from DirectMode;
    // without it the layout's value is kept.
    ASSERT_TRUE(Prepare(QStringLiteral("Rechnung.FDC"),
                        [](TWKQuickRep& report) { report.LastPageFooter = false; }));
    EXPECT_EQ(layout_.Report()->LastPageFooter, direct);
  }
}

TEST_F(DocReportPrepTest, NoReportPreparesNothing) {
  EXPECT_FALSE(prep_.PrepareReport(nullptr));
  // A form on which no layout was built, the second way of having no report besides a null form.
  TWKLayoutForm empty;
  EXPECT_FALSE(prep_.PrepareReport(&empty));
  EXPECT_FALSE(prep_.Prepared().prepared);
}

TEST_F(DocReportPrepTest, AfterPreviewClosesOrRepositions) {
  QStringList called;
  prep_.ReportAfterPreview(true);  // without hooks: nothing
  hooks_.CloseForm = [&] { called << "close"; };
  hooks_.RepositionProject = [&] { called << "reposition"; };
  // True ends in CloseForm and false in RepositionProject, each call reaching just one of the two
  // hooks.
  prep_.ReportAfterPreview(true);
  prep_.ReportAfterPreview(false);
  EXPECT_EQ(called, (QStringList{"close", "reposition"}));
}

// ---- Report title

TEST(DocExportName, FromWraddIniOrKindAndNumber) {
  struct Case {
    const char* name;
    const char* fileName;  // nullptr: no file
    const char* content;
    const char* number;
    bool archiving;
    const char* title;
  };
  // A file without the key yields an empty title, while a missing file falls back to kind and
  // number. Without a number, or when archiving, the fallback takes the project key, trimmed from
  // " P-100  " to P-100. Trailing blanks of the mask are dropped too.
  const Case cases[] = {
      {"kind and number", "WRADD.INI", "[PDF]\nExportName=%PrjArt_%Nummer\n", "4711", false,
       "Rechnung_4711"},
      {"any letter case, every occurrence, project key", "wradd.ini",
       "[pdf]\nexportname= %prjart-%PRJNR-%nummer-%Nummer \n", "4711", false,
       "Rechnung-P-100-4711-4711"},
      {"no key", "WRADD.INI", "[PDF]\nAndererSchluessel=1\n", "4711", false, ""},
      {"no file", nullptr, "", "4711", false, "Rechnung 4711"},
      {"no file, no number", nullptr, "", "", false, "Rechnung P-100"},
      {"no file, archiving", nullptr, "", "4711", true, "Rechnung P-100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    if (c.fileName) {
      // The QFile lives only in this block, so it is closed and its content written out before
      // BuildExportName reads the folder.
      QFile file(QDir(root.path()).filePath(QString::fromUtf8(c.fileName)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.content);
    }
    EXPECT_EQ(BuildExportName(root.path() + u'/', QStringLiteral("Rechnung"),
                              QStringLiteral(" P-100  "), QString::fromUtf8(c.number), c.archiving),
              QString::fromUtf8(c.title));
  }
}

TEST(DocExportName, ADeepRootFolderStillFindsTheFile) {
  QTemporaryDir base;
  ASSERT_TRUE(base.isValid());
  QString deep = base.path();
  while (deep.size() < 200) deep += QStringLiteral("/ein_langer_ordnername");
  // Each added segment has 22 characters, so a base of 20 grows to 218 after nine rounds. mkpath
  // creates all the levels at once.
  ASSERT_TRUE(QDir().mkpath(deep));
  QFile file(QDir(deep).filePath(QStringLiteral("WRADD.INI")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[PDF]\nExportName=%PrjArt_%Nummer\n");
  // Closed explicitly because file is still in scope when the title is built, and buffered content
  // might not be on disk yet.
  file.close();
  EXPECT_EQ(
      BuildExportName(deep + u'/', QStringLiteral("Angebot"), {}, QStringLiteral("12"), false),
      QStringLiteral("Angebot_12"));
}

}  // namespace
}  // namespace print
