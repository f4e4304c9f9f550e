// TForm4 "Info": the about box with the overview page "Informationen" and the tree "Weitere
// Daten", which is refreshed, copied to the clipboard as indented text and saved as XML.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "sysinfo/core/InfoTree.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeWidget;

namespace about {

struct TAboutServices {
  std::unique_ptr<TSystemSource> Source;
  // The database state of a data directory.
  std::function<TDatabaseFacts(const QString& dataPath)> Database;
  // The file to save to; empty when cancelled.
  std::function<QString(QWidget* owner)> AskSaveFileName;
  QString ProgramFile;  // the running program's full path
};

// The running system, the engine through the table layer and the desktop's save dialog.
TAboutServices StandardAboutServices();

class TForm4 : public QDialog {
  Q_OBJECT

 public:
  TForm4(QWidget* owner, TAboutServices services);
  ~TForm4() override;

  // Keeps the texts and asks for the database's state once.
  void DoInit(const TAboutTexts& texts);

  void FillInfoTree();
  void CopyTreeToClipboard();
  // Fills the tree again, asks for a file name and writes the XML file; tells how it went.
  void SaveAsXml();

  const std::vector<TInfoNode>& Nodes() const { return nodes_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void PageChanged(int index);
  void ShowMemory();
  void ShowInfoBox();

  TAboutServices services_;
  TAboutTexts texts_;
  TDatabaseFacts database_;
  std::vector<TInfoNode> nodes_;

  QTabWidget* pages_;
  QTreeWidget* tree_;
  QLabel *subtitle_, *software_, *fileVersion_, *versionDate_, *memory_, *os1_, *os2_, *copyright_;
  QPushButton *refresh_, *copy_, *save_, *close_;
  QToolButton* infoButton_;
  QTimer* timer_;
};

}  // namespace about
