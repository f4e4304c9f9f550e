#pragma once
// TWKLangtextBand: the piece of a text or a position long text that did not fit on an earlier
// page. The layout worker splits such a text into pieces; every later page gets a layout record of
// type 10 (a position's long text, chain view POS_Erf) or 11 (a text band's text, chain view
// POSTXT_Erf). The band loads the whole text, removes what the earlier pages show and lets the
// user edit the rest; saving puts the edited rest back behind the unchanged beginning and stores
// the whole text again.
//
// What a caller may rely on:
// - The beginning the earlier pages show is never changed by a save: when the piece cannot be
//   copied, or the stored text no longer begins as it did when the piece was loaded, nothing is
//   stored and the message service says so; the edit stays in the field.
// - Without the element "TxtTextZeile" in the layout band it needs ("Vortext" for a text,
//   "Langtext" for a long text) the band is red, hints at the form error and stores nothing.
// - The page holds the band once, however often it is registered.
// Main thread only.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "editor/forms/WKCustomBand.h"

class TVAccess;
class TWKRichEdit;

namespace editor {

struct TWKLayoutRecord;

// One display line of a text field: where it starts in the text, how many characters it holds
// and its height by the line measure (the character height at the line's start + 3).
struct TWKTextLine {
  int start = 0;
  int length = 0;
  int height = 0;
};

// Where the piece of a text starts that earlier pages do not show: lines are measured from the
// first while their heights sum to less than pieceOffset - 16; the piece starts with the first
// line not measured (textEnd when every line was). With nothing measured it starts with the last
// line; without lines at 0.
int LangtextPieceStart(const std::vector<TWKTextLine>& lines, int pieceOffset, int textEnd);

class TWKLangtextBand : public TWKCustomBand {
 public:
  // textVariant: the piece of a text band (type 11); else of a position long text (type 10).
  TWKLangtextBand(QWidget* page, bool textVariant, print::TWKPageSizeController* pageSizes);
  ~TWKLangtextBand() override;

  // Binds the band to the chain record of the piece (record.chainPosition on chainView), loads
  // its whole text and removes what the pieces before this one show (record.pieceOffset).
  void LoadPiece(TVAccess* chainView, const TWKLayoutRecord& record, const QString& kommNr,
                 TVAccess* richText, TVAccess* plainText);

  void SaveBand() override;
  void ApplyScale() override;
  void EditKeyDown(QWidget* sender, int& key, Qt::KeyboardModifiers shift, bool leaving) override;
  void TextSelectionChanged(int value) override;
  TWKRichEdit* TextEdit() const override { return text_; }

  // The field's size request: follows the text down to the page bottom, then scrolls.
  void FitHeight(int requested);

  bool TextVariant() const { return textVariant_; }
  // The field's lines.
  QStringList TextLines() const;
  // Characters of the whole text that earlier pages show.
  int PieceStart() const { return pieceStart_; }
  // Published, unused by the band itself.
  int GetSize = 0;
  // After a key in the field: the band and the caret (column, line).
  using TCurMovedEvent = std::function<void(TWKLangtextBand& band, QPoint caret)>;
  TCurMovedEvent OnCurMoved;

 private:
  // Loads the whole text under the keys of the record in Access's buffer; false when none found.
  bool LoadWholeText();
  bool SaveWholeText();
  void FitToContent();
  void ReportNotSaved(const QString& reason);

  bool textVariant_ = false;
  TWKRichEdit* text_ = nullptr;
  TVAccess* rich_ = nullptr;
  TVAccess* plain_ = nullptr;
  int pieceStart_ = 0;
  // What the earlier pages show, as it was loaded: a save replaces nothing else.
  QString beginning_;
  // While set, a size request leaves the field's height alone.
  bool heightLocked_ = false;
  // The band's own edits of the field mark nothing.
  bool editing_ = false;
  // The zoom the field's characters were scaled for (the base zoom after a load).
  int scaledZoom_ = kBaseZoom;
};

// Registers the band for layout records of types 10 and 11 in the editor's registry.
void RegisterLangtextBands();

}  // namespace editor
