// The editor's clipboard and copy buffer through the offscreen clipboard: the blocks a copy puts
// there, what a paste refuses, that a paste empties the clipboard, and the copy buffer of the
// project search inserted behind the active band.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <memory>

#include "Controll.h"
#include "MessageService.h"
#include "editor/core/PosClipboard.h"
#include "editor/forms/PosBand.h"
#include "editor/tests/EditorWindowFixture.h"
#include "projectdata/core/EditorState.h"
#include "report/core/WKFormController.h"

namespace editor_test {
namespace {

using editor::TPageEditor;
using editor::TWKPosBand;

TEST(ClipboardBlocks, TextLinesEndInCrLfAndTheFormatInNul) {
  // Each text line takes CR LF, the last one too. In the format block each of the two 10-byte
  // lines takes a NUL and one more closes the block: 11 + 11 + 1 = 23 bytes. The length is passed
  // explicitly because the literal would otherwise end at its first NUL.
  const QStringList lines = {"WRP;1;010;", "WRP;2;020;"};
  EXPECT_EQ(editor::ClipboardTextBlock(lines), QByteArray("WRP;1;010;\r\nWRP;2;020;\r\n"));
  EXPECT_EQ(editor::ClipboardFormatBlock(lines), QByteArray("WRP;1;010;\0WRP;2;020;\0\0", 23));
  // Splitting accepts CR LF as well as a bare LF and drops the empty line between the two records.
  EXPECT_EQ(editor::ClipboardLines("WRL;0;01;\r\n\r\nWRT;0;01.02;\n"),
            QStringList({"WRL;0;01;", "WRT;0;01.02;"}));
  // The kind is the third character of the line; the number is the third field, and what follows
  // it, here the "x", is not part of it.
  EXPECT_EQ(editor::ClipboardLineKind("WRT;0;01.02;"), u'T');
  EXPECT_EQ(editor::ClipboardLineNumber("WRT;0;01.02;x"), "01.02");
}

class ClipboardTest : public EditorWindowFixture {
 protected:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    // A fatal failure in the base SetUp returns from that function only, so it is checked here
    // before the window and data members are used.
    if (HasFatalFailure()) return;
    projectPos_ = AddProject(QString(kProjectNo), 1, 1);
    // The clipboard belongs to the application, not to the test, so content from an earlier test
    // could otherwise be pasted here.
    QGuiApplication::clipboard()->clear();
  }
  void TearDown() override {
    QGuiApplication::clipboard()->clear();
    // The copy buffer and the source project number in the shared editor state are emptied before
    // the base class takes its objects down, so that a later test does not start with a pending
    // copy.
    controll_.CopyList.clear();
    projects::Editor().LetzteQuellKommNr.clear();
    EditorWindowFixture::TearDown();
  }

  // Puts lines on the clipboard, with or without the positions format.
  static void Put(const QStringList& lines, bool withFormat) {
    auto data = editor::ClipboardData(lines);
    // Removes just the positions format; the text block stays, so a refused paste cannot be put
    // down to an empty clipboard.
    if (!withFormat) data->removeFormat(editor::kPositionsFormat);
    // The clipboard takes ownership of the mime data, hence release() instead of get().
    QGuiApplication::clipboard()->setMimeData(data.release());
  }
  static bool ClipboardHasFormat() {
    return editor::HasPositionsFormat(QGuiApplication::clipboard()->mimeData());
  }

  // The open project's chain: trimmed numbers from `ERSTEPOS` on.
  QStringList Numbers() {
    // The head record is read again by its position, because a paste may have changed the first
    // record of the chain since the last read.
    fkt_->SetPosition(projectPos_);
    EXPECT_EQ(fkt_->GetDirect(), 0);
    QStringList numbers;
    int64_t at = std::get<int64_t>(fkt_->FieldValue("ERSTEPOS"));
    // A chain ends at 0. The limit of 50 steps makes a chain linked into a ring fail in the
    // comparison instead of hanging the test.
    for (int guard = 0; at != 0 && guard < 50; ++guard) {
      TVAccess& r = Read(uint32_t(at));
      // Kind and number joined, so position 1 reads "P1" and a lot without a number just "L".
      numbers << QString::fromStdString(r.FieldText("KZ")).trimmed() +
                     QString::fromStdString(r.FieldText("POSNR")).trimmed();
      at = std::get<int64_t>(r.FieldValue("NAECHST"));
    }
    return numbers;
  }

  // Opens the editor on page 1 with the first record of the chain active, which is where a paste
  // goes unless the test activates another band. The messages are cleared last, so a test sees
  // those of its own action alone.
  TPageEditor& Editor(const std::vector<uint32_t>& chain) {
    TPageEditor& editor = OpenActiveEditor();
    editor.MakePage(1, false);
    editor.SetActiveBandOfs(int(chain.front()));
    messages_->Clear();
    return editor;
  }
};

// Both refusals must leave the chain of two positions as it was. ClipboardAction takes 0 to copy,
// 1 to paste and 2 to insert the copy buffer.
TEST_F(ClipboardTest, PasteRefusals) {
  struct Case {
    const char* name;
    bool manual;
    bool withFormat;
    QString message;
  };
  // Each case breaks one condition and meets the other: the manual one has the format, the one
  // without the format numbers automatically. That ties each message to its cause.
  const Case cases[] = {
      {"manual numbering", true, true, "Einfügen bei manueller Nummernvergabe nicht möglich."},
      {"no format", false, false, "Es wurden keine Positionen zum Einfügen gefunden."},
  };
  const std::vector<uint32_t> chain = AddPositionChain(2);
  TPageEditor& editor = Editor(chain);
  for (const Case& c : cases) {
    messages_->Clear();
    editor.PageSizeController()->AutoNumber = !c.manual;
    Put({"WRP;0;9;1;5;St;Neu;;"}, c.withFormat);
    editor.ClipboardAction(1);
    EXPECT_TRUE(AllMessages().contains(c.message)) << c.name << AllMessages().toStdString();
    EXPECT_EQ(Numbers(), QStringList({"P1", "P2"})) << c.name;
    // A refused paste does not empty the clipboard, so under manual numbering the positions format
    // is still there afterwards.
    EXPECT_EQ(ClipboardHasFormat(), c.withFormat) << c.name << ": the clipboard stays";
  }
}

TEST_F(ClipboardTest, APasteInsertsTheLinesAndEmptiesTheClipboard) {
  const std::vector<uint32_t> chain = AddPositionChain(2);
  TPageEditor& editor = Editor(chain);
  Put({"WRP;0;9;2;5;St;Neu;;"}, true);
  editor.ClipboardAction(1);
  // Unlike a refusal, a paste that went through takes the data off the clipboard, so the same
  // lines cannot be pasted twice.
  EXPECT_FALSE(ClipboardHasFormat());
  const QStringList numbers = Numbers();
  // Two positions and one pasted line give three records. The assertion stops here because front()
  // below needs a list that is not empty.
  ASSERT_EQ(numbers.size(), 3) << AllMessages().toStdString();
  EXPECT_EQ(numbers.front(), "P1");
}

// Several lines pasted onto a band inside the page go behind it, one after the other, and not
// behind the page's last band.
TEST_F(ClipboardTest, APasteGoesBehindTheActiveBandInsideThePage) {
  const std::vector<uint32_t> chain = AddPositionChain(6);
  TPageEditor& editor = Editor(chain);
  // Replaces the first record, which Editor() activated, by the second of six, so that the place
  // behind the active band differs from both ends of the page.
  editor.SetActiveBandOfs(int(chain[1]));
  Put({"WRP;0;9;2;5;St;Erste;;", "WRP;0;9;3;5;St;Zweite;;"}, true);
  editor.ClipboardAction(1);
  // The chain is walked here by designation instead of number: a running number would not tell the
  // pasted records from the ones that were there before.
  fkt_->SetPosition(projectPos_);
  ASSERT_EQ(fkt_->GetDirect(), 0);
  QStringList texts;
  int64_t at = std::get<int64_t>(fkt_->FieldValue("ERSTEPOS"));
  for (int guard = 0; at != 0 && guard < 50; ++guard) {
    TVAccess& r = Read(uint32_t(at));
    texts << QString::fromStdString(r.FieldText("POSBEZ1")).trimmed();
    at = std::get<int64_t>(r.FieldValue("NAECHST"));
  }
  // Two old records, the two pasted ones in clipboard order, then the remaining four: 6 + 2 = 8.
  // Pasting each line directly behind the same active band would give "Zweite" before "Erste".
  EXPECT_EQ(texts, QStringList({"Position", "Position", "Erste", "Zweite", "Position", "Position",
                                "Position", "Position"}))
      << AllMessages().toStdString();
}

TEST_F(ClipboardTest, LotAndTitleDuplicatesAreNotPasted) {
  std::vector<uint32_t> chain = AddPositionChain(1);
  // Adds a lot 07 and a title 4.2 to the one position, so that the pasted lines below meet numbers
  // already taken.
  for (const auto& [kz, lot, title] : {std::tuple{"L", "07", ""}, std::tuple{"T", "01", "4.2"}}) {
    pos_->Clear();
    pos_->SetFieldValue("KOMMNR", Key().toStdString());
    pos_->SetFieldValue("KZ", std::string(kz));
    pos_->SetFieldValue("LOSNR", std::string(lot));
    pos_->SetFieldValue("TITELNR", TControllKeys::JustifyKey(title, 10).toStdString());
    ASSERT_EQ(pos_->Insert(), 0);
    chain.push_back(pos_->Position());
  }
  // The new records are linked before the editor opens, since it is the chain, not the order in
  // the file, that makes them part of the document.
  LinkChain(chain);
  TPageEditor& editor = Editor(chain);

  Put({"WRL;0;07;;;;Los;;"}, true);
  editor.ClipboardAction(1);
  EXPECT_TRUE(AllMessages().contains("Die Losnummer \"07\" ist bereits vorhanden."))
      << AllMessages().toStdString();

  messages_->Clear();
  // The answer has to be queued before the paste, which asks its question while it runs. No means
  // that the title is not taken over under an intermediate number.
  messages_->QueueAnswer(MessageAnswer::No);
  Put({"WRT;0;4.2;;;;Titel;;"}, true);
  editor.SetActiveBandOfs(int(chain.front()));
  editor.ClipboardAction(1);
  EXPECT_TRUE(AllMessages().contains("Titel mit Zwischennummer übernehmen?"))
      << AllMessages().toStdString();
  // Position, lot and title from the setup: neither the duplicate lot nor the declined title has
  // joined the chain.
  EXPECT_EQ(Numbers().size(), 3);
}

TEST_F(ClipboardTest, CopyingNeedsAMarkedPositionAndPutsBothBlocks) {
  const std::vector<uint32_t> chain = AddPositionChain(2);
  TPageEditor& editor = Editor(chain);
  // Without a mark the copy shows its message and leaves the clipboard empty; the active band
  // alone does not count as marked.
  editor.ClipboardAction(0);
  EXPECT_TRUE(AllMessages().contains("Es wurden keine Positionen markiert."));
  EXPECT_FALSE(ClipboardHasFormat());

  std::vector<TWKPosBand*> bands = BandsOf<TWKPosBand>();
  ASSERT_EQ(bands.size(), 2u);
  bands[1]->ToggleMark();
  editor.ClipboardAction(0);
  ASSERT_TRUE(ClipboardHasFormat());
  // The copy takes the mark off again, so a second copy would not repeat the band by accident.
  EXPECT_FALSE(bands[1]->Marked());
  const QStringList lines =
      editor::ClipboardLines(QGuiApplication::clipboard()->mimeData()->text());
  ASSERT_EQ(lines.size(), 1);
  // The line carries the record's position in the file as its second field and the trimmed number
  // as its third, here that of the second record.
  EXPECT_TRUE(lines[0].startsWith("WRP;" + QString::number(chain[1]) + ";2;"))
      << lines[0].toStdString();
}

TEST_F(ClipboardTest, TheCopyBufferGoesBehindTheActiveBand) {
  const std::vector<uint32_t> chain = AddPositionChain(3);
  // A position of another project to copy.
  pos_->Clear();
  // The source record is filed under project 0815 and is not linked into any chain; the buffer
  // finds it by its file position alone.
  pos_->SetFieldValue("KOMMNR", TControllKeys::LeftJustify("0815", 10).toStdString());
  pos_->SetFieldValue("KZ", std::string("P"));
  pos_->SetFieldValue("LOSNR", std::string("05"));
  pos_->SetFieldValue("POSNR", TControllKeys::JustifyKey("77", 10).toStdString());
  ASSERT_EQ(pos_->Insert(), 0);
  const uint32_t source = pos_->Position();
  // The buffer entries hold no project, so the number of the source project travels separately in
  // the editor state.
  projects::Editor().LetzteQuellKommNr = "0815";

  TPageEditor& editor = Editor(chain);
  controll_.CopyList = {"P;" + QString::number(source)};
  editor.ClipboardAction(2);

  // The inserted buffer is emptied, and the copy takes a number of the open document: the source's
  // 77 does not appear among the four running numbers.
  EXPECT_TRUE(controll_.CopyList.isEmpty());
  EXPECT_EQ(Numbers(), QStringList({"P1", "P2", "P3", "P4"})) << AllMessages().toStdString();
}

}  // namespace
}  // namespace editor_test
