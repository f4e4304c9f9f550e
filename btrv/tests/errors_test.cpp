// The table layer's status check table, its message shapes and texts, and its exception classes.

#include <gtest/gtest.h>

#include <string>

#include "BTRVErrors.h"
#include "btrieve_api.h"

namespace {

// Each row asks about a read (third argument left at its default) for both record layouts. Only 22
// and 103 depend on the layout: they are silent when the records have variable length and errors
// when the length is fixed. -1 stands among the rows that are never silent, so a negative status
// must not slip through as success.
TEST(BTRVErrors, SilentStatuses) {
  struct Case {
    int16_t status;
    bool plain;    // on a file with fixed-length records
    bool varRecs;  // on a file with variable-length records
  };
  for (const Case& c :
       {Case{0, true, true}, Case{4, true, true}, Case{8, true, true}, Case{9, true, true},
        Case{43, true, true}, Case{59, true, true}, Case{64, true, true}, Case{22, false, true},
        Case{103, false, true}, Case{-1, false, false}, Case{1, false, false},
        Case{2, false, false}, Case{3, false, false}, Case{5, false, false}, Case{20, false, false},
        Case{84, false, false}}) {
    EXPECT_EQ(IsSilentStatus(c.status, false), c.plain) << c.status;
    EXPECT_EQ(IsSilentStatus(c.status, true), c.varRecs) << c.status;
  }
}

// With the third argument true the call judges a write. Statuses that a read lets pass, such as 9,
// must then be reported, even though the variable-length flag is on.
TEST(BTRVErrors, WritesPassOnlySuccess) {
  EXPECT_TRUE(IsSilentStatus(0, false, true));
  for (int16_t status : {4, 8, 9, 22, 43, 59, 64, 103}) {
    EXPECT_FALSE(IsSilentStatus(status, true, true)) << status;
    // AcceptStatus changes its argument in place, so it gets a copy. The comparison below shows
    // that a refused status keeps its number: 22 stays 22 here, while the same call for a read
    // turns it into 0.
    int16_t kept = status;
    EXPECT_FALSE(AcceptStatus(kept, true, true));
    EXPECT_EQ(kept, status);
  }
}

// Accepting and clearing are separate results. On variable-length records 22 is accepted and
// becomes 0, but 4 is accepted and stays 4, so a caller can still see it after a true answer. A
// refused status is left alone: 22 on fixed-length records comes back as 22.
TEST(BTRVErrors, AcceptStatusClearsOnlyVarRecsLengthStatuses) {
  struct Case {
    int16_t status;
    bool varRecs;
    bool accepted;
    int16_t after;
  };
  for (const Case& c : {Case{22, true, true, 0}, Case{103, true, true, 0},
                        Case{22, false, false, 22}, Case{103, false, false, 103},
                        Case{4, true, true, 4}, Case{9, false, true, 9}, Case{2, true, false, 2}}) {
    int16_t status = c.status;
    EXPECT_EQ(AcceptStatus(status, c.varRecs), c.accepted) << c.status;
    EXPECT_EQ(status, c.after) << c.status;
  }
}

// The shapes are checked on whole strings, so brackets, blanks and the final full stop count as
// part of the result.
TEST(BTRVErrors, MessageShapes) {
  EXPECT_EQ(FormatTableMessage("T1", "IndexName not assigned", "X"),
            "T1: IndexName not assigned(X).");
  EXPECT_EQ(StatusText("T1", 2, "X"), "T1 (Status: 2 on X)");
  // A status error passes through the table's formatter too, naming both twice.
  EXPECT_EQ(FormatTableMessage("T1", StatusText("T1", 2, "X"), "X"), "T1: T1 (Status: 2 on X)(X).");
  EXPECT_EQ(StatusText("Tab", -1, "C:\\D\\A.DAT"), "Tab (Status: -1 on C:\\D\\A.DAT)");
  // Empty parts leave their punctuation in place: no name, the text m and no argument give a
  // colon, a blank, m, empty brackets and a full stop.
  EXPECT_EQ(FormatTableMessage("", "m", ""), ": m().");
}

TEST(BTRVErrors, MessageTexts) {
  using namespace btrv_msg;
  // Both sides are held as std::string, so fixed texts and those built by a function are compared
  // by content, not by pointer. The match is exact: changing a letter of a message also means
  // changing its row here.
  const std::pair<std::string, std::string> cases[] = {
      {kCantDetermineTableName, "Can't determine TableName from a database that does not exists"},
      {CantFindRecordInFileDDF("ADRESS"), "Can't find record for ADRESS in File.ddf"},
      {kCantInitFieldsFromDDF, "Can't init fields from DDF if database is not assigned"},
      {FieldOffsetOutOfBounds("Name1"), "Offset of the field Name1 is out of bounds"},
      {kCannotMixBlobAndLVar, "Cannot mix btBLOB, btMemo with btLVAR, btNote"},
      {kOnlyOneLVar, "There can be only one btLVAR, btNote field in record"},
      {kLVarMustBeLast, "btLVAR, btNote must be the last field in the record"},
      {LVarTooLong(32661), "btLVAR, btNote can be at most 32661 bytes long"},
      {FileDoesntExist("/d/A.DAT"), "File : \"/d/A.DAT\" doesn't exists"},
      {kFileOwnerTooLong, "Length of the FileOwner can't be more than 8 characters"},
      {TableNameTooLong(254), "Length of the TableName can't be more than 254 characters"},
      {InternalOpenStatus(12), "InternalOpen: Status 12"},
      {kBadRecordDef,
       "Bad record definition, a field's offset + size reaches beyond physical record definition"},
      {kCannotSetVarRecs, "Cannot set VarRecs flag maunally"},
      {kCannotSetKeyOnly, "Cannot set KeyOnly flag if number of indexes is not 1"},
      {kCannotChangeDirectionInBlockRead, "Cannot change direction in BlockRead mode"},
      {kIndexNameNotAssigned, "IndexName not assigned"},
      {FillKeyBufferUnsupported("btBLOB"), "FillKeyBuffer on unsupported data type btBLOB"},
      {FillRangeKeyBufferUnsupported("btMemo"),
       "FillRangeKeyBuffer on unsupported data type btMemo"},
      {CheckRangeComplianceUnsupported("btNOTE"),
       "CheckRangeCompliance on unsupported data type btNOTE"},
      {kDatasetNotInEditMode, "Dataset not in edit mode."},
      {kCircularDataLink, "Circular data link"},
      {BookmarkError("ADRESS", 8), "Error in function BTRVGetBookmark, table: ADRESS. Status: 8"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST(BTRVErrors, BadRecordDefIsALayerException) {
  try {
    // Throwing the derived class and catching the base by reference keeps the object whole, so the
    // dynamic_cast below can still find the derived type. The text must come back from what()
    // without any additions.
    throw EBTRVBadRecordDef("T: text(X).");
  } catch (const EBTRVException& e) {
    EXPECT_STREQ(e.what(), "T: text(X).");
    EXPECT_NE(dynamic_cast<const EBTRVBadRecordDef*>(&e), nullptr);
  }
  EXPECT_THROW(throw EBTRVException("x"), std::runtime_error);
}

}  // namespace
