/*
 * Builds and parses CAPI messages as octet buffers with the low octet first. An outgoing message
 * starts with room for the header, appends its parameters with the Put methods and ends with
 * Finish, which fills in the header. An incoming one copies the octets and reads its parameters
 * through a cursor that the Get methods move on, so the order of calls in a constructor is the
 * message layout. CreateCapiMessage picks the class for received octets from the command word.
 */
#include "CapiMessages.h"

#include <algorithm>

// The high octet is the command, the low one the subcommand: 0x1234 gives 0x12 and 0x34. The zeros
// hold the header's place so that parameters land behind it.
TCapiMessage::TCapiMessage(uint16_t commandWord) {
  header_.Command = uint8_t(commandWord >> 8);
  header_.SubCommand = uint8_t(commandWord);
  buffer_.assign(TCapiMessageHeader::kSize, 0);
}

TCapiMessage::TCapiMessage(const uint8_t* octets, size_t available) {
  // Too little input leaves the buffer empty, and later Get calls then answer 0 or an empty
  // structure.
  if (!octets || available < TCapiMessageHeader::kSize) return;
  header_.Length = uint16_t(octets[0] | octets[1] << 8);
  header_.ApplId = uint16_t(octets[2] | octets[3] << 8);
  header_.Command = octets[4];
  header_.SubCommand = octets[5];
  header_.Number = uint16_t(octets[6] | octets[7] << 8);
  // Bounds the copy by what is there: a message that claims 200 octets with 60 available keeps 60,
  // and a claim below the header size keeps the header. clamp needs available to be no smaller
  // than kSize, which the check above ensures.
  const size_t length = std::clamp<size_t>(header_.Length, TCapiMessageHeader::kSize, available);
  buffer_.assign(octets, octets + length);
}

void TCapiMessage::WriteHeader() {
  if (buffer_.size() < TCapiMessageHeader::kSize) buffer_.resize(TCapiMessageHeader::kSize);
  // The length counts the header too, and 300 (0x012C) goes out as 2C 01.
  header_.Length = uint16_t(buffer_.size());
  buffer_[0] = uint8_t(header_.Length);
  buffer_[1] = uint8_t(header_.Length >> 8);
  buffer_[2] = uint8_t(header_.ApplId);
  buffer_[3] = uint8_t(header_.ApplId >> 8);
  buffer_[4] = header_.Command;
  buffer_[5] = header_.SubCommand;
  buffer_[6] = uint8_t(header_.Number);
  buffer_[7] = uint8_t(header_.Number >> 8);
}

void TCapiMessage::PutWord(uint16_t value) {
  buffer_.push_back(uint8_t(value));
  buffer_.push_back(uint8_t(value >> 8));
}

// Low word first, so together with PutWord 0x11223344 is stored as 44 33 22 11.
void TCapiMessage::PutDword(uint32_t value) {
  PutWord(uint16_t(value));
  PutWord(uint16_t(value >> 16));
}

void TCapiMessage::PutQword(uint64_t value) {
  PutDword(uint32_t(value));
  PutDword(uint32_t(value >> 32));
}

void TCapiMessage::PutStruct(const TStruct& s) {
  s.WriteTo(buffer_);
}

// Comes after the last Put, because the length is taken from the buffer's size at this moment.
void TCapiMessage::Finish() {
  WriteHeader();
}

uint16_t TCapiMessage::GetWord() {
  // A short message does not raise: the cursor moves to the end, so this value and those after it
  // read as 0 instead of taking leftover octets.
  if (cursor_ + 2 > buffer_.size()) {
    cursor_ = buffer_.size();
    return 0;
  }
  const uint16_t v = uint16_t(buffer_[cursor_] | buffer_[cursor_ + 1] << 8);
  cursor_ += 2;
  return v;
}

uint32_t TCapiMessage::GetDword() {
  // Checked for all four octets at once; two GetWord calls alone would return half a value when
  // only two octets are left.
  if (cursor_ + 4 > buffer_.size()) {
    cursor_ = buffer_.size();
    return 0;
  }
  // Read in a statement of its own because the order in which the operands of | are evaluated is
  // not fixed.
  const uint32_t lo = GetWord();
  return lo | uint32_t(GetWord()) << 16;
}

TStruct TCapiMessage::GetStruct() {
  if (cursor_ >= buffer_.size()) return {};
  // Parse gets only the octets that are left, and Consumed tells how far on the next field lies.
  TStruct s = TStruct::Parse(buffer_.data() + cursor_, buffer_.size() - cursor_);
  cursor_ += s.Consumed();
  return s;
}

TCapiConfirmation::TCapiConfirmation(const uint8_t* octets, size_t available)
    : TCapiMessage(octets, available) {
  id_ = GetDword();
  info_ = GetWord();
}

TIdResponse::TIdResponse(uint16_t commandWord, uint32_t id) : TCapiMessage(commandWord) {
  PutDword(id);
  Finish();
}

TIdStructRequest::TIdStructRequest(uint16_t commandWord, uint32_t id, const TStruct& s)
    : TCapiMessage(commandWord) {
  PutDword(id);
  PutStruct(s);
  Finish();
}

TNcciIndication::TNcciIndication(const uint8_t* octets, size_t available)
    : TCapiMessage(octets, available) {
  ncci_ = GetDword();
  ncpi_ = GetStruct();
}

TListenReq::TListenReq(uint32_t controller, uint32_t infoMask, uint32_t cipMask, uint32_t cipMask2,
                       const TStruct& callingPartyNumber, const TStruct& callingPartySubaddress)
    : TCapiMessage(capi::kListenReq) {
  PutDword(controller);
  PutDword(infoMask);
  PutDword(cipMask);
  PutDword(cipMask2);
  PutStruct(callingPartyNumber);
  PutStruct(callingPartySubaddress);
  Finish();
}

TConnectInd::TConnectInd(const uint8_t* octets, size_t available)
    : TCapiMessage(octets, available) {
  plci_ = GetDword();
  cip_ = GetWord();
  // The structures vary in size and are found only by reading the ones before them, so leaving one
  // out would shift the rest.
  called_ = TCallingPartySubAddress(GetStruct());
  calling_ = TCallingPartyNumber(GetStruct());
  calledSub_ = TCallingPartySubAddress(GetStruct());
  callingSub_ = TCallingPartySubAddress(GetStruct());
  bc_ = GetStruct();
  llc_ = GetStruct();
  hlc_ = GetStruct();
  additional_ = GetStruct();
}

// Takes all the structures, even those with nothing to say, since the parameters are known by
// their position alone.
TConnectResp::TConnectResp(uint32_t plci, uint16_t reject, const TStruct& bProtocol,
                           const TStruct& connectedNumber, const TStruct& connectedSubaddress,
                           const TStruct& llc, const TStruct& additionalInfo)
    : TCapiMessage(capi::kConnectResp) {
  PutDword(plci);
  PutWord(reject);
  PutStruct(bProtocol);
  PutStruct(connectedNumber);
  PutStruct(connectedSubaddress);
  PutStruct(llc);
  PutStruct(additionalInfo);
  Finish();
}

TConnectActiveInd::TConnectActiveInd(const uint8_t* octets, size_t available)
    : TCapiMessage(octets, available) {
  plci_ = GetDword();
  number_ = GetStruct();
  subaddress_ = GetStruct();
  llc_ = GetStruct();
}

TConnectB3Resp::TConnectB3Resp(uint32_t ncci, uint16_t reject, const TStruct& ncpi)
    : TCapiMessage(capi::kConnectB3Resp) {
  PutDword(ncci);
  PutWord(reject);
  PutStruct(ncpi);
  Finish();
}

// The message carries the address of the data, not the data, so the block must stay in place while
// the library may still read it. With 8-octet pointers the 32-bit field is 0 and the full address
// follows the flags; with 4-octet pointers the address goes into the 32-bit field and nothing
// follows the flags.
TDataB3Req::TDataB3Req(uint32_t ncci, const void* data, uint16_t length, uint16_t handle,
                       uint16_t flags)
    : TCapiMessage(capi::kDataB3Req) {
  const auto address = reinterpret_cast<uintptr_t>(data);
  PutDword(ncci);
  PutDword(sizeof(uintptr_t) > 4 ? 0 : uint32_t(address));
  PutWord(length);
  PutWord(handle);
  PutWord(flags);
  if (sizeof(uintptr_t) > 4) PutQword(uint64_t(address));
  Finish();
}

TDataB3Conf::TDataB3Conf(const uint8_t* octets, size_t available)
    : TCapiMessage(octets, available) {
  ncci_ = GetDword();
  handle_ = GetWord();
  info_ = GetWord();
}

TDataB3Ind::TDataB3Ind(const uint8_t* octets, size_t available) : TCapiMessage(octets, available) {
  ncci_ = GetDword();
  pointer_ = GetDword();
  length_ = GetWord();
  handle_ = GetWord();
  flags_ = GetWord();
}

// The handle names the received block being answered, so it has to be the one from that block's
// TDataB3Ind.
TDataB3Resp::TDataB3Resp(uint32_t ncci, uint16_t handle) : TCapiMessage(capi::kDataB3Resp) {
  PutDword(ncci);
  PutWord(handle);
  Finish();
}

TDisconnectB3Ind::TDisconnectB3Ind(const uint8_t* octets, size_t available)
    : TCapiMessage(octets, available) {
  ncci_ = GetDword();
  reason_ = GetWord();
  ncpi_ = GetStruct();
}

TDisconnectInd::TDisconnectInd(const uint8_t* octets, size_t available)
    : TCapiMessage(octets, available) {
  plci_ = GetDword();
  reason_ = GetWord();
}

TInfoInd::TInfoInd(const uint8_t* octets, size_t available) : TCapiMessage(octets, available) {
  plci_ = GetDword();
  number_ = GetWord();
  element_ = GetStruct();
}

// The result word comes before the selector here; TFacilityInd has none, so the two layouts cannot
// share a parser.
TFacilityConf::TFacilityConf(const uint8_t* octets, size_t available)
    : TCapiMessage(octets, available) {
  id_ = GetDword();
  info_ = GetWord();
  selector_ = GetWord();
  parameter_ = GetStruct();
}

TFacilityInd::TFacilityInd(const uint8_t* octets, size_t available)
    : TCapiMessage(octets, available) {
  id_ = GetDword();
  selector_ = GetWord();
  parameter_ = GetStruct();
}

TFacilityResp::TFacilityResp(uint32_t id, uint16_t selector, const TStruct& parameter)
    : TCapiMessage(capi::kFacilityResp) {
  PutDword(id);
  PutWord(selector);
  PutStruct(parameter);
  Finish();
}

// The caller owns the result and must expect null for input without a full header. The message
// keeps its own copy of the octets.
std::unique_ptr<TCapiMessage> CreateCapiMessage(const uint8_t* octets, size_t available) {
  if (!octets || available < TCapiMessageHeader::kSize) return nullptr;
  // The constructor would raise a length this small to the header size; here such a message is
  // refused instead.
  if (uint16_t(octets[0] | octets[1] << 8) < TCapiMessageHeader::kSize) return nullptr;
  // Command high and subcommand low, as the constructor for outgoing messages splits its word:
  // octets 0x12 0x34 give 0x1234. The length above is low octet first, hence the other shift.
  const uint16_t word = uint16_t(octets[4] << 8 | octets[5]);
  switch (word) {
    case capi::kListenConf:
      return std::make_unique<TListenConf>(octets, available);
    case capi::kConnectConf:
      return std::make_unique<TConnectConf>(octets, available);
    case capi::kConnectInd:
      return std::make_unique<TConnectInd>(octets, available);
    case capi::kConnectActiveInd:
      return std::make_unique<TConnectActiveInd>(octets, available);
    case capi::kConnectB3Conf:
      return std::make_unique<TConnectB3Conf>(octets, available);
    case capi::kConnectB3Ind:
      return std::make_unique<TConnectB3Ind>(octets, available);
    case capi::kConnectB3ActiveInd:
      return std::make_unique<TConnectB3ActiveInd>(octets, available);
    case capi::kConnectB3T90ActiveInd:
      return std::make_unique<TConnectB3T90ActiveInd>(octets, available);
    case capi::kDataB3Conf:
      return std::make_unique<TDataB3Conf>(octets, available);
    case capi::kDataB3Ind:
      return std::make_unique<TDataB3Ind>(octets, available);
    case capi::kDisconnectB3Conf:
      return std::make_unique<TDisconnectB3Conf>(octets, available);
    case capi::kDisconnectB3Ind:
      return std::make_unique<TDisconnectB3Ind>(octets, available);
    case capi::kDisconnectConf:
      return std::make_unique<TDisconnectConf>(octets, available);
    case capi::kDisconnectInd:
      return std::make_unique<TDisconnectInd>(octets, available);
    case capi::kInfoConf:
      return std::make_unique<TInfoConf>(octets, available);
    case capi::kInfoInd:
      return std::make_unique<TInfoInd>(octets, available);
    case capi::kAlertConf:
      return std::make_unique<TAlertConf>(octets, available);
    case capi::kFacilityConf:
      return std::make_unique<TFacilityConf>(octets, available);
    case capi::kFacilityInd:
      return std::make_unique<TFacilityInd>(octets, available);
    case capi::kResetB3Conf:
      return std::make_unique<TResetB3Conf>(octets, available);
    case capi::kResetB3Ind:
      return std::make_unique<TResetB3Ind>(octets, available);
    case capi::kSelectBProtocolConf:
      return std::make_unique<TSelectBProtocolConf>(octets, available);
    default:
      // An unlisted command still gives a message with its header and octets, so null stands for
      // malformed input, not for an unknown command.
      return std::make_unique<TCapiMessage>(octets, available);
  }
}
