// TMaterialVerwaltung: the module window "Material" (module 2, form name MaterialVerwaltung) of
// the article catalogue, built on the catalogue window: the bottom toolbar "Steuerung Material",
// the header with the article number and search term, the upper area with descriptions, supplier,
// prices, time and wage and the picture, the six pages ("Zuschläge", "Lager", "Umsätze",
// "Festpreise", "Kupfer" only while the firm shows copper, "Werkstoff"), the long-text editor, and
// the yellow search panel over four keys and the search tree.
//
// The window is the widget side only: the pattern's state, lock and moves are the controller's;
// what the window does to the record besides (defaults, save preparation, the main supplier's
// price, the stock page, copy turnover, the price rules on leaving a field) is MaterialWindowRules;
// copying, renumbering and deleting an article go through the ArticleNumberMover in one
// transaction. The dialogs and windows of other parts (supplier prices, stock, the generic and the
// fragment search, list prints, note and picture windows) are reached only through the hooks of
// TMaterialServices; an unset hook leaves its entry disabled.
//
// What a caller may rely on: the window opens its views through the service object when it is
// created (the record view, the list view, supplier prices and groups; stock, long texts, the
// search tree and the copy's long-text views on first use) and closes them when destroyed. Money
// fields show the stored currency or, while the data are kept in DM, euro at the user's choice;
// what is typed is stored in the data's currency. Messages go through the message service; main
// thread only.
#pragma once

#include <QPixmap>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "VAccess.h"
#include "masterdata/core/CatalogueDialogTypes.h"
#include "masterdata/forms/CatalogueWindow.h"

class QAbstractButton;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TForm_Controll;
class TLTX_Edit;
class TNotizForm;
class TOvcPictureField;
class TViewForm;
class TWKComboBox;
class TWKNumericEdit;
class TWKStringEdit;

// The firm's values the window reads, as the caller has them from the firm parameters.
struct TMaterialFirmValues {
  bool mitCU = false;     // the page "Kupfer" is shown
  bool Euro = false;      // the first display is in euro
  bool EuroKonv = false;  // the data are kept in euro: no currency to choose
  double EuroKurs = 1.95583;
  double DEL1 = 0;  // the copper quote
  bool UseSupplierPrices = false;
  std::array<QString, 10> UnitNames;  // EM1..EM10
  QString Ekto2;                      // the revenue account of a new article
  QString M_GemKosten;                // the overhead percent of a new article
  // The calculation wage rate, asked each time it is used (it follows the firm record).
  std::function<double()> BM_Lohn;
  QString Pfad5;  // notes, ending in "/"
  QString Pfad8;  // pictures, ending in "/"
};

// What the window stands on, handed in by its opener; the referenced objects outlive it. The
// read-only rights are those of module 2; the fragment picker is also the search panel's dialog
// button (unset: disabled).
struct TMaterialServices : masterdata::TCatalogueServices {
  TMaterialFirmValues Firm;
  QString RootDir;  // the program's root folder, ending in "/"
  // The supplier-price dialog, modal over parent. Unset: "Lieferant:" and F3 do nothing.
  std::function<masterdata::TLiefPreisResult(QWidget* parent, const masterdata::TLiefPreisInit&)>
      SupplierPrices;
  // The stock dialog, modal over parent. Unset: "Lager&verwaltung" stays disabled.
  std::function<masterdata::TLagerResult(QWidget* parent, const masterdata::TLagerInput&)>
      StockDialog;
  // The generic search dialog for materials: the chosen article number, or empty. Unset:
  // Kopieren stays disabled.
  std::function<QString(QWidget* parent)> ChooseMaterial;
  // Unset: a note window and a picture window of the window's own, the desktop's file dialog.
  std::function<void(const QString& folder, const QString& file, const QString& filter)> ShowNote;
  std::function<void(const QPixmap& picture, const QString& caption)> ShowPicture;
  std::function<QString(QWidget* parent, const QString& folder, const QString& filter)>
      ChoosePicture;
  // The list print "Material drucken" over parent with the range of article numbers (the shown
  // one as both limits, or empty). Unset: "&Ausgabe" stays disabled.
  std::function<void(QWidget* parent, const QString& from, const QString& to)> ListPrint;
};

namespace masterdata {
struct TArticleFiles;
struct TArticleMoveResult;
}  // namespace masterdata

namespace masterdata::material_forms {

// The views the window opens first, before the catalogue window binds the record view.
struct TMaterialViews {
  explicit TMaterialViews(TForm_Controll* controll);
  TVAccess mat{"MAT"};
  TVAccess list{"MAT_LIST"};  // also the reads by number that must leave the record alone
  TVAccess lip{"LIP"};
  TVAccess grp{"MAT_GRP"};
  bool opened = false;
};

}  // namespace masterdata::material_forms

class TMaterialVerwaltung : private masterdata::material_forms::TMaterialViews,
                            public masterdata::CatalogueWindow {
 public:
  static constexpr int kMinWidth = 578;
  static constexpr int kMinHeight = 490;
  static constexpr int kPictureFrameWidth = 122;
  static constexpr int kPictureFrameHeight = 92;
  inline static const QString kCaption = QStringLiteral("Material");

  explicit TMaterialVerwaltung(TMaterialServices services, QWidget* parent = nullptr);
  ~TMaterialVerwaltung() override;

  // False when a view could not be opened (the window then offers nothing).
  bool Opened() const { return opened; }
  TVAccess& Record() { return mat; }
  QTabWidget* Pages() const { return pages_; }
  TLTX_Edit* LongText() const { return longText_; }
  bool EuroDisplay() const { return euroDisplay_; }
  bool PictureShown() const;

  void Sync() override;

  // The window's actions (buttons and keys call them).
  void SupplierPrices();     // "Lieferant:" and F3
  void StockManagement();    // "Lager&verwaltung" and a double-click on the main stock place
  void ToggleLongText();     // "Langtext"
  void ShowNote();           // "Notiz"
  void SwitchCurrency();     // EURO / DM
  void ToggleSearchRows();   // "Erweiterete Suche!"
  void FragmentSearch();     // the search panel's dialog button and F2 while searching
  void ChoosePicture();      // a double-click into "Bild:"
  void ShowPictureWindow();  // a click on the picture
  // F2 in the number field while an article is edited: its new number.
  void Renumber();
  // The number field was left (in state new: an existing number is opened; in state copy: the
  // copy is made).
  void NumberFieldLeft();

 protected:
  bool HandleButton(masterdata::CatalogueButton button) override;
  bool PreviewKey(QObject* watched, int key) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Building (MaterialPages.cpp).
  void BuildRecordArea();
  QWidget* BuildHeader();
  QWidget* BuildUpperArea();
  QWidget* BuildPicture();
  void BuildPages();
  QWidget* BuildSurchargePage();
  QWidget* BuildStockPage();
  QWidget* BuildTurnoverPage();
  QWidget* BuildFixedPricePage();
  QWidget* BuildCopperPage();
  QWidget* BuildMaterialPage();
  // An editable box of the firm's ten units, bound to a unit field of the record.
  QComboBox* UnitBox(QWidget* parent, const char* field);
  void BuildSearchPanel();
  // A field bound to the record view (record false: bound later, to the stock view).
  TWKStringEdit* Text(QWidget* parent, const char* field, int maxLength, bool record = true);
  TWKNumericEdit* Number(QWidget* parent, const char* field, const char* mask, bool money,
                         bool record = true);
  TOvcPictureField* Display(QWidget* parent, const QString& name, const char* mask, bool editable);
  QLabel* CurrencyLabel(QWidget* parent);

  // Hooks of the controller.
  void NewDefaults(TVAccess& view);
  void Stored(TVAccess& view, bool inserted);
  bool DeleteArticle(TVAccess& view);

  // Toolbar buttons of the window's own.
  void StartNew();
  void StartEdit();
  void SaveArticle();
  void Copy();
  void Close();
  void ListPrint();

  // The rule of a left field, and what the window refreshes after it.
  void FieldLeft(QWidget* field);
  void FieldEntered(QWidget* field);
  // The field with the focus is left as if the user had left it (a toolbar click takes no focus).
  void FinishFocusedField();
  // The copy in state copy; true when it was made (the window is then editing the new article).
  bool MakeCopy();
  void ShowMoverFailure(const masterdata::TArticleMoveResult& result);
  // Refreshes what the window derives from the record and the active page.
  void RefreshDerived();
  // recordShown: a record was shown (the copper page takes the firm's quote again).
  void RefreshPage(bool recordShown);
  void ShowCalculationPage();
  void ShowStockPage();
  void ShowTurnoverPage();
  void ShowCopperPage();
  void ShowAmount(TOvcPictureField* field, double stored);
  void ReadFields();
  void SyncLook();
  void LoadPicture();
  void BackToRoot() const;
  double WageRate() const;
  QString Article() const;
  bool Editing();  // state new, edit or copy
  bool RightsReadOnly();
  // The views of first use.
  TVAccess* Stock();
  bool OpenLongTextTables();
  bool OpenSearchTree();
  // The mover's files; false when a view could not be opened.
  bool MoverFiles(masterdata::TArticleFiles& files);
  // Search panel.
  void SearchFieldFocused(int index);
  void SearchEnter(int index);
  void SearchRing(int index, bool down);
  void SetSearchRowsShown(bool shown);
  // A typed amount of a display field in the data's currency.
  double TypedAmount(const TOvcPictureField* field) const;

  TMaterialServices services_;
  bool destroying_ = false;
  bool syncing_ = false;
  bool euroDisplay_ = false;
  bool modified_ = false;
  bool searchRowsShown_ = false;
  QString sourceNumber_;  // the number when the number field was entered, or copied from
  std::map<QWidget*, double> entered_;  // price fields: the value when entered

  QWidget* header_ = nullptr;
  TWKStringEdit* number_ = nullptr;
  TWKStringEdit* searchTerm_ = nullptr;
  TWKStringEdit* description_ = nullptr;
  TWKStringEdit* pictureName_ = nullptr;
  TWKStringEdit* mainPlace_ = nullptr;
  TWKComboBox* group_ = nullptr;
  QComboBox* unit_ = nullptr;
  QComboBox* weightUnit_ = nullptr;
  QComboBox* kind_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QWidget* copperPage_ = nullptr;
  TLTX_Edit* longText_ = nullptr;
  QToolButton* longTextButton_ = nullptr;
  QToolButton* noteButton_ = nullptr;
  QToolButton* euroButton_ = nullptr;
  QToolButton* dmButton_ = nullptr;
  QToolButton* supplierButton_ = nullptr;
  QToolButton* stockButton_ = nullptr;
  QFrame* pictureFrame_ = nullptr;
  QLabel* pictureBox_ = nullptr;
  QLabel* noPicture_ = nullptr;
  QString pictureShownFor_;

  // Every control bound to a view (told by WM_READFIELDS), the editable ones, the money fields.
  std::vector<QWidget*> bound_;
  std::vector<QLineEdit*> edits_;
  std::vector<TWKNumericEdit*> money_;
  std::vector<QLabel*> currencyLabels_;
  // Bound to the stock view once it is opened.
  std::vector<QWidget*> stockFields_;
  TVAccess* lag_ = nullptr;
  // Display fields of the pages.
  std::array<TOvcPictureField*, 4> surchargeValues_{};
  TOvcPictureField* einstand_ = nullptr;
  TOvcPictureField* overheadValue_ = nullptr;
  TOvcPictureField* calcFactorValue_ = nullptr;
  TOvcPictureField* kalkNetto_ = nullptr;
  std::array<TOvcPictureField*, 12> differences_{};
  TOvcPictureField* quote_ = nullptr;
  TOvcPictureField* firmQuote_ = nullptr;
  TOvcPictureField* copperPurchase_ = nullptr;
  TOvcPictureField* copperSales_ = nullptr;
  // The rule of each field that has one, run when it is left.
  std::map<QWidget*, std::function<void()>> leaveRules_;

  // Search panel: the four key fields and the search tree.
  std::array<QLineEdit*, 5> searchFields_{};
  std::vector<QWidget*> searchSecondRow_;

  std::unique_ptr<TNotizForm> notes_;
  std::unique_ptr<TViewForm> pictureWindow_;
};
