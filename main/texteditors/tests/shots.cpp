// Pictures of the editors for a look at them: texteditors_shots FOLDER writes
// texteditors-ltx-edit.png (the long-text editor control during a visit, its text loaded from
// fixture tables), texteditors-editor-control.png, texteditors-notiz.png, and of a band-like form
// with a text field, an amount field and a band text field: texteditors-band-edit.png,
// texteditors-band-numedit.png and texteditors-band-richedit.png (each field focused in turn) and
// texteditors-band-menu.png (the text field's menu open, a picture of the screen).
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "LongTextStore.h"
#include "Notiz.h"
#include "RichTextEdit.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "WKCtrls.h"
#include "WKEditor.h"
#include "WKLangtextEdit.h"
#include "WKRichEdit.h"

namespace {

// Handling one event can post others, such as a layout change that asks for a repaint, so the
// queue is worked off several times. processEvents does not wait, so a timer that is not yet due
// is not covered.
void Settle() {
  for (int i = 0; i < 10; ++i) QApplication::processEvents();
}

// A failed picture is reported and returned but does not end the run, so the remaining pictures
// are still attempted. grab() renders the widget itself, which leaves out separate windows such as
// an open menu.
bool Save(QWidget& widget, const QString& path) {
  Settle();
  const bool ok = widget.grab().save(path);
  std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
  return ok;
}

// Each insertion names its format, because insertText without one goes on with the format at the
// cursor and the bold of the first paragraph would spread.
void FillRichText(QTextDocument& doc) {
  QTextCursor cursor(&doc);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  QTextCharFormat plain;
  cursor.insertText("Mantelleitung NYM-J 3x1,5 mm²", bold);
  cursor.insertBlock();
  cursor.insertText(
      "PVC-Mantel grau, für feste Verlegung über, auf, im und unter Putz, in "
      "trockenen, feuchten und nassen Räumen sowie im Mauerwerk und Beton.",
      plain);
  cursor.insertBlock();
  QTextCharFormat italic;
  italic.setFontItalic(true);
  cursor.insertText("Lieferung in Ringen zu 100 m.", italic);
}

// A strip of a page as the document bands show it: a position's short text and amount over its
// long text.
bool BandShots(const QString& folder, TVAccess& dtx) {
  bool ok = true;
  QWidget form;
  form.setWindowTitle("Testform");
  form.setAutoFillBackground(true);
  QPalette page = form.palette();
  page.setColor(QPalette::Window, Qt::white);
  form.setPalette(page);
  form.setGeometry(60, 160, 420, 190);
  auto* number = new QLabel(QStringLiteral("01.02.0010"), &form);
  number->setGeometry(8, 10, 80, 19);
  auto* shortText = new TWKEdit(&form);
  shortText->setGeometry(92, 10, 220, 19);
  shortText->SetAsString(QStringLiteral("Kabelkanal 40 x 60 mm"));
  auto* amount = new TWKNumEdit(&form);
  amount->setGeometry(318, 10, 92, 19);
  amount->SetAsFloat(1234.5);
  auto* longText = new TWKRichEdit(&form);
  longText->setGeometry(92, 36, 318, 140);
  longText->setFrameShape(QFrame::NoFrame);
  longText->ColorChangeOnEnterExit = true;
  longText->SetTextAccess(&dtx);
  longText->KommNr = QStringLiteral("4711");
  longText->TextTyp = u'V';
  QTemporaryDir texts;
  QFile dos(texts.filePath(QStringLiteral("4711.TX1")));
  // The name has to fit the number 4711 and the kind V given to the field above, for which the DOS
  // text has the extension TX1. The folder lives to the end of the function, so the file is still
  // there when the menu is built.
  ok &= dos.open(QIODevice::WriteOnly);
  dos.close();
  longText->SetTextFolder(texts.path());
  longText->SetContactPersonSource([] { return QStringLiteral("Frau Kunz"); });
  longText->setPlainText(
      QStringLiteral("Kabelkanal aus PVC, grau, mit Deckel,\nUnterteil gelocht, "
                     "auf Wand und Decke montieren.\nLänge je Stück 2 m."));
  form.show();
  // A widget receives the keyboard focus only in the active window, so without this the fields
  // could be drawn as if they were not focused.
  QApplication::setActiveWindow(&form);
  Settle();
  for (auto [field, name] : {std::pair<QWidget*, const char*>{shortText, "edit"},
                             std::pair<QWidget*, const char*>{amount, "numedit"},
                             std::pair<QWidget*, const char*>{longText, "richedit"}}) {
    // Moving the focus also takes it from the previous field. Save settles first, so both changes
    // are drawn before the picture is taken.
    field->setFocus();
    ok &= Save(form, folder + "/texteditors-band-" + name + ".png");
  }
  // The menu is a window of its own: the picture is one of the screen around both.
  QMenu* menu = longText->BuildContextMenu();
  // popup() returns at once, where exec() would block until the menu is closed and leave no moment
  // for the picture.
  menu->popup(longText->mapToGlobal(QPoint(120, 130)) - QPoint(0, 100));
  Settle();
  // Both rectangles are in screen coordinates, so their union holds the form and a menu that
  // reaches beyond it, with a margin of 10 pixels around them.
  const QRect area = form.frameGeometry().united(menu->geometry()).adjusted(-10, -10, 10, 10);
  const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(),
                                                                      area.width(), area.height());
  const QString file = folder + "/texteditors-band-menu.png";
  const bool saved = screen.save(file);
  std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
  menu->close();
  return ok && saved;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Without an argument the pictures go into the current folder.
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  bool ok = true;

  // The folder is declared before the table accesses and is therefore destroyed after them, so the
  // files outlast the cursors that have them open.
  VAccessTestDir dir({});
  dir.CreateDataFile("LTX_Neu_Table");
  dir.CreateDataFile("LTX_Table");
  TVAccess lxn("LXN"), ltx("LTX");
  for (auto [access, table] : {std::pair{&lxn, "LTX_Neu_Table"}, std::pair{&ltx, "LTX_Table"}}) {
    access->SetDdfPath(dir.Path());
    access->SetTableName(table);
    access->Open();
  }
  {
    QTextDocument doc;
    FillRichText(doc);
    // The text takes the way through the tables, and the number and kind given here must match
    // those passed to LoadLongText below, or the control would have nothing to show.
    LongTextStore().Save(&lxn, &ltx, "100200", "M", doc);
  }

  {
    QWidget window;
    window.setWindowTitle("Material");
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new TLTX_Edit(&window);
    // The control gets plain pointers to accesses that belong to main; the window lives in an
    // inner block and is gone before them.
    edit->_LTXNeu_Access = &lxn;
    edit->_LTXAlt_Access = &ltx;
    layout->addWidget(edit);
    window.resize(330, 330);
    window.show();
    edit->LoadLongText(nullptr, nullptr, "100200", "M");
    edit->BeginEdit();
    ok &= Save(window, folder + "/texteditors-ltx-edit.png");
    // The visit is ended after the picture and before the window with the control is destroyed.
    edit->EndEdit();
  }
  {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* control = new TEditorControl(&window);
    layout->addWidget(control);
    window.resize(330, 330);
    window.show();
    FillRichText(*control->Langtext->document());
    control->Langtext->setFocus();
    ok &= Save(window, folder + "/texteditors-editor-control.png");
  }
  {
    TNotizForm form;
    form.SetArguments({});
    form.show();
    FillRichText(*form.Editor->document());
    // Blocks count from 0, so this is the second paragraph, long enough to wrap and show the
    // indent.
    QTextCursor cursor(form.Editor->document()->findBlockByNumber(1));
    QTextBlockFormat indent;
    indent.setLeftMargin(40);
    // The first line starts at 40 - 20 = 20 and the following ones at 40, which gives a hanging
    // indent. The merge below changes these two properties and keeps the rest of the paragraph
    // format.
    indent.setTextIndent(-20);
    cursor.mergeBlockFormat(indent);
    form.Editor->setTextCursor(cursor);
    ok &= Save(form, folder + "/texteditors-notiz.png");
    // Filling and indenting have marked the document as modified; the mark is taken off before the
    // form goes out of scope.
    form.Editor->document()->setModified(false);
  }
  dir.CreateDataFile("DTX_Table");
  TVAccess dtx("DTX");
  dtx.SetDdfPath(dir.Path());
  dtx.SetTableName("DTX_Table");
  dtx.Open();
  ok &= BandShots(folder, dtx);
  // One picture that could not be written is enough for exit code 1, even if the others succeeded.
  return ok ? 0 : 1;
}
