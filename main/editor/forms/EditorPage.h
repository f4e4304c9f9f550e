#pragma once
// The sheet the editor shows a page on, and the two kinds of page that lie on it: the first page
// (address band above, foot band below) and a later page (head and column-header bands above,
// foot band below). Between them each page keeps its body bands in display order.
//
// Bands are stacked from the top in list order (their heights follow the zoom); the foot band lies
// at the bottom of the page. The top and foot bands are not in the band list and carry band
// number 0.

#include <QColor>
#include <QList>
#include <QWidget>
#include <functional>

#include "editor/forms/WKCustomBand.h"

class QLineEdit;
class TVAccess;

namespace print {
class TWKPageSizeController;
}

namespace editor {

class TWKStreamController;

// The stored page format; it does not change the geometry.
enum class TWKPaperSize {
  Default,
  Letter,
  LetterSmall,
  Tabloid,
  Ledger,
  Legal,
  Statement,
  Executive,
  A3,
  A4,
  A4Small,
  A5,
  B4,
  B5,
  Folio,
  Quarto,
  WK10X14,
  WK11X17,
  Note,
  Env9,
  Env10,
  Env11,
  Env12,
  Env14,
  CSheet,
  DSheet,
  ESheet,
  Custom
};

// The white sheet in the editor's scroll box.
class TWKWorkPage : public QWidget {
 public:
  explicit TWKWorkPage(QWidget* parent = nullptr);

  int PageNumber = 1;
  // The scale at which the children were last scaled.
  int BaseZoom = 250;
  TWKPaperSize PageFormat = TWKPaperSize::Letter;

  int Zoom() const { return zoom_; }
  // Ignored outside 2..2000; scales the children and the sheet by value : BaseZoom (the width with
  // 5 pixels added before scaling) and makes BaseZoom the new value.
  void SetZoom(int value);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int zoom_ = 250;
};

// Creates a top or foot band of a page; nil when its band is not built. Set by the band modules.
struct TWKPageBandFactories {
  using Create =
      std::function<TWKCustomBand*(QWidget* page, int teilRecNr, print::TWKPageSizeController*)>;
  Create address, foot, head, columnHeader;
  // Load the address band and the head band of a later page from the head record.
  std::function<void(TWKCustomBand* band, TVAccess& fkt)> loadAddress;
  std::function<void(TWKCustomBand* band, TVAccess& fkt, int pageNo)> loadHead;
  // Writes the address band's fields into the head record buffer.
  std::function<void(TWKCustomBand* band, TVAccess& fkt)> saveAddress;
};
// The editor's address, foot, head and column-header bands unless a caller set others.
TWKPageBandFactories& PageBandFactories();

class TWKCustomPage : public QWidget, public TWKBandPage {
 public:
  TWKCustomPage(QWidget* workPage, int teilRecNr, print::TWKPageSizeController* pageSizes);
  ~TWKCustomPage() override;

  int TeilRecNr = 0;
  TVAccess* FKTAccess = nullptr;
  TVAccess* PosAccess = nullptr;
  TWKStreamController* Stream = nullptr;
  QList<TWKCustomBand*> Bands;

  void AssignData(TVAccess* fkt, TWKStreamController* stream, TVAccess* pos);
  // Band number and tab order := list index + 1.
  void Renumber();
  void SetPageSize(int height, int width);
  // Places the top bands, the body bands in list order and the foot band.
  virtual void LayoutBands();
  virtual int TopHeight() const { return 0; }

  // ---- TWKBandPage
  int BandCount() const override { return Bands.size(); }
  void AddBand(TWKCustomBand* band) override;
  void InsertBand(int index, TWKCustomBand* band) override;
  void RemoveBand(TWKCustomBand* band) override;
  int GetErstePos() override;
  void SetErstePos(int position) override;
  // The editor's locking head record view: chain edits write the first chain position through it.
  TVAccess* HeadAccess() const override { return FKTAccess; }

  TWKCustomBand* FoodBand = nullptr;
  // The page's colour: white, or that of its top band.
  QColor Colour = Qt::white;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // A band of the list that changes its height (a text fitting itself once its field is laid out)
  // moves the bands below it.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The band leaves the list when it is destroyed.
  void Track(TWKCustomBand* band);
  print::TWKPageSizeController* pageSizes_ = nullptr;
  bool relayoutPending_ = false;
};

class TWKFirstPage : public TWKCustomPage {
 public:
  TWKFirstPage(QWidget* workPage, int teilRecNr, print::TWKPageSizeController* pageSizes);
  ~TWKFirstPage() override;

  TWKCustomBand* AdressBand = nullptr;

  // Also loads the address band from the head record.
  void AssignData(TVAccess* fkt, TWKStreamController* stream, TVAccess* pos);
  // Focuses the address band.
  void FocusAddress();
  // Lets the address band write its fields into the head record buffer; errors are swallowed.
  void SaveAdress();
  // The address band's invoice-number edit; nil without one.
  QLineEdit* InvoiceNumberEdit() const;
  int TopHeight() const override;
};

class TWKNextPage : public TWKCustomPage {
 public:
  TWKNextPage(QWidget* workPage, int teilRecNr, print::TWKPageSizeController* pageSizes);
  ~TWKNextPage() override;

  TWKCustomBand* HeadBand = nullptr;
  TWKCustomBand* PosHeadBand = nullptr;

  void AssignData(TVAccess* fkt, TWKStreamController* stream, TVAccess* pos, int pageNo);
  int TopHeight() const override;
};

}  // namespace editor
