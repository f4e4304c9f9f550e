// TELDA96_Form: the module window "ELDANORM 96" (module 47) that takes one supplier's ELDANORM 96
// file into the catalogues and keeps that supplier's product and discount groups. Pages
// "Einstellungen" (options, sources of the numbers, the file's header), "Datenansicht" (the file
// as text), "Importvorgang" (progress and the article written last), "Warengruppen" and
// "Rabattgruppen" (the groups, read from S and R records and edited in grids).
//
// What a caller may rely on:
// - A run (display, take-over or groups) works on a worker of its own (elda::TEldaRun); while it
//   works, closing, "Be&enden", "Datei", "Übernahme" and "Lieferant" are refused with
//   "Datenübernahme in Arbeit!" and the window stays open.
// - Cancel suspends the run and asks "Datenübernahme abbrechen!?": No resumes it, Yes asks it to
//   end. FinishRun (file closed, buttons enabled, notices shown) runs only when the run's job has
//   returned.
// - The group grids hold every group of the supplier (no fixed number of rows).
// - The supplier comes from the address search of kind "K" handed in; without it "Lieferant" is
//   disabled. Services.Controll must be given; when a table does not open, the pages and the
//   buttons but "Be&enden" are disabled.
// Main thread only.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "import/core/datanorm/DatanormGroups.h"
#include "import/core/datanorm/DatanormGroupsSupplier.h"
#include "import/core/eldanorm/EldanormRun.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class TForm_Controll;
class TInfo;
class TVAccess;

namespace dnorm {
class TProductGroupModel;
class TDiscountGroupModel;
}  // namespace dnorm
namespace importforms {
class TGroupTableEditor;
}

// What the window stands on, handed in by its opener; the referenced objects outlive it.
struct TELDA96FormServices {
  TForm_Controll* Controll = nullptr;
  // The address search over parent; true when an address was chosen, which target then stands on.
  std::function<bool(QWidget* parent, char kind, TVAccess& target, const QString& start)>
      ChooseAddress;
  // The open dialog (title, filter); unset: the standard one. Empty when cancelled.
  std::function<QString(QWidget* parent, const QString& title, const QString& filter)> ChooseFile;
};

class TELDA96_Form : public QMainWindow {
  Q_OBJECT

 public:
  enum Page { Einstellungen, Datenansicht, Importvorgang, Warengruppen, Rabattgruppen };

  inline static const QString kPlacementSection = QStringLiteral("ELDA96");
  inline static const QString kCaption = QStringLiteral("ELDANORM 96");
  inline static const QString kInArbeit = QStringLiteral("Datenübernahme in Arbeit!");
  inline static const QString kAbbrechen = QStringLiteral("Datenübernahme abbrechen!?");
  inline static const QString kNichtGewaehlt = QStringLiteral("(noch nicht ausgewählt)");
  static constexpr int kMinWidth = 520;
  static constexpr int kMinHeight = 448;

  explicit TELDA96_Form(TELDA96FormServices services, QWidget* parent = nullptr);
  ~TELDA96_Form() override;

  // ---- The window's events
  void sbutNeuClick();           // "Datei"
  void sbutUebernahmeClick();    // "Übernahme"
  void sbutLieferantClick();     // "Lieferant"
  void sbutBearbeitenClick();    // "Bearbeiten"
  void T_Button_BeendenClick();  // "Be&enden"
  void AbbruchButtonClick();     // cancel of a run
  void WKPageControl1Change(int page);
  // ChooseSupplier: the search and the confirmation; true when a supplier is confirmed.
  bool ChooseSupplier();
  // LoadFileView: the file into the data view (and its lines for a run from memory).
  bool LoadFileView(const QString& fileName);

  // ---- For tests and the opener
  elda::TEldaRun& Run() { return *run_; }
  QTabWidget* Pages() const { return pages_; }
  QPushButton* Button(const QString& name) const;
  QCheckBox* Option(const QString& name) const;
  QComboBox* Choice(const QString& name) const;
  QLineEdit* Field(const QString& name) const;
  QLabel* SupplierLine(int line) const;
  QLabel* ProgressText() const { return progressText_; }
  QTableView* ProductTable() const { return productTable_; }
  QTableView* DiscountTable() const { return discountTable_; }
  dnorm::TProductGroupModel* ProductModel() const { return productModel_; }
  dnorm::TDiscountGroupModel* DiscountModel() const { return discountModel_; }
  importforms::TGroupTableEditor* ProductEditor() const { return productEditor_; }
  importforms::TGroupTableEditor* DiscountEditor() const { return discountEditor_; }
  TInfo* Info() const { return info_; }
  QString FileName() const { return fileName_; }
  bool LieferantGewaehlt() const { return supplier_.gewaehlt; }
  QChar GroupMode() const { return groupMode_; }
  dnorm::TDatanormGroups& Groups() { return *groups_; }
  // The window's views by table (MAT, LIP, WAR, RAB, LTX, LXN, DTX).
  TVAccess* View(int table) const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* BuildSettingsPage();
  QWidget* BuildDataPage();
  QWidget* BuildImportPage();
  QWidget* BuildGroupPage(QTableView*& table, QAbstractItemModel* model, QProgressBar*& bar,
                          const QString& name);
  QPushButton* AddButton(const QString& name, const QString& caption, const QString& hint);
  QCheckBox* AddOption(QWidget* parent, const QString& name, const QString& caption, bool on,
                       const QString& hint);
  void OpenViews();
  bool Refused();
  // UebernahmeRUN: a run of that kind over the chosen file.
  void UebernahmeRUN(elda::TEldaRunKind kind);
  void ReadOptions();
  void ShowHeader();
  void ShowArticle(const QStringList& values);
  void FinishRun(bool cancelled);
  QProgressBar* ActiveBar() const;
  void ShowPage(Page page, bool shown);
  void RestoreFolder() const;
  void StoreEditedRows();

  TELDA96FormServices services_;
  std::map<int, std::unique_ptr<TVAccess>> views_;
  std::unique_ptr<TVAccess> suppliers_;
  std::unique_ptr<dnorm::TDatanormGroups> groups_;
  dnorm::TDatanormSupplier supplier_;
  std::unique_ptr<elda::TEldaRun> run_;
  std::optional<QList<QByteArray>> lines_;
  QString fileName_;
  QChar groupMode_;  // 'W' product groups, 'R' discount groups, none on the other pages
  elda::TEldaRunKind runKind_ = elda::TEldaRunKind::Display;
  bool opened_ = false;

  QTabWidget* pages_ = nullptr;
  QWidget* pageWidgets_[5] = {};
  std::map<QString, QPushButton*> buttons_;
  std::map<QString, QCheckBox*> options_;
  std::map<QString, QComboBox*> choices_;
  std::map<QString, QLineEdit*> fields_;
  QLabel* supplierLine1_ = nullptr;
  QLabel* supplierLine2_ = nullptr;
  QLabel* fileLabel_ = nullptr;
  QPlainTextEdit* dataView_ = nullptr;
  QLabel* progressText_ = nullptr;
  QLabel* notice_ = nullptr;
  QProgressBar* importBar_ = nullptr;
  QProgressBar* productBar_ = nullptr;
  QProgressBar* discountBar_ = nullptr;
  QPushButton* abortButton_ = nullptr;
  QTableView* productTable_ = nullptr;
  QTableView* discountTable_ = nullptr;
  dnorm::TProductGroupModel* productModel_ = nullptr;
  dnorm::TDiscountGroupModel* discountModel_ = nullptr;
  importforms::TGroupTableEditor* productEditor_ = nullptr;
  importforms::TGroupTableEditor* discountEditor_ = nullptr;
  TInfo* info_ = nullptr;
};
