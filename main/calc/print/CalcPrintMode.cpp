/*
 * Turns a layout's file name into the print mode and the set of visible option controls by
 * searching the upper-cased name for fixed word parts. The parts-list test comes first and adds to
 * whatever follows; then the first match among the four list kinds sets the mode. A name with no
 * match keeps the defaults of CalcPrintLayoutChoice.
 */
#include "calc/print/CalcPrintMode.h"

#include <QFileInfo>
#include <initializer_list>

namespace calc {

namespace {

using O = CalcPrintOption;

void Show(CalcPrintLayoutChoice& choice, std::initializer_list<O> options, bool on = true) {
  for (O option : options) choice.shown.set(size_t(option), on);
}

// Material and external-service lists: a quantity list ("MENGE") prints no prices.
void QuantityListRule(CalcPrintLayoutChoice& choice, const QString& name) {
  // Has to run after the caller's Show: for "MATMENGE.X" it switches CBSTKPreis off again, and for
  // "FRM.X" it adds CBKupfer, which that branch does not list.
  const bool quantities = name.contains(QStringLiteral("MENGE"));
  Show(choice, {O::CBSTKPreis, O::CBKupfer}, !quantities);
  if (quantities) choice.uncheckStkPreis = true;
}

}  // namespace

CalcPrintLayoutChoice CalcPrintLayoutOf(const QString& fileName) {
  // Paths from settings may use either separator.
  QString name = fileName;
  name.replace(u'\\', u'/');
  name = QFileInfo(name).fileName().toUpper();

  CalcPrintLayoutChoice choice;
  if (name.contains(QStringLiteral("STK."))) {
    Show(choice, {O::CBStk, O::CB2St, O::CBSTKPreis});
    choice.checkPosZeit = true;
  }
  // The order settles names with two parts: "ZEITMAT.X" becomes a time print.
  if (name.contains(QStringLiteral("ZEIT"))) {
    choice.mode = CalcPrintMode::kTime;
    Show(choice, {O::TimeFakt, O::LosTitelSummeBox, O::MinPreis, O::CBPosZeit, O::CBLT1, O::CBZeit,
                  O::CBStk, O::CB2St, O::CBSTKPreis, O::cbxOhneNullmengen});
  } else if (name.contains(QStringLiteral("MAT"))) {
    choice.mode = CalcPrintMode::kMaterial;
    Show(choice, {O::CBnullMenge, O::CBStk, O::CB2St, O::CBSTKPreis, O::CBLT1, O::CBMat_AltEv,
                  O::CBKupfer, O::LosTitelSummeBox});
    choice.checkPosZeit = true;
    QuantityListRule(choice, name);
  } else if (name.contains(QStringLiteral("FRM"))) {
    choice.mode = CalcPrintMode::kExternalService;
    Show(choice, {O::CBnullMenge, O::CBStk, O::CB2St, O::CBSTKPreis, O::CBLT1, O::CBMat_AltEv});
    choice.checkPosZeit = true;
    QuantityListRule(choice, name);
  } else if (name.contains(QStringLiteral("GES"))) {
    choice.mode = CalcPrintMode::kSummary;
  }
  return choice;
}

}  // namespace calc
