// TDatanorm_Form: the module window "Datanorm" (module 5, form name Datanorm_Form) in which the
// user chooses a wholesaler, keeps its product and discount groups and starts the take-over of a
// Datanorm file. Pages "Übernahme" (the presets panel and the run's progress), "Warengruppen" and
// "Rabattgruppen" (the supplier's groups in the group file WR_WRS, edited in place), "Langtexte"
// (the shared Datanorm texts of DTX, listed, shown and edited) and "Datenansicht" (a file as the
// run's reader holds it in memory); the bottom bar's buttons follow the page.
//
// What a caller may rely on:
// - The group tables have no fixed number of rows: a trailing empty row takes a new group, Insert
//   adds an empty row and drops none. Leaving an edited row stores it; a store the engine refuses
//   is shown ("Daten konnten nicht gespeichert werden (n).") and the row keeps what was typed.
// - Delete works in two presses (the first marks the row red), Ctrl+Delete asks before it deletes
//   every group of the supplier of that kind.
// - The supplier comes from the address search of kind "K" handed in; without it "&Lieferant
//   wählen" is disabled. The take-over run is handed in as well (see TDatanormRunHook); without
//   it the start button is disabled. The run's notices appear in the window's TInfo.
// - An edited Datanorm text is written back when the editor is left (another text chosen, the
//   page or the window left). A text the file refuses, or one with a line longer than the table
//   holds, is named in a message and stays in the editor, still edited; nothing is cut.
// - While a pass works, the text page, the data view and the page change touch nothing the run
//   uses: a page change only switches the page, what is typed meanwhile is written afterwards.
// - "Stückliste ändern" asks for the reference file and builds it; the run renumbers parts lists
//   only when it was prepared. The group price maintenance (handed in; without it
//   "Gruppenpreispflege" is disabled) and the reference file work on the main thread with the
//   window busy; closing during the group prices asks to stop them and keeps the window.
// Main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QChar>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "import/core/datanorm/DatanormGroupPrices.h"
#include "import/core/datanorm/DatanormGroups.h"
#include "import/core/datanorm/DatanormGroupsSupplier.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QVBoxLayout;
class TBTR_ListBox;
class TForm_Controll;
class TInfo;
class TVAccess;

namespace dnorm {

class DatanormTexts;
class TDatanormReference;
class TReadDatanormLine;
class TReferenceHost;
struct TReferencePass;

// The options of the presets panel (PanelVorEinstellungen), named by their controls; defaults as
// the panel starts.
struct TDatanormPresets {
  bool CBMatLei = false;       // "Leistungs-/Setübernahme"
  bool CBSet = false;          // "Setartikel übernehmen"
  bool CBHAinStk = false;      // "Hauptartikel in Stückliste"
  bool CBArtLoesch = false;    // "Löschung zulassen"
  bool CBArtAendern = false;   // "Nummernänderung"
  bool CBStkAendern = false;   // "Stückliste ändern"
  bool CB_nurLT = false;       // "nur Langtext neu übernehmen"
  bool CBLT = true;            // "Langtexte"
  bool CBDim = true;           // "Dimensionen"
  bool CBLangMisch = true;     // "Lang-/Mischtexte"
  bool CBZeit = false;         // "Zeit übernehmen"
  bool cb_Nr_doppelt = false;  // "nur Prüfung Nummerndopplung"
  bool CBMatAnz = false;       // "Datenübernahme anzeigen"
  bool CBLiefKZ = false;       // "Lieferantenkennzeichen "
  bool CBDosWin = true;        // "Dos -> Windows Konvertierung"
  bool CBDiskKennung = false;  // "ohne Diskettenkennung"
  bool CBDataRead = false;     // "Datanormdaten in den Speicher"
  bool CBRab = false;          // "Rabattgruppen berücksichtigen"
  bool CBWar = false;          // "Warengruppen berücksichtigen"
  bool CBMatchcode = false;    // "Suchbegriff", with one of the three below
  bool RBMc = true;            // "Matchcode"
  bool RBKT = false;           // "Kurztext"
  bool RBAltern = false;       // "Alternative Art.Nr."
  bool cbxAddToLIP = false;    // "Lieferantenpreisdatei ergänzen"
  bool CBPreisRueck = false;   // "EK+VK / Einheit zurückrechnen"
  bool CB_AA = false;          // "AA Datensätze neu anlegen"
  bool CBReiss = false;        // "Nettopreis + Rabatt"
  bool CBPRB = false;          // price changes: "Rabattgruppen berücksichtigen"
  int RGBerMerk = 1;           // price changes, "Neu berechnen": 0 VK, 1 Rabatt, 2 EK
  bool CBMFestPr = false;      // price changes: "Festpreis neu berechnen"
};

// The rows of one group table over the group file, with a trailing empty row for a new group.
// The row being edited is stored on StoreEdited (leaving it); the first change of a row begins
// its edit, which tells whether the row has a record of the supplier.
class TGroupTableModel : public QAbstractTableModel {
 public:
  TGroupTableModel(TDatanormGroups& groups, QObject* parent);

  // Stored rows, without the trailing empty one.
  virtual int Count() const = 0;
  // The row holds neither a supplier nor a group: Delete removes it at once.
  virtual bool EmptyRow(int row) const = 0;
  // Lese_WAR / Lese_RAB: the supplier's groups; nothing edited or marked afterwards.
  virtual void Load() = 0;
  void Clear();

  // WarZeileGeaendert / RabZeileGeaendert, the row and WarNeu / RabNeu.
  bool Changed() const { return editedRow_ >= 0; }
  int EditedRow() const { return editedRow_; }
  bool IsNew() const { return isNew_; }
  // WAR_Speichern / RAB_Speichern of the edited row; Nothing when no row was edited.
  TRowResult StoreEdited();

  // Insert: an empty row at row (the rows below move down; none is lost).
  void InsertEmpty(int row);
  // The record of the row out of the file and the row removed; an empty row is only removed.
  // Failed: shown, the row stays.
  TRowResult DeleteAt(int row);
  // Every group of the supplier of this kind; the rows emptied when the file let them go.
  bool DeleteAll();

  // The row the first Delete marked (-1: none); it shows red.
  int MarkedRow() const { return marked_; }
  void SetMarked(int row);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The most characters a column's cell takes (0: no text column).
  virtual int MaxLength(int column) const = 0;

 protected:
  virtual QStringList Headers() const = 0;
  virtual int CheckColumn() const { return -1; }
  virtual QVariant Cell(int row, int column, int role) const = 0;
  virtual void SetCell(int row, int column, const QVariant& value) = 0;
  virtual bool BeginEdit(int row) = 0;
  virtual TRowResult Store(int row) = 0;
  virtual TRowResult DeleteRecord(int row) = 0;
  virtual bool DeleteAllRecords() = 0;
  virtual void InsertRow(int row) = 0;
  virtual void EraseRow(int row) = 0;
  virtual void ClearRows() = 0;
  void Reset();

  TDatanormGroups& groups_;
  int editedRow_ = -1;
  bool isNew_ = false;
  int marked_ = -1;
};

// The product group table: "Hauptgruppe", "Untergruppe", "Bezeichnung", "zuw.".
class TProductGroupModel : public TGroupTableModel {
 public:
  using TGroupTableModel::TGroupTableModel;
  const std::vector<TProductGroupRow>& Rows() const { return rows_; }
  int Count() const override { return int(rows_.size()); }
  bool EmptyRow(int row) const override;
  void Load() override;
  int columnCount(const QModelIndex& parent = {}) const override;
  int MaxLength(int column) const override;

 protected:
  QStringList Headers() const override;
  int CheckColumn() const override { return 3; }
  QVariant Cell(int row, int column, int role) const override;
  void SetCell(int row, int column, const QVariant& value) override;
  bool BeginEdit(int row) override;
  TRowResult Store(int row) override;
  TRowResult DeleteRecord(int row) override;
  bool DeleteAllRecords() override;
  void InsertRow(int row) override;
  void EraseRow(int row) override;
  void ClearRows() override { rows_.clear(); }

 private:
  std::vector<TProductGroupRow> rows_;
};

// The discount group table: "Gruppe", "Bezeichnung", "Kennzeichen", "Multi/Rabatt".
class TDiscountGroupModel : public TGroupTableModel {
 public:
  using TGroupTableModel::TGroupTableModel;
  const std::vector<TDiscountGroupRow>& Rows() const { return rows_; }
  int Count() const override { return int(rows_.size()); }
  bool EmptyRow(int row) const override;
  void Load() override;
  int columnCount(const QModelIndex& parent = {}) const override;
  int MaxLength(int column) const override;
  // The table's hint for the cell entered in a column.
  static QString ColumnHint(int column);

 protected:
  QStringList Headers() const override;
  QVariant Cell(int row, int column, int role) const override;
  void SetCell(int row, int column, const QVariant& value) override;
  bool BeginEdit(int row) override;
  TRowResult Store(int row) override;
  TRowResult DeleteRecord(int row) override;
  bool DeleteAllRecords() override;
  void InsertRow(int row) override;
  void EraseRow(int row) override;
  void ClearRows() override { rows_.clear(); }

 private:
  std::vector<TDiscountGroupRow> rows_;
};

}  // namespace dnorm

namespace importforms {
class TGroupTableEditor;
}

class TDatanorm_Form;

// The take-over run of one window, made by the program when the window is created.
struct TDatanormRunHook {
  // SBUebernahmeClick: the start button (on every page; the file's extension decides).
  std::function<void()> Start;
  // Check_Thread_Aktiv: true when the window may close now; asks first while a run works.
  std::function<bool()> MayClose;
  // A pass works (InArbeit): page changes only switch the page.
  std::function<bool()> Busy;
  // The run's reader, whose in-memory copy "Datenansicht" shows; unset: the page's button is
  // disabled.
  std::function<dnorm::TReadDatanormLine*()> Reader;
  // The run's file dialog with that title; empty when cancelled.
  std::function<QString(const QString& title)> ChooseFile;
};

// What the window stands on, handed in by its opener; the referenced objects outlive it.
struct TDatanormFormServices {
  TForm_Controll* Controll = nullptr;
  // The address search ("K" suppliers) over parent; true when an address was chosen, which
  // target then stands on. Unset: "&Lieferant wählen" is disabled.
  std::function<bool(QWidget* parent, char kind, TVAccess& target, const QString& start)>
      ChooseAddress;
  // The window's run; unset: the start button is disabled.
  std::function<TDatanormRunHook(TDatanorm_Form& form)> Run;
  // The group price maintenance of the supplier over the files, on the calling thread; unset:
  // "Gruppenpreispflege" is disabled.
  std::function<dnorm::TGroupPriceResult(
      const dnorm::TGroupPriceFiles& files, dnorm::TGroupPriceHost& host, const QString& liefNr,
      const dnorm::TGroupPriceSelection& selection, const dnorm::TGroupPriceOptions& options)>
      GroupPrices;
};

class TDatanorm_Form : public QMainWindow {
  Q_OBJECT

 public:
  enum Page { Uebernahme, Warengruppen, Rabattgruppen, Langtexte, Datenansicht };

  inline static const QString kPlacementSection = QStringLiteral("Datanorm");
  // The caption of the window's messages and questions.
  inline static const QString kCaption = QStringLiteral("Datanorm");
  inline static const QString kInArbeit = QStringLiteral("Datenübernahme in Arbeit!");
  static constexpr int kWidth = 585;
  static constexpr int kHeight = 501;

  explicit TDatanorm_Form(TDatanormFormServices services, QWidget* parent = nullptr);
  ~TDatanorm_Form() override;

  // ---- The window's events
  // Lese_Kreditor: the supplier search, the questions; true when a supplier is chosen.
  bool Lese_Kreditor();
  // "&Lieferant wählen": both tables emptied, then the choice.
  void SBLiefsuchenClick();
  // "&Bearbeiten": the edited rows stored, then the active group page's groups loaded.
  void SBBearbeitenClick();
  void SBUebernahmeClick();
  // "B&eenden".
  void SB_beendenClick();
  void PageControl1Change(int page);
  // Check mode switched: the start button's caption; off when not on the take-over page.
  void cb_Nr_doppeltClick();
  // "Stückliste ändern" switched: the reference file prepared when the user wants it.
  void CBStkAendernClick();
  // A right click with Shift on "Stückliste ändern": the new numbers into the parts lists now,
  // when the user says so.
  void CBStkAendernMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers keys);
  // The reference file was prepared for the next run (ReferenzAktiv).
  bool ReferenzAktiv() const;

  // ---- "Langtexte" and "Datenansicht"
  // DTXNrEditChange: the list from the typed text on.
  void DTXNrEditChange(const QString& text);
  // DTXSuchliste_OnDblClick: the text of the list's current row into the editor.
  void DTXSuchliste_OnDblClick();
  // DTXMemoExit: an edited text written back under its key; false when it was not (shown).
  bool DTXMemoExit();
  // The key of the text in the editor (empty: none).
  const QString& TextKey() const { return textKey_; }
  // SBDatenlesenClick: a file chosen and shown as the reader holds it.
  void SBDatenlesenClick();

  // ---- Group price maintenance
  // SBGruppeClick: with a supplier, the selection panel PanelGP instead of the other pages.
  void SBGruppeClick();
  // SBGPRunClick: the supplier's prices inside the selection computed anew, then back.
  void SBGPRunClick();
  bool GroupPricesRunning() const { return gpRunning_; }

  // ---- For the run (its host)
  // The presets panel; while it is hidden the take-over page shows the display fields instead
  // (filled with "Datenübernahme anzeigen").
  void ShowPresets(bool shown);
  // Buttons_Freigeben: the four buttons of the bottom bar.
  void Buttons_Freigeben(bool on);
  // A group file was chosen: its page ('R' discount groups, 'W' product groups) with its hints.
  void ShowGroupPage(QChar kind);
  // The group pass has ended: the edit button hidden.
  void GroupPassEnded();
  // The run's notices in the hint window under caption (lines replace what it showed).
  void ShowNotices(const QString& caption, const QStringList& lines);
  // The article run's counter label (kept when counter is empty) and progress bar; a group
  // pass's bar ('R' or 'S').
  void SetProgress(const QString& counter, int value);
  void SetGroupProgress(QChar kind, int value);
  // MAT_Anzeigen: the waiting article in the display fields Edit1..Edit5 (article number, search
  // word, both descriptions, unit) and ZahlEdit1..ZahlEdit5 (price unit, list price, both
  // discounts, purchase price); missing values leave their fields empty.
  void ShowRecord(const QStringList& values);
  dnorm::TDatanormPresets Presets() const;
  // The chosen supplier sets the option "Lieferantenkennzeichen ".
  const dnorm::TDatanormSupplier& Supplier() const { return supplier_; }
  bool LieferantGewaehlt() const { return supplier_.gewaehlt; }
  dnorm::TDatanormGroups& Groups() { return *groups_; }
  // The window's views (null when not opened; LIP only when the firm keeps supplier prices).
  TVAccess* View(int table) const;
  QString RootFolder() const;

  // ---- For tests
  QChar Bearbeitungsart() const { return bearbeitungsart_; }
  bool Opened() const { return opened_; }
  QTabWidget* Pages() const { return pages_; }
  QTableView* ProductTable() const { return productTable_; }
  QTableView* DiscountTable() const { return discountTable_; }
  dnorm::TProductGroupModel* ProductModel() const { return productModel_; }
  dnorm::TDiscountGroupModel* DiscountModel() const { return discountModel_; }
  QPushButton* Button(const QString& name) const;
  QCheckBox* Option(const QString& name) const;
  QWidget* PresetsPanel() const { return presets_; }
  QWidget* DisplayPanel() const { return display_; }
  QWidget* SupplierPanel() const { return supplierPanel_; }
  QLabel* SupplierLine(int line) const { return line == 1 ? supplierLine1_ : supplierLine2_; }
  TInfo* Info() const { return info_; }
  QLineEdit* TextNumberEdit() const { return dtxNrEdit_; }
  TBTR_ListBox* TextList() const { return dtxList_; }
  QPlainTextEdit* TextEditor() const { return dtxMemo_; }
  QLineEdit* TextKeyEdit() const { return dtxKeyEdit_; }
  QPlainTextEdit* DataMemo() const { return dataMemo_; }
  QWidget* GroupPricePanel() const { return panelGP_; }
  // The fields of PanelGP by name (KontoVon, Kontobis, WGvon, ...).
  QLineEdit* GroupPriceField(const QString& name) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildTakeOverPage();
  void BuildDisplay(QWidget* page, QVBoxLayout* layout);
  QWidget* BuildGroupPage(QTableView*& table, dnorm::TGroupTableModel* model);
  void BuildButtons();
  QWidget* BuildTextPage();
  QWidget* BuildDataPage();
  // Empties the editor and the remembered key.
  void ClearTextEditor();
  QWidget* BuildGroupPricePanel(QWidget* page);
  // The pages and buttons of the window's normal state (shown) or of the selection state.
  void GroupPriceState(bool selecting);
  // A pass over the reference file with the window busy, its notices shown; false when the
  // files are not there or a pass works.
  bool ReferencePass(const std::function<dnorm::TReferencePass(dnorm::TDatanormReference&)>& pass);
  QCheckBox* AddOption(const QString& name, const QString& caption, bool checked = false);
  void OpenViews();
  void OptionDependencies(QCheckBox* changed);
  void SetHint(QPushButton* button, const QString& hint);
  bool RunBusy() const;
  // Stores the edited rows of both tables; false when a store failed.
  void StoreEditedRows();
  void RestoreFolder() const;

  TDatanormFormServices services_;
  TDatanormRunHook run_;
  std::map<int, std::unique_ptr<TVAccess>> views_;
  std::unique_ptr<TVAccess> suppliers_;
  std::unique_ptr<dnorm::TDatanormGroups> groups_;
  dnorm::TDatanormSupplier supplier_;
  bool opened_ = false;
  bool shown_ = false;
  QChar bearbeitungsart_ = u'U';

  QTabWidget* pages_ = nullptr;
  QWidget* presets_ = nullptr;
  QWidget* display_ = nullptr;  // the fields MAT_Anzeigen fills
  std::vector<QLineEdit*> displayFields_;
  QGroupBox* searchTerm_ = nullptr;  // GroupBox1: the search term's choice
  std::map<QString, QRadioButton*> radios_;
  QGroupBox* priceChanges_ = nullptr;
  std::map<QString, QCheckBox*> options_;
  std::map<QString, QPushButton*> buttons_;
  QWidget* supplierPanel_ = nullptr;
  QLabel* supplierLine1_ = nullptr;
  QLabel* supplierLine2_ = nullptr;
  QLabel* counter_ = nullptr;       // Label18
  QLabel* notice_ = nullptr;        // the "Bitte warten!" notice
  QProgressBar* progress_[3] = {};  // ProgressBar1 (articles), 2 (product), 3 (discount groups)
  QTableView* productTable_ = nullptr;
  QTableView* discountTable_ = nullptr;
  dnorm::TProductGroupModel* productModel_ = nullptr;
  dnorm::TDiscountGroupModel* discountModel_ = nullptr;
  importforms::TGroupTableEditor* productEditor_ = nullptr;
  importforms::TGroupTableEditor* discountEditor_ = nullptr;
  TInfo* info_ = nullptr;

  // "Langtexte": the texts of the page (its own, not the run's), the key in the editor.
  std::unique_ptr<dnorm::DatanormTexts> texts_;
  QString textKey_;
  bool writingText_ = false;  // a write (and its message) is on its way: no second one
  QLineEdit* dtxNrEdit_ = nullptr;
  TBTR_ListBox* dtxList_ = nullptr;
  QPlainTextEdit* dtxMemo_ = nullptr;
  QLineEdit* dtxKeyEdit_ = nullptr;
  // "Datenansicht".
  QPlainTextEdit* dataMemo_ = nullptr;
  // The reference file of the parts lists' numbers, made at the option's first click.
  std::unique_ptr<dnorm::TReferenceHost> referenceHost_;
  std::unique_ptr<dnorm::TDatanormReference> reference_;
  bool referencePass_ = false;       // building: the window is busy
  QCheckBox* stkAendern_ = nullptr;  // "Stückliste ändern", for its right click
  // The group price maintenance: its panel, whether it runs and the user stopped it.
  QWidget* panelGP_ = nullptr;
  std::map<QString, QLineEdit*> gpFields_;
  QCheckBox* gpWerkspreis_ = nullptr;
  bool gpRunning_ = false;
  bool gpAbbruch_ = false;
};
