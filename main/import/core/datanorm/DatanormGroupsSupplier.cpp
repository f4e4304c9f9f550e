/*
 * Reads one supplier's address by account and turns it, after one or two questions, into the
 * supplier the import works for. The reading fills a plain structure from the record buffer; the
 * choice works on such a structure and the message service alone and reads no file. The chosen
 * supplier is assembled aside and handed over only at the end, so that a declined or refused
 * choice leaves an empty one, never a half filled one.
 */
#include "import/core/datanorm/DatanormGroupsSupplier.h"

#include <QStringList>
#include <string>

#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"

namespace dnorm {

namespace {

// Without the surrounding blanks a blank field counts as empty in the tests on the address.
QString Trimmed(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field)).trimmed();
}

QString Joined(const QString& a, const QString& b, const QString& c) {
  return a + QStringLiteral("  ") + b + QStringLiteral("  ") + c;
}

}  // namespace

std::optional<TSupplierAddress> ReadSupplierAddress(TVAccess& suppliers, const QString& konto,
                                                    int16_t* status) {
  // Cleared first, so that nothing of an earlier record is left in the buffer; all three fields
  // must be set before the equal read.
  suppliers.Clear();
  suppliers.SetIndexNumber(0);
  suppliers.SetFieldValue("KZ", std::string("K"));
  suppliers.SetFieldValue("Konto", konto.trimmed().toStdString());
  suppliers.SetFieldValue("Extension", int64_t(0));
  const int16_t s = suppliers.GetEqual();
  // Handed out before the test, so that a caller can tell a missing record from a refused read
  // although both give nullopt.
  if (status) *status = s;
  if (s != btrieve::status::kSuccess) return std::nullopt;
  TSupplierAddress address;
  address.konto = Trimmed(suppliers, "Konto");
  address.key = Trimmed(suppliers, "Key");
  address.anrede = Trimmed(suppliers, "Anrede");
  address.bezeichn = Trimmed(suppliers, "Bezeichn");
  address.branche = Trimmed(suppliers, "Branche");
  address.strasse = Trimmed(suppliers, "Strasse");
  address.ort = Trimmed(suppliers, "Ort");
  address.kreKennung = Trimmed(suppliers, "KreKennung").left(1);
  return address;
}

bool ChooseSupplier(const QString& caption, const TSupplierAddress& chosen, bool mitPreisEinh,
                    MessageService& messages, TDatanormSupplier& supplier) {
  // Emptied before any question, so that no earlier supplier stays in force after an early return.
  supplier = {};
  const QString konto = chosen.konto.trimmed();
  if (konto.isEmpty()) return false;
  const QString question =
      QStringList{
          konto,           chosen.anrede,
          chosen.bezeichn, chosen.branche,
          chosen.strasse,  chosen.ort,
          QString(),       QStringLiteral("Übernahme / Bearbeiten für diesen Lieferanten!?")}
          .join(u'\n');
  if (messages.Ask(MessageKind::Question, caption, question, MessageButtons::YesNo,
                   MessageAnswer::Yes) != MessageAnswer::Yes)
    return false;

  TDatanormSupplier taken;
  taken.liefNr = konto;
  // Cut again, since the address need not come from ReadSupplierAddress. A blank marker becomes
  // empty: the second question is then left out and the option stays off.
  taken.kennzeichen = chosen.kreKennung.trimmed().left(1);
  taken.anrede = chosen.anrede;
  taken.bezeichn = chosen.bezeichn;
  taken.panelLine1 = Joined(konto, chosen.anrede, chosen.bezeichn);
  taken.panelLine2 = Joined(chosen.branche, chosen.strasse, chosen.ort);
  if (!taken.kennzeichen.isEmpty())
    taken.kennzeichenAktiv =
        messages.Ask(MessageKind::Question, caption,
                     QStringLiteral("Zu diesem Lieferanten wurde ein Lieferantenkennzeichen "
                                    "hinterlegt.\nSoll dieses verwendet werden?"),
                     MessageButtons::YesNo, MessageAnswer::Yes) == MessageAnswer::Yes;

  // Morbisk's prices only come out right when they are taken per price unit.
  const QString morbisk = QStringLiteral("MORBISK");
  // Compared in upper case, so that any spelling in either name line counts.
  if (!mitPreisEinh &&
      (chosen.anrede.toUpper().contains(morbisk) || chosen.bezeichn.toUpper().contains(morbisk))) {
    messages.Show(MessageKind::Warning, caption,
                  QStringLiteral("ACHTUNG!\n\nDie Preisrückrechnung ist in den Betriebsdaten nicht "
                                 "aktiviert!\nMorbisk - Daten werden nicht richtig berechnet!\n"
                                 "Verlassen Sie die Übernahme und tragen Sie die\n"
                                 "Preisrückrechnung in den Betriebsdaten ein!"));
    return false;
  }
  taken.gewaehlt = true;
  supplier = taken;
  return true;
}

}  // namespace dnorm
