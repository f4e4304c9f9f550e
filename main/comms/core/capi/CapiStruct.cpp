#include "CapiStruct.h"

#include <algorithm>
#include <cstring>

TStruct::TStruct(size_t contentLength) : capacity_(contentLength) {
  content_.reserve(contentLength);
}

TStruct TStruct::Parse(const uint8_t* wire, size_t available) {
  TStruct s;
  if (!wire || available == 0) return s;
  size_t length = wire[0];
  size_t prefix = 1;
  if (length == 0xFF) {
    length = available >= 3 ? size_t(wire[1] | wire[2] << 8) : 0;
    prefix = std::min<size_t>(3, available);
  }
  length = std::min(length, available - prefix);
  s.content_.assign(wire + prefix, wire + prefix + length);
  s.consumed_ = prefix + length;
  return s;
}

void TStruct::WriteTo(std::vector<uint8_t>& out) const {
  const size_t n = content_.size();
  if (n > 254) {
    out.push_back(0xFF);
    out.push_back(uint8_t(n & 0xFF));
    out.push_back(uint8_t(n >> 8));
  } else {
    out.push_back(uint8_t(n));
  }
  out.insert(out.end(), content_.begin(), content_.end());
}

void TStruct::PutByte(uint8_t value) {
  content_.push_back(value);
}

void TStruct::PutWord(uint16_t value) {
  PutByte(uint8_t(value));
  PutByte(uint8_t(value >> 8));
}

void TStruct::PutDword(uint32_t value) {
  PutWord(uint16_t(value));
  PutWord(uint16_t(value >> 16));
}

void TStruct::PutBytes(const void* data, size_t length) {
  const auto* p = static_cast<const uint8_t*>(data);
  content_.insert(content_.end(), p, p + length);
}

void TStruct::PutStruct(const TStruct& inner) {
  inner.WriteTo(content_);
}

void TStruct::Read(void* dest, size_t n) {
  if (content_.size() < read_ + n) {
    std::memset(dest, 0, n);
    return;
  }
  std::memcpy(dest, content_.data() + read_, n);
  read_ += n;
}

uint8_t TStruct::ReadByte() {
  uint8_t v = 0;
  Read(&v, 1);
  return v;
}

uint16_t TStruct::ReadWord() {
  uint8_t b[2];
  Read(b, 2);
  return uint16_t(b[0] | b[1] << 8);
}

uint32_t TStruct::ReadDword() {
  uint8_t b[4];
  Read(b, 4);
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

QString TStruct::RestAsText() const {
  if (read_ >= content_.size()) return {};
  return QString::fromLatin1(reinterpret_cast<const char*>(content_.data() + read_),
                             qsizetype(content_.size() - read_));
}

TCallingPartyNumber::TCallingPartyNumber(uint8_t type, uint8_t presentation,
                                         const QByteArray& digits)
    : TStruct(2 + size_t(digits.size())),
      type_(type),
      presentation_(presentation),
      number_(QString::fromLatin1(digits)) {
  PutByte(type);
  PutByte(presentation);
  PutBytes(digits.constData(), size_t(digits.size()));
}

TCallingPartyNumber::TCallingPartyNumber(const TStruct& parsed) : TStruct(parsed) {
  read_ = 0;
  type_ = ReadByte();
  presentation_ = ReadByte();
  if (ContentLength() >= 3) number_ = RestAsText();
}

TCallingPartySubAddress::TCallingPartySubAddress(uint8_t type, const QByteArray& octets)
    : TStruct(1 + size_t(octets.size())), type_(type), text_(QString::fromLatin1(octets)) {
  PutByte(type);
  PutBytes(octets.constData(), size_t(octets.size()));
}

TCallingPartySubAddress::TCallingPartySubAddress(const TStruct& parsed) : TStruct(parsed) {
  read_ = 0;
  type_ = ReadByte();
  if (ContentLength() >= 2) text_ = RestAsText();
}

TBProtocol::TBProtocol(uint16_t b1, uint16_t b2, uint16_t b3, const TStruct& b1Config,
                       const TStruct& b2Config, const TStruct& b3Config)
    : TStruct(6 + b1Config.TotalSize() + b2Config.TotalSize() + b3Config.TotalSize()) {
  PutWord(b1);
  PutWord(b2);
  PutWord(b3);
  PutStruct(b1Config);
  PutStruct(b2Config);
  PutStruct(b3Config);
}
