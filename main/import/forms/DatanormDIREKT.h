// TDatanormDIREKT: the module window "Datanorm DIREKT" (module 59). The suppliers with access data
// stand in a tree (grouped by the first letter of the search word or by the town); a click shows
// the supplier and its login, a double click asks the supplier's server for new Datanorm files,
// "Datanormdaten einspielen" downloads and unpacks the marked files (TDirectDownload) and then
// opens a Datanorm import window on the supplier through the hook handed in.
//
// What a caller may rely on:
// - The transfers run on a worker; the window stays usable and "Übertragung abbrechen" aborts.
// - The login box shows the password as "*" for each character, never in clear.
// - While the import window of a take-over is open, "Datanormdaten einspielen" stays disabled;
//   when it closes the user is asked whether the files that take-over unpacked may go, and only
//   those are deleted.
// Main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "import/core/direct/AccessData.h"
#include "import/core/direct/DirectDownload.h"
#include "import/forms/DatanormForm.h"
#include "import/forms/DatanormRunHost.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TForm_Controll;
class TVAccess;

// What the direct download hands to the Datanorm import.
struct TDirectHandOver {
  QString konto;   // the supplier
  QString folder;  // where its files were unpacked; the import's file dialog starts there
};

struct TDatanormDIREKTServices {
  TForm_Controll* Controll = nullptr;
  QString KeyFile;  // AccessKeyFile of the setting
  QString CaFile;   // certificates to trust besides the system's (tests)
  // Opens the Datanorm import window for the hand-over and returns it (the caller shows it);
  // null when none opened. Unset: the files are unpacked and nothing is opened.
  std::function<QWidget*(const TDirectHandOver& handOver)> OpenDatanorm;
  // Opens a mail or web address; unset: the desktop's opener.
  std::function<void(const QString& url)> OpenUrl;
};

// The file list in the grid, newest first; only the mark ("Update") is edited.
class TDirectFileModel : public QAbstractTableModel {
 public:
  TDirectFileModel(direct::TDirectDownload& download, QObject* parent);
  void Reload();
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  direct::TDirectDownload& download_;
  std::vector<int> order_;  // list rows by date, newest first
};

class TDatanormDIREKT : public QMainWindow {
  Q_OBJECT

 public:
  inline static const QString kPlacementSection = QStringLiteral("Datanorm_Direkt");
  static constexpr int kMinWidth = 700;
  static constexpr int kMinHeight = 450;

  explicit TDatanormDIREKT(TDatanormDIREKTServices services, QWidget* parent = nullptr);
  ~TDatanormDIREKT() override;

  // The folder of the downloads ("DatanormDirekt" + firm digit in the data directory).
  QString DownloadFolder() const { return download_->DownloadFolder(); }
  void MakeTree();
  // TreeView1Click and TreeView1DblClick on the supplier of account konto; false when the tree
  // has no such supplier.
  bool ClickSupplier(const QString& konto);
  bool DoubleClickSupplier(const QString& konto);
  void SB4Click();
  void SBAbbruchClick() { download_->Abort(); }

  // ---- For tests
  direct::TDirectDownload& Download() { return *download_; }
  QTreeWidget* Tree() const { return tree_; }
  QComboBox* Sorting() const { return sorting_; }
  QTableView* Grid() const { return grid_; }
  QPushButton* Button(const QString& name) const;
  QLineEdit* LoginEdit(const QString& name) const;
  QLabel* Hint() const { return hint_; }
  QWidget* TransferPanel() const { return transferPanel_; }
  QGroupBox* SupplierBox() const { return supplierBox_; }
  bool HandOverOpen() const { return handOverOpen_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QTreeWidgetItem* SupplierItem(const QString& konto) const;
  void ShowSupplier(const QString& konto);
  void FirstHints();
  void SecondHints();
  void UpdateButtons();
  void HandOver(const QStringList& unpacked);
  void OpenLink(const QString& url);

  TDatanormDIREKTServices services_;
  std::unique_ptr<direct::TAccessStore> store_;
  std::unique_ptr<TVAccess> suppliers_;
  std::unique_ptr<direct::TDirectDownload> download_;
  bool opened_ = false;
  bool handOverOpen_ = false;

  QComboBox* sorting_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QGroupBox* supplierBox_ = nullptr;
  std::map<QString, QLabel*> supplierLines_;
  std::map<QString, QLineEdit*> loginEdits_;
  QLabel* hint_ = nullptr;
  QTableView* grid_ = nullptr;
  TDirectFileModel* model_ = nullptr;
  QWidget* transferPanel_ = nullptr;
  std::map<QString, QPushButton*> buttons_;
};

// The Datanorm import window of a hand-over: the supplier of handOver counts as chosen (its
// choice takes that supplier and no other, after the window's usual questions), "&Lieferant
// wählen" starts disabled, and the file dialog starts in handOver.folder. chooseFile unset: the
// standard open dialog. partsEngine prices the parts lists of the set pass, as in the window of
// the menu.
TDatanorm_Form* MakeDirectImportForm(TDatanormFormServices services, TForm_Controll& controll,
                                     const TDirectHandOver& handOver,
                                     TDatanormFormRun::TChooseFile chooseFile = {},
                                     masterdata::TWKLMA_RWKServices partsEngine = {});
