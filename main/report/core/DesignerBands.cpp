#include "report/core/DesignerBands.h"

#include <QFileInfo>
#include <array>
#include <vector>

namespace print {

namespace {

using T = TQRBandType;

enum class Shown { Listed, Own, Same };  // label in the copy list too / label only here / none

TBandRole Role(const char* role, T type, const char* label, Shown shown) {
  const QString name = QString::fromUtf8(role);
  return TBandRole{name, type, shown == Shown::Same ? name : QString::fromUtf8(label),
                   shown == Shown::Listed, shown != Shown::Same};
}

const std::vector<TBandRole>& Roles() {
  using S = Shown;
  static const std::vector<TBandRole> roles{
      Role("PageHeader", T::rbPageHeader, "Seitenkopf 1. Seite", S::Listed),
      Role("2.PageHeader", T::rbPageHeader, "Seitenkopf 2. Seite", S::Listed),
      Role("PageFooter", T::rbPageFooter, "Seitenfuss", S::Listed),
      Role("PageUebFooter", T::rbPageFooter, "Übertragfuss", S::Own),
      Role("PosHeader", T::rbColumnHeader, "Positionsüberschrift", S::Listed),
      Role("BesPosHeader", T::rbDetail, "BES Gruppenkopf", S::Own),
      Role("Vortext", T::rbTitle, "Einleitungs-/Abschlusstext", S::Listed),
      Role("Text", T::rbDetail, "", S::Same),
      Role("Endtext", T::rbDetail, "Endtext", S::Listed),
      Role("Langtext", T::rbDetail, "", S::Same),
      Role("Los", T::rbDetail, "", S::Same),
      Role("Titel", T::rbDetail, "", S::Same),
      Role("Position", T::rbDetail, "", S::Same),
      Role("Position2", T::rbDetail, "", S::Same),
      Role("STKPosition", T::rbDetail, "Stücklistenposition", S::Listed),
      Role("MASPosition", T::rbDetail, "Massenberechnungszeilen", S::Listed),
      Role("LMPosition", T::rbDetail, "", S::Same),
      Role("LIPPosition", T::rbDetail, "Lieferantenpreise", S::Listed),
      Role("Picture", T::rbDetail, "Bild/Logo", S::Listed),
      Role("ZwSummary", T::rbDetail, "Zwischensumme", S::Listed),
      Role("TitelLosSummary", T::rbDetail, "Titel- Lossumme", S::Listed),
      // Only ever read from files; no control adds it.
      Role("LosTitelSummary", T::rbDetail, "Titel- Lossumme", S::Listed),
      Role("DocSummary", T::rbDetail, "Endsumme (Anzeige)", S::Listed),
      Role("DocSummary7", T::rbDetail, "", S::Same),
      Role("NettoSummary", T::rbDetail, "SummenBlock: Nettosumme", S::Listed),
      Role("NettoSummary7", T::rbDetail, "", S::Same),
      Role("DiscountSummary", T::rbDetail, "SummenBlock: Rabatt", S::Listed),
      Role("DZSummary", T::rbDetail, "SummenBlock: Nettosumme-Rabatt", S::Listed),
      Role("SaveSummary", T::rbDetail, "SummenBlock: Sicherheit", S::Listed),
      Role("SaveText", T::rbDetail, "", S::Same),
      Role("SZSummary", T::rbDetail, "SummenBlock: Nettosumme-(Rabatt+Sicherheit)", S::Listed),
      Role("NettoSubstract", T::rbDetail, "SummenBlock: Nettoabzüge", S::Listed),
      Role("NettoSubstractSummary", T::rbDetail,
           "SummenBlock: Nettosumme-(Rabatt+Sicherheit+Nettoabzug)", S::Listed),
      Role("NettoSummaryTax", T::rbDetail, "", S::Same),
      Role("TaxSummary", T::rbDetail, "SummenBlock: MwSt", S::Listed),
      Role("BruttoSummaryTax", T::rbDetail, "", S::Same),
      Role("NettoSummaryTax7", T::rbDetail, "", S::Same),
      Role("TaxSummary7", T::rbDetail, "", S::Same),
      Role("BruttoSummaryTax7", T::rbDetail, "", S::Same),
      Role("BruttoSummary", T::rbDetail, "SummenBlock: Bruttosumme", S::Listed),
      Role("PartSummary", T::rbDetail, "SummenBlock: Teilrechnungen", S::Listed),
      Role("PZSummary", T::rbDetail, "SummenBlock: Zwischensumme(Teilrechnungen)", S::Listed),
      Role("PZSummaryNetto", T::rbDetail, "SummenBlock: Zwischensumme(Teilrechnungen) netto",
           S::Own),
      Role("BillSummary", T::rbDetail, "SummenBlock: Rechnungssumme", S::Listed),
      Role("BillSummarySichBrutto", T::rbDetail, "SummenBlock: Zahlungssumme Brutto", S::Own),
      Role("PartTaxSummary", T::rbDetail, "SummenBlock: MwSt(Teilrechnungen)", S::Listed),
      Role("EndTaxSummary", T::rbDetail, "SummenBlock: MwSt(Rechnungssumme)", S::Listed),
      Role("MetalSummary", T::rbDetail, "SummenBlock: Werkstoff(Kupfer)", S::Listed),
      Role("Skonto", T::rbDetail, "", S::Same),
      Role("LMFGSSumme", T::rbDetail, "", S::Same),
      Role("AbrHead", T::rbDetail, "VOBBlock: SeitenKopf", S::Listed),
      Role("AbrBill", T::rbDetail, "VOBBlock: aktuelle Rechnung", S::Listed),
      Role("AbrBillNetto", T::rbDetail, "VOBBlock: aktuelle Nettorechnungen", S::Own),
      Role("AbrBillSummary", T::rbDetail, "VOBBlock: Teilrechnungen", S::Listed),
      Role("AbrPayment", T::rbDetail, "VOBBlock: Zahlungen", S::Listed),
      Role("AbrPaySummary", T::rbDetail, "VOBBlock: Zahlungen(Summe)", S::Listed),
      Role("AbrSubstract", T::rbDetail, "VOBBlock: Abzüge", S::Listed),
      Role("AbrEndSummary", T::rbDetail, "VOBBlock: Endsumme", S::Listed),
      Role("ZusHeader", T::rbPageHeader, "Zusammenstellung: SeitenKopf", S::Listed),
      Role("ZusDetail", T::rbDetail, "Zusammenstellung: Details", S::Listed),
      Role("MasBand", T::rbDetail, "Massen: Position", S::Listed),
      Role("MasSummary", T::rbDetail, "Massen: Summe", S::Listed),
      Role("MasPosSummary", T::rbDetail, "Massen: Positionssumme", S::Listed),
      Role("MasRepSummary", T::rbDetail, "Massen: Zusammenstellung", S::Listed),
      Role("OPPosHeader", T::rbDetail, "OP Zeilenkopf", S::Own),
      Role("OPPosition", T::rbDetail, "OP Position", S::Own),
      Role("OPZwSummary", T::rbDetail, "OP Zwischensumme", S::Own),
      Role("OPSummary", T::rbDetail, "OP Summe", S::Own),
      Role("BLSummary", T::rbDetail, "", S::Same),
      Role("Stückliste", T::rbDetail, "", S::Same),
      Role("NachkalkPos", T::rbDetail, "Nachkalk Position", S::Own),
      Role("NachkalkSumme", T::rbDetail, "Nachkalk Summe", S::Own),
      Role("Gruppenkopf", T::rbDetail, "", S::Same),
      Role("Gruppenfuss", T::rbDetail, "", S::Same),
      Role("Group Header", T::rbGroupHeader, "", S::Same),
      Role("", T::rbGroupFooter, "", S::Same),
  };
  return roles;
}

const TBandRole* FindRole(const QString& role) {
  for (const TBandRole& r : Roles())
    if (r.role == role) return &r;
  return nullptr;
}

const QString kAskTail = QStringLiteral(" ist schon vorhanden!!\r\rFormularband löschen = Ja");

bool Asked(const TAskYesNo& ask, const QString& text) {
  return ask && ask(text);
}

enum class Walk { NoMatch, Kept, Freed };

Walk WalkBands(TWKLayoutForm& container, TWKQuickRep& report, TQRBandType type, const QString& role,
               const TAskYesNo& ask) {
  Walk result = Walk::NoMatch;
  // Copied: a Yes takes the band out of the list being walked.
  const std::vector<TQRBand*> bands = report.Bands();
  for (TQRBand* band : bands) {
    if (band->BandType != type || (!role.isEmpty() && band->Hint != role)) continue;
    result = Walk::Kept;
    if (Asked(ask, QStringLiteral("Formularband: ") + BandRoleLabel(role) + kAskTail)) {
      container.Remove(*band);
      return Walk::Freed;
    }
  }
  return result;
}

// The first "QRBand<n>" no component of the container is named.
QString FreeBandName(const TWKLayoutForm& container) {
  for (int n = 1;; ++n) {
    const QString name = QStringLiteral("QRBand%1").arg(n);
    bool taken = false;
    for (const auto& c : container.Components()) taken = taken || c->Name() == name;
    if (!taken) return name;
  }
}

// Adds the role's band unless one exists (asking about each); true when the report changed.
bool AddRole(TWKLayoutForm& container, TWKQuickRep& report, TQRBandType type, const QString& role,
             const TAskYesNo& ask) {
  const Walk walk = WalkBands(container, report, type, role, ask);
  if (walk != Walk::NoMatch) return walk == Walk::Freed;
  TQRBand& band = container.AddBand<TQRBand>(report, FreeBandName(container));
  band.BandType = type;
  band.Hint = role;
  return true;
}

// A standard band that is on: asks under `label` and switches it off on Yes.
bool AskSwitchOff(bool& on, const QString& label, const TAskYesNo& ask) {
  if (!on) return false;
  if (!Asked(ask, QStringLiteral("Formularband: \"") + label + u'"' + kAskTail)) return false;
  on = false;
  return true;
}

bool IsArea(const TDataArea* area, const char16_t* caption) {
  return area && area->caption == QStringView(caption);
}
bool IsOpenItemsList(const TDataArea* area) {
  return IsArea(area, u"Offene Posten") || IsArea(area, u"OP - Historie");
}

}  // namespace

std::span<const TBandRole> BandRoles() {
  return Roles();
}

QString BandRoleLabel(const QString& role) {
  const TBandRole* r = FindRole(role);
  return r ? r->label : role;
}

QString BandListLine(const TQRBand& band) {
  if (const TBandRole* r = FindRole(band.Hint); r && r->listed) return r->label;
  if (!band.Hint.isEmpty()) return band.Hint;
  if (!band.Name().isEmpty()) return band.Name();
  return QStringLiteral("(Keine Bandinformationen)");
}

bool BandExists(TWKLayoutForm& container, TWKQuickRep& report, TQRBandType type,
                const QString& role, const TAskYesNo& ask) {
  return WalkBands(container, report, type, role, ask) != Walk::NoMatch;
}

bool AddDesignerBand(TWKLayoutForm& container, TWKQuickRep& report, TBandControl control,
                     const QString& role, const TDataArea* area, const QString& fileName,
                     const TAskYesNo& ask) {
  const bool postCalc = IsArea(area, u"Nachkalkulation");
  switch (control) {
    case TBandControl::Role: {
      const TBandRole* r = FindRole(role);
      return r && AddRole(container, report, r->type, r->role, ask);
    }
    case TBandControl::StandardPageHeader:
      report.hasPageHeader = !report.hasPageHeader;
      return true;
    case TBandControl::StandardColumnHeader:
      report.hasColumnHeader = !report.hasColumnHeader;
      return true;
    case TBandControl::PageFooter:
      if (!report.hasPageFooter) {
        report.hasPageFooter = true;
        return true;
      }
      return AskSwitchOff(report.hasPageFooter, QStringLiteral("Formularfuss"), ask);
    case TBandControl::Summary:
    case TBandControl::MetalTotal:
      if (postCalc)
        return AddRole(container, report, T::rbDetail, QStringLiteral("NachkalkSumme"), ask);
      // Without a standard summary the control leaves the report alone.
      return AskSwitchOff(report.hasSummary, QStringLiteral("Summe"), ask);
    case TBandControl::DetailBand:
      if (postCalc)
        return AddRole(container, report, T::rbDetail, QStringLiteral("NachkalkPos"), ask);
      if (IsOpenItemsList(area)) {
        const QString opRole = QStringLiteral("OPPosition");
        if (!BandExists(container, report, T::rbDetail, opRole, ask))
          return AddRole(container, report, T::rbDetail, opRole, ask);
        report.hasDetail = !report.hasDetail;
        return true;
      }
      return false;
    case TBandControl::GroupHeader:
      if (postCalc)
        return AddRole(container, report, T::rbDetail, QStringLiteral("Gruppenkopf"), ask);
      return AddRole(container, report, T::rbGroupHeader, QStringLiteral("Group Header"), ask);
    case TBandControl::GroupFooter: {
      QString detailRole;
      if (IsArea(area, u"Leistungen"))
        detailRole = QStringLiteral("Stückliste");
      else if (IsArea(area, u"Belegerfassungen"))
        detailRole = QStringLiteral("ZwSummary");
      else if (IsOpenItemsList(area))
        detailRole = QStringLiteral("OPZwSummary");
      else if (postCalc)
        detailRole = QStringLiteral("Gruppenfuss");
      if (!detailRole.isEmpty()) return AddRole(container, report, T::rbDetail, detailRole, ask);
      // An empty role: any group footer counts as existing.
      return AddRole(container, report, T::rbGroupFooter, QString(), ask);
    }
    case TBandControl::OrderColumnHeader:
      if (QFileInfo(fileName).fileName().startsWith(QStringLiteral("Ueber"), Qt::CaseSensitive))
        return AddRole(container, report, T::rbDetail, QStringLiteral("BesPosHeader"), ask);
      return AddRole(container, report, T::rbColumnHeader, QStringLiteral("PosHeader"), ask);
  }
  return false;
}

QString DesignCaption(const TQRPrintable& element) {
  if (auto* label = dynamic_cast<const TWKCustomLabel*>(&element)) return label->Caption;
  if (auto* expr = dynamic_cast<const TWKCustomExpr*>(&element))
    return expr->VarName.isEmpty() ? QStringLiteral(" Rechenfeld") : expr->VarName;
  return {};
}

QString PrepareDesignElement(TQRPrintable& element, bool afterCopy) {
  if (auto* label = dynamic_cast<TWKLabel*>(&element)) {
    if (!afterCopy && label->Caption.isEmpty()) label->Caption = QStringLiteral(" leeres Textfeld");
    label->look.AutoSize = true;
    return QStringLiteral("|Schrift bearbeiten = Doppelklick");
  }
  if (auto* data = dynamic_cast<TWKDBLabel*>(&element)) {
    if (!afterCopy && data->Caption.isEmpty()) data->Caption = QStringLiteral(" leeres DB-Feld");
    data->look.AutoSize = false;
    return QStringLiteral("|Schrift bearbeiten, Datenbankfeld = Doppelklick");
  }
  if (auto* expr = dynamic_cast<TWKExpr*>(&element)) {
    // Its shown caption comes from DesignCaption: a computed field stores none.
    expr->look.AutoSize = false;
    return QStringLiteral("|Summenfelder, Rechenfeld = Doppelklick");
  }
  if (auto* rich = dynamic_cast<TWKRichText*>(&element)) {
    rich->look.AutoStretch = false;
    return QStringLiteral(
        "Dateneinstellung bearbeiten = Doppelklick|Dateneinstellung bearbeiten = Doppelklick");
  }
  if (auto* image = dynamic_cast<TWKImage*>(&element)) {
    image->Stretch = true;
    return QStringLiteral("|Bild zuweisen = Doppelklick");
  }
  // A barcode always fills its box, so it has no size flag to set.
  if (dynamic_cast<TWKBarcode*>(&element))
    return QStringLiteral("|Strichcode-Eigenschaften = Doppelklick");
  if (dynamic_cast<TWKShape*>(&element))
    return QStringLiteral("|Figuren zuweisen bzw. bearbeiten = Doppelklick");
  if (dynamic_cast<TWKSysData*>(&element))
    return QStringLiteral("|Datentyp zuweisen = Doppelklick");
  return {};
}

}  // namespace print
