/*
 * Checks the designer's model without its user interface: which bands a control adds, frees or
 * switches, what the data areas prescribe, how bands and elements are labelled, and how the
 * container removes things. AddDesignerBand gets its yes/no questions through a callback, which
 * the first fixture answers from a list while recording the texts. Most cases stand in tables, and
 * each row starts by resetting the report so that rows do not depend on one another. The second
 * fixture writes the form to a file and reads it into a new one, so it also shows that what is
 * left after a change can be stored.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>
#include <functional>

#include "report/core/DesignerAreas.h"
#include "report/core/DesignerBands.h"
#include "report/core/LayoutCodec.h"

namespace print {
namespace {

// The common end of each question; in front of it goes "Formularband: " and the label of the band
// concerned.
const QString kAskTail = QStringLiteral(" ist schon vorhanden!!\r\rFormularband löschen = Ja");

// A report in its container, with the questions asked recorded and answered from a list.
class DesignerCoreTest : public ::testing::Test {
 protected:
  // Binds report to a component inside form, so the reference is good only until the form is
  // cleared.
  DesignerCoreTest() : report(form.AddReport(QStringLiteral("QuickRep1"))) {}

  // Gives the nth question the nth answer, and No once the list is used up. The position comes
  // from the size of asked, so asked must be empty beforehand: with one old entry left in it, the
  // first new question would already get the second answer.
  TAskYesNo Answers(std::vector<bool> answers) {
    answers_ = std::move(answers);
    return [this](const QString& text) {
      asked.push_back(text);
      const bool yes = asked.size() <= answers_.size() && answers_[asked.size() - 1];
      return yes;
    };
  }
  // Runs a control against the fixture's report. An empty area caption finds no area and passes
  // null, as when none is chosen; without answers any question is declined.
  bool Add(TBandControl control, const QString& role = {}, const QString& area = {},
           const QString& fileName = {}, std::vector<bool> answers = {}) {
    return AddDesignerBand(form, report, control, role, FindDataArea(area), fileName,
                           Answers(std::move(answers)));
  }
  // Sets up a band as already existing, past AddDesignerBand and its questions. The running number
  // keeps the component names distinct.
  TQRBand& Band(TQRBandType type, const QString& hint) {
    TQRBand& band = form.AddBand<TQRBand>(report, QStringLiteral("Vorhanden%1").arg(++made_));
    band.BandType = type;
    band.Hint = hint;
    return band;
  }
  // Type and Hint must both match, since a band of the same role but another type counts as a
  // different band.
  int Count(TQRBandType type, const QString& hint) const {
    int n = 0;
    for (const TQRBand* band : report.Bands()) n += band->BandType == type && band->Hint == hint;
    return n;
  }

  // Must stay ahead of report: members are initialised in the order they are declared, and report
  // refers to a component of this form.
  TWKLayoutForm form;
  TWKQuickRep& report;
  std::vector<QString> asked;

 private:
  std::vector<bool> answers_;
  int made_ = 0;
};

// A role control works like a switch. The first call adds the band without asking. The second
// asks, and on Yes frees the existing band, adds no new one and returns true; on No it returns
// false and changes nothing.
TEST_F(DesignerCoreTest, ASecondBandOfARoleIsAskedAboutAndNeverAdded) {
  struct Case {
    QString role;
    bool yes;
    QString label;
  };
  const Case cases[] = {
      {QStringLiteral("Los"), true, QStringLiteral("Los")},
      {QStringLiteral("Los"), false, QStringLiteral("Los")},
      {QStringLiteral("STKPosition"), true, QStringLiteral("Stücklistenposition")},
      {QStringLiteral("PageUebFooter"), false, QStringLiteral("Übertragfuss")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role.toStdString() + (c.yes ? " Ja" : " Nein"));
    // Takes the fixture's report along, so this test works only with the new rep and does not use
    // Add, which would pass the old reference.
    form.Clear();
    TWKQuickRep& rep = form.AddReport();
    const auto add = [&](bool yes) {
      return AddDesignerBand(form, rep, TBandControl::Role, c.role, nullptr, {}, Answers({yes}));
    };
    asked.clear();
    ASSERT_TRUE(add(false));
    EXPECT_TRUE(asked.empty());
    ASSERT_EQ(rep.Bands().size(), 1u);
    // Kept to prove after a No that the band is still of the same type.
    const TQRBandType type = rep.Bands()[0]->BandType;
    EXPECT_EQ(rep.Bands()[0]->Hint, c.role);

    EXPECT_EQ(add(c.yes), c.yes);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], QStringLiteral("Formularband: ") + c.label + kAskTail);
    EXPECT_EQ(rep.Bands().size(), c.yes ? 0u : 1u);
    if (!c.yes) {
      EXPECT_EQ(rep.Bands()[0]->BandType, type);
    }
    // Yes freed the band along with its place in the container.
    EXPECT_EQ(form.Components().size(), c.yes ? 1u : 2u);
  }
}

// The flag hasDetail and a detail band with a role are independent: adding the one neither asks
// about the other nor switches it off.
TEST_F(DesignerCoreTest, ARoleBandAndTheStandardDetailBandCoexist) {
  report.hasDetail = true;
  EXPECT_TRUE(Add(TBandControl::Role, QStringLiteral("Position")));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(Count(TQRBandType::rbDetail, QStringLiteral("Position")), 1);
  EXPECT_TRUE(report.hasDetail);
  // A band of the role but of another type is another band.
  Band(TQRBandType::rbTitle, QStringLiteral("Text"));
  EXPECT_TRUE(Add(TBandControl::Role, QStringLiteral("Text")));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(Count(TQRBandType::rbDetail, QStringLiteral("Text")), 1);
  // An unknown role is turned down without a question and without a band.
  EXPECT_FALSE(Add(TBandControl::Role, QStringLiteral("KeineRolle")));
  // Position, the title band put in by hand and the new detail band for Text.
  EXPECT_EQ(report.Bands().size(), 3u);
}

// Where the control stands for a plain group footer, an existing one is recognised by its type
// alone, whatever its Hint holds.
TEST_F(DesignerCoreTest, AnyGroupFooterCountsAsExistingWhateverItsRole) {
  for (const QString& hint : {QString(), QStringLiteral("Summe"), QStringLiteral("ZwSummary")}) {
    SCOPED_TRACE(hint.toStdString());
    while (!report.Bands().empty()) form.Remove(*report.Bands()[0]);
    Band(TQRBandType::rbGroupFooter, hint);
    asked.clear();
    EXPECT_FALSE(Add(TBandControl::GroupFooter, {}, QStringLiteral("Kunden"), {}, {false}));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(report.Bands().size(), 1u);
  }
  // Each match is asked about in turn until one is freed.
  Band(TQRBandType::rbGroupFooter, QStringLiteral("Zweiter"));
  // The last pass of the loop left the ZwSummary footer in place, so there are now three in a row.
  Band(TQRBandType::rbGroupFooter, QStringLiteral("Dritter"));
  asked.clear();
  // No keeps ZwSummary, Yes frees Zweiter, and Dritter is no longer asked about, which leaves
  // ZwSummary and Dritter.
  EXPECT_TRUE(Add(TBandControl::GroupFooter, {}, {}, {}, {false, true}));
  EXPECT_EQ(asked.size(), 2u);
  ASSERT_EQ(report.Bands().size(), 2u);
  EXPECT_EQ(report.Bands()[1]->Hint, QStringLiteral("Dritter"));
  // Where the footer has a role of its own the group footers do not matter.
  EXPECT_TRUE(Add(TBandControl::GroupFooter, {}, QStringLiteral("Leistungen")));
  // For this area the control adds a detail band with the role Stückliste, so the two group
  // footers still on the report are no obstacle.
  EXPECT_EQ(Count(TQRBandType::rbDetail, QStringLiteral("Stückliste")), 1);
}

// The choice depends on "Ueber" in the file's own name, with a capital U. A directory called Ueber
// does not count, and neither does the lower-case spelling. An empty name gets the ordinary
// PosHeader.
TEST_F(DesignerCoreTest, TheOrderBarsLineHeaderFollowsTheFileName) {
  struct Case {
    QString fileName;
    QString role;
    TQRBandType type;
  };
  const Case cases[] = {
      {QStringLiteral("/firma/Formulare/Ueberweisung.FRE"), QStringLiteral("BesPosHeader"),
       TQRBandType::rbDetail},
      {QStringLiteral("Ueber.FRE"), QStringLiteral("BesPosHeader"), TQRBandType::rbDetail},
      {QStringLiteral("/firma/Formulare/ueberweisung.FRE"), QStringLiteral("PosHeader"),
       TQRBandType::rbColumnHeader},
      {QStringLiteral("/firma/Ueber/Best.FRE"), QStringLiteral("PosHeader"),
       TQRBandType::rbColumnHeader},
      {QString(), QStringLiteral("PosHeader"), TQRBandType::rbColumnHeader},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName.toStdString());
    while (!report.Bands().empty()) form.Remove(*report.Bands()[0]);
    EXPECT_TRUE(Add(TBandControl::OrderColumnHeader, {}, QStringLiteral("Bestellung"), c.fileName));
    ASSERT_EQ(report.Bands().size(), 1u);
    EXPECT_EQ(report.Bands()[0]->Hint, c.role);
    EXPECT_EQ(report.Bands()[0]->BandType, c.type);
  }
}

// The same control yields different bands depending on the area chosen: GroupHeader adds a detail
// band Gruppenkopf for Nachkalkulation but a real group header for Kunden or for no area.
TEST_F(DesignerCoreTest, TheAreaDecidesTheRoleOfGroupDetailAndSumControls) {
  struct Case {
    TBandControl control;
    QString area;
    QString role;  // empty: nothing is added
    TQRBandType type;
  };
  using C = TBandControl;
  using T = TQRBandType;
  const Case cases[] = {
      {C::GroupHeader, QStringLiteral("Nachkalkulation"), QStringLiteral("Gruppenkopf"),
       T::rbDetail},
      {C::GroupHeader, QStringLiteral("Kunden"), QStringLiteral("Group Header"), T::rbGroupHeader},
      {C::GroupHeader, QString(), QStringLiteral("Group Header"), T::rbGroupHeader},
      {C::GroupFooter, QStringLiteral("Belegerfassungen"), QStringLiteral("ZwSummary"),
       T::rbDetail},
      {C::GroupFooter, QStringLiteral("Offene Posten"), QStringLiteral("OPZwSummary"), T::rbDetail},
      {C::GroupFooter, QStringLiteral("OP - Historie"), QStringLiteral("OPZwSummary"), T::rbDetail},
      {C::GroupFooter, QStringLiteral("Nachkalkulation"), QStringLiteral("Gruppenfuss"),
       T::rbDetail},
      {C::GroupFooter, QStringLiteral("Mahnungen"), QString(), T::rbGroupFooter},
      {C::DetailBand, QStringLiteral("Offene Posten"), QStringLiteral("OPPosition"), T::rbDetail},
      {C::DetailBand, QStringLiteral("Nachkalkulation"), QStringLiteral("NachkalkPos"),
       T::rbDetail},
      {C::Summary, QStringLiteral("Nachkalkulation"), QStringLiteral("NachkalkSumme"), T::rbDetail},
      {C::MetalTotal, QStringLiteral("Nachkalkulation"), QStringLiteral("NachkalkSumme"),
       T::rbDetail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area.toStdString() + " " + c.role.toStdString());
    while (!report.Bands().empty()) form.Remove(*report.Bands()[0]);
    EXPECT_TRUE(Add(c.control, {}, c.area));
    // Each row leaves exactly one band; for Mahnungen it is a plain group footer with an empty
    // Hint.
    ASSERT_EQ(report.Bands().size(), 1u);
    EXPECT_EQ(report.Bands()[0]->Hint, c.role);
    EXPECT_EQ(report.Bands()[0]->BandType, c.type);
  }
  // Elsewhere the detail and sum controls leave the report alone.
  while (!report.Bands().empty()) form.Remove(*report.Bands()[0]);
  for (const QString& area : {QStringLiteral("Kunden"), QStringLiteral("Dokumente"), QString()}) {
    EXPECT_FALSE(Add(C::DetailBand, {}, area));
    EXPECT_FALSE(Add(C::Summary, {}, area));
    // Here the area fits the control, but the summary is off, and the control does not switch it
    // on.
    EXPECT_FALSE(Add(C::MetalTotal, {}, QStringLiteral("Metall")));
  }
  EXPECT_TRUE(report.Bands().empty());
  // Returning false is not enough: the standard bands must not have been switched on either.
  EXPECT_FALSE(report.hasDetail || report.hasSummary);
  EXPECT_TRUE(asked.empty());
}

// These controls flip a flag of the report and create no band. The page and column headers go
// either way without a question, and the page footer comes on without one, but switching off the
// footer or the sum has to be confirmed.
TEST_F(DesignerCoreTest, StandardBandControlsSwitchTheReportsBands) {
  struct Case {
    TBandControl control;
    // A pointer to member, so that one loop can set and check a different flag for each row.
    bool TWKQuickRep::*flag;
    bool on;
    std::vector<bool> answers;
    QString question;  // empty: none asked
    bool after;
  };
  using C = TBandControl;
  const QString footer = QStringLiteral("Formularband: \"Formularfuss\"") + kAskTail;
  const QString sum = QStringLiteral("Formularband: \"Summe\"") + kAskTail;
  const Case cases[] = {
      {C::StandardPageHeader, &TWKQuickRep::hasPageHeader, false, {}, {}, true},
      {C::StandardPageHeader, &TWKQuickRep::hasPageHeader, true, {}, {}, false},
      {C::StandardColumnHeader, &TWKQuickRep::hasColumnHeader, false, {}, {}, true},
      {C::StandardColumnHeader, &TWKQuickRep::hasColumnHeader, true, {}, {}, false},
      {C::PageFooter, &TWKQuickRep::hasPageFooter, false, {}, {}, true},
      {C::PageFooter, &TWKQuickRep::hasPageFooter, true, {true}, footer, false},
      {C::PageFooter, &TWKQuickRep::hasPageFooter, true, {false}, footer, true},
      {C::Summary, &TWKQuickRep::hasSummary, true, {true}, sum, false},
      {C::Summary, &TWKQuickRep::hasSummary, true, {false}, sum, true},
      {C::MetalTotal, &TWKQuickRep::hasSummary, true, {true}, sum, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.control) * 10 + c.on);
    report.*c.flag = c.on;
    // Also resets the position in the answer list, which is counted by the questions asked.
    asked.clear();
    // The result tells whether the flag changed: a footer that is on and stays on after a No gives
    // false.
    EXPECT_EQ(Add(c.control, {}, QStringLiteral("Metall"), {}, c.answers), c.on != c.after);
    EXPECT_EQ(report.*c.flag, c.after);
    if (c.question.isEmpty())
      EXPECT_TRUE(asked.empty());
    else
      EXPECT_EQ(asked, std::vector<QString>{c.question});
    EXPECT_TRUE(report.Bands().empty());
  }
}

// With an OPPosition band present the control does two things: it asks whether to free that band,
// and it flips hasDetail whatever the answer.
TEST_F(DesignerCoreTest, TheOpenItemsDetailBandSwitchesTheStandardDetailOnceItExists) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    while (!report.Bands().empty()) form.Remove(*report.Bands()[0]);
    // Starts with the band in place, because without it the control would add it instead of
    // flipping the flag.
    Band(TQRBandType::rbDetail, QStringLiteral("OPPosition"));
    report.hasDetail = false;
    asked.clear();
    EXPECT_TRUE(Add(TBandControl::DetailBand, {}, QStringLiteral("OP - Historie"), {}, {yes}));
    EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("Formularband: OP Position") + kAskTail});
    EXPECT_TRUE(report.hasDetail);
    EXPECT_EQ(Count(TQRBandType::rbDetail, QStringLiteral("OPPosition")), yes ? 0 : 1);
    EXPECT_TRUE(Add(TBandControl::DetailBand, {}, QStringLiteral("OP - Historie"), {}, {false}));
    // After Yes the band is gone, so the second call leaves hasDetail on. After No the band is
    // still there, and the second call flips the flag back off.
    EXPECT_EQ(report.hasDetail, yes);
  }
}

TEST(DesignerAreas, TheAreasInListOrder) {
  const auto areas = DataAreas();
  ASSERT_EQ(areas.size(), 29u);
  QSet<QString> captions;
  for (const TDataArea& area : areas) {
    SCOPED_TRACE(area.caption.toStdString());
    // The stored index must equal the place in the table, so inserting or moving an area means
    // renumbering the ones behind it.
    EXPECT_EQ(area.index, &area - areas.data());
    captions.insert(area.caption);
    // Compares addresses: the lookup returns the table entry itself, not a copy.
    EXPECT_EQ(FindDataArea(area.caption), &area);
    // The save dialog proposes the area's own extension.
    EXPECT_TRUE(area.saveFilter.endsWith(QStringLiteral("|*.") + area.extension));
    // One separator means one pair of caption and mask, so the save dialog offers a single type
    // for the area.
    EXPECT_EQ(area.saveFilter.count(u'|'), 1);
    EXPECT_EQ(area.longAfterSave, area.caption == QStringLiteral("Dokumente") ||
                                      area.caption == QStringLiteral("Vergabe"));
  }
  // Captions are the search key, so a repeated one would hide the later area.
  EXPECT_EQ(captions.size(), 29);
  EXPECT_EQ(areas[9].caption, QStringLiteral("Dokumente"));
  EXPECT_EQ(areas[9].table, 17);
  EXPECT_EQ(areas[9].bar, TDesignerBar::Documents);
  EXPECT_EQ(areas[25].table, 20);
  EXPECT_EQ(areas[10].caption, QStringLiteral("Aufmaß"));
  EXPECT_EQ(areas[27].bar, TDesignerBar::SiteDelivery);
  // The lookup is exact: other letter case or a trailing blank finds nothing.
  for (const QString& unknown : {QString(), QStringLiteral("dokumente"),
                                 QStringLiteral("Dokumente "), QStringLiteral("Rechnung")})
    EXPECT_EQ(FindDataArea(unknown), nullptr) << unknown.toStdString();
}

// The stages are applied one after another to the same report, and each overwrites only what its
// page prescribes. Dokumente in portrait is edited at 1100 by 213; saving then sets A4 and length
// 297 but leaves the width at 213.
TEST(DesignerAreas, PagesWhileEditingAndOnSave) {
  enum Stage { Edit, Save, SaveAs };
  struct Case {
    QString area;
    TPrinterOrientation orientation;
    std::vector<Stage> stages;
    TQRPaperSize paper;
    double length;
    double width;
  };
  using O = TPrinterOrientation;
  using S = TQRPaperSize;
  // The areas differ in which stage shortens the page: Dokumente returns to A4 on both kinds of
  // saving, Vergabe on Save only, and Kasse stays long even then.
  const Case cases[] = {
      {QStringLiteral("Dokumente"), O::poPortrait, {Edit}, S::Custom, 1100, 213},
      {QStringLiteral("Dokumente"), O::poLandscape, {Edit}, S::Custom, 1100, 297},
      // Saved on A4 with the width it was edited with.
      {QStringLiteral("Dokumente"), O::poPortrait, {Edit, Save}, S::A4, 297, 213},
      {QStringLiteral("Dokumente"), O::poPortrait, {Edit, SaveAs}, S::A4, 297, 213},
      {QStringLiteral("Vergabe"), O::poPortrait, {Edit, SaveAs}, S::Custom, 1100, 213},
      {QStringLiteral("Vergabe"), O::poPortrait, {Edit, Save}, S::A4, 297, 213},
      {QStringLiteral("Kasse"), O::poPortrait, {Edit, Save}, S::Custom, 1100, 213},
      {QStringLiteral("Nachkalkulation"), O::poPortrait, {Edit, Save}, S::A4, 297, 150},
      {QStringLiteral("Nachkalkulation"), O::poPortrait, {Edit, SaveAs}, S::Letter, 200, 150},
      {QStringLiteral("Projektübersicht"), O::poLandscape, {Edit}, S::A4, 297, 150},
      {QStringLiteral("Kunden"), O::poPortrait, {Edit, Save, SaveAs}, S::Letter, 200, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area.toStdString() + " " + std::to_string(c.stages.size()));
    const TDataArea* area = FindDataArea(c.area);
    ASSERT_NE(area, nullptr);
    TWKLayoutForm form;
    TWKQuickRep& report = form.AddReport();
    // Letter, 200 and 150 are values no area sets here, so finding them afterwards proves that the
    // stage left them alone, as for Kunden.
    report.paperSize = S::Letter;
    report.orientation = c.orientation;
    report.pageLength = 200;
    report.pageWidth = 150;
    report.leftMargin = 7;
    for (Stage stage : c.stages)
      ApplyAreaPage(report, stage == Edit   ? area->editPage
                            : stage == Save ? area->savePage
                                            : area->saveAsPage);
    EXPECT_EQ(report.paperSize, c.paper);
    EXPECT_EQ(report.pageLength, c.length);
    EXPECT_EQ(report.pageWidth, c.width);
    // Margins and orientation belong to the user's layout; an area's page reads the orientation to
    // choose the width but does not change it.
    EXPECT_EQ(report.leftMargin, 7);
    EXPECT_EQ(report.orientation, c.orientation);
  }
}

// Turns filters of the form caption|mask into Qt's form, where the masks stand in brackets after
// the caption, separated by blanks, and entries are joined with two semicolons.
TEST(DesignerAreas, FiltersInTheFileDialogsForm) {
  EXPECT_EQ(QtFileFilter(kDesignerOpenFilter),
            QStringLiteral("Dokument-Form (*.FDC *.FDP);;Report (*.FR?);;Aufmaß-Form (*.FDM);;"
                           "Kassen-Form (*.FDK);;Bestell-Form (*.FRE);;"
                           "Projektbestell-Form (ProjBest*.FRE);;Regie-Form (*.FDT);;"
                           "Ausschreibung-Form (*.FVG);;Baustellenlieferschein (*.FLB);;"
                           "Nachkalk (*.FRN)"));
  // Every entry of the save dialog pairs a caption with masks.
  const QStringList entries = QtFileFilter(kDesignerSaveFilter).split(QStringLiteral(";;"));
  EXPECT_EQ(entries.size(), 9);
  for (const QString& entry : entries) {
    // An entry beginning with an asterisk would mean that captions and masks had got out of step.
    EXPECT_FALSE(entry.startsWith(u'*')) << entry.toStdString();
    EXPECT_TRUE(entry.endsWith(u')') && entry.contains(QStringLiteral(" (*.")))
        << entry.toStdString();
  }
  EXPECT_TRUE(entries.contains(QStringLiteral("Ausschreibungs-Form (*.FVG)")));
  EXPECT_EQ(QtFileFilter(FindDataArea(QStringLiteral("Mahnungen"))->saveFilter),
            QStringLiteral("Offene-Posten -Form (*.FRO)"));
  // An empty filter must stay empty and not become an entry with empty brackets.
  EXPECT_EQ(QtFileFilter(QString()), QString());
}

// Compares two ways of naming a band. BandRoleLabel looks at the Hint only and returns an unknown
// one unchanged. BandListLine falls back from the Hint to the component name and then to a fixed
// text. The two can differ: PageUebFooter has a label of its own, but the list shows the bare
// role.
TEST(DesignerBandRoles, LabelsAndBandCopyLines) {
  struct Case {
    QString hint;
    QString name;
    QString label;  // BandRoleLabel of the hint
    QString line;   // BandListLine of the band
  };
  const Case cases[] = {
      {QStringLiteral("TitelLosSummary"), QStringLiteral("QRBand4"),
       QStringLiteral("Titel- Lossumme"), QStringLiteral("Titel- Lossumme")},
      {QStringLiteral("LosTitelSummary"),
       {},
       QStringLiteral("Titel- Lossumme"),
       QStringLiteral("Titel- Lossumme")},
      {QStringLiteral("PageUebFooter"),
       {},
       QStringLiteral("Übertragfuss"),
       QStringLiteral("PageUebFooter")},
      {QStringLiteral("OPPosition"),
       {},
       QStringLiteral("OP Position"),
       QStringLiteral("OPPosition")},
      {QStringLiteral("Los"), QStringLiteral("QRBand1"), QStringLiteral("Los"),
       QStringLiteral("Los")},
      {QStringLiteral("NettoSubstractSummary"),
       {},
       QStringLiteral("SummenBlock: Nettosumme-(Rabatt+Sicherheit+Nettoabzug)"),
       QStringLiteral("SummenBlock: Nettosumme-(Rabatt+Sicherheit+Nettoabzug)")},
      {QStringLiteral("Fremd"), QStringLiteral("QRBand2"), QStringLiteral("Fremd"),
       QStringLiteral("Fremd")},
      {{}, QStringLiteral("Kopf"), {}, QStringLiteral("Kopf")},
      {{}, {}, {}, QStringLiteral("(Keine Bandinformationen)")},
  };
  TWKLayoutForm form;
  TWKQuickRep& report = form.AddReport();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint.toStdString());
    // The name comes from the row and may be empty, which the last row needs to reach the fixed
    // text.
    TQRBand& band = form.AddBand<TQRBand>(report, c.name);
    band.Hint = c.hint;
    EXPECT_EQ(BandRoleLabel(c.hint), c.label);
    EXPECT_EQ(BandListLine(band), c.line);
  }
  QSet<QString> roles;
  for (const TBandRole& role : BandRoles()) {
    // A role must occur once in the table, or a search by role would depend on the order of the
    // entries.
    EXPECT_FALSE(roles.contains(role.role)) << role.role.toStdString();
    roles.insert(role.role);
    // A role without a label of its own is shown under its name in both places.
    if (!role.hasLabel) {
      EXPECT_TRUE(role.label == role.role && !role.listed) << role.role.toStdString();
    }
  }
}

// Each row creates an element, prepares it and checks the hint returned, the caption shown on the
// design surface and the size flag. The factories set that flag to the opposite of what is
// expected, so that a preparation doing nothing would fail.
TEST(DesignerElements, PreparedForTheDesignSurface) {
  struct Case {
    std::function<TQRPrintable&(TWKLayoutForm&, TQRBand&)> make;
    bool afterCopy;
    QString shown;  // DesignCaption afterwards
    QString hint;
    std::function<bool(const TQRPrintable&)> sized;  // the size flag as wanted
  };
  // Returns a factory and not an element, since the element can be created only once the form and
  // band of the loop exist.
  const auto label = [](const QString& caption) {
    return [caption](TWKLayoutForm& f, TQRBand& b) -> TQRPrintable& {
      auto& e = f.AddElement<TWKLabel>(b);
      e.Caption = caption;
      e.look.AutoSize = false;
      return e;
    };
  };
  const auto dbLabel = [](TWKLayoutForm& f, TQRBand& b) -> TQRPrintable& {
    auto& e = f.AddElement<TWKDBLabel>(b);
    e.look.AutoSize = true;
    return e;
  };
  const auto expr = [](const QString& varName) {
    return [varName](TWKLayoutForm& f, TQRBand& b) -> TQRPrintable& {
      auto& e = f.AddElement<TWKExpr>(b);
      e.VarName = varName;
      e.look.AutoSize = true;
      return e;
    };
  };
  const auto autoSize = [](bool on) {
    return [on](const TQRPrintable& e) {
      // The pointer cast may fail and then falls through to the expression type; the reference
      // cast after it throws std::bad_cast for an element that is neither.
      if (auto* l = dynamic_cast<const TWKCustomLabel*>(&e)) return l->look.AutoSize == on;
      return dynamic_cast<const TWKCustomExpr&>(e).look.AutoSize == on;
    };
  };
  const QString textHint = QStringLiteral("|Schrift bearbeiten = Doppelklick");
  const QString dataHint = QStringLiteral("|Schrift bearbeiten, Datenbankfeld = Doppelklick");
  const QString exprHint = QStringLiteral("|Summenfelder, Rechenfeld = Doppelklick");
  // An empty label or data label gets a placeholder text only if it was not made by copying; after
  // a copy it stays blank. An expression without a VarName shows " Rechenfeld" even after a copy.
  const Case cases[] = {
      {label({}), false, QStringLiteral(" leeres Textfeld"), textHint, autoSize(true)},
      {label(QStringLiteral("Name")), false, QStringLiteral("Name"), textHint, autoSize(true)},
      {label({}), true, QString(), textHint, autoSize(true)},
      {dbLabel, false, QStringLiteral(" leeres DB-Feld"), dataHint, autoSize(false)},
      {dbLabel, true, QString(), dataHint, autoSize(false)},
      {expr({}), true, QStringLiteral(" Rechenfeld"), exprHint, autoSize(false)},
      {expr(QStringLiteral("Summe1")), false, QStringLiteral("Summe1"), exprHint, autoSize(false)},
      {[](TWKLayoutForm& f, TQRBand& b) -> TQRPrintable& {
         auto& e = f.AddElement<TWKRichText>(b);
         e.look.AutoStretch = true;
         return e;
       },
       false, QString(),
       QStringLiteral("Dateneinstellung bearbeiten = Doppelklick|Dateneinstellung bearbeiten = "
                      "Doppelklick"),
       [](const TQRPrintable& e) { return !dynamic_cast<const TWKRichText&>(e).look.AutoStretch; }},
      {[](TWKLayoutForm& f, TQRBand& b) -> TQRPrintable& { return f.AddElement<TWKImage>(b); },
       false, QString(), QStringLiteral("|Bild zuweisen = Doppelklick"),
       [](const TQRPrintable& e) { return dynamic_cast<const TWKImage&>(e).Stretch; }},
      {[](TWKLayoutForm& f, TQRBand& b) -> TQRPrintable& { return f.AddElement<TWKBarcode>(b); },
       false, QString(), QStringLiteral("|Strichcode-Eigenschaften = Doppelklick"),
       [](const TQRPrintable&) { return true; }},
      {[](TWKLayoutForm& f, TQRBand& b) -> TQRPrintable& { return f.AddElement<TWKShape>(b); },
       false, QString(), QStringLiteral("|Figuren zuweisen bzw. bearbeiten = Doppelklick"),
       [](const TQRPrintable&) { return true; }},
      {[](TWKLayoutForm& f, TQRBand& b) -> TQRPrintable& { return f.AddElement<TWKSysData>(b); },
       false, QString(), QStringLiteral("|Datentyp zuweisen = Doppelklick"),
       [](const TQRPrintable&) { return true; }},
  };
  TWKLayoutForm form;
  TQRBand& band = form.AddBand<TQRBand>(form.AddReport());
  for (const Case& c : cases) {
    TQRPrintable& element = c.make(form, band);
    SCOPED_TRACE(std::string(element.ClassName()) + (c.afterCopy ? " nach Kopie" : ""));
    // Has to run before the two checks below, which look at what it changed in the element.
    EXPECT_EQ(PrepareDesignElement(element, c.afterCopy), c.hint);
    EXPECT_EQ(DesignCaption(element), c.shown);
    EXPECT_TRUE(c.sized(element));
  }
}

// The container's removal as the designer uses it, checked through a file written afterwards.
class DesignerModelTest : public ::testing::Test {
 protected:
  // Builds three detail bands with two labels each, named after their band: KopfText1, KopfText2
  // and so on. With the report that makes 1 + 3 * 3 = 10 components.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    report_ = &form_.AddReport(QStringLiteral("QuickRep1"));
    for (const char* name : {"Kopf", "Position", "Fuss"}) {
      TQRBand& band = form_.AddBand<TQRBand>(*report_, QString::fromLatin1(name));
      band.BandType = TQRBandType::rbDetail;
      band.Hint = QString::fromLatin1(name);
      for (int i = 1; i <= 2; ++i)
        form_.AddElement<TWKLabel>(band, QStringLiteral("%1Text%2").arg(name).arg(i)).Caption =
            QStringLiteral("%1 %2").arg(name).arg(i);
    }
  }
  // Looks the band up anew on each call, so an index means another band once an earlier one is
  // removed.
  TQRBand& BandAt(size_t i) const { return *report_->Bands()[i]; }
  // The names of the bands and their elements, as written and read back.
  QStringList ReadBack() {
    // The same path is used each time, so a later call overwrites the file; a test may also read
    // the file again afterwards.
    const QString path = dir_.filePath(QStringLiteral("Nach.FDC"));
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(WriteLayoutFile(path, form_));
    TWKLayoutForm read;
    QString error;
    EXPECT_TRUE(ReadLayoutFile(path, read, &error)) << error.toStdString();
    QStringList names;
    // A failed read does not stop the function, so a missing report has to be caught before it is
    // dereferenced.
    if (!read.Report()) return names;
    for (const TQRBand* band : read.Report()->Bands()) {
      names << band->Name();
      for (const TQRPrintable* e : band->Elements()) names << e->Name();
    }
    return names;
  }

  QTemporaryDir dir_;
  TWKLayoutForm form_;
  TWKQuickRep* report_ = nullptr;
};

TEST_F(DesignerModelTest, RemovingAnElementOrABandLeavesTheRestAlone) {
  ASSERT_EQ(form_.Components().size(), 10u);
  // Gone after the next line; the checks that follow go through the band instead of this
  // reference.
  TQRPrintable& doomed = *BandAt(1).Elements()[0];
  EXPECT_TRUE(form_.Remove(doomed));
  EXPECT_EQ(form_.Components().size(), 9u);
  EXPECT_EQ(BandAt(1).Elements().size(), 1u);
  EXPECT_EQ(BandAt(1).Elements()[0]->Name(), QStringLiteral("PositionText2"));
  EXPECT_EQ(ReadBack(), (QStringList{"Kopf", "KopfText1", "KopfText2", "Position", "PositionText2",
                                     "Fuss", "FussText1", "FussText2"}));

  EXPECT_TRUE(form_.Remove(BandAt(0)));
  // The band takes its two labels with it: 9 - 3 = 6 components.
  EXPECT_EQ(form_.Components().size(), 6u);
  ASSERT_EQ(report_->Bands().size(), 2u);
  // The bands have moved up, so index 0 is now Position, with one label and not two.
  EXPECT_EQ(BandAt(0).Name(), QStringLiteral("Position"));
  EXPECT_EQ(BandAt(1).Elements().size(), 2u);
  EXPECT_EQ(form_.Report(), report_);
  EXPECT_EQ(report_->Name(), QStringLiteral("QuickRep1"));
  EXPECT_EQ(ReadBack(),
            (QStringList{"Position", "PositionText2", "Fuss", "FussText1", "FussText2"}));

  // What the container does not own is refused and nothing changes.
  TWKLayoutForm other;
  TQRBand& stranger = other.AddBand<TQRBand>(other.AddReport());
  // Membership is what decides: the band is a valid component, but of the other form.
  EXPECT_FALSE(form_.Remove(stranger));
  EXPECT_EQ(form_.Components().size(), 6u);
}

TEST_F(DesignerModelTest, BandsAddedByTheDesignerReadBackWithTheirRoles) {
  // None of the four bands exists yet, so no question is due; if one came, the No would make the
  // call return false and the test fail.
  const TAskYesNo no = [](const QString&) { return false; };
  for (const char* role : {"Los", "Titel", "PosHeader"})
    ASSERT_TRUE(AddDesignerBand(form_, *report_, TBandControl::Role, QString::fromLatin1(role),
                                nullptr, {}, no));
  ASSERT_TRUE(AddDesignerBand(form_, *report_, TBandControl::GroupHeader, {}, nullptr, {}, no));
  const QStringList names = ReadBack();
  // Skips the nine names from the setup, three bands with two labels each. The new bands get names
  // numbered from QRBand1, since none of the existing ones is called that.
  EXPECT_EQ(names.mid(9), (QStringList{"QRBand1", "QRBand2", "QRBand3", "QRBand4"}));
  TWKLayoutForm read;
  // Reads the file ReadBack has just written, because the list of names tells nothing about types
  // and Hints.
  ASSERT_TRUE(ReadLayoutFile(dir_.filePath(QStringLiteral("Nach.FDC")), read));
  const auto& bands = read.Report()->Bands();
  ASSERT_EQ(bands.size(), 7u);
  EXPECT_EQ(bands[3]->Hint, QStringLiteral("Los"));
  // Bands 0 to 2 come from the setup, then follow Los, Titel, PosHeader and the group header.
  // PosHeader is the one among the three roles checked for becoming a column header.
  EXPECT_EQ(bands[5]->BandType, TQRBandType::rbColumnHeader);
  EXPECT_EQ(bands[6]->Hint, QStringLiteral("Group Header"));
  EXPECT_EQ(bands[6]->BandType, TQRBandType::rbGroupHeader);
}

// A cleared pen or brush must survive storing as such and not come back as a default style; the
// three rows cover both cleared, only the pen and only the brush.
TEST_F(DesignerModelTest, ShapesWithoutLineOrFillReadBack) {
  struct Case {
    TPenStyle pen;
    TBrushStyle brush;
  };
  const Case cases[] = {{TPenStyle::psClear, TBrushStyle::bsClear},
                        {TPenStyle::psClear, TBrushStyle::bsSolid},
                        {TPenStyle::psDot, TBrushStyle::bsClear}};
  for (const Case& c : cases) {
    TWKShape& shape =
        form_.AddElement<TWKShape>(BandAt(2), QStringLiteral("Figur%1").arg(&c - cases));
    shape.penStyle = c.pen;
    shape.brushStyle = c.brush;
  }
  const QString path = dir_.filePath(QStringLiteral("Figur.FR1"));
  ASSERT_TRUE(WriteLayoutFile(path, form_));
  TWKLayoutForm read;
  QString error;
  ASSERT_TRUE(ReadLayoutFile(path, read, &error)) << error.toStdString();
  const auto& elements = read.Report()->Bands()[2]->Elements();
  // The band Fuss already has two labels, so three shapes make five elements; this must hold
  // before the loop indexes them.
  ASSERT_EQ(elements.size(), 5u);
  for (const Case& c : cases) {
    // The shapes start behind the two labels, so row 0 is element 2 and row 2 is element 4.
    const auto* shape = dynamic_cast<const TWKShape*>(elements[2 + (&c - cases)]);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->penStyle, c.pen);
    EXPECT_EQ(shape->brushStyle, c.brush);
  }
}

}  // namespace
}  // namespace print
