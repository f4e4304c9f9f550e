// TQRStandardPreview ("Report anzeigen"): the one window that shows a finished report. It shows
// the recorded pages through a print preview widget (no new run of the report), pages and zooms,
// prints the same pages on its printer, saves them as a report file or through an export filter,
// opens a saved report file and mails the report as a report file.
//
// What a caller may rely on:
// - The window copies the pages; opening a file replaces its copy. The printer is the caller's
//   and must outlive the window; the print setup changes it.
// - The zoom choice is kept under "View" in section "QRPreview" of "_Werkora.ini" in the user's
//   settings folder, the window's placement in the same section.
// - Every toolbar button with an underlined letter answers Alt and that letter while it is
//   enabled, also when it is not shown; without print permission nothing prints.
// - Dialogs and the mail hand-over go through TPreviewHooks, so that tests never block.
// - Without the service object (a loaded library) the window works from TPreviewPlaces alone;
//   it offers no mail then.
// - The mail recipient that a print left in the output's recipient is taken over at creation and
//   that one emptied, so that a later preview never offers a stale address.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "report/core/ReportOutput.h"
#include "report/core/ReportPages.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QScrollBar;
class QTemporaryDir;
class QTimer;
class QToolButton;
class TForm_Controll;
class TFormPosition;

namespace print {

// Paints the pages on the printer, one printer page each, on the paper of the first page (a
// printer keeps its paper once it has begun; pages of another size are scaled into it). With
// `useRange` only the printer's page range (when it has one). False with a German reason when the
// printer cannot be opened.
bool PrintReportPages(QPrinter& printer, const TReportPages& pages, bool useRange,
                      QString* error = nullptr);

// Qt's printer without a printer of the desktop: PDF output to no file.
bool IsPdfStandIn(const QPrinter& printer);
// A printer the preview cannot print on. Without a printer of the desktop Qt falls back to writing
// PDF files: the preview's print asks a file for them, so that is no failed printer.
bool PrinterFailed(const QPrinter& printer);

// The folder mailed report files lie in: the desktop's mail program reads an attachment after it
// has been handed over, so the files stay until the folder goes with its owner.
class TMailFolder {
 public:
  TMailFolder();
  ~TMailFolder();
  TMailFolder(const TMailFolder&) = delete;
  TMailFolder& operator=(const TMailFolder&) = delete;

  // A new empty folder for one mail (ending in "/"), so that a later mail of the same name never
  // replaces a file a mail program has still to read. The temporary folder is made at the first
  // call. Empty when it cannot be made.
  QString NewMailDir();

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  int mails_ = 0;
};

// Chosen in the save dialog: the file and the entry (1-based) of the filter list.
struct TSaveChoice {
  QString fileName;
  int filterIndex = 1;
};

// What is handed to the mail program.
struct TMailHandOver {
  QString subject;
  QString body;
  QString recipientName;
  QString recipientAddress;
  QString attachment1;
  QString attachment2;  // empty: none
};

// The dialogs and the mail hand-over. Filter lists come in the form "Name (*.ext)|*.ext|...".
// Each empty function means the desktop's dialog (the service object's SendMapiMail).
struct TPreviewHooks {
  // nullopt when cancelled.
  std::function<std::optional<TSaveChoice>(QWidget* parent, const QString& folder,
                                           const QString& filter, const QString& defaultExtension)>
      chooseSaveFile;
  // Empty when cancelled.
  std::function<QString(QWidget* parent, const QString& folder, const QString& filter)>
      chooseOpenFile;
  // True when confirmed; the dialog sets the printer.
  std::function<bool(QWidget* parent, QPrinter& printer, int pageCount)> setUpPrinter;
  // The mail program's result (0 handed over).
  std::function<int(const TMailHandOver& mail)> sendMail;
};

// "Drucken" where no printer is set up: asks through `hooks.chooseSaveFile` for a PDF file in
// `folder` (replacing an existing one only on Yes) and writes the pages of the printer's page
// range into it. Errors are shown; a cancelled choice writes nothing.
void PrintToPdfFile(QWidget* parent, const TPreviewHooks& hooks, const QString& folder,
                    const QPrinter& printer, const TReportPages& pages);

// Where the window keeps its placement and where its file dialogs start: the service object's
// folders for the program's previews. Empty: no placement kept, the dialogs' own folder.
struct TPreviewPlaces {
  QString userSettingsDir;
  QString saveFolder;
  QString openFolder;
};

class TQRStandardPreview : public QDialog {
  Q_OBJECT

 public:
  // The registry key (below the program's key) and value that tell whether the viewer archive
  // goes with a mail, the file name of the archive in the root folder, and the setting that
  // holds the viewer's download address (with its default).
  static constexpr const char* kReportviewKey = "Reportview";
  static constexpr const char* kMailExeValue = "MailEXE";
  static constexpr const char* kViewerArchive = "WRQView.ZIP";
  static constexpr const char* kViewerDownloadValue = "ViewerDownload";
  static constexpr const char* kDefaultViewerDownload = "https://www.werkora.de/download/wrqview/";

  // CreatePreview: the window over a copy of the pages, printing on `printer`. `printerFailed`
  // shows the notice that the printer could not be set up. The mail offers what `mailRecipient`
  // holds (nullptr: no one), which is emptied.
  TQRStandardPreview(TForm_Controll& controll, QPrinter& printer, const TReportPages& pages,
                     const TPreviewOptions& options, bool printerFailed, TMailFolder* mailFolder,
                     QString* mailRecipient, TPreviewHooks hooks = {}, QWidget* parent = nullptr);
  // The window for a caller without the service object: no mail.
  TQRStandardPreview(QPrinter& printer, const TReportPages& pages, const TPreviewOptions& options,
                     const TPreviewPlaces& places, bool printerFailed, TPreviewHooks hooks = {},
                     QWidget* parent = nullptr);
  ~TQRStandardPreview() override;

  const TReportPages& Pages() const { return pages_; }
  // The page shown (1-based) and the number of pages.
  int CurrentPage() const;
  int PageCount() const { return int(pages_.pages.size()); }
  // The recipient the mail offers.
  const QString& MailRecipient() const { return mailRecipient_; }

  // The save dialog's filter list: the report file, every registered export filter, then PDF.
  static QString SaveFilter();
  // The body of the mail, with or without the viewer archive attached.
  static QString MailBody(bool withArchive, const QString& downloadAddress);

  // ---- The handlers
  void ZoomToFitClick(QAbstractButton* sender);
  void FirstPageClick();
  void PrevPageClick();
  void NextPageClick();
  void LastPageClick();
  void PrintClick();
  void PrintSetupClick();
  void SaveClick();
  void LoadClick();
  void MailClick();
  void ExitClick();
  void Timer1Timer();
  void labWichtigerHinweisClick();

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QToolButton* AddButton(const char* name, const QString& text, const QString& hint,
                         const char* glyph);
  // Alt and the underlined letter of the button's text click it while it is enabled.
  void AddAccelerator(QToolButton* button);
  void AddKey(const QKeySequence& key, void (TQRStandardPreview::*handler)());
  void PaintPages(QPrinter* printer);
  void GoToPage(int page);
  void UpdatePageStatus();
  void UpdateCaption(const QString& text);
  void UpdatePrinterName();
  void RestoreView();
  void StoreView();
  void PrinterSetupDialog();
  void WheelPaging(int delta, Qt::KeyboardModifiers modifiers);
  QScrollBar* VerticalScrollBar() const;
  void ShowError(const QString& text) const;
  QString SaveFolder() const;
  QString OpenFolder() const;

  TQRStandardPreview(TForm_Controll* controll, const TPreviewPlaces& places, QPrinter& printer,
                     const TReportPages& pages, const TPreviewOptions& options, bool printerFailed,
                     TMailFolder* mailFolder, QString* mailRecipient, TPreviewHooks hooks,
                     QWidget* parent);

  TForm_Controll* controll_;
  TPreviewPlaces places_;
  QPrinter& printer_;
  TReportPages pages_;
  TPreviewOptions options_;
  TMailFolder* mailFolder_;
  TPreviewHooks hooks_;
  QString mailRecipient_;
  bool shown_ = false;

  QPrintPreviewWidget* QRPreview = nullptr;
  QWidget* Toolbar = nullptr;
  QToolButton* Load = nullptr;
  QToolButton* Save = nullptr;
  QToolButton* Print = nullptr;
  QToolButton* PrintSetup = nullptr;
  QToolButton* FirstPage = nullptr;
  QToolButton* PrevPage = nullptr;
  QToolButton* NextPage = nullptr;
  QToolButton* LastPage = nullptr;
  QToolButton* ZoomToFit = nullptr;
  QToolButton* ZoomTo100 = nullptr;
  QToolButton* ZoomToWidth = nullptr;
  QToolButton* Mail = nullptr;
  QToolButton* Exit = nullptr;
  QButtonGroup* zoomGroup_ = nullptr;
  QLabel* labPrintername = nullptr;
  QLabel* Status = nullptr;
  QLabel* labWichtigerHinweis = nullptr;
  TFormPosition* FormPosition1 = nullptr;
  QTimer* Timer1 = nullptr;
};

}  // namespace print
