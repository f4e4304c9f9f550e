#pragma once
// TListDesigner ("Report - Designer", module window 12): makes and changes layout files. The user
// picks a data area, adds bands by their roles from the band bars, places elements with the
// element bar on the design surface, edits them through the element dialogs, tries a list out on
// the area's table and saves the layout.
//
// The window owns the container of the edited layout. Unsaved changes (bands and elements added,
// freed, moved or sized, an accepted dialog, settings, a band copy or layout option that changed
// something) make "Be&enden" and the close box ask whether to save; "&Nicht speichern" drops them
// without a question. Questions and messages go through the message service. The element dialogs,
// the band copy and the layout options are reached only through the services' hooks; an unset
// hook leaves its entry without effect (disabled).

#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "report/core/DesignerAreas.h"
#include "report/core/DesignerBands.h"
#include "report/core/ReportPages.h"
#include "report/core/WKLabel.h"

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class TForm_Controll;
class TFormPosition;
class TVAccess;

namespace print {

class TDesignSurface;
class TReportOutput;

struct TListDesignerServices {
  TForm_Controll* Controll = nullptr;
  QString RootDir;      // the program's root folder
  QString FormDir;      // firm path 9 as stored (below RootDir when relative)
  QString PictureDir;   // firm path 8 as stored
  QString SettingsDir;  // the per-user folder of "_Werkora.ini"
  // Where the test print's preview goes. Unset: it shows nothing.
  TReportOutput* Output = nullptr;
  // Shows or hides the main window's tool bar. Unset: nothing.
  std::function<void(bool show)> ShowMainToolBar;
  // The element dialogs; true when accepted and the element was written.
  std::function<bool(QWidget* parent, TQRPrintable& element, const TDesignerElementContext& ctx)>
      EditElement;
  // The band copy dialog; true when a band was copied. Together with CopyMask ("Kopieren").
  std::function<bool(QWidget* parent, QPoint topLeft, TWKQuickRep& report, TWKLayoutForm& container,
                     const QString& mask, const QString& formDir, const QString& rootDir)>
      CopyBands;
  // The band copy's file mask for the report's DBName, measurementBar while that bar is shown.
  std::function<QString(const QString& dbName, bool measurementBar)> CopyMask;
  // The layout options; true when an element moved or changed size ("Ausrichten").
  std::function<bool(QWidget* parent, QPoint topLeft, TWKQuickRep& report, TWKLayoutForm& container,
                     const QString& settingsDir)>
      LayoutOptions;

  // Root, form, picture and settings folders of the controll (firm paths 9 and 8).
  static TListDesignerServices FromControll(TForm_Controll& controll);
};

// The designer's element dialogs, band copy and layout options in the services' hooks.
void AddDesignerTools(TListDesignerServices& services);

// The desktop's dialogs the designer opens; tests replace them. Empty members take the desktop's.
struct TListDesignerDialogs {
  // A file to open; empty when cancelled. Filters in Qt's form.
  std::function<QString(QWidget* parent, const QString& dir, const QString& filter)> OpenFile;
  // A file to save under, with the default suffix ("FDC"); empty when cancelled.
  std::function<QString(QWidget* parent, const QString& dir, const QString& filter,
                        const QString& defaultSuffix)>
      SaveFile;
  std::function<QString(QWidget* parent, const QString& dir, const QString& filter)> PictureFile;
  // "Report Einstellung"; true when accepted and the report changed.
  std::function<bool(QWidget* parent, TWKQuickRep& report)> ReportSetup;
  // "Aus&gabe": the finished pages (unset: the preview of the services' output).
  std::function<void(const TReportPages& pages)> Preview;
  // "&Formular-Ordner": the shell opens the folder.
  std::function<void(const QString& dir)> OpenFolder;
  std::function<void()> Beep;
};

class TListDesigner : public QWidget {
  Q_OBJECT

 public:
  explicit TListDesigner(TListDesignerServices services, QWidget* parent = nullptr);
  ~TListDesigner() override;

  TListDesignerDialogs Dialogs;

  // ---- The handlers
  void TButtonNeuanlegenClick();
  void TButtonBearbeitenClick();
  void TButtonSpeichernClick(bool saveAs);
  void TButtonDruckenClick();
  void TButtonSpeichernEndeClick();
  void TButtonExplorerClick();
  void TButtonAusrichtenClick();
  void TButtonBeendenClick();
  void TButtonSetupClick();
  void TButtonCopyClick();
  void DBBoxChange(const QString& text);
  // Arms the surface with the element class ("TWKLabel" ...).
  void ArmElement(const char* className);
  // A band control of a bar or menu.
  void AddBand(TBandControl control, const QString& role = {});

  // ---- State
  // Reads the file; false (with the message) when it could not be read or holds no report.
  bool OpenLayout(const QString& fileName);
  void NewReport();
  void CloseReport();
  TWKQuickRep* Report() const { return report_; }
  TWKLayoutForm& Container() { return container_; }
  const QString& FileName() const { return fileName_; }
  bool EditMode() const { return editMode_; }
  bool Modified() const { return modified_; }
  // The data area of the edited report; nullptr without one.
  const TDataArea* Area() const;
  TVAccess* AreaAccess() const { return areaAccess_; }
  // The picture dialog for a picture element; true when a picture was loaded.
  bool AssignPicture(TWKImage& image);

  TDesignSurface* Surface() const { return surface_; }
  QComboBox* DBBox() const { return dbBox_; }
  QLabel* StatusPanel() const { return status_; }
  // The bars by their object names: "ReportBar", "ElementBar", "BandBar", "DocumentBar",
  // "MeasurementBar", "OpenItemsBar", "OrderBar", "SiteDeliveryBar".
  QToolBar* Bar(const QString& name) const;
  // A bottom-bar button by its text ("&Speichern" ...), a bar's button by bar and text.
  QPushButton* BottomButton(const QString& text) const;
  QToolButton* BarButton(const QString& bar, const QString& text) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildWidgets();
  QToolBar* MakeBar(const char* name, const QString& caption);
  QToolButton* BandButton(QToolBar* bar, const QString& text, TBandControl control,
                          const QString& role = {});
  QToolButton* MenuButton(QToolBar* bar, const QString& text);
  void FillMenu(QMenu* menu, const std::vector<std::pair<QString, QString>>& entries);
  void SetEditMode(bool edit);
  void EnableTools(bool enabled);
  void ChooseLayout();
  void SetReport(TWKQuickRep& report);
  void OpenAreaTable(const TDataArea& area);
  void ChooseArea(const QString& text);
  void ResetAreaBars();
  void SaveLayout();
  bool WriteLayout(const QString& fileName);
  void WireElement(TQRPrintable& element, bool afterCopy);
  void ElementSelected(TQRPrintable* element);
  void ElementDoubleClicked(TQRPrintable& element);
  void MarkChanged();
  void UpdateCaption();
  bool IsFrameMaximized() const;
  QString ResolvedDir(const QString& dir) const;
  void ShowMainToolBar(bool show);

  TListDesignerServices services_;
  TWKLayoutForm container_;
  TWKQuickRep* report_ = nullptr;
  QString fileName_;
  bool editMode_ = false;
  bool modified_ = false;
  bool outputHidden_ = false;
  bool shown_ = false;
  // The area controls by table number; the current one or nullptr (no schema, no area).
  std::map<int, std::unique_ptr<TVAccess>> areaAccesses_;
  TVAccess* areaAccess_ = nullptr;
  // The hint ("tool-tip|status") of each wired element.
  std::map<const TQRPrintable*, QString> hints_;

  TFormPosition* position_ = nullptr;
  TDesignSurface* surface_ = nullptr;
  QWidget* template_ = nullptr;
  QLabel* status_ = nullptr;
  QComboBox* dbBox_ = nullptr;
  QPushButton* filler_ = nullptr;
  std::vector<QPushButton*> bottom_;
  std::vector<QToolBar*> bars_;
  // Document bar parts that the areas change.
  QToolButton* textButton_ = nullptr;
  QToolButton* sumsButton_ = nullptr;
  QToolButton* groupFooterButton_ = nullptr;
  QToolButton* detailButton_ = nullptr;
  QMenu* textMenu_ = nullptr;
  QMenu* awardTextMenu_ = nullptr;
  QMenu* sumsMenu_ = nullptr;
  QMenu* metalMenu_ = nullptr;
  QMenu* listSumsMenu_ = nullptr;
};

}  // namespace print
