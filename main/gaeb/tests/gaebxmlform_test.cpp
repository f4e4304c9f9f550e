// The GAEB XML window on engine files: its state after opening and the option rules of the import
// panel, the filters of both imports, a cancelled head-data dialog, an x83 taken over into the
// tree with its status line and a position clicked (its stored long text shown), a detail edit
// written back, an edited long text stored as rich text, and the tree files.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QTreeView>

#include "ControllKeys.h"
#include "MessageService.h"
#include "WKRichEdit.h"
#include "core/GaebFixture.h"
#include "core/GaebXmlFiles.h"
#include "gaeb/forms/GaebXmlForm.h"
#include "projectdata/core/ChainRecords.h"

namespace {

const QString kNo = QStringLiteral("GX-1");

class GaebXmlFormTest : public gaeb_test::GaebFixture {
 protected:
  void SetUp() override {
    GaebFixture::SetUp();
    SetFirmPath(10, QStringLiteral("GAEB/"));
    QDir().mkpath(Root() + QStringLiteral("GAEB"));
    TGaebFormServices s;
    s.Controll = &controll_;
    s.HeadData = [this](QWidget*, TVAccess& fkt) {
      fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(kNo, 10).toStdString());
      fkt.SetFieldValue("BEZEICHN", std::string("Halle Nord"));
      return confirm_;
    };
    s.RemoveProject = RemoveProject();
    s.Dialogs.Open = [this](QWidget*, const QString&, const QString& filter, const QString&) {
      filters_ << filter;
      return openFile_;
    };
    s.Dialogs.Save = [this](QWidget*, const QString&, const QString&, const QString& extension,
                            const QString&) {
      saveExtensions_ << extension;
      return saveFile_;
    };
    form_ = std::make_unique<TGaebXML_Form>(std::move(s));
    ASSERT_TRUE(form_->InitTables()) << AllMessages().toStdString();
    form_->show();
  }
  void TearDown() override {
    form_.reset();
    GaebFixture::TearDown();
  }

  QPushButton* Start() const {
    return form_->findChild<QPushButton*>(QStringLiteral("SBUebernahme"));
  }

  // The x83 of a lot with one position taken over through the window.
  void TakeOverLot() {
    form_->Button(QStringLiteral("TButtonImp83"))->click();
    openFile_ = Root() + QStringLiteral("GAEB/halle.x83");
    QFile out(openFile_);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(gaeb_test::XmlFixture("lot_items.x86").replace("<DP>86</DP>", "<DP>83</DP>"));
    out.close();
    Start()->click();
    ASSERT_EQ(form_->State().ImportResult, gaeb::kResultDone) << AllMessages().toStdString();
  }

  // Focus moved into a widget of the window and the events it sends delivered.
  static void Enter(QWidget* w) {
    w->setFocus();
    QApplication::processEvents();
  }

  std::unique_ptr<TGaebXML_Form> form_;
  QStringList filters_, saveExtensions_;
  QString openFile_, saveFile_;
  bool confirm_ = true;
};

TEST_F(GaebXmlFormTest, OpensWithImportsFiltersAndOptionRules) {
  TGaebXML_Form& f = *form_;
  EXPECT_EQ(f.windowTitle(), TGaebXML_Form::kCaption);
  EXPECT_EQ(f.StatusText(), TGaebXML_Form::kReady);
  EXPECT_TRUE(f.Button(QStringLiteral("TButtonImp83"))->isEnabled());
  EXPECT_TRUE(f.Button(QStringLiteral("TButtonImp86"))->isEnabled());
  EXPECT_FALSE(f.Panel(QStringLiteral("PanelEinPara"))->isVisible());
  EXPECT_EQ(f.Timer1()->interval(), 3000);
  EXPECT_FALSE(f.Option(QStringLiteral("cbxUseRTFText"))->isChecked());

  auto* amount = f.findChild<QLineEdit*>(QStringLiteral("EintragMenge"));
  EXPECT_FALSE(amount->isEnabled());
  f.Option(QStringLiteral("CB_Menge"))->setChecked(true);
  EXPECT_TRUE(amount->isEnabled());
  auto* shares = f.findChild<QRadioButton*>(QStringLiteral("rbutWREPs"));
  f.Option(QStringLiteral("CBPreis"))->setChecked(false);
  EXPECT_FALSE(shares->isEnabled());
  f.Option(QStringLiteral("CBPreis"))->setChecked(true);
  EXPECT_TRUE(shares->isEnabled());

  struct Case {
    const char* button;
    QString filter;
  };
  for (const Case& c : {Case{"TButtonImp86", TGaebXML_Form::kFilter86},
                        Case{"TButtonImp83", TGaebXML_Form::kFilter8183}}) {
    filters_.clear();
    f.Button(QString::fromLatin1(c.button))->click();
    EXPECT_TRUE(f.Panel(QStringLiteral("PanelEinPara"))->isVisible());
    Start()->click();
    ASSERT_EQ(filters_.size(), 1);
    EXPECT_EQ(filters_[0], c.filter);
    EXPECT_TRUE(f.State().StopReading) << "the dialog was cancelled";
    EXPECT_TRUE(f.Button(QStringLiteral("TButtonImp83"))->isEnabled());
    EXPECT_TRUE(f.Button(QStringLiteral("TButtonBeenden"))->isEnabled());
  }

  // A cancelled head-data dialog leaves no import to start.
  f.Button(QStringLiteral("TButtonImp83"))->click();
  confirm_ = false;
  f.Button(QStringLiteral("TButtonImp86"))->click();
  EXPECT_FALSE(f.Panel(QStringLiteral("PanelEinPara"))->isVisible());
  EXPECT_TRUE(f.State().ProjectNo.isEmpty());
  filters_.clear();
  f.UebernahmeStartClick();
  EXPECT_TRUE(filters_.isEmpty());
}

TEST_F(GaebXmlFormTest, AnX83IsTakenOverAndShown) {
  TGaebXML_Form& f = *form_;
  ASSERT_NO_FATAL_FAILURE(TakeOverLot());
  EXPECT_EQ(f.StatusText(), QStringLiteral("Übernahme beendet."));
  EXPECT_TRUE(f.windowTitle().startsWith(QStringLiteral("Quendor v1.0 [")));
  EXPECT_TRUE(f.windowTitle().endsWith(QStringLiteral(" D83 Angebotsaufforderung")));
  QStringList texts;
  for (QStandardItem* item : f.NodesInOrder()) texts << item->text();
  ASSERT_EQ(texts.size(), 5) << texts.join(u'|').toStdString();
  EXPECT_EQ(texts[1], QStringLiteral("1 Los Lager"));
  EXPECT_EQ(texts[2], QStringLiteral("1.  .  5 Tor ")) << "the title the file skips is blank";
  EXPECT_TRUE(f.Button(QStringLiteral("TButtonBeenden"))->isEnabled());
  EXPECT_FALSE(f.Timer1()->isActive());

  // The position's rich long text is shown when its node is clicked; an edit of its details
  // is written back when the window closes.
  QStandardItem* node = f.NodesInOrder()[2];
  f.Tree()->clicked(node->index());
  EXPECT_EQ(f.LongText()->toPlainText(), QStringLiteral("Tor"));
  EXPECT_EQ(f.Field(QStringLiteral("Menge"))->text(), QStringLiteral("2,00"));
  QLineEdit* menge = f.Field(QStringLiteral("Menge"));
  menge->setFocus();
  QApplication::processEvents();
  menge->setText(QStringLiteral("3,5"));
  ASSERT_TRUE(f.State().DetailEdited);
  const uint32_t record = node->data(TGaebExchangeFrame::kPositionRole).toUInt();
  f.close();
  TVAccess& pos = f.Tables().pos;
  ASSERT_EQ(editor::chainrecords::ReadAt(pos, record), 0);
  EXPECT_DOUBLE_EQ(projects::fields::Real(pos, "MENGE01"), 3.5);
}

// An edited long text keeps its formats: it is stored as the position's rich text when the user
// says so, and a declined question stores nothing.
TEST_F(GaebXmlFormTest, AnEditedLongTextIsStoredAsRichText) {
  TGaebXML_Form& f = *form_;
  ASSERT_NO_FATAL_FAILURE(TakeOverLot());
  QStandardItem* node = f.NodesInOrder()[2];
  QStandardItem* lot = f.NodesInOrder()[1];
  struct Case {
    MessageAnswer answer;
    const char* typed;
    QString shown;  // after clicking the position again
  };
  for (const Case& c :
       {Case{MessageAnswer::Yes, "Sektionaltor ", QStringLiteral("Sektionaltor Tor")},
        Case{MessageAnswer::No, "kein ", QStringLiteral("Sektionaltor Tor")}}) {
    f.Tree()->clicked(node->index());
    ASSERT_FALSE(f.LongText()->isReadOnly());
    Enter(f.LongText());
    QTextCursor cursor(f.LongText()->document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QString::fromLatin1(c.typed), bold);
    messages_->QueueAnswer(c.answer);
    Enter(f.Field(QStringLiteral("OZ")));
    f.Tree()->clicked(lot->index());
    f.Tree()->clicked(node->index());
    EXPECT_EQ(f.LongText()->toPlainText(), c.shown) << c.typed;
    const QTextCursor first(f.LongText()->document());
    QTextCursor inside(f.LongText()->document());
    inside.setPosition(first.block().position() + 1);
    EXPECT_EQ(inside.charFormat().fontWeight(), QFont::Bold) << "the formats are kept";
  }
}

// Saving the tree writes a file the dialog gives no extension for and closes the review; loaded
// again, its positions show their records.
TEST_F(GaebXmlFormTest, TreeFilesRoundTrip) {
  TGaebXML_Form& f = *form_;
  ASSERT_NO_FATAL_FAILURE(TakeOverLot());
  QStringList before;
  for (QStandardItem* item : f.NodesInOrder()) before << item->text();
  f.Tree()->clicked(f.NodesInOrder()[2]->index());
  const QString oz = f.Field(QStringLiteral("OZ"))->text();
  saveFile_ = Root() + QStringLiteral("GAEB/GX-1.TRE");
  f.SaveTreeView();
  ASSERT_EQ(saveExtensions_, QStringList{QString()});
  EXPECT_TRUE(f.NodesInOrder().isEmpty()) << "saving closes the review";
  openFile_ = saveFile_;
  f.LoadTreeView();
  QStringList after;
  for (QStandardItem* item : f.NodesInOrder()) after << item->text();
  EXPECT_EQ(after, before);
  f.Tree()->clicked(f.NodesInOrder()[2]->index());
  EXPECT_EQ(f.Field(QStringLiteral("OZ"))->text(), oz);
  EXPECT_EQ(f.LongText()->toPlainText(), QStringLiteral("Tor"));
}

}  // namespace
