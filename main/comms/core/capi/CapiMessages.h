// The CAPI 2.0 messages the call monitor exchanges, as objects that build their wire form
// (sent messages) or parse it (received ones). Integers are little-endian; the header is
// length (16), application id (16), command (8), subcommand (8), message number (16).
//
// A message owns its buffer. A sent message is built complete by its constructor (number 0; the
// application id is set by TCapi::PutMessage, which writes the header). A received message is
// made by CreateCapiMessage from the octets CAPI delivered: it copies them (never more than it
// was given, whatever the header announces) and parses its parameters; a parameter that lies
// beyond the end of the message reads as zero or as an empty struct, so that no message, however
// short or damaged, makes a read outside its buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "CapiStruct.h"

// Command words: command * 256 + subcommand.
namespace capi {
inline constexpr uint8_t kReq = 0x80, kConf = 0x81, kInd = 0x82, kResp = 0x83;
inline constexpr uint16_t kAlertReq = 0x0180, kAlertConf = 0x0181;
inline constexpr uint16_t kConnectConf = 0x0281, kConnectInd = 0x0282, kConnectResp = 0x0283;
inline constexpr uint16_t kConnectActiveInd = 0x0382, kConnectActiveResp = 0x0383;
inline constexpr uint16_t kDisconnectReq = 0x0480, kDisconnectConf = 0x0481,
                          kDisconnectInd = 0x0482, kDisconnectResp = 0x0483;
inline constexpr uint16_t kListenReq = 0x0580, kListenConf = 0x0581;
inline constexpr uint16_t kInfoConf = 0x0881, kInfoInd = 0x0882, kInfoResp = 0x0883;
inline constexpr uint16_t kSelectBProtocolConf = 0x4181;
inline constexpr uint16_t kFacilityConf = 0x8081, kFacilityInd = 0x8082, kFacilityResp = 0x8083;
inline constexpr uint16_t kConnectB3Req = 0x8280, kConnectB3Conf = 0x8281, kConnectB3Ind = 0x8282,
                          kConnectB3Resp = 0x8283;
inline constexpr uint16_t kConnectB3ActiveInd = 0x8382, kConnectB3ActiveResp = 0x8383;
inline constexpr uint16_t kDisconnectB3Req = 0x8480, kDisconnectB3Conf = 0x8481,
                          kDisconnectB3Ind = 0x8482, kDisconnectB3Resp = 0x8483;
inline constexpr uint16_t kDataB3Req = 0x8680, kDataB3Conf = 0x8681, kDataB3Ind = 0x8682,
                          kDataB3Resp = 0x8683;
inline constexpr uint16_t kResetB3Conf = 0x8781, kResetB3Ind = 0x8782, kResetB3Resp = 0x8783;
inline constexpr uint16_t kConnectB3T90ActiveInd = 0x8882, kConnectB3T90ActiveResp = 0x8883;
}  // namespace capi

struct TCapiMessageHeader {
  uint16_t Length = 0;
  uint16_t ApplId = 0;
  uint8_t Command = 0;
  uint8_t SubCommand = 0;
  uint16_t Number = 0;
  uint16_t CommandWord() const { return uint16_t(Command << 8 | SubCommand); }
  static constexpr size_t kSize = 8;
};

class TCapiMessage {
 public:
  // A received message: copies at most `available` octets of the announced length.
  TCapiMessage(const uint8_t* octets, size_t available);
  virtual ~TCapiMessage() = default;
  TCapiMessage(const TCapiMessage&) = delete;
  TCapiMessage& operator=(const TCapiMessage&) = delete;

  TCapiMessageHeader& Header() { return header_; }
  const TCapiMessageHeader& Header() const { return header_; }
  uint16_t CommandWord() const { return header_.CommandWord(); }
  // The whole message; for a sent one the header is written by WriteHeader.
  const std::vector<uint8_t>& Buffer() const { return buffer_; }
  void WriteHeader();

 protected:
  // A message for sending; the derived constructor appends its parameters in wire order and
  // then calls Finish.
  explicit TCapiMessage(uint16_t commandWord);
  void PutWord(uint16_t value);
  void PutDword(uint32_t value);
  void PutQword(uint64_t value);
  void PutStruct(const TStruct& s);
  void Finish();

  // Parameters of a received message, from octet 8 on.
  uint16_t GetWord();
  uint32_t GetDword();
  TStruct GetStruct();

 private:
  TCapiMessageHeader header_;
  std::vector<uint8_t> buffer_;
  size_t cursor_ = TCapiMessageHeader::kSize;
};

// The common form of confirmations: controller, PLCI or NCCI (32) and Info (16).
class TCapiConfirmation : public TCapiMessage {
 public:
  TCapiConfirmation(const uint8_t* octets, size_t available);
  uint32_t Id() const { return id_; }
  uint16_t Info() const { return info_; }

 protected:
  uint32_t id_ = 0;
  uint16_t info_ = 0;
};

// Each confirmation its own type, all of the common layout.
template <uint16_t Word>
class TConfirmationOf : public TCapiConfirmation {
 public:
  using TCapiConfirmation::TCapiConfirmation;
};
using TListenConf = TConfirmationOf<capi::kListenConf>;
using TConnectConf = TConfirmationOf<capi::kConnectConf>;
using TConnectB3Conf = TConfirmationOf<capi::kConnectB3Conf>;
using TDisconnectB3Conf = TConfirmationOf<capi::kDisconnectB3Conf>;
using TDisconnectConf = TConfirmationOf<capi::kDisconnectConf>;
using TInfoConf = TConfirmationOf<capi::kInfoConf>;
using TAlertConf = TConfirmationOf<capi::kAlertConf>;
using TResetB3Conf = TConfirmationOf<capi::kResetB3Conf>;
using TSelectBProtocolConf = TConfirmationOf<capi::kSelectBProtocolConf>;

// Sent messages that carry only a PLCI or NCCI.
class TIdResponse : public TCapiMessage {
 protected:
  TIdResponse(uint16_t commandWord, uint32_t id);
};
template <uint16_t Word>
class TIdResponseOf : public TIdResponse {
 public:
  explicit TIdResponseOf(uint32_t id) : TIdResponse(Word, id) {}
};
using TConnectActiveResp = TIdResponseOf<capi::kConnectActiveResp>;
using TConnectB3ActiveResp = TIdResponseOf<capi::kConnectB3ActiveResp>;
using TConnectB3T90ActiveResp = TIdResponseOf<capi::kConnectB3T90ActiveResp>;
using TDisconnectB3Resp = TIdResponseOf<capi::kDisconnectB3Resp>;
using TDisconnectResp = TIdResponseOf<capi::kDisconnectResp>;
using TInfoResp = TIdResponseOf<capi::kInfoResp>;
using TResetB3Resp = TIdResponseOf<capi::kResetB3Resp>;

// Sent messages of a PLCI or NCCI and one struct (NCPI or additional info).
class TIdStructRequest : public TCapiMessage {
 protected:
  TIdStructRequest(uint16_t commandWord, uint32_t id, const TStruct& s);
};
template <uint16_t Word>
class TIdStructRequestOf : public TIdStructRequest {
 public:
  explicit TIdStructRequestOf(uint32_t id, const TStruct& s = {}) : TIdStructRequest(Word, id, s) {}
};
using TConnectB3Req = TIdStructRequestOf<capi::kConnectB3Req>;
using TDisconnectB3Req = TIdStructRequestOf<capi::kDisconnectB3Req>;
using TDisconnectReq = TIdStructRequestOf<capi::kDisconnectReq>;
using TAlertReq = TIdStructRequestOf<capi::kAlertReq>;

// Received indications of an NCCI and an NCPI.
class TNcciIndication : public TCapiMessage {
 public:
  TNcciIndication(const uint8_t* octets, size_t available);
  uint32_t Ncci() const { return ncci_; }
  const TStruct& Ncpi() const { return ncpi_; }

 private:
  uint32_t ncci_ = 0;
  TStruct ncpi_;
};
template <uint16_t Word>
class TNcciIndicationOf : public TNcciIndication {
 public:
  using TNcciIndication::TNcciIndication;
};
using TConnectB3Ind = TNcciIndicationOf<capi::kConnectB3Ind>;
using TConnectB3ActiveInd = TNcciIndicationOf<capi::kConnectB3ActiveInd>;
using TConnectB3T90ActiveInd = TNcciIndicationOf<capi::kConnectB3T90ActiveInd>;
using TResetB3Ind = TNcciIndicationOf<capi::kResetB3Ind>;

class TListenReq : public TCapiMessage {
 public:
  TListenReq(uint32_t controller, uint32_t infoMask, uint32_t cipMask, uint32_t cipMask2,
             const TStruct& callingPartyNumber, const TStruct& callingPartySubaddress);
};

class TConnectInd : public TCapiMessage {
 public:
  TConnectInd(const uint8_t* octets, size_t available);
  uint32_t Plci() const { return plci_; }
  uint16_t CipValue() const { return cip_; }
  const TCallingPartySubAddress& CalledPartyNumber() const { return called_; }
  const TCallingPartyNumber& CallingPartyNumber() const { return calling_; }
  const TCallingPartySubAddress& CalledPartySubaddress() const { return calledSub_; }
  const TCallingPartySubAddress& CallingPartySubaddress() const { return callingSub_; }
  const TStruct& BC() const { return bc_; }
  const TStruct& LLC() const { return llc_; }
  const TStruct& HLC() const { return hlc_; }
  const TStruct& AdditionalInfo() const { return additional_; }

 private:
  uint32_t plci_ = 0;
  uint16_t cip_ = 0;
  TCallingPartySubAddress called_{TStruct{}};
  TCallingPartyNumber calling_{TStruct{}};
  TCallingPartySubAddress calledSub_{TStruct{}};
  TCallingPartySubAddress callingSub_{TStruct{}};
  TStruct bc_, llc_, hlc_, additional_;
};

class TConnectResp : public TCapiMessage {
 public:
  TConnectResp(uint32_t plci, uint16_t reject, const TStruct& bProtocol = {},
               const TStruct& connectedNumber = {}, const TStruct& connectedSubaddress = {},
               const TStruct& llc = {}, const TStruct& additionalInfo = {});
};

class TConnectActiveInd : public TCapiMessage {
 public:
  TConnectActiveInd(const uint8_t* octets, size_t available);
  uint32_t Plci() const { return plci_; }
  const TStruct& ConnectedNumber() const { return number_; }
  const TStruct& ConnectedSubaddress() const { return subaddress_; }
  const TStruct& LLC() const { return llc_; }

 private:
  uint32_t plci_ = 0;
  TStruct number_, subaddress_, llc_;
};

class TConnectB3Resp : public TCapiMessage {
 public:
  TConnectB3Resp(uint32_t ncci, uint16_t reject, const TStruct& ncpi = {});
};

// The data pointer field is 32 bits wide; on a 64-bit system CAPI takes the pointer from the
// 64-bit field that follows the flags, which the message then carries as well.
class TDataB3Req : public TCapiMessage {
 public:
  TDataB3Req(uint32_t ncci, const void* data, uint16_t length, uint16_t handle, uint16_t flags);
};

class TDataB3Conf : public TCapiMessage {
 public:
  TDataB3Conf(const uint8_t* octets, size_t available);
  uint32_t Ncci() const { return ncci_; }
  uint16_t DataHandle() const { return handle_; }
  uint16_t Info() const { return info_; }

 private:
  uint32_t ncci_ = 0;
  uint16_t handle_ = 0, info_ = 0;
};

class TDataB3Ind : public TCapiMessage {
 public:
  TDataB3Ind(const uint8_t* octets, size_t available);
  uint32_t Ncci() const { return ncci_; }
  uint32_t DataPointer() const { return pointer_; }
  uint16_t DataLength() const { return length_; }
  uint16_t DataHandle() const { return handle_; }
  uint16_t Flags() const { return flags_; }

 private:
  uint32_t ncci_ = 0, pointer_ = 0;
  uint16_t length_ = 0, handle_ = 0, flags_ = 0;
};

class TDataB3Resp : public TCapiMessage {
 public:
  TDataB3Resp(uint32_t ncci, uint16_t handle);
};

class TDisconnectB3Ind : public TCapiMessage {
 public:
  TDisconnectB3Ind(const uint8_t* octets, size_t available);
  uint32_t Ncci() const { return ncci_; }
  uint16_t ReasonB3() const { return reason_; }
  const TStruct& Ncpi() const { return ncpi_; }

 private:
  uint32_t ncci_ = 0;
  uint16_t reason_ = 0;
  TStruct ncpi_;
};

class TDisconnectInd : public TCapiMessage {
 public:
  TDisconnectInd(const uint8_t* octets, size_t available);
  uint32_t Plci() const { return plci_; }
  uint16_t Reason() const { return reason_; }

 private:
  uint32_t plci_ = 0;
  uint16_t reason_ = 0;
};

class TInfoInd : public TCapiMessage {
 public:
  TInfoInd(const uint8_t* octets, size_t available);
  uint32_t Plci() const { return plci_; }
  uint16_t InfoNumber() const { return number_; }
  const TStruct& InfoElement() const { return element_; }

 private:
  uint32_t plci_ = 0;
  uint16_t number_ = 0;
  TStruct element_;
};

class TFacilityConf : public TCapiMessage {
 public:
  TFacilityConf(const uint8_t* octets, size_t available);
  uint32_t Id() const { return id_; }
  uint16_t Info() const { return info_; }
  uint16_t Selector() const { return selector_; }
  const TStruct& Parameter() const { return parameter_; }

 private:
  uint32_t id_ = 0;
  uint16_t info_ = 0, selector_ = 0;
  TStruct parameter_;
};

class TFacilityInd : public TCapiMessage {
 public:
  TFacilityInd(const uint8_t* octets, size_t available);
  uint32_t Id() const { return id_; }
  uint16_t Selector() const { return selector_; }
  const TStruct& Parameter() const { return parameter_; }

 private:
  uint32_t id_ = 0;
  uint16_t selector_ = 0;
  TStruct parameter_;
};

class TFacilityResp : public TCapiMessage {
 public:
  TFacilityResp(uint32_t id, uint16_t selector, const TStruct& parameter = {});
};

// The object of the class the command word of the received octets names, or a plain
// TCapiMessage for any other word; nullptr when fewer than 8 octets are given or the header
// announces fewer than 8.
std::unique_ptr<TCapiMessage> CreateCapiMessage(const uint8_t* octets, size_t available);
