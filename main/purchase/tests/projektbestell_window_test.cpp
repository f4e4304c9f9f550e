// The project order window offscreen on real data files: a new order on a drawn number and a
// chosen project, drops from the project tree and the parts list, the text editor, a delivery
// typed in the booking mode, the print, an order held elsewhere and one without a project.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

#include "EventWait.h"
#include "RichTextEdit.h"
#include "UserRegistry.h"
#include "WKEditor.h"
#include "core/ProjectOrderFiles.h"
#include "purchase/core/ProjectOrder.h"
#include "purchase/forms/ProjektbestellForm.h"

namespace purchase_test {
namespace {

using purchase::TProjectOrderModel;

class ProjektbestellWindowTest : public ProjectOrderFiles {
 protected:
  void SetUp() override {
    ProjectOrderFiles::SetUp();
    UserRegistry registry(QString::fromLatin1(purchase::kRecentOrdersKey));
    for (const QString& name : registry.ValueNames()) registry.DeleteValue(name);
    registry.Flush();
    MakeProject();
    position_ = Entry("P", "01", "1", "10", "Wand",
                      {{"KENNUNG", std::string("M")}, {"MENGE01", 4.0}, {"EPREIS", 12.5}});
    // The chain is built; the project's record is free for the window.
    head_->Unlock();
    pma_->Clear();
    pma_->SetFieldValue("KommNr", TControllKeys::LeftJustify(kProject, 10).toStdString());
    pma_->SetFieldValue("Losnr", std::string("01"));
    pma_->SetFieldValue("Titel", TControllKeys::JustifyKey("1", 10).toStdString());
    pma_->SetFieldValue("PosNR", TControllKeys::JustifyKey("10", 10).toStdString());
    pma_->SetFieldValue("Naechst", int64_t(1));
    pma_->SetFieldValue("Art1", std::string("M"));
    pma_->SetFieldValue("Konto", std::string("ZIEGEL"));
    pma_->SetFieldValue("Menge1", 2.5);
    ASSERT_EQ(pma_->Insert(), 0);
    SetCounter("4711");
  }

  std::unique_ptr<TProjektbestellForm> Window() {
    TProjektbestellServices services;
    services.Controll = &controll_;
    services.ChooseProject = [](QWidget*) { return QString::fromLatin1(kProject); };
    services.PrintOrder = [this](QWidget*, const QString& number) { printed_ << number; };
    services.ChooseOrder = [this](QWidget*, bool) { return chosen_; };
    auto window = std::make_unique<TProjektbestellForm>(services);
    EXPECT_TRUE(window->Start()) << AllMessages().toStdString();
    return window;
  }
  void Drop(TProjektbestellForm& w, QMimeData* data, int row = -1) {
    const QModelIndex parent = row < 0 ? QModelIndex() : w.Model()->index(row, 0);
    EXPECT_TRUE(w.Model()->dropMimeData(data, Qt::CopyAction, -1, -1, parent));
    delete data;
    const int before = w.Model()->rowCount();
    ServeEventsUntil([&] { return w.Model()->rowCount() != before; }, 2000, 10);
  }

  uint32_t position_ = 0;
  QStringList printed_;
  QString chosen_;
};

TEST_F(ProjektbestellWindowTest, ANewOrderTakesPositionsTextsAndDeliveries) {
  auto w = Window();
  EXPECT_EQ(w->WindowMode(), TProjektbestellForm::kErstellen);
  EXPECT_FALSE(w->ToolButton(QStringLiteral("Bestellung jetzt erstellen"))->isHidden());
  EXPECT_TRUE(w->ShownToolButtons().contains(QStringLiteral("Los/Titel übernehmen")));

  // A drawn number; the project chosen asks at once to create the order.
  w->DrawNumber();
  EXPECT_EQ(w->DBEdit14->text(), QStringLiteral("4712"));
  messages_->QueueAnswer(MessageAnswer::Yes);
  w->ChooseProject();
  ASSERT_EQ(w->CurrentOrder(), QStringLiteral("4712")) << AllMessages().toStdString();
  EXPECT_EQ(w->WindowMode(), TProjektbestellForm::kBearbeiten);
  ASSERT_EQ(purchase::FindOrder(*check_, QStringLiteral("4712")), 0);
  EXPECT_EQ(purchase::FieldString(*check_, "KZ"), QStringLiteral("P"));
  EXPECT_EQ(purchase::FieldString(*check_, "KommNr"), QString::fromLatin1(kProject));
  EXPECT_EQ(purchase::FieldString(*check_, "LieferNr"), QStringLiteral("D1"));
  EXPECT_TRUE(Texts(MessageKind::Information)
                  .contains(QStringLiteral("Die Bestellung wurde erfolgreich erstellt\r\nund kann "
                                           "jetzt verwendet werden.")));

  // A drop from the tree and one from the parts list.
  auto* tree = new QMimeData;
  tree->setData(QString::fromLatin1(projects::kProjectPositionsMime),
                projects::EncodeDraggedPositions({QString::fromLatin1(kProject), {position_}}));
  Drop(*w, tree);
  ASSERT_EQ(w->Model()->rowCount(), 1);
  w->ShowPartsList();
  ASSERT_EQ(w->PartsModel()->rowCount(), 1);
  EXPECT_EQ(w->PartsModel()->index(0, 4).data().toString(), QStringLiteral("10,000"));
  Drop(*w, w->PartsModel()->mimeData({w->PartsModel()->index(0, 0)}));
  ASSERT_EQ(w->Model()->rowCount(), 2);
  EXPECT_EQ(w->Model()->Rows()[1].BMenge, 10);
  EXPECT_EQ(w->Model()->Rows()[1].PosArt, QStringLiteral("s"));
  ASSERT_EQ(purchase::FindOrder(*check_, QStringLiteral("4712")), 0);
  EXPECT_DOUBLE_EQ(purchase::FieldNumber(*check_, "Netto"), 50);

  // The editor: typed and left stores the text, shown as the preview.
  w->SetPreview(true);
  EXPECT_EQ(w->Model()->PreviewText(0), QStringLiteral("\t[Kein Text vorhanden]"));
  w->BPOGrid->setCurrentIndex(w->Model()->index(0, TProjectOrderModel::Bez));
  w->OpenTextEditor();
  ASSERT_FALSE(w->Editor()->isHidden());
  w->Editor()->Langtext->setPlainText(QStringLiteral("Frei Baustelle"));
  w->Editor()->SetModified(true);
  w->EditorExit();
  EXPECT_TRUE(w->Editor()->isHidden());
  EXPECT_EQ(w->Model()->PreviewText(0).trimmed(), QStringLiteral("Frei Baustelle"));

  // "Verbuchen": a delivery typed into "geliefert" books at once, once.
  w->SideBarClick(TProjektbestellForm::kItemVerbuchen);
  EXPECT_EQ(w->WindowMode(), TProjektbestellForm::kVerbuchen);
  EXPECT_FALSE(w->BPOGrid->isColumnHidden(TProjectOrderModel::LMenge));
  ASSERT_TRUE(
      w->Model()->setData(w->Model()->index(0, TProjectOrderModel::LMenge), 3.0, Qt::EditRole))
      << AllMessages().toStdString();
  EXPECT_EQ(w->Model()->Rows()[0].BuchMenge, 3);
  EXPECT_EQ(w->Model()->Rows()[0].Status, 2);
  std::vector<purchase::TProjectOrderPosition> stored;
  ASSERT_EQ(purchase::LoadProjectOrderPositions(*positions_, QStringLiteral("4712"), stored), 0);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].BuchMenge, 3);
  EXPECT_TRUE(stored[0].gebucht);

  // "Drucken" prints the open order and returns to "Bearbeiten" with the head held.
  w->SideBarClick(TProjektbestellForm::kItemDrucken);
  EXPECT_EQ(printed_, QStringList{QStringLiteral("4712")});
  EXPECT_EQ(w->WindowMode(), TProjektbestellForm::kBearbeiten);
  EXPECT_EQ(purchase::LockProjectOrder(*check_, QStringLiteral("4712")).outcome,
            purchase::TOrderOpening::Outcome::HeldElsewhere);
  EXPECT_EQ(purchase::LoadRecentOrders(),
            QStringList{purchase::RecentOrderEntry(QStringLiteral("4712"), kProject)});

  // Deleting with nothing selected.
  messages_->Clear();
  w->BPOGrid->clearSelection();
  w->DeleteSelected();
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList{QStringLiteral("Keine Einträge selektiert!")});
}

TEST_F(ProjektbestellWindowTest, RefusalsWhenOpeningAndCreating) {
  AddHead(QStringLiteral("OHNE"));
  AddHead(QStringLiteral("4711"));
  auto w = Window();
  // A number in use is emptied on leaving the field; creating then stops silently.
  w->DBEdit14->setText(QStringLiteral("4711"));
  EXPECT_FALSE(w->NumberExit());
  EXPECT_EQ(w->DBEdit14->text(), QString());
  messages_->Clear();
  w->CreateOrder();
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Bitte eine Bestellnummer vergeben!")});
  w->DBEdit14->setText(QStringLiteral("12:3"));
  w->DBEditKey->setText(QString::fromLatin1(kProject));
  messages_->Clear();
  w->CreateOrder();
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Die Bestellnummer enthält ungültige Zeichen!")});

  // An order without a project.
  messages_->Clear();
  EXPECT_TRUE(w->OpenOrder(QStringLiteral("OHNE")));
  EXPECT_TRUE(Texts(MessageKind::Information)
                  .contains(QStringLiteral("Es ist kein Projekt hintelegt.\r\nBitte ordnen Sie "
                                           "dem Projekt ein LV zu.")));
  EXPECT_FALSE(w->labKeinProjekt->isHidden());
  EXPECT_EQ(w->labKeinProjekt->text(), QStringLiteral("Kein Projekt angegeben!"));

  // An order another workstation holds (the first in key order) opens nothing: mode 0.
  Holder holder(File("WR_BKO_1.DAT"), "lockfirst");
  ASSERT_EQ(holder.Statuses(), (std::vector<int>{0, 0}));
  messages_->Clear();
  EXPECT_FALSE(w->OpenOrder(QStringLiteral("4711")));
  EXPECT_EQ(w->WindowMode(), TProjektbestellForm::kErstellen);
  ASSERT_EQ(Texts(MessageKind::Error).size(), 1);
  EXPECT_TRUE(Texts(MessageKind::Error)[0].startsWith(
      QStringLiteral("Die Bestellung ist bereits in Bearbeitung.")));
}

}  // namespace
}  // namespace purchase_test
