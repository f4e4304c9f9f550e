// The dialogs of the supplier groups: TGrpWahl chooses the group to work in (and makes, takes
// over and deletes groups), TCreGrp makes a group for a supplier of the address file, TF_Liefer
// picks that supplier from the address file's suppliers ("Lierantenliste").
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "wholesale/core/SupplierGroups.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace wholesale {

class TUGLDatabase;

// The messages of the dialogs through the library's boxes.
TGroupHooks LibraryGroupHooks(TUGLDatabase* database);

class TF_Liefer : public QDialog {
  Q_OBJECT

 public:
  TF_Liefer(QWidget* owner, TUGLDatabase& database);

  // Shown modally; the supplier taken over, none when cancelled.
  std::optional<T_KRE_Data> ChooseSupplier();
  void ApplySearch();
  void ClearSearch();
  void TakeOver();
  void ShowDetails();
  // The supplier at the current row; none without one.
  std::optional<T_KRE_Data> Current() const;

  QLineEdit *E_Name, *E_Ort, *E_LiefNr, *E_Suchwort;
  QPushButton *SB_such, *SB_delSuch, *SB_Ok, *SB_Close, *SB_Detail;
  QTableView* DB_Liefer;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill(const std::vector<T_KRE_Data>& suppliers);

  TUGLDatabase& database_;
  QStandardItemModel* model_;
  std::vector<T_KRE_Data> rows_;
  std::optional<T_KRE_Data> chosen_;
};

class TCreGrp : public QDialog {
  Q_OBJECT

 public:
  TCreGrp(QWidget* owner, TGroupStore& store, const QString& helpFile = QString());

  // The supplier list; absent: the button is disabled.
  std::function<std::optional<T_KRE_Data>(QWidget* owner)> ChooseSupplier;
  std::function<std::optional<T_KRE_Data>(const QString& account)> FindSupplier;
  // Opens the dialog modally; tests replace it to answer the dialog.
  std::function<int(QDialog&)> Run = [](QDialog& d) { return d.exec(); };

  // Preset for a supplier; whether a group was made.
  bool CreateForSupplier(const QString& account);
  // Empty; whether a group was made.
  bool CreateNew();
  void GetSupplierClick();
  void OkClick();
  void Fill(const T_KRE_Data& supplier);

  QLineEdit *Edit_Name, *Edit_Lieferant, *Edit_LiefNr, *Edit_KundenNr;
  QPushButton *B_getLieferant, *B_OK, *B_Cancel;

 private:
  TGroupStore& store_;
  T_KRE_Data supplier_;
};

class TGrpWahl : public QDialog {
  Q_OBJECT

 public:
  TGrpWahl(QWidget* owner, TGroupStore& store, const QString& helpFile = QString());

  // Makes a group: for a supplier (account) or a free one (empty); whether one was made.
  std::function<bool(const QString& account)> CreateGroup;
  std::function<int(QDialog&)> Run = [](QDialog& d) { return d.exec(); };

  std::optional<TGrpData> Choose(int preselect);
  std::optional<TGrpData> ChooseForSupplier(const QString& account);

  void FillGroups(int index);
  void ShowGroup();
  void AddClick();
  void DeleteClick();
  void OkClick();

  QListWidget* C_Gruppen;
  QLabel* L_Info;
  QPushButton *B_Add, *B_del, *B_OK, *Button1;

 private:
  QString Selected() const;
  bool DeleteSelected();

  TGroupStore& store_;
  bool chosen_ = false;
};

}  // namespace wholesale
