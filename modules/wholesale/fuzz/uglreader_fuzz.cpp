// Fuzz target of the UGL reader: any bytes as a file. A read either raises the conversion error
// of a faulty number and leaves the document as it was, or gives a document whose positions all
// hold a POA; what it holds is written again without a crash.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/ConvertError.h"
#include "wholesale/core/UGLDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  wholesale::TUGL3 doc;
  try {
    doc.LoadFromBytes(bytes, QStringLiteral("fuzz.ugl"));
  } catch (const EConvertError&) {
    if (doc.Positionen.Count() != 0 || !doc.DateiName.isEmpty()) std::abort();
    return 0;
  }
  if (doc.DateiName != QStringLiteral("fuzz.ugl")) std::abort();
  if (!doc.Kopf.KundenNr.isEmpty() && !doc.Kopf.IsValid() && !doc.IstRechnung) std::abort();
  QString line, error;
  for (int i = 0; i < doc.Positionen.Count(); ++i)
    if (!doc.Positionen.Items(i)->POA.Line(line, error) && error.isEmpty()) std::abort();
  return 0;
}
