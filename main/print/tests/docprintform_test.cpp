// The document print dialog over its run: the widgets the kind switches, the option boxes bound
// to the run's options, the number typed reaching the run, the refused print and the missing
// printer. A fresh data directory with the default layouts and one project record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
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
#include "VAccess.h"
#include "print/core/DefaultLayouts.h"
#include "print/forms/DocPrint.h"
#include "print/forms/WKGetReportPanel.h"

namespace print {
namespace {

// Each test gets a new fixture object, so projects and layouts never carry over from one test to
// the next. Tests insert a record with Project, open the dialog on its position with Shown, and
// reach the widgets by object name through Child and Shows.
class DocPrintFormTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
    // The same folder as the firm path set above, written with forward slashes. The layouts have
    // to be there before a dialog is built, because its chooser lists them.
    WriteDefaultLayouts(Root() + QStringLiteral("SYSTEM/FORM"));
  }

  // A project record with the given number fields; its physical position.
  uint32_t Project(const std::vector<std::pair<const char*, const char*>>& fields) {
    auto fkt = View("FKT_Table");
    EXPECT_TRUE(controll_.OpenTable(17, *fkt));
    fkt->Clear();
    // The running number, left-justified to 10 characters, gives every record of a test a key of
    // its own.
    fkt->SetFieldValue("KEY",
                       TControllKeys::LeftJustify(QString::number(++projects_), 10).toStdString());
    for (const auto& [field, value] : fields) fkt->SetFieldValue(field, std::string(value));
    fkt->SetFieldValue("AUFEBENE", int64_t(1));
    EXPECT_EQ(fkt->Insert(), 0);
    // Read directly after the insert, while the view still stands on the new record.
    return fkt->Position();
  }

  // The dialog for the kind, shown (the form's own set-up has run) and active.
  std::unique_ptr<TDocPrint> Shown(uint32_t position, const QString& kind, bool viewOnly = false,
                                   bool withPrinter = true, int printerPage = 0) {
    // Default firm settings are passed in place of the FromFirm ones, so the expected widgets do
    // not depend on a firm's configuration.
    auto form = std::make_unique<TDocPrint>(controll_, nullptr, TDocFirmSettings{});
    // The PDF file serves as the run's printer, so tests do not need one installed on the machine.
    // Without it the dialog behaves as if no printer was found.
    if (withPrinter) form->Run().SetOutputPdf(Root() + QStringLiteral("out.pdf"));
    form->SetDocument(position, kind, 0, printerPage);
    // Set before show(), because the tabs, buttons and caption are expected to match it as soon as
    // the dialog appears.
    form->Run().State().ViewOnly = viewOnly;
    form->show();
    form->activateWindow();
    // Focus and the check for a missing printer depend on activation, which the window system
    // delivers later, so the helper waits for it.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    return form;
  }

  template <class T>
  static T* Child(TDocPrint& form, const char* name) {
    T* child = form.findChild<T*>(QLatin1String(name));
    // A missing widget is reported by name without ending the test, and nullptr is returned; Shows
    // therefore tests the pointer first.
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  static bool Shows(TDocPrint& form, const char* name) {
    QWidget* w = Child<QWidget>(form, name);
    // isVisibleTo also looks at the parents below the dialog, so a widget on a tab that is not
    // current counts as not shown even when it is not hidden itself.
    return w && w->isVisibleTo(&form);
  }

  int projects_ = 0;
};

// ---- The kind's widgets

TEST_F(DocPrintFormTest, WidgetsFollowTheKind) {
  // One record carries all five numbers, each with a different value, so a kind that reads the
  // wrong field shows up at once.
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
  // "Projekt" has no number field of its own and expects an empty edit. "Rechnung" and
  // "SchlussRech" share R-20 but must list different layouts.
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
    EXPECT_EQ(Child<QLabel>(*form, "NumberLabel")->text(), QString::fromUtf8(c.label));
    EXPECT_EQ(Child<QLineEdit>(*form, "NrEin")->text(), QLatin1String(c.number));
    EXPECT_EQ(Shows(*form, "VerbuchBox"), c.booking);
    EXPECT_EQ(Shows(*form, "MaterialBox"), c.booking);
    EXPECT_EQ(Shows(*form, "cbAbzuege"), c.deductions);
    EXPECT_EQ(Shows(*form, "Bt_PosBaum"), c.tree);
    // Only the kind's layouts are offered.
    const QListWidget* list = form->ChooserPanel()->FileList();
    // An empty list would let the loop below pass without checking anything.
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
    // "Angebot" is the counter-example: its three text boxes must stay ticked, which shows that
    // the other kinds cleared them.
    const bool partOfProject = QLatin1String(kind) != u"Angebot";
    for (const char* box : texts) {
      EXPECT_EQ(form->OptionBox(QLatin1String(box))->isChecked(), !partOfProject) << box;
      // The widget and the run's flag are compared separately, so a default applied to only one of
      // them fails.
      EXPECT_EQ(form->Run().Options().Checked(box), !partOfProject) << box;
    }
    // The partial quantity is offered for delivery notes only, and prints what it shows.
    const bool delivery = QLatin1String(kind) == u"Lieferschein";
    EXPECT_EQ(Shows(*form, "WKSpinEditTM"), delivery);
    if (delivery) {
      // No button is pressed before the check, so the spin box itself must pass its value on.
      // Shown started with 0, which makes 3 a real change.
      Child<QSpinBox>(*form, "WKSpinEditTM")->setValue(3);
      EXPECT_EQ(form->Run().State().PartialNo, 3);
    }
  }
}

TEST_F(DocPrintFormTest, ViewOnlyOffersThePreviewAlone) {
  const uint32_t project = Project({{"ANGEBOTSNR", "A-17"}});
  for (const bool viewOnly : {false, true}) {
    SCOPED_TRACE(viewOnly);
    // Page 1, the printer tab, is requested in both rounds; only the view-only round must ignore
    // it.
    auto form = Shown(project, QStringLiteral("Angebot"), viewOnly, true, 1);
    auto* pages = Child<QTabWidget>(*form, "PageControl");
    EXPECT_EQ(Shows(*form, "TButtonPrint"), !viewOnly);
    EXPECT_TRUE(Shows(*form, "TButtonPreview"));
    EXPECT_EQ(pages->isTabVisible(1), !viewOnly);
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Drucker"));
    // Asked for the printer tab first, a view-only dialog still shows the form tab.
    EXPECT_EQ(pages->currentIndex(), viewOnly ? 0 : 1);
    EXPECT_EQ(form->windowTitle(), viewOnly ? QStringLiteral("Dokumente anzeigen")
                                            : QStringLiteral("Dokumente drucken"));
  }
}

// ---- The option boxes

TEST_F(DocPrintFormTest, EveryOptionBoxIsBoundBothWays) {
  const uint32_t project = Project({});
  // This dialog is never shown, so SetDocument alone has to bring the run's flags into the boxes.
  TDocPrint form(controll_, nullptr, TDocFirmSettings{});
  for (const TDocPrintOption& option : DocPrintOptionTable()) {
    const std::string box(option.box);
    SCOPED_TRACE(box);
    QCheckBox* check = form.OptionBox(QString::fromStdString(box));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), QString::fromUtf8(option.caption.data(), option.caption.size()));
    // Set in the run: the box shows it once the dialog shows the run's fields.
    form.Run().Options().SetChecked(box, !option.defaultOn);
    form.SetDocument(project, QStringLiteral("Auftrag"), 0, 0);
    EXPECT_EQ(check->isChecked(), !option.defaultOn);
    // Ticked in the dialog: the run reads it.
    check->click();
    EXPECT_EQ(form.Run().Options().Checked(box), option.defaultOn);
    check->click();
    EXPECT_EQ(form.Run().Options().Checked(box), !option.defaultOn);
    // All options share this one dialog, so the default is put back before the next one is tried.
    form.Run().Options().SetChecked(box, option.defaultOn);
  }
}

TEST_F(DocPrintFormTest, OptionBoxesSitInTheirGroups) {
  TDocPrint form(controll_, nullptr, TDocFirmSettings{});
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
    QWidget* parent = form.OptionBox(QLatin1String(box))->parentWidget();
    // The cast gives nullptr unless the direct parent is a group box, so a box nested in a further
    // panel fails here too.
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
  number->setFocus();
  // Selecting everything makes the typing replace A-17; otherwise the field could end up with both
  // numbers in it. Key events are used so that the change arrives as a user's edit.
  number->selectAll();
  QTest::keyClicks(number, QStringLiteral("A-99"));
  EXPECT_TRUE(run.State().NumberEdited);
  EXPECT_EQ(run.Fields().NumberText, QStringLiteral("A-99"));
  QTest::mouseClick(Child<QPushButton>(*form, "Level2"), Qt::LeftButton);

  auto* preview = Child<QPushButton>(*form, "TButtonPreview");
  // The chosen level is checked only after this click, since the dialog hands it to the run when a
  // button starts one.
  QTest::mouseClick(preview, Qt::LeftButton);
  EXPECT_EQ(run.State().PrintLevel, 2);
  // The button is disabled while its click runs and must be usable again afterwards.
  EXPECT_TRUE(preview->isEnabled());
  auto fkt = View("FKT_Table");
  ASSERT_TRUE(controll_.OpenTable(17, *fkt));
  // The record is read back through a separate view, which proves that the preview stored A-99 in
  // the table and did not just keep it in the run.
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
  number->setFocus();
  number->selectAll();
  // Empties the field whatever it held, so the refusal does not depend on a number the dialog may
  // have filled in.
  QTest::keyClick(number, Qt::Key_Backspace);
  form->OptionBox(QStringLiteral("VerbuchBox"))->click();
  // Printing starts from the printer tab, so the return to tab 0 checked below is a real switch.
  pages->setCurrentIndex(1);
  // Drops messages from opening the dialog, so the error found below belongs to the print click.
  messages_->Clear();

  auto* print = Child<QPushButton>(*form, "TButtonPrint");
  QTest::mouseClick(print, Qt::LeftButton);

  EXPECT_TRUE(Texts(MessageKind::Error)
                  .contains(QStringLiteral("Bitte vergeben Sie eine Rechnungsnummer.")))
      << AllMessages().toStdString();
  EXPECT_EQ(pages->currentIndex(), 0);
  EXPECT_TRUE(number->hasFocus());
  // After the refusal the dialog stays open with the button enabled, so the user can enter a
  // number and print again.
  EXPECT_TRUE(print->isEnabled());
  EXPECT_TRUE(form->isVisible());
}

TEST_F(DocPrintFormTest, NoPrinterIsToldOnTheFirstActivationOnly) {
  const uint32_t project = Project({{"ANGEBOTSNR", "A-17"}});
  // The round with a printer is the control: no message, and everything enabled.
  for (const bool printer : {true, false}) {
    SCOPED_TRACE(printer);
    messages_->Clear();
    auto form = Shown(project, QStringLiteral("Angebot"), false, printer);
    // Away and back again.
    QWidget other;
    // A second window takes the activation away, so the dialog is activated twice in all.
    other.show();
    other.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));

    int told = 0;
    // Each matching message adds one, so a repeat on the second activation would give 2 and fail.
    for (const auto& m : messages_->Messages())
      told += m.text.contains(QStringLiteral("Es wurde kein Standarddrucker gefunden!"));
    EXPECT_EQ(told, printer ? 0 : 1);
    EXPECT_EQ(Child<QWidget>(*form, "PageControl")->isEnabled(), printer);
    EXPECT_EQ(Child<QWidget>(*form, "TButtonPrint")->isEnabled(), printer);
    EXPECT_EQ(Child<QWidget>(*form, "TButtonPreview")->isEnabled(), printer);
    // On the tab "Drucker", which is not the current one.
    EXPECT_EQ(Child<QWidget>(*form, "PrinterErrorPanel")->isHidden(), printer);
  }
}

// ---- Placement

TEST_F(DocPrintFormTest, TheDialogComesBackWhereItWasClosed) {
  TControllEnvironment environment = controll_.Environment();
  // The placement is stored under the user settings folder, so the folder must exist and be set
  // before the first dialog opens.
  environment.UserSettingsDir = Root() + QStringLiteral("user/");
  ASSERT_TRUE(QDir().mkpath(environment.UserSettingsDir));
  controll_.SetEnvironment(environment);
  const uint32_t project = Project({});
  const QSize size(760, 560);
  {
    // The first dialog is destroyed at the end of this block, so the second one can know the size
    // only from what was stored on closing.
    auto form = Shown(project, QStringLiteral("Angebot"));
    form->resize(size);
    QTest::mouseClick(Child<QPushButton>(*form, "TButtonESC"), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
  }
  auto form = Shown(project, QStringLiteral("Angebot"));
  EXPECT_EQ(form->size(), size);
}

}  // namespace
}  // namespace print
