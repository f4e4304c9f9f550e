// TDatenservice (module 30, "Datenpflege"): the data maintenance of the material and service
// catalogues. The page "Material" changes or deletes a range of materials, the page "Leistung" a
// range of services; each page's run goes on a worker of its own (ThreadComp1, ThreadComp2) with
// views on a client of its own, and the display, the progress and the end come back by queued
// calls. The rules are maintenance::RunMaterials and RunServices.
#pragma once

#include <QDate>
#include <QWidget>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "maintenance/core/DataService.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TBTRVDatabase;
class TForm_Controll;
class TInfo;
class TOvcPictureField;
class TOvcSimpleField;
class TThreadComp;
class TVAccess;

namespace masterdata {
class TDataModuleLager;
}

struct TDatenserviceServices {
  TForm_Controll* Controll = nullptr;
  // The supplier search (kind "K"): the chosen supplier number, or nothing. Unset: the double
  // click on "Lieferant:" does nothing.
  std::function<std::optional<QString>(QWidget* parent)> ChooseSupplier;
  // The date of Neudatum and the report; unset: today.
  std::function<QDateTime()> Now;
};

class TDatenservice : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kPlacementSection = "Datenpflege";
  enum class Mode { None = 0, Start = 1, Maintenance = 2, Deletion = 3, Running = 4 };
  enum class Page { Material = 0, Service = 1 };

  explicit TDatenservice(TDatenserviceServices services, QWidget* parent = nullptr);
  ~TDatenservice() override;

  Mode CurrentMode() const { return mode_; }
  bool Running() const;
  void SetActivePage(Page page);
  // The toolbar buttons.
  void Pflege();
  void Loesch();
  void Pflegestart();
  void Loeschstart();
  void Abbruch();
  // The hint window with the service run's report.
  TInfo* Info() const { return info_; }
  // Raised on the main thread when a page's run has ended; for tests and the display.
  std::function<void(Page, const maintenance::TDataServiceResult&)> RunEnded;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TRunState {
    Page page = Page::Material;
    TThreadComp* worker = nullptr;
    std::unique_ptr<TBTRVDatabase> client;
    std::vector<std::unique_ptr<TVAccess>> views;
    maintenance::TDataServiceViews access;
    maintenance::TDataServiceResult result;
    std::atomic<bool> displayPending{false};
    std::atomic<int> progress{0};
    QList<QLineEdit*> display;
    QProgressBar* bar = nullptr;
  };

  QWidget* BuildMaterialPage();
  QWidget* BuildServicePage();
  QWidget* BuildFixedPanel();
  QWidget* BuildDisplay(TRunState& run, const QStringList& fields, QWidget* parent);
  void FormShow();
  void SetMode(Mode mode);
  void SizeSpacer();
  void PageChanged();
  void SortChanged();
  void ServiceSortChanged();
  void PriceRecalcClicked(QCheckBox* clicked, QCheckBox* other);
  void FixedModeChanged();
  void SaleControlsReset();
  void StockChosen();
  void ChooseSupplier();
  bool MaterialStartChecks(maintenance::TMaterialOptions& options);
  bool ServiceStartChecks();
  maintenance::TMaterialOptions MaterialOptions() const;
  maintenance::TServiceOptions ServiceOptions() const;
  maintenance::TDataServiceFirm Firm() const;
  bool OpenRunViews(TRunState& run);
  void StartWorker(TRunState& run, const maintenance::TMaterialOptions* material);
  void Ended(TRunState& run);
  bool AskCancel(TRunState& run);
  Page ActivePage() const;
  TRunState& Run(Page page) { return runs_[size_t(page)]; }
  QDateTime Now() const;

  TDatenserviceServices services_;
  Mode mode_ = Mode::None;
  bool deletion_ = false;
  bool shown_ = false;
  int height_ = 0;
  bool overheadEdited_ = false;
  std::array<TRunState, 2> runs_;
  TInfo* info_ = nullptr;
  std::unique_ptr<TVAccess> lagView_, lliView_;
  std::unique_ptr<masterdata::TDataModuleLager> stock_;
  std::array<std::array<double, 3>, 5> factors_{};
  masterdata::TWKLMAFirmValues rates_;

  QTabWidget* PContr = nullptr;
  QPushButton *B_Pflege, *B_Loesch, *B_Pflegestart, *B_Loeschstart, *B_Abbruch, *B_Leer, *B_Beenden;
  // Page "Material".
  QButtonGroup* RGSort = nullptr;
  QLabel* Label7 = nullptr;
  TOvcSimpleField *OvcVonNr, *OvcBisNr, *OvcVonBestell, *OvcBisBestell, *OvcVonWG, *OvcBisWG,
      *OvcVonRG, *OvcBisRG, *OvcVonGruppe, *OvcBisGruppe, *OvcKre, *OvcErloesKto;
  TOvcSimpleField *M_Mwst, *M_ErloesKto, *M_Gruppe, *M_Einheit, *EK_Fakt;
  std::array<TOvcSimpleField*, 4> M_ZBez{};
  std::array<TOvcPictureField*, 4> M_ZuF{};
  TOvcPictureField *M_GemK, *M_KalkF, *M_VK, *M_EK, *M_EKD, *M_SEK, *EKZu;
  QCheckBox *CBVKneu, *CBEKneu, *CBFestPreise, *CBCUinFP, *CBZuschlag, *CBMatLohn,
      *CB_aenderLagerDaten, *CBZuAbNull, *CBLagerabgleich, *cbLipinMat;
  QList<QWidget*> directPrices_;
  QLabel* Label113 = nullptr;
  QWidget* PanelFestPreise = nullptr;
  std::array<TOvcPictureField*, 10> M_FF{}, M_FP{};
  QComboBox* CBLager = nullptr;
  TOvcSimpleField *M_LagerNr, *M_LagerName, *M_LagerOrt;
  TOvcPictureField* M_LagerMenge = nullptr;
  // Page "Leistung".
  QButtonGroup* RGLeiSort = nullptr;
  QLabel* Label65 = nullptr;
  TOvcSimpleField *OvcLeiVon, *ovcLeiBis, *OvcLeiGRPVon, *OvcLeiGRPbis;
  QCheckBox *CBFP, *CBLohn, *CBBez, *CBNeuLeiPreis, *cbxMatAusStckliste, *CBLeiVK;
  QGroupBox* RGZuschlag = nullptr;
  QButtonGroup* zuschlagGroup_ = nullptr;
  std::array<QWidget*, 4> fixedPanels_{};
  std::array<std::array<TOvcPictureField*, 10>, 4> fixedEntries_{};
  std::array<QLabel*, 2> currencyLabels_{};
  QLabel *Label110, *Label111, *Label112;
  QWidget* OvcButtonHeader1 = nullptr;
  QButtonGroup* levelGroup_ = nullptr;
  TOvcPictureField* VKFakt = nullptr;
};
