// Code-page conversion of text fields. A table owns one TBTRVTextConverter; every text on its way
// between a record and the program passes it: field reads and writes, keys built from text and the
// constants of the extended filter.
//
// Text in memory is UTF-8. Between UTF-8 and the record bytes lie the presentation bytes, the text
// as the program's code page holds it:
//   record bytes  <- ConvertString ->  presentation bytes  <- code page table ->  UTF-8
// The presentation code page is Windows-1252, or with csConvertSVN the page CPPresentation names.
// ConvertString is the per-table step: none (csNoConvert), code page 850 <-> 1252 (csConvertOEM),
// the ten national letters between CPData and CPPresentation (csConvertSVN), or OnConvertCP.
// Characters that have no place in a target code page become "?". Nothing here throws; invalid
// UTF-8 input is converted byte by byte to "?".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

enum class TConvertStrings { csNoConvert, csConvertOEM, csConvertSVN };

enum class TCodePage { cp437, cp852, cp1250 };

// The single-byte code pages the layer has tables for.
enum class TCodePageTable { cp437, cp850, cp852, cp1250, cp1252 };

// The Unicode character of a byte in a code page. Every byte has one: the bytes that code pages
// 1250 and 1252 leave undefined stand for the C1 control of the same number, so that text in a
// wrong page still round-trips unchanged.
char16_t CodePageChar(TCodePageTable page, uint8_t byte);

// UTF-8 -> bytes of the page; characters outside the page, and invalid UTF-8, become "?".
std::string EncodeCodePage(TCodePageTable page, std::string_view utf8);
// Bytes of the page -> UTF-8.
std::string DecodeCodePage(TCodePageTable page, std::string_view bytes);

// The national letter conversion: each byte of the from column of the ten-letter table is
// replaced by the to column's byte of the same row; other bytes stay.
std::string ConvertNational(TCodePage from, TCodePage to, std::string_view source);

// The handler that replaces ConvertString's own conversion: toOEM true converts presentation
// bytes to record bytes (writing, keys, filter constants), false record bytes to presentation
// bytes (reading). It never sees an empty text.
using TConvertCPEvent = std::function<std::string(bool toOEM, const std::string& source)>;

// The conversion settings of one table and the conversions made with them.
class TBTRVTextConverter {
 public:
  TConvertStrings ConvertStrings() const { return convertStrings_; }
  void SetConvertStrings(TConvertStrings value) { convertStrings_ = value; }
  TCodePage CPData() const { return cpData_; }
  void SetCPData(TCodePage value) { cpData_ = value; }
  TCodePage CPPresentation() const { return cpPresentation_; }
  void SetCPPresentation(TCodePage value) { cpPresentation_ = value; }

  TConvertCPEvent OnConvertCP;

  // The per-table step on presentation bytes (toOEM) or record bytes (!toOEM).
  std::string ConvertString(bool toOEM, const std::string& source) const;

  // UTF-8 text -> record bytes, and back.
  std::string ToData(std::string_view utf8) const;
  std::string FromData(std::string_view bytes) const;

  // The code page the presentation bytes are in.
  TCodePageTable PresentationPage() const;

 private:
  TConvertStrings convertStrings_ = TConvertStrings::csNoConvert;
  TCodePage cpData_ = TCodePage::cp437;
  TCodePage cpPresentation_ = TCodePage::cp437;
};
