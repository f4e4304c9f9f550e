// libFuzzer entry for the RTF reader: every input is read into a document, written back and read
// again: the text must survive the trip and a second write must give the same bytes. Its seeds
// are in corpus/.
#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "RtfReader.h"
#include "RtfWriter.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QTextDocument doc;
  rtf::ReadRtf(doc, input);
  QTextDocument again;
  rtf::ReadRtf(again, rtf::WriteRtf(doc));
  // Whatever was read, the writer must keep its text.
  if (again.toPlainText() != doc.toPlainText()) abort();
  if (rtf::WriteRtf(again) != rtf::WriteRtf(doc)) abort();
  return 0;
}
