// TPosInMaterial ("Material speichern"): the position being edited as a new material with its
// long text and prices; the shared frame and its contract are in PosInLeistung.h.
//
// The price fields follow each other when left: the sale price gives discount 1 or the purchase
// price, a changed purchase price discount 1 or the sale price, a discount the purchase price, the
// time the wage price at the firm's hourly rate.
#pragma once

#include <functional>

#include "editor/forms/PosInLeistung.h"

class TEditorControl;

namespace editor {

class TPosInMaterial : public TPosInCatalogueForm {
  Q_OBJECT

 public:
  explicit TPosInMaterial(TForm_Controll& controll, QWidget* parent = nullptr);
  ~TPosInMaterial() override;

  // The firm's hourly wage rate; the firm parameters' loaded rate when not set.
  std::function<double()> HourlyRate;

  // Loads the position's text (RTF first, else the plain lines) into the editor, in Arial 8.
  void LoadPositionText(TVAccess& rtfTable, TVAccess& plainTable, const QString& kind,
                        const QString& losNr, const QString& titelNr, const QString& posNr,
                        const QString& kommNr);
  void SetZeit(double value);
  void SetLohn(double value);
  void SetEK(double value);
  // The sale price takes the purchase price.
  void RechneGesamt();

  // The exit handlers of the price fields.
  void VKExit();
  void EKEnter();
  void EKExit();
  void RabattExit();
  void ZeitExit();

  TEditorControl* Editor() const { return editor_; }
  TOvcPictureField* Field(const char* name) const;

 protected:
  TArticleSaveResult WriteArticle() override;
  QString DuplicateMessage() const override;
  QString SavedMessage(const QString& number) const override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TMaterialPrices Prices() const;
  void ShowPrices(const TMaterialPrices& prices);

  std::unique_ptr<TVAccess> mat_, grp_;
  TOvcPictureField* priceUnit_ = nullptr;
  TOvcPictureField* vk_ = nullptr;
  TOvcPictureField* rab1_ = nullptr;
  TOvcPictureField* rab2_ = nullptr;
  TOvcPictureField* ek_ = nullptr;
  TOvcPictureField* zeit_ = nullptr;
  TOvcPictureField* lohn_ = nullptr;
  double ekOnEnter_ = 0;
  TEditorControl* editor_ = nullptr;
  TWKRichEdit* loader_ = nullptr;
};

}  // namespace editor
