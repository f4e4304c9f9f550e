// The Datanorm window with its take-over run on a data directory: the supplier chosen at the
// start, the file dialog in the root folder, the articles written with the window's presets, the
// progress and the shown article reaching the window from the worker, the check mode's notices,
// a group file read into its page, a Datanorm text edited on its page and found by the next run,
// the service take-over and the parts lists' renumbering chosen on the panel, and closing during
// a run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest/QTest>
#include <memory>
#include <string>

#include "BTR_ListBox.h"
#include "DataDirFixture.h"
#include "EventWait.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "import/core/datanorm/DatanormReader.h"
#include "import/core/datanorm/DatanormRun.h"
#include "import/core/datanorm/DatanormTexts.h"
#include "import/forms/DatanormForm.h"
#include "import/forms/DatanormRunHost.h"
#include "import/tests/core/DatanormRunFixture.h"

namespace {

constexpr char kSupplier[] = "70001";
using datanorm_test::kHeader;
const QByteArray kArticles =
    "A;N;3001;00;Rohr;;1;0;m;10000;;101;\r\n"
    "A;N;3002;00;Muffe;;1;0;St;500;;102;\r\n";

class DatanormFormRunTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    datanorm_test::PrepareFirm(controll_);
    messages_->Clear();
    suppliers_ = View("KRE_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableSupplier, *suppliers_)) << AllMessages().toStdString();
    suppliers_->Clear();
    suppliers_->SetFieldValue("KZ", std::string("K"));
    suppliers_->SetFieldValue("Konto", std::string(kSupplier));
    suppliers_->SetFieldValue("Extension", int64_t(0));
    suppliers_->SetFieldValue("Anrede", std::string("Elektro-Großhandel"));
    suppliers_->SetFieldValue("Bezeichn", std::string("Nord GmbH"));
    ASSERT_EQ(suppliers_->Insert(), 0);
    mat_ = View("MAT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableMaterial, *mat_)) << AllMessages().toStdString();
    elsewhere_ = Root() + QStringLiteral("anderswo");
    ASSERT_TRUE(QDir().mkpath(elsewhere_));
  }
  void TearDown() override {
    form_.reset();
    mat_.reset();
    suppliers_.reset();
    QApplication::processEvents();
    QDir::setCurrent(QDir::tempPath());
    DataFilesTest::TearDown();
  }

  // The window with its run; the file dialog answers file_ and leaves the current folder
  // elsewhere, as a real one may.
  TDatanorm_Form& Form() {
    TDatanormFormServices services;
    services.Controll = &controll_;
    services.ChooseAddress = [](QWidget*, char, TVAccess& target, const QString&) {
      target.Clear();
      target.SetFieldValue("Konto", std::string(kSupplier));
      return true;
    };
    services.Run = [this](TDatanorm_Form& form) {
      auto run = std::make_shared<TDatanormFormRun>(
          form, controll_, [this](QWidget*, const QString& title, const QString& folder) {
            titles_ << title;
            folders_ << folder;
            QDir::setCurrent(elsewhere_);
            return file_;
          });
      run_ = run.get();
      QObject::connect(&run->Run(), &dnorm::TDatanormRun::RunEnded, [this] { ++ended_; });
      return TDatanormFormRun::Hook(run);
    };
    form_ = std::make_unique<TDatanorm_Form>(std::move(services));
    form_->show();
    QApplication::processEvents();
    return *form_;
  }

  QString WriteFile(const QString& name, const QByteArray& lines) {
    const QString path = Root() + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(lines) == lines.size());
    return path;
  }

  QPushButton* StartButton() const { return form_->Button(QStringLiteral("SBUebernahme")); }

  // Clicks the start button and serves the events until the run has ended.
  bool StartAndWait() {
    const int before = ended_;
    QTest::mouseClick(StartButton(), Qt::LeftButton);
    return ServeEventsUntil([&] { return ended_ > before; }, 20000, 10);
  }

  bool HasMaterial(const char* number) {
    mat_->Clear();
    mat_->SetIndexNumber(0);
    mat_->SetFieldValue("M_Konto", std::string(number));
    return mat_->GetEqual() == 0;
  }

  bool Asked(const QString& text) const {
    for (const auto& m : messages_->Messages())
      if (m.question && m.text.contains(text)) return true;
    return false;
  }

  template <typename T>
  T* Child(const char* name) const {
    return form_->findChild<T*>(QString::fromLatin1(name));
  }

  // A service's parts list names material 3001; a file renumbers it to 3901 with "Stückliste
  // ändern" on, the question for the reference file answered as prepared says.
  void RenumberWithReferenceFile(bool prepared);

  std::unique_ptr<TVAccess> suppliers_, mat_;
  std::unique_ptr<TDatanorm_Form> form_;
  TDatanormFormRun* run_ = nullptr;
  int ended_ = 0;
  QString file_;
  QString elsewhere_;
  QStringList titles_, folders_;
};

TEST_F(DatanormFormRunTest, TheStartChoosesTheSupplierAndTakesTheFileOver) {
  TDatanorm_Form& form = Form();
  ASSERT_TRUE(StartButton()->isEnabled());
  form.Option(QStringLiteral("CBMatAnz"))->setChecked(true);
  file_ = WriteFile(QStringLiteral("artikel.001"), kHeader + kArticles);
  // The supplier's question, then the header's.
  messages_->QueueAnswer(MessageAnswer::Yes);
  messages_->QueueAnswer(MessageAnswer::Yes);

  QTest::mouseClick(StartButton(), Qt::LeftButton);
  // The worker has the views: the bar's buttons wait for its end.
  EXPECT_FALSE(StartButton()->isEnabled());
  EXPECT_FALSE(form.PresetsPanel()->isVisible());
  EXPECT_TRUE(form.DisplayPanel()->isVisible());
  ASSERT_TRUE(ServeEventsUntil([&] { return ended_ == 1; }, 20000, 10))
      << AllMessages().toStdString();

  EXPECT_TRUE(form.LieferantGewaehlt());
  EXPECT_TRUE(Asked(QStringLiteral("Übernahme / Bearbeiten für diesen Lieferanten!?")));
  EXPECT_TRUE(Asked(dnorm::TReadDatanormLine::kKopffrageUebernehmen));
  EXPECT_EQ(titles_, QStringList{dnorm::TDatanormRun::kDateiWaehlen});
  EXPECT_EQ(folders_, QStringList{Root()});
  EXPECT_EQ(QDir(QDir::currentPath()), QDir(Root()));
  EXPECT_TRUE(HasMaterial("3001")) << AllMessages().toStdString();
  EXPECT_TRUE(HasMaterial("3002"));
  EXPECT_EQ(mat_->FieldText("LiefNr"), kSupplier);

  // What the worker reported reached the window.
  EXPECT_EQ(Child<QLineEdit>("Edit1")->text(), QStringLiteral("3001"));
  EXPECT_EQ(Child<QLineEdit>("Edit3")->text(), QStringLiteral("Rohr"));
  bool counted = false;
  Child<QLabel>("Label18")->text().toInt(&counted);
  EXPECT_TRUE(counted) << Child<QLabel>("Label18")->text().toStdString();
  EXPECT_EQ(Child<QProgressBar>("ProgressBar1")->value(), 0);
  EXPECT_TRUE(StartButton()->isEnabled());
  EXPECT_TRUE(form.PresetsPanel()->isVisible());
  EXPECT_FALSE(form.DisplayPanel()->isVisible());
  EXPECT_FALSE(form.Info()->isVisible());
}

TEST_F(DatanormFormRunTest, CheckModeNamesTheExistingArticlesAndWritesNothing) {
  mat_->Clear();
  mat_->SetFieldValue("M_Konto", std::string("3001"));
  mat_->SetFieldValue("Bezeichn", std::string("Schon da"));
  ASSERT_EQ(mat_->Insert(), 0);
  TDatanorm_Form& form = Form();
  messages_->QueueAnswer(MessageAnswer::Yes);
  ASSERT_TRUE(form.Lese_Kreditor());
  form.Option(QStringLiteral("cb_Nr_doppelt"))->setChecked(true);
  form.Option(QStringLiteral("CBDiskKennung"))->setChecked(true);
  file_ = WriteFile(QStringLiteral("artikel.002"), kHeader + kArticles);
  messages_->Clear();

  ASSERT_TRUE(StartAndWait()) << AllMessages().toStdString();
  // The window's supplier was taken; without the header question nothing was asked.
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
  ASSERT_TRUE(form.Info()->isVisible());
  EXPECT_EQ(form.Info()->windowTitle(), dnorm::TDatanormRun::kSchonAngelegt);
  EXPECT_EQ(form.Info()->InfoBox->toPlainText(), QStringLiteral("3001 Rohr"));
  EXPECT_FALSE(HasMaterial("3002"));
  ASSERT_TRUE(HasMaterial("3001"));
  EXPECT_EQ(mat_->FieldText("Bezeichn"), "Schon da");
}

TEST_F(DatanormFormRunTest, AGroupFileFillsTheTableOfItsPage) {
  TDatanorm_Form& form = Form();
  messages_->QueueAnswer(MessageAnswer::Yes);
  ASSERT_TRUE(form.Lese_Kreditor());
  // A row typed before the pass is stored, not lost to the reload after it.
  form.Pages()->setCurrentIndex(TDatanorm_Form::Warengruppen);
  QAbstractItemModel* model = form.ProductModel();
  ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("900"), Qt::EditRole));
  ASSERT_TRUE(model->setData(model->index(0, 2), QStringLiteral("Eigene"), Qt::EditRole));
  form.Pages()->setCurrentIndex(TDatanorm_Form::Uebernahme);
  file_ = WriteFile(QStringLiteral("gruppen.wrg"),
                    "S;N;101;Kabel und Leitungen;1010;Mantelleitungen\r\n"
                    "S;N;102;Rohre;;\r\n");
  messages_->Clear();
  // "Neuen Datensatz speichern!?"
  messages_->QueueAnswer(MessageAnswer::Yes);

  QTest::mouseClick(StartButton(), Qt::LeftButton);
  EXPECT_EQ(form.Pages()->currentIndex(), TDatanorm_Form::Warengruppen);
  EXPECT_EQ(Texts(MessageKind::Information), QStringList{dnorm::TDatanormRun::kWarenBeendet});
  QStringList rows;
  for (const auto& row : form.ProductModel()->Rows())
    rows << row.hauptGr + u'/' + row.unterGr + u' ' + row.bezeichnung;
  rows.sort();
  EXPECT_EQ(rows, (QStringList{QStringLiteral("101/1010 Mantelleitungen"),
                               QStringLiteral("102/ Rohre"), QStringLiteral("900/ Eigene")}));
  EXPECT_EQ(QDir(QDir::currentPath()), QDir(Root()));
  EXPECT_TRUE(StartButton()->isEnabled());
}

TEST_F(DatanormFormRunTest, AnEditedTextIsFoundByTheNextTakeOver) {
  TDatanorm_Form& form = Form();
  messages_->QueueAnswer(MessageAnswer::Yes);
  ASSERT_TRUE(form.Lese_Kreditor());
  form.Option(QStringLiteral("CBDiskKennung"))->setChecked(true);
  file_ =
      WriteFile(QStringLiteral("texte.001"), kHeader +
                                                 "T;N;500;;1;;Gemeinsam eins;;;Gemeinsam zwei\r\n"
                                                 "E;N;600;;1;;Weiter eins\r\n");
  ASSERT_TRUE(StartAndWait()) << AllMessages().toStdString();

  // The further text, second in the list, edited on its page.
  form.Pages()->setCurrentIndex(TDatanorm_Form::Langtexte);
  form.SBBearbeitenClick();
  TBTR_ListBox* list = form.TextList();
  ASSERT_EQ(list->Lines().size(), 2) << list->Lines().join(u'|').toStdString();
  QTest::keyClick(list->ListBox(), Qt::Key_Home);
  QTest::keyClick(list->ListBox(), Qt::Key_Down);
  QTest::keyClick(list->ListBox(), Qt::Key_Return);
  ASSERT_EQ(form.TextKey(), QStringLiteral("E/70001600"));
  QPlainTextEdit* editor = form.TextEditor();
  ASSERT_EQ(editor->toPlainText(), QStringLiteral("Weiter eins"));
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("Eigene Zeile"));
  form.Pages()->setCurrentIndex(TDatanorm_Form::Uebernahme);

  // A change record of that text goes on after the edited lines; a new record of the shared
  // text keeps what is stored.
  file_ = WriteFile(QStringLiteral("texte.002"), kHeader +
                                                     "E;A;600;;2;;Weiter zwei\r\n"
                                                     "T;N;500;;1;;Anders eins\r\n");
  ASSERT_TRUE(StartAndWait()) << AllMessages().toStdString();
  auto dtx = View("DTX_Table");
  auto ltx = View("LTX_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableDatanormText, *dtx) &&
              controll_.OpenTable(kTableLongText, *ltx));
  dnorm::DatanormTexts texts({dtx.get(), ltx.get(), nullptr}, QString());
  texts.LoadText(u'D', dnorm::TextTarget::Dtx, QStringLiteral("E/70001600"));
  EXPECT_EQ(texts.DtxLines(),
            (QStringList{QStringLiteral("Eigene Zeile"), QStringLiteral("Weiter zwei")}));
  texts.LoadText(u'D', dnorm::TextTarget::Dtx, QStringLiteral("70001500"));
  EXPECT_EQ(texts.DtxLines(),
            (QStringList{QStringLiteral("Gemeinsam eins"), QStringLiteral("Gemeinsam zwei")}));
}

// "Stückliste ändern" prepares the reference file only when the user wants it; the parts list
// follows a renumbered material in that case alone.
void DatanormFormRunTest::RenumberWithReferenceFile(bool prepared) {
  {
    auto lma = View("LMA_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableServiceParts, *lma));
    lma->Clear();
    lma->SetFieldValue("Kennung", std::string("S"));
    lma->SetFieldValue("Pos_konto", std::string("L100"));
    lma->SetFieldValue("Naechst", int64_t(1));
    lma->SetFieldValue("ST_Art", std::string("M"));
    lma->SetFieldValue("Konto", std::string("3001"));
    ASSERT_EQ(lma->Insert(), 0);
    mat_->Clear();
    mat_->SetFieldValue("M_Konto", std::string("3001"));
    mat_->SetFieldValue("LiefNr", std::string(kSupplier));
    ASSERT_EQ(mat_->Insert(), 0);

    TDatanorm_Form& form = Form();
    messages_->QueueAnswer(MessageAnswer::Yes);
    ASSERT_TRUE(form.Lese_Kreditor());
    form.Option(QStringLiteral("CBDiskKennung"))->setChecked(true);
    form.Option(QStringLiteral("CBArtAendern"))->setChecked(true);
    messages_->Clear();
    messages_->QueueAnswer(prepared ? MessageAnswer::Yes : MessageAnswer::No);
    form.Option(QStringLiteral("CBStkAendern"))->setChecked(true);
    EXPECT_TRUE(Asked(QStringLiteral("Referenzdatei erstellen?")));
    EXPECT_EQ(form.ReferenzAktiv(), prepared);
    file_ = WriteFile(QStringLiteral("nummern.001"),
                      kHeader + "A;X;3001;00;3901;;1;0;St;100;;101;\r\n");
    ASSERT_TRUE(StartAndWait()) << AllMessages().toStdString();
    EXPECT_TRUE(HasMaterial("3901")) << AllMessages().toStdString();
    EXPECT_FALSE(HasMaterial("3001"));
    lma->Clear();
    lma->SetIndexNumber(0);
    lma->SetFieldValue("Kennung", std::string("S"));
    lma->SetFieldValue("Pos_konto", std::string("L100"));
    lma->SetFieldValue("Naechst", int64_t(1));
    ASSERT_EQ(lma->GetEqual(), 0);
    EXPECT_EQ(lma->FieldText("Konto"), prepared ? "3901" : "3001");
    lma.reset();
  }
}

TEST_F(DatanormFormRunTest, APreparedReferenceFileRenumbersThePartsList) {
  RenumberWithReferenceFile(true);
}

TEST_F(DatanormFormRunTest, WithoutAReferenceFileThePartsListKeepsItsNumber) {
  RenumberWithReferenceFile(false);
}

// "Leistungs-/Setübernahme" takes the articles over into the services, not the materials.
TEST_F(DatanormFormRunTest, TheServiceOptionTakesArticlesIntoTheServices) {
  TDatanorm_Form& form = Form();
  messages_->QueueAnswer(MessageAnswer::Yes);
  ASSERT_TRUE(form.Lese_Kreditor());
  form.Option(QStringLiteral("CBDiskKennung"))->setChecked(true);
  form.Option(QStringLiteral("CBMatLei"))->setChecked(true);
  file_ = WriteFile(QStringLiteral("leistung.001"), kHeader + kArticles);
  messages_->Clear();
  ASSERT_TRUE(StartAndWait()) << AllMessages().toStdString();
  EXPECT_FALSE(HasMaterial("3001"));
  auto lei = View("LEI_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableService, *lei));
  lei->Clear();
  lei->SetIndexNumber(0);
  lei->SetFieldValue("L_Konto", std::string("3001"));
  ASSERT_EQ(lei->GetEqual(), 0) << AllMessages().toStdString();
  EXPECT_EQ(lei->FieldText("Bezeichn"), "Rohr");
}

TEST_F(DatanormFormRunTest, ClosingDuringARunAsksFirst) {
  TDatanorm_Form& form = Form();
  messages_->QueueAnswer(MessageAnswer::Yes);
  ASSERT_TRUE(form.Lese_Kreditor());
  form.Option(QStringLiteral("CBDiskKennung"))->setChecked(true);
  file_ = WriteFile(QStringLiteral("artikel.003"), kHeader + kArticles);
  messages_->Clear();

  // The run counts as working until its end has reached the main thread.
  QTest::mouseClick(StartButton(), Qt::LeftButton);
  messages_->QueueAnswer(MessageAnswer::No);
  form.close();
  EXPECT_TRUE(Asked(dnorm::TDatanormRun::kAbbrechen));
  EXPECT_TRUE(form.isVisible());
  ASSERT_TRUE(ServeEventsUntil([&] { return ended_ == 1; }, 20000, 10));
  EXPECT_TRUE(HasMaterial("3001"));
  EXPECT_TRUE(HasMaterial("3002"));

  // Yes: the window goes and the worker ends without a hang.
  messages_->Clear();
  QTest::mouseClick(StartButton(), Qt::LeftButton);
  messages_->QueueAnswer(MessageAnswer::Yes);
  form.close();
  EXPECT_TRUE(Asked(dnorm::TDatanormRun::kAbbrechen));
  EXPECT_FALSE(form.isVisible());
  ASSERT_TRUE(ServeEventsUntil([&] { return ended_ == 2; }, 20000, 10));
  EXPECT_FALSE(run_->Busy());
  EXPECT_FALSE(form.Info()->isVisible());
}

}  // namespace
