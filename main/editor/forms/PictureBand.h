#pragma once
// TWKPictureBand: the band of a picture record ("B") of the project chain. The picture (a BMP or
// JPEG file named in `LINE01` behind a "#") sits in a TWKMoveableImage that the user drags inside
// the band and resizes by its lower right corner. Its place and size are kept in the record
// unzoomed (`Pic_Top`, `Pic_Left`, `Pic_Width`, `Pic_Hight`) and shown at the page's zoom, so the
// print and the layout worker see the same geometry at any zoom.
//
// What a caller may rely on:
// - The chain view (the text view of the chain file) is shared with the page and the other bands:
//   the band positions it on its own record before it writes.
// - A path that `LINE01` cannot hold is refused with a message; the picture shown and its path
//   stay. A file that cannot be read is reported and taken neither.
// - A failed store is reported through the message service and leaves its status in the band.
// Main thread only.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

#include "editor/forms/WKCustomBand.h"

class QLabel;
class QLineEdit;
class TControllSettings;

namespace editor {

// The path of a picture takes at most this many characters: `LINE01` holds "#" and the path.
inline constexpr int kMaxPicturePath = 79;

// What the picture band reaches outside itself.
struct TWKPictureServices {
  // The open dialog (owner, initial folder, filter): the file chosen, empty when cancelled. Unset:
  // the desktop's file dialog.
  std::function<QString(QWidget* owner, const QString& folder, const QString& filter)> ChooseFile;
  // The firm's folders (picture folder: firm path 8) and the program's root folder. Nil: the
  // editor's foundation (the band set's PosBands.Controll) while an editor window is open.
  const TControllSettings* Settings = nullptr;
};

// The picture panel of a picture band: white, no tab stop, the picture stretched inside a border
// of 2 (3 below and right). Geometry is in pixels of the shown page.
class TWKMoveableImage : public QWidget {
 public:
  explicit TWKMoveableImage(QWidget* parent);

  // The picture file shown; empty until one is loaded.
  QString PicturePath;
  // (image, new height): the panel's height changed by other than its picture.
  std::function<void(TWKMoveableImage* image, int height)> OnSizeChanged;
  // The picture's services; the band hands its own in.
  TWKPictureServices Services;

  // Loads the file by its extension (".bmp", ".jpg", in any case) into the picture; false for
  // another extension or a file that cannot be read. The path is not taken.
  bool LoadPicture(const QString& path);
  // The open dialog on the firm's picture folder; a chosen BMP or JPEG file becomes the picture
  // and its path the panel's. Cancelled: nothing changes.
  void ChoosePicture();
  void DrawFrame(const QColor& colour);

  QLabel* Picture() const { return picture_; }
  const QImage& Bitmap() const { return bitmap_; }
  bool Dragging() const { return dragging_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  enum class DragMode { Move, Resize };
  void Focus();

  QLabel* picture_ = nullptr;
  QImage bitmap_;
  QColor frame_ = Qt::white;
  bool dragging_ = false;
  DragMode mode_ = DragMode::Move;
  QPoint start_;
  int startHeight_ = 0;
  int startWidth_ = 0;
};

class TWKPictureBand : public TWKCustomBand {
 public:
  TWKPictureBand(QWidget* page, print::TWKPageSizeController* pageSizes);

  TWKPictureServices Services;

  // Binds the band to the picture record at selbst (0: a new picture) and loads its picture and
  // geometry.
  void AssignRecord(TVAccess* access, int selbst, const QString& kommNr) override;
  void FillRecord(TVAccess& access) override;
  void AfterInsert() override {}
  void SaveBand() override;
  void Deactivate(QObject* sender) override;
  void SetFocus() override;
  void ApplyScale() override;

  TWKMoveableImage* Image() const { return image_; }
  QLineEdit* KeyEdit() const { return keyEdit_; }
  bool SizeChanged() const { return sizeChanged_; }
  // The panel's geometry in the record's units.
  QRect UnzoomedGeometry() const { return units_; }

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ImageResized(int height);
  void WriteFields(TVAccess& access);
  void ReportFailedStore(int status);
  // Places the panel at units_ at the band's zoom.
  void PlaceImage();

  TWKMoveableImage* image_ = nullptr;
  QLineEdit* keyEdit_ = nullptr;
  bool sizeChanged_ = false;
  QRect units_;
};

// Registers the picture band for layout records of type 15 in the editor's registry.
void RegisterPictureBand();

}  // namespace editor
