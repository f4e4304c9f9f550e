#pragma once
// The print dialog's discount texts: the multi-select list `SkontoBox` of the texts a document may
// print (the firm's texts, or the list the document editor hands over), its popup menu, and the
// editing panel `SkontoChangePanel` that rewords the first selected text for this dialog only.
// The list's texts and selection are kept in the run's state (SkontoTexts, SkontoSelected), which
// the discount lines of the print read. The popup's "Projektbezogene Skontowerte" is the grid's
// business: the panel only calls OnPaymentTermsRequested.

#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>

class QAction;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TGetFir_Para;

namespace print {

class TDocPrintRun;

class TDocSkontoPanel : public QWidget {
 public:
  explicit TDocSkontoPanel(TDocPrintRun& run, QWidget* parent = nullptr);
  ~TDocSkontoPanel() override;

  // The list's texts, nothing selected.
  void SetTexts(const QStringList& texts);
  // The non-empty firm texts.
  void LoadFirmTexts(TGetFir_Para& firm);
  QStringList Texts() const;

  // The selection as bits: bit i is item i (items beyond 31 have no bit).
  uint32_t SelectionMask() const;
  void SetSelectionMask(uint32_t mask);

  // F2 in the list and "Skontotexte ändern": the first selected text into the memo (with none
  // selected the memo keeps its text), the editing panel shown and the memo focused.
  void SkontotexteaendernClick();
  // "Skontotext speichern" and Enter in the memo: the panel hidden, the first selected item
  // replaced by the memo's text (with none selected nothing changes).
  void TButtonSkontoClick();

  // "Projektbezogene Skontowerte" was chosen.
  std::function<void()> OnPaymentTermsRequested;

  QListWidget* SkontoBox() const { return list_; }
  QMenu* Popup() const { return popup_; }
  QAction* ChangeTextsAction() const { return changeTexts_; }
  QAction* PaymentTermsAction() const { return paymentTerms_; }
  QWidget* SkontoChangePanel() const { return changePanel_; }
  QPlainTextEdit* SkontoStringMemo() const { return memo_; }
  QPushButton* SaveButton() const { return save_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The list into the run's state.
  void StoreInRun();
  int FirstSelected() const;

  TDocPrintRun& run_;
  QListWidget* list_ = nullptr;
  QMenu* popup_ = nullptr;
  QAction* changeTexts_ = nullptr;
  QAction* paymentTerms_ = nullptr;
  QWidget* changePanel_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QPushButton* save_ = nullptr;
};

}  // namespace print
