// The hand-over of a project whose offer is open in the editor, which holds the project's record
// while the document is open: the hand-over is refused at once with the open document named, and
// goes through once the editor has stored and closed the document.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "ControllKeys.h"
#include "editor/tests/EditorWindowFixture.h"
#include "projectdata/core/FieldReads.h"
#include "projects/forms/DocDaten.h"

namespace editor_test {
namespace {

class HandOverOpenTest : public EditorWindowFixture {
 protected:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    projectPos_ = AddProject(QString::fromLatin1(kProjectNo), 1, 1);
    AddPositionChain(2);
    firm_ = Open(kTableFirm);
    firm_->SetFieldValue("FirNr", std::string("1"));
    ASSERT_EQ(firm_->GetEqual(), 0);
    firm_->SetFieldValue("RechnNr", std::string("R-0041"));
    ASSERT_EQ(firm_->Update(), 0);
  }
  void TearDown() override {
    form_.reset();
    caller_.reset();
    firm_.reset();
    EditorWindowFixture::TearDown();
  }

  // The dialog of the invoice printing loaded on the project.
  TDocDaten& LoadHandOver(const QString& key = Key()) {
    form_.reset();
    caller_ = Open(kTableProject);
    caller_->SetIndexNumber(6);
    caller_->SetFieldValue("KEY", key.toStdString());
    EXPECT_EQ(caller_->GetEqual(), 0);
    TDocDatenServices services;
    services.Controll = &controll_;
    services.SettingsIniFile = Root() + QStringLiteral("_Werkora.ini");
    form_ = std::make_unique<TDocDaten>(std::move(services));
    EXPECT_TRUE(form_->Opened()) << AllMessages().toStdString();
    form_->LoadProject(*caller_, TDocDaten::Mode::Invoice);
    return *form_;
  }

  QString Stored(const char* field) {
    fkt_->SetPosition(projectPos_);
    EXPECT_EQ(fkt_->GetDirect(), 0);
    return projects::fields::Trimmed(*fkt_, field);
  }

  std::unique_ptr<TVAccess> firm_, caller_;
  std::unique_ptr<TDocDaten> form_;
};

TEST_F(HandOverOpenTest, TheOfferOpenInTheEditorIsNamedAndTheHandOverRefusedAtOnce) {
  editor::TPageEditor& editor = OpenActiveEditor();
  ASSERT_TRUE(editor.HasDocument());

  TDocDaten& form = LoadHandOver();
  EXPECT_TRUE(form.Refused());
  bool shown = false;
  // Should the dialog show, it is looked at and hidden, so that the run goes on.
  QTimer::singleShot(0, &form, [&form, &shown] {
    shown = form.isVisible();
    form.hide();
  });
  EXPECT_EQ(form.exec(), int(QDialog::Rejected));
  EXPECT_FALSE(shown);
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList(QStringLiteral("Das Dokument \"Angebot\" des Projekts 4711 ist im "
                                       "Dokumenten-Editor geöffnet.\nBitte schließen Sie es dort, "
                                       "bevor Sie es übergeben.")));
  EXPECT_EQ(Texts(MessageKind::Error), QStringList());
  EXPECT_EQ(Stored("KENNZ"), QString());

  // Stored and closed in the editor, the same project is handed over.
  editor.Button(QStringLiteral("TButtonSpeichern"))->click();
  ASSERT_FALSE(editor.HasDocument()) << AllMessages().toStdString();
  messages_->Clear();
  TDocDaten& again = LoadHandOver();
  EXPECT_FALSE(again.Refused());
  again.show();
  QApplication::processEvents();
  again.HeaderClicked(TDocDaten::State::Invoice);
  again.DrawNumber(QStringLiteral("RechnNr"));
  again.Speichern();
  EXPECT_FALSE(again.isVisible()) << AllMessages().toStdString();
  EXPECT_EQ(Stored("RECHNNR"), QStringLiteral("R-0042"));
  EXPECT_EQ(Stored("KENNZ"), QStringLiteral("R"));
}

// An offer made with "Ne&u" holds its new record from the first store: it is named like one opened.
TEST_F(HandOverOpenTest, ANewOfferStillOpenInTheEditorIsNamedAndTheHandOverRefusedAtOnce) {
  const QString number = QStringLiteral("5002");
  editor::TPageEditorServices services = Services();
  services.NewDocumentData = [&number](editor::TPageEditor&, TVAccess& fkt) {
    fkt.SetFieldValue("KEY", number.toStdString());
    fkt.SetFieldValue("BEZEICHN", std::string("Neubau Halle"));
    fkt.SetFieldValue("AUFEBENE", int64_t(1));
    return editor::TPageEditorServices::TNewDocumentChoice{1, false};
  };
  editor::TPageEditor& editor = NewEditor(std::move(services), QSize(900, 900));
  editor.show();
  editor.TButtonNeuanlegenClick();
  ASSERT_TRUE(editor.HasDocument()) << AllMessages().toStdString();
  ASSERT_FALSE(editor.CreationPending);
  messages_->Clear();

  TDocDaten& form = LoadHandOver(TControllKeys::LeftJustify(number, 10));
  EXPECT_TRUE(form.Refused());
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList(QStringLiteral("Das Dokument \"Angebot\" des Projekts 5002 ist im "
                                       "Dokumenten-Editor geöffnet.\nBitte schließen Sie es dort, "
                                       "bevor Sie es übergeben.")));
  EXPECT_EQ(Texts(MessageKind::Error), QStringList());
}

}  // namespace
}  // namespace editor_test
