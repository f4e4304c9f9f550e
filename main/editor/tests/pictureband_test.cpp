// The picture band on real chain files with the default layouts: its geometry kept unzoomed, the
// files it takes from the open dialog, a record it cannot place, and the corner drag that makes
// the band grow.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <memory>
#include <vector>

#include "editor/forms/EditorBandSet.h"
#include "editor/forms/PictureBand.h"
#include "editor/tests/ChainFixture.h"
#include "projectdata/core/FieldReads.h"

namespace {

using editor::TWKMoveableImage;
using editor::TWKPictureBand;
using editor_test::ChainFixture;
using projects::fields::Trimmed;
using projects::fields::Whole;

// The smallest page a band can live on: a plain widget with the band list and no layout, so a band
// keeps the place the test gives it. GetErstePos answers 0 whatever SetErstePos stored.
class TestPage : public QWidget, public editor::TWKBandPage {
 public:
  std::vector<editor::TWKCustomBand*> bands;
  // Points to the fixture's project record and does not own it; SetUp fills it before a band is
  // made.
  TVAccess* head = nullptr;
  int BandCount() const override { return int(bands.size()); }
  void AddBand(editor::TWKCustomBand* band) override { bands.push_back(band); }
  void InsertBand(int index, editor::TWKCustomBand* band) override {
    bands.insert(bands.begin() + index, band);
  }
  // Takes the band out of the list without deleting it; a band that is not listed changes nothing.
  void RemoveBand(editor::TWKCustomBand* band) override { std::erase(bands, band); }
  int GetErstePos() override { return 0; }
  void SetErstePos(int position) override { ErstePos = position; }
  TVAccess* HeadAccess() const override { return head; }
};

class PictureBandTest : public ChainFixture {
 protected:
  void SetUp() override {
    ChainFixture::SetUp();
    // A fatal assertion in the base SetUp ends only that function, so the failure has to be asked
    // for here before its records are used.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(files_.isValid());
    sizes_ = std::make_unique<print::TWKPageSizeController>(*layout_);
    page_ = std::make_unique<TestPage>();
    page_->head = project_.get();
    page_->resize(800, 1200);
    // GetDirect reads the record at the position set just before, so the head handed to the page
    // holds the project's data.
    project_->SetPosition(projectPosition_);
    ASSERT_EQ(project_->GetDirect(), 0);
    bandSet_.Pictures.Settings = &settings_;
    page_->BandSet = &bandSet_;
  }

  void TearDown() override {
    // The page goes first, while the records that it and its bands were given are still there.
    page_.reset();
    ChainFixture::TearDown();
  }

  // Makes a band on the test page: 0 gives a new band without a record, any other value loads the
  // record at that position.
  TWKPictureBand* Band(uint32_t selbst) {
    auto* band = new TWKPictureBand(page_.get(), sizes_.get());
    band->Services.ChooseFile = [this](QWidget*, const QString&, const QString&) {
      return chosen_;
    };
    // The panel has Services of its own, and ChoosePicture is called on the panel, so it needs the
    // replaced dialog as well.
    band->Image()->Services = band->Services;
    band->AssignRecord(pic_.get(), int(selbst), Key());
    band->move(0, 0);
    page_->show();
    band->show();
    return band;
  }

  // A picture file of 8 x 6 pixels in the temporary folder; its path.
  QString Picture(const QString& name, const char* format) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = files_.filePath(name);
    EXPECT_TRUE(image.save(path, format)) << name.toStdString();
    return path;
  }

  // A left-button drag on the panel from one of its points to another.
  static void Drag(TWKMoveableImage& image, QPoint from, QPoint to) {
    // The events go straight to the panel in its own coordinates. The global point is worked out
    // anew for each event, because the panel may have moved since the last one.
    const auto send = [&image](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
      QMouseEvent event(type, at, image.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(&image, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
  }

  QTemporaryDir files_;
  std::unique_ptr<print::TWKPageSizeController> sizes_;
  editor::TWKEditorBandSet bandSet_;
  std::unique_ptr<TestPage> page_;
  QString chosen_;
};

TEST_F(PictureBandTest, GeometryIsStoredUnzoomedAndShownAtTheZoom) {
  // Zoom 250 shows stored numbers one to one, so 500 doubles them: the default place (200, 1, 50,
  // 50) appears as (400, 2, 100, 100).
  sizes_->Zoom = 500;
  TWKPictureBand* band = Band(0);
  TWKMoveableImage& image = *band->Image();
  EXPECT_EQ(image.geometry(), QRect(400, 2, 100, 100)) << "the new panel's place at zoom 500";
  // Gripped in the middle, the panel moves by 98 from y 2 to 100. The next drag grips the lower
  // right corner and takes 20 off the height, 100 to 80.
  Drag(image, {10, 10}, {10, 108});
  Drag(image, {image.width() - 2, image.height() - 2}, {image.width() - 2, image.height() - 22});
  ASSERT_EQ(image.geometry(), QRect(400, 100, 100, 80));
  band->SaveBand();
  ASSERT_EQ(band->Status, 0) << messages_->Messages().size();
  const auto own = uint32_t(band->Selbst);
  ASSERT_NE(own, 0u);
  pic_->SetPosition(own);
  ASSERT_EQ(pic_->GetDirect(), 0);
  EXPECT_EQ(Trimmed(*pic_, "KZ"), "B");
  // Half of what is shown: top 100 gives 50, left 400 gives 200, width 100 gives 50 and height 80
  // gives 40.
  EXPECT_EQ(Whole(*pic_, "Pic_Top"), 50);
  EXPECT_EQ(Whole(*pic_, "Pic_Left"), 200);
  EXPECT_EQ(Whole(*pic_, "Pic_Width"), 50);
  EXPECT_EQ(Whole(*pic_, "Pic_Hight"), 40);
  // Without a picture the line holds the mark alone.
  EXPECT_EQ(Trimmed(*pic_, "LINE01"), "#");

  for (const int zoom : {500, 250}) {
    SCOPED_TRACE(zoom);
    sizes_->Zoom = zoom;
    TWKPictureBand* loaded = Band(own);
    // The factor is 2 at zoom 500 and 1 at 250, so one record has to appear as (400, 100, 100, 80)
    // and then as (200, 50, 50, 40).
    const int s = zoom / 250;
    EXPECT_EQ(loaded->Image()->geometry(), QRect(200 * s, 50 * s, 50 * s, 40 * s));
    EXPECT_FALSE(loaded->SizeChanged()) << "placing a stored picture is no change";
  }
}

TEST_F(PictureBandTest, TheDialogTakesBmpAndJpegFilesOnly) {
  const QString plan = Picture(QStringLiteral("PLAN.JPG"), "JPEG");
  const QString photo = Picture(QStringLiteral("foto.bmp"), "BMP");
  // A real, readable PNG, so its refusal rests on the kind of file and not on damaged content.
  const QString png = Picture(QStringLiteral("plan.png"), "PNG");
  struct Case {
    const char* what;
    QString chosen;
    bool taken;
  };
  const Case cases[] = {
      {"upper-case JPEG extension", plan, true},
      {"bitmap", photo, true},
      {"PNG typed in", png, false},
      {"a file that is not there", files_.filePath(QStringLiteral("fehlt.jpg")), false},
      {"cancelled", QString(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new band for each case, so a picture taken earlier cannot pass for the result of a refused
    // choice.
    TWKPictureBand* band = Band(0);
    chosen_ = c.chosen;
    band->Image()->ChoosePicture();
    EXPECT_EQ(band->Image()->PicturePath, c.taken ? c.chosen : QString());
    EXPECT_EQ(band->Image()->Bitmap().size(), c.taken ? QSize(8, 6) : QSize(0, 0));
  }
  // Neither a refused file nor a cancelled dialog brings up a message.
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(PictureBandTest, APathTooLongForTheRecordIsRefusedAndThePictureKept) {
  const QString plan = Picture(QStringLiteral("PLAN.JPG"), "JPEG");
  // The folder name alone has 80 characters, so the path exceeds the 79 allowed wherever the
  // temporary folder lies.
  const QString folder = files_.filePath(QString(80, u'b'));
  ASSERT_TRUE(QDir().mkpath(folder));
  // The size 20 x 3 differs from the 8 x 6 of the first picture, which shows below which of the
  // two the panel kept.
  QImage wide(20, 3, QImage::Format_RGB32);
  wide.fill(Qt::blue);
  const QString tooLong = folder + QStringLiteral("/weit.jpg");
  ASSERT_TRUE(wide.save(tooLong, "JPEG"));

  TWKPictureBand* band = Band(0);
  chosen_ = plan;
  band->Image()->ChoosePicture();
  ASSERT_EQ(band->Image()->PicturePath, plan);
  chosen_ = tooLong;
  band->Image()->ChoosePicture();
  EXPECT_EQ(band->Image()->PicturePath, plan);
  EXPECT_EQ(band->Image()->Bitmap().size(), QSize(8, 6));
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Der Pfad der Bilddatei ist zu lang (höchstens 79 Zeichen)."));
  band->SaveBand();
  ASSERT_EQ(band->Status, 0);
  pic_->SetPosition(uint32_t(band->Selbst));
  ASSERT_EQ(pic_->GetDirect(), 0);
  // The mark stands in front of the path and takes one character of the line itself.
  EXPECT_EQ(Trimmed(*pic_, "LINE01"), u'#' + plan);
}

TEST_F(PictureBandTest, ARecordWithoutItsMarkKeepsTheDefaultPlace) {
  const QString missing = files_.filePath(QStringLiteral("weg.jpg"));
  struct Case {
    const char* what;
    QString line;
    QRect shown;
    QString path;
  };
  // No zoom is set here, so the stored numbers appear unchanged. Without the mark the record's
  // geometry is ignored along with its path; with it, (30, 10, 60, 40) counts even though the file
  // is gone.
  const Case cases[] = {
      {"no \"#\"", missing, QRect(200, 1, 50, 50), QString()},
      {"empty", QString(), QRect(200, 1, 50, 50), QString()},
      // The stored name survives the next save, though nothing is shown.
      {"a file gone since", u'#' + missing, QRect(30, 10, 60, 40), missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t at = Add('B', {{"LINE01", c.line.toStdString()},
                                  {"Pic_Top", int64_t(10)},
                                  {"Pic_Left", int64_t(30)},
                                  {"Pic_Width", int64_t(60)},
                                  {"Pic_Hight", int64_t(40)}});
    TWKPictureBand* band = Band(at);
    EXPECT_EQ(band->Image()->geometry(), c.shown);
    EXPECT_EQ(band->Image()->PicturePath, c.path);
    EXPECT_TRUE(band->Image()->Bitmap().isNull());
    // Only the marked record has a path to keep; saving must write the same line back although no
    // bitmap was loaded.
    if (!c.path.isEmpty()) {
      band->SaveBand();
      ASSERT_EQ(band->Status, 0);
      pic_->SetPosition(at);
      ASSERT_EQ(pic_->GetDirect(), 0);
      EXPECT_EQ(Trimmed(*pic_, "LINE01"), c.line);
    }
  }
}

TEST_F(PictureBandTest, DraggingTheCornerGrowsTheBandAndLaysThePagesOutAtEveryLeave) {
  TWKPictureBand* band = Band(0);
  int changes = 0;
  band->OnBandChanged = [&changes](QObject*) { ++changes; };
  TWKMoveableImage& image = *band->Image();
  // Moves the panel by (10, 5), from (200, 1) to (210, 6), which does not count as a change of
  // size.
  Drag(image, {10, 10}, {20, 15});
  EXPECT_EQ(image.pos(), QPoint(210, 6)) << "the middle moves the panel";
  EXPECT_FALSE(band->SizeChanged());
  // Starts 2 pixels inside the corner of the 50 x 50 panel and pulls by (30, 60), giving 80 x 110.
  // The picture inside is 6 smaller each way, 74 x 104.
  Drag(image, {48, 48}, {78, 108});
  EXPECT_EQ(image.size(), QSize(80, 110));
  EXPECT_EQ(image.Picture()->size(), QSize(74, 104));
  EXPECT_EQ(band->height(), 111);
  EXPECT_TRUE(band->SizeChanged());

  // Entering and leaving by hand takes the place of the focus; the first leave stores the new band
  // and gives it its record.
  band->Activate(band);
  band->Deactivate(band);
  ASSERT_NE(band->Selbst, 0);
  EXPECT_EQ(changes, 1) << "stored and linked";
  pic_->SetPosition(uint32_t(band->Selbst));
  ASSERT_EQ(pic_->GetDirect(), 0);
  EXPECT_EQ(Whole(*pic_, "Pic_Hight"), 110);
  // Nothing is dragged any more, yet each further leave reports once again.
  for (int leave = 2; leave <= 3; ++leave) {
    band->Activate(band);
    band->Deactivate(band);
    EXPECT_EQ(changes, leave);
  }
  EXPECT_TRUE(messages_->Messages().empty());
}

}  // namespace
