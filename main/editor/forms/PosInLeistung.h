// The two dialogs that turn the position being edited into a new catalogue article:
// TPosInLeistung ("Leistung speichern") stores it as a service with its long text and its parts
// list, TPosInMaterial (PosInMaterial.h, "Material speichern") as a material with its long text
// and prices. The editor creates one, fills it through the setters (in the order of the table
// below), shows it modally and frees it; the dialog writes the catalogue tables itself.
//
// What a caller may rely on:
// - The dialogs change nothing in the project: they only insert into the catalogue tables they
//   open through the table catalogue (closed with the dialog).
// - "&Speichern" is enabled only after the number or the search term was left with both filled.
// - A refused save (a duplicate number, a text the store cannot take) says why and stays open
//   with nothing written; a saved article closes the dialog after its information message.
// Main thread only.
#pragma once

#include <QChar>
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "TableIds.h"
#include "editor/core/PosInCatalogue.h"

class QLabel;
class QStandardItemModel;
class QTableView;
class QToolBar;
class QToolButton;
class TForm_Controll;
class TFormPosition;
class TOvcPictureField;
class TVAccess;
class TWKComboBox;
class TWKEdit;
class TWKRichEdit;

namespace editor {

// What both dialogs share: the article's head fields, the long-text tables, the bottom toolbar
// and the save frame.
class TPosInCatalogueForm : public QDialog {
  Q_OBJECT

 public:
  ~TPosInCatalogueForm() override;

  void SetBez1(const QString& text);
  void SetBez2(const QString& text);
  void SetEinheit(const QString& unit);

  TWKEdit* NumberField() const { return number_; }
  TWKEdit* SearchField() const { return search_; }
  TWKComboBox* UnitBox() const { return unitBox_; }
  TWKComboBox* GroupBox() const { return groupBox_; }
  QToolButton* SaveButton() const { return save_; }
  // "&Speichern".
  void Save();
  // The exit handler of the number and search-term fields.
  void NumberExit();

 protected:
  TPosInCatalogueForm(TForm_Controll& controll, QWidget* parent, const QString& name,
                      const QString& caption, const QString& area, int numberLimit);
  std::unique_ptr<TVAccess> OpenView(TableId table, const char* name);
  // Keeps the text's key as passed.
  void KeepTextKey(const QString& kind, const QString& losNr, const QString& titelNr,
                   const QString& posNr, const QString& kommNr);
  // The head fields' rows, for the dialog's own layout.
  void AddHeadRows(class QGridLayout* grid, const QString& numberLabel);
  // The bottom toolbar with its buttons.
  QToolBar* BuildToolbar(const QString& endHint);
  int Mwst() const;
  // The head fields as typed (the time is the dialog's own).
  void ReadHead(TArticleHead& head) const;
  // False, with the result to give, when the article's or a text table's view is not open.
  bool ViewsOpen(const TVAccess& article, TArticleSaveResult& failed) const;

  // The dialog's article: fills the record, writes it with the text (and parts list).
  virtual TArticleSaveResult WriteArticle() = 0;
  virtual QString DuplicateMessage() const = 0;
  virtual QString SavedMessage(const QString& number) const = 0;

  void showEvent(class QShowEvent* event) override;
  void resizeEvent(class QResizeEvent* event) override;
  void done(int result) override;

  TForm_Controll& controll_;
  std::unique_ptr<TVAccess> ltx_, lxn_;
  QString caption_;
  QString bez1_, bez2_, unit_;
  QString kommNr_, losNr_, titelNr_, posNr_;
  QChar kind_ = u' ';

  TWKEdit* number_ = nullptr;
  TWKEdit* search_ = nullptr;
  TWKEdit* text1_ = nullptr;
  TWKEdit* text2_ = nullptr;
  TWKEdit* mwst_ = nullptr;
  TWKComboBox* unitBox_ = nullptr;
  TWKComboBox* groupBox_ = nullptr;
  QToolButton* save_ = nullptr;
  QToolButton* dontSave_ = nullptr;
  QToolButton* spacer_ = nullptr;
  QToolButton* end_ = nullptr;
  TFormPosition* placement_ = nullptr;

 private:
  void SizeSpacer();
};

class TPosInLeistung : public TPosInCatalogueForm {
  Q_OBJECT

 public:
  explicit TPosInLeistung(TForm_Controll& controll, QWidget* parent = nullptr);
  ~TPosInLeistung() override;

  // Loads the position's text (RTF first, else the plain lines) and its parts list.
  void LoadPositionText(TVAccess& rtfTable, TVAccess& plainTable, const QString& kind,
                        const QString& losNr, const QString& titelNr, const QString& posNr,
                        const QString& kommNr);
  void SetZeit(double value);
  void SetLohn(double value);
  void SetMaterial(double value);
  void SetFremdl(double value);
  void SetGeraet(double value);
  void SetSonst(double value);
  // The total of the five shares into `GesamtEdit`.
  void RechneGesamt();

  TWKRichEdit* LongText() const { return richEdit_; }
  TOvcPictureField* TotalField() const { return total_; }
  TOvcPictureField* SaleField() const { return vk_; }
  const std::vector<TPartsRow>& PartsList() const { return parts_; }
  QTableView* PartsGrid() const { return grid_; }

 protected:
  TArticleSaveResult WriteArticle() override;
  QString DuplicateMessage() const override;
  QString SavedMessage(const QString& number) const override;

 private:
  void SetShare(int index, double value);
  void FillGrid();

  std::unique_ptr<TVAccess> lei_, lma_, pma_;
  std::array<double, 5> shares_{};
  std::vector<TPartsRow> parts_;
  TOvcPictureField* time_ = nullptr;
  std::array<TOvcPictureField*, 5> shareFields_{};
  TOvcPictureField* total_ = nullptr;
  TOvcPictureField* vk_ = nullptr;
  TWKRichEdit* richEdit_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
};

}  // namespace editor
