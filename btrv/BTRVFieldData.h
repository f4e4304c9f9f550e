// Conversion of one field between its bytes in a record buffer and a dataset value
// (TFieldValue, forms in FieldValue.h), both directions, for all field data types, with the null
// rules of the table layer:
// - A TrueNull field has an indicator byte at Offset - 1: 1 is null, any other value not null.
// - Without it, null is a marker value: 4-byte integers -2,147,483,647, btWord 65,535, btSingle
//   the pattern 80 80 00 01 (hex, big-endian), btReal48 the bytes 01 00 00 00 00 80, btDouble
//   -1E308, btCurrency the stored 9,999,999,999,990,000, btTime 23:59:59.99; strings, dates,
//   timestamps, btCardinal and btInt64 are null when all their bytes are zero. Other types are
//   never null. Writing null stores the marker (or zeros, blanks for btString, packed zero for
//   btBCD; a btBit byte stays unchanged).
// - Integers are copied into the width of the dataset field kind (2 bytes for ftSmallint and
//   ftWord, 4 for ftInteger and ftAutoInc, 8 for ftLargeint) and read as signed numbers of that
//   width (ftWord unsigned): btTinyInt, btByte and btAutoIncSmall thus read as unsigned.
// - Booleans are written as 1 (true) and 0 and read as "first byte not 0"; btBit uses OffsetBit
//   as a mask within the byte at Offset.
// - Blob kinds (btBLOB, btMemo, btLVAR, btNOTE) only answer whether they are null (the first 4
//   bytes not all zero); their data goes through the table's streams. A pending stream counts as
//   not null: the table checks that before asking here.
// Reads and writes never touch a byte outside [0, recordSize): a field that does not fit the
// record (or whose indicator byte would lie before it) reads as null and is not written.
// Nothing here throws.
#pragma once

#include <cstddef>
#include <cstdint>

#include "BTRVCodePage.h"
#include "BTRVFields.h"
#include "FieldValue.h"

// Reads the field; returns true when it is not null. With out, the value is stored there
// (std::monostate when null, and always for blob kinds).
bool ReadFieldValue(const TBTRVField& field, const uint8_t* record, size_t recordSize,
                    const TBTRVTextConverter& converter, TFieldValue* out);

// Writes the value (std::monostate: null) into the field, and its indicator byte for a TrueNull
// field. A value of another kind than the field's is converted (a number's text for a string
// field, a text's number for a numeric field, 0 when it has none). A NaN writes null into btReal48
// and btCurrency fields (they have no NaN) and 0 into btBCD.
void WriteFieldValue(const TBTRVField& field, uint8_t* record, size_t recordSize,
                     const TBTRVTextConverter& converter, const TFieldValue& value);

// The most characters (code page bytes) a text field (btString, btZString, btLString) holds, as
// WriteFieldValue cuts a longer text; 0 for the other types.
size_t TextFieldLength(const TBTRVField& field);

// The stored forms, for key and filter building in the same encoding as the fields.

// 6-byte real: byte 0 the exponent biased by 129 (0: the value 0), bytes 1..5 a 39-bit fraction,
// least significant byte first, with an implied leading 1, the sign in the top bit of byte 5.
double Real48ToDouble(const uint8_t bytes[6]);
// Rounds to the nearest 40-bit mantissa, ties to even. A magnitude beyond the largest 6-byte real
// (about 1.7E38, and infinities) becomes the largest one with the value's sign; a magnitude that
// rounds below the smallest one (2^-128, about 2.9E-39) becomes 0, as do NaNs.
void DoubleToReal48(double value, uint8_t bytes[6]);

// Value x 10,000 rounded to nearest, halves to even; saturated to the 64-bit range, NaN gives 0.
int64_t DoubleToCurrency(double value);

// Packed decimal of size bytes: two digits per byte, high nibble first; the low nibble of the last
// byte is the sign (D negative, anything else positive; F written for positive).
double DecodeBCD(const uint8_t* bytes, size_t size, uint8_t decimals);
// Writes value x 10,000 rounded, scaled to decimals (digits beyond 4 decimals are 0, missing ones
// dropped). A value with more digits than the field holds is stored as all nines with its sign.
void EncodeBCD(double value, uint8_t* bytes, size_t size, uint8_t decimals);

// btDate: day, month, year (16 bits). Dataset day numbers count from 30.12.1899.
// false for all zero bytes or an impossible date.
bool DecodeBTRVDate(const uint8_t bytes[4], int64_t* dayNumber);
// Day number 0, and a day outside the years 1 to 9999, give zeros.
void EncodeBTRVDate(int64_t dayNumber, uint8_t bytes[4]);

// btTime: hundredths, seconds, minutes, hours. false for zeros, the marker 23:59:59.99 and
// impossible times.
bool DecodeBTRVTime(const uint8_t bytes[4], int64_t* msSinceMidnight);
// Milliseconds are taken modulo one day; hundredths = milliseconds / 10 (integer division).
void EncodeBTRVTime(int64_t msSinceMidnight, uint8_t bytes[4]);

// btTimeStamp: 100-ns units since 1 January of year 1, 00:00; the dataset value is days since
// 30.12.1899. Writing rounds to whole milliseconds (halves to even); moments before year 1 give 0
// (which reads as null), moments after 9999 give the last millisecond of 9999.
int64_t DateTimeToBTRVTimeStamp(double days);
double BTRVTimeStampToDateTime(int64_t units);
