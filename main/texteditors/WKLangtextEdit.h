// TLTX_Edit: the control in which the user writes the long text of a material or a service, a
// rich edit (Langtext) with a formatting toolbar, bound to the long-text tables of the catalogue
// (LongTextStore): the window loads the text on every record change, brackets each visit of the
// user with BeginEdit and EndEdit (from OnEnter and OnExit), saves it when the record is stored
// and deletes it in both tables with the material or service. The tools show only during a visit.
//
// The record-access controls stay the window's: the published ones (_LTXNeu_Access,
// _LTXAlt_Access, _DTX_Access) or those it passes to LoadLongText, which stay current (with the
// kind and key) until the next load. A save or delete that fails is reported through the message
// service and answers false. Text files go through the editor dialogs (SetDialogs).
// The frame (Langtext, the panels, the tools) is the one the text editor control builds too
// (EditorFrame.h).
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "EditorFrame.h"
#include "GetFir_Para.h"
#include "LongTextStore.h"

class EditorDialogs;
class QMenu;
class QToolButton;
class RichTextTools;
class TVAccess;

class TLTX_Edit : public QWidget, public TEditorFrameParts {
  Q_OBJECT

 public:
  // initialFontSize: the size of the editor's characters at start (InitialFontSize).
  explicit TLTX_Edit(QWidget* parent = nullptr, int initialFontSize = 8);
  ~TLTX_Edit() override;

  // ---- Parts: the frame's (TEditorFrameParts), and
  QToolButton* AufloesenButton = nullptr;
  QToolButton* SpeichernButton = nullptr;
  // The right mouse button's menu: Ausschneiden, Kopieren, Einfügen, Holen Textdatei, Speichern
  // Textdatei.
  QMenu* ContextMenu = nullptr;

  // ---- Published properties
  // The editor's lines (paragraphs); writing replaces the text with them.
  QStringList Value() const;
  void SetValue(const QStringList& lines);
  bool AutoSpeichern = true;
  TVAccess* _LTXNeu_Access = nullptr;
  TVAccess* _LTXAlt_Access = nullptr;
  TVAccess* _DTX_Access = nullptr;
  std::function<void(TLTX_Edit& sender)> OnChange;
  std::function<void(TLTX_Edit& sender)> OnEnter;
  std::function<void(TLTX_Edit& sender)> OnExit;

  // Where the text-file dialogs start (the firm's document path Pfad5).
  void SetTextFileFolder(const QString& folder) { textFileFolder_ = folder; }
  // nullptr: the Qt dialogs.
  void SetDialogs(EditorDialogs* dialogs) { dialogs_ = dialogs; }
  LongTextStore& Store() { return store_; }

  // ---- Operations
  // Shows the text (kind, key); true when something was loaded. Without a new-table access the
  // published accesses are used.
  bool LoadLongText(TVAccess* oldAccess, TVAccess* newAccess, const QString& key,
                    const QString& kind);
  // Stores the editor's text in both tables; false (after a message) when it was not stored.
  bool SaveLongText(TVAccess* oldAccess, TVAccess* newAccess, const QString& key,
                    const QString& kind);
  // Deletes every record of the text in the table; false (after a message) when a delete failed.
  bool DeleteLongText(TVAccess& access, const QString& key, const QString& kind);
  void BeginEdit();
  void EndEdit();
  void ResolveMixedText();
  void LoadTextFile();
  void SaveTextFile();

  // ---- State
  bool Editing() const { return editing_; }
  bool Changed() const { return changed_; }
  // True when the last load used the published accesses.
  bool OwnAccesses() const { return ownAccesses_; }
  const QString& Kind() const { return kind_; }
  const QString& Key() const { return key_; }
  // The status of the last failed engine request of a save or delete (0: none failed).
  int16_t LastStatus() const { return lastStatus_; }

  // The size of the editor's characters at start: 8, or the firm's LTInitSize under LTnoZoom.
  static int InitialFontSize(const TFirmSettings& firm);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetToolsVisible(bool visible);
  void FollowCaret();
  void FocusChanged(QWidget* old, QWidget* now);
  void ShowContextMenu(const QPoint& at);
  void SaveButtonClicked();
  EditorDialogs& Dialogs() const;

  RichTextTools* tools_ = nullptr;
  LongTextStore store_;
  EditorDialogs* dialogs_ = nullptr;
  mutable std::unique_ptr<EditorDialogs> qtDialogs_;  // made when first needed without dialogs_
  QString textFileFolder_;
  TVAccess* currentNew_ = nullptr;
  TVAccess* currentOld_ = nullptr;
  QString kind_;
  QString key_;
  bool ownAccesses_ = false;
  bool editing_ = false;
  bool changed_ = false;
  bool fontsListed_ = false;
  int16_t lastStatus_ = 0;
};
