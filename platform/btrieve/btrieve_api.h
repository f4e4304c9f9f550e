// The record engine's call interface: the three exported entry points and the numbers that travel
// through them (operation codes, statuses, file and key flags, key types). The engine, the table
// layer, the record-access kit and the tools all take these numbers from here, so that there is
// one definition of each.
//
// A call hands over a 128-byte position block that the engine owns the contents of (the caller
// keeps it untouched between calls), a data buffer with its length in and out, a key buffer of at
// least 255 bytes, and a signed key number. The engine never writes more than the caller's data
// length into the data buffer, nor more than the key length into the key buffer.
#pragma once

#include <cstdint>

#if defined(__GNUC__)
#define WBTRV_EXPORT __attribute__((visibility("default")))
#else
#define WBTRV_EXPORT
#endif

extern "C" {

// Record engine request without a client identifier: the process's default client.
WBTRV_EXPORT int16_t BTRCALL(uint16_t operation, void* positionBlock, void* dataBuffer,
                             uint32_t* dataLength, void* keyBuffer, uint8_t keyLength,
                             int8_t keyNumber);

// The same request for the client named by the 16-byte client identifier: 12 zero bytes, two
// application characters, the client number as a little-endian 16-bit number.
WBTRV_EXPORT int16_t BTRCALLID(uint16_t operation, void* positionBlock, void* dataBuffer,
                               uint32_t* dataLength, void* keyBuffer, uint8_t keyLength,
                               int8_t keyNumber, void* clientId);

// Callback registration of the engine interface. Accepted and ignored: this engine makes no
// callbacks. Returns 0.
using BTRCALLBACK_FUNC = int16_t (*)(void*, void*);
WBTRV_EXPORT int16_t BTRCALLBACK(uint16_t action, uint16_t option, BTRCALLBACK_FUNC callback,
                                 BTRCALLBACK_FUNC* previousCallback, void* userData,
                                 void** previousUserData, int16_t* clientId);

// Tests only, for tests that do not check durability: 0 lets local data files commit without
// syncing to disk (other processes still see every commit; a crash of the machine may lose
// them), non-zero syncs again. The engine starts durable and nothing else changes the setting;
// files opened before the call keep theirs. Server files are not affected. Returns the setting
// before the call (1 durable, 0 not).
WBTRV_EXPORT int16_t BTRSETDURABLE(int durable);

// Benchmarks only, for a peer in the same run: 0 lets a client transaction over several local
// files commit them one after another, each on its own (no commit log: a crash in between may
// leave some committed and not others), non-zero commits them as one again. The engine starts
// with them committed as one. Returns the setting before the call (1 as one, 0 one by one).
WBTRV_EXPORT int16_t BTRSETJOINTCOMMIT(int joint);
}

namespace btrieve {

constexpr int kPositionBlockSize = 128;
constexpr int kClientIdSize = 16;
constexpr int kMaxKeyLength = 255;
constexpr int kSegmentSpecSize = 16;
constexpr int kFileSpecSize = 16;
constexpr int kAcsSize = 265;  // signature byte, 8-byte name, 256-byte table
constexpr int kMaxSegments = 119;

// Operation codes. Read operations may carry a lock bias (100, 200, 300, 400) added to the code.
namespace op {
constexpr uint16_t kOpen = 0;
constexpr uint16_t kClose = 1;
constexpr uint16_t kInsert = 2;
constexpr uint16_t kUpdate = 3;
constexpr uint16_t kDelete = 4;
constexpr uint16_t kGetEqual = 5;
constexpr uint16_t kGetNext = 6;
constexpr uint16_t kGetPrevious = 7;
constexpr uint16_t kGetGreater = 8;
constexpr uint16_t kGetGreaterOrEqual = 9;
constexpr uint16_t kGetLess = 10;
constexpr uint16_t kGetLessOrEqual = 11;
constexpr uint16_t kGetFirst = 12;
constexpr uint16_t kGetLast = 13;
constexpr uint16_t kCreate = 14;
constexpr uint16_t kStat = 15;
constexpr uint16_t kBeginTransaction = 19;
constexpr uint16_t kEndTransaction = 20;
constexpr uint16_t kAbortTransaction = 21;
constexpr uint16_t kGetPosition = 22;
constexpr uint16_t kGetDirect = 23;
constexpr uint16_t kStepNext = 24;
constexpr uint16_t kStop = 25;
constexpr uint16_t kVersion = 26;
constexpr uint16_t kUnlock = 27;
constexpr uint16_t kReset = 28;
constexpr uint16_t kSetOwner = 29;
constexpr uint16_t kClearOwner = 30;
constexpr uint16_t kStepFirst = 33;
constexpr uint16_t kStepLast = 34;
constexpr uint16_t kStepPrevious = 35;
constexpr uint16_t kGetNextExtended = 36;
constexpr uint16_t kGetPreviousExtended = 37;
constexpr uint16_t kStepNextExtended = 38;
constexpr uint16_t kStepPreviousExtended = 39;
constexpr uint16_t kFindPercentage = 44;  // percentage in, record out
constexpr uint16_t kGetPercentage = 45;   // current record in, percentage out
constexpr uint16_t kUpdateChunk = 53;
constexpr uint16_t kGetKeyBias = 50;  // added to a get: key only, no record
// This engine's own file operations, for files it may keep on a server where no file on disk
// stands for them. No position block is used; the key buffer holds the file's path.
// Delete File: the file and all that belongs to it. 0, 12 when there is none, 30 when it is none
// of the engine's files, 85 while any cursor of any workstation has it open.
constexpr uint16_t kDeleteFile = 90;
// Rename File: the data buffer holds the new path (its data length counts the bytes); the new
// path stays in the same store (a local directory, or the same server). 0, 12 / 30 / 85 as
// Delete File, 59 when a file of the new name exists, 1 for a new place in another store.
constexpr uint16_t kRenameFile = 91;
// Replace Files: the data buffer holds pairs of paths, each zero-terminated, copy first, then the
// data file it takes the place of (its data length counts the bytes). Every copy takes its data
// file's name, all pairs as one: afterwards, even after a crash at any moment, either every data
// file holds its copy's records and the copies' names are gone, or every file is as it was (a
// local directory: an intent record beside the files, completed by the next open of any file of
// the directory; a server: one catalogue transaction). A data file that is missing is no fault:
// its copy simply takes the name. All files lie in one directory. 0; 12 a copy is missing, 30 a
// copy is none of the engine's files, 85 while any of the files is open anywhere (this process
// too), 11 an empty name or a name given twice, 22 a buffer that does not end in a whole pair,
// 1 for files of different directories or stores.
constexpr uint16_t kReplaceFiles = 92;

constexpr uint16_t kBiasSingleWait = 100;
constexpr uint16_t kBiasSingleNoWait = 200;
constexpr uint16_t kBiasMultiWait = 300;
constexpr uint16_t kBiasMultiNoWait = 400;
}  // namespace op

// Open modes, passed as the key number of Open.
namespace mode {
constexpr int8_t kNormal = 0;
constexpr int8_t kAccelerated = -1;
constexpr int8_t kReadOnly = -2;
constexpr int8_t kVerify = -3;
constexpr int8_t kExclusive = -4;
}  // namespace mode

// Key number of Create: 0 replaces an existing file, -1 refuses it with kFileAlreadyExists.
constexpr int8_t kCreateReplace = 0;
constexpr int8_t kCreateNoReplace = -1;
// Key number of Get Direct that reads a chunk instead of a record.
constexpr int8_t kGetDirectChunk = -2;

namespace status {
constexpr int16_t kSuccess = 0;
constexpr int16_t kInvalidOperation = 1;
constexpr int16_t kIoError = 2;
constexpr int16_t kFileNotOpen = 3;
constexpr int16_t kKeyNotFound = 4;
constexpr int16_t kDuplicateKey = 5;
constexpr int16_t kInvalidKeyNumber = 6;
constexpr int16_t kDifferentKeyNumber = 7;
constexpr int16_t kInvalidPositioning = 8;
constexpr int16_t kEndOfFile = 9;
constexpr int16_t kKeyNotModifiable = 10;
constexpr int16_t kInvalidFileName = 11;
constexpr int16_t kFileNotFound = 12;
constexpr int16_t kExtendedNameError = 13;
constexpr int16_t kDiskFull = 18;
constexpr int16_t kUnrecoverableError = 19;
constexpr int16_t kRecordManagerInactive = 20;
constexpr int16_t kKeyBufferTooShort = 21;
constexpr int16_t kDataBufferLength = 22;
constexpr int16_t kPositionBlockLength = 23;
constexpr int16_t kPageSizeError = 24;
constexpr int16_t kCreateIoError = 25;
constexpr int16_t kNumberOfKeys = 26;
constexpr int16_t kInvalidKeyPosition = 27;
constexpr int16_t kInvalidRecordLength = 28;
constexpr int16_t kInvalidKeyLength = 29;
constexpr int16_t kNotABtrieveFile = 30;
constexpr int16_t kDirectoryError = 35;
constexpr int16_t kTransactionActive = 37;
constexpr int16_t kNoTransaction = 39;
constexpr int16_t kInvalidRecordAddress = 43;
constexpr int16_t kAccessDenied = 46;
constexpr int16_t kInvalidAcs = 48;
constexpr int16_t kOwnerAlreadySet = 50;
constexpr int16_t kInvalidOwner = 51;
constexpr int16_t kFileAlreadyExists = 59;
constexpr int16_t kRejectCountReached = 60;
constexpr int16_t kInvalidDescriptor = 62;
constexpr int16_t kFilterLimitReached = 64;
constexpr int16_t kConflict = 80;
constexpr int16_t kLostPosition = 82;
constexpr int16_t kRecordLocked = 84;
constexpr int16_t kFileLocked = 85;
constexpr int16_t kIncompatibleMode = 88;
constexpr int16_t kIncompatibleLockType = 93;
constexpr int16_t kChunkOffsetTooBig = 103;
}  // namespace status

// File flags of the file specification (Create and Stat, offset 10).
namespace fileflag {
constexpr uint16_t kVarRecs = 0x0001;
constexpr uint16_t kBlankTruncation = 0x0002;
constexpr uint16_t kPreallocation = 0x0004;
constexpr uint16_t kDataCompression = 0x0008;
constexpr uint16_t kKeyOnly = 0x0010;
constexpr uint16_t kBalancedIndex = 0x0020;
constexpr uint16_t kFree10 = 0x0040;
constexpr uint16_t kFree20 = 0x0080;
constexpr uint16_t kFree30 = 0x00C0;
constexpr uint16_t kReserveDuplicatePointers = 0x0100;
constexpr uint16_t kIncludeSystemData = 0x0200;
constexpr uint16_t kSpecifyKeyNumbers = 0x0400;
constexpr uint16_t kNoSystemData = 0x1000;
}  // namespace fileflag

// Key (segment) flags of a segment specification (offset 4).
namespace keyflag {
constexpr uint16_t kDuplicates = 0x0001;
constexpr uint16_t kModifiable = 0x0002;
constexpr uint16_t kBinary = 0x0004;
constexpr uint16_t kNullAll = 0x0008;
constexpr uint16_t kSegmented = 0x0010;
constexpr uint16_t kAcs = 0x0020;
constexpr uint16_t kDescending = 0x0040;
constexpr uint16_t kRepeatingDuplicates = 0x0080;
constexpr uint16_t kExtendedType = 0x0100;
constexpr uint16_t kNullAny = 0x0200;
constexpr uint16_t kCaseInsensitive = 0x0400;
constexpr uint16_t kNamedAcs = 0x0800;
// Flags that belong to the whole key and stand in every one of its segments.
constexpr uint16_t kKeyWideMask =
    kDuplicates | kModifiable | kNullAll | kRepeatingDuplicates | kNullAny;
}  // namespace keyflag

// Extended key types (segment specification offset 10, with keyflag::kExtendedType).
namespace keytype {
constexpr uint8_t kString = 0;
constexpr uint8_t kInteger = 1;
constexpr uint8_t kFloat = 2;
constexpr uint8_t kDate = 3;
constexpr uint8_t kTime = 4;
constexpr uint8_t kDecimal = 5;
constexpr uint8_t kMoney = 6;
constexpr uint8_t kLogical = 7;
constexpr uint8_t kLString = 10;
constexpr uint8_t kZString = 11;
constexpr uint8_t kNote = 12;
constexpr uint8_t kLVar = 13;
constexpr uint8_t kUnsignedBinary = 14;
constexpr uint8_t kAutoIncrement = 15;
constexpr uint8_t kBit = 16;
constexpr uint8_t kCurrency = 19;
constexpr uint8_t kTimestamp = 20;
constexpr uint8_t kBlob = 21;
// This engine's own type for the 6-byte real of the suite's money and quantity fields (6 bytes:
// exponent biased by 129, 0 for zero; a 39-bit fraction, least significant byte first; the sign
// in the top bit of the last byte). Keys over it sort by value.
constexpr uint8_t kReal48 = 253;
constexpr uint8_t kNullIndicator = 255;
}  // namespace keytype

}  // namespace btrieve
