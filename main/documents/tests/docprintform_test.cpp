// The document print dialog over its run: the widgets the kind switches, the option boxes bound
// to the run's options and reacting to each other, the options saved per user and kind, the
// booking panel, the position tree's selection, the batch print, the number typed reaching the
// run, the refused print and the missing printer. A fresh data directory with the default layouts
// and one project record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <string>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "IniFile.h"
#include "VAccess.h"
#include "documents/core/DocPrintOptionsFile.h"
#include "documents/core/DocReportPrep.h"
#include "documents/forms/DocPrint.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/DocJournal.h"
#include "report/core/DefaultLayouts.h"
#include "report/forms/WKGetReportPanel.h"
#include "search/forms/SearchFkt.h"

namespace print {
namespace {

// Gives each test a fresh data directory with layouts, helpers that write the project records, and
// Shown, which builds a dialog over one of them. Shown reads user_ and hands defaults_ to the
// dialog's constructor, so a test that changes either has to do so before it calls Shown.
class DocPrintFormTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
    // The chooser lists its layouts from this folder, so they have to be written before the first
    // dialog is built.
    WriteDefaultLayouts(Root() + QStringLiteral("SYSTEM/FORM"));
    // The position tree is the search's, as the program hands it in.
    defaults_.PositionTree = PositionTreeAccess();
  }

  // A project record with the given number fields; its physical position.
  uint32_t Project(const std::vector<std::pair<const char*, const char*>>& fields) {
    auto fkt = View("FKT_Table");
    EXPECT_TRUE(controll_.OpenTable(kTableProject, *fkt));
    fkt->Clear();
    // The key is the running number padded to the field's ten characters. The counter keeps two
    // projects of one test apart, and the first project has the key "1".
    fkt->SetFieldValue("KEY",
                       TControllKeys::LeftJustify(QString::number(++projects_), 10).toStdString());
    for (const auto& [field, value] : fields) fkt->SetFieldValue(field, std::string(value));
    fkt->SetFieldValue("AUFEBENE", int64_t(1));
    EXPECT_EQ(fkt->Insert(), 0);
    // This is the physical position, the handle that SetDocument and GetDirect take here, not the
    // project's key.
    return fkt->Position();
  }

  // The project's VOB_Rechn.
  void SetVob(uint32_t position, bool vob) {
    auto fkt = View("FKT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableProject, *fkt));
    fkt->SetPosition(position);
    ASSERT_EQ(fkt->GetDirect(), 0);
    // The record is read by its position first, so that Update writes this one field back into the
    // same record and keeps the others.
    fkt->SetFieldValue("VOB_RECHN", vob);
    ASSERT_EQ(fkt->Update(), 0);
  }

  // One position as the project's whole chain, so that its documents print a page.
  void OnePosition(uint32_t project) {
    auto fkt = View("FKT_Table");
    auto pos = View("POS_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableProject, *fkt) &&
                controll_.OpenTable(kTablePosition, *pos));
    fkt->SetPosition(project);
    ASSERT_EQ(fkt->GetDirect(), 0);
    pos->Clear();
    pos->SetFieldValue("KZ", std::string("P"));
    // The key is copied from the project record as it stands there, padding included, so that the
    // position belongs to that project.
    pos->SetFieldValue("KOMMNR", fkt->FieldText("KEY"));
    pos->SetFieldValue("POSNR", std::string("1"));
    pos->SetFieldValue("POSBEZ1", std::string("Kabel verlegen"));
    pos->SetFieldValue("MENGE01", 2.0);
    ASSERT_EQ(pos->Insert(), 0);
    projects::ChainHead head;
    head.kz = 'P';
    // A record learns its own position from Insert, so the chain head has to be written by a
    // second step, the Update below.
    head.selbst = int32_t(pos->Position());
    head.ToRecord(pos->RecordBuffer());
    ASSERT_EQ(pos->Update(), 0);
    // The project view still stands on the record read above, so this Update completes that
    // project with the link to its first position.
    fkt->SetFieldValue("ERSTEPOS", int64_t(pos->Position()));
    ASSERT_EQ(fkt->Update(), 0);
  }

  // The per-user settings folder, where the options are saved.
  QString UseSettingsFolder() {
    // Takes a copy of the environment, changes the one folder and sets it back, so the other
    // settings stay as the fixture made them. Tests call this before they build a dialog.
    TControllEnvironment environment = controll_.Environment();
    environment.UserSettingsDir = Root() + QStringLiteral("user/");
    EXPECT_TRUE(QDir().mkpath(environment.UserSettingsDir));
    controll_.SetEnvironment(environment);
    return environment.UserSettingsDir;
  }

  // The dialog for the kind, shown (the form's own set-up has run) and active.
  std::unique_ptr<TDocPrint> Shown(uint32_t position, const QString& kind, bool viewOnly = false,
                                   bool withPrinter = true, int printerPage = 0) {
    auto form = std::make_unique<TDocPrint>(controll_, nullptr, TDocFirmSettings{}, defaults_);
    form->LoginUserName = user_;
    // With an output file set, a print goes into a PDF in the data directory. Without it the
    // dialog has nothing but its printer list to rely on.
    if (withPrinter) form->Run().SetOutputPdf(Root() + QStringLiteral("out.pdf"));
    form->SetDocument(position, kind, 0, printerPage);
    // The flag has to be in the run before show, because the dialog's set-up runs on showing and
    // decides there which buttons and tabs to offer.
    form->Run().State().ViewOnly = viewOnly;
    form->show();
    form->activateWindow();
    // Key events and focus need an active window, and the window system activates it with a delay,
    // so the helper waits for it.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    return form;
  }

  template <class T>
  static T* Child(TDocPrint& form, const char* name) {
    T* child = form.findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  // Asks about the widget and its parents up to the dialog, so the answer does not depend on the
  // dialog itself being on screen.
  static bool Shows(TDocPrint& form, const char* name) {
    QWidget* w = Child<QWidget>(form, name);
    return w && w->isVisibleTo(&form);
  }

  int projects_ = 0;
  QString user_ = QStringLiteral("Meier");
  TDocPrintDefaults defaults_;
};

// Reads the check box, while Options().Checked reads the run. The tests ask both where the two
// have to agree.
bool Ticked(TDocPrint& form, const char* box) {
  return form.OptionBox(QLatin1String(box))->isChecked();
}

// ---- The kind's widgets

TEST_F(DocPrintFormTest, WidgetsFollowTheKind) {
  // Every number field gets a value of its own, so a kind that shows the wrong field is caught.
  const uint32_t project = Project({{"ANGEBOTSNR", "A-17"},
                                    {"AUFTRAGSNR", "B-18"},
                                    {"LIEFNR", "L-19"},
                                    {"RECHNNR", "R-20"},
                                    {"GUTSCHRNR", "G-21"}});
  struct Case {
    const char* kind;
    const char* label;
    const char* number;
    bool booking;         // "verbuchen" and "Material verbuchen"
    bool deductions;      // "Abzüge"
    bool tree;            // "Positionsbaum"
    const char* layouts;  // the file names the chooser lists begin so
  };
  // "Rechnung" and "SchlussRech" share the invoice number R-20 and are the kinds here with booking
  // boxes. "Projekt" shows the number field but leaves it empty. The credit note offers deductions
  // but no position tree, so the two columns cannot be derived from each other.
  const Case cases[] = {
      {"Projekt", "Nummer:", "", false, true, true, "Projekt"},
      {"Angebot", "Angebotsnummer:", "A-17", false, true, true, "Ang"},
      {"Auftrag", "Auftragsnummer:", "B-18", false, true, true, "Auf"},
      {"Lieferschein", "Lieferscheinnummer:", "L-19", false, true, true, "Lief"},
      {"Rechnung", "Rechnungsnummer:", "R-20", true, false, false, "Rec"},
      {"SchlussRech", "Rechnungsnummer:", "R-20", true, false, false, "SchlussRech"},
      {"Gutschrift", "Gutschriftsnummer:", "G-21", false, true, false, "Gutschrift"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    auto form = Shown(project, QString::fromLatin1(c.kind));
    EXPECT_TRUE(Shows(*form, "NrEin"));
    EXPECT_EQ(Child<QLabel>(*form, "LabelNr")->text(), QString::fromUtf8(c.label));
    EXPECT_EQ(Child<QLineEdit>(*form, "NrEin")->text(), QLatin1String(c.number));
    EXPECT_EQ(Shows(*form, "VerbuchBox"), c.booking);
    EXPECT_EQ(Shows(*form, "MaterialBox"), c.booking);
    EXPECT_EQ(Shows(*form, "cbAbzuege"), c.deductions);
    EXPECT_EQ(Shows(*form, "Bt_PosBaum"), c.tree);
    // Only the kind's layouts are offered.
    const QListWidget* list = form->ChooserPanel()->FileList();
    // The loop below would pass on an empty list without checking anything, so the list must hold
    // something first.
    EXPECT_GT(list->count(), 0);
    for (int i = 0; i < list->count(); ++i)
      EXPECT_TRUE(list->item(i)->text().startsWith(QLatin1String(c.layouts), Qt::CaseInsensitive))
          << list->item(i)->text().toStdString();
  }
}

TEST_F(DocPrintFormTest, KindsThatPrintPartsOfAProjectLeaveOutTheTexts) {
  const uint32_t project = Project({});
  const char* const texts[] = {"VorTextBox", "EndTextBox", "TextPosBox"};
  for (const char* kind : {"Lieferschein", "TeilRechnung", "Angebot"}) {
    SCOPED_TRACE(kind);
    auto form = Shown(project, QString::fromLatin1(kind));
    const bool partOfProject = QLatin1String(kind) != u"Angebot";
    for (const char* box : texts) {
      // The box and the run are both checked, as a box unticked on screen alone would still print
      // its text.
      EXPECT_EQ(form->OptionBox(QLatin1String(box))->isChecked(), !partOfProject) << box;
      EXPECT_EQ(form->Run().Options().Checked(box), !partOfProject) << box;
    }
    // The partial quantity is offered for delivery notes only, and prints what it shows.
    const bool delivery = QLatin1String(kind) == u"Lieferschein";
    EXPECT_EQ(Shows(*form, "WKSpinEditTM"), delivery);
    if (delivery) {
      Child<QSpinBox>(*form, "WKSpinEditTM")->setValue(3);
      EXPECT_EQ(form->Run().State().PartialNo, 3);
    }
  }
}

TEST_F(DocPrintFormTest, ViewOnlyOffersThePreviewAlone) {
  const uint32_t project = Project({{"ANGEBOTSNR", "A-17"}});
  // The dialog is asked to open on tab 1, the printer tab, in both rounds, so the view-only round
  // shows that the request gives way.
  for (const bool viewOnly : {false, true}) {
    SCOPED_TRACE(viewOnly);
    auto form = Shown(project, QStringLiteral("Angebot"), viewOnly, true, 1);
    auto* pages = Child<QTabWidget>(*form, "PageControl");
    EXPECT_EQ(Shows(*form, "TButtonPrint"), !viewOnly);
    EXPECT_TRUE(Shows(*form, "TButtonPreview"));
    EXPECT_EQ(pages->isTabVisible(1), !viewOnly);
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Drucker"));
    // Asked for the printer tab first, a view-only dialog still shows the form tab.
    EXPECT_EQ(pages->currentIndex(), viewOnly ? 0 : 1);
    // A dialog that prints names its printer.
    EXPECT_EQ(form->windowTitle(),
              viewOnly
                  ? QStringLiteral("Dokumente anzeigen")
                  : QStringLiteral("Dokumente drucken (Drucker: ") +
                        form->findChild<QComboBox*>(QStringLiteral("PrintersBox"))->currentText() +
                        u')');
  }
}

// ---- The option boxes

TEST_F(DocPrintFormTest, EveryOptionBoxIsBoundBothWays) {
  const uint32_t project = Project({});
  // This dialog is not shown. The one object serves all options, which is why each round ends by
  // putting its option back to the default.
  TDocPrint form(controll_, nullptr, TDocFirmSettings{}, defaults_);
  for (const TDocPrintOption& option : DocPrintOptionTable()) {
    const std::string box(option.box);
    SCOPED_TRACE(box);
    QCheckBox* check = form.OptionBox(QString::fromStdString(box));
    ASSERT_NE(check, nullptr);
    // The caption is passed with its length, so the conversion does not depend on a terminating
    // zero.
    EXPECT_EQ(check->text(), QString::fromUtf8(option.caption.data(), option.caption.size()));
    // Set in the run: the box shows it once the dialog shows the run's fields.
    form.Run().Options().SetChecked(box, !option.defaultOn);
    form.SetDocument(project, QStringLiteral("Auftrag"), 0, 0);
    // The option was set to the opposite of its default, so a box that merely kept its default
    // would fail here.
    EXPECT_EQ(check->isChecked(), !option.defaultOn);
    // Without the program's payment statement its box is not offered; the boxes an earlier
    // click disabled come back as on a fresh showing.
    if (box == "cb_Zahlungen") {
      // No payment statement is set in defaults_ here, so the box stays disabled. A disabled box
      // ignores click(), and the click checks below would fail for it, hence the early continue.
      EXPECT_FALSE(check->isEnabled());
      form.Run().Options().SetChecked(box, option.defaultOn);
      continue;
    }
    form.EnableOptionBoxes(true);
    // Ticked in the dialog: the run reads it.
    check->click();
    // For an option that is on by default the run starts at off, the first click turns it on and
    // the second turns it off again.
    EXPECT_EQ(form.Run().Options().Checked(box), option.defaultOn);
    check->click();
    EXPECT_EQ(form.Run().Options().Checked(box), !option.defaultOn);
    form.Run().Options().SetChecked(box, option.defaultOn);
  }
}

TEST_F(DocPrintFormTest, OptionBoxesSitInTheirGroups) {
  TDocPrint form(controll_, nullptr, TDocFirmSettings{}, defaults_);
  const std::pair<const char*, const char*> cases[] = {
      {"KurztextBox", "Text"},
      {"EndTextnZusBox", "Text"},
      {"LosSummeBox", "Los"},
      {"LosZusBox", "Los"},
      {"TitelSummeBox", "Titel"},
      {"TitelZusBox", "Titel"},
      {"ArtikelNrBox", "Position"},
      {"AufloesenBox", "Position"},
      {"NoSummaryBox", "Summen"},
      {"cbAbzuege", "Summen"},
      {"ZuweisungTextBox", "Zuweisungen"},
      {"cb_Zahlungen", "Zuweisungen"},
      {"SortBox", "Sortierung"},
  };
  for (const auto& [box, group] : cases) {
    SCOPED_TRACE(box);
    // The direct parent must be the group box itself, so a box moved into a container within the
    // group would fail the cast.
    QWidget* parent = form.OptionBox(QLatin1String(box))->parentWidget();
    auto* groupBox = qobject_cast<QGroupBox*>(parent);
    ASSERT_NE(groupBox, nullptr);
    EXPECT_EQ(groupBox->title(), QLatin1String(group));
  }
  // The booking boxes sit with the booking date.
  for (const char* box : {"VerbuchBox", "MaterialBox"})
    EXPECT_EQ(form.OptionBox(QLatin1String(box))->parentWidget()->objectName(),
              QStringLiteral("BucPanel"));
}

// ---- The number field

TEST_F(DocPrintFormTest, TheNumberTypedAndTheLevelChosenReachTheRun) {
  const uint32_t project = Project({{"ANGEBOTSNR", "A-17"}});
  auto form = Shown(project, QStringLiteral("Angebot"));
  TDocPrintRun& run = form->Run();
  // The number the dialog put there itself is no edit.
  EXPECT_FALSE(run.State().NumberEdited);
  auto* number = Child<QLineEdit>(*form, "NrEin");
  // Selecting the whole text first makes the typing replace "A-17". Key events are used because
  // filling the field from the record must not count as an edit.
  number->setFocus();
  number->selectAll();
  QTest::keyClicks(number, QStringLiteral("A-99"));
  EXPECT_TRUE(run.State().NumberEdited);
  EXPECT_EQ(run.Fields().NumberText, QStringLiteral("A-99"));
  QTest::mouseClick(Child<QPushButton>(*form, "Level2"), Qt::LeftButton);

  auto* preview = Child<QPushButton>(*form, "TButtonPreview");
  // The preview is what carries the typed number into the project record. The chosen level is
  // checked after it as well.
  QTest::mouseClick(preview, Qt::LeftButton);
  EXPECT_EQ(run.State().PrintLevel, 2);
  EXPECT_TRUE(preview->isEnabled());
  // The record is read through a view of its own, so "A-99" is known to be in the data file and
  // not just in the dialog.
  auto fkt = View("FKT_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableProject, *fkt));
  fkt->SetPosition(project);
  ASSERT_EQ(fkt->GetDirect(), 0);
  EXPECT_EQ(std::get<std::string>(fkt->FieldValue("ANGEBOTSNR")), "A-99");
}

// ---- Refused print and missing printer

TEST_F(DocPrintFormTest, APrintWithoutInvoiceNumberReturnsToTheNumberField) {
  const uint32_t project = Project({});
  auto form = Shown(project, QStringLiteral("SchlussRech"), false, true, 1);
  auto* pages = Child<QTabWidget>(*form, "PageControl");
  auto* number = Child<QLineEdit>(*form, "NrEin");
  // Empties the field by keyboard, as a user would, whatever the dialog has put into it.
  number->setFocus();
  number->selectAll();
  QTest::keyClick(number, Qt::Key_Backspace);
  form->OptionBox(QStringLiteral("VerbuchBox"))->click();
  // The printer tab is brought to the front again, so that the later jump back to the form tab can
  // be seen.
  pages->setCurrentIndex(1);
  messages_->Clear();

  auto* print = Child<QPushButton>(*form, "TButtonPrint");
  QTest::mouseClick(print, Qt::LeftButton);

  EXPECT_TRUE(Texts(MessageKind::Error)
                  .contains(QStringLiteral("Bitte vergeben Sie eine Rechnungsnummer.")))
      << AllMessages().toStdString();
  // The refusal brings the user to the place where the number is missing: the first tab comes
  // forward, the field has the focus, and the dialog stays open for another try.
  EXPECT_EQ(pages->currentIndex(), 0);
  EXPECT_TRUE(number->hasFocus());
  EXPECT_TRUE(print->isEnabled());
  EXPECT_TRUE(form->isVisible());
}

TEST_F(DocPrintFormTest, ThePaymentStatementFollowsAFinalInvoicePrintWhenTicked) {
  const uint32_t project = Project({{"RECHNNR", "R-20"}});
  // Without a position the document would have no page to print, and the statement is expected
  // after a print that went through.
  OnePosition(project);
  QStringList statements;
  // Must be set before the dialog is built, as the constructor receives defaults_. It also enables
  // the box, which is disabled without it.
  defaults_.PaymentStatement = [&statements](const QString& number) { statements << number; };
  for (const bool ticked : {false, true}) {
    SCOPED_TRACE(ticked);
    statements.clear();
    auto form = Shown(project, QStringLiteral("SchlussRech"));
    QCheckBox* box = form->OptionBox(QStringLiteral("cb_Zahlungen"));
    ASSERT_TRUE(Shows(*form, "cb_Zahlungen"));
    ASSERT_TRUE(box->isEnabled());
    // Clicks only when the state differs, so the test does not depend on how the box starts out.
    if (box->isChecked() != ticked) box->click();
    QTest::mouseClick(Child<QPushButton>(*form, "TButtonPrint"), Qt::LeftButton);
    // The callback receives the project's key "1" without its padding, not the invoice number
    // "R-20".
    EXPECT_EQ(statements, ticked ? QStringList{QStringLiteral("1")} : QStringList())
        << AllMessages().toStdString();
  }
}

TEST_F(DocPrintFormTest, TheProgramsPdfPrinterLeavesNoDialogWithoutAPrinter) {
  const uint32_t project = Project({{"ANGEBOTSNR", "A-17"}});
  // With a PDF file given, and with nothing but the printer list: the PDF printer is always in
  // it, so no dialog is left without a printer.
  for (const bool pdfFile : {true, false}) {
    SCOPED_TRACE(pdfFile);
    messages_->Clear();
    auto form = Shown(project, QStringLiteral("Angebot"), false, pdfFile);
    // Away and back again.
    QWidget other;
    other.show();
    other.activateWindow();
    // Another window has to be active first. Otherwise activating the dialog again would change
    // nothing and the second activation would not be tested.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));

    for (const auto& m : messages_->Messages())
      EXPECT_FALSE(m.text.contains(QStringLiteral("Es wurde kein Standarddrucker gefunden!")));
    EXPECT_TRUE(form->Run().State().PrinterFound);
    EXPECT_TRUE(Child<QWidget>(*form, "PageControl")->isEnabled());
    EXPECT_TRUE(Child<QWidget>(*form, "TButtonPrint")->isEnabled());
    // isHidden looks at the panel's own state, so the check holds regardless of the tab or window
    // around it.
    EXPECT_TRUE(Child<QWidget>(*form, "PrinterErrorPanel")->isHidden());
  }
}

// ---- Placement

TEST_F(DocPrintFormTest, TheDialogComesBackWhereItWasClosed) {
  TControllEnvironment environment = controll_.Environment();
  environment.UserSettingsDir = Root() + QStringLiteral("user/");
  ASSERT_TRUE(QDir().mkpath(environment.UserSettingsDir));
  controll_.SetEnvironment(environment);
  const uint32_t project = Project({});
  const QSize size(780, 700);
  {
    // The inner block destroys the first dialog, so the size of the second can come from nothing
    // but what was stored on closing.
    auto form = Shown(project, QStringLiteral("Angebot"));
    form->resize(size);
    QTest::mouseClick(Child<QPushButton>(*form, "TButtonESC"), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
  }
  auto form = Shown(project, QStringLiteral("Angebot"));
  EXPECT_EQ(form->size(), size);
}

// ---- The saved options

TEST_F(DocPrintFormTest, SavedOptionsComeBackForTheirUserAndKindOnly) {
  const QString folder = UseSettingsFolder();
  const uint32_t project = Project({{"RECHNNR", "R-20"}, {"AUFTRAGSNR", "B-18"}});
  {
    auto form = Shown(project, QStringLiteral("Rechnung"));
    // The order counts. ZuweisungTextBox depends on LangtextBox, and a click on a disabled box
    // does nothing, so the long text has to be ticked first.
    for (const char* box : {"KurztextBox", "LangtextBox", "ZuweisungTextBox", "LosSummeBox"})
      form->OptionBox(QLatin1String(box))->click();
    Child<QSpinBox>(*form, "ExSpinEdit")->setValue(3);
    // Double-clicking this label is what saves the options. Closing the dialog comes after it and
    // is not what the test relies on.
    QTest::mouseDClick(Child<QLabel>(*form, "Panel1"), Qt::LeftButton);
  }
  ASSERT_TRUE(QFile::exists(folder + QStringLiteral("_WRDruck.ini")));
  // A single section named after user and kind shows that nothing was written for other kinds.
  EXPECT_EQ(IniFile(folder + QStringLiteral("_WRDruck.ini")).Sections(),
            QStringList{QStringLiteral("Meier\\Rechnung")});

  const struct {
    const char* user;
    const char* kind;
    bool saved;
  } cases[] = {
      {"Meier", "Rechnung", true},
      {"Meier", "Auftrag", false},
      {"Schulze", "Rechnung", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.user) + " " + c.kind);
    // Shown hands this name to the dialog before the document is set, so it has to change first.
    user_ = QLatin1String(c.user);
    auto form = Shown(project, QLatin1String(c.kind));
    // The short text is on by default and the click turned it off, so it is the one that reads the
    // other way round. The other three start off and were turned on.
    EXPECT_EQ(Ticked(*form, "KurztextBox"), !c.saved);
    EXPECT_EQ(Ticked(*form, "LangtextBox"), c.saved);
    EXPECT_EQ(Ticked(*form, "ZuweisungTextBox"), c.saved);
    EXPECT_EQ(Ticked(*form, "LosSummeBox"), c.saved);
    EXPECT_EQ(form->Run().Options().Checked("LosSummeBox"), c.saved);
    EXPECT_TRUE(Ticked(*form, "VorTextBox"));
    // The copies are the caller's, never the saved ones.
    EXPECT_EQ(Child<QSpinBox>(*form, "ExSpinEdit")->value(), 1);
  }
}

TEST_F(DocPrintFormTest, SavedOptionsTakeTheLongTextRuleAndSkipTheKindDefaults) {
  const QString folder = UseSettingsFolder();
  const uint32_t project = Project({{"LIEFNR", "L-19"}});
  {
    // The file is written by hand with a pair the dialog would not allow: assignment texts on
    // while the long text is off. The keys are the box names without "Box".
    IniFile ini(folder + QStringLiteral("_WRDruck.ini"));
    ini.WriteBool(QStringLiteral("Meier\\Lieferschein"), QStringLiteral("Langtext"), false);
    ini.WriteBool(QStringLiteral("Meier\\Lieferschein"), QStringLiteral("ZuweisungText"), true);
    ASSERT_TRUE(ini.Save());
  }
  auto form = Shown(project, QStringLiteral("Lieferschein"));
  // The rule between the two boxes beats the saved value, so the box comes up unticked and
  // disabled.
  EXPECT_FALSE(Ticked(*form, "ZuweisungTextBox"));
  EXPECT_FALSE(form->OptionBox(QStringLiteral("ZuweisungTextBox"))->isEnabled());
  // Saved options found: the texts a delivery note leaves out by default stay as saved.
  EXPECT_TRUE(Ticked(*form, "VorTextBox"));
  EXPECT_TRUE(Ticked(*form, "TextPosBox"));
  EXPECT_TRUE(Shows(*form, "WKSpinEditTM"));
}

// ---- The boxes' reactions

TEST_F(DocPrintFormTest, BoxesReactToTheBoxClicked) {
  // A row names the boxes it makes a claim about. An empty list means that nothing is checked
  // there, not that no box is in that state.
  struct Case {
    const char* kind;
    bool vob;
    std::vector<const char*> ticked;  // before the click
    const char* click;
    std::vector<const char*> on, off, enabled, disabled;
    bool warned;
  };
  // The click toggles, so a box listed under ticked goes off. Turning off the long text or the end
  // text also clears and disables the box that depends on it. TitelVorschubBox pulls
  // LosVorschubBox along, ReZahlBox clears AbrechnBox, and CBohneLohn clears ZuweisungPreisBox.
  const Case cases[] = {
      {"Angebot",
       false,
       {"LangtextBox", "ZuweisungTextBox"},
       "LangtextBox",
       {},
       {"LangtextBox", "ZuweisungTextBox"},
       {},
       {"ZuweisungTextBox"},
       false},
      {"Angebot", false, {}, "LangtextBox", {"LangtextBox"}, {}, {"ZuweisungTextBox"}, {}, false},
      {"Angebot",
       false,
       {"EndTextnZusBox"},
       "EndTextBox",
       {},
       {"EndTextBox", "EndTextnZusBox"},
       {},
       {"EndTextnZusBox"},
       false},
      {"Angebot",
       false,
       {},
       "TitelVorschubBox",
       {"TitelVorschubBox", "LosVorschubBox"},
       {},
       {},
       {},
       false},
      {"Angebot", false, {"AbrechnBox"}, "ReZahlBox", {"ReZahlBox"}, {"AbrechnBox"}, {}, {}, false},
      {"Angebot",
       false,
       {"ZuweisungPreisBox"},
       "CBohneLohn",
       {"CBohneLohn"},
       {"ZuweisungPreisBox"},
       {},
       {},
       false},
      {"Angebot", false, {}, "ZuweisungPreisBox", {"ZuweisungPreisBox"}, {}, {}, {}, false},
      // The VOB warning: settlements of a project that is not settled cumulatively.
      {"SchlussRech", false, {}, "AbrechnBox", {"AbrechnBox"}, {}, {}, {}, true},
      {"TeilRechnung", false, {}, "AbrechnBox", {"AbrechnBox"}, {}, {}, {}, true},
      {"AbschlRech", false, {}, "AbrechnBox", {"AbrechnBox"}, {}, {}, {}, true},
      {"TeilRechnung", true, {}, "AbrechnBox", {"AbrechnBox"}, {}, {}, {}, false},
      {"Rechnung", false, {}, "AbrechnBox", {"AbrechnBox"}, {}, {}, {}, false},
      {"SchlussRech", false, {"AbrechnBox"}, "AbrechnBox", {}, {"AbrechnBox"}, {}, {}, false},
  };
  const uint32_t plain = Project({{"RECHNNR", "R-1"}});
  const uint32_t vob = Project({{"RECHNNR", "R-2"}});
  // The two projects differ in this flag, apart from their numbers, so the missing warning in the
  // "TeilRechnung" row with vob set is due to it.
  SetVob(vob, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.click);
    auto form = Shown(c.vob ? vob : plain, QLatin1String(c.kind));
    // setChecked does not emit clicked, so a reaction tied to the click stays quiet while the
    // starting state is being prepared.
    for (const char* box : c.ticked) form->OptionBox(QLatin1String(box))->setChecked(true);
    // Cleared between preparation and click, so that a warning found below was caused by the
    // click.
    messages_->Clear();
    form->OptionBox(QLatin1String(c.click))->click();
    for (const char* box : c.on) {
      EXPECT_TRUE(Ticked(*form, box)) << box;
      EXPECT_TRUE(form->Run().Options().Checked(box)) << box;
    }
    for (const char* box : c.off) {
      EXPECT_FALSE(Ticked(*form, box)) << box;
      EXPECT_FALSE(form->Run().Options().Checked(box)) << box;
    }
    for (const char* box : c.enabled)
      EXPECT_TRUE(form->OptionBox(QLatin1String(box))->isEnabled()) << box;
    for (const char* box : c.disabled)
      EXPECT_FALSE(form->OptionBox(QLatin1String(box))->isEnabled()) << box;
    // The whole list is compared, so a second warning fails as well. Where none is due the list
    // must be empty, as when AbrechnBox is unticked again.
    EXPECT_EQ(Texts(MessageKind::Warning),
              c.warned ? QStringList{QStringLiteral(
                             "VOB-Abrechnung nur bei kummulierter Abrechnung sinnvoll!\n\n"
                             "Kummulierte Abrechnung unter Projektvoreinstellungen ändern!")}
                       : QStringList{});
  }
}

TEST_F(DocPrintFormTest, EuroOutputChoosesTheEuroLayoutsAndLoadsTheFirst) {
  // The euro layout is made before the dialog opens, as a copy of the offer layout under a name
  // ending in EUR, so it is a valid layout that differs by name.
  const QString forms = Root() + QStringLiteral("SYSTEM/FORM/");
  ASSERT_TRUE(
      QFile::copy(forms + QStringLiteral("Angebot.FDC"), forms + QStringLiteral("AngebotEUR.FDC")));
  const uint32_t project = Project({{"ANGEBOTSNR", "A-17"}});
  auto form = Shown(project, QStringLiteral("Angebot"));
  TWKGetReport& chooser = form->ChooserPanel()->Chooser();
  const QListWidget* list = form->ChooserPanel()->FileList();
  ASSERT_GT(list->count(), 1);

  form->OptionBox(QStringLiteral("EuroBox"))->click();
  EXPECT_TRUE(chooser.Euro);
  // Of several offer layouts just the copy is left. The list is filled anew, its first entry is
  // selected and the report is loaded without a further click.
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("AngebotEUR.FDC"));
  EXPECT_EQ(chooser.FileList().ItemIndex(), 0);
  EXPECT_NE(chooser.Report(), nullptr);

  form->OptionBox(QStringLiteral("EuroBox"))->click();
  EXPECT_FALSE(chooser.Euro);
  EXPECT_GT(list->count(), 1);
  // Switching back fills the list again and also selects the first entry, so the choice does not
  // stay on the old row.
  EXPECT_EQ(chooser.FileList().ItemIndex(), 0);
}

TEST_F(DocPrintFormTest, TextResolutionOpensTheDatanormTextsOnce) {
  const uint32_t project = Project({{"ANGEBOTSNR", "A-17"}});
  auto form = Shown(project, QStringLiteral("Angebot"));
  // The texts are not opened with the dialog but by the first tick of the box.
  EXPECT_EQ(form->Run().Views().DBDTX, nullptr);
  QCheckBox* box = form->OptionBox(QStringLiteral("AufloesenBox"));
  box->click();
  TVAccess* texts = form->Run().Views().DBDTX;
  ASSERT_NE(texts, nullptr);
  EXPECT_TRUE(texts->Active());
  // Off and on again. The same pointer afterwards means that the view was kept and not opened a
  // second time.
  box->click();
  box->click();
  EXPECT_EQ(form->Run().Views().DBDTX, texts);
}

// ---- The booking panel

TEST_F(DocPrintFormTest, TheBookingPanelsDateStockAndPartialQuantity) {
  const uint32_t project = Project({{"RECHNNR", "R-20"}, {"LIEFNR", "L-19"}});
  auto form = Shown(project, QStringLiteral("Rechnung"));
  TDocPrintRun& run = form->Run();

  auto* date = Child<QDateEdit>(*form, "BucDate");
  // Any day other than today will do, so that the click on the label has a visible effect.
  date->setDate(QDate(2020, 2, 29));
  QTest::mouseClick(Child<QLabel>(*form, "Label12"), Qt::LeftButton);
  EXPECT_EQ(date->date(), QDate::currentDate());
  // The date set by the click has to reach the run's fields, as the box alone would leave the run
  // with the old date.
  EXPECT_EQ(run.Fields().BucDate, QDate::currentDate());

  // The stock combo shows while material is booked, with the standard stock alone.
  auto* stock = Child<QComboBox>(*form, "CBLager");
  EXPECT_FALSE(Shows(*form, "CBLager"));
  form->OptionBox(QStringLiteral("MaterialBox"))->click();
  EXPECT_TRUE(Shows(*form, "CBLager"));
  // The list is filled when the combo gets the focus, so the focus event has to be processed
  // before the entries are counted.
  stock->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(stock->count(), 1);
  EXPECT_EQ(stock->itemText(0), QStringLiteral("Standardlager"));
  EXPECT_EQ(run.State().StockLocation, QStringLiteral("Standardlager"));
  form->OptionBox(QStringLiteral("MaterialBox"))->click();
  EXPECT_FALSE(Shows(*form, "CBLager"));

  // With stock locations listed, the combo offers them after the standard stock.
  {
    TVAccess lli("LLI");
    ASSERT_TRUE(OpenCatalogueView(controll_, kTableStockLocation, lli));
    // The locations go in with L2 before L1, so the order in the combo shows that they are sorted
    // by account and not listed as entered.
    for (const auto& [konto, name] : {std::pair{"L2", "Halle Nord"}, {"L1", "Hauptlager"}}) {
      lli.Clear();
      lli.SetFieldValue("Konto", std::string(konto));
      lli.SetFieldValue("Key", std::string(name));
      lli.SetFieldValue("Name", std::string(name));
      ASSERT_EQ(lli.Insert(), 0);
    }
  }
  // A new dialog is built because the first one was filled while there were no locations. The
  // block above has closed its view by then.
  auto listed = Shown(project, QStringLiteral("Rechnung"));
  auto* locations = Child<QComboBox>(*listed, "CBLager");
  listed->OptionBox(QStringLiteral("MaterialBox"))->click();
  locations->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(locations->count(), 3);
  EXPECT_EQ(locations->itemText(0), QStringLiteral("Standardlager"));
  // The account is padded to a fixed width before the name, so the names line up in the list.
  EXPECT_EQ(locations->itemText(1), QStringLiteral("L1         Hauptlager"));
  EXPECT_EQ(locations->itemText(2), QStringLiteral("L2         Halle Nord"));

  // The partial quantity is a delivery note's: an invoice keeps the caller's.
  Child<QSpinBox>(*form, "WKSpinEditTM")->setValue(5);
  // The spin box belongs to an invoice dialog here, so its 5 must not replace the 0 that
  // SetDocument was given.
  EXPECT_EQ(run.State().PartialNo, 0);
}

// ---- The position tree

TEST_F(DocPrintFormTest, ThePositionTreesSelectionNarrowsThePrint) {
  const uint32_t project = Project({{"ANGEBOTSNR", "A-17"}});
  auto form = Shown(project, QStringLiteral("Angebot"));
  // A reference to the hook itself, so the calls below use whatever the dialog has installed there
  // and see its latest selection.
  const auto& selected = form->Run().Hooks().IsSelectedInPositionTree;
  ASSERT_TRUE(selected);
  // No tree yet: everything prints.
  EXPECT_TRUE(selected('P', 123));

  QStringList choice;
  int shown = 0;
  // Takes the place of running the tree modally. It checks how the dialog has set up the tree and
  // then fills in the selection a user would have made, taken from the variable the loop changes.
  form->ShowPositionTreeModal = [&](TSearchFkt& tree) {
    ++shown;
    EXPECT_EQ(tree.Modus, 'P');
    EXPECT_EQ(tree.VorwahlPos, project);
    // The dialog is the tree's parent, so Qt deletes the tree together with it.
    EXPECT_EQ(tree.parent(), form.get());
    tree.Auswahl = choice;
  };
  auto* button = Child<QPushButton>(*form, "Bt_PosBaum");
  // Taken before the first click, as the colour the button must return to when the selection is
  // empty again.
  const QColor text = button->palette().color(QPalette::WindowText);
  const struct {
    QStringList choice;
    bool marked;
    // An entry is the record letter and the position joined by a semicolon, and both must match.
    // "P;123" admits P 123 and shuts out P 124 as well as T 123. An empty selection means no
    // narrowing, so everything prints.
    bool p123, p124, t123;
  } cases[] = {
      {{}, false, true, true, true},
      {{QStringLiteral("P;123")}, true, true, false, false},
      {{QStringLiteral("T;123"), QStringLiteral("P;124")}, true, false, true, true},
      {{}, false, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice.join(u' ').toStdString());
    choice = c.choice;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(selected('P', 123), c.p123);
    EXPECT_EQ(selected('P', 124), c.p124);
    EXPECT_EQ(selected('T', 123), c.t123);
    EXPECT_EQ(button->font().bold(), c.marked);
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), c.marked ? QColor(0, 128, 0) : text);
  }
  // One tree for the dialog, shown on every click.
  EXPECT_EQ(shown, int(std::size(cases)));
  // Four clicks have shown a tree and the dialog still has one child of that type, so the tree is
  // reused.
  EXPECT_EQ(form->findChildren<TSearchFkt*>().size(), 1);
}

// ---- The batch print

TEST_F(DocPrintFormTest, TheBatchPrintTakesItsFlagsOverTheSavedOptions) {
  UseSettingsFolder();
  // The batch print makes the program's root the current folder, which goes with the test.
  struct KeepFolder {
    QString path = QDir::currentPath();
    // A destructor does this, so that the folder is restored even when an ASSERT leaves the test
    // early.
    ~KeepFolder() { QDir::setCurrent(path); }
  } keep;
  const uint32_t project = Project({{"RECHNNR", "R-20"}});
  OnePosition(project);
  // Booking runs through both values with the opposite one saved, so neither round can pass by
  // reading the saved options.
  for (const bool book : {true, false}) {
    SCOPED_TRACE(book);
    // Saved the other way round.
    TDocPrintOptions saved;
    saved.SetChecked("VerbuchBox", !book);
    // Short text off and long text on are the reverse of the flags given below, so these two show
    // as well that the flags win.
    saved.SetChecked("KurztextBox", false);
    saved.SetChecked("LangtextBox", true);
    saved.SetChecked("ZuweisungTextBox", true);
    ASSERT_TRUE(SavePrintOptions(PrintOptionsFile(controll_.Environment().UserSettingsDir),
                                 QStringLiteral("Meier\\Rechnung"), saved, 1));
    const QString pdf = Root() + QStringLiteral("batch.pdf");
    // The file of the first round would satisfy the second round's check, so it has to go.
    QFile::remove(pdf);

    TDocPrint form(controll_, nullptr, TDocFirmSettings{}, defaults_);
    form.LoginUserName = user_;
    form.Run().SetOutputPdf(pdf);
    form.SetDocument(project, QStringLiteral("RechnungExt"), 0, 0);
    // A reference into the run, so the checks after the print see what PrintDirect has changed.
    TDocRunState& state = form.Run().State();
    // These values are left dirty on purpose: the batch print has to reset the two flags and
    // replace both texts.
    state.BatchCancel = state.NumberAlreadyUsed = true;
    state.LastInvoiceText = state.LastProjectText = QStringLiteral("vorher");
    TDocPrint::TPrintOptionsRecord flags{};
    // As the checks below show, place 0 goes with the short text, place 1 with the long text and
    // place 28 with the booking box. The record starts out as zeros, so places not named here are
    // off.
    flags[0] = 1;
    flags[1] = 0;
    flags[28] = book ? 1 : 0;
    flags[5] = 1;
    // The first three of the ten places are given and the rest are zero. The pattern on, off, on
    // would expose a shifted index.
    const std::array<uint8_t, 10> skonto{1, 0, 1};
    // The document has to be set before this call. The layout is given as a bare file name, and
    // the 2 is the number of copies.
    form.PrintDirect(QStringLiteral("Rechnung.FDC"), flags, 2, skonto);

    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(state.DirectMode);
    EXPECT_FALSE(state.BatchCancel);
    EXPECT_FALSE(state.NumberAlreadyUsed);
    // The booking's batch texts: the invoice and project just printed.
    EXPECT_EQ(state.LastInvoiceText, QStringLiteral("R-20"));
    EXPECT_FALSE(state.LastProjectText.isEmpty());
    EXPECT_NE(state.LastProjectText, QStringLiteral("vorher"));
    const TDocPrintOptions& o = form.Run().Options();
    EXPECT_EQ(o.Checked("VerbuchBox"), book);
    EXPECT_TRUE(o.Checked("KurztextBox"));
    EXPECT_FALSE(o.Checked("LangtextBox"));
    EXPECT_FALSE(o.Checked("ZuweisungTextBox"));
    EXPECT_EQ(Ticked(form, "VerbuchBox"), book);
    // The record read back must equal the one handed in, so a place that has no effect or lands on
    // the wrong option is noticed.
    EXPECT_EQ(form.PrintOptionsRecord(), flags);
    EXPECT_TRUE(state.SkontoFlagsGiven);
    EXPECT_TRUE(state.SkontoFlags[0]);
    EXPECT_FALSE(state.SkontoFlags[1]);
    EXPECT_TRUE(state.SkontoFlags[2]);
    // The copies come from the call, not from the single copy saved with the options.
    EXPECT_EQ(state.Copies, 2);
    EXPECT_TRUE(state.Printing);
    // The layout named, from the form folder, printed.
    EXPECT_TRUE(QFile::exists(pdf)) << AllMessages().toStdString();
  }
}

}  // namespace
}  // namespace print
