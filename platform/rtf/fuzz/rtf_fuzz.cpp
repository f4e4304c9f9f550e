// libFuzzer entry for the RTF reader: every input is read into a document, written back and read
// again, without and with pictures and objects: the text and the tables (rows, columns, border,
// cell texts) must survive the trip and a second write must give the same bytes. Its seeds are in
// corpus/.
#include <QGuiApplication>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "RtfReader.h"
#include "RtfWriter.h"

namespace {

QString Tables(const QTextDocument& doc) {
  QString out;
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    const auto* table = qobject_cast<QTextTable*>(frame);
    if (table == nullptr) continue;
    out += QString::number(table->rows()) + 'x' + QString::number(table->columns()) + 'b' +
           QString::number(table->format().border() > 0);
    for (int r = 0; r < table->rows(); ++r) {
      for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        QTextCursor text(table->document());
        text.setPosition(cell.firstPosition());
        text.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
        out += '|' + text.selectedText();
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // Once as the plain texts read it, once with pictures and objects.
  for (const bool embedded : {false, true}) {
    const rtf::RtfReadOptions options{.embedded = embedded};
    QTextDocument doc;
    rtf::ReadRtf(doc, input, options);
    QTextDocument again;
    rtf::ReadRtf(again, rtf::WriteRtf(doc), options);
    // Whatever was read, the writer must keep its text.
    if (again.toPlainText() != doc.toPlainText()) abort();
    if (Tables(again) != Tables(doc)) abort();
    if (rtf::WriteRtf(again) != rtf::WriteRtf(doc)) abort();
  }
  return 0;
}
