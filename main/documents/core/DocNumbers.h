#pragma once
// The number of the document being printed: drawing the next one from the firm's counter of the
// kind, and the check of a typed or drawn invoice or delivery-note number against the project's
// earlier partial invoices, the other projects, the invoice journal and the site delivery notes.
// The check keys on the number field's caption, as the run set it for the kind. Every table it
// opens for a look-up is closed again before it returns; the payment lines are read through the
// run's own view of them.

#include <QString>

class MessageService;
class TForm_Controll;

namespace print {

struct TDocFormFields;
struct TDocPrintViews;
struct TDocRunState;

// The firm record's counter field of a kind ("RechnNr" ...); empty for the kinds without one.
QString CounterFieldOfKind(const QString& kind);

class TDocNumberCheck {
 public:
  // Its refusals and the question go to messages.
  TDocNumberCheck(TForm_Controll& controll, TDocRunState& state, TDocFormFields& fields,
                  const TDocPrintViews& views, MessageService& messages);

  // The button and F6: the field's text becomes the previous number; an invoice or final invoice
  // whose project has a number already asks first (No ends here); then NumberEdited, the next
  // number of the kind's counter (the counter is increased in the firm record) and the check.
  // A counter that gives no number (its message was shown) leaves the field as it was.
  void DrawNextNumber();
  // The field was entered: NumberEdited, and its text becomes the previous number.
  void Enter();
  // Whether the field's number may be used; a refusal shows its message and, except for a number
  // of an earlier partial invoice, puts the previous number back into the field.
  bool CheckDocumentNumber();
  // A payment line of the project's partial invoices before the run's one carries number.
  bool NumberUsedInEarlierInvoice(const QString& number);

  const QString& PreviousNumber() const;

  // The reason why an invoice number is taken, for a number alone: the invoice number of another
  // project than ownProject, or an entry of the invoice journal (either layout); empty when free.
  // The day-wage invoices, which belong to no project, ask it too.
  static QString InvoiceNumberInUse(TForm_Controll& controll, const QString& number,
                                    const QString& ownProject = QString());

 private:
  bool CheckInvoiceNumber(const QString& number);
  bool CheckDeliveryNumber(const QString& number);
  // Puts the previous number back and says that the number was not changed.
  bool Refuse(const QString& notChanged);

  TForm_Controll& controll_;
  TDocRunState& state_;
  TDocFormFields& fields_;
  const TDocPrintViews& views_;
  MessageService& messages_;
};

}  // namespace print
