#include <QIODevice>

#include "ControllText.h"
#include "MemoryStream.h"

namespace {

constexpr char kReadError[] = "Lesefehler im Datenstrom";
constexpr char kWriteError[] = "Schreibfehler im Datenstrom";

int32_t DecodeLength(const char bytes[4]) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes);
  return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                 uint32_t(b[3]) << 24);
}

void EncodeLength(int32_t length, char bytes[4]) {
  const auto v = uint32_t(length);
  for (int i = 0; i < 4; ++i) bytes[i] = char(v >> (8 * i));
}

int32_t LengthOf(const QByteArray& text) {
  if (text.size() > INT32_MAX) throw EWriteError(kWriteError);
  return int32_t(text.size());
}

}  // namespace

QByteArray TControllText::ReadStreamString(QIODevice& stream) {
  char head[4];
  if (stream.read(head, 4) != 4) throw EReadError(kReadError);
  const int32_t length = DecodeLength(head);
  if (length <= 0) return {};
  const qint64 left =
      stream.isSequential() ? stream.bytesAvailable() : stream.size() - stream.pos();
  if (length > left) throw EReadError(kReadError);
  QByteArray text = stream.read(length);
  if (text.size() != length) throw EReadError(kReadError);
  return text;
}

QByteArray TControllText::ReadStreamString(TMemoryStream& stream) {
  char head[4];
  if (stream.Read(head, 4) != 4) throw EReadError(kReadError);
  const int32_t length = DecodeLength(head);
  if (length <= 0) return {};
  if (length > stream.Size() - stream.Position()) throw EReadError(kReadError);
  QByteArray text(length, Qt::Uninitialized);
  if (stream.Read(text.data(), size_t(length)) != size_t(length)) throw EReadError(kReadError);
  return text;
}

void TControllText::WriteStreamString(QIODevice& stream, const QByteArray& text) {
  char head[4];
  EncodeLength(LengthOf(text), head);
  if (stream.write(head, 4) != 4) throw EWriteError(kWriteError);
  if (!text.isEmpty() && stream.write(text) != text.size()) throw EWriteError(kWriteError);
}

void TControllText::WriteStreamString(TMemoryStream& stream, const QByteArray& text) {
  char head[4];
  EncodeLength(LengthOf(text), head);
  stream.Write(head, 4);
  if (!text.isEmpty()) stream.Write(text.constData(), size_t(text.size()));
}
