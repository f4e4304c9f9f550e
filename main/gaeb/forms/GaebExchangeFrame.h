// TGaebExchangeFrame: the frame of the exchange windows (GAEB 90, DA 2000 and XML). It holds
// the address panel, the pages "Projektinfo" (exchange kind, project fields, the info memo,
// "Notiz", and the parameter panels its format adds) and "Positionen" (the tree over a model of
// our own beside the detail fields and the long-text editor), the progress bar and the toolbar
// "GAEB Steuerung" at the bottom, whose buttons the format adds with their actions. It also
// keeps what the windows share: the review's clicks and write-backs, the tree files, the note
// window, the import panel's common options and the status line with its duration estimate.
//
// What a format may rely on:
// - The frame is the TGaebSurface of its readers and writers: tree nodes, project fields,
//   details, progress, messages (caption of the window) and the hint window ("Hinweis").
// - While a run is on (SetBusy(true)) the toolbar and the parameter panels are disabled and the
//   window refuses to close; a click that arrives meanwhile starts nothing.
// - File filters are given in the form "Text (*.D81;*.D83)|*.D81;*.D83" and offered in both
//   letter cases.
// - The frame holds the exchange state. Entering a detail field sets its DetailEdited; Menge and EP
//   give GP as their exact product.
// Main thread only.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <span>

#include "gaeb/core/GaebState.h"
#include "gaeb/core/GaebSurface.h"

class MessageService;
enum class MessageKind;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStandardItem;
class QStandardItemModel;
class QTimer;
class QTabWidget;
class QToolBar;
class QTreeView;
class QVBoxLayout;
class TForm_Controll;
class TInfo;
class TPos_Kalk;
class TVAccess;
class TWKRichEdit;

namespace gaeb {
class TAwardExchange;
struct TGaebTables;
namespace da2000 {
struct ReaderOptions;
}  // namespace da2000
namespace gaeb90 {
struct ReaderFirm;
struct ViewCalculation;
}  // namespace gaeb90
}  // namespace gaeb

// The file dialogs of the frame; unset: the standard ones. Empty when cancelled.
struct TGaebFileDialogs {
  std::function<QString(QWidget* parent, const QString& folder, const QString& filter,
                        const QString& proposed)>
      Open;
  std::function<QString(QWidget* parent, const QString& folder, const QString& filter,
                        const QString& extension, const QString& proposed)>
      Save;
};

class TGaebExchangeFrame : public QMainWindow, public gaeb::TGaebSurface {
  Q_OBJECT

 public:
  enum Page { Projektinfo = 0, Positionen = 1 };
  static constexpr int kMinWidth = 585;
  static constexpr int kMinHeight = 512;
  static constexpr int kSplitterWidth = 221;

  TGaebExchangeFrame(MessageService* messages, QString caption, TGaebFileDialogs dialogs,
                     QWidget* parent = nullptr);
  ~TGaebExchangeFrame() override;

  // ---- What a format builds with
  // A toolbar button; shown in the modes the format chooses.
  QPushButton* AddToolButton(const QString& name, const QString& caption, const QString& hint,
                             std::function<void()> action);
  // Shows or hides a toolbar button (a toolbar's widget shows through its action).
  void ShowTool(const QString& name, bool shown);
  bool ToolShown(const QString& name) const;
  // Puts "Be&enden" at the right end of the toolbar; call after the other buttons.
  void AddCloseButton(std::function<void()> action);
  // The quick-edit mode of the GAEB 90 and the DA 2000 window: "&Schnellbearbeitung"
  // (TButtonBaum) beside the exchange buttons named, and in mode 2 "Baum &lesen" (TButtonTreeIN),
  // "Baum &schreiben" (TButtonTreeAUS) and "&Import/Export" (TButtonMenuIMP). The tree buttons act
  // through LoadTreeAsked and SaveTreeAsked. Call before AddCloseButton.
  void AddQuickEditButtons(const QStringList& exchangeButtons);
  // Mode 1 shows the exchange buttons and "&Schnellbearbeitung", mode 2 the quick-edit ones; in
  // award mode neither.
  void SetToolbarMode(int mode);
  int ToolbarMode() const { return toolbarMode_; }
  // The buttons of both modes but "Be&enden".
  QStringList ToolbarButtons() const;
  // A panel on the right of "Projektinfo" ("PanelEinPara", "PanelAusPara"), hidden.
  QWidget* AddParameterPanel(const QString& name, const QString& title);
  QCheckBox* AddOption(QWidget* panel, const QString& name, const QString& caption, bool on);
  // The options of a panel: name, caption (UTF-8), ticked.
  struct OptionSpec {
    const char* name;
    const char* caption;
    bool on;
  };
  void AddOptions(QWidget* panel, std::span<const OptionSpec> specs);

  // ---- Runs
  void SetBusy(bool busy);
  bool Busy() const { return busy_; }
  // The filter offered in both letter cases, as the Qt dialogs take it.
  static QString DialogFilter(const QString& filter);
  // A number as the user types it: German or plain; 0 when it is none.
  static double FieldNumber(const QString& text);
  QString ChooseOpenFile(const QString& folder, const QString& filter, const QString& proposed);

  // ---- The status line of the DA 2000 and the XML window
  // labStatus showing ready, labDauer (hidden until the estimate shows it) and Timer1 (3 s, off).
  void AddStatusLine(const QString& ready);
  // The status text shown at once.
  void ShowStatus(const QString& text);
  QString StatusText() const;
  QTimer* Timer1() const { return timer1_; }
  // The duration estimate of a run of total steps: started, moved on by CountStep (one step) or
  // SetStepsDone, stopped.
  void StartDuration(int32_t total);
  void CountStep() {
    if (counting_) ++stepsDone_;
  }
  void SetStepsDone(int32_t done) { stepsDone_ = done; }
  void StopDuration();

  // ---- Window operations of the formats
  void ClearEntryFields();
  void SetAddress(const QStringList& fields);  // Name1, Name2, Name3, Strasse, Ort, PNr, PDatum
  void ClearReview();                          // tree, EinText and the long text
  void ShowPage(Page page);
  gaeb::DetailFields ReadDetails() const;
  void OpenHintWindow();
  TInfo* HintWindow() const { return hintWindow_; }

  // ---- TGaebSurface
  void ClearTree() override;
  gaeb::NodeId AddRootNode(const QString& text) override;
  gaeb::NodeId AddChildNode(const QString& kind, gaeb::NodeId parent, uint32_t position,
                            const QString& text) override;
  void ExpandNode(gaeb::NodeId node) override;
  void ShowExchangeKind(const QString& text) override;
  void ShowProjectField(const QString& field, const QString& value) override;
  void SetInfoText(const QStringList& lines) override;
  void ShowDetails(const gaeb::DetailFields& fields) override;
  void ShowLongText(const QStringList& lines) override;
  void ShowPositionsPage() override { ShowPage(Positionen); }
  void UntickOption(const QString& name) override;
  void SetProgress(int value) override;
  void ProcessEvents() override;
  void Information(const QString& text) override;
  void Warning(const QString& text) override;
  void Error(const QString& text) override;
  bool AskYesNo(const QString& text) override;
  bool WarnYesNo(const QString& text) override;
  QString ChooseSaveFile(const QString& folder, const QString& filter, const QString& extension,
                         const QString& proposed) override;
  void AddHintLine(const QString& line) override;
  void ShowHints() override;

  // ---- For the formats and tests
  QTabWidget* Pages() const { return pages_; }
  QToolBar* ToolBar() const { return toolBar_; }
  QTreeView* Tree() const { return tree_; }
  QStandardItemModel* TreeModel() const { return treeModel_; }
  TWKRichEdit* LongText() const { return longText_; }
  QPushButton* Button(const QString& name) const;
  QCheckBox* Option(const QString& name) const;
  QLineEdit* Field(const QString& name) const;
  QWidget* Panel(const QString& name) const;
  QLabel* ExchangeKind() const { return exchangeKind_; }
  QPlainTextEdit* InfoText() const { return infoText_; }
  QProgressBar* Progress() const { return progress_; }
  // The tree's nodes in tree order (root first).
  QList<QStandardItem*> NodesInOrder() const;
  static constexpr int kPositionRole = Qt::UserRole + 1;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A click on a tree node (TreeView1Click).
  virtual void TreeNodeClicked(QStandardItem* item) { (void)item; }
  virtual void LongTextLeft() {}
  virtual void PriceCalculationAsked() {}
  virtual void SaveTreeAsked() {}
  virtual void LoadTreeAsked() {}
  virtual void NoteAsked() {}

  // ---- What the formats share on the review and the export panel
  // The position of a clicked node when its record belongs to the project in the project view:
  // its details and long text shown (LoadPositionText), DetailEdited cleared; 0 when the node is
  // no position.
  uint32_t ShowChainPosition(gaeb::TGaebTables& tables, QStandardItem* item);
  // The record position of a tree node: its own, or for a node of a loaded tree file its entry in
  // TreePositions; 0 for the root and for none.
  uint32_t NodePosition(QStandardItem* item) const;
  // With DetailEdited, the detail fields written to the position at record (0: dropped); a typed
  // unit price becomes the fixed price of level 1.
  void StoreDetailRecord(gaeb::TGaebTables& tables, uint32_t record);
  // How a window keeps an edited long text: plain lines as typed, plain lines re-cut to 72
  // columns where the editor wraps, or the rich text.
  enum class LongTextKind { kPlain, kPlainWrapped, kRich };
  // The long text of the position at record stored when the user says so.
  void StoreLongText(gaeb::TGaebTables& tables, uint32_t record, LongTextKind kind);
  // ---- Tree files and notes
  inline static const QString kTreeFilter = QStringLiteral("Baumansicht (GAEB.TRE)|*.TRE");
  // The tree written to a file chosen in the firm's GAEB folder (extension: the dialog's default,
  // empty for none); the review is closed after it. False when nothing was written.
  bool SaveTreeFile(const TForm_Controll* controll, const QString& extension);
  // A chosen tree file read into the tree; the project its root names shown from tables.fkt when
  // it is stored. False when nothing was read.
  bool LoadTreeFile(gaeb::TGaebTables& tables, const TForm_Controll* controll);
  // The note window on the firm's document folder, modal; dialogStyle: as a dialog window, else
  // with its own window style.
  void OpenNoteWindow(const TForm_Controll* controll, bool dialogStyle);
  // The address fields from the project view's record.
  void ShowProjectHeadOf(const TVAccess& fkt);
  // The address fields from the head of award ausNr; nothing without the award or its head.
  void ShowAwardHeadOf(gaeb::TAwardExchange* award, const QString& ausNr);
  // ---- The import panel of the DA 2000 and the XML window
  // The price kinds rbutFestPreis, rbutSonst (chosen) and rbutWREPs, enabled while prices is
  // ticked.
  void AddPriceKinds(QWidget* panel, QCheckBox* prices);
  // "Feste Menge:" (CB_Menge) with EintragMenge, which is enabled while the box is ticked.
  QCheckBox* AddFixedQuantity(QWidget* panel);
  // The options of the panel both windows share as they stand.
  gaeb::da2000::ReaderOptions ReadImportPanel() const;
  // "Ausgabeebene": OBHeader1_1..3 in OBHeader1 set state_.OutputLevel.
  QWidget* AddLevelSwitch(QWidget* panel);
  // "Kupfer" with "DEL:" (CULabel) and CUEdit, which follow the box: shown, or with enableOnly
  // enabled.
  QCheckBox* AddCopperOption(QWidget* panel, bool enableOnly);
  // ---- The firm's settings as both windows read them (controll may be null)
  // The firm's GAEB folder (Pfad23); empty without the service object.
  static QString GaebFolderOf(const TForm_Controll* controll);
  // The current folder set back to the program's root folder.
  static void RestoreRootFolder(const TForm_Controll* controll);
  // What a reader takes of the firm: euro keeping and rate, the document folder, today, the
  // calculation level of the open project.
  static gaeb::gaeb90::ReaderFirm ReaderFirmOf(const TForm_Controll* controll);
  // The position calculation of an export at the firm's settings, kalk holding it; none without
  // the service object.
  static gaeb::gaeb90::ViewCalculation FirmCalculation(TForm_Controll* controll,
                                                       std::unique_ptr<TPos_Kalk>& kalk);
  // "CB_Euro" by the firm (hidden for a firm keeping euro) and "CUEdit" with its copper quote.
  void ApplyFirmExportOptions(const TForm_Controll* controll);
  // The review emptied and the head of the award state_.AwardNumber shown, the award's number
  // and first position taken; false when the award has no head.
  bool ShowAwardForExport(gaeb::TAwardExchange* award);
  // In award mode, the window's ImportResult told to the award once.
  void ReportClosed(gaeb::TAwardExchange* award, bool& reported);

  // An amount as the detail fields show it ("1.234,50").
  static QString Amount(double value);
  inline static const QString kSaveText = QStringLiteral("Textänderungen speichern?");

  gaeb::TGaebState state_;
  MessageService* messages_;

 private:
  QWidget* BuildProjectPage();
  QWidget* BuildPositionsPage();
  QLineEdit* AddField(QWidget* parent, const QString& name);
  void UpdateTotal();
  template <class Show>
  auto BesideHints(Show show);
  void Message(MessageKind kind, const QString& text);
  bool Ask(MessageKind kind, const QString& text);
  void TreeMenu(const QPoint& at);

  QString caption_;
  TGaebFileDialogs dialogs_;
  QLabel* status_ = nullptr;
  QLabel* duration_ = nullptr;
  QTimer* timer1_ = nullptr;
  bool counting_ = false;
  int32_t stepsDone_ = 0, stepsTotal_ = 0;
  QDateTime start_;
  bool busy_ = false;
  bool activated_ = false;
  QTabWidget* pages_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QWidget* spacer_ = nullptr;
  QTreeView* tree_ = nullptr;
  QStandardItemModel* treeModel_ = nullptr;
  QSplitter* splitter_ = nullptr;
  TWKRichEdit* longText_ = nullptr;
  QLabel* exchangeKind_ = nullptr;
  QPlainTextEdit* infoText_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QVBoxLayout* panelArea_ = nullptr;
  TInfo* hintWindow_ = nullptr;
  QStringList hintLines_;
  QHash<gaeb::NodeId, QStandardItem*> nodes_;
  gaeb::NodeId lastNode_ = 0;
  QStringList modeButtons_[2];
  int toolbarMode_ = 1;
  std::map<QString, QPushButton*> buttons_;
  std::map<QString, QAction*> tools_;
  std::map<QString, QCheckBox*> options_;
  std::map<QString, QLineEdit*> fields_;
  std::map<QString, QWidget*> panels_;
  QStringList detailNames_;
};
