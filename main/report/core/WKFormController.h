#pragma once
// The layout a document kind prints with, as the on-screen document editor shows it: the layout
// file loaded into a container of its own, the bands the editor needs picked by role, and the
// text-like elements indexed by band role and name so that the editor finds an element, its place
// and its font. TWKPageSizeController derives the editor's page geometry from the loaded bands.
//
// Layout units are points; a layout stores millimetres, and MillimetresToPoints is the one place
// that converts them.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "report/core/WKLabel.h"

class MessageService;
class TControllSettings;

namespace print {

// Points per millimetre (72 points to the inch).
inline constexpr double kPointsPerMillimetre = 72.0 / 25.4;

// A stored length in millimetres in layout units.
constexpr double MillimetresToPoints(double millimetres) {
  return millimetres * kPointsPerMillimetre;
}

// The layout file of document kind 0 to 8 ("Rechnung.FDC" for 3); empty for any other kind.
QString LayoutFileOfKind(int kind);

// The message of a layout that cannot be loaded, followed by the kind's file name.
inline const QString kLayoutLoadError = QStringLiteral(
    "Es ist ein Fehler aufgetreten.\r\nDas Formular ist fehlerhaft oder nicht vorhanden.\r\n\r\n"
    "Dateiname: ");

// One indexed element. Bounds are in layout units; font and colour are those of text labels and
// rich texts (nil and 0 for the other kinds); VarName and mask are those of text labels.
struct ElementRecord {
  TQRPrintable* element = nullptr;
  QString VarName;
  QString bandRole;
  double Left = 0;
  double Top = 0;
  double Height = 0;
  double Width = 0;
  TWKFont* font = nullptr;
  int32_t color = 0;
  // The label's Format; a designer's currency mask ("$EU#,###,###.##") without its first three
  // characters. At most 20 characters.
  QString mask;
};

// The bands the editor picks by role; nil where the layout has none.
struct TWKEditorBands {
  TQRBand* pageHeader = nullptr;        // "PageHeader"
  TQRBand* secondPageHeader = nullptr;  // "2.PageHeader"
  TQRBand* columnHeader = nullptr;      // type rbColumnHeader
  TQRBand* text = nullptr;              // "Text"
  TQRBand* lot = nullptr;               // "Los"
  TQRBand* title = nullptr;             // "Titel"
  TQRBand* position = nullptr;          // "Position"
  TQRBand* pageFooter = nullptr;        // type rbPageFooter, not the carry-over "PageUebFooter"
  TQRBand* docSummary = nullptr;        // "DocSummary"
  TQRBand* secondDocSummary = nullptr;  // "DocSummary7"
  TQRBand* subtotal = nullptr;          // "ZwSummary"
  TQRBand* picture = nullptr;           // "Picture"
};

class TWKFormController {
 public:
  // Reads the form directory (firm path 9) and RootDir of the service object's settings when a
  // layout is loaded; the settings outlive the controller.
  // A layout that does not load is reported to messages.
  TWKFormController(const TControllSettings& settings, MessageService& messages);
  ~TWKFormController();
  TWKFormController(const TWKFormController&) = delete;
  TWKFormController& operator=(const TWKFormController&) = delete;

  // Loads the layout of document kind 0 to 8 from the form directory. False after the error
  // message when the file is missing, unreadable or holds no report; the container is then empty
  // and every band and lookup is nil. The current directory is never changed.
  bool LoadLayout(int kind);
  // Takes a layout read elsewhere in place of the loaded one, picks its bands and indexes its
  // elements; false (nothing picked or indexed) when it holds no report.
  bool UseLayout(std::unique_ptr<TWKLayoutForm> container);

  // The loaded layout; empty before a load and after a failed one.
  const TWKLayoutForm& Container() const { return *container_; }
  // The first report of the container; nil without one.
  TWKQuickRep* Report() const { return report_; }
  const TWKEditorBands& Bands() const { return bands_; }
  // The index keys ("Position/Menge", "PageHeader/Label1"), in the order of Elements().
  const QStringList& ElementNames() const { return names_; }
  const std::vector<ElementRecord>& Elements() const { return elements_; }
  // What the last FindElement found.
  const ElementRecord* LastElement() const { return lastElement_; }

  // The record of key bandRole + "/" + name (the first whose key is equal without regard to
  // case), or nil; remembered as the last element.
  const ElementRecord* FindElement(const QString& bandRole, const QString& name);
  // The record of the n-th text label (numbered across all bands), key bandRole + "/Label" + n.
  const ElementRecord* FindLabel(const QString& bandRole, int n) const;
  // The image and shape components themselves, keys bandRole + "/Image" + n and "/Shape" + n.
  TWKImage* FindImage(const QString& bandRole, int n) const;
  TWKShape* FindShape(const QString& bandRole, int n) const;

 private:
  void Clear();
  void PickBands();
  void IndexElements();
  const ElementRecord* Find(const QString& key) const;

  const TControllSettings& settings_;
  MessageService& messages_;
  std::unique_ptr<TWKLayoutForm> container_;
  TWKQuickRep* report_ = nullptr;
  TWKEditorBands bands_;
  QStringList names_;
  std::vector<ElementRecord> elements_;
  const ElementRecord* lastElement_ = nullptr;
};

// The heights of the controller's bands in whole layout units, taken once; 0 for a missing band.
struct TWKBandHeights {
  int pageHeader = 0;
  int secondPageHeader = 0;
  int columnHeader = 0;
  int text = 0;
  int lot = 0;
  int title = 0;
  int position = 0;
  int docSummary = 0;
  int subtotal = 0;
  int pageFooter = 0;
};

class TWKPageSizeController {
 public:
  // Created right after the controller's load; the controller outlives it.
  explicit TWKPageSizeController(const TWKFormController& controller);

  // The editor's zoom: 250 normal, 300 large, 220 the whole page.
  int Zoom = 250;
  int BaseZoom = 250;
  // Automatic position numbering of the editor.
  bool AutoNumber = true;

  const TWKFormController& Controller() const { return controller_; }
  const TWKBandHeights& BandHeights() const { return heights_; }

  // The height left for positions on a page: 830 less the page footer at BaseZoom, scaled by
  // Zoom / BaseZoom; each step to the nearest integer, halves to the even one.
  int BodyHeight() const;
  // BaseZoom / Zoom.
  double ZoomFactor() const;

 private:
  const TWKFormController& controller_;
  TWKBandHeights heights_;
};

}  // namespace print
