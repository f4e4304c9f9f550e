// TFirm_MDIChild: the module window "Betriebsparameter" (help context 5100) in which the firm's
// master data and firm-wide settings are edited. Six pages with their tabs at the bottom
// ("Betriebsdaten", "Voreinstellung", "Zahlungs-/Texte", "Laufwerke / Formulare ", "System",
// "Drucker") and the bottom toolbar "Steuerung Betriebsdaten" with "&Speichern" and "B&eenden".
//
// The window edits the three records of the firm file through three views of its own: FIR
// (record 1, master data and settings), FIR_LW (record 2, paths and head/foot forms), FIR_TX
// (record 3, texts and wage kinds). Bound controls write what the user types into the record
// buffers; nothing reaches the file before "&Speichern". Record 1 is read under a single no-wait
// lock held until the window goes; while another workstation holds it the window only shows
// (running caption, no saving). The nine amounts of the wage calculation and the operating costs
// are shown and stored by the window itself, so that with euro entry the fields are in euro
// while the record keeps DM.
//
// The page "Drucker" comes from the services (its printer table is its own). Messages go through
// the message service; main thread only.
#pragma once

#include <QFont>
#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "GetFir_Para.h"
#include "masterdata/core/FirmWindowRules.h"
#include "masterdata/core/RunningCaption.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class TFirmPrinterPageBase;
class TForm_Controll;
class TOvcPictureField;
class TVAccess;
class TWKCheckBox;
class TWKMaskEdit;
class TWKNumericEdit;
class TWKSpinEdit;
class TWKStringEdit;

// What the window stands on, handed in by its opener; the referenced objects outlive it.
struct TFirm_MDIChildServices {
  TForm_Controll* Controll = nullptr;
  // The read-only right of the firm master data (entry 2 of ReadOnlyFlags).
  std::function<bool()> ReadOnlyRights;
  // The option words "MF" (firm number) and "MM" (accounting client) of the data-directory file.
  bool OptionMF = false;
  bool OptionMM = false;
  // The data directory and its format; the root folder comes from the service object.
  QString DataPath;
  bool NewDataFormat = true;
  // The current firm settings (euro, copper, quick calculation, mass editor); unset: those of
  // the service object's firm state.
  std::function<TFirmSettings()> Settings;
  // Saving puts "Schnellkalkulation" and "Anzeige Masseneditor bei Drag+Drop" into the program's
  // settings. Unset: only the record takes them.
  std::function<void(bool quickKalk, bool dragShowMassEdit)> StoreQuickSettings;
  // Re-reads the firm parameters after saving (ReadSettings, then ReadPaths). Unset: nothing is
  // re-read.
  std::function<void()> ReReadFirmParameters;
  // The font dialog over parent offering font; nullopt when cancelled. Unset: QFontDialog.
  std::function<std::optional<QFont>(QWidget* parent, const QFont& font)> ChooseFont;
  // The file dialog of the head and foot forms over parent, starting in folder; empty when
  // cancelled. Unset: QFileDialog.
  std::function<QString(QWidget* parent, const QString& folder, const QString& filter)> ChooseFile;
  // The settings file the placement is kept in; empty: not kept.
  QString PlacementIniFile;
  // The page "Drucker", created with the window. Unset: the page stays empty and disabled.
  std::function<TFirmPrinterPageBase*(QWidget* parent)> PrinterPage;
};

class TFirm_MDIChild : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kMinWidth = 570;
  static constexpr int kMinHeight = 450;
  static constexpr int kHelpContext = 5100;
  static constexpr int kCaptionWidth = 100;
  inline static const QString kCaption = QStringLiteral("Betriebsparameter");
  inline static const QString kRunningText = QStringLiteral("Firmendaten werden schon bearbeitet!");
  inline static const QString kLockedHint =
      QStringLiteral("Datensatz wird bearbeitet!! nur lesen möglich!");
  inline static const QString kRestartHint =
      QStringLiteral("Nach Änderung der Pfade muss das Programm neu gestartet werden.");
  inline static const QString kStepError =
      QStringLiteral("Schrittabstand der Positionen muss zwischen 1 und 50 liegen!");
  inline static const QString kSplittingWarning =
      QStringLiteral("Tragen Sie die allgemeinen Erlöskonten\r\nfür Lohn und Material ein.");
  inline static const QString kOutOfRange =
      QStringLiteral("Ihre Eingabe liegt nicht im zugelassenen Wertebereich!");
  inline static const QString kSaved = QStringLiteral("Die Firmenstammdaten wurden gespeichert.");
  inline static const QString kNotSaved = QStringLiteral(
      "Die Firmenstammdaten konnten nicht korrekt gespeichert werden.\r\n\r\nStatus: ");
  inline static const QString kConversionDone = QStringLiteral("EURO - Umstellung durchgeführt!");

  // The pages in tab order.
  enum Page { Betriebsdaten, Voreinstellung, ZahlungsTexte, Laufwerke, System, Drucker };

  explicit TFirm_MDIChild(TFirm_MDIChildServices services, QWidget* parent = nullptr);
  ~TFirm_MDIChild() override;

  // False when the views could not be opened.
  bool Opened() const { return opened_; }
  QTabWidget* Pages() const { return pages_; }
  QToolBar* Toolbar() const { return toolbar_; }
  QAction* SaveAction() const { return save_; }
  QAction* CloseAction() const { return close_; }
  QMenu* ParameterMenu() const { return parameterMenu_; }
  TVAccess& FirmView(int record) const;
  // Record 1 is held by another workstation.
  bool Locked() const { return locked_; }
  bool EuroEntry() const { return euro_; }
  double Rate() const { return rate_; }

  // The form's events, for the subwindow and tests.
  void FormShow();
  // Reads records 1 to 3 again (force: also the record read last) and applies the lock state.
  void ReadRecords(bool force);
  bool Save();
  // A choice of the parameter menu put into the payment text that has the focus.
  void InsertPaymentParameter(const QString& caption);
  void EditPaths();
  void DefaultPathsClicked();
  void ChooseFont(const QString& fontName);
  void ChooseHeadFootForm(bool head);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Building (FirmPages.cpp).
  void BuildToolbar();
  void BuildPages();
  QWidget* BuildBetriebsdaten();
  QWidget* BuildVoreinstellung();
  QWidget* BuildZahlungsTexte();
  QWidget* BuildLaufwerke();
  QWidget* BuildSystem();
  // Bound controls named as their fields; each is remembered for WM_READFIELDS and the rights.
  TWKStringEdit* Text(QWidget* parent, TVAccess& view, const char* field, int length);
  TWKNumericEdit* Number(QWidget* parent, TVAccess& view, const char* field, const char* mask);
  TWKCheckBox* Check(QWidget* parent, TVAccess& view, const char* field, const QString& caption,
                     const QString& hint = {});
  TWKSpinEdit* Spin(QWidget* parent, TVAccess& view, const char* field, int min, int max);
  // One of the nine amounts the window shows and stores itself, with its currency label.
  TWKNumericEdit* Money(QWidget* parent, const char* field);
  QLabel* CurrencyLabel(QWidget* parent);

  bool OpenViews();
  bool ReadRecord(int n, bool force);
  void ApplyLockState(int16_t lockStatus);
  void AfterRecord1();
  void SendReadFields();
  void ApplyShowRules();
  void ApplyRights();
  void PageChanged(int index);

  // Euro and amounts.
  void TakeOverEuro();
  void ApplyEuroDisplay();
  void EuroClicked();
  void ShowMoney();
  void StoreOperatingCost(TWKNumericEdit* edit);
  void CalculateWage(masterdata::firm::WageMode mode);

  // Field rules.
  void StepLeft();
  void SplittingRule();
  void SearchTreeRule();
  void LongTextZoomRule(bool clicked);
  void TimeUnitRule();
  void CopperRule();
  void AccountLeft(TWKNumericEdit* edit, int digits);
  // Shows text in a bound edit and writes it into its field, as a user's edit would.
  void SetFieldText(QLineEdit* edit, TVAccess& view, const char* field, const QString& text);
  void BackToRoot() const;
  QString Root() const;

  TFirm_MDIChildServices services_;
  std::unique_ptr<TVAccess> fir_, firLw_, firTx_;
  bool opened_ = false;
  bool shown_ = false;
  int lastRecord_ = 0;
  int16_t lastStatus_ = 0;
  bool locked_ = false;
  bool fontChanged_ = false;
  bool euro_ = false;
  bool euroKonv_ = false;
  double rate_ = masterdata::firm::kDefaultEuroRate;
  bool printerBuilt_ = false;
  std::optional<masterdata::RunningCaption> running_;

  QToolBar* toolbar_ = nullptr;
  QAction* save_ = nullptr;
  QAction* close_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QTabWidget* firmTabs_ = nullptr;
  QTabWidget* systemTabs_ = nullptr;
  QTimer* timer_ = nullptr;
  TFirmPrinterPageBase* printerPage_ = nullptr;

  // Every bound control (WM_READFIELDS) and those the read-only right disables.
  std::vector<QWidget*> bound_;
  std::vector<QLineEdit*> edits_;
  std::vector<QWidget*> dateEdits_;

  // Betriebsdaten.
  QLineEdit* firmNo_ = nullptr;
  QLineEdit* mandant_ = nullptr;
  std::array<TWKStringEdit*, 4> bankNames_{};  // Bank1, Bank2 on "BLZ/Konto", then on "BIC/IBAN"
  TWKNumericEdit* ekto1_ = nullptr;
  TWKNumericEdit* ekto2_ = nullptr;
  TWKCheckBox* splitting_ = nullptr;
  // Voreinstellung.
  TWKNumericEdit* mittellohn_ = nullptr;
  TWKNumericEdit* pDirekt_ = nullptr;
  TWKNumericEdit* aDirekt_ = nullptr;
  TWKNumericEdit* pAllgem_ = nullptr;
  TWKNumericEdit* aAllgem_ = nullptr;
  TWKNumericEdit* bmLohn_ = nullptr;
  std::vector<TWKNumericEdit*> operatingCosts_;
  std::vector<QLabel*> currencyLabels_;
  TWKCheckBox* euroBox_ = nullptr;
  QLabel* euroPicture_ = nullptr;
  QLabel* rateLabel_ = nullptr;
  TWKMaskEdit* rateField_ = nullptr;
  // Zahlungs-/Texte.
  std::vector<TWKStringEdit*> paymentTexts_;
  QLineEdit* lastPaymentText_ = nullptr;
  QToolButton* parameterButton_ = nullptr;
  QMenu* parameterMenu_ = nullptr;
  // Laufwerke / Formulare.
  std::array<TWKStringEdit*, 10> paths_{};
  TWKStringEdit* kopfForm_ = nullptr;
  TWKStringEdit* fussForm_ = nullptr;
  QPushButton* bearbeiten_ = nullptr;
  QPushButton* grundeinstellung_ = nullptr;
  QLabel* restartHint_ = nullptr;
  QToolButton* kopfButton_ = nullptr;
  QToolButton* fussButton_ = nullptr;
  // System.
  QWidget* systemLeft_ = nullptr;
  TWKNumericEdit* step_ = nullptr;
  QCheckBox* quickKalk_ = nullptr;
  QCheckBox* dragMassEdit_ = nullptr;
  TWKCheckBox* suchbaum_ = nullptr;
  std::vector<QWidget*> searchTreeParts_;
  TWKCheckBox* trennung_ = nullptr;
  std::vector<QWidget*> trennungParts_;
  TWKCheckBox* ltNoZoom_ = nullptr;
  TWKSpinEdit* ltInitSize_ = nullptr;
  QLabel* ltInitSizeLabel_ = nullptr;
  TWKSpinEdit* timeSwitch_ = nullptr;
  QLabel* timeUnit_ = nullptr;
  QWidget* euroStartGroup_ = nullptr;
  TWKCheckBox* mitCU_ = nullptr;
  TWKCheckBox* kupferinkl_ = nullptr;
  QLabel* del1Label_ = nullptr;
  TWKNumericEdit* del1_ = nullptr;
  TWKStringEdit* dial_ = nullptr;
  std::array<QLabel*, 3> fontLabels_{};  // "_EIN", "_BES", "_MAS"
  std::array<QPushButton*, 3> fontButtons_{};
};
