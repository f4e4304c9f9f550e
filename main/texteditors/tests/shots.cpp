// Pictures of the editors for a look at them: texteditors_shots FOLDER writes
// texteditors-ltx-edit.png (the long-text editor control during a visit, its text loaded from
// fixture tables), texteditors-editor-control.png and texteditors-notiz.png.
#include <QApplication>
#include <QPixmap>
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
#include "WKEditor.h"
#include "WKLangtextEdit.h"

namespace {

void Settle() {
  for (int i = 0; i < 10; ++i) QApplication::processEvents();
}

bool Save(QWidget& widget, const QString& path) {
  Settle();
  const bool ok = widget.grab().save(path);
  std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
  return ok;
}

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

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  bool ok = true;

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
    LongTextStore().Save(&lxn, &ltx, "100200", "M", doc);
  }

  {
    QWidget window;
    window.setWindowTitle("Material");
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new TLTX_Edit(&window);
    edit->_LTXNeu_Access = &lxn;
    edit->_LTXAlt_Access = &ltx;
    layout->addWidget(edit);
    window.resize(330, 330);
    window.show();
    edit->LoadLongText(nullptr, nullptr, "100200", "M");
    edit->BeginEdit();
    ok &= Save(window, folder + "/texteditors-ltx-edit.png");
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
    QTextCursor cursor(form.Editor->document()->findBlockByNumber(1));
    QTextBlockFormat indent;
    indent.setLeftMargin(40);
    indent.setTextIndent(-20);
    cursor.mergeBlockFormat(indent);
    form.Editor->setTextCursor(cursor);
    ok &= Save(form, folder + "/texteditors-notiz.png");
    form.Editor->document()->setModified(false);
  }
  return ok ? 0 : 1;
}
