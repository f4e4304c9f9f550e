// TForm_UGL_MainGUI: the exchange window, a wizard of pages over the one document on screen (the
// in and out boxes of the group, head data, two position pages, the send page and the end page)
// driven by the run of ExchangeRun.h; TForm_Legende_GUI explains the colours of the position
// lists. The window keeps its state and the position lists' columns in "WKUGL.ini".
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "wholesale/core/ExchangeRun.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolBar;
class QToolBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace wholesale {

class TUGLDatabase;

class TForm_Legende_GUI : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_Legende_GUI(QWidget* owner = nullptr);
  QPushButton* Button1;
};

struct TUGLWindowServices {
  // The run's hooks; the window fills the questions and the group choice where they are absent.
  TUGLRunServices Run;
  // The suppliers and orders; absent in a window without database.
  TUGLDatabase* Database = nullptr;
  QString HelpFile;
  // The group's FTP settings form; absent: "Einstellungen" is disabled.
  std::function<void(QWidget* owner, const QString& group)> EditFtpSettings;
  // The library's information window.
  std::function<void(QWidget* owner)> ShowInfoWindow;
  // The state file ("WKUGL.ini"); empty: none kept.
  QString StateFile;
};

class TForm_UGL_MainGUI : public QDialog, public TUGLView {
  Q_OBJECT

 public:
  TForm_UGL_MainGUI(QWidget* owner, TUGLWindowServices services);
  ~TForm_UGL_MainGUI() override;

  TUGLExchange& Run() { return *run_; }

  // TUGLView
  TUGLPage Page() const override;
  void ShowBoxes() override;
  void FillBoxLists() override;
  void SelectFirstBoxEntries() override;
  void ShowHeadData(bool editable) override;
  bool StoreHeadData() override;
  void ShowPositionTexts() override;
  void ShowPositionDetails() override;
  void ShowSendPage(bool enquiry, bool callOff, bool order) override;
  void ShowEndPage() override;
  void ShowTotal(const QString& text) override;
  void GroupChanged() override;
  void EndModule() override;
  int SelectedBoxEntry(bool inBox) const override;
  bool OutBoxOpen() const override;

  void SetFtpButtons();
  void ShowLegend();
  void SaveState();
  void RestoreState();

  // Header and bottom panel.
  QLabel *L_Titel, *L_Gruppe, *Label_Gesamtpreis;
  QPushButton *Button_Close, *Button_setPreiseToDB, *Button_Prev, *Button_Next;
  QStackedWidget* Karteikasten;
  QWidget *Tab_EinAusgang, *Tab_Kopfdaten2, *Tab_PosText, *Tab_PosDetail, *Tab_Versenden, *Tab_Ende;
  QTimer* Timer_Beenden;

  // Box page.
  QToolBar* Toolbar;
  QAction *Action_Open, *Action_Delete, *Action_Reload, *Action_OpenPath, *Action_Send,
      *Action_Fetch, *Action_Settings, *Action_Info;
  QToolBox* Bar_EinAusgang;
  QTreeWidget *InBoxList, *OutBoxList;
  QLabel *Label_Datapfad, *L_Auftragsnummer, *L_Vorgangsnummer, *L_Auftragsart, *L_Erstellt;
  QListWidget *List_Details_Eingang, *List_Details_Ausgang;

  // Head data page.
  QLabel *L_Art, *L_AnfrageNr, *L_KundenNr, *L_Sachbearbeiter, *L_VorgangsNr, *L_LieferantenNr;
  QLineEdit* Edit_Kundenauftragstext;
  QCheckBox* Check_Lieferdatum;
  QDateEdit* Date_Lieferdatum;
  QLabel *L_Name1, *L_Name2, *L_Name3, *L_PlzOrt, *L_Strasse;
  QLineEdit* Edit_Zusatz[4];

  // Position pages.
  QTreeWidget *ListView_PosText, *ListView_PosDetails;
  QLineEdit *Edit_Txt[3], *Edit_Size[3];
  QLabel *L_Text_Preis, *L_Text_Menge, *L_Text_Einheit, *L_Text_Netto;
  QLabel *L_Det_Bez, *L_Det_Texte, *L_Det_Breite, *L_Det_Hoehe, *L_Det_Staerke, *L_Det_Preis,
      *L_Det_Menge, *L_Det_Einheit, *L_Det_Rabatt1, *L_Det_Rabatt2, *L_Det_Netto;
  QPushButton* Button_Legende;
  QMenu* PopupMenu1;
  QAction *Menu_Delete, *Menu_Alternative, *Menu_Legend;

  // Send and end pages.
  QPushButton *SpeedButton_Anfrage, *SpeedButton_Bestellung, *SpeedButton_Abruf,
      *Button_FtpSettings2;
  QPushButton *SpeedButton1, *SpeedButton2, *SpeedButton3;
  QLabel* L_Ende;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildBoxPage();
  void BuildHeadPage();
  void BuildPositionPages();
  void BuildSendAndEndPages();
  void ShowPage(QWidget* page);
  void SelectBoxEntry(bool inBox);
  void PaintBoxRows();
  void FillPositions(QTreeWidget* list);
  void PaintPositions(QTreeWidget* list);
  void FitColumns(QTreeWidget* list);
  TPOS* SelectedPosition(QTreeWidget* list);
  void PositionTextSelected();
  void PositionDetailSelected();
  void PositionTextEdited(int line);
  void PositionSizeEdited(int which);
  void PopupMenuShow(const QPoint& at);
  void OpenBoxFolder();
  void EditSettings();

  TUGLWindowServices s_;
  std::unique_ptr<TUGLExchange> run_;
  bool filling_ = false;
  bool shown_ = false;
};

}  // namespace wholesale
