// The printed sheets: every sheet and 223 variant through our report engine into a PDF, read back
// with pdftotext; the preview's layout designer and the layout it saves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

#include "MessageService.h"
#include "pricesheets/forms/EFBDialogs.h"
#include "pricesheets/forms/EFBForm.h"
#include "pricesheets/forms/SheetDesigner.h"
#include "pricesheets/forms/SheetPrint.h"
#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/LayoutCodec.h"
#include "report/core/ReportPainter.h"
#include "report/forms/ListDesigner.h"
#include "report/forms/QRStandardPreview.h"

namespace {

using namespace pricesheets;

// Runs act once, from the event loop, when the window of that name is shown: the modal preview
// is driven from inside its own loop.
class WhenShown : public QObject {
 public:
  WhenShown(const QString& name, std::function<void(QWidget*)> act)
      : name_(name), act_(std::move(act)) {
    // A filter on the application sees the events of all widgets, so it catches the preview
    // although ShowSheetPreview creates it out of the test's reach. Qt removes the filter when
    // this object is destroyed.
    qApp->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* w = qobject_cast<QWidget*>(watched);
    if (act_ && event->type() == QEvent::Show && w && w->isWindow() && w->objectName() == name_) {
      // Show arrives before the preview's exec has entered its loop. The queued call runs act
      // inside that loop, where a click on "Exit" can end it.
      QMetaObject::invokeMethod(
          this, [w, act = std::move(act_)] { act(w); }, Qt::QueuedConnection);
      // A std::function that was moved from is in an unspecified state, so it is cleared here to
      // make sure that act runs only once.
      act_ = nullptr;
    }
    // The event is passed on, so the window shows as usual.
    return false;
  }

 private:
  QString name_;
  std::function<void(QWidget*)> act_;
};

// The component of that name in the designer's layout; nullptr without one.
const print::TQRComponent* Named(print::TListDesigner& designer, const QString& name) {
  for (const auto& c : designer.Container().Components())
    if (c->Name() == name) return c.get();
  return nullptr;
}

print::TListDesigner* OpenDesigner() {
  // The layout callback returns no designer, so the tests look for it among the top-level windows.
  // A closed one that still waits for its deletion is passed over because it is not visible.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<print::TListDesigner*>(w); d && d->isVisible()) return d;
  return nullptr;
}

// Each test starts with a created window, two positions in the list file and the bidder filled in.
// The template folder is only named, not created, so tests can check whether printing or designing
// makes it.
class EFBPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files_ = ExchangeFileNames("werkmain", dir_.path());
    Write(files_.Settings,
          "[FKT]\r\nKommNr=P-77\r\n[SUM]\r\nZeit=600\r\nNetto1=500\r\nBrutto1=600\r\n"
          "Netto2=1000\r\nBrutto2=1200\r\n[Fakt]\r\nGEMKOSTENPROZ=25\r\nGEMKOSTENWERT=5\r\n");
    Write(files_.Positions,
          "3;7;10;Kabel verlegt;30;10;m;12,5;5;7;0;0;0;0;1;1;1;1;1;0;0;\r\n"
          "4;7;11;Dose setzen;6;2;St;3;1;1;4;0;0;0;1;1;1;1;1;0;\r\n");
    services_.Messages = &messages_;
    services_.Places.TemplateDir = dir_.filePath("EFB");
    services_.Places.RootDir = dir_.path();
    services_.Places.SettingsDir = dir_.path();
    services_.RunDialog = [](QDialog& d) {
      // Marking the root takes in what lies below it, so PositionAuswaehlen brings both positions
      // into the lists.
      if (auto* p = qobject_cast<TfrmPosSearch*>(&d)) p->ToggleMark(p->Tree()->topLevelItem(0));
      return 1;
    };
    QString error;
    form_ = TForm_EFB::Create(nullptr, files_, services_, error);
    ASSERT_TRUE(form_);
    form_->SetProjekt(0, 0);
    // Each header group has its own bidder field. The name occurs nowhere else in the data, so the
    // tests can count how often it prints.
    form_->findChild<QLineEdit*>("TcxTextEdit_a1_Bieter")->setText("Elektro Kaiser");
    form_->findChild<QLineEdit*>("TcxTextEdit_b1_Bieter")->setText("Elektro Kaiser");
    form_->findChild<QLineEdit*>("TcxTextEdit_2_Bieter")->setText("Elektro Kaiser");
    form_->findChild<QLineEdit*>("tEdit_3_Bieter")->setText("Elektro Kaiser");
    // Two passes are needed: totals from the first one, such as the offer sum, feed fields that
    // the second one computes.
    form_->Recalculate();
    form_->Recalculate();
  }

  static void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  // The words of the active sheet's print.
  QString Printed(int page) {
    form_->Pages()->setCurrentIndex(page);
    print::TReportPages pages;
    // A declined print leaves pageCount_ and landscape_ as the print before set them.
    if (!form_->PrintActive(pages)) return "(declined)";
    pageCount_ = int(pages.pages.size());
    landscape_ = !pages.pages.empty() && pages.pages[0].width > pages.pages[0].height;
    return PdfText(pages);
  }

  // The words of the pages, laid out as printed.
  QString PdfText(const print::TReportPages& pages) {
    const QString pdf = dir_.filePath("out.pdf");
    QString error;
    EXPECT_TRUE(print::WriteReportPdf(pages, pdf, &error)) << error.toStdString();
    QProcess p;
    // "-layout" keeps the columns of a row on one text line, which the row checks rely on, and "-"
    // sends the text to standard output. If the tool cannot be started, the text is empty and the
    // checks for words fail.
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }

  QTemporaryDir dir_;
  TExchangeFileNames files_;
  RecordingMessageService messages_;
  TEFBServices services_;
  std::unique_ptr<TForm_EFB> form_;
  int pageCount_ = 0;
  bool landscape_ = false;
};

TEST_F(EFBPrintTest, EverySheetPrintsItsFields) {
  struct Case {
    int page;
    std::vector<const char*> fields;
  };
  // Tab 0 prints 221 and tab 2 prints 222. The fields come from both pages of a sheet (a1 and a2,
  // b1 and b2), so a lost second page shows up here as well.
  for (const Case& c : {Case{0,
                             {"eEdit_a1_Verrechnungslohn", "eEdit_a1_Mittellohn",
                              "pEdit_a1_ZuschlagKalkulationslohn1", "TcxTextEdit_a1_Bieter",
                              "eEdit_a2_Angebotssumme3", "zEdit_a2_EigeneLohnkosten4"}},
                        Case{2,
                             {"eEdit_b1_Kalkulationskosten", "eEdit_b2_EinzelkostenTeilleistungen1",
                              "eEdit_b2_Angebotssumme", "TcxTextEdit_b1_Bieter"}}}) {
    const QString text = Printed(c.page);
    EXPECT_EQ(pageCount_, 2) << c.page;
    EXPECT_EQ(text.count("Elektro Kaiser"), 1) << "the header field across the row prints once";
    for (const char* f : c.fields) {
      const QString value = form_->Fields().value(f);
      // An empty text is contained in any other, so the next check would pass without proving a
      // thing.
      ASSERT_FALSE(value.isEmpty()) << f;
      EXPECT_TRUE(text.contains(value)) << f << " " << value.toStdString();
    }
  }
}

// The surcharge table's sixth column (the totals) lies within the page, not beyond its edge.
TEST_F(EFBPrintTest, TheSurchargeTotalsPrintInTheirRow) {
  const QString text = Printed(0);
  const QString total = form_->Fields().value("pEdit_a1_Gesamtzuschlaege2");
  ASSERT_FALSE(total.isEmpty());
  const QStringList lines = text.split(u'\n');
  // The row is found by its caption, as the first text line that starts with it.
  const auto row = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
    return l.trimmed().startsWith("Stoffkosten");
  });
  ASSERT_NE(row, lines.end());
  EXPECT_TRUE(row->trimmed().endsWith(total)) << row->toStdString();
  // simplified() reduces the gaps to single spaces. The split gives 7 parts because the caption is
  // one word and the values contain no spaces.
  EXPECT_EQ(row->simplified().split(u' ').size(), 7) << "the caption and six values";
  // The column heads above them, each once.
  for (const char* head : {"Geschäftskosten", "betriebsbez.", "zuschläge"})
    EXPECT_EQ(text.count(head), 1) << head;
  EXPECT_EQ(text.count("Zuschläge in % auf"), 1);
}

TEST_F(EFBPrintTest, Sheet223InBothVariantsAndOrientations) {
  form_->PositionAuswaehlen();
  for (bool fremdl : {false, true}) {
    // ToggleFremdl flips a state, so it is called once and the variant without subcontractors has
    // to come first.
    if (fremdl) form_->ToggleFremdl();
    for (bool landscape : {false, true}) {
      form_->Querformat()->setChecked(landscape);
      // Tab 5 shows the list with subcontractors, tab 4 the one without.
      const QString text = Printed(fremdl ? 5 : 4);
      EXPECT_EQ(landscape_, landscape);
      EXPECT_TRUE(text.contains("Zeitansatz in h"));
      EXPECT_TRUE(text.contains("Kabel verlegt"));
      EXPECT_TRUE(text.contains("Dose setzen"));
      EXPECT_EQ(text.count("Elektro Kaiser"), 1);
      EXPECT_EQ(text.contains("Fremdl."), fremdl);
      // Dose: subcontractors 4 only in the second list; unit price 3 everywhere.
      EXPECT_TRUE(text.contains("0,100"));
    }
  }
}

TEST_F(EFBPrintTest, Blank223AfterYesAndNotAfterNo) {
  // No positions were picked, so printing asks first; the queued No declines it.
  messages_.QueueAnswer(MessageAnswer::No);
  EXPECT_EQ(Printed(4), "(declined)");
  messages_.QueueAnswer(MessageAnswer::Yes);
  const QString text = Printed(4);
  EXPECT_TRUE(text.contains("Elektro Kaiser"));
  EXPECT_TRUE(messages_.Messages().back().text.startsWith("Sie haben keine Positionen"));
  // 20 empty rows, each with its rule.
  std::vector<TPositionRow> none;
  // An empty folder name makes SheetLayout skip the template file, and without pages only the
  // column header and the detail band are built. The detail band's rule is then the only line
  // drawn, so the count of lines is the count of rows.
  auto layout = SheetLayout(TSheetReport::EFB223, {}, {});
  const print::TReportPages pages = PrintSheet(*layout, {}, &none, true, false);
  int rules = 0;
  for (const auto& page : pages.pages)
    for (const auto& item : page.items) rules += item.kind == print::TPageItemKind::Line;
  EXPECT_EQ(rules, 20);
}

// A short text longer than its column ends there, and the unit stands apart from the quantity,
// in every 223 layout.
TEST_F(EFBPrintTest, A223RowKeepsItsColumnsApart) {
  // Caption and ten columns fill the eleven variables of the layouts with "Fremdl."; the other two
  // read the caption and the first nine columns.
  const std::vector<TPositionRow> rows{
      {"20",
       {"Kabel NYM-J 5x2,5 unter Putz im Altbau mit Stemmarbeiten und Beiputz", "120,00", "m",
        "0,067", "2,83", "2,24", "0,00", "0,10", "0,00", "5,46"}}};
  for (TSheetReport report : {TSheetReport::EFB223, TSheetReport::EFB223f, TSheetReport::EFB223q,
                              TSheetReport::EFB223fq}) {
    // PrintSheet takes the flag from its caller and does not look at the layout, so the flag must
    // fit the report or the values land under the wrong heads.
    const bool fremdl = report == TSheetReport::EFB223f || report == TSheetReport::EFB223fq;
    auto layout = SheetLayout(report, {}, {});
    const QString text = PdfText(PrintSheet(*layout, {}, &rows, true, fremdl));
    // "Beiputz" is the last word of the short text, so it appears only if the text runs past its
    // column or a further wrapped line gets printed.
    EXPECT_FALSE(text.contains("Beiputz")) << text.toStdString();
    const QStringList lines = text.split(u'\n');
    // The caption of the row with a space after it picks out the data line.
    const auto row = std::find_if(lines.begin(), lines.end(),
                                  [](const QString& l) { return l.trimmed().startsWith("20 "); });
    ASSERT_NE(row, lines.end()) << int(report);
    EXPECT_TRUE(row->contains("Kabel NYM-J")) << row->toStdString();
    // At least one blank has to remain between the quantity, which is right aligned, and the unit,
    // which is left aligned.
    EXPECT_TRUE(row->contains(QRegularExpression("120,00 +m "))) << row->toStdString();
  }
}

TEST_F(EFBPrintTest, TemplateFileReplacesTheBuiltInLayout) {
  QDir().mkpath(services_.Places.TemplateDir);
  print::TWKLayoutForm custom;
  print::layoutkit::TLayoutBuilder b(custom);
  b.Report(QString(), false);
  print::TQRBand& band = b.Band(print::TQRBandType::rbTitle, "Seite", 20);
  b.Label(band, "Eigenes Blatt 222", 0, 0, 100);
  // Giving an object the name of a window field is enough to have that field's text printed in it.
  b.Label(band, QString(), 0, 8, 40).SetName("eEdit_b2_Angebotssumme");
  ASSERT_TRUE(print::WriteLayoutFile(services_.Places.TemplateDir + "/EFB_222.fr3", custom));
  const QString text = Printed(2);
  EXPECT_TRUE(text.contains("Eigenes Blatt 222"));
  EXPECT_TRUE(text.contains(form_->Fields().value("eEdit_b2_Angebotssumme")));
  EXPECT_FALSE(text.contains("Mittellohn"));
  // The built-in 222 has two pages; the single band of the template gives one, and the fields it
  // has no object for are left out.
  EXPECT_EQ(pageCount_, 1);
  // 221 keeps its own.
  EXPECT_TRUE(Printed(0).contains("Mittellohn"));
}

// The preview offers the designer for the 223 layouts with subcontractor services and the
// landscape ones only.
TEST_F(EFBPrintTest, ThePreviewOffersTheDesignerForItsLayouts) {
  form_->PositionAuswaehlen();
  form_->ToggleFremdl();
  struct Case {
    int page;
    bool landscape;
    bool offered;
  };
  // Tab 4 offers the designer only in landscape, tab 5 in both orientations, tabs 0 and 2 not at
  // all.
  for (const Case& c : {Case{0, false, false}, Case{2, false, false}, Case{4, false, false},
                        Case{4, true, true}, Case{5, false, true}, Case{5, true, true}}) {
    form_->Querformat()->setChecked(c.landscape);
    form_->Pages()->setCurrentIndex(c.page);
    print::TReportPages pages;
    // Declared inside the loop, so a callback of an earlier case cannot pass for one of this case.
    TDesignLayout design;
    ASSERT_TRUE(form_->PrintActive(pages, &design));
    EXPECT_EQ(bool(design), c.offered) << c.page << " " << c.landscape;
    // Starts with the wrong answer: if the preview never shows, the comparison after it fails.
    bool entry = !c.offered;
    WhenShown shown("QRStandardPreview", [&](QWidget* preview) {
      entry = preview->findChild<QToolButton*>("Designer") != nullptr;
      // ShowSheetPreview returns only when its modal loop ends, so each case has to leave through
      // "Exit".
      preview->findChild<QToolButton*>("Exit")->click();
    });
    ShowSheetPreview(form_.get(), pages, design, {});
    EXPECT_EQ(entry, c.offered) << c.page << " " << c.landscape;
  }
  EXPECT_FALSE(QDir(services_.Places.TemplateDir).exists()) << "looking writes nothing";
}

// The designer opens the active layout from the template folder; saved, it is the layout the
// next print uses, and the designer opens it again. Closed unsaved, the built-in one stays.
TEST_F(EFBPrintTest, TheDesignerSavesTheLayoutThatReplacesTheBuiltInOne) {
  // The designer reports through the current message service, not through services_.Messages. The
  // recorder is handed over, and the reference kept here gives access to its messages afterwards.
  auto recorder = std::make_unique<RecordingMessageService>();
  RecordingMessageService& designerMessages = *recorder;
  SetMessageService(std::move(recorder));
  form_->PositionAuswaehlen();
  form_->ToggleFremdl();
  const QString file = services_.Places.TemplateDir + "/EFB_223f.fr3";
  form_->Pages()->setCurrentIndex(5);
  print::TReportPages pages;
  TDesignLayout design;
  ASSERT_TRUE(form_->PrintActive(pages, &design));
  ASSERT_TRUE(design);
  bool saved = false;
  WhenShown shown("QRStandardPreview", [&](QWidget* preview) {
    preview->findChild<QToolButton*>("Designer")->click();
    // The designer's parent is the preview, so it is found among the preview's children.
    print::TListDesigner* designer = preview->findChild<print::TListDesigner*>();
    EXPECT_TRUE(designer && designer->isModal());
    // If the designer is not ready, the block is skipped but "Exit" is still clicked below. The
    // preview then ends and the check on saved reports the failure instead of a hanging test.
    if (designer && designer->EditMode() && designer->Report()) {
      EXPECT_EQ(designer->FileName(), file);
      print::TQRBand* band = nullptr;
      // The first band of the layout takes the new label.
      for (const auto& c : designer->Container().Components())
        if (!band) band = dynamic_cast<print::TQRBand*>(c.get());
      EXPECT_NE(Named(*designer, "Label_Zeit"), nullptr) << "the built-in layout";
      print::layoutkit::TLayoutBuilder(designer->Container())
          .Label(*band, "Eigene Vorlage 223", 130, 6, 60);
      designer->BottomButton("&Speichern")->click();
      saved = QFile::exists(file) && !designer->Modified();
      designer->TButtonBeendenClick();
    }
    preview->findChild<QToolButton*>("Exit")->click();
  });
  ShowSheetPreview(form_.get(), pages, design, {});
  ASSERT_TRUE(saved) << designerMessages.Messages().size();
  // The saved bytes differ from those written when the designer opened, so the file outlives the
  // designer and SheetLayout now reads it.
  const QString text = Printed(5);
  EXPECT_TRUE(text.contains("Eigene Vorlage 223")) << text.toStdString();
  EXPECT_TRUE(text.contains("Kabel verlegt")) << "the rows still print";

  // The callback dates from before the save. As the file exists now, it is opened as it is and not
  // written over with the built-in layout.
  design(nullptr);
  print::TListDesigner* again = OpenDesigner();
  ASSERT_TRUE(again);
  bool label = false;
  for (const auto& c : again->Container().Components())
    if (auto* l = dynamic_cast<print::TWKLabel*>(c.get()))
      label |= l->Caption == "Eigene Vorlage 223";
  EXPECT_TRUE(label);
  again->TButtonBeendenClick();
  // Closing leaves the deletion of the designer to the event loop, and only its destroyed signal
  // runs the comparison with the written bytes. Sending the pending deletions here makes the check
  // see the final state.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(QFile::exists(file)) << "a saved layout stays";

  // The landscape layout without subcontractors: opened and closed unsaved.
  form_->Pages()->setCurrentIndex(4);
  form_->Querformat()->setChecked(true);
  // This print replaces design with the callback for the landscape layout, whose file does not
  // exist yet.
  ASSERT_TRUE(form_->PrintActive(pages, &design));
  design(nullptr);
  print::TListDesigner* unsaved = OpenDesigner();
  ASSERT_TRUE(unsaved);
  // The file is there as soon as the designer is open, written from the built-in layout.
  EXPECT_TRUE(QFile::exists(services_.Places.TemplateDir + "/EFB_223q.fr3"));
  unsaved->TButtonBeendenClick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Nothing was saved, so the bytes are still the written ones and the file is removed.
  EXPECT_FALSE(QFile::exists(services_.Places.TemplateDir + "/EFB_223q.fr3"));
  EXPECT_FALSE(Printed(4).contains("Eigene Vorlage"));
  EXPECT_TRUE(designerMessages.Messages().empty());
}

// A template folder that cannot be made opens no designer and says why.
TEST_F(EFBPrintTest, AnUnwritableTemplateFolderOpensNoDesigner) {
  auto recorder = std::make_unique<RecordingMessageService>();
  RecordingMessageService& designerMessages = *recorder;
  SetMessageService(std::move(recorder));
  // A plain file in the place of the parent folder makes mkpath fail without relying on access
  // rights, which some accounts bypass.
  Write(dir_.filePath("plain"), "not a folder");
  TSheetDesignerPlaces places = services_.Places;
  places.TemplateDir = dir_.filePath("plain/EFB");
  auto layout = SheetLayout(TSheetReport::EFB223q, {}, {});
  EXPECT_EQ(OpenSheetDesigner(nullptr, places, TSheetReport::EFB223q, *layout), nullptr);
  // The function returns before it creates the designer, so no window may be left behind.
  EXPECT_EQ(OpenDesigner(), nullptr);
  ASSERT_EQ(designerMessages.Messages().size(), 1u);
  EXPECT_TRUE(designerMessages.Messages()[0].text.startsWith(
      "Das Layout kann nicht im Vorlagenordner angelegt werden."));
}

}  // namespace
