// TStruct: one struct parameter of a CAPI 2.0 message, held as its wire form: a length octet and
// that many content octets, or 0xFF, a 16-bit length and the content when it has 255 octets or
// more. An empty struct is the single octet 0.
//
// A struct built for sending owns its octets and is filled from the front with the Put calls. A
// struct parsed from a received message copies the octets it announces (never more than the
// message holds: a length that reaches past the message is cut to what is there) and is read with
// the Read calls; a read beyond the content gives zeros and leaves the cursor where it was.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

class TStruct {
 public:
  // The empty struct.
  TStruct() = default;
  // A struct for sending with room for contentLength octets, filled by the Put calls.
  explicit TStruct(size_t contentLength);
  // Parses the struct that begins at wire; available is what is left of the message from there.
  // Consumed() tells how many octets of the message it took.
  static TStruct Parse(const uint8_t* wire, size_t available);
  virtual ~TStruct() = default;
  TStruct(const TStruct&) = default;
  TStruct& operator=(const TStruct&) = default;

  size_t ContentLength() const { return content_.size(); }
  // What the struct occupies inside a message.
  size_t TotalSize() const { return ContentLength() + (ContentLength() > 254 ? 3 : 1); }
  // The octets a parse took from the message (prefix and content).
  size_t Consumed() const { return consumed_; }
  const std::vector<uint8_t>& Content() const { return content_; }
  // Appends the wire form to out.
  void WriteTo(std::vector<uint8_t>& out) const;

  void PutByte(uint8_t value);
  void PutWord(uint16_t value);
  void PutDword(uint32_t value);
  void PutBytes(const void* data, size_t length);
  // The wire form of another struct as content (B protocol configurations).
  void PutStruct(const TStruct& inner);

  // Copies n octets into dest and advances; zeros and no move when fewer are left.
  void Read(void* dest, size_t n);
  uint8_t ReadByte();
  uint16_t ReadWord();
  uint32_t ReadDword();
  size_t OctetsRead() const { return read_; }
  // The content from the cursor to the end as Latin-1 text (digits, subaddresses).
  QString RestAsText() const;

 protected:
  std::vector<uint8_t> content_;
  size_t capacity_ = 0;  // for a struct being built: the content length it was made for
  size_t read_ = 0;
  size_t consumed_ = 0;
};

// Calling party number: type of number and numbering plan, presentation and screening, digits.
class TCallingPartyNumber : public TStruct {
 public:
  TCallingPartyNumber(uint8_t type, uint8_t presentation, const QByteArray& digits);
  explicit TCallingPartyNumber(const TStruct& parsed);
  uint8_t Type() const { return type_; }
  uint8_t Presentation() const { return presentation_; }
  // Empty when the content is shorter than 3 octets.
  const QString& Number() const { return number_; }

 private:
  uint8_t type_ = 0;
  uint8_t presentation_ = 0;
  QString number_;
};

// Calling party subaddress, and the called party number, which has the same shape: a type octet
// and the digits or subaddress octets.
class TCallingPartySubAddress : public TStruct {
 public:
  TCallingPartySubAddress(uint8_t type, const QByteArray& octets);
  explicit TCallingPartySubAddress(const TStruct& parsed);
  uint8_t Type() const { return type_; }
  // Empty when the content is shorter than 2 octets.
  const QString& Text() const { return text_; }

 private:
  uint8_t type_ = 0;
  QString text_;
};

// B protocol: B1, B2 and B3 protocol numbers, then their three configuration structs.
class TBProtocol : public TStruct {
 public:
  TBProtocol(uint16_t b1, uint16_t b2, uint16_t b3, const TStruct& b1Config = {},
             const TStruct& b2Config = {}, const TStruct& b3Config = {});
};
