// TForm_Haupt: the take-over wizard the plug-in shows when the directory program closes an export.
// It finds the suite's program folder and database, then either hands the entries, merged into
// one, to the address window of a running main program, or creates them one after the other as
// customers, suppliers or staff, offering to merge an entry into a stored address that resembles
// it. The rules it applies are TUebernahmeRegeln's; the wizard holds the pages and the order of the
// steps.
//
// The wizard owns the entry list handed in, its data module and views. Its end flag set while it
// was created (Ende()) means it is not to be shown. Messages and questions go through the message
// service of the services; the folder selection through its hook.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "common/core/LibraryValues.h"
#include "phoneplugin/core/Daten.h"
#include "phoneplugin/core/Uebernahme.h"

class MessageService;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class TBTRVTable;

namespace libframe {
class TDM_Global;
}

namespace phoneplugin {

struct TWizardServices {
  QString HostDir;    // the host program's folder: its "Werkora.ini"
  QString SchemaDir;  // the suite's table schemas
  MessageService* Messages = nullptr;
  // The platform's folder selection; empty when cancelled.
  std::function<QString(QWidget* owner, const QString& caption, const QString& start)> ChooseFolder;
};

class TForm_Haupt : public QDialog {
  Q_OBJECT

 public:
  enum TPage { kInfo = 0, kArt = 1, kId = 2, kEdit = 3, kPfad = 4 };

  TForm_Haupt(std::vector<TDaten> entries, TWizardServices services, QWidget* owner = nullptr);
  // Writes the program folder into the host's settings file when it names a folder.
  ~TForm_Haupt() override;

  bool Ende() const { return rules_.Ende; }
  int Page() const;
  const std::vector<TDaten>& Entries() const { return list_; }

  void done(int result) override;

 private:
  void BuildPages();
  QWidget* InfoPage();
  QWidget* ArtPage();
  QWidget* IdPage();
  QWidget* EditPage();
  QWidget* PfadPage();

  void ShowPage(int index);
  bool CheckProgramFolder();
  bool OpenDatabase(const QString& folder);
  void CloseViews();
  bool ReadInfoFile();
  bool ValidateNumbering();
  void TakeNumbering();
  void ProcessNext(bool advance);
  // Whether the processing goes on with the next entry (the entry needs no page of its own).
  bool ManualId(int index);
  // The number page confirmed; whether the entry was taken and the processing goes on.
  bool ConfirmNumber();
  void ShowMergePage(int index);
  void MergeDecision();
  void SendToAddressWindow(TDaten& entry);
  void ConfirmPath();
  void ReturnFromPath();
  void SetAllDone();
  // Closes the window once a step has decided its result.
  void CloseWhenDecided();
  void ShowText(const QString& text);
  void ShowRangeError();

  void Btn_NextClick();
  void Btn_BackClick();
  void Btn_settingsClick();
  void Btn_AbortClick();
  void Btn_nextIDClick();
  void HolePfadClick();
  void TypChange(int index);
  void Wahl_manClick(QRadioButton* clicked);
  void Wahl_neuClick(QRadioButton* clicked);
  void Wahl_neu2Click();
  void Check_allClick();
  void StartwertKeyUp(QLineEdit* edit);

  TWizardServices services_;
  MessageService& messages_;
  std::vector<TDaten> list_;
  TUebernahmeRegeln rules_;
  libframe::TLibraryValues values_;
  std::unique_ptr<libframe::TDM_Global> dm_;
  // The staff view shows one group of staff; the numbers of all of them are read from this one.
  std::unique_ptr<TBTRVTable> staffNumbers_;

  int index_ = 0;
  int returnPage_ = -1;
  bool searchEnded_ = true;
  QString socket_;  // the address window's local socket, from "klicktel.tmp"
  QString rememberedPfad_;

  QStackedWidget* pages_ = nullptr;
  QPushButton *back_, *next_, *settings_, *abort_;
  // Tab_Info
  QRadioButton *wahlErweit_, *wahlNeu_;
  QLabel* infoText_;
  // Tab_Art
  QComboBox* typ_;
  QRadioButton *wahlMan_, *wahlAuto_;
  QLineEdit *startwert_, *schrittwert_;
  QLabel *startLabel_, *schrittLabel_;
  // Tab_ID
  QLabel *labelDatensatz_, *labelChanged_, *labelTyp_;
  QLineEdit *editId_, *editN1_, *editN2_, *editN3_, *editN4_, *editStrasse_, *editPlzOrt_,
      *editTel_, *editFax_, *editHandy_, *editEmail_, *editUrl_;
  // Tab_Edit
  QLabel *labelTitel_, *labelWrId_;
  QTableWidget* listView_;
  QCheckBox* checkAll_;
  QRadioButton *wahlChoose_, *wahlNeu2_, *wahlIgnore_;
  // Tab_Pfad
  QLabel *labelPathText_, *achtung1_, *achtung2_;
  QLineEdit* pfad_;
};

}  // namespace phoneplugin
