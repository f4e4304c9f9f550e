#pragma once
// The bands of a document's free-form texts, each one word-wrapping rich-text field:
// - TWKTextBand: a text record of the project chain, "V" before the positions, "X" among them,
//   "A" the closing text; the right mouse button marks it as supplement ("Nachtrag");
// - TWKFreeTextBand: a start or end text ("R") of one partial invoice, in that invoice's own chain.
// The text itself lives in the text store; the record carries kind, keys, flags and (free texts)
// the text's height.
//
// What a caller may rely on:
// - A band binds to the views it is given by LoadText; the chain view is shared with the page,
//   so a band positions it on its own record before it writes.
// - A failed update is reported through the message service and leaves its status in the band.
// Main thread only.

#include <QString>

#include "editor/forms/WKCustomBand.h"

class QLabel;
class QMenu;
class TVAccess;
class TWKRichEdit;

namespace editor {

class TWKTextBand : public TWKCustomBand {
 public:
  TWKTextBand(QWidget* page, print::TWKPageSizeController* pageSizes);
  ~TWKTextBand() override;

  // Binds the band to the text record at chainPosition of chainView (0: a new text of kind kz)
  // and loads its text from the rich-text table, else the plain one.
  void LoadText(TVAccess* chainView, QChar kz, int chainPosition, const QString& kommNr,
                TVAccess* projectView, TVAccess* walkView, TVAccess* plainText, TVAccess* richText);

  void SetFocus() override;
  void SaveBand() override;
  void FillRecord(TVAccess& access) override;
  void AfterInsert() override;
  void TextSelectionChanged(int value) override;

  // The last record of the project chain; 0 without one.
  int ChainEnd();
  // The supplement menu's items.
  void MarkSupplement(bool on);

  TWKRichEdit* TextField() const { return text_; }
  TWKRichEdit* TextEdit() const override { return text_; }
  bool Supplement() const { return supplement_; }
  QLabel* SupplementMark() const { return mark_; }
  QMenu* SupplementMenu() const { return menu_; }
  // Published, unused by the band itself.
  bool Abschlusstext = false;
  int GetSize = 0;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void FitHeight(int requested);
  void SaveTexts();

  TWKRichEdit* text_ = nullptr;
  QLabel* mark_ = nullptr;
  QMenu* menu_ = nullptr;
  QChar kind_ = u'X';
  TVAccess* project_ = nullptr;
  TVAccess* walk_ = nullptr;
  TVAccess* plain_ = nullptr;
  TVAccess* rich_ = nullptr;
  QString textLos_, textTitel_, textPos_;
  bool supplement_ = false;
  bool supplementChanged_ = false;
};

class TWKFreeTextBand : public TWKCustomBand {
 public:
  TWKFreeTextBand(QWidget* page, print::TWKPageSizeController* pageSizes, bool endText);
  ~TWKFreeTextBand() override;

  void LoadText(TVAccess* chainView, int chainPosition, const QString& kommNr,
                TVAccess* projectView, TVAccess* walkView, TVAccess* plainText, TVAccess* richText);

  void SetFocus() override;
  void SaveBand() override;
  void FillRecord(TVAccess& access) override;
  void AfterInsert() override;
  void TextSelectionChanged(int value) override;

  // Nil when the layout has no text element.
  TWKRichEdit* TextField() const { return text_; }
  TWKRichEdit* TextEdit() const override { return text_; }
  bool IsEndtext() const { return endText_; }
  // The partial invoice, set by the page builder after loading.
  int TeilRecNr = 0;
  int GetSize = 0;
  bool Abschlusstext = false;
  // The height the field last asked for, kept in the record.
  int TextHeight() const;

 private:
  void FitHeight(int requested);
  void SaveTexts();
  QString TitleNumber() const { return endText_ ? QStringLiteral("A") : QStringLiteral("00000"); }

  TWKRichEdit* text_ = nullptr;
  bool endText_ = false;
  TVAccess* project_ = nullptr;
  TVAccess* walk_ = nullptr;
  TVAccess* plain_ = nullptr;
  TVAccess* rich_ = nullptr;
};

// Registers the text bands for layout records of types 1 to 3 and the free-text band for type 4
// in the editor's registry.
void RegisterTextBands();

}  // namespace editor
