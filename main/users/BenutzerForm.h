// TBenutzerForm: the users window "Benutzerverwaltung", an MDI child in which the main user edits
// the users and user groups of the current firm. A thin form over TUserAdmin: the page
// "Benutzerrechte" is a grid of the users, the page "Nutzergruppen" the group names with three
// check lists (main menus, the items of the chosen main menu, the address kinds of "Adressen")
// whose states are the rights 100 (unchecked), 200 (greyed) and 255 (checked), limited by
// the login session's RightsTemplate (handed in; it must outlive the window). The menus come from
// the menu bar handed in (not owned; it must outlive the window), read each time a group is shown.
//
// Nothing is written before "&Speichern" (or "B&eenden"/closing after "Datenänderung
// speichern!?" answered Yes). The window frees itself when closed.
//
// FormPositionHook, when set, restores the window's placement when it is first shown and stores
// it when it closes, under the section "Benutzer".
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "MenuCaptions.h"
#include "UserAdmin.h"

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenuBar;
struct TLoginSession;
class QTabWidget;
class QTableView;

enum class TFormPlacement { Restore, Store };

// The users of a TUserAdmin as grid rows.
class TUsersModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { ColName, ColPassword, ColSign, ColLastLogin, ColGroup, ColumnCount };

  explicit TUsersModel(TUserAdmin& admin, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // The hint of a column ("Benutzername!", ...).
  static QString ColumnHint(int column);
  void Refresh();

 private:
  TUserAdmin& admin_;
};

class TBenutzerForm : public QWidget {
  Q_OBJECT

 public:
  TBenutzerForm(TForm_Controll& controll, const TLoginSession& session,
                const QString& initialUserName, QMenuBar* menus, QWidget* parent = nullptr);
  ~TBenutzerForm() override;

  std::function<void(QWidget& form, const QString& section, TFormPlacement what)> FormPositionHook;

  TUserAdmin& Admin() { return admin_; }
  // The hint the window shows for what is under the cursor or was just changed.
  QString Hint() const;

  // "&Speichern".
  bool SaveData();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildUsersPage(QWidget* page);
  void BuildGroupsPage(QWidget* page);
  void ReadTables();
  void FillGroupList();
  void OnGroupSelected(int row);
  void ShowMainMenus();
  void ShowItems(int menu);
  void ShowAddressKinds();
  void OnGroupRenamed(QListWidgetItem* item);
  void OnMainMenuChanged(QListWidgetItem* item);
  void OnItemChanged(QListWidgetItem* item);
  void OnAddressKindChanged(QListWidgetItem* item);
  void HideRightsLists();
  void UsersKey(int key);
  void ArmDelete(bool armed);
  void ShowGroupPopup();
  void TakeGroupFromPopup();
  void SetHint(const QString& hint);
  int CurrentGroup() const;
  void EndWindow();

  const TLoginSession& session_;
  TUserAdmin admin_;
  QPointer<QMenuBar> menus_;
  std::vector<TMainMenuCaptions> captions_;
  bool opened_ = false;
  bool shownOnce_ = false;
  bool deleteArmed_ = false;
  bool filling_ = false;

  QTabWidget* pages_;
  QTableView* usersView_;
  TUsersModel* usersModel_;
  QListWidget* groupPopup_;
  QListWidget* groupList_;
  QWidget* mainPanel_;
  QWidget* itemPanel_;
  QWidget* addressPanel_;
  QListWidget* mainList_;
  QListWidget* itemList_;
  QListWidget* addressList_;
  QLabel* hintLabel_;
  QAction* saveAction_;
  QAction* closeAction_;
  int itemMenu_ = -1;  // the main menu whose items itemList_ shows
};
