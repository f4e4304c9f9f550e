#pragma once
// TWKGSumBand: the band that closes a document. It shows the net total, the discount, the VAT of
// both rates, the gross totals and the total in the second currency, laid out like the layout's
// "DocSummary" band, and leaves the order values in the project head. A down-payment invoice
// shows the net typed for it, kept with the invoice's head record; its net edit alone is enabled.
//
// The sums come from the layout worker's stream; the order value for the percentage dialog is
// walked on a chain view the band opens for itself on the main thread, never the worker's.

#include <QFont>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "editor/core/GrandTotal.h"
#include "editor/forms/WKCustomBand.h"

class QLabel;
class QLineEdit;
class TOvcPictureField;
class TVAccess;

namespace print {
class TWKBandShape;
}

namespace editor {

class TWKStreamController;

class TWKGSumBand : public TWKCustomBand {
 public:
  static constexpr int kMaxShapes = 20;
  static constexpr int kMaxLabels = 20;
  // The grand total's place until the page arranges it.
  static constexpr int kParkedTop = 2000;

  // Builds the band from the layout's "DocSummary" band. conversionRate: the firm's `EuroKurs`.
  TWKGSumBand(QWidget* page, print::TWKPageSizeController* pageSizes, double conversionRate);
  ~TWKGSumBand() override;

  projects::EditorDocumentKind DocType = projects::kProjectOnly;
  int TeilRecNr = 0;

  // chain: any view of the chain file (the band opens its own on the same file); text: the view
  // of the invoice head records; project: the head of the open document (`FKT_Erf`), which the
  // band writes into but never stores. Reads the rates, puts the band into the page's list,
  // enables the net edit of a down-payment invoice and hides a discount line without percent.
  void Init(TVAccess* chain, TVAccess* text, TVAccess* project, uint32_t firstChainPosition);
  // The stream the sums are read from; without one the net is 0.
  void SetStream(const TWKStreamController* stream) { stream_ = stream; }
  // The firm's `EuroKurs`, which the band context does not carry; Refresh shows it.
  void SetConversionRate(double rate) { rates_.conversionRate = rate; }
  // The project's discount percent changed (`GRRABATT1`); Refresh shows it.
  void SetDiscountPercent(double percent) { rates_.discountPercent = percent; }

  // Computes and shows every value and writes the order values into the project head.
  void Refresh();
  // The net edit was left: stores the typed net of a down-payment invoice.
  void StoreNet();
  // Opens "Abschlag auf Auftragswert" beside the net edit (the net edit's right button).
  void ShowPercentDialog();

  void Activate(QObject* sender) override;
  void SetFocus() override;

  const TWKGrandTotals& Totals() const { return totals_; }
  bool HasDiscountLine() const { return hasDiscountLine_; }
  bool DiscountLineShown() const { return discountShown_; }
  bool NetEditable() const { return netEditable_; }
  // The control of a named element ("SumMwSt", "SumNettoPreis", ...); nil when the layout lacks it.
  QWidget* Control(const QString& element) const;
  TOvcPictureField* NetEdit() const { return netEdit_; }
  const std::vector<QLabel*>& LayoutLabels() const { return labels_; }
  const std::vector<print::TWKBandShape*>& LayoutShapes() const { return shapes_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Value {
    QString element;
    QWidget* control = nullptr;
  };
  void BuildFromLayout();
  void SetText(const QString& element, double value, const QString& mask);
  void ShowDiscountLine(bool show);
  void ShowTotals(bool reducedRate);
  void ShiftDown(QWidget* control, double units);
  double OrderValueForDialog();

  const TWKStreamController* stream_ = nullptr;
  TVAccess* chain_ = nullptr;  // only its file: the walk reads ownChain_
  std::unique_ptr<TVAccess> ownChain_;
  TVAccess* text_ = nullptr;
  TVAccess* project_ = nullptr;
  uint32_t firstChainPosition_ = 0;

  bool hasDiscountLine_ = true;
  bool discountShown_ = true;
  double discountLineOffset_ = 0;
  bool netEditable_ = false;
  TWKGrandTotalRates rates_;
  TWKGrandTotals totals_;

  std::vector<Value> values_;
  std::vector<QLabel*> labels_;
  std::vector<print::TWKBandShape*> shapes_;
  TOvcPictureField* netEdit_ = nullptr;
  QLineEdit* focusEdit_ = nullptr;
  // The unscaled font each text was placed with, so that a move keeps it.
  std::map<const QWidget*, QFont> fonts_;
};

// Registers the grand-total band for layout records of type 14 in the editor's registry.
void RegisterGrandTotalBand();

}  // namespace editor
