// The continuation band of a long text on a later page: where its piece starts, the piece cut from
// the stored text and put back behind the unchanged beginning, the fit to the page and the layout
// it needs; on real chain and text files with the default layouts.

#include <gtest/gtest.h>

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>
#include <vector>

#include "TextStore.h"
#include "WKRichEdit.h"
#include "editor/core/TextBands.h"
#include "editor/core/WKStreamController.h"
#include "editor/forms/BandRegistry.h"
#include "editor/forms/LangtextBand.h"
#include "editor/tests/ChainFixture.h"
#include "report/core/WKFormController.h"
#include "report/core/WKLabel.h"

namespace {

using editor::LangtextPieceStart;
using editor::TWKLangtextBand;
using editor::TWKTextLine;
using editor_test::ChainFixture;

TEST(LangtextPieceStartTest, LinesBeforeTheOffsetBelongToEarlierPages) {
  // Three lines of 17 starting at 0, 12 and 25; the text ends at 37.
  const std::vector<TWKTextLine> three = {{0, 11, 17}, {12, 12, 17}, {25, 12, 17}};
  const std::vector<TWKTextLine> wrapped = {{0, 20, 17}, {20, 20, 17}, {40, 5, 17}};
  struct Case {
    const char* name;
    const std::vector<TWKTextLine>& lines;
    int offset;
    int start;
  };
  const Case cases[] = {
      // After two lines y is 34, which is not below 50 - 16.
      {"two of three lines", three, 50, 25}, {"one line", three, 17, 12},
      {"every line", three, 52, 37},         {"no line measured: the last line", three, 16, 25},
      {"wrapped lines", wrapped, 40, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LangtextPieceStart(c.lines, c.offset, 37), c.start);
  }
  EXPECT_EQ(LangtextPieceStart({}, 50, 0), 0);
}

// A layout whose bands "Vortext" and "Langtext" have the text element only in the band named.
std::unique_ptr<print::TWKLayoutForm> TextLayout(const char* roleWithElement) {
  auto form = std::make_unique<print::TWKLayoutForm>();
  print::TWKQuickRep& report = form->AddReport(QStringLiteral("Report"));
  for (const char* role : {"Vortext", "Langtext"}) {
    auto& band = form->AddBand<print::TQRBand>(report, QStringLiteral("Band") + role);
    band.Hint = QLatin1String(role);
    band.BandType = print::TQRBandType::rbDetail;
    band.size = {5, 0, 0, 180};
    auto& text = form->AddElement<print::TWKRichText>(band, QStringLiteral("Rich") + role);
    text.VarName = QLatin1String(qstrcmp(role, roleWithElement) == 0 ? "TxtTextZeile" : "Zeile");
    text.size = {4.5, 20, 0.5, 150};
  }
  return form;
}

class LangtextBandTest : public ChainFixture {
 protected:
  void SetUp() override {
    ChainFixture::SetUp();
    if (HasFatalFailure()) return;
    sizes_ = std::make_unique<print::TWKPageSizeController>(*layout_);
    page_.resize(800, 1200);
    // Characters 14 pixels high: 17 to a line.
    points_ = 14.0 * 72 / QWidget().logicalDpiY();
  }

  // The page-size controller of a layout with the text element in roleWithElement only.
  print::TWKPageSizeController* CodedSizes(const char* roleWithElement) {
    codedLayout_ = std::make_unique<print::TWKFormController>(settings_, CurrentMessageService());
    EXPECT_TRUE(codedLayout_->UseLayout(TextLayout(roleWithElement)));
    codedSizes_ = std::make_unique<print::TWKPageSizeController>(*codedLayout_);
    return codedSizes_.get();
  }

  // Where a variant's text is stored: the chain record, its view, the text kind and keys.
  struct Place {
    bool textVariant = false;
    uint32_t record = 0;
    QString kind, losNr, titelNr, posNr;
    // The rich text of a text band is stored under its chain position alone.
    QString RichLos() const { return textVariant ? QString() : losNr; }
    QString RichTitel() const { return textVariant ? QString() : titelNr; }
    QString RichPos() const { return textVariant ? QString::number(record) : posNr; }
  };

  Place MakeRecord(bool textVariant) {
    Place place;
    place.textVariant = textVariant;
    place.kind = textVariant ? QStringLiteral("T") : QStringLiteral("L");
    place.losNr = QStringLiteral("01");
    place.titelNr = QStringLiteral("02");
    place.record = Add(textVariant ? 'X' : 'P', {{"KENNUNG", place.kind.toStdString()},
                                                 {"LOSNR", place.losNr.toStdString()},
                                                 {"TITELNR", place.titelNr.toStdString()}});
    Link({place.record});
    place.posNr = QString::fromStdString(Read(place.record).FieldText("POSNR"));
    return place;
  }

  // Stores lines as the text of place, rich and plain, in characters 14 pixels high.
  void Store(const Place& place, const QStringList& lines) {
    QTextDocument doc;
    doc.setPlainText(lines.join(u'\n'));
    QTextCursor all(&doc);
    all.select(QTextCursor::Document);
    QTextCharFormat size;
    size.setFontPointSize(points_);
    all.mergeCharFormat(size);
    TextStore store;
    ASSERT_TRUE(store.SaveRTFText(*pxn_, place.kind, place.RichLos(), place.RichTitel(),
                                  place.RichPos(), Key(), doc));
    ASSERT_TRUE(store.SavePlainText(false, *ptx_, place.kind, place.losNr, place.titelNr,
                                    place.posNr, Key(), doc));
  }

  QString Rich(const Place& place, QTextDocument& doc) {
    TextStore().LoadRTFText(*pxn_, place.kind, place.RichLos(), place.RichTitel(), place.RichPos(),
                            Key(), doc);
    return doc.toPlainText();
  }
  QString Plain(const Place& place) {
    QTextDocument doc;
    TextStore().LoadPlainText(*ptx_, place.kind, place.losNr, place.titelNr, place.posNr, Key(),
                              doc);
    return doc.toPlainText();
  }

  // The band of the piece at pieceOffset, at the top of its page.
  TWKLangtextBand* Piece(const Place& place, print::TWKPageSizeController* sizes, int pieceOffset) {
    auto* band = new TWKLangtextBand(&page_, place.textVariant, sizes);
    editor::TWKLayoutRecord record;
    record.bandType = place.textVariant ? editor::btTextContinued : editor::btPositionContinued;
    record.chainPosition = int32_t(place.record);
    record.top = 100;
    record.pieceOffset = pieceOffset;
    band->LoadPiece(place.textVariant ? pic_.get() : pos_.get(), record, Key(), pxn_.get(),
                    ptx_.get());
    return band;
  }

  static void Append(TWKLangtextBand& band, const QString& text) {
    QTextCursor end(band.TextEdit()->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
  }

  std::unique_ptr<print::TWKPageSizeController> sizes_;
  std::unique_ptr<print::TWKFormController> codedLayout_;
  std::unique_ptr<print::TWKPageSizeController> codedSizes_;
  QWidget page_;
  double points_ = 10.5;
};

const QStringList kThreeLines = {QStringLiteral("Erste Zeile"), QStringLiteral("Zweite Zeile"),
                                 QStringLiteral("Dritte Zeile")};

TEST_F(LangtextBandTest, APieceShowsTheRestAndIsSavedBehindTheUnchangedBeginning) {
  for (const bool textVariant : {true, false}) {
    SCOPED_TRACE(textVariant ? "text" : "position long text");
    ResetChain();
    const Place place = MakeRecord(textVariant);
    ASSERT_NO_FATAL_FAILURE(Store(place, kThreeLines));
    TWKLangtextBand* band = Piece(place, sizes_.get(), 50);
    ASSERT_NE(band->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_EQ(band->TextLines(), QStringList{QStringLiteral("Dritte Zeile")});
    EXPECT_EQ(band->PieceStart(), QStringLiteral("Erste Zeile\nZweite Zeile\n").size());
    EXPECT_FALSE(band->Changed);
    EXPECT_EQ(band->Access, textVariant ? pic_.get() : pos_.get());

    Append(*band, QStringLiteral(", geändert\nVierte Zeile"));
    EXPECT_TRUE(band->Changed);
    band->SaveBand();
    EXPECT_EQ(band->Status, 0);
    EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();

    const QString whole =
        QStringLiteral("Erste Zeile\nZweite Zeile\nDritte Zeile, geändert\nVierte Zeile");
    QTextDocument rich;
    EXPECT_EQ(Rich(place, rich), whole);
    // The beginning keeps its characters' size too.
    EXPECT_DOUBLE_EQ(rich.begin().begin().fragment().charFormat().fontPointSize(), points_);
    EXPECT_EQ(Plain(place), whole);
    // The band shows its piece again and keeps the height its field asked for in the record.
    EXPECT_EQ(band->TextLines(), (QStringList{QStringLiteral("Dritte Zeile, geändert"),
                                              QStringLiteral("Vierte Zeile")}));
    const int height = editor::ReadTextHeight(Read(place.record));
    EXPECT_GT(height, 0);
    EXPECT_EQ(height, band->TextEdit()->RequestedRect().bottom());
    delete band;
  }
}

TEST_F(LangtextBandTest, AnUnchangedPieceIsNotStored) {
  const Place place = MakeRecord(true);
  ASSERT_NO_FATAL_FAILURE(Store(place, kThreeLines));
  TWKLangtextBand* band = Piece(place, sizes_.get(), 50);
  // Another hand stores a text meanwhile: a save without an edit leaves it.
  ASSERT_NO_FATAL_FAILURE(Store(place, {QStringLiteral("Neu")}));
  band->SaveBand();
  EXPECT_EQ(Plain(place), "Neu");
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(LangtextBandTest, WhatWouldChangeTheBeginningIsNotStoredAndSaysSo) {
  struct Case {
    const char* name;
    QString appended;
    // The stored text as another hand changed it behind the band's back; empty: unchanged.
    QStringList elsewhere;
    QString stored;
  };
  const Case cases[] = {
      // Rich text has no control characters: the piece's copy comes out shorter.
      {"a piece that cannot be copied",
       QStringLiteral(" mit \x01 Steuerzeichen"),
       {},
       kThreeLines.join(u'\n')},
      {"a beginning changed elsewhere",
       QStringLiteral(", geändert"),
       {QStringLiteral("Andere Zeile"), QStringLiteral("Zweite Zeile"),
        QStringLiteral("Dritte Zeile")},
       QStringLiteral("Andere Zeile\nZweite Zeile\nDritte Zeile")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetChain();
    const Place place = MakeRecord(true);
    ASSERT_NO_FATAL_FAILURE(Store(place, kThreeLines));
    TWKLangtextBand* band = Piece(place, sizes_.get(), 50);
    if (!c.elsewhere.isEmpty()) {
      ASSERT_NO_FATAL_FAILURE(Store(place, c.elsewhere));
    }
    Append(*band, c.appended);
    band->SaveBand();
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
    EXPECT_EQ(messages_->Messages()[0].text,
              QStringLiteral("Der Text konnte nicht gespeichert werden.\r\nDer gespeicherte Text "
                             "bleibt unverändert."));
    QTextDocument rich;
    EXPECT_EQ(Rich(place, rich), c.stored);
    EXPECT_EQ(Plain(place), c.stored);
    // The edit stays in the field for another try.
    EXPECT_EQ(band->TextEdit()->toPlainText(), QStringLiteral("Dritte Zeile") + c.appended);
    EXPECT_TRUE(band->Changed);
    delete band;
  }
}

TEST_F(LangtextBandTest, WithoutTheTextElementOfItsLayoutBandTheBandIsRed) {
  struct Case {
    bool textVariant;
    const char* roleWithElement;
    bool red;
  };
  const Case cases[] = {{true, "Vortext", false},
                        {true, "Langtext", true},
                        {false, "Langtext", false},
                        {false, "Vortext", true}};
  const QString hint = QStringLiteral("Formularfehler. Bitte prüfen Sie das Formular.");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.textVariant ? "text, " : "long text, ") + c.roleWithElement);
    TWKLangtextBand band(&page_, c.textVariant, CodedSizes(c.roleWithElement));
    ASSERT_TRUE(band.TextEdit());
    EXPECT_EQ(band.palette().color(QPalette::Window) == QColor(Qt::red), c.red);
    EXPECT_EQ(band.toolTip() == hint, c.red);
    EXPECT_EQ(band.TextEdit()->toolTip(),
              c.red ? hint : QStringLiteral("Textfunktionen = rechte Maustaste!"));
  }
}

TEST_F(LangtextBandTest, TheFieldFollowsItsTextToThePageBottomThenScrolls) {
  const int body = sizes_->BodyHeight();
  struct Case {
    const char* name;
    int top, requested;
    int field;
    bool scroll;
    bool error;
  };
  const Case cases[] = {
      {"fits", 100, 60, 60, false, false},
      {"past the page", body - 100, 400, 95, true, false},
      {"no room left", body, 60, 0, true, true},
  };
  const Place place = MakeRecord(true);
  ASSERT_NO_FATAL_FAILURE(Store(place, kThreeLines));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_->Clear();
    TWKLangtextBand* band = Piece(place, sizes_.get(), 0);
    band->move(0, c.top);
    band->FitHeight(c.requested);
    EXPECT_EQ(band->TextEdit()->height(), c.field);
    EXPECT_EQ(band->TextEdit()->ScrollMode, c.scroll);
    if (!c.error) {
      EXPECT_EQ(band->height(), std::min(c.field + 5, body - c.top));
    }
    ASSERT_EQ(messages_->Messages().size(), c.error ? 1u : 0u) << AllMessages().toStdString();
    if (c.error) {
      EXPECT_EQ(
          messages_->Messages()[0].text,
          QStringLiteral("Es ist ein Problem aufgetreten.\r\nHöhe des Langtextes fehlerhaft."));
    }
    delete band;
  }
}

class CountingKeys : public editor::TWKBandKeyHandler {
 public:
  void FormKeyDown(QObject*, int& key, Qt::KeyboardModifiers) override { keys.push_back(key); }
  std::vector<int> keys;
};

TEST_F(LangtextBandTest, AKeyReachesTheEditorOnceAndTellsWhereTheCaretIs) {
  const Place place = MakeRecord(true);
  ASSERT_NO_FATAL_FAILURE(Store(place, kThreeLines));
  TWKLangtextBand* band = Piece(place, sizes_.get(), 17);
  CountingKeys keys;
  band->KeyHandler = &keys;
  std::vector<QPoint> carets;
  band->OnCurMoved = [&](TWKLangtextBand& sender, QPoint caret) {
    EXPECT_EQ(&sender, band);
    carets.push_back(caret);
  };
  QTest::keyClick(band->TextEdit(), Qt::Key_End);
  QTest::keyClick(band->TextEdit(), Qt::Key_PageDown);
  EXPECT_EQ(keys.keys, std::vector<int>{Qt::Key_PageDown});
  ASSERT_EQ(carets.size(), 2u);
  EXPECT_EQ(carets.back(), QPoint(QStringLiteral("Zweite Zeile").size(), 0));
  delete band;
}

TEST_F(LangtextBandTest, TheRegistryBuildsBothKindsOfPieceOnTheirViews) {
  editor::RegisterLangtextBands();
  const Place text = MakeRecord(true);
  ASSERT_NO_FATAL_FAILURE(Store(text, kThreeLines));
  editor::TWKBandContext context;
  context.page = &page_;
  context.pageSizes = sizes_.get();
  context.POS_Erf = pos_.get();
  context.POSTXT_Erf = pic_.get();
  context.POSTXTRTF = pxn_.get();
  context.PTX_ERF = ptx_.get();
  context.DocKey = Key();
  for (const auto type : {editor::btTextContinued, editor::btPositionContinued}) {
    SCOPED_TRACE(int(type));
    editor::TWKLayoutRecord record;
    record.bandType = uint8_t(type);
    record.chainPosition = int32_t(text.record);
    record.pieceOffset = 50;
    std::unique_ptr<editor::TWKCustomBand> built(editor::BandRegistry().Build(context, record));
    auto* band = dynamic_cast<TWKLangtextBand*>(built.get());
    ASSERT_TRUE(band);
    EXPECT_EQ(band->Kind, u'X');
    EXPECT_EQ(band->TextVariant(), type == editor::btTextContinued);
    EXPECT_EQ(band->Access, type == editor::btTextContinued ? pic_.get() : pos_.get());
    EXPECT_EQ(band->Selbst, int(text.record));
  }
}

}  // namespace
