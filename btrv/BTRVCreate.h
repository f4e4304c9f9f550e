// Creation of a data file from a table's definitions: the engine's Create data buffer built from
// the field list, the index list, the collating sequences and the file flags, and the page-size
// analysis that picks the page size with the least wasted space and writes its text report.
//
// Nothing here calls the engine: the table sends the buffer with Create (14) itself. The functions
// take the definitions by reference and change none of them; the file flags are a value, so the
// caller's flags are the same afterwards. A segment naming no field of the list and an unreadable
// collating-sequence file raise std::runtime_error.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "BTRVFields.h"
#include "BTRVIndexes.h"

// The result of the analysis: the page size chosen and whether the file should be key-only.
struct TAnalyzeRec {
  uint16_t PageSize = 0;
  bool KeyOnly = false;
};

// The result with the report, one text line per entry.
struct TBTRVAnalysis {
  TAnalyzeRec Result;
  std::vector<std::string> Lines;
};

// The record size a table computes before its file exists: the largest field end, a btLVAR or
// btNOTE field counting 2 (its length word).
uint16_t RecordSizeFromFields(const TBTRVFields& fields);

// Runs the analysis over the definitions (fileFlags is the file flags word; VarRecs is added for a
// record with long fields) and writes the report, percentages with decimalSeparator.
TBTRVAnalysis AnalyzeStructure(const TBTRVFields& fields, const TBTRVIndexes& indexes,
                               uint16_t fileFlags, char decimalSeparator = ',');

// Shows an analysis report: caption and lines go to BTRVAnalysisDisplayHook; without a hook
// nothing is shown. Programs install a window there, tests a recorder.
using TBTRVAnalysisDisplayFn =
    std::function<void(const std::string& caption, const std::vector<std::string>& lines)>;
inline TBTRVAnalysisDisplayFn BTRVAnalysisDisplayHook;
void ShowAnalysis(const std::string& caption, const std::vector<std::string>& lines);

// AnalyzeStructure; with showAnalysis the report is shown, captioned "Analisys of table " +
// componentName.
TAnalyzeRec AnalyzeRecord(const TBTRVFields& fields, const TBTRVIndexes& indexes,
                          uint16_t fileFlags, bool showAnalysis, const std::string& componentName,
                          char decimalSeparator = ',');

// The Create data buffer: file specification (recordSize; pageSize when forcePageSize, else the
// analysis's choice; the fileFlags plus VarRecs when any field is long), the key segment
// specifications of every index and segment in order (a TrueNull field's segment preceded by its
// null-indicator segment), and 265 bytes per collating sequence.
std::string BuildCreateBuffer(const TBTRVFields& fields, const TBTRVIndexes& indexes,
                              const TACS& acs, uint16_t fileFlags, uint16_t recordSize,
                              uint16_t pageSize, bool forcePageSize);
