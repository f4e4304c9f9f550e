#pragma once
// The fixed bands of an editor page, copied from one band of the document kind's print layout:
// the foot band at the bottom of every page, and on later pages the head band (project number,
// address and date of the head record) and the column heads. They hold no chain record and store
// nothing.

#include <QLabel>
#include <QString>
#include <functional>
#include <vector>

#include "editor/forms/WKCustomBand.h"

class TVAccess;

namespace print {
class TWKBandShape;
class TWKFormController;
class WKDBStaticText;
struct ElementRecord;
struct TWKFont;
}  // namespace print

namespace editor {

// The element of the layout band role named name (without regard to case), or nil.
const print::ElementRecord* LayoutElement(const print::TWKFormController& layout,
                                          const QString& role, const QString& name);

// What of a layout band is copied onto an editor band, and how much of it.
struct TWKCopyRule {
  TWKCopyRule(const QString& bandRole, int last, int pictures = 20, int shapes = 20,
              int labels = 20)
      : role(bandRole),
        lastElement(last),
        maxPictures(pictures),
        maxShapes(shapes),
        maxLabels(labels) {}
  QString role;
  int lastElement = 0;  // element numbers 1 to lastElement are tried
  int maxPictures = 20;
  int maxShapes = 20;
  int maxLabels = 20;
  bool withPen = true;
  // Whether a label is taken (all when unset).
  std::function<bool(const print::ElementRecord& label)> takeLabel;
  // The caption a label shows (its own when unset).
  std::function<QString(const print::ElementRecord& label)> caption;
};

// The copies a band made of its layout band; children of the band, freed with it.
struct TWKLayoutCopies {
  std::vector<QLabel*> pictures;
  std::vector<print::TWKBandShape*> shapes;
  std::vector<QLabel*> labels;
};

// Copies pictures, shapes and labels of the rule's layout band onto band, in element number order.
TWKLayoutCopies CopyLayoutElements(TWKCustomBand& band, const print::TWKFormController& layout,
                                   const TWKCopyRule& rule);

// A layout font as the bands show it: its stored height value increased by 2.
QFont BandFont(const print::ElementRecord& element);
QFont BandFont(const print::TWKFont* font);

class TWKFoodBand : public TWKCustomBand {
 public:
  TWKFoodBand(QWidget* parent, print::TWKPageSizeController* pageSizes);
  const TWKLayoutCopies& Copies() const { return copies_; }

 private:
  TWKLayoutCopies copies_;
};

class TWKHeadBand : public TWKCustomBand {
 public:
  TWKHeadBand(QWidget* parent, int teilRecNr, print::TWKPageSizeController* pageSizes);
  void SaveBand() override {}
  // Every data text shows the head record's field it names.
  void LoadFields(const TVAccess& fkt);
  const TWKLayoutCopies& Copies() const { return copies_; }
  const std::vector<print::WKDBStaticText*>& DataTexts() const { return dataTexts_; }

 private:
  TWKLayoutCopies copies_;
  std::vector<print::WKDBStaticText*> dataTexts_;
};

class TWKPosHeadBand : public TWKCustomBand {
 public:
  TWKPosHeadBand(QWidget* parent, print::TWKPageSizeController* pageSizes);
  void SaveBand() override {}
  void FillRecord(TVAccess&) override {}
  // Adds the band to its page's band list (a column head among the body bands).
  void AddToPage();
  const TWKLayoutCopies& Copies() const { return copies_; }

 private:
  TWKLayoutCopies copies_;
};

}  // namespace editor
