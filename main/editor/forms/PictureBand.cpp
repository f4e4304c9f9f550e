/*
 * Shows a picture on the page in a panel the user can drag and resize, and keeps its file name and
 * place in the band's record. units_ holds the place independent of zoom: PlaceImage derives the
 * panel's geometry from it, and only a drag is converted back, in eventFilter. A new height
 * travels from the panel through OnSizeChanged to the band, which remembers it and reports a
 * change when it is left. AssignRecord loads an existing picture, and SaveBand either links a new
 * record or updates the one that was read.
 */
#include "editor/forms/PictureBand.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <cmath>

#include "Controll.h"
#include "MessageService.h"
#include "VAccess.h"
#include "editor/core/WKStreamController.h"
#include "editor/forms/BandRegistry.h"
#include "editor/forms/EditorBandSet.h"
#include "editor/forms/PosBand.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/ReportFonts.h"
#include "report/core/WKFormController.h"

namespace editor {

namespace {

const QString kCaption = QStringLiteral("Werkora");
// The open dialog's filter: the two kinds the band loads.
const QString kFilter = QStringLiteral("Bilder (*.BMP *.JPG *.bmp *.jpg)");
// Where a band waits until the page lays it out.
constexpr int kParkedTop = 2000;
// The grip square in the panel's lower right corner.
constexpr int kGrip = 5;
// The picture inside the panel's border.
constexpr int kBorder = 2;
// What the panel's width and height lose to the border on both sides together: a panel 50 wide
// holds a picture 44 wide.
constexpr int kBorders = 6;

// Days counted from 30 December 1899, the day number stored in TDATUM: 1 January 1900 gives 2.
int TodayNumber() {
  return int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

// The reader's format for a picture file; empty for a kind the band does not load.
QByteArray PictureFormat(const QString& path) {
  // The case of the suffix does not matter, but its spelling does: "A.JPG" is accepted, "a.jpeg"
  // is not.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == u"bmp") return QByteArrayLiteral("bmp");
  if (suffix == u"jpg") return QByteArrayLiteral("jpeg");
  return {};
}

// Settings given with the services win over those of the band set. The result may be null, so
// callers have to test it.
const TControllSettings* SettingsOf(const TWKPictureServices& services,
                                    const TWKEditorBandSet* set) {
  if (services.Settings) return services.Settings;
  return set ? set->PosBands.Controll : nullptr;
}

int Scaled(int value, double factor) {
  return int(std::lround(value * factor));
}

// Rounding does not always survive the way there and back: at factor 0.5 a value of 25 is shown as
// 13 and comes back as 26. That is why units_ is not read back from the panel after mere zooming.
// A factor of 0 or less returns the value unchanged.
int Unscaled(int value, double factor) {
  return factor > 0 ? int(std::lround(value / factor)) : value;
}

}  // namespace

// ---- TWKMoveableImage

TWKMoveableImage::TWKMoveableImage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MoveableImage"));
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::white);
  setPalette(colours);
  setFocusPolicy(Qt::ClickFocus);
  setGeometry(0, 0, 50, 50);
  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("Picture"));
  picture_->setScaledContents(true);
  // The panel takes the picture's clicks itself: the grip lies in the border around it.
  picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
  picture_->setGeometry(kBorder, kBorder, 45, 45);
}

// Replaces the picture only once the file has been read; after a failure the old one stays. A
// missing file or another kind is refused silently, an unreadable one with a message. PicturePath
// is left to the caller, because AssignRecord keeps the name even when loading fails.
bool TWKMoveableImage::LoadPicture(const QString& path) {
  const QByteArray format = PictureFormat(path);
  if (format.isEmpty() || !QFileInfo::exists(path)) return false;
  QImageReader reader(path, format);
  QImage image = reader.read();
  if (image.isNull()) {
    CurrentMessageService().Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Die Bilddatei konnte nicht gelesen werden:\r\n") + path);
    return false;
  }
  bitmap_ = std::move(image);
  picture_->setPixmap(QPixmap::fromImage(bitmap_));
  return true;
}

// Lets the user pick a file and takes it over only if it exists, is of a kind the band loads and
// has a path short enough for the record. Cancelling returns an empty name and changes nothing.
void TWKMoveableImage::ChoosePicture() {
  const TControllSettings* settings = SettingsOf(Services, BandSetOf(this));
  const QString folder = settings ? settings->GetFirmPath(8) : QString();
  const QString chosen = Services.ChooseFile
                             ? Services.ChooseFile(this, folder, kFilter)
                             : QFileDialog::getOpenFileName(this, QString(), folder, kFilter);
  // The dialog may have moved the current folder; the program works from its root.
  if (settings && !settings->Environment().RootDir.isEmpty())
    QDir::setCurrent(settings->Environment().RootDir);
  if (chosen.isEmpty() || !QFileInfo::exists(chosen)) return;
  if (PictureFormat(chosen).isEmpty()) return;
  if (chosen.size() > kMaxPicturePath) {
    // Cut, the record would name another file.
    CurrentMessageService().Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Der Pfad der Bilddatei ist zu lang (höchstens 79 Zeichen)."));
    return;
  }
  // The name follows a successful load, so that picture and stored path do not drift apart after a
  // failed choice.
  if (LoadPicture(chosen)) PicturePath = chosen;
}

// Just remembers the colour and asks for a repaint; paintEvent does the drawing. Black gives the
// dashed frame of the active picture, another colour a solid line.
void TWKMoveableImage::DrawFrame(const QColor& colour) {
  frame_ = colour;
  update();
}

void TWKMoveableImage::Focus() {
  // Keyboard focus goes on to the band, and the panel's own focusOutEvent turns the frame white.
  // Black therefore has to be set after that, or the active picture would lose its dashed frame.
  if (QWidget* band = parentWidget()) band->setFocus();
  DrawFrame(Qt::black);
}

void TWKMoveableImage::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  Focus();
}

void TWKMoveableImage::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  DrawFrame(Qt::white);
}

void TWKMoveableImage::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  painter.setPen(QPen(frame_, 1, frame_ == QColor(Qt::black) ? Qt::DashLine : Qt::SolidLine));
  painter.setBrush(Qt::NoBrush);
  const int w = width();
  const int h = height();
  painter.drawRect(QRect(QPoint(0, 0), QPoint(w - 1, h - 1)));
  painter.drawRect(QRect(QPoint(w - kGrip + 1, h - kGrip + 1), QPoint(w - 1, h - 1)));
}

void TWKMoveableImage::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  Focus();
  const QPoint at = event->position().toPoint();
  dragging_ = true;
  start_ = at;
  const int w = width();
  const int h = height();
  // The grip covers the last four pixels in each direction: on a panel 50 by 50 a press at (46,
  // 46) resizes, one at (45, 46) moves.
  if (at.x() > w - kGrip && at.x() < w && at.y() < h && at.y() > h - kGrip) {
    mode_ = DragMode::Resize;
    startHeight_ = h;
    startWidth_ = w;
    setCursor(Qt::SizeFDiagCursor);
  } else {
    mode_ = DragMode::Move;
    setCursor(Qt::SizeAllCursor);
  }
}

void TWKMoveableImage::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return QWidget::mouseMoveEvent(event);
  const QPoint at = event->position().toPoint();
  if (mode_ == DragMode::Move) {
    // Mouse positions are relative to the panel, which travels with the pointer. Adding the
    // distance from start_ to the current place keeps the grabbed point under the mouse.
    move(at.x() + x() - start_.x(), at.y() + y() - start_.y());
  } else {
    // The upper left corner stays put, so the distance from start_ is the growth: a panel 50 wide,
    // grabbed at 48 and dragged to 68, becomes 70 wide. The lower limit of 7 leaves one pixel of
    // picture, so the panel cannot vanish or turn inside out.
    resize(std::max(kBorders + 1, at.x() + startWidth_ - start_.x()),
           std::max(kBorders + 1, at.y() + startHeight_ - start_.y()));
  }
  DrawFrame(Qt::black);
}

void TWKMoveableImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && dragging_) {
    dragging_ = false;
    unsetCursor();
  }
  QWidget::mouseReleaseEvent(event);
}

void TWKMoveableImage::mouseDoubleClickEvent(QMouseEvent* event) {
  // The drag ends before the file dialog opens, so movement during or after it cannot shift the
  // panel.
  dragging_ = false;
  unsetCursor();
  if (event->button() == Qt::LeftButton) ChoosePicture();
}

void TWKMoveableImage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The picture still has its old size here, which is how a change of height is recognised;
  // resizing it first would hide the change. Going from 50 to 60 compares 60 with 44 + 6 and
  // reports it, while a change of width alone is not reported.
  if (height() != picture_->height() + kBorders && OnSizeChanged) OnSizeChanged(this, height());
  picture_->resize(std::max(0, width() - kBorders), std::max(0, height() - kBorders));
}

// ---- TWKPictureBand

TWKPictureBand::TWKPictureBand(QWidget* page, print::TWKPageSizeController* pageSizes)
    : TWKCustomBand(page, pageSizes, nullptr) {
  // Taken from the band set first, because the panel created below gets a copy for its file
  // dialog.
  if (const TWKEditorBandSet* set = BandSet()) Services = set->Pictures;
  setObjectName(QStringLiteral("PictureBand"));
  move(0, kParkedTop);
  Kind = u'B';
  Renumbering = false;
  const print::TQRBand* layoutBand = pageSizes ? pageSizes->Controller().Bands().picture : nullptr;
  if (layoutBand) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, print::ReportColor(layoutBand->color));
    setPalette(colours);
    // The layout gives the band's height in millimetres; it is converted to points and rounded to
    // a whole number.
    SetUnitHeight(qRound(print::MillimetresToPoints(layoutBand->size.height)));
  }
  // The place of a new picture, until a stored record or a drag replaces it.
  units_ = QRect(200, 1, 50, 50);
  image_ = new TWKMoveableImage(this);
  image_->Services = Services;
  // The filter sees the panel's move and resize events, from which a drag is carried into units_.
  image_->installEventFilter(this);
  image_->OnSizeChanged = [this](TWKMoveableImage*, int height) { ImageResized(height); };
  PlaceImage();
  keyEdit_ = new QLineEdit(this);
  keyEdit_->setObjectName(QStringLiteral("PictureKeys"));
  // The line edit has no size and is never seen; it gives the band a widget whose keys WatchKeys
  // can follow, as a picture has no text editor.
  keyEdit_->setGeometry(0, 0, 0, 0);
  WatchKeys(keyEdit_);
}

void TWKPictureBand::PlaceImage() {
  const double s = ScaleFactor();
  image_->setGeometry(Scaled(units_.left(), s), Scaled(units_.top(), s), Scaled(units_.width(), s),
                      Scaled(units_.height(), s));
}

bool TWKPictureBand::eventFilter(QObject* watched, QEvent* event) {
  // The panel moves by the user's drag only; loading and zooming place it from units_.
  if (watched == image_ && image_->Dragging() &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
    // The four values are converted together, whether the drag moved or resized the panel. At a
    // scale of 2, a panel at x 300 that is 120 wide gives 150 and 60.
    const double s = ScaleFactor();
    units_ = QRect(Unscaled(image_->x(), s), Unscaled(image_->y(), s), Unscaled(image_->width(), s),
                   Unscaled(image_->height(), s));
  }
  return TWKCustomBand::eventFilter(watched, event);
}

void TWKPictureBand::ImageResized(int height) {
  // The band is one pixel taller than the panel, which by default starts at 1: a panel 50 high
  // gives a band of 51.
  resize(width(), height + 1);
  // Only a size the user gave is a change of the document; loading and zooming place the panel.
  if (image_->Dragging()) sizeChanged_ = true;
}

void TWKPictureBand::ApplyScale() {
  TWKCustomBand::ApplyScale();
  // The panel is placed again from units_ after the base class has applied the new scale, so
  // repeated zooming adds up no rounding errors.
  PlaceImage();
}

void TWKPictureBand::AssignRecord(TVAccess* access, int selbst, const QString& kommNr) {
  TWKCustomBand::AssignRecord(access, selbst, kommNr);
  // Without a view or a record number the picture is a new one and keeps the default place and an
  // empty path.
  if (!access || selbst == 0) return;
  access->SetPosition(uint32_t(selbst));
  // The result stays in Status, and SaveBand refuses to update after a failed read.
  Status = access->GetDirect();
  if (Status != 0) return;
  const QString line = QString::fromStdString(access->FieldText("LINE01"));
  // A picture's LINE01 is a # followed by the path: "#logo.bmp" gives "logo.bmp". A line without
  // the # is not taken as a picture, and the stored place is not read either.
  if (line.isEmpty() || !line.startsWith(u'#')) return;
  const QString path = line.mid(1).trimmed();
  if (!path.isEmpty() && QFileInfo::exists(path)) image_->LoadPicture(path);
  // A file missing now keeps its name: the next save writes it back instead of losing it.
  image_->PicturePath = path;
  using projects::fields::Whole;
  // These are unscaled values, so PlaceImage has to follow to bring the panel to the current zoom.
  units_ = QRect(int(Whole(*access, "Pic_Left")), int(Whole(*access, "Pic_Top")),
                 int(Whole(*access, "Pic_Width")), int(Whole(*access, "Pic_Hight")));
  PlaceImage();
}

// Counterpart of AssignRecord, shared by new and existing records. The # has to stay in front, or
// the next load would skip the line.
void TWKPictureBand::WriteFields(TVAccess& access) {
  access.SetFieldValue("LINE01", (u'#' + image_->PicturePath).toStdString());
  access.SetFieldValue("Pic_Top", int64_t(units_.top()));
  access.SetFieldValue("Pic_Left", int64_t(units_.left()));
  access.SetFieldValue("Pic_Width", int64_t(units_.width()));
  access.SetFieldValue("Pic_Hight", int64_t(units_.height()));
}

void TWKPictureBand::FillRecord(TVAccess& access) {
  // Clearing comes first, so that nothing left in the buffer from another record gets into the new
  // one; WriteFields then adds the picture's own values.
  access.Clear();
  access.SetFieldValue("KZ", std::string("B"));
  access.SetFieldValue("KENNUNG", std::string());
  access.SetFieldValue("ART", int64_t(0));
  access.SetFieldValue("TDATUM", int64_t(TodayNumber()));
  WriteFields(access);
}

void TWKPictureBand::ReportFailedStore(int status) {
  CurrentMessageService().Show(
      MessageKind::Error, kCaption,
      QStringLiteral("Das Bild konnte nicht gespeichert werden.\r\n\r\nStatus: ") +
          QString::number(status));
}

void TWKPictureBand::SaveBand() {
  TWKCustomBand::SaveBand();
  if (!Access) return;
  // A number of 0 means that no record exists yet: it is created and linked, and the update below
  // is skipped.
  if (Selbst == 0) {
    if (LinkNewRecord() != 0) ReportFailedStore(Status);
    return;
  }
  // Without its record the buffer is no picture's: an update would write another record.
  if (Status != 0) return;
  // Just the path and the four place fields are set; the other fields go back as the buffer holds
  // them.
  WriteFields(*Access);
  Status = Access->Update();
  if (Status != 0) ReportFailedStore(Status);
}

void TWKPictureBand::Deactivate(QObject* sender) {
  TWKCustomBand::Deactivate(sender);
  // The flag stays: every later leave lays the pages out again, as the first one did. A link or
  // a height drag raised the event already.
  if (sizeChanged_ && !Changed) {
    Changed = true;
    BandChanged();
  }
}

void TWKPictureBand::SetFocus() {
  TWKCustomBand::SetFocus();
}

void TWKPictureBand::mouseDoubleClickEvent(QMouseEvent* event) {
  // Covers the part of the band beside the panel, which answers double clicks on itself.
  if (event->button() == Qt::LeftButton) image_->ChoosePicture();
}

// ---- Registration

namespace {

// Builds the band for one layout record. The key handler is set before the record is assigned, and
// a chainPosition of 0 leaves an empty picture at the default place.
TWKCustomBand* BuildPictureBand(const TWKBandContext& context, const TWKLayoutRecord& record) {
  auto* band = new TWKPictureBand(context.page, context.pageSizes);
  band->KeyHandler = context.keyHandler;
  band->AssignRecord(context.POSTXT_Erf, record.chainPosition, context.DocKey);
  return band;
}

}  // namespace

// Has to run before the registry is asked for a band of type btPicture, since the builder is known
// to it only from then on.
void RegisterPictureBand() {
  BandRegistry().Register(btPicture, BuildPictureBand);
}

}  // namespace editor
