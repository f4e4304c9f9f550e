// TPosImpForm: the position import window ("Positionsimport") of the document editor. It reads
// positions from a delimited file through a preset "*.PIM", from the clipboard, from an LTZ file,
// from UGL and UGS files and from the partner's XML catalogue, and hands every item to the editor
// through its two events; it never writes the project chain itself.
//
// What a caller may rely on:
// - The editor sets OnImportPosition (steps 0 to 3 of TPageEditor::ImportItem, with the window's
//   Counters) and OnImportStructure (TPageEditor::InsertImportedBand), shows the window modally,
//   then reads Counters.taken (0: nothing imported) and PartsChanged. ConnectToEditor and
//   RunPositionImport below do exactly that for the editor window.
// - A file of any length is read whole; a quantity that cannot be read stops the read with its
//   message and the positions before it stay.
// - "Datei nach Übernahme löschen" deletes the source only after a take-over that handed on
//   every position; reading it, or closing the window without a take-over, keeps it.
// - File dialogs, the UGL options and the supplier search go through the services; unset file
//   dialogs are the platform's, an unset supplier search leaves the supplier marker unavailable.
// - The storage place of clipboard positions is read and listed but not handed on: the editor's
//   item has no field for it yet.
// Main thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "editor/core/ItemTakeOver.h"
#include "import/core/posimport/PartnerCatalogue.h"
#include "import/core/posimport/PimPreset.h"
#include "import/core/posimport/PosSource.h"
#include "import/core/posimport/UglSource.h"
#include "import/forms/UGLImport.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QWidget;
class MessageService;
class TForm_Controll;
class TFormPosition;
class TInfo;

namespace posimp {

struct TPosImpServices {
  TForm_Controll* Controll = nullptr;  // the catalogue views and the firm's preset folder
  // The preset folder (firm path Pfad23); empty: the Controll's, else the root folder.
  QString PresetFolder;
  // The per-user settings folder: "_WRPfade.ini" keeps the last import folder there.
  QString SettingsDir;
  // A file to open or save (empty: cancelled); unset: the platform's dialogs.
  std::function<QString(QWidget*parent, const QString&title, const QString&folder,
                        const QString&filter)>
      OpenFile, SaveFile;
  // The UGL/UGS options, modal: QDialog::Accepted to go on; unset: exec().
  std::function<int(TUGLImport& options)> ShowUglOptions;
  TChooseSupplier ChooseSupplier;
  // The clipboard's text; unset: the application's clipboard.
  std::function<QString()> ClipboardText;
};

class TPosImpForm : public QDialog {
  Q_OBJECT

 public:
  explicit TPosImpForm(TPosImpServices services, QWidget* parent = nullptr);
  ~TPosImpForm() override;

  // ---- The editor's events and what it answers
  std::function<void(int step, const editor::TImportArticle& article)> OnImportPosition;
  std::function<void(double time, double quantity, const QString& text, const QString& number,
                     const QString& kind)>
      OnImportStructure;
  editor::TPosImportCounters Counters;
  bool PartsChanged = false;
  bool PartnerMode() const { return partnerMode_; }

  // ---- Presets
  QString PresetFolder() const { return presetFolder_; }
  QString DefaultPresetPath() const;
  // Loads the preset file; false (after "Fehler beim Einlesen der Voreinstellungsdatei.") when it
  // cannot be read.
  bool LoadPreset(const QString& path);
  // A preset of the function menu: loaded, copied to "DEFAULT.PIM", the source read.
  void PresetChosen(const QString& path);
  // "&Speichern" of the settings panel.
  void SavePresetClick();
  // The preset the settings panel shows.
  TPimPreset CurrentPreset() const;

  // ---- Reading
  // The source's column list; false with the message when the source is blank or missing
  // (in the list memo the first time after opening, as an error box later).
  bool ReadColumns();
  // Reads the source (or the partner catalogue) into the records and the list memo.
  void ReadSource();
  const std::vector<TPosRecord>& Records() const { return records_; }
  const TPartnerCatalogue& Catalogue() const { return catalogue_; }

  // ---- Commands
  void ShowFunctionMenu(const QPoint& at);
  void ShowSettings();
  void ShowTransfer();
  void TakeOver();        // "&Übernahme"
  void ClipboardClick();  // "&Zwischenablage"
  void LtzImport();       // "LTZ-Import"
  void ImportUglFile(TUglMode mode);
  void ChoosePartnerFile();  // "Pallund-Import"
  void ReadPartnerFile();
  // "Zuweisen >", "<Löschen" and the constant panel's "OK" / "Abbruch".
  void AssignClick();
  void DeleteConnectionClick();
  void ConstantOkClick();
  void ConstantCancelClick();

  // ---- Controls
  QPlainTextEdit* ListMemo() const { return memo_; }
  QLineEdit* SourceEdit() const { return source_; }
  QLineEdit* PresetEdit() const { return preset_; }
  QComboBox* SeparatorBox() const { return separator_; }
  QSpinBox* SkipBox() const { return skip_; }
  QCheckBox* DeleteSourceBox() const { return deleteSource_; }
  QCheckBox* DosWinBox() const { return dosWin_; }
  QCheckBox* QuotedBox() const { return quoted_; }
  QCheckBox* NumbersBox() const { return numbers_; }
  QListWidget* ColumnListBox() const { return from_; }
  QListWidget* TargetListBox() const { return to_; }
  QListWidget* ConnectionList() const { return connections_; }
  QLineEdit* ConstantEdit() const { return constant_; }
  QWidget* ConstantPanel() const { return constantPanel_; }
  QWidget* SettingsPanel() const { return settingsPanel_; }
  QWidget* TransferPanel() const { return transferPanel_; }
  QPushButton* Button(const QString& name) const;
  TInfo* Info() const { return info_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  MessageService& Messages() const;
  QString OpenFile(const QString& title, const QString& folder, const QString& filter);
  QString SaveFile(const QString& title, const QString& folder, const QString& filter);
  QString PathsIni() const;
  void ApplyPreset(const TPimPreset& preset);
  void ShowError(const QString& text);
  void SetCaptionFromSource();
  void SetBusy(bool busy);
  void HandOn(const TPosRecord& record);
  void TakeOverPartner();
  void ListRecords();
  TInfo& Hint();
  void WriteUglReport(const QStringList& lines);

  TPosImpServices services_;
  QString presetFolder_;
  QString importFolder_;
  std::vector<TPosRecord> records_;
  TPartnerCatalogue catalogue_;
  bool partnerMode_ = false;
  bool firstRead_ = true;
  QString pendingConnection_;
  QString readFrom_;  // the file the records were read from (empty: the clipboard, or none)
  QSize transferSize_;

  QWidget* transferPanel_;
  QWidget* settingsPanel_;
  QPlainTextEdit* memo_;
  QProgressBar* progress_;
  QLineEdit* source_;
  QLineEdit* preset_;
  QComboBox* separator_;
  QSpinBox* skip_;
  QCheckBox* deleteSource_;
  QCheckBox* dosWin_;
  QCheckBox* quoted_;
  QCheckBox* numbers_;
  QListWidget* from_;
  QListWidget* to_;
  QListWidget* connections_;
  QWidget* constantPanel_;
  QLineEdit* constant_;
  TInfo* info_ = nullptr;
  TFormPosition* placement_ = nullptr;
};

// The editor's two events on form, with the form's counters. A template over the editor window so
// that this library needs none of the editor's windows.
template <class Editor>
void ConnectToEditor(TPosImpForm& form, Editor& window) {
  form.OnImportPosition = [&form, &window](int step, const editor::TImportArticle& article) {
    window.ImportItem(&form.Counters, step, article);
  };
  form.OnImportStructure = [&form, &window](double time, double quantity, const QString& text,
                                            const QString& number, const QString& kind) {
    window.ImportCounters = &form.Counters;
    window.InsertImportedBand(time, quantity, text, number, kind);
    window.ImportCounters = nullptr;
  };
}

// The editor's Alt+F2: the window made on services, shown modally by show (unset: exec), and,
// when it took anything, the page laid out again on the first inserted record. The count.
template <class Editor>
int RunPositionImport(Editor& window, TPosImpServices services,
                      const std::function<void(TPosImpForm&)>& show = {}) {
  window.FirstInsertedRecord = 0;
  TPosImpForm form(std::move(services), &window);
  ConnectToEditor(form, window);
  if (show)
    show(form);
  else
    form.exec();
  const int taken = form.Counters.taken;
  if (taken > 0 || form.PartsChanged) {
    window.RestartLayout();
    window.PageOK();
    if (window.FirstInsertedRecord != 0) window.GoToRecord(int(window.FirstInsertedRecord));
  }
  return taken;
}

}  // namespace posimp
