// TPageSearcher: the catalogue search window "Suchen", the suite's chooser of catalogue records
// (materials, services, devices, external services, wage kinds) and, through the fragment index
// only, of addresses. Its caller creates it, sets what it wants, shows it modally and reads the
// result:
// - pick mode (SetPickMode(true)): the user chooses one record; the window closes and ErgArt,
//   ErgPos and ErgNummer name it;
// - container mode: the user collects records with quantities and hands them over in one go, each
//   one through OnUebernahme; the window stays open;
// - direct mode: each chosen record goes to OnUebernahme at once.
// Records are found by key search, one page per catalogue with a virtual record list (the search
// tree too, for materials and services), or by fragment search over the fragment index. A details
// panel shows the record in hand.
//
// What a caller may rely on:
// - A record is taken only when it reads back with status 0 at its position, and a fragment hit
//   only when that record still carries the hit line's number; otherwise nothing is taken and the
//   user is told to rebuild the index.
// - The toggles, the last page and the details width live on in the state the caller hands in,
//   for the next window given the same state.
// - Nothing chosen: ErgPos is 0.
// Messages go through the message service; main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QString>
#include <QTableView>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "TableIds.h"
#include "search/core/PageContainer.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QCheckBox;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTextEdit;
class QTimer;
class TBTR_ListBox;
class TForm_Controll;
class TFormPosition;
class TFragSearch;
class TFragmentHitModel;
class TVAccess;
struct TPageSearchState;

// What one take-over hands to the caller, in the order of the event's parameters. The texts and
// numbers this window does not fill stay empty and 0.
struct TUebernahme {
  char Art = 0;
  QString Nummer;
  std::array<QString, 3> Texte;
  double Menge = 0;
  std::array<int, 4> Werte{};
  uint32_t Position = 0;
  bool PosNrAn = false;  // the position-number toggle is down
  int Extra = 0;
};

// The container as the window's table shows it: the columns "Typ", "Konto", "Name /
// Bezeichnung", "Einh.", "Menge", "E-Preis", "Verkauf"; only the quantity is editable.
class TPageContainerModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { Typ, Konto, Name, Einheit, Menge, EPreis, Verkauf, ColumnCount };
  static constexpr const char* kMimeType = "application/x-werkora-container-row";

  explicit TPageContainerModel(TPageContainer& container, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

  // The row marked for deletion (-1 none): shown in red.
  int MarkedRow() const { return marked_; }
  void SetMarkedRow(int row);
  // The container changed outside the model.
  void Reset();
  void SwapRows(int a, int b);

  // A quantity that came out 0 (it is 1 now): the window shows its message.
  std::function<void()> OnZeroQuantity;

 private:
  TPageContainer& container_;
  int marked_ = -1;
};

// The container table: a row dragged onto another exchanges places with it.
class TPageContainerTable : public QTableView {
  Q_OBJECT

 public:
  explicit TPageContainerTable(QWidget* parent = nullptr);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
};

// Whether the line of a fragment hit still belongs to record, the record read at the hit's
// position: the line begins with the record's number (addresses: with its kind and account; lines
// the builder window wrote without the number: with its names). Index lines are Windows-1252.
bool FragmentHitCarriesRecord(char kz, const std::string& line, const TVAccess& record);

class TPageSearcher : public QDialog {
  Q_OBJECT

 public:
  // The pages of both page controls, in their order; the fragment pages add the addresses.
  enum Page { MatPage, LeiPage, GerPage, FrmPage, LhaPage, ConPage, AdrPage };
  static constexpr int kKeyPages = 6;
  static constexpr int kFragPages = 7;
  static constexpr int kDesignDetailWidth = 260;

  // state: the values kept between openings; it outlives the window.
  TPageSearcher(TForm_Controll& controll, TPageSearchState& state, QWidget* parent = nullptr);
  ~TPageSearcher() override;

  // ---- Set by the caller before showing
  char Katalogart = 0;    // one catalogue only: 'M', 'S', 'G', 'F', 'L', or 'A' for addresses
  char AdrArt = 0;        // with Katalogart 'A': 'D', 'K' or 'P'
  char OhneRegister = 0;  // the page to hide: 'C' container, 'F', 'G', 'L', 'M', 'S'
  bool AusKalkulation = false;
  bool AusLager = false;
  std::function<void(TPageSearcher& sender, const TUebernahme& record)> OnUebernahme;
  void SetPickMode(bool on);

  // ---- Results, valid after the window was shown
  uint32_t ErgPos = 0;
  char ErgArt = 0;
  QString ErgNummer;
  bool Uebernommen = false;
  int AnzahlUebernommen = 0;
  bool PosNrAn = false;

  // ---- Window state
  bool Auswahlmodus = false;
  bool Direktmodus = false;
  bool EANModus = false;
  const TPageContainer& Container() const { return container_; }

  // ---- Operations of the window, also reached by its buttons and keys
  // Adds the record of kind at position to the container (read from the kind's view); false
  // when it was not added.
  bool AddToContainer(char kind, uint32_t position);
  // Return in the material or service number field with EAN decoding on.
  void DecodeEAN(char kind);
  // The details of the record in the view of kind ('A' addresses).
  void ShowDetails(char kind);
  // Appends the long text of a material or service to the details.
  void ShowLongText(char kind, const QString& number);
  // "&Übernahme": the container to OnUebernahme, row by row.
  void TakeOverContainer();
  // "Be&enden".
  void Beenden();

  // ---- The window's parts, for its callers' tests
  QTabWidget* KeyPages() const { return keyPages_; }
  QTabWidget* FragPages() const { return fragPages_; }
  TBTR_ListBox* List(Page page) const;
  QLineEdit* Field(const char* name) const;
  TPageContainerTable* ContainerTable() const { return containerTable_; }
  TPageContainerModel* ContainerModel() const { return containerModel_; }
  QListView* HitList() const { return hitList_; }
  TFragmentHitModel* Hits() const { return hits_; }
  TFragSearch* Fragments() const { return frag_; }
  QLineEdit* FragSuch() const { return fragSuch_; }
  QTextEdit* InfoEdit() const { return infoEdit_; }
  QPushButton* Button(const char* name) const;
  QLabel* StatusPanel(int i) const { return statusPanels_[size_t(i)]; }
  TVAccess& View(char kind);

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct SearchField;

  // Creation (PageSearcher.cpp).
  std::unique_ptr<TVAccess> OpenView(TableId table, const char* name);
  void OpenViews();
  void BuildPages();
  QWidget* BuildKeyPage(Page page, const QString& caption);
  void BuildFragmentPanel();
  void BuildButtons();
  QPushButton* Toggle(const char* name, const QString& caption);
  void WatchKeys(QWidget* widget);

  // Showing and the key search.
  void FormShow();
  void KeySearchSetup();
  void PageChange(int index);
  void OpenTreeTables();
  void FieldEntered(SearchField& field);
  void FieldEdited(SearchField& field);
  bool FieldKey(SearchField& field, QKeyEvent* event);
  bool ListKey(Page page, QKeyEvent* event);
  bool AltKey(QObject* watched, int key);
  void StepKeyPage(int step);
  void StepFragPage(int step);

  // The toggles.
  void ApplyDetails();
  void ApplyDirect();
  void ApplyPosNr();
  void ApplyEAN();
  void ApplyFragment();
  void SetFragment(bool on);

  // Choosing (PageSearcherDetails.cpp).
  void ListClicked(Page page);
  void ListChosen(Page page);
  // Reads the record of kind at position into its view; false, after the message when tell is
  // set, when it does not read.
  bool ReadRecord(char kind, uint32_t position, bool tell);
  void Choose(char kind, uint32_t position);
  void ClearDetails();

  // The container (PageSearcherContainer.cpp).
  void ContainerChanged();
  void ContainerDelete();
  QString MarkedListText(char kind, const QString& text, const QString& ident) const;

  // The fragment search (PageSearcherFragment.cpp).
  void FragmentSetup();
  void StartFragmentSearch();
  void HitClicked(int row);
  void HitChosen(int row);
  bool ReadHit(int row, bool tell);
  char FragKind() const;
  void RestoreCursor();
  void LoadFragments();

  TForm_Controll& controll_;
  TPageSearchState& state_;
  TFormPosition* position_ = nullptr;
  bool shown_ = false;

  // The views, by the kind letters 'M', 'S', 'G', 'F', 'L', 'A'.
  std::unique_ptr<TVAccess> mat_, lei_, ger_, frm_, lha_, adr_;
  std::unique_ptr<TVAccess> subNr_, subKey_, ltx_, ltxn_;
  bool treeOpened_ = false;

  TPageContainer container_;
  TPageContainerModel* containerModel_ = nullptr;
  TPageContainerTable* containerTable_ = nullptr;

  QSplitter* splitter_ = nullptr;
  QStackedWidget* searchStack_ = nullptr;
  QTabWidget* keyPages_ = nullptr;
  std::array<TBTR_ListBox*, 5> lists_{};
  std::vector<std::unique_ptr<SearchField>> fields_;
  QTimer* treeCheck_ = nullptr;
  QTextEdit* infoEdit_ = nullptr;

  QWidget* fragPanel_ = nullptr;
  QTabWidget* fragPages_ = nullptr;
  QLineEdit* fragSuch_ = nullptr;
  QCheckBox* cbGk_ = nullptr;
  QListView* hitList_ = nullptr;
  TFragmentHitModel* hits_ = nullptr;
  QProgressBar* meter_ = nullptr;
  std::array<QLabel*, 3> statusPanels_{};
  TFragSearch* frag_ = nullptr;
  bool fragmentOn_ = false;
  // A page changed while the module still loaded the index of the one before: the new page's
  // load waits for it, and so does a search asked for meanwhile.
  QTimer* loadRetry_ = nullptr;
  bool searchAfterLoad_ = false;
  bool inFragmentSetup_ = false;
  bool waitCursor_ = false;

  QFrame* bottom_ = nullptr;
  QPushButton* buttonFrag_ = nullptr;
  QPushButton* buttonDirect_ = nullptr;
  QPushButton* buttonPosNr_ = nullptr;
  QPushButton* buttonEAN_ = nullptr;
  QPushButton* buttonZoom_ = nullptr;
  QPushButton* buttonEsc_ = nullptr;
  QPushButton* buttonGetData_ = nullptr;
  QProgressBar* takeOverBar_ = nullptr;
};
