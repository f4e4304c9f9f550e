/*
 * Leads the user through six tab pages, from the paths over writing IBANHIN and loading IBANRUECK
 * to updating the address file and printing a protocol. ShowStep is the one place that changes the
 * page and the state of the buttons; tsIndex_ holds the current step, counted from 1. The path
 * fields feed the click handlers, and the data path also sets the file of views_, which export and
 * write-back share. IbanRueckClick fills records_ and model_ with the same rows: ADRClick writes
 * from records_, Paint prints from model_.
 */
#include "Kontowandel_Form.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "MessageService.h"

using namespace kontowandel;

namespace {

const QString kCaption = QStringLiteral("Kontowandel");

// The Qt dialogs behind the interface the window calls through dialogs_; another implementation
// can be passed to the constructor instead.
class StandardDialogs : public TKontowandelDialogs {
 public:
  // Returns an empty string when the user cancels; the callers test for that.
  QString ChooseFolder(QWidget* parent, const QString& start) override {
    return QFileDialog::getExistingDirectory(parent, QString(), start);
  }
  // The dialog opens in the folder with the file name already proposed; cancelling gives an empty
  // string.
  QString ChooseFile(QWidget* parent, const QString& folder, const QString& fileName,
                     const QString& title) override {
    return QFileDialog::getOpenFileName(parent, title, QDir(folder).filePath(fileName));
  }
  // The dialog writes the choices straight into printer, so only acceptance has to be reported.
  bool SetUpPrinter(QWidget* parent, QPrinter& printer) override {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
  }
};

// The function of the same name in Adressdatei.cpp sits in an unnamed namespace and cannot be
// called from here.
QString MitSlash(QString path) {
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

// The grid's columns: the record's field, its caption, shown or hidden.
struct TSpalte {
  int Feld;  // -1 RecId, FeldAnzahl the code's text
  const char* Caption;
  bool Sichtbar;
};

// The position in this table is the column number in model_. Captions, hidden columns, the filling
// of rows and the print all follow it, so a column is added here alone. The exception is
// IbanRueckClick, which addresses "KZ" as column 2.
constexpr TSpalte kSpalten[] = {
    {-1, "RecId", false},
    {TIbanRueckSatz::Satzart, "Satzart", false},
    {TIbanRueckSatz::Kurzzeichen, "KZ", true},
    {TIbanRueckSatz::Anwender, "Konto", true},
    {TIbanRueckSatz::BIC_Alt, "BIC_Alt", false},
    {TIbanRueckSatz::LKPZ_Alt, "LKPZ_Alt", false},
    {TIbanRueckSatz::BLZ_Alt, "BLZ", true},
    {TIbanRueckSatz::KTONr_Alt, "Kontonr.", true},
    {TIbanRueckSatz::Reseve, "Reseve", false},
    {TIbanRueckSatz::BIC_Neu, "BIC", true},
    {TIbanRueckSatz::IBAN_Neu, "IBAN", true},
    {TIbanRueckSatz::Reserve2, "Reserve2", false},
    {TIbanRueckSatz::UMST_KZ, "Fehlercode", true},
    {TIbanRueckSatz::FeldAnzahl, "Meldung", true},
};

}  // namespace

std::unique_ptr<TKontowandelDialogs> StandardKontowandelDialogs() {
  return std::make_unique<StandardDialogs>();
}

// Building views_ throws when a table layout is missing, and nothing here catches it, so the
// window then does not come into being. The order of the addTab calls fixes the step numbers: step
// n is the tab with index n - 1.
TWK_SEPA::TWK_SEPA(const QString& rootPfad, const QString& schemaDir,
                   std::unique_ptr<TKontowandelDialogs> dialogs, QWidget* parent)
    : QWidget(parent),
      rootPfad_(MitSlash(rootPfad)),
      dialogs_(std::move(dialogs)),
      views_(schemaDir) {
  setObjectName(QStringLiteral("WK_SEPA"));
  setWindowTitle(QStringLiteral("Kontowandel"));
  setMinimumSize(700, 260);
  resize(900, 520);

  // Stays hidden until IBanHinClick finds faulty accounts and shows their list in place of the
  // pages.
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("cxMemo1"));
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->hide();

  pc_ = new QTabWidget(this);
  pc_->setObjectName(QStringLiteral("pc"));

  const auto q = [](const char* s) { return QString::fromUtf8(s); };
  pc_->addTab(
      Page({q(""),
            q("Der neue Euro - Zahlungsverkehr SEPA setzt voraus, dass BIC und IBAN in den "
              "Stammdaten hinterlegt sind."),
            q(""),
            q("Dieser Assistent unterstützt Sie bei der Umstellung bestehender Bankleitzahlen und "
              "Kontonummern."),
            q("Hierzu werden Bankleitzahlen und Kontonummern aus der Adressdatei in eine "
              "\"IBANHIN\" Datei geschrieben."),
            q("Diese wird durch einen SEPA Konverter ihrer Bank bearbeitet und die neuen Bic und "
              "IBAN Nummern erstellt."),
            q("Die erstellte \"IBANRUECK\" - Datei wird in diesen Konverter geladen und die neuen "
              "Daten in die Adressdatei "),
            q("gespeichert."), q("")}),
      q("Hinweis"));

  auto* paths = new QWidget;
  auto* pathLayout = new QVBoxLayout(paths);
  // PathRow creates the edit and stores it in datenpfad_. The lambda captures this and reads the
  // member at the click, when it is set.
  pathLayout->addWidget(PathRow("Datenpfad", q("Datenpfad der Adressdatei: "), datenpfad_, [this] {
    const QString folder = dialogs_->ChooseFolder(this, datenpfad_->text());
    if (folder.isEmpty()) return;
    datenpfad_->setText(MitSlash(folder));
    // setText does not emit editingFinished, so the views must be given the new path here.
    SetTableNames(datenpfad_->text());
  }));
  // The two exchange folders need no further step after a change, as the click handlers read the
  // fields when they run.
  pathLayout->addWidget(PathRow("IBANHIN", q("Datenpfad der IBAN-Hin Datei: "), ibanHin_, [this] {
    const QString folder = dialogs_->ChooseFolder(this, ibanHin_->text());
    if (!folder.isEmpty()) ibanHin_->setText(MitSlash(folder));
  }));
  pathLayout->addWidget(
      PathRow("IBANRUECK", q("Datenpfad der IBAN-Rück Datei: "), ibanRueck_, [this] {
        const QString folder = dialogs_->ChooseFolder(this, ibanRueck_->text());
        if (!folder.isEmpty()) ibanRueck_->setText(MitSlash(folder));
      }));
  pathLayout->addStretch();
  // Fires on Return or when the field loses focus, so a path typed by hand is checked and passed
  // to the views.
  connect(datenpfad_, &QLineEdit::editingFinished, this, [this] { DatenpfadValidate(); });
  pc_->addTab(Page({q("Überprüfen oder ändern Sie den Datenpfad der Adressdatei sowie die Pfade "
                      "der IBAN - Austauschdateien."),
                    q("Wählen Sie im SEPA - Konverter die Pade zu den IBAN-Hin und IBAN-Rück "
                      "Dateien!")},
                   paths),
              q("Überprüfen"));

  auto* btIbanHin = new QPushButton(q("Erstellen IBANHIN aus Adressdatei starten"));
  btIbanHin->setObjectName(QStringLiteral("bt_IBanHin"));
  connect(btIbanHin, &QPushButton::clicked, this, &TWK_SEPA::IBanHinClick);
  pc_->addTab(
      Page({q(""), q("Erstellen Sie jetz die IBANHIN-Datei aus der Adressdatei!")}, btIbanHin),
      q("IBANHIN erstellen"));

  pc_->addTab(Page({q(""), q("Die IBANHIN wurde erfolgreich erstellt."), q(""),
                    q("Starten Sie nun den SEPA Converter, laden die IBANHIN - Datei und "
                      "erstellen hieraus die IBANRUECK - Datei."),
                    q("Danach klicken Sie auf \"Weiter\" und die Datei zu laden!")}),
              q("SEPA Konverter"));

  auto* btIbanRueck = new QPushButton(q("Erstellte IBANRUECK -Datei laden"));
  btIbanRueck->setObjectName(QStringLiteral("bt_IbanRueck"));
  connect(btIbanRueck, &QPushButton::clicked, this, &TWK_SEPA::IbanRueckClick);
  pc_->addTab(Page({q(""), q("Laden Sie die erstellte \"IBANRUECK\" - Datei und überprüfen Sie "
                             "die Daten.")},
                   btIbanRueck),
              q("IBANRUECK übernehmen und prüfen"));

  // The parent is given because setModel does not take ownership of the model.
  model_ = new QStandardItemModel(0, int(std::size(kSpalten)), this);
  for (int c = 0; c < int(std::size(kSpalten)); ++c)
    model_->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(kSpalten[c].Caption));
  grid_ = new QTableView;
  grid_->setObjectName(QStringLiteral("cxGrid1"));
  grid_->setModel(model_);
  // The write-back uses records_, so a change typed into the grid would never reach the address
  // file.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->verticalHeader()->hide();
  for (int c = 0; c < int(std::size(kSpalten)); ++c)
    grid_->setColumnHidden(c, !kSpalten[c].Sichtbar);
  grid_->horizontalHeader()->setStretchLastSection(true);
  pc_->addTab(Page({q(""), q("Überprüfen Sie die Daten und beachten Sie die Meldungen!")}, grid_),
              q("Änderung übernehmen"));

  btEnde_ = new QPushButton(q("Beenden"));
  btEnde_->setObjectName(QStringLiteral("bt_Ende"));
  btPrev_ = new QPushButton(q("Zurück"));
  btPrev_->setObjectName(QStringLiteral("bt_prev"));
  btNext_ = new QPushButton(q("Weiter"));
  btNext_->setObjectName(QStringLiteral("bt_next"));
  btADR_ = new QPushButton(q("Adressendatei aktualisieren"));
  btADR_->setObjectName(QStringLiteral("bt_ADR"));
  btProt_ = new QPushButton(q("Protokoll ausgeben"));
  btProt_->setObjectName(QStringLiteral("bt_Prot"));
  connect(btEnde_, &QPushButton::clicked, this, &QWidget::close);
  // Both handlers keep the step within 1 to 6, the range that ShowStep requires.
  connect(btNext_, &QPushButton::clicked, this, [this] {
    if (tsIndex_ < 6) ShowStep(tsIndex_ + 1);
  });
  connect(btPrev_, &QPushButton::clicked, this, [this] {
    if (tsIndex_ > 1) ShowStep(tsIndex_ - 1);
  });
  connect(btADR_, &QPushButton::clicked, this, &TWK_SEPA::ADRClick);
  connect(btProt_, &QPushButton::clicked, this, &TWK_SEPA::ProtClick);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {btPrev_, btNext_, btADR_, btProt_}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(btEnde_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pc_, 1);
  layout->addWidget(memo_, 1);
  layout->addLayout(buttons);

  // Comes after all widgets are built, as it fills the fields made by PathRow. SetTableNames does
  // not look for the file, so a missing address file brings no message at the start.
  datenpfad_->setText(StandardDatenpfad(rootPfad_));
  SetTableNames(datenpfad_->text());
  ibanHin_->setText(rootPfad_);
  ibanRueck_->setText(rootPfad_);
  ShowStep(1);
}

TWK_SEPA::~TWK_SEPA() = default;

// Stacks the text above the content. With content the text gets a fixed height and the content
// takes the remaining space: two lines at a spacing of 15 make 15 * 3 + 12 = 57 pixels. Without
// content the text fills the page.
QWidget* TWK_SEPA::Page(const QStringList& lines, QWidget* content) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* text = new QTextEdit;
  text->setReadOnly(true);
  text->setPlainText(lines.join(QLatin1Char('\n')));
  layout->addWidget(text, content ? 0 : 1);
  if (content) {
    text->setFixedHeight(text->fontMetrics().lineSpacing() * (int(lines.size()) + 1) + 12);
    layout->addWidget(content, 1);
  }
  return page;
}

// Besides returning the row, sets edit, a reference to the caller's member, to the new field. The
// name serves as the field's object name and, with "Button" added, as the button's.
QWidget* TWK_SEPA::PathRow(const char* name, const QString& label, QLineEdit*& edit,
                           const std::function<void()>& onButton) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* caption = new QLabel(label);
  caption->setMinimumWidth(200);
  auto* button = new QToolButton;
  button->setObjectName(QString::fromLatin1(name) + QStringLiteral("Button"));
  button->setText(QStringLiteral("…"));
  edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(name));
  connect(button, &QToolButton::clicked, this, onButton);
  layout->addWidget(caption);
  layout->addWidget(button);
  layout->addWidget(edit, 1);
  return row;
}

// Sets the path unchecked, unlike DatenpfadValidate, which passes it on only if the file exists.
void TWK_SEPA::SetTableNames(const QString& datenpfad) {
  views_.SetDatei(MitSlash(datenpfad) + QString::fromLatin1(kAdressDatei));
}

// If the file is missing, the views keep the path they had before, and the focus returns to the
// field for a correction.
bool TWK_SEPA::DatenpfadValidate() {
  const QString path = MitSlash(datenpfad_->text()) + QString::fromLatin1(kAdressDatei);
  if (QFile::exists(path)) {
    views_.SetDatei(path);
    return true;
  }
  CurrentMessageService().Show(
      MessageKind::Error, kCaption,
      QStringLiteral("Adressdatei nicht gefunden!\rGeben Sie einen gültigen Pfad ein!"));
  datenpfad_->setFocus();
  return false;
}

// n must be 1 to 6. Every tab is locked before the one for n is opened, so the user can change
// pages only with the buttons. The buttons are first set to their usual state and then adjusted
// for single steps, which keeps settings of the previous step from lasting.
void TWK_SEPA::ShowStep(int n) {
  for (int i = 0; i < pc_->count(); ++i) pc_->setTabEnabled(i, false);
  btPrev_->setEnabled(true);
  btNext_->setEnabled(true);
  btADR_->hide();
  btProt_->hide();
  tsIndex_ = n;
  pc_->setTabEnabled(n - 1, true);
  pc_->setCurrentIndex(n - 1);
  if (n == 1) btPrev_->setEnabled(false);
  // From step 5 the way forward is the load button: IbanRueckClick moves on itself once it has
  // records.
  if (n == 5) btNext_->setEnabled(false);
  if (n == 6) {
    btNext_->setEnabled(false);
    btADR_->show();
    btProt_->show();
  }
}

// Writes the export and picks the next step from the result: faulty accounts replace the pages
// with their list, no lines leave the step unchanged, otherwise the wizard moves on.
void TWK_SEPA::IBanHinClick() {
  memo_->clear();
  const QString fname = MitSlash(ibanHin_->text()) + QStringLiteral("IBANHIN");
  const TIbanHinErgebnis result = WriteIbanHin(views_, fname);
  if (!result.Fehler.isEmpty())
    CurrentMessageService().Show(MessageKind::Error, kCaption, result.Fehler);
  if (!result.Fehlerhaft.isEmpty()) {
    QStringList lines{QStringLiteral("Die IBANHIN kann nicht erzeugt werden."),
                      QStringLiteral("Bitte überprüfen Sie folgende Konten:"), QString()};
    memo_->setPlainText((lines + result.Fehlerhaft).join(QLatin1Char('\n')));
    // With the pages and both step buttons hidden, only the list and the end button remain, since
    // ShowStep has already hidden the other two for this step.
    pc_->hide();
    btPrev_->hide();
    btNext_->hide();
    memo_->show();
    return;
  }
  if (result.Zeilen == 0) return;
  ShowStep(tsIndex_ + 1);
  // StartConverter is optional. If it is set and returns true, the page about starting the
  // converter by hand is skipped: the step goes from 3 to 4 above and to 5 here.
  if (StartConverter && StartConverter(fname)) ShowStep(tsIndex_ + 1);
}

// Takes IBANRUECK from the chosen folder and asks for a file only if none is there.
void TWK_SEPA::IbanRueckClick() {
  // Both lists are emptied before a file is chosen, so cancelling leaves no records of an earlier
  // load for ADRClick to write.
  records_.clear();
  model_->removeRows(0, model_->rowCount());
  QString fname = MitSlash(ibanRueck_->text()) + QStringLiteral("IBANRUECK");
  if (!QFile::exists(fname)) {
    fname = dialogs_->ChooseFile(this, ibanRueck_->text(), QStringLiteral("IBANRUECK"),
                                 QStringLiteral("IBANRUECK-Datei wählen!"));
    if (fname.isEmpty()) return;
  }
  LoadReturnFile(fname);
  // A file made up of nothing but line ends also gives no records and counts as empty.
  if (records_.empty()) {
    CurrentMessageService().Show(MessageKind::Information, kCaption,
                                 QStringLiteral("Die Datei:") + QDir::toNativeSeparators(fname) +
                                     QStringLiteral(" ist leer!"));
  } else {
    ShowStep(tsIndex_ + 1);
  }
  // Column 2 is "KZ", the first one not hidden.
  if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 2));
}

// Replaces records_ as a whole but only appends to model_, so the caller must have emptied the
// model for the two to match.
void TWK_SEPA::LoadReturnFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    CurrentMessageService().Show(MessageKind::Error, kCaption,
                                 QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                                     .arg(QDir::toNativeSeparators(path), file.errorString()));
    return;
  }
  records_ = ParseIbanRueck(file.readAll());
  // Holds back repainting until all rows are in; every way out after this point must switch it on
  // again.
  grid_->setUpdatesEnabled(false);
  int recId = 0;
  for (const TIbanRueckSatz& record : records_) {
    QList<QStandardItem*> row;
    for (const TSpalte& spalte : kSpalten) {
      QString text;
      // The two special values of Feld are handled first, because neither is a valid index into
      // Werte: -1 gives the running number from 1, FeldAnzahl the text for the code.
      if (spalte.Feld < 0) {
        text = QString::number(++recId);
      } else if (spalte.Feld == TIbanRueckSatz::FeldAnzahl) {
        text = UmstellungsText(record[TIbanRueckSatz::UMST_KZ]);
      } else {
        text = record.Werte[spalte.Feld];
      }
      row << new QStandardItem(text);
    }
    // The model takes ownership of the items, so they are not deleted here.
    model_->appendRow(row);
  }
  grid_->setUpdatesEnabled(true);
}

// Writes the records as loaded.
void TWK_SEPA::ADRClick() {
  if (records_.empty()) return;
  try {
    const TUebernahmeErgebnis result = WriteBack(views_, records_);
    CurrentMessageService().Show(MessageKind::Information, kCaption, UebernahmeMeldung(result));
    // Hidden after success so that the same records are not written again; after an error it stays
    // for another try. ShowStep(6) brings it back.
    btADR_->hide();
  } catch (const std::exception& e) {
    CurrentMessageService().Show(MessageKind::Error, kCaption, QString::fromStdString(e.what()));
  }
}

// Page size, orientation and margins are set before the dialog, which gets them as its starting
// values. The 12.7 mm margins are half an inch.
void TWK_SEPA::ProtClick() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
  printer.setDocName(QStringLiteral("IBAN-hin-IBAN-rück Protokoll"));
  QApplication::processEvents();
  if (!dialogs_->SetUpPrinter(this, printer)) return;
  Paint(printer);
}

// Prints the visible columns of model_ as a table. All measures are taken first, because the page
// total in the header needs the row count per page and the scale needs the widest text of every
// column.
void TWK_SEPA::Paint(QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    CurrentMessageService().Show(MessageKind::Error, kCaption,
                                 QStringLiteral("Der Drucker kann nicht angesprochen werden."));
    return;
  }
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  // Starts at 0,0 because the painter's origin is the corner of the printable area, not of the
  // sheet.
  const QRect area(0, 0, page.width(), page.height());
  // Printer dots per millimetre: at 1200 dpi 1200 / 25.4 gives about 47.2, so 6.35 mm is about 300
  // dots.
  const double mm = printer.resolution() / 25.4;
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8);
  painter.setFont(font);
  // Must follow setFont, as the line height is that of the font set on the printer.
  const int line = painter.fontMetrics().lineSpacing();
  const int headerHeight = int(6.35 * mm) + 3 * line;
  const int top = headerHeight + 2 * line;  // title and column captions
  const int footerHeight = int(6.35 * mm);
  const int rowsPerPage = std::max(1, (area.height() - top - footerHeight) / line);

  std::vector<int> columns;
  for (int c = 0; c < int(std::size(kSpalten)); ++c)
    if (kSpalten[c].Sichtbar) columns.push_back(c);
  // Shrunk to the page width: every column gets its share of the widest texts.
  std::vector<int> widths;
  int total = 0;
  for (int c : columns) {
    int w =
        painter.fontMetrics().horizontalAdvance(model_->headerData(c, Qt::Horizontal).toString());
    for (int r = 0; r < model_->rowCount(); ++r)
      w = std::max(w, painter.fontMetrics().horizontalAdvance(model_->item(r, c)->text()));
    // One line height is added as the gap to the next column.
    w += line;
    widths.push_back(w);
    total += w;
  }
  // Columns are only ever shrunk: a total of 12000 on a width of 9600 gives 0.8, so a column of
  // 2000 becomes 1600. A narrower table keeps its size.
  const double scale = total > area.width() ? double(area.width()) / total : 1.0;

  const int rows = model_->rowCount();
  // Rounds up: 71 rows at 35 per page give (71 + 34) / 35 = 3 pages. Without rows one page with
  // captions is still printed.
  const int pages = std::max(1, (rows + rowsPerPage - 1) / rowsPerPage);
  const QString stamp =
      QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yy  hh:mm")) + QLatin1Char(' ');
  for (int p = 0; p < pages; ++p) {
    // begin has already opened the first page; a call for p = 0 would put out an empty sheet.
    if (p > 0) printer.newPage();
    const QRect header(0, 0, area.width(), headerHeight);
    painter.drawText(header, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Werkora - Divuzuvu"));
    // The two leading line breaks place the page number on the third line and the time stamp below
    // it.
    painter.drawText(header, Qt::AlignRight | Qt::AlignTop,
                     QStringLiteral("\n\nSeite %1 von %2\n").arg(p + 1).arg(pages) + stamp);
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(QRect(0, headerHeight, area.width(), line), Qt::AlignHCenter,
                     QStringLiteral("IBAN-hin-IBAN-rück Protokoll"));
    int x = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
      const int w = int(widths[i] * scale);
      painter.drawText(QRect(x, headerHeight + line, w, line), Qt::AlignLeft,
                       model_->headerData(columns[i], Qt::Horizontal).toString());
      x += w;
    }
    // Back to the normal font for the rows, whose widths were measured with it; the captions of
    // each page set bold again.
    painter.setFont(font);
    painter.drawLine(0, top - 1, area.width(), top - 1);
    // With 35 rows per page, the page p = 1 covers rows 35 to 69, and y starts again at top
    // because the rows of earlier pages are subtracted.
    for (int r = p * rowsPerPage; r < std::min(rows, (p + 1) * rowsPerPage); ++r) {
      const int y = top + (r - p * rowsPerPage) * line;
      x = 0;
      for (size_t i = 0; i < columns.size(); ++i) {
        const int w = int(widths[i] * scale);
        // TextSingleLine keeps a line break within a value from running into the next row.
        painter.drawText(QRect(x, y, w, line), Qt::AlignLeft | Qt::TextSingleLine,
                         model_->item(r, columns[i])->text());
        x += w;
      }
    }
    const QRect footer(0, area.height() - footerHeight, area.width(), footerHeight);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Werkora"));
    painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("IBAN-Umstellung der Stammdaten"));
  }
  painter.end();
}
