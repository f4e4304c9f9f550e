/*
 * Turns a sheet's field texts and position rows into report pages. The layout comes either from a
 * template file or from the window's page descriptions, and both kinds go through the same
 * printing step, which finds its targets by object name. For the 223 sheets a row counter links
 * the callbacks: the data callback advances it and the column callbacks read it. One list of
 * variable names serves building and printing, so its order has to match the values of a row.
 */
#include "pricesheets/forms/SheetPrint.h"

#include <algorithm>

#include <QDir>
#include <QFile>

#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/LayoutCodec.h"
#include "report/core/ReportEngine.h"
#include "report/core/WKLabel.h"

namespace pricesheets {

namespace {

using namespace print;
using namespace print::layoutkit;

// Whatever is neither 221 nor 222 counts as a 223 sheet, a value added to the enum included.
bool Is223(TSheetReport r) {
  return r != TSheetReport::EFB221 && r != TSheetReport::EFB222;
}
bool Landscape(TSheetReport r) {
  return r == TSheetReport::EFB223q || r == TSheetReport::EFB223fq;
}
bool Fremdl(TSheetReport r) {
  return r == TSheetReport::EFB223f || r == TSheetReport::EFB223fq;
}

// The report variables of a 223 row by column of the window's list.
QStringList Variables(bool fremdl) {
  // The order is fixed by PrintSheet: index 0 prints the row's Caption and index c prints
  // Columns[c - 1]. With fremdl, "Edit_Fremdl" sits at 8 and moves the last two to 9 and 10.
  QStringList v{"Edit_OZ",         "Edit_Kurzbez", "Edit_Menge",  "Edit_Mengeneinheit",
                "Edit_Zeitansatz", "Edit_Loehne",  "Edit_Stoffe", "Edit_Geraete"};
  if (fremdl) v << "Edit_Fremdl";
  v << "Edit_Sonstige"
    << "Edit_Einheitspreis";
  return v;
}

// Each page becomes one band: the first is the title band, later ones are summary bands that force
// a new page. The 223 sheets get a column header and a detail band in addition.
void BuildForms(TWKLayoutForm& form, TSheetReport report, const std::vector<TPrintPage>& pages) {
  TLayoutBuilder b(form);
  TWKQuickRep& rep = b.Report(QString(), false);
  const bool landscape = Landscape(report);
  if (landscape) {
    rep.orientation = TPrinterOrientation::poLandscape;
    // Length and width swap together with the orientation; the usable width below follows the same
    // choice.
    rep.pageLength = kPageWidth;
    rep.pageWidth = kPageLength;
  }
  const double width =
      (landscape ? kPageLength : kPageWidth) - kDefaultLeftMargin - kDefaultRightMargin;
  const auto named = [](TWKLabel& l, const QString& name) {
    l.SetName(name);
    return &l;
  };
  bool first = true;
  for (const TPrintPage& page : pages) {
    TQRBand& band =
        b.Band(first ? TQRBandType::rbTitle : TQRBandType::rbSummary, QStringLiteral("Seite"), 10);
    band.size.width = width;
    band.ForceNewPage = !first;
    first = false;
    b.Label(band, page.Title, 0, 0, width, kPt14, fsBold);
    double y = 10;
    for (const TPrintRow& row : page.Rows) {
      b.Label(band, row.Caption, 0, y, 70, kPt8);
      // Every value of a row within the page: six columns do not fit at the width of five.
      const double room = width - 72;
      // A lone field whose name starts with T gets 120. Otherwise the fields share the room: at a
      // width of 180 it is 108, so six fields get 108 / 6 - 2 = 16 each, while four would get 25
      // and are capped at 24. The max keeps a row without fields from dividing by zero.
      const double w = row.Fields.size() == 1 && row.Fields[0].startsWith(u'T')
                           ? 120
                           : std::min(24.0, room / std::max<qsizetype>(1, row.Fields.size()) - 2);
      double x = 72;
      for (qsizetype i = 0; i < row.Fields.size(); ++i) {
        const QString& f = row.Fields[i];
        // value(i) is empty past the end, so Heads may be shorter than Fields.
        if (const QString head = row.Heads.value(i); !head.isEmpty()) {
          TWKLabel& l = b.Label(band, head, x, y, w, kPt7);
          l.size.height = 3.5 * row.Lines;
        }
        if (!f.isEmpty()) {
          // The first letter of the field name picks the look: T, t and m align left, the others
          // right, and m also turns on AutoStretch.
          TWKLabel* l = named(b.Label(band, QString(), x, y, w, kPt8, 0,
                                      f.startsWith(u'T') || f.startsWith(u't') || f.startsWith(u'm')
                                          ? TAlignment::taLeftJustify
                                          : TAlignment::taRightJustify),
                              f);
          l->look.AutoStretch = f.startsWith(u'm');
        }
        x += w + 2;
      }
      // A memo's further lines push the rows below down.
      y += 5 + 3.5 * std::max(0, row.Lines - 1);
    }
    // Rows with Lines of 1 and 3 bring y from 10 to 15 and then to 27, which gives a band height
    // of 29.
    band.size.height = y + 2;
  }
  if (!Is223(report)) return;
  const QStringList vars = Variables(Fremdl(report));
  // These are weights, one per entry of vars in the same order. They add up to 188 and 190 and are
  // scaled to the usable width below.
  const std::vector<double> widths =
      Fremdl(report) ? std::vector<double>{18, 40, 16, 10, 14, 14, 14, 14, 14, 14, 20}
                     : std::vector<double>{18, 46, 16, 10, 14, 16, 16, 16, 16, 22};
  const double scale = width / [&] {
    double s = 0;
    for (double w : widths) s += w;
    return s;
  }();
  TQRBand& head = b.Band(TQRBandType::rbColumnHeader, QStringLiteral("Spalten"), 6);
  head.size.width = width;
  TQRBand& detail = b.Band(TQRBandType::rbDetail, QStringLiteral("DatenArrayEFB2"), 5);
  detail.size.width = width;
  static const char* const heads[] = {"OZ",      "Kurzbezeichnung", "Menge",        "ME",
                                      "",        "Löhne",           "Stoffe",       "Geräte",
                                      "Fremdl.", "Sonstige",        "Einheitspreis"};
  double x = 0;
  for (int c = 0; c < vars.size(); ++c) {
    const double w = widths[size_t(c)] * scale;
    int h = c;
    // The table of heads includes "Fremdl." at 8. Without that column, c = 8 takes entry 9,
    // "Sonstige", and c = 9 takes entry 10.
    if (!Fremdl(report) && c >= 8) h = c + 1;
    const bool number = c >= 2 && c != 3;
    // The unit keeps a gap from the quantity, which ends at its column's right edge.
    const double gap = c == 3 ? 1.5 : 0;
    TWKLabel& head_ = b.Label(head, S(heads[h]), x + gap, 0, w - gap, kPt7, fsBold,
                              number ? TAlignment::taRightJustify : TAlignment::taLeftJustify);
    if (c == 4) {
      // The print sets the unit shown; the designer shows the hours.
      head_.SetName(QStringLiteral("Label_Zeit"));
      head_.Caption = QStringLiteral("Zeitansatz in h");
    }
    // The variable's name is what PrintSheet looks for; the text stays empty until then. The short
    // text gives up 1 on the right, so it does not touch the quantity.
    TWKLabel* cell =
        named(b.Label(detail, QString(), x + gap, 0, w - gap - (c == 1 ? 1 : 0), kPt8, 0,
                      number ? TAlignment::taRightJustify : TAlignment::taLeftJustify),
              vars[c]);
    // A long short text ends at its column: only its first wrapped line starts within a box
    // lower than two lines.
    if (c == 1) {
      cell->look.WordWrap = true;
      cell->size.height = 3;
    }
    x += w;
  }
  // Each row of the sheet ends with its rule, so a blank sheet shows its empty rows.
  b.Line(detail, 0, 4.8, width);
}

}  // namespace

QString TemplateFileName(TSheetReport report) {
  switch (report) {
    case TSheetReport::EFB221:
      return QStringLiteral("EFB_221.fr3");
    case TSheetReport::EFB222:
      return QStringLiteral("EFB_222.fr3");
    case TSheetReport::EFB223:
      return QStringLiteral("EFB_223.fr3");
    case TSheetReport::EFB223f:
      return QStringLiteral("EFB_223f.fr3");
    case TSheetReport::EFB223q:
      return QStringLiteral("EFB_223q.fr3");
    case TSheetReport::EFB223fq:
      return QStringLiteral("EFB_223fq.fr3");
  }
  return {};
}

bool OffersDesigner(TSheetReport report) {
  return Fremdl(report) || Landscape(report);
}

std::unique_ptr<TWKLayoutForm> SheetLayout(TSheetReport report, const QString& templateDir,
                                           const std::vector<TPrintPage>& pages) {
  auto form = std::make_unique<TWKLayoutForm>();
  const QString file = QDir(templateDir).filePath(TemplateFileName(report));
  if (!templateDir.isEmpty() && QFile::exists(file) && ReadLayoutFile(file, *form) &&
      form->Report())
    return form;
  // A read that failed, or brought no report, may have left parts behind, so the built-in layout
  // starts on a fresh form.
  form = std::make_unique<TWKLayoutForm>();
  BuildForms(*form, report, pages);
  return form;
}

TReportPages PrintSheet(TWKLayoutForm& layout, const TSheetFields& fields,
                        const std::vector<TPositionRow>* rows, bool hours, bool fremdl) {
  TWKQuickRep* report = layout.Report();
  if (!report) return {};
  const QStringList vars = Variables(fremdl);
  // A null rows pointer lets the data callback say yes once; an empty list lets it run for the
  // blank rows.
  const int count = rows ? (rows->empty() ? 20 : int(rows->size())) : 1;
  // Starts before the first row because OnNeedData counts up before it answers: with a count of 2
  // it says yes for 0 and 1 and no at 2.
  int row = -1;
  for (const auto& component : layout.Components()) {
    auto* label = dynamic_cast<TWKCustomLabel*>(component.get());
    if (!label) continue;
    const QString name = component->Name();
    // fields is asked first, so an object whose name is in it prints one fixed text, even if a row
    // variable has the same name.
    if (fields.contains(name)) {
      label->Caption = fields.value(name);
    } else if (name.compare(QStringLiteral("Label_Zeit"), Qt::CaseInsensitive) == 0) {
      label->Caption =
          QStringLiteral("Zeitansatz in ") + (hours ? QStringLiteral("h") : QStringLiteral("min."));
    } else if (rows) {
      const int column = [&] {
        for (int i = 0; i < vars.size(); ++i)
          if (vars[i].compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
      }();
      if (column < 0) continue;
      label->OnPrint = [rows, column, &row](TWKCustomLabel&, QString& value) {
        // Rows beyond the list print empty texts, which makes the blank sheet. A row with too few
        // columns also prints an empty text, as value() returns one past the end.
        if (row < 0 || row >= int(rows->size())) {
          value.clear();
          return;
        }
        const TPositionRow& r = (*rows)[size_t(row)];
        value = column == 0 ? r.Caption : r.Columns.value(column - 1);
      };
    }
  }
  report->OnNeedData = [&row, count](TWKQuickRep&, bool& more) {
    ++row;
    more = row < count;
  };
  TReportEngine engine;
  TReportPages pages = engine.Run(*report);
  report->OnNeedData = nullptr;
  return pages;
}

}  // namespace pricesheets
