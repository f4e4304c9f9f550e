// libFuzzer entry for the Docx reader: every input is read, written back as the same format and
// read again; the three parts' texts must survive the trip. Its seeds are in corpus/docx/.
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "OfficeDocument.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  office::OfficeDocument doc;
  try {
    office::ReadDocx(input, doc);
  } catch (const office::EOfficeError&) {
    return 0;  // no package of this kind: refused with a message
  }
  office::OfficeDocument again;
  office::ReadDocx(office::WriteDocx(doc), again);
  if (again.body.toPlainText() != doc.body.toPlainText()) abort();
  if (again.header.toPlainText() != doc.header.toPlainText()) abort();
  if (again.footer.toPlainText() != doc.footer.toPlainText()) abort();
  return 0;
}
