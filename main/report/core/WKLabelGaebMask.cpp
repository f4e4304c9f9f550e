/*
 * Turns the project's numbering scheme into the report's digit counts per level, position and
 * index, once the user agrees to print dots. The deepest level is returned whatever the answer;
 * the report's mask is filled only after a Yes.
 */
#include "report/core/WKLabelGaebMask.h"

#include "MessageService.h"

namespace print {

TGaebNumberMask PrepareGaebNumberMask(const TWKFieldSource& project, TWKQuickRep& report,
                                      MessageService& messages) {
  const QString scheme = project.Text(QStringLiteral("Gaeb_OS")).trimmed();
  const bool mitPunkt = project.Text(QStringLiteral("GAEB_mitPunkt")).trimmed() == u"1";

  TGaebNumberMask result;
  // The highest digit found anywhere in the scheme decides; without 2, 3 or 4 the struct's initial
  // value stays.
  if (scheme.contains(u'4'))
    result.deepestLevel = 4;
  else if (scheme.contains(u'3'))
    result.deepestLevel = 3;
  else if (scheme.contains(u'2'))
    result.deepestLevel = 2;
  // Cleared ahead of the early returns, so a report used again keeps no earlier mask, and the
  // counting below starts from zero.
  report.OZDigits.fill(0);
  report.OZWithDots = false;

  if (result.deepestLevel <= 2 && !mitPunkt) return result;
  const MessageAnswer answer =
      messages.Ask(MessageKind::Question, QStringLiteral("Bestätigen"),
                   QStringLiteral("Die GAEB-Datei wurde ohne Punkte eingelesen.\n"
                                  "Sollen diese bei der Ausgabe wieder gesetzt werden?"),
                   MessageButtons::YesNo, MessageAnswer::Yes);
  if (answer != MessageAnswer::Yes) return result;
  // Each character stands for one digit: "11223PPPP" gives OZDigits {2, 2, 1, 0, 4, 0} and adds 1
  // to level3Digits. Other characters, lower-case letters included, are skipped.
  for (const QChar c : scheme) {
    switch (c.unicode()) {
      case u'1':
        ++report.OZDigits[0];
        break;
      case u'2':
        ++report.OZDigits[1];
        break;
      case u'3':
        ++report.OZDigits[2];
        ++result.level3Digits;
        break;
      case u'4':
        ++report.OZDigits[3];
        break;
      case u'P':
        ++report.OZDigits[4];
        break;
      case u'I':
        ++report.OZDigits[5];
        break;
      default:
        break;
    }
  }
  report.OZWithDots = true;
  return result;
}

TGaebNumberMask PrepareGaebNumberMask(const TVAccess& project, TWKQuickRep& report,
                                      MessageService& messages) {
  const VAccessFields fields(project);
  return PrepareGaebNumberMask(fields, report, messages);
}

}  // namespace print
