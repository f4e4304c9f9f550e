// TBaustellenlieferscheinForm ("Baustellenlieferschein", module 57): site delivery notes of a
// project. The head carries the project's address, the number from LiefNr or typed, the date,
// references and subject lines; the grid below holds the note's positions. An open note is held
// with a no-wait lock on its head, so a second workstation cannot open it meanwhile. The grid's
// pop-ups give the column editor, whose use makes closing store the grid's layout in the per-user
// settings folder, and the renumbering from a number. Main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "Hinweis.h"
#include "VAccess.h"
#include "purchase/core/SiteDelivery.h"

class QAction;
class QDateEdit;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QToolButton;
class TForm_Controll;

struct TBaustellenlieferscheinServices {
  TForm_Controll* Controll = nullptr;
  // The project search; the chosen project number, empty when cancelled. Unset: "Lieferschein
  // &neu" is disabled.
  std::function<QString(QWidget* parent)> ChooseProject;
  // The note search: the chosen (project, note), nullopt when nothing was chosen; deleted is set
  // when notes were deleted in it. Unset: "Lieferschein &bearbeiten" is disabled.
  std::function<std::optional<std::pair<QString, QString>>(QWidget* parent, bool& deleted)>
      ChooseNote;
  // The material choice of the project: calls handOver(quantity, article) once per material.
  // Unset: "Auftragsmaterial" stays disabled.
  std::function<void(QWidget* parent, const QString& project,
                     const std::function<void(double, const QString&)>& handOver)>
      ChooseProjectMaterial;
  // The catalogue search in pick mode: the record positions of the materials chosen. Unset:
  // "Material" stays disabled.
  std::function<std::vector<uint32_t>(QWidget* parent)> ChooseMaterials;
  // The print dialog of a note. Unset: "&Ausgabe" is disabled.
  std::function<void(QWidget* parent, const QString& project, const QString& note)> Print;
  // The UGS file to read; empty when cancelled. Unset: an open-file dialog.
  std::function<QString(QWidget* parent)> ChooseUgsFile;
};

class TBaustellenlieferscheinForm : public QWidget {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("Baustellenlieferschein");
  inline static const QString kPlacementSection = QStringLiteral("Baustellenlieferschein");
  inline static const QString kRecentKey = QStringLiteral("WRDOC\\BauLieferschein");
  // The positions grid's column layout, in the per-user settings folder.
  inline static const QString kLayoutFile = QStringLiteral("WRBaulief.ini");
  inline static const QString kLayoutSection = QStringLiteral("Grid");

  explicit TBaustellenlieferscheinForm(TBaustellenlieferscheinServices services,
                                       QWidget* parent = nullptr);
  ~TBaustellenlieferscheinForm() override;

  bool Opened() const { return opened_; }
  const QString& ProjectNo() const { return project_; }
  const QString& NoteNo() const { return note_; }
  bool Held() const { return held_; }
  bool PositionsActive() const { return positionsActive_; }

  // ---- the head
  void B_NeuClick();
  bool ChooseProject(const QString& number);
  void tbutAutoNrClick();
  void SBanlegenClick();
  void CreateDeliveryNote(const QString& number);
  bool OpenDeliveryNote();
  void SaveHead();
  void B_BearbeitenClick();
  // The recently used notes V1..V4 as the pop-up offers them, and the choice of one.
  QStringList RecentItems() const;
  void OpenRecent(const QString& entry);
  void B_AusgabeClick();

  // ---- the positions
  std::vector<purchase::TDeliveryPosition> Positions();
  int CurrentRow() const;
  void SetCurrentRow(int row);
  // "Einfügen" and "Anfügen": a new empty position; the row it got, -1 when none.
  int InsertClick();
  int AppendClick();
  void DeleteCurrent();
  // "Positionen umnummerieren" from the text of "Ab Positionsnr:".
  void RenumberClick();
  // "Spalteneditor" of the grid's pop-up: the column editor shown, or closed when it is shown.
  // Its use makes the grid's layout stored when the window closes.
  void ToggleColumnEditor();
  QDialog* ColumnEditor() const { return columnEditor_; }
  bool LayoutChanged() const { return layoutChanged_; }
  // The pop-up "Positionen umnummerieren" with "Ab Positionsnr:", below the column heads.
  void ShowRenumberMenu();
  // A take-over as the material choice and the catalogue search make it; true when taken over.
  bool TakeOver(const QString& article, uint32_t position, double quantity, bool message);
  void dXB_MatAufragClick();
  void dxB_MatClick();
  void ImportUgsFile();
  // The notice of the last UGS import that met lines it could not take; null before.
  TInfo* UgsNotice() const { return info_; }

  QLineEdit *OvcSimpleField1 = nullptr, *OvcSimpleField2 = nullptr, *OvcSimpleField3 = nullptr,
            *OvcSimpleField13 = nullptr, *OvcSimpleField4 = nullptr, *OvcSimpleField5 = nullptr,
            *OvcSimpleField6 = nullptr, *OvcSimpleField7 = nullptr;
  QLineEdit* Betr[5] = {};
  QLineEdit *e_Liefnr = nullptr, *e_KommNr = nullptr, *dxBarAbPos = nullptr;
  QDateEdit* dxDateEdit1 = nullptr;
  QToolButton* tbutAutoNr = nullptr;
  QPushButton* SBanlegen = nullptr;
  QWidget* PanelKopf = nullptr;
  QTableWidget* LBPGrid = nullptr;
  QPushButton *B_Einfuegen = nullptr, *B_Anfuegen = nullptr, *B_Loeschen = nullptr,
              *dxB_Mat = nullptr, *dXB_MatAufrag = nullptr, *dXB_UGSImport = nullptr;
  // The grid's pop-ups: pmDetail on its rows, pmPosNr on the head of "Posnr.".
  QMenu *pmDetail = nullptr, *pmPosNr = nullptr;
  QAction *Spalteneditor = nullptr, *Umnummerieren = nullptr;
  QPushButton *B_Neu = nullptr, *B_Bearbeiten = nullptr, *B_lastwork = nullptr,
              *B_Ausgabe = nullptr, *B_Beenden = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TForm_Controll& Controll() const { return *services_.Controll; }
  void Error(const QString& text);
  void Information(const QString& text);
  void LoadHead();
  purchase::TDeliveryNoteHead HeadOfFields() const;
  void ShowHead(const purchase::TDeliveryNoteHead& head);
  void Release();
  void SetPositionsActive(bool on);
  void EnableBarItems(bool on);
  void RememberDeliveryNote();
  void BuildPopups();
  QString LayoutFile() const;
  void LoadLayout();
  void SaveLayout();
  void HideColumn(int column, bool hidden);
  void GrowHead(bool grown);
  void RefreshGrid();
  void CellEdited(int row, int column);
  int InsertAt(purchase::TInsertMode mode);
  // Where a take-over goes: the current empty row, else a new one after it; -1 when none.
  int PrepareTakeOverRow();
  bool FillRow(int row, const QString& article, uint32_t position, double quantity, bool message);
  void CancelRow(int row);
  QString Today() const;

  TBaustellenlieferscheinServices services_;
  TVAccess firm_{"BL_FIR"}, projects_{"BL_FKT"}, check_{"BL_FKT2"}, lbh_{"BL_LBH"}, lbp_{"BL_LBP"},
      mat_{"BL_MAT"};
  bool opened_ = false;
  QString project_, note_;
  purchase::TDeliveryNoteHead head_;  // the hidden head values (account, site, customer key)
  bool headChanged_ = false;
  bool positionsActive_ = false;
  bool held_ = false;
  bool entered_ = false;
  bool filling_ = false;
  purchase::TInsertMode insertMode_ = purchase::TInsertMode::Append;
  int notFound_ = 0;
  std::vector<purchase::TDeliveryPosition> rows_;
  QPointer<TInfo> info_;
  QPointer<QDialog> columnEditor_;
  bool layoutChanged_ = false;
  std::vector<int> hiddenWidths_;  // per column: its width before it was hidden
};
