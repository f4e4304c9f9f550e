// TDokumentenverwaltung: the document management window. The register as a tree of the chosen
// view, the entry's information and letter parameters, new entries with "Programm starten", and
// mailing. No document of another program can be shown inside the window here, so it always
// works in the Windows mode: documents open with the desktop's programs and the window waits.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

#include "OfficeDocument.h"
#include "archive/core/DocumentMail.h"
#include "archive/core/DocumentRegister.h"

class QComboBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class MessageService;
class TBTRVTable;

namespace archive {

class TDocumentData;

// A file dialog's question: the chosen file, empty when cancelled.
struct TFileChoice {
  QString title;
  QString folder;  // empty: the dialog's own start
  QStringList filters;
  int selected = 0;
  bool mustExist = true;  // a new document's name may name a file not yet there
};
// The question as Qt's own file dialog asks it.
QString ChooseFileByDialog(QWidget* parent, const TFileChoice& choice);

struct TDokumentenServices {
  MessageService* messages = nullptr;
  // Opens a file with the desktop's program and returns when it ends; false when it could not.
  std::function<bool(const QString& file)> OpenAndWait;
  // The entry id of the default program for the file's type; empty when there is none.
  std::function<QString(const QString& file)> DefaultProgram;
  // The project chooser over the project view: the chosen number, empty when cancelled.
  std::function<QString(QWidget* parent, TBTRVTable& fkt)> ChooseProject;
  // The file entries on the document's path: the file manager's properties, the default
  // program's opening (not waited for), the "Öffnen mit" chooser. An absent one disables its entry.
  std::function<bool(const QString& file)> ShowProperties;
  std::function<bool(const QString& file)> OpenFile;
  std::function<bool(QWidget* parent, const QString& file)> OpenWith;
  // The file dialogs of the document's name and of the letter's forms; absent: their entries do
  // nothing.
  std::function<QString(QWidget* parent, const TFileChoice& choice)> ChooseFile;
  // The file-type table (desktop::BuildFileTypeList) the name dialog offers; absent: the desktop's.
  std::function<QStringList()> FileTypes;
  // The mail library's folder (the program's root).
  QString mailFolder;
  // The window's position between openings (WKHistory.ini in the user folder); empty: not kept.
  QString positionFile;
  office::OfficeTools tools = office::DefaultOfficeTools();
};

class TDokumentenverwaltung : public QDialog {
  Q_OBJECT

 public:
  TDokumentenverwaltung(QWidget* parent, TDocumentData& data, TDokumentenServices services);
  ~TDokumentenverwaltung() override;

  void SetHeaderFooter(const QString& header, const QString& footer);
  void SetAccountFilter(const QString& kind, const QString& account);
  // The view selection and the first tree load (what showing and the first activation do).
  void Start();

  // Operations of the buttons, for the window's own buttons and the tests.
  void B_NeuClick();
  void B_SpeichernClick();
  void B_N_SpeichernClick();
  void B_WordClick();
  void B_LoeschenClick();
  void tbutEmailClick();
  void dxbbAddToEmailSammlungClick();
  void dxbbSammlerInhaltClick();
  void dxbbSammlerSendeClick();
  void dxbbSammlerLoeschenClick();
  void ProjektNrDblClick();
  void TNameDblClick();
  // The choosers of the header form, the footer form and the standard text.
  void SpeedButton2Click();
  void SpeedButton3Click();
  void SpeedButton4Click();
  // Files dropped on the window (local paths); taken only while a new entry waits for its file.
  bool DropFiles(const QStringList& files);
  bool AcceptsFiles() const { return acceptFiles_; }
  void Dateieigenschaften1Click();
  void ffnenmitStandardanwendung1Click();
  void ffnenmit1Click();
  void SetView(TDocView view);
  void SelectNode(QTreeWidgetItem* item);
  void Arrange(bool vertical);

  bool Editing() const { return editing_; }
  QTreeWidget* Tree() const { return tree_; }
  // The marks of the tree's nodes.
  enum TNodeState { kGroup = 1, kFilePresent = 2, kFileMissing = 3, kNotDrawn = 5 };
  static constexpr int kStateRole = Qt::UserRole + 2;
  QLineEdit* Editor(const char* field) const { return editors_.at(field); }
  TMailCollector& Collector() { return collector_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void LoadTree();
  void RestorePosition();
  void StorePosition();
  void SetButtonState(int mode);
  void SetEditable(bool on);
  void ReadEditors();
  void ShowRecord();
  void ChooseForm(const char* field, bool standardText);
  // The file entries usable only on an existing file of the entry shown, outside editing.
  void ShowFileInfo();
  // The file-type table, built on its first use.
  const QStringList& FileTypes();
  // The mark of a document node on its first drawing: its file there or missing.
  void TreeView1CustomDrawItem(QTreeWidgetItem* item);
  bool NodeFileExists(const QTreeWidgetItem* item) const;
  // Drag events of the window and its children: true when handled.
  bool DragEvent(QEvent* event);
  QString Path() const;
  MessageService& Messages() const;

  TDocumentData& data_;
  TDokumentenServices services_;
  TAccountFilter filter_;
  QString header_, footer_;
  bool newDocument_ = false;
  bool editing_ = false;
  bool fileMadeByStart_ = false;
  bool acceptFiles_ = false;
  QStringList fileTypes_;
  TDocView view_ = TDocView::Kategorie;
  TMailCollector collector_;

  QComboBox* views_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QSplitter* outer_ = nullptr;
  QWidget* box_ = nullptr;
  QLabel* display_ = nullptr;
  QLabel* status_[3] = {};
  QLabel* sentLabel_ = nullptr;
  QLabel* fileIcon_ = nullptr;
  QLabel* fileType_ = nullptr;
  QWidget* wordParameters_ = nullptr;  // the letter page's content
  QToolButton* nurKonto_ = nullptr;
  QToolButton* vertical_ = nullptr;
  QToolButton* horizontal_ = nullptr;
  std::map<std::string, QPushButton*> buttons_;
  std::vector<QToolButton*> formChoosers_;
  std::vector<std::pair<QToolButton*, bool>> fileButtons_;  // with whether its service is there
  std::map<std::string, QLineEdit*> editors_;
};

}  // namespace archive
