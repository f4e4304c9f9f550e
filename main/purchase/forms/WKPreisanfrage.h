// TWKPreisanfrage ("Preisanfrage", module 44): for a chosen project, which of its positions go to
// which supplier, as the document editor assigned them, and from there the print of one enquiry
// per supplier (TPAFDrucken).
//
// What a caller may rely on:
// - The window only reads; the assignments are read through their own dataset on the file the
//   catalogue names for stem "PAF" in the projects' directory.
// - A project without assignments (or whose assigned positions are all gone) says so and leaves
//   "Ausgabe" disabled.
// - Closing sets the current folder back to the program's root folder. Main thread only.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "BTRVTables.h"
#include "WKClasses.h"
#include "purchase/core/PriceEnquiry.h"
#include "purchase/forms/PAFDrucken.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QStandardItemModel;
class QTreeView;
class QToolButton;
class TBTR_ListBox;

struct TWKPreisanfrageServices {
  TForm_Controll* Controll = nullptr;
  // Defines a dataset's fields from the dictionary table of that name.
  std::function<void(const std::string& table, TBTRVTable& view)> DefineTable;
  TPAFDruckenServices Print;
};

class TWKPreisanfrage : public QWidget {
 public:
  inline static const QString kPlacementSection = QStringLiteral("Preisanfrage");

  explicit TWKPreisanfrage(TWKPreisanfrageServices services, QWidget* parent = nullptr);
  ~TWKPreisanfrage() override;

  // Takes the project at the project list's position (its double click).
  void TakeProject();
  // Takes the project of the FKT record at that position; false when it cannot be read.
  bool TakeProjectAt(uint32_t position);
  // "Projekt": back to the search.
  void BackToSearch();
  // "Ausgabe": the print window on the enquiry list.
  void Ausgabe();
  // The texts of the node's position into the position fields; other nodes change nothing.
  void ShowNode(const QModelIndex& index);

  const TSortList& EnquiryList() const { return list_; }
  QTreeView* Tree() const { return tree_; }
  QStandardItemModel* TreeModel() const { return model_; }
  QToolButton* AusgabeButton() const { return bAusgabe_; }
  QLineEdit* NumberField() const { return searchNr_; }
  QLabel* PosNrField() const { return posNr_; }
  QLabel* MengeField() const { return menge_; }
  TBTR_ListBox* ProjectList() const { return list_Box_; }
  // The print window opened by "Ausgabe", for tests while it is shown; nullptr otherwise.
  TPAFDrucken* PrintWindow() const { return printWindow_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildSupplierTree();
  uint32_t ListPosition() const;
  void SearchChanged(QLineEdit* field);
  void SearchEntered(QLineEdit* field);
  void ShowAddress();
  void TreeMenu(const QPoint& at);
  QString RootDir() const;

  TWKPreisanfrageServices services_;
  std::unique_ptr<TVAccess> fkt_, pos_, adr_;
  TBTRVTable paf_;
  bool pafOpen_ = false;
  TSortList list_;
  QString projectKey_;
  uint32_t projectPos_ = 0;
  TPAFDrucken* printWindow_ = nullptr;

  QWidget* searchPanel_ = nullptr;
  QWidget* projectPanel_ = nullptr;
  QLineEdit* searchNr_ = nullptr;
  QLineEdit* searchKunde_ = nullptr;
  QLineEdit* searchName_ = nullptr;
  TBTR_ListBox* list_Box_ = nullptr;
  QLabel* projNr_ = nullptr;
  QLabel* projName_ = nullptr;
  QLabel* projKunde_ = nullptr;
  QPlainTextEdit* address_ = nullptr;
  QTreeView* tree_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  QLabel* posNr_ = nullptr;
  QLabel* bez1_ = nullptr;
  QLabel* bez2_ = nullptr;
  QLabel* menge_ = nullptr;
  QToolButton* bEnde_ = nullptr;
  QToolButton* bAusgabe_ = nullptr;
  QToolButton* bProjekt_ = nullptr;
  QProgressBar* meter_ = nullptr;
};
