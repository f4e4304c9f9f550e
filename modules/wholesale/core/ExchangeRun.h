// The run of the exchange window: the orders the host hands over, the supplier group worked in,
// the one document on screen and the boxes of the group, and where "&Weiter" and "&Zurück" lead.
// The window shows the pages (TUGLView); questions and messages go through TUGLQuestions, so that
// every path runs without a screen. Caller's thread only.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "wholesale/core/OrderAccess.h"
#include "wholesale/core/SupplierGroups.h"
#include "wholesale/core/UGLDocument.h"
#include "wholesale/core/UGLTransfer.h"

namespace wholesale {

enum class TUGLPage { Boxes, HeadData, PositionTexts, PositionDetails, Send, End };

// A page change of the document pages. HeadData is editable unless the document is ViewOnly.
enum class TUGLStep {
  HeadData,
  HeadDataReadOnly,
  PositionTexts,
  PositionDetails,
  SendAll,
  SendOrderOnly,
  AskExport,
  EndPage
};

// "&Weiter" from the head data and the two position pages (kind: TUGL3::KindNumber).
std::optional<TUGLStep> NextStep(TUGLPage page, int kind, bool viewOnly, bool ordersPending);
// "&Zurück"; none where the button is disabled.
std::optional<TUGLStep> PrevStep(TUGLPage page, int kind, bool viewOnly, bool ordersPending);

// The files of the same order as a box entry: others of its own list and those of the other list,
// each as kind + " ( " + date + " )".
struct TRelatedFiles {
  QStringList InBox, OutBox;
};
TRelatedFiles RelatedFiles(const TUGL_IN_OUT& boxes, bool inBox, int index);

struct TUGLQuestions {
  std::function<bool(const QString& text)> AskYesNo;
  std::function<void(const QString& text)> Info;
  std::function<void(const QString& text)> Error;
};

class TUGLView {
 public:
  virtual ~TUGLView() = default;
  virtual TUGLPage Page() const = 0;
  virtual void ShowBoxes() = 0;
  // The box lists from the run's Boxes, nothing selected.
  virtual void FillBoxLists() = 0;
  virtual void SelectFirstBoxEntries() = 0;
  virtual void ShowHeadData(bool editable) = 0;
  // The head data fields into the document; false after the message.
  virtual bool StoreHeadData() = 0;
  virtual void ShowPositionTexts() = 0;
  virtual void ShowPositionDetails() = 0;
  virtual void ShowSendPage(bool enquiry, bool callOff, bool order) = 0;
  virtual void ShowEndPage() = 0;
  virtual void ShowTotal(const QString& text) = 0;
  virtual void GroupChanged() = 0;
  // Closes the window soon (the close timer); the run is Closing.
  virtual void EndModule() = 0;
  // The selected row of a box list; -1 none.
  virtual int SelectedBoxEntry(bool inBox) const = 0;
  // Whether the "Ausgang" panel is open.
  virtual bool OutBoxOpen() const = 0;
};

struct TUGLRunServices {
  TUGLQuestions Ask;
  // A database access for one step; absent or none: the orders are not reachable.
  std::function<std::unique_ptr<TDatenbank>()> OpenDatabase;
  // The group choice with a preselected index (-1 none); none when nothing was chosen.
  std::function<std::optional<TGrpData>(int preselect)> ChooseGroup;
  // The group of a supplier, made when there is none; none when there is none afterwards.
  std::function<std::optional<TGrpData>(const QString& account)> ChooseGroupForSupplier;
  // The transfer window; absent: sending and fetching are off.
  TShowTransfer ShowTransfer;
  // The transfer history of the box folders (the FTP mark).
  TTransferHistory History;
  // Opens a file with the desktop's program.
  std::function<void(const QString& path)> OpenWithDesktop;
  QString UGLFolder;
  QString PassPhrase;
  std::function<QDate()> Today = [] { return QDate::currentDate(); };
  std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
};

class TUGLExchange {
 public:
  enum class TEndChoice { None, Boxes, OtherGroup, Quit };

  TUGLExchange(TUGLRunServices services, TUGLView& view);

  QStringList OrderList;
  bool Closing = false;
  bool ViewOnly = false;
  bool InBoxActive = true;
  TDataBox CurrentGroup;
  TUGL3 CurrentDocument;
  TUGL_IN_OUT Boxes;
  // The send page's choice: "AN", "TB" or "BE"; empty none.
  QString SendKind;
  TEndChoice EndChoice = TEndChoice::None;

  bool OrdersPending() const { return !OrderList.isEmpty(); }
  bool FtpUsable() const;
  int Kind() const { return TUGL3::KindNumber(CurrentDocument.Kopf.Auftragsart); }

  void ProcessNextOrder();
  void ChooseOtherGroup();
  void SetGroup(const TGrpData& group);
  void SaveDailyCounter();
  // The group line: "Gruppe - " + account + " - " + name.
  QString GroupLine() const;

  void Next();
  void Prev();
  void ApplyEndChoice();
  // "B&eenden".
  void CloseButton();
  // The window's close box; true when it may close.
  bool CanClose();

  // The box page.
  void RefreshBoxes();
  // "Öffnen": the selected entry of the open panel through "&Weiter".
  void OpenButton();
  bool OpenSelectedFile();
  void ContinueAfterOpen();
  void DeleteSelected();
  void SendSelected();
  void Fetch();
  // The invoice text's file for RechnungsDatum (yyyymmdd): box + "RG" + ddmmyyyy + ".txt"; empty
  // unless eight digits.
  static QString InvoiceTextName(const QString& boxFolder, const QString& date);

  // The document pages.
  bool CreateAndSend();
  void AskExport();
  bool TakeOver();
  void TakeOverPrices();

 private:
  void Go(TUGLStep step);
  void GroupMode();
  void EndModule();
  bool Ask(const QString& text) const { return s_.Ask.AskYesNo && s_.Ask.AskYesNo(text); }
  void Info(const QString& text) const {
    if (s_.Ask.Info) s_.Ask.Info(text);
  }
  void Error(const QString& text) const {
    if (s_.Ask.Error) s_.Ask.Error(text);
  }
  void SaveInvoiceText();

  TUGLRunServices s_;
  TUGLView& view_;
};

}  // namespace wholesale
