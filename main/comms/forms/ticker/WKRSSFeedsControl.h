// TWKRSSFeedsControl: the channel configuration dialog ("Kanal Konfiguration") of the feed
// object: the settings of all channels and, per channel, its name, address, users and switches.
// It edits the feed object's slots directly; the general settings go back into the feed object
// when the dialog closes. Changed() tells the feed object whether to save.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TWKRSSFeedClass;

class TWKRSSFeedsControl : public QDialog {
  Q_OBJECT

 public:
  TWKRSSFeedsControl(TWKRSSFeedClass& feed, QWidget* parent = nullptr);

  bool Changed() const { return changed_; }

  // The controls, for the feed object's tests and the screenshots.
  QTreeWidget* ChannelList() const { return list_; }
  QTabWidget* Pages() const { return pages_; }
  QPushButton* NewButton() const { return newButton_; }
  QPushButton* DeleteButton() const { return deleteButton_; }
  QPushButton* SaveChannelButton() const { return saveChannel_; }
  QLineEdit* NameEdit() const { return name_; }
  QLineEdit* UrlEdit() const { return url_; }
  QLineEdit* UsersEdit() const { return users_; }
  QCheckBox* AutoupdateBox() const { return autoupdate_; }
  QCheckBox* ActiveBox() const { return active_; }
  QCheckBox* ShowTickerBox() const { return showTicker_; }
  QSpinBox* IntervalBox() const { return interval_; }
  QLabel* NextUpdateLabel() const { return nextUpdate_; }
  QLabel* LastUpdateLabel() const { return lastUpdate_; }

  // Selects the list row of slot n.
  void SelectSlot(int n);
  // Leaving the name, address or users field.
  void NameLeft();
  void AddressLeft();
  void SaveChannel();
  void NewChannel();
  void DeleteChannel();

 protected:
  void done(int result) override;

 private:
  void FillList();
  void ShowChannel();
  int CurrentSlot() const;
  void MarkChanged() { changed_ = true; }

  TWKRSSFeedClass& feed_;
  bool changed_ = false;
  bool filling_ = false;
  QString shownName_;  // the name before the field was edited
  QString shownUrl_;
  QTreeWidget* list_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QWidget* channelPage_ = nullptr;
  QPushButton* newButton_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  QPushButton* saveChannel_ = nullptr;
  QCheckBox* showTicker_ = nullptr;
  QCheckBox* zufall_ = nullptr;
  QCheckBox* feedName_ = nullptr;
  QCheckBox* withoutPrompt_ = nullptr;
  QSpinBox* interval_ = nullptr;
  QLineEdit* exclusivePcs_ = nullptr;
  QLineEdit* proxyServer_ = nullptr;
  QLineEdit* proxyPort_ = nullptr;
  QLabel* nextUpdate_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* url_ = nullptr;
  QLabel* usersLabel_ = nullptr;
  QLineEdit* users_ = nullptr;
  QCheckBox* autoupdate_ = nullptr;
  QCheckBox* active_ = nullptr;
  QLabel* lastUpdate_ = nullptr;
  QDateTime pendingLastUpdate_;
  bool lastUpdateCleared_ = false;
};
