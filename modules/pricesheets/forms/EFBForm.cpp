/*
 * Shows the sheets 221, 222 and 223 as tabs, computes their fields and hands them to printing. The
 * object names of the edits are the keys of the field map: `Fields` collects the texts by name,
 * the core rules work on that map, and `Recalculate` writes the results back into the edits. The
 * 223 lists follow another path, from the picked ids in `posList_` through `FillPositionSheets`,
 * which runs again after a change of selection or time unit. `PrintPages` reads the captions and
 * fields to print from the same grid layouts that `BuildPages` fills, so the layout on screen also
 * shapes the print. On first showing the header dialog opens before anything else, and cancelling
 * it closes the window.
 */
#include "pricesheets/forms/EFBForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

#include "IniFile.h"
#include "MessageService.h"
#include "pricesheets/forms/EFBDialogs.h"
#include "pricesheets/forms/InputRules.h"
#include "pricesheets/forms/SheetPrint.h"
#include "report/core/WKLabel.h"

namespace pricesheets {

namespace {

const QString kCaption = QStringLiteral("EFB-Blätter");

// The drawing of a form page: a frame with the form's title, the rows inside.
class SheetDrawing : public QFrame {
 public:
  SheetDrawing(const QString& title, QWidget* parent) : QFrame(parent), title_(title) {
    setFont(SheetFont());
    setMinimumWidth(760);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
  }

 protected:
  // The frame and the rule under the title end on the same pixel. At a width of 760 the rectangle
  // starts at 8 and is 743 wide, so its right edge is drawn at 751, and the rule ends at 760 - 9 =
  // 751. The title band reaches down to 38; the page grids keep clear of it with their top margin
  // of 48.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(rect().adjusted(8, 8, -9, -9));
    QFont f = SheetFont();
    f.setBold(true);
    f.setPixelSize(14);
    painter.setFont(f);
    painter.drawText(QRect(16, 12, width() - 32, 24), Qt::AlignLeft | Qt::AlignVCenter, title_);
    painter.drawLine(8, 38, width() - 9, 38);
  }

 private:
  QString title_;
};

// One line of a sheet: the label in column 0 and field names for the columns from 1 on. An empty
// name leaves its column blank, so that later fields stay under the right heading.
struct Row {
  const char* label;
  std::vector<const char*> fields;
};

// A field is editable when it belongs to one of the two typed lists; `BuildPages` makes the other
// fields read-only and leaves them to the rules.
bool Typed(const QString& name) {
  return PercentFields().contains(name) || AmountFields().contains(name);
}

QString S(const char* s) {
  return QString::fromUtf8(s);
}

}  // namespace

// Loads the positions before a window exists, so a list that cannot be loaded gives nullptr and
// leaves nothing to clean up. The loader gets `error` to fill.
std::unique_ptr<TForm_EFB> TForm_EFB::Create(QWidget* parent, const TExchangeFileNames& files,
                                             TEFBServices services, QString& error) {
  std::vector<TPositionLine> lines;
  if (!LoadPositionList(files.Positions, lines, error)) return nullptr;
  return std::unique_ptr<TForm_EFB>(
      new TForm_EFB(parent, files, std::move(services), std::move(lines)));
}

TForm_EFB::TForm_EFB(QWidget* parent, const TExchangeFileNames& files, TEFBServices services,
                     std::vector<TPositionLine> lines)
    : QDialog(parent),
      files_(files),
      services_(std::move(services)),
      ini_(std::make_unique<IniFile>(files.Settings)),
      mem_(std::move(lines)) {
  setObjectName(QStringLiteral("Form_EFB"));
  setWindowTitle(QStringLiteral("EFB-Blätter"));
  setFont(SheetFont());
  // Needs `services_` already in place, because the print button is enabled or disabled while the
  // bar is built.
  BuildPages();
  pages_->setCurrentIndex(0);
  resize(860, 700);
}

// Defined here, where `IniFile` is a complete type, as the `unique_ptr` in `ini_` needs for
// deleting it.
TForm_EFB::~TForm_EFB() = default;

// Derives look and behaviour from the name. A leading T or t, as in "TcxTextEdit_a1_Bieter", means
// text: left-aligned and up to 460 wide. Other names, as "eEdit_a1_Mittellohn", are numbers:
// right-aligned and up to 110 wide. The input rule comes from the typed lists, and the event
// filter is installed on read-only fields too, since a click on a header field has to open the
// header dialog.
QLineEdit* TForm_EFB::Field(QWidget* page, const QString& name, bool editable) {
  auto* e = new QLineEdit(page);
  e->setObjectName(name);
  e->setFont(SheetFont());
  e->setAlignment(name.startsWith(u'T') || name.startsWith(u't') ? Qt::AlignLeft : Qt::AlignRight);
  e->setReadOnly(!editable);
  e->setMaximumWidth(name.startsWith(u'T') || name.startsWith(u't') ? 460 : 110);
  if (!editable) e->setStyleSheet(QStringLiteral("QLineEdit { background: #eef0f3; }"));
  if (PercentFields().contains(name)) TInputRule::Apply(e, TInputRule::Percent);
  if (AmountFields().contains(name)) TInputRule::Apply(e, TInputRule::Amount);
  e->installEventFilter(this);
  return e;
}

// Adds the five header rows and leaves `row` on the next free one. The name chooses the widget:
// "mMemo..." gives a read-only memo, other names a read-only edit, which is how the second 223
// page gets its `Baumassnahme` as a single line.
void TForm_EFB::AddHeader(QWidget* sheet, QGridLayout* grid, int& row, const QString& bieter,
                          const QString& vergabe, const QString& massnahme, const QString& angebot,
                          const QString& datum) {
  const std::pair<const char*, QString> rows[] = {{"Bieter", bieter},
                                                  {"Vergabenummer", vergabe},
                                                  {"Baumaßnahme", massnahme},
                                                  {"Angebot für", angebot},
                                                  {"Datum", datum}};
  for (const auto& [label, name] : rows) {
    grid->addWidget(new QLabel(S(label), sheet), row, 0);
    if (name.startsWith(QStringLiteral("mMemo"))) {
      auto* memo = new QPlainTextEdit(sheet);
      memo->setObjectName(name);
      memo->setReadOnly(true);
      memo->setFixedHeight(36);
      // A click on a memo arrives at its viewport, which has no name of its own to go by;
      // `eventFilter` therefore looks at the name of the viewport's parent.
      memo->viewport()->installEventFilter(this);
      grid->addWidget(memo, row++, 1, 1, 5);
    } else {
      QLineEdit* e = Field(sheet, name, false);
      e->setMaximumWidth(460);
      e->setAlignment(Qt::AlignLeft);
      grid->addWidget(e, row++, 1, 1, 5);
    }
  }
}

// Appends a tab and returns the drawing inside it for the caller to fill. The order of the calls
// fixes the tab indexes, and `PrintActive` and `PageChanged` rely on them: 0 and 1 for sheet 221,
// 2 and 3 for 222, 4 and 5 for the two variants of 223. The caption serves as tab text, as drawn
// title and as title of the printed page.
QWidget* TForm_EFB::AddPage(const QString& name, const QString& caption) {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(name);
  scroll->setWidgetResizable(true);
  auto* sheet = new SheetDrawing(caption, scroll);
  scroll->setWidget(sheet);
  pages_->addTab(scroll, caption);
  sheetPages_.push_back(scroll);
  return sheet;
}

// Creates the pages in tab order, then the bar. A field name given here must match the key the
// rules use, since nothing else connects an edit with its value.
void TForm_EFB::BuildPages() {
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->setTabPosition(QTabWidget::South);
  layout->addWidget(pages_);

  const auto grid = [](QWidget* sheet) {
    auto* g = new QGridLayout(sheet);
    g->setContentsMargins(20, 48, 20, 20);
    g->setHorizontalSpacing(8);
    return g;
  };
  const auto rows = [this](QWidget* sheet, QGridLayout* g, int& r,
                           std::initializer_list<Row> list) {
    for (const Row& row : list) {
      g->addWidget(new QLabel(S(row.label), sheet), r, 0);
      int c = 1;
      for (const char* f : row.fields) {
        const QString name = S(f);
        // The column counts on even where the name is empty. The `Angebotssumme` row of sheet 221
        // uses this to put its one field into column 3, below the sums.
        if (!name.isEmpty()) g->addWidget(Field(sheet, name, Typed(name)), r, c);
        ++c;
      }
      ++r;
    }
  };
  const auto heading = [](QWidget* sheet, QGridLayout* g, int& r, const char* text) {
    auto* l = new QLabel(S(text), sheet);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    g->addWidget(l, r++, 0, 1, 7);
  };

  // ---- EFB 221, page 1
  {
    QWidget* s = AddPage(QStringLiteral("TabSheet3"), QStringLiteral("EFB 221 - Seite 1"));
    QGridLayout* g = grid(s);
    int r = 0;
    AddHeader(s, g, r, S("TcxTextEdit_a1_Bieter"), S("TcxTextEdit_a1_Vergabenummer"),
              S("mMemo_a1_Baumassnahme"), S("TcxTextEdit_a1_Angebot"), S("TcxTextEdit_a1_Datum"));
    heading(s, g, r, "Preisermittlung bei Kalkulation mit vorbestimmten Zuschlägen");
    rows(s, g, r,
         {{"Mittellohn ML", {"eEdit_a1_Mittellohn"}},
          {"Lohnzusatzkosten in %", {"pEdit_a1_Lohnzusatzkosten1", "eEdit_a1_Lohnzusatzkosten2"}},
          {"Lohnnebenkosten in %", {"pEdit_a1_Lohnnebenkosten1", "eEdit_a1_Lohnnebenkosten2"}},
          {"Kalkulationslohn KL", {"eEdit_a1_Kalkulationslohn"}},
          {"Zuschlag auf Kalkulationslohn",
           {"pEdit_a1_ZuschlagKalkulationslohn1", "eEdit_a1_ZuschlagKalkulationslohn2"}},
          {"Verrechnungslohn VL", {"eEdit_a1_Verrechnungslohn"}}});
    heading(s, g, r, "Zuschläge in % auf");
    const char* const heads[] = {"Baustellen-\ngemeinkosten", "Allgemeine\nGeschäftskosten",
                                 "Wagnis und\nGewinn",        "betriebsbez.\nWagnis",
                                 "leistungsbez.\nWagnis",     "Gesamt-\nzuschläge"};
    // Heads go to columns 1 to 6, above the fields the loop below places there. `PrintPages`
    // recognises them as labels outside column 0 and prints them as column heads.
    for (int c = 0; c < 6; ++c) g->addWidget(new QLabel(S(heads[c]), s), r, c + 1);
    ++r;
    const char* const kinds[] = {"Lohn", "Stoffkosten", "Gerätekosten", "Sonstige Kosten",
                                 "Nachunternehmerleistungen"};
    // Field names are stem plus row number, so the order of `kinds` is part of the naming: row 3,
    // `Gerätekosten`, has "pEdit_a1_WagnisGewinn3" in its third column. `Typed` then decides for
    // the full name whether it can be edited.
    for (int n = 1; n <= 5; ++n) {
      g->addWidget(new QLabel(S(kinds[n - 1]), s), r, 0);
      const QString i = QString::number(n);
      int c = 1;
      for (const char* stem :
           {"pEdit_a1_Baustellengemeinkosten", "pEdit_a1_AllgemeineGeschaeftskosten",
            "pEdit_a1_WagnisGewinn", "pEdit_a1_betriebsbezWagnis", "pEdit_a1_leistungsbezWagnis",
            "pEdit_a1_Gesamtzuschlaege"}) {
        const QString name = S(stem) + i;
        g->addWidget(Field(s, name, Typed(name)), r, c++);
      }
      ++r;
    }
    // The empty row after the last one takes the spare height and keeps the rows together at the
    // top. It has neither caption nor fields, so `PrintPages` drops it.
    g->setRowStretch(r, 1);
  }
  // ---- EFB 221, page 2
  {
    QWidget* s = AddPage(QStringLiteral("TabSheet4"), QStringLiteral("EFB 221 - Seite 2"));
    QGridLayout* g = grid(s);
    int r = 0;
    heading(s, g, r, "Angebotssumme nach Kostenarten (Einzelkosten / Zuschlag % / mit Zuschlägen)");
    rows(s, g, r,
         {{"Eigene Lohnkosten (Std. / VL / Summe)",
           {"zEdit_a2_EigeneLohnkosten4", "eEdit_a2_EigeneLohnkosten3",
            "eEdit_a2_EigeneLohnkosten2"}},
          {"Stoffkosten",
           {"eEdit_a2_Stoffkosten1", "pEdit_a2_Stoffkosten2", "eEdit_a2_Stoffkosten3"}},
          {"Gerätekosten",
           {"eEdit_a2_Geraetekosten1", "pEdit_a2_Geraetekosten2", "eEdit_a2_Geraetekosten3"}},
          {"Sonstige Kosten",
           {"eEdit_a2_SonstigeKosten1", "pEdit_a2_SonstigeKosten2", "eEdit_a2_SonstigeKosten3"}},
          {"Nachunternehmerleistungen",
           {"eEdit_a2_Nachunternehmerleistung1", "pEdit_a2_Nachunternehmerleistung2",
            "eEdit_a2_Nachunternehmerleistung3"}},
          {"Angebotssumme", {"", "", "eEdit_a2_Angebotssumme3"}}});
    heading(s, g, r, "Erläuterungen");
    auto* memo = new QPlainTextEdit(s);
    memo->setObjectName(QStringLiteral("mMemo_a2_Erlaeuterungen"));
    memo->setFont(SheetFont());
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The height is worked out for 32 lines of 14 pixels plus 8, that is 456. The same 32 goes to
    // the input rule below, so the two numbers have to change together.
    memo->setFixedSize(470, 32 * 14 + 8);
    TInputRule::Apply(memo, 448, 32);
    g->addWidget(memo, r++, 0, 1, 5);
    g->setRowStretch(r, 1);
  }
  // ---- EFB 222, page 1
  {
    QWidget* s = AddPage(QStringLiteral("TabSheet5"), QStringLiteral("EFB 222 - Seite 1"));
    QGridLayout* g = grid(s);
    int r = 0;
    AddHeader(s, g, r, S("TcxTextEdit_b1_Bieter"), S("TcxTextEdit_b1_Vergabenummer"),
              S("mMemo_b1_Baumassnahme"), S("TcxTextEdit_b1_Angebot"), S("TcxTextEdit_b1_Datum"));
    heading(s, g, r, "Preisermittlung bei Kalkulation über die Endsumme");
    rows(s, g, r,
         {{"Mittellohn ML", {"eEdit_b1_Mittellohn"}},
          {"Lohnzusatzkosten in %", {"pEdit_b1_Lohnzusatzkosten2", "eEdit_b1_Lohnzusatzkosten"}},
          {"Lohnnebenkosten in %", {"pEdit_b1_Lohnnebenkosten2", "eEdit_b1_Lohnnebenkosten"}},
          {"Kalkulationslohn KL", {"eEdit_b1_Kalkulationskosten"}},
          {"Umlage auf Lohn",
           {"eEdit_b1_UmlageAufLohn1", "pEdit_b1_UmlageAufLohn2", "eEdit_b1_UmlageAufLohn3"}},
          {"Verrechnungslohn VL", {"eEdit_b1_Verrechnungslohn"}}});
    heading(s, g, r, "Erläuterungen");
    auto* memo = new QPlainTextEdit(s);
    memo->setObjectName(QStringLiteral("mMemo_b1_Erlaeuterungen"));
    memo->setFont(SheetFont());
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Here 20 * 14 + 8 = 288 pixels, again with the same 20 in the rule.
    memo->setFixedSize(470, 20 * 14 + 8);
    TInputRule::Apply(memo, 448, 20);
    g->addWidget(memo, r++, 0, 1, 5);
    g->setRowStretch(r, 1);
  }
  // ---- EFB 222, page 2
  {
    QWidget* s = AddPage(QStringLiteral("TabSheet6"), QStringLiteral("EFB 222 - Seite 2"));
    QGridLayout* g = grid(s);
    int r = 0;
    heading(s, g, r, "Einzelkosten der Teilleistungen");
    rows(
        s, g, r,
        {{"Eigene Lohnkosten (KL / Std. / Summe / % / Umlage)",
          {"eEdit_b2_EigeneLohnkosten1", "eEdit_b2_EigeneLohnkosten2", "eEdit_b2_EigeneLohnkosten3",
           "pEdit_b2_EigeneLohnkosten4", "eEdit_b2_EigeneLohnkosten5"}},
         {"Stoffkosten",
          {"eEdit_b2_Stoffkosten1", "", "", "pEdit_b2_Stoffkosten3", "eEdit_b2_Stoffkosten4"}},
         {"Gerätekosten",
          {"eEdit_b2_Geraetekosten1", "", "", "pEdit_b2_Geraetekosten3",
           "eEdit_b2_Geraetekosten4"}},
         {"Sonstige Kosten",
          {"eEdit_b2_SonstigeKosten1", "", "", "pEdit_b2_SonstigeKosten3",
           "eEdit_b2_SonstigeKosten4"}},
         {"Nachunternehmerleistungen",
          {"eEdit_b2_Nachunternehmerleistungen1", "", "", "pEdit_b2_Nachunternehmerleistungen3",
           "eEdit_b2_Nachunternehmerleistungen4"}},
         {"Einzelkosten der Teilleistungen / Umlage",
          {"eEdit_b2_EinzelkostenTeilleistungen1", "", "", "",
           "eEdit_b2_EinzelkostenTeilleistungen2"}}});
    heading(s, g, r, "Baustellengemeinkosten");
    rows(s, g, r,
         {{"Lohnkosten Hilfslöhne",
           {"eEdit_b2_LohnkostenHilfsloehne2", "eEdit_b2_LohnkostenHilfsloehne3"}},
          {"Gehaltskosten", {"eEdit_b2_Gehaltskosten"}},
          {"Vorhalten von Geräten", {"eEdit_b2_Vorhalten"}},
          {"Transportkosten", {"eEdit_b2_Transport"}},
          {"Sonderkosten", {"eEdit_b2_Sonderkosten"}},
          {"Baustellengemeinkosten", {"eEdit_b2_Baustellengemeinkosten"}},
          {"Allgemeine Geschäftskosten", {"eEdit_b2_AllgemeineGeschaeftskosten"}},
          {"Wagnis und Gewinn", {"eEdit_b2_WagnisGewinn"}},
          {"betriebsbezogenes Wagnis", {"eEdit_b2_betriebsbezWagnis"}},
          {"leistungsbezogenes Wagnis", {"eEdit_b2_leistungsbezWagnis"}},
          {"Gewinn", {"eEdit_b2_Gewinn"}},
          {"Angebotssumme", {"eEdit_b2_Angebotssumme"}},
          {"Umlage auf Einzelkosten", {"eEdit_b2_UmlageAufEinzelkosten"}}});
    heading(s, g, r, "Verteilung der Umlage (Umlage / Baustellengemeinkosten / AGK / W+G)");
    rows(s, g, r,
         {{"Eigene Lohnkosten",
           {"eEdit_b2_Zus_eLohnkosten1", "eEdit_b2_Zus_eLohnkosten2", "eEdit_b2_Zus_eLohnkosten3",
            "eEdit_b2_Zus_eLohnkosten4"}},
          {"Stoffkosten",
           {"eEdit_b2_Zus_Stoffkosten1", "eEdit_b2_Zus_Stoffkosten2", "eEdit_b2_Zus_Stoffkosten3",
            "eEdit_b2_Zus_Stoffkosten4"}},
          {"Gerätekosten",
           {"eEdit_b2_Zus_Geraetekosten1", "eEdit_b2_Zus_Geraetekosten2",
            "eEdit_b2_Zus_Geraetekosten3", "eEdit_b2_Zus_Geraetekosten4"}},
          {"Sonstige Kosten",
           {"eEdit_b2_Zus_sKosten1", "eEdit_b2_Zus_sKosten2", "eEdit_b2_Zus_sKosten3",
            "eEdit_b2_Zus_sKosten4"}},
          {"Nachunternehmerleistungen",
           {"eEdit_b2_Zus_NachUnterLeist1", "eEdit_b2_Zus_NachUnterLeist2",
            "eEdit_b2_Zus_NachUnterLeist3", "eEdit_b2_Zus_NachUnterLeist4"}}});
    g->setRowStretch(r, 1);
  }
  // ---- EFB 223, both variants
  const auto list = [this](QWidget* s, QGridLayout* g, int& r, const char* name, bool fremdl) {
    auto* tree = new QTreeWidget(s);
    tree->setObjectName(S(name));
    tree->setRootIsDecorated(false);
    QStringList heads{"OZ",         "Kurzbezeichnung", "Menge",  "ME",
                      "Zeitansatz", "Löhne",           "Stoffe", "Geräte"};
    // The extra column sits before the last two, giving 11 columns instead of 10. The rows from
    // `FillPositionSheets` are put in by position, caption first, so these heads must keep the
    // order of the row's columns.
    if (fremdl) heads << "Fremdl.";
    heads << "Sonstige"
          << "Einheitspreis";
    tree->setHeaderLabels(heads);
    tree->setMinimumHeight(420);
    g->addWidget(tree, r++, 0, 1, 7);
    return tree;
  };
  {
    QWidget* s = AddPage(QStringLiteral("TabSheet1"), QStringLiteral("EFB 223 - Seite 1"));
    QGridLayout* g = grid(s);
    int r = 0;
    AddHeader(s, g, r, S("TcxTextEdit_2_Bieter"), S("TcxTextEdit_2_Vergabenummer"),
              S("mMemo_2_Baumassnahme"), S("TcxTextEdit_2_Angebot"), S("TcxTextEdit_2_Datum"));
    posListe_ = list(s, g, r, "PosListe", false);
    // Remembered as a widget and not as an index, so that later comparisons with the current page
    // are direct.
    firstPage223_ = sheetPages_.back();
  }
  {
    QWidget* s = AddPage(QStringLiteral("cxTabSheet1"), QStringLiteral("EFB 223 - Seite 1"));
    QGridLayout* g = grid(s);
    int r = 0;
    AddHeader(s, g, r, S("tEdit_3_Bieter"), S("tEdit_3_Vergabenummer"), S("tEdit_3_Baumassnahme"),
              S("tEdit_3_Angebot"), S("tEdit_3_Datum"));
    posListeFremdl_ = list(s, g, r, "PosListe_fremdl", true);
    fremdlPage_ = sheetPages_.back();
    // Hidden at the start, as one 223 variant is shown at a time. The hidden tab keeps its index,
    // so `ToggleFremdl` can still look it up.
    pages_->setTabVisible(pages_->indexOf(fremdlPage_), false);
  }

  // ---- The bar
  auto* bar = new QHBoxLayout;
  const auto button = [this, bar](const char* name, const char* text) {
    auto* b = new QPushButton(S(text), this);
    b->setObjectName(S(name));
    bar->addWidget(b);
    return b;
  };
  QPushButton* printButton = button("btnDrucken", "Drucken");
  // Without a `ShowPages` service there is nobody to take the printed pages, so the button stays
  // disabled.
  printButton->setEnabled(bool(services_.ShowPages));
  connect(printButton, &QPushButton::clicked, this, [this] {
    print::TReportPages pages;
    TDesignLayout design;
    // `PrintActive` gives false when the user declines a blank sheet, and then nothing is shown.
    // `design` stays empty for reports that offer no designer or when no template directory is
    // set.
    if (services_.ShowPages && PrintActive(pages, &design))
      services_.ShowPages(this, pages, design);
    if (QWidget* page = pages_->currentWidget()) page->setFocus();
  });
  connect(button("btnKopfdaten", "Kopfdaten"), &QPushButton::clicked, this,
          [this] { Kopfdaten(); });
  QPushButton* pick = button("btnPosition", "Position auswählen");
  connect(pick, &QPushButton::clicked, this, [this] { PositionAuswaehlen(); });
  QPushButton* unit = button("btnZeitansatz", "Zeitansatz h/min.");
  connect(unit, &QPushButton::clicked, this, [this] { ToggleTimeUnit(); });
  connect(button("btnBerechnen", "Berechnen"), &QPushButton::clicked, this,
          [this] { Recalculate(); });
  QPushButton* fremdl = button("btnFremdl", "Fremdl. ein/aus");
  connect(fremdl, &QPushButton::clicked, this, [this] { ToggleFremdl(); });
  querformat_ = new QCheckBox(QStringLiteral("Querformat"), this);
  querformat_->setObjectName(QStringLiteral("cbQuerformat"));
  bar->addWidget(querformat_);
  bar->addStretch();
  QPushButton* close = button("btnSchliessen", "Schließen");
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  layout->addLayout(bar);
  // The buttons that make sense for sheet 223 alone; `PageChanged` shows and hides them together
  // with the landscape box.
  pageButtons223_ = {pick, unit, fremdl};
  // Connected last: adding the first tab already changes the current page, and `PageChanged` uses
  // the 223 buttons and `querformat_`, which do not exist at that point. The direct call below
  // then sets up the first page.
  connect(pages_, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
  PageChanged();
}

// Takes a snapshot of the edits and memos by object name, read-only ones included. The search goes
// through all descendants, so it also meets the edits Qt creates inside its own widgets, such as
// "qt_spinbox_lineedit" in a date edit of an open child dialog; the test for a leading q keeps
// those out.
TSheetFields TForm_EFB::Fields() const {
  TSheetFields f;
  for (const QLineEdit* e : findChildren<QLineEdit*>())
    if (!e->objectName().isEmpty() && !e->objectName().startsWith(u'q'))
      f[e->objectName()] = e->text();
  for (const QPlainTextEdit* m : findChildren<QPlainTextEdit*>())
    f[m->objectName()] = m->toPlainText();
  return f;
}

// Looks for an edit first and then for a memo; a name that belongs to neither changes nothing. The
// cursor goes to the start so that a long text shows its beginning.
void TForm_EFB::SetField(const QString& name, const QString& text) {
  if (auto* e = findChild<QLineEdit*>(name)) {
    e->setText(text);
    e->setCursorPosition(0);
  } else if (auto* m = findChild<QPlainTextEdit*>(name)) {
    m->setPlainText(text);
  }
}

// Fills the header of the first page alone. The other sheets get theirs from `Kopfdaten`, which
// reads this page and copies it to the rest. The date is not set here, so the dialog starts with
// today. The sheet data must be read before `Recalculate`, which works from `data_`.
void TForm_EFB::SetProjekt(int, int) {
  const THeaderTexts h = ReadHeaderTexts(*ini_);
  SetField(QStringLiteral("TcxTextEdit_a1_Bieter"), h.Bieter);
  SetField(QStringLiteral("TcxTextEdit_a1_Vergabenummer"), h.Vergabenummer);
  SetField(QStringLiteral("mMemo_a1_Baumassnahme"), h.Baumassnahme);
  SetField(QStringLiteral("TcxTextEdit_a1_Angebot"), h.Angebot);
  decodeData({});
  Recalculate();
}

void TForm_EFB::decodeData(const QString&) {
  // Replaces the totals as a whole; the fields show them after the next `Recalculate`.
  data_ = ReadSheetData(*ini_);
}

// Runs one pass of the rules over a copy of the fields and writes the differences back. Typed
// fields can change too, as their amounts are normalized in the pass. Leaving equal texts alone
// keeps the cursor where it is in edits the pass did not touch. Memos are in the map but are not
// written, since the search is for line edits.
void TForm_EFB::Recalculate() {
  TSheetFields f = Fields();
  pricesheets::Recalculate(data_, f);
  for (auto it = f.cbegin(); it != f.cend(); ++it)
    if (auto* e = findChild<QLineEdit*>(it.key()); e && e->text() != it.value()) {
      e->setText(it.value());
      e->setCursorPosition(0);
    }
}

// Fills both variants at once, the hidden one included, so that switching between them needs no
// new fill. It has to run after a change to `posList_` or `hours_`, because the rows hold finished
// texts.
void TForm_EFB::FillPositionSheets() {
  std::vector<TPositionRow> without, with;
  pricesheets::FillPositionSheets(data_, mem_, posList_, hours_, without, with);
  const auto fill = [](QTreeWidget* tree, const std::vector<TPositionRow>& rows,
                       const std::vector<int>& widths) {
    tree->clear();
    for (const TPositionRow& row : rows) {
      auto* item = new QTreeWidgetItem(tree, QStringList{row.Caption} + row.Columns);
      // Numbers are right-aligned from column 2 on; column 3 is the unit `ME` and stays left, like
      // the two text columns before it.
      for (int c = 2; c < item->columnCount(); ++c)
        if (c != 3) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // With no rows the widths stay as they are, so an empty list keeps its present columns.
    if (!rows.empty())
      for (size_t c = 0; c < widths.size(); ++c) tree->setColumnWidth(int(c), widths[c]);
  };
  fill(posListe_, without, PosListeWidths());
  fill(posListeFremdl_, with, PosListeFremdlWidths());
  const QString unit = hours_ ? QStringLiteral("Zeitansatz h") : QStringLiteral("Zeitansatz min.");
  posListe_->headerItem()->setText(4, unit);
  posListeFremdl_->headerItem()->setText(4, unit);
}

// Lets the host run the dialog in its own way and falls back to `exec()`. The callers here ignore
// the returned number and read the outcome from the dialog itself.
int TForm_EFB::RunDialog(QDialog& dialog) {
  return services_.RunDialog ? services_.RunDialog(dialog) : dialog.exec();
}

// Starts the dialog from the first page's header and writes the result to all four headers. The
// writing also runs after a cancel: the dialog's members then still hold the start values, so the
// first page keeps its texts and the other sheets are brought in line with it.
void TForm_EFB::Kopfdaten() {
  TForm_EFB_Kopf dialog(this);
  dialog.CancelButton()->setText(beforeShow_ ? QStringLiteral("Schließen")
                                             : QStringLiteral("Abbrechen"));
  const TSheetFields f = Fields();
  dialog.Bieter = f.value(QStringLiteral("TcxTextEdit_a1_Bieter"));
  dialog.Vergabenr = f.value(QStringLiteral("TcxTextEdit_a1_Vergabenummer"));
  dialog.Baumassnahmen = f.value(QStringLiteral("mMemo_a1_Baumassnahme"));
  dialog.Angebot = f.value(QStringLiteral("TcxTextEdit_a1_Angebot"));
  const QString date = f.value(QStringLiteral("TcxTextEdit_a1_Datum"));
  // The format must be the one used for writing the date below, or the text would not parse the
  // next time the dialog opens.
  dialog.Datum =
      date.isEmpty() ? QDate::currentDate() : QDate::fromString(date, QStringLiteral("dd.MM.yyyy"));
  RunDialog(dialog);
  // The memo name is built from the second part of the stem: "TcxTextEdit_b1_" gives "b1" and so
  // "mMemo_b1_Baumassnahme". "tEdit_3_" starts with a small t and keeps its stem,
  // "tEdit_3_Baumassnahme"; that field is a line edit, so line breaks become spaces.
  for (const char* g : {"TcxTextEdit_a1_", "TcxTextEdit_b1_", "TcxTextEdit_2_", "tEdit_3_"}) {
    const QString stem = S(g);
    const QString memo =
        stem.startsWith(u't')
            ? stem + QStringLiteral("Baumassnahme")
            : QStringLiteral("mMemo_") + stem.section(u'_', 1, 1) + QStringLiteral("_Baumassnahme");
    SetField(stem + QStringLiteral("Bieter"), dialog.Bieter);
    SetField(stem + QStringLiteral("Vergabenummer"), dialog.Vergabenr);
    SetField(memo, stem.startsWith(u't') ? QString(dialog.Baumassnahmen).replace(u'\n', u' ')
                                         : dialog.Baumassnahmen);
    SetField(stem + QStringLiteral("Angebot"), dialog.Angebot);
    SetField(stem + QStringLiteral("Datum"), dialog.Datum.toString(QStringLiteral("dd.MM.yyyy")));
  }
  // Cancelling during the first showing gives up the whole window. `closed_` spares the user the
  // question in `closeEvent`, and the zero timer puts the closing off until control is back in the
  // event loop, after `FirstShow` has finished.
  if (dialog._Return == -1 && beforeShow_) {
    closed_ = true;
    QTimer::singleShot(0, this, &QDialog::close);
  }
  FillPositionSheets();
}

void TForm_EFB::PositionAuswaehlen() {
  TfrmPosSearch picker(this, mem_);
  RunDialog(picker);
  // The selection is replaced and not extended. The picker's cancel button leaves an empty list,
  // which clears both 223 lists.
  posList_ = picker.CompList();
  FillPositionSheets();
}

void TForm_EFB::ToggleTimeUnit() {
  hours_ = !hours_;
  FillPositionSheets();
}

// Swaps which of the two 223 tabs is visible, judged by the first one. Hiding the current tab
// makes Qt move to another, so the wanted page is selected explicitly at the end.
void TForm_EFB::ToggleFremdl() {
  const int first = pages_->indexOf(firstPage223_), second = pages_->indexOf(fremdlPage_);
  const bool toSecond = pages_->isTabVisible(first);
  pages_->setTabVisible(first, !toSecond);
  pages_->setTabVisible(second, toSecond);
  pages_->setCurrentIndex(toSecond ? second : first);
}

// Adjusts the bar to the page, scrolls the sheets back to the top and puts the focus into an edit.
// Pages 1 and 3 name their starting field; the others take the first line edit that is found.
void TForm_EFB::PageChanged() {
  QWidget* page = pages_->currentWidget();
  const bool on223 = page == firstPage223_ || page == fremdlPage_;
  for (QPushButton* b : pageButtons223_) b->setVisible(on223);
  querformat_->setVisible(on223);
  for (QWidget* p : sheetPages_)
    if (auto* scroll = qobject_cast<QScrollArea*>(p); scroll && p != fremdlPage_)
      scroll->verticalScrollBar()->setValue(0);
  if (!page) return;
  const int index = pages_->currentIndex();
  const char* first = nullptr;
  if (index == 1) first = "eEdit_a2_EigeneLohnkosten3";
  if (index == 3) first = "eEdit_b2_EigeneLohnkosten1";
  if (first) {
    if (auto* e = page->findChild<QLineEdit*>(S(first))) e->setFocus();
  } else if (auto* e = page->findChild<QLineEdit*>()) {
    e->setFocus();
  }
}

// Turns the grid layouts into print rows: column 0 gives the caption, the columns after it the
// fields in order. Position in `Fields` stands for the column, so blanks are kept between fields
// and cut off at the end. The list of a 223 page lies in column 0 without being a label and adds
// no row here; its lines reach the print through `PrintSheet`.
std::vector<TPrintPage> TForm_EFB::PrintPages(std::initializer_list<int> indexes) const {
  std::vector<TPrintPage> result;
  for (int index : indexes) {
    auto* scroll = qobject_cast<QScrollArea*>(pages_->widget(index));
    auto* grid = scroll ? qobject_cast<QGridLayout*>(scroll->widget()->layout()) : nullptr;
    if (!grid) continue;
    TPrintPage page{pages_->tabText(index), {}};
    for (int r = 0; r < grid->rowCount(); ++r) {
      TPrintRow row;
      QWidget* caption = nullptr;
      for (int c = 0; c < grid->columnCount(); ++c) {
        QLayoutItem* item = grid->itemAtPosition(r, c);
        QWidget* w = item ? item->widget() : nullptr;
        if (c == 0) {
          if (auto* label = qobject_cast<QLabel*>(w)) row.Caption = label->text();
          caption = w;
          continue;
        }
        // A heading across the row is its caption only.
        if (w && w == caption) continue;
        // A field spanning several columns is met in each of them; it prints once.
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) {
          if (!row.Fields.contains(w->objectName())) row.Fields << w->objectName();
          if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
            row.Lines = std::max(row.Lines, memo->document()->blockCount());
        } else if (auto* head = qobject_cast<QLabel*>(w)) {
          // A column head prints over the fields below it.
          row.Heads.resize(row.Fields.size());
          row.Heads << head->text();
          row.Fields << QString();
          // A head such as "Baustellen-\ngemeinkosten" has one line break and needs two lines; the
          // row takes the highest count among its cells.
          row.Lines = std::max<int>(row.Lines, head->text().count(u'\n') + 1);
        } else {
          row.Fields << QString();
        }
      }
      // Removes blanks at the end but stops at a column that has a head. `Heads.value` gives an
      // empty text beyond its end, so rows without heads need no check of their own.
      while (!row.Fields.isEmpty() && row.Fields.last().isEmpty() &&
             row.Heads.value(row.Fields.size() - 1).isEmpty())
        row.Fields.removeLast();
      if (!row.Caption.isEmpty() || !row.Fields.isEmpty()) page.Rows.push_back(row);
    }
    result.push_back(std::move(page));
  }
  return result;
}

// Prints the sheet the current tab belongs to. For 221 and 222 both pages go out, whichever is
// open; for 223 it is the visible variant, upright or landscape. Returns false, with `pages`
// untouched, when the user declines to print a blank 223. `design` may be null.
bool TForm_EFB::PrintActive(print::TReportPages& pages, TDesignLayout* design) {
  const int index = pages_->currentIndex();
  const bool fremdl = pages_->currentWidget() == fremdlPage_;
  TSheetReport report = TSheetReport::EFB221;
  std::vector<TPrintPage> printed;
  if (index <= 1) {
    printed = PrintPages({0, 1});
  } else if (index <= 3) {
    report = TSheetReport::EFB222;
    printed = PrintPages({2, 3});
  } else {
    const bool landscape = querformat_->isChecked();
    report = fremdl ? (landscape ? TSheetReport::EFB223fq : TSheetReport::EFB223f)
                    : (landscape ? TSheetReport::EFB223q : TSheetReport::EFB223);
    printed = PrintPages({index});
    QTreeWidget* list = fremdl ? posListeFremdl_ : posListe_;
    // Without a message service the question is skipped and the blank sheet is printed.
    if (list->topLevelItemCount() == 0 && services_.Messages &&
        services_.Messages->Ask(MessageKind::Question, kCaption,
                                QStringLiteral("Sie haben keine Positionen ausgewählt.\r\nSoll "
                                               "ein Blanko-EFB-Preis2-Blatt gedruckt werden?"),
                                MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
      return false;
  }
  auto layout = SheetLayout(report, services_.Places.TemplateDir, printed);
  // The function runs after this call has ended, so it holds copies of the report, the page
  // descriptions and the places instead of references to locals.
  if (design && OffersDesigner(report) && !services_.Places.TemplateDir.isEmpty())
    // A fresh layout: the printed one carries this print's texts.
    *design = [report, printed, places = services_.Places](QWidget* parent) {
      OpenSheetDesigner(parent, places, report, *SheetLayout(report, places.TemplateDir, printed));
    };
  if (index <= 3) {
    pages = PrintSheet(*layout, Fields(), nullptr, hours_, false);
  } else {
    // The rows are computed anew from the selection and not read back from the tree, with the same
    // inputs the tree was filled from.
    std::vector<TPositionRow> without, with;
    pricesheets::FillPositionSheets(data_, mem_, posList_, hours_, without, with);
    pages = PrintSheet(*layout, Fields(), fremdl ? &with : &without, hours_, fremdl);
  }
  return true;
}

void TForm_EFB::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Put off by a zero timer so that the window's own showing is done before the modal header
  // dialog opens over it.
  if (beforeShow_) QTimer::singleShot(0, this, [this] { FirstShow(); });
}

// The order matters. `beforeShow_` has to stay true while `Kopfdaten` runs, because it picks the
// caption of the cancel button and makes a cancel close the window. The second pass is needed
// because two rules of 222 read the offer sum that the first one writes.
void TForm_EFB::FirstShow() {
  closed_ = false;
  pages_->setCurrentIndex(0);
  Kopfdaten();
  Recalculate();
  beforeShow_ = false;
  Recalculate();
}

void TForm_EFB::closeEvent(QCloseEvent* event) {
  // Asks unless the header dialog was cancelled at the start, the user has already agreed once, or
  // there is no message service. An ignored event keeps the window open.
  if (!closed_ && !confirmedClose_ && services_.Messages) {
    const MessageAnswer answer = services_.Messages->Ask(
        MessageKind::Question, kCaption,
        QStringLiteral("Wollen Sie die EFB-Blätter wirklich schließen?\r\nAlle Änderungen gehen "
                       "verloren!"),
        MessageButtons::YesNo, MessageAnswer::No);
    if (answer != MessageAnswer::Yes) {
      event->ignore();
      return;
    }
  }
  confirmedClose_ = true;
  QDialog::closeEvent(event);
}

void TForm_EFB::keyPressEvent(QKeyEvent* event) {
  // Escape closes as "Schließen" does, with its question.
  if (event->key() == Qt::Key_Escape) {
    // `QDialog` would answer Escape with `reject()`, which hides the window without passing
    // through `closeEvent`.
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Serves the fields and the header memos: a click on a header opens the dialog, Return and leaving
// a field recalculate, and entering a field selects its text. Focus events go on to the edit
// afterwards; the handled clicks and Return stop here.
bool TForm_EFB::eventFilter(QObject* watched, QEvent* event) {
  if (auto* e = qobject_cast<QLineEdit*>(watched)) {
    const QString name = e->objectName();
    if (event->type() == QEvent::MouseButtonPress &&
        (name.startsWith(QStringLiteral("TcxTextEdit_")) ||
         name.startsWith(QStringLiteral("tEdit_")))) {
      // Opened from the event loop, so that the modal dialog does not start in the middle of
      // handling the press.
      QTimer::singleShot(0, this, [this] { Kopfdaten(); });
      return true;
    }
    if (!e->isReadOnly()) {
      if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
          Recalculate();
          // Passed on, Return would reach the dialog and press its default button.
          return true;
        }
      } else if (event->type() == QEvent::FocusIn) {
        // Delayed because the mouse press that brought the focus is handled after this event and
        // would clear the selection again.
        QTimer::singleShot(0, e, &QLineEdit::selectAll);
      } else if (event->type() == QEvent::FocusOut) {
        Recalculate();
      }
    }
  } else if (event->type() == QEvent::MouseButtonPress && watched->parent() &&
             watched->parent()->objectName().startsWith(QStringLiteral("mMemo_")) &&
             watched->parent()->objectName().endsWith(QStringLiteral("Baumassnahme"))) {
    // The test for both ends of the name lets the two `Erlaeuterungen` memos through, which the
    // user edits in place.
    QTimer::singleShot(0, this, [this] { Kopfdaten(); });
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace pricesheets
