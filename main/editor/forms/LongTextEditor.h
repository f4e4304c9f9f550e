// TLongTextEditor: the borderless pop-up in which a position band edits its long text while the
// band shows the short text (F2). It lives for one modal run: the band creates it, loads the text
// (LoadText from the text store, or LoadFromStream from the band's own stream), shows it and,
// when Changed() tells so, takes the text back with SaveToStream.
//
// What a caller may rely on:
// - Esc closes the editor; Changed() is true when the text was modified by then. Any other key
//   clears the flag, so only the Esc that closes counts; the modified state itself is kept.
// - The editor stores nothing: storing the stream under the text key is the band's.
// - Streams hold the text as RTF source bytes.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

class QFrame;
class QPoint;
class TVAccess;
class TWKRichEdit;

namespace editor {

class TWKCustomBand;

class TLongTextEditor : public QDialog {
  Q_OBJECT

 public:
  // The text key LoadText was given.
  struct TextKey {
    QString kommNr;
    QString posNr;
    QString titelNr;
    QString losNr;
    QString kind;
  };

  // band: the owning band; textField: the band's text field, whose text, font, border and word
  // wrap the editor takes; (x, y) the band's point the editor is placed from (screen
  // coordinates). toolbarVisible: the main window's "Hauptsteuerung" toolbar is shown.
  TLongTextEditor(TWKCustomBand* band, TWKRichEdit* textField, int x, int y,
                  bool toolbarVisible = false);
  ~TLongTextEditor() override;

  // Rich text first, then plain text under the key; with startFromShortText (the firm's KTinLT)
  // an empty result takes the start text.
  void LoadText(TVAccess* richText, TVAccess* plainText, const TextKey& key,
                bool startFromShortText);
  void LoadFromStream(const QByteArray& stream);
  void SaveToStream(QByteArray& stream);

  bool Changed() const { return changed_; }
  const QString& StartText() const { return startText_; }
  const TextKey& Key() const { return key_; }
  TWKRichEdit* Edit() const { return edit_; }

  // Where the editor goes for (x, y): +199/+48 with the toolbar shown, +99/+20 without; moved up
  // so that a form of height does not reach below screenBottom.
  static QPoint Placement(int x, int y, bool toolbarVisible, int height, int screenBottom);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TakeStartText();

  QString startText_;
  TextKey key_;
  TVAccess* richText_ = nullptr;
  TVAccess* plainText_ = nullptr;
  QFrame* panel_;
  TWKRichEdit* edit_;
  bool changed_ = false;
};

}  // namespace editor
