/*
 * PrepareReport takes a loaded layout through a fixed sequence: components are bound to record
 * views, the band store is reset, band events are set, the switchable bands go to the store, and
 * the report events come last. Heights, label tops and band flags found on the way gather in
 * prepared_. The event lambdas capture this object and test their hook when they fire, not when
 * they are bound. BuildExportName stands apart and uses none of this state.
 */
#include "documents/core/DocReportPrep.h"

#include <QDir>
#include <QFileInfo>

#include "IniFile.h"
#include "TextUtils.h"
#include "VAccess.h"
#include "WinPath.h"
#include "report/core/WKGetReport.h"

namespace print {

namespace {

// The same word names a data area (BaseName) and a band role (Hint), so both kinds of comparison
// share this constant.
const QString kPosition = QStringLiteral("Position");

}  // namespace

const QStringList& SwitchableBandRoles() {
  // Built on the first call and then shared. Matching is on the whole text and case-sensitive, so
  // "PageHeader" and "2.PageHeader" need separate entries, and a Hint spelled otherwise leaves its
  // band in the report.
  static const QStringList roles = {
      "Los",
      "Titel",
      "Position",
      "Position2",
      "STKPosition",
      "MASPosition",
      "LMPosition",
      "Picture",
      "Text",
      "Vortext",
      "Langtext",
      "ZwSummary",
      "TitelLosSummary",
      "DocSummary",
      "NettoSummary",
      "NettoSummary7",
      "DiscountSummary",
      "DZSummary",
      "SaveText",
      "SaveSummary",
      "SZSummary",
      "NettoSubstract",
      "NettoSubstractSummary",
      "NettoSummaryTax",
      "NettoSummaryTax7",
      "TaxSummary",
      "TaxSummary7",
      "BruttoSummaryTax",
      "BruttoSummaryTax7",
      "BruttoSummary",
      "PartSummary",
      "PZSummary",
      "PZSummaryNetto",
      "BillSummary",
      "BillSummarySichBrutto",
      "PartTaxSummary",
      "EndTaxSummary",
      "MetalSummary",
      "Skonto",
      "LMFGSSumme",
      "AbrHead",
      "AbrBillNetto",
      "AbrBill",
      "AbrBillSummary",
      "AbrPayment",
      "AbrPaySummary",
      "AbrSubstract",
      "AbrEndSummary",
      "ZusHeader",
      "ZusDetail",
      "PageHeader",
      "PageUebFooter",
      "2.PageHeader",
  };
  return roles;
}

TDocReportPrep::TDocReportPrep(const TDocPrintViews& views, const TDocPrintOptions& options,
                               const TDocPrintHooks& hooks, TDocBandStore& store,
                               TDocPageBreaks& breaks, QString* mailRecipient)
    : views_(views),
      options_(options),
      hooks_(hooks),
      store_(store),
      breaks_(breaks),
      mailRecipient_(mailRecipient) {}

// A full preparation reports 10, 20, 10, 10 and 20, together 70; a layout without a report stops
// after the first 10.
void TDocReportPrep::Progress(int step) const {
  if (hooks_.AdvanceProgress) hooks_.AdvanceProgress(step);
}

bool TDocReportPrep::PrepareReport(TWKLayoutForm* layout) {
  // Cleared before the layout is checked, so that after a false result Prepared() shows a null
  // report instead of the previous preparation's values.
  if (mailRecipient_) mailRecipient_->clear();
  prepared_ = {};
  Progress(10);
  if (hooks_.ClearGroupTables) hooks_.ClearGroupTables();

  TWKQuickRep* report = layout ? layout->Report() : nullptr;
  if (!report) return false;

  // Both views are bound to the rich texts below; clearing them first keeps text from an earlier
  // run out of this one.
  if (views_.DBPOSTXT) views_.DBPOSTXT->Clear();
  if (views_.DBPOSRTFTXT) views_.DBPOSRTFTXT->Clear();
  for (const auto& component : layout->Components()) Bind(*component);
  Progress(20);

  store_.Reset(report);
  prepared_.report = report;
  Progress(10);
  // Must run before the bands move: NettoSummary, LMPosition and Position are themselves
  // switchable, and this pass finds them through the report's band list.
  BindBandEvents(*report);
  Progress(10);
  MoveBandsToStore(*report);
  Progress(20);
  prepared_.prepared = true;

  // Only switched on here; without DirectMode the report keeps the setting it came with.
  if (DirectMode) report->LastPageFooter = true;
  BindReportEvents(*report);
  if (hooks_.PrepareGaebNumberMask) hooks_.PrepareGaebNumberMask(*report);
  return true;
}

// Reached from Bind for the chain texts and from MoveBandsToStore for the rich texts of a
// "Vortext" band. A text met by both simply gets an equivalent handler again.
void TDocReportPrep::BindPlaceholder(TWKRichText& text) {
  text.OnPlatzhalter = [this](TWKRichText& sender, QString& value) {
    breaks_.ReplaceContactPlaceholder(sender, value);
  };
  text.Platzhaltersetzen = true;
}

// The first cast that fits handles the component, and other types stay untouched; a class added
// here must stand before any class it derives from. PartialNo, BucDate, FlatRate, EuroKurs and
// Chooser are read now, so they must be set before PrepareReport is called.
void TDocReportPrep::Bind(TQRComponent& component) {
  auto bindView = [](const TVAccess*& target, TVAccess* view) {
    if (view) target = view;
  };
  if (auto* barcode = dynamic_cast<TWKBarcode*>(&component)) {
    if (barcode->BaseName == kPosition) bindView(barcode->VAccess, views_.DBPOS);
  } else if (auto* label = dynamic_cast<TWKLabel*>(&component)) {
    if (label->VarName == u"AdrTeilrechnung") label->Caption = QString::number(PartialNo);
  } else if (auto* data = dynamic_cast<TWKDBLabel*>(&component)) {
    if (data->VarName == u"AdrBelegDatum") {
      // The dialog's document date, whatever the label's data area says.
      data->VAccess = nullptr;
      // An invalid date gives an empty caption. The return that follows keeps the area lookup
      // below from attaching a view again, which would undo the fixed caption.
      data->Caption = BucDate.toString(QStringLiteral("dd.MM.yyyy"));
      return;
    }
    const QString& area = data->BaseName;
    // An area not listed here yields nullptr, which bindView treats like a view the print lacks:
    // the label keeps its layout binding.
    TVAccess* view = area == u"Firmenstamm"                 ? views_.DBFIR
                     : area == u"Dokumente"                 ? views_.DBFKT
                     : area == u"Personal"                  ? views_.DBPER
                     : area == u"Los"                       ? views_.DBLOS
                     : area == u"Titel"                     ? views_.DBTITEL
                     : area == u"Zahlungen"                 ? views_.DBZAHL
                     : area == QStringLiteral("Stückliste") ? views_.DBSTK
                     : area == u"Massen"                    ? views_.DBMAS
                     : area == u"Kunden"                    ? views_.DBDEB
                     : area == kPosition                    ? views_.DBPOS
                                                            : nullptr;
    bindView(data->VAccess, view);
    const QString& var = data->VarName;
    if (area == kPosition) {
      // These rules only hide. A label that the layout itself hides is not brought back when the
      // option is off.
      if (On("NoMengeBox") && (var == u"PosMenge" || var == u"PosEinheit")) data->Visible = false;
      if ((On("LMCheckBox") || On("PauschalBox") || FlatRate) &&
          (var == u"PosEinzelpreis" || var == u"PosGesamtpreis"))
        data->Visible = false;
      // If the layout holds several labels of this name, the last one visited sets the value.
      if (var == u"LMPosEinzelpreis") prepared_.LMPosEinzelpreisTop = data->size.top;
      if (var == u"LMPosGesamtpreis") prepared_.LMPosGesamtpreisTop = data->size.top;
    } else if (area == QStringLiteral("Stückliste")) {
      // The sense is reversed compared with the boxes above: the price shows only while the box is
      // checked.
      if (var == u"StkEinzelpreis" && !On("ZuweisungPreisBox")) data->Visible = false;
    }
  } else if (auto* text = dynamic_cast<TWKRichText*>(&component)) {
    const QString& area = text->DocBaseName;
    // Chain texts read their record from DBTEXT and position texts from DBPOS, but both take their
    // plain and rich contents from the same two text views.
    const bool chainText =
        area == QStringLiteral("Einleitungs-/Abschlußtext") || area == u"Zwischentext";
    if (chainText || area == u"Positions-Text") {
      bindView(text->VAccess, chainText ? views_.DBTEXT : views_.DBPOS);
      bindView(text->TXTAccess, views_.DBPOSTXT);
      bindView(text->RTFAccess, views_.DBPOSRTFTXT);
      if (On("AufloesenBox")) bindView(text->DTXAccess, views_.DBDTX);
      if (chainText) BindPlaceholder(*text);
      // Position texts only: the hook can append to the document each time the text is filled.
      if (!chainText && On("ZuweisungTextBox"))
        text->ONFillStkLangtext = [this](TWKRichText&, QTextDocument& doc) {
          if (hooks_.AppendPartsListLongTexts) hooks_.AppendPartsListLongTexts(doc);
        };
    } else if (area == u"Los-Text") {
      bindView(text->VAccess, views_.DBLOS);
    } else if (area == u"Titel-Text") {
      bindView(text->VAccess, views_.DBTITEL);
    }
  } else if (auto* expr = dynamic_cast<TWKExpr*>(&component)) {
    if (expr->BaseName == u"Dokument") bindView(expr->VAccess, views_.DBFKT);
    if (expr->BaseName == kPosition) bindView(expr->VAccess, views_.DBPOS);
    expr->EuroFaktor = EuroKurs;
    if (Chooser) {
      Chooser->TotalNames << expr->VarName;
      // The lambda holds a copy of the pointer, so changing Chooser later does not affect
      // expressions already bound, and the chooser must outlive them.
      TWKGetReport* chooser = Chooser;
      expr->OnPrint = [chooser](TWKCustomExpr& sender, QString& value) {
        chooser->ExprOnPrint(sender, value);
      };
    }
  }
}

void TDocReportPrep::BindBandEvents(TWKQuickRep& report) {
  for (TQRBand* band : report.Bands()) {
    // Tested apart from the chain below, so a detail band with the role "Position" gets this
    // handler and also has its height recorded.
    if (band->BandType == TQRBandType::rbDetail) {
      band->NewPageForced = [this](TQRBand& sender) {
        if (hooks_.DetailNewPageForced) hooks_.DetailNewPageForced(sender);
      };
    }
    if (band->Hint == u"NettoSummary") {
      band->BeforePrint = [this](TQRBand& sender, bool& print) {
        if (hooks_.ComputeDocumentTotals) hooks_.ComputeDocumentTotals(sender, print);
      };
    } else if (band->Hint == u"2.PageHeader" || band->BandType == TQRBandType::rbPageFooter) {
      band->BeforePrint = [this](TQRBand& sender, bool& print) {
        if (hooks_.PageFooterBeforePrint) hooks_.PageFooterBeforePrint(sender, print);
      };
    } else if (band->Hint == u"LMPosition") {
      prepared_.LMPositionHeight = band->size.height;
    } else if (band->Hint == kPosition) {
      prepared_.PositionHeight = band->size.height;
    }
  }
}

void TDocReportPrep::MoveBandsToStore(TWKQuickRep& report) {
  // Works on a copy of the band list, so the loop stays valid even if storing a band changes the
  // report's own list.
  const std::vector<TQRBand*> bands = report.Bands();
  for (TQRBand* band : bands) {
    const QString& role = band->Hint;
    const bool switchable = SwitchableBandRoles().contains(role) ||
                            (role == u"PageFooter" && report.onlyLastPageFooter);
    // Skipped bands leave prepared_ untouched too: a report with a page footer but without
    // onlyLastPageFooter keeps PageFooterHeight at 0.
    if (!switchable) continue;
    if (role == u"Vortext") {
      for (TQRPrintable* element : band->Elements())
        if (auto* text = dynamic_cast<TWKRichText*>(element)) BindPlaceholder(*text);
    } else if (role == u"Text") {
      band->BeforePrintFF = [this](TQRBand& sender, bool& feed) {
        breaks_.TextBandBeforePrint(sender, feed);
      };
    } else if (role == u"Position2") {
      prepared_.HasPosition2Band = true;
    } else if (role == u"SaveText") {
      prepared_.HasSaveTextBand = true;
    } else if (role == u"PageFooter") {
      prepared_.PageFooterHeight = band->size.height;
    } else if (role == u"PageUebFooter") {
      prepared_.PageUebFooterHeight = band->size.height;
    } else if (role == u"ZusDetail") {
      prepared_.ZusDetailHeight = band->size.height;
    }
    store_.Store(*band);
  }
}

void TDocReportPrep::BindReportEvents(TWKQuickRep& report) {
  report.BeforePrint = [this](TWKQuickRep& sender, bool& print) {
    if (hooks_.ReportBeforePrint) hooks_.ReportBeforePrint(sender, print);
  };
  report.OnNeedData = [this](TWKQuickRep& sender, bool& more) {
    if (hooks_.ReportNeedData) {
      hooks_.ReportNeedData(sender, more);
    } else {
      // Without a hook nobody could signal the end of the data, so the report is told at once that
      // there is none.
      more = false;
    }
  };
  report.OnStartPage = [this](TWKQuickRep& sender) {
    if (hooks_.ReportStartPage) hooks_.ReportStartPage(sender);
  };
  report.OnEndPage = [this](TWKQuickRep& sender) {
    if (hooks_.ReportEndPage) hooks_.ReportEndPage(sender);
  };
}

// Exactly one branch applies: with noTermsGrid set the project is not repositioned, even when no
// CloseForm hook exists.
void TDocReportPrep::ReportAfterPreview(bool noTermsGrid) const {
  if (noTermsGrid) {
    if (hooks_.CloseForm) hooks_.CloseForm();
  } else if (hooks_.RepositionProject) {
    hooks_.RepositionProject();
  }
}

QString BuildExportName(const QString& rootDir, const QString& kind, const QString& projectKey,
                        const QString& number, bool pdfArchiving) {
  // The whole path: a root folder deep in the tree must not lose the file name.
  const QString path = FindExistingPath(QDir(rootDir).filePath(QStringLiteral("WRADD.INI")));
  if (QFileInfo(path).isFile()) {
    const IniFile ini(path);
    const QString value =
        ini.ReadString(QStringLiteral("PDF"), QStringLiteral("ExportName")).trimmed();
    // A present file with an empty or absent value gives an empty title; the default below applies
    // only without the file.
    if (value.isEmpty()) return {};
    // With kind "Rechnung" and number "4711", "%PrjArt_%Nummer" becomes "Rechnung_4711". The
    // replacements run one after another, so a placeholder contained in an inserted value is
    // replaced by the later steps as well.
    QString title = StrReplace(value, QStringLiteral("%PrjArt"), kind, kReplaceAll | kIgnoreCase);
    title = StrReplace(title, QStringLiteral("%PrjNr"), projectKey.trimmed(),
                       kReplaceAll | kIgnoreCase);
    return StrReplace(title, QStringLiteral("%Nummer"), number, kReplaceAll | kIgnoreCase);
  }
  if (number.isEmpty() || pdfArchiving) return kind + u' ' + projectKey.trimmed();
  return kind + u' ' + number;
}

}  // namespace print
