// The record-access control against data files of the real engine and dictionaries written from
// table schemas: every Get operation on both keys, stores and deletes, the engine's statuses
// answered (never raised) and the programming errors raised, fields by name in any case and by
// index, the text forms and the data code page, both events, bound controls, locks, creation of a
// missing file with its page size and flags, locations, and note fields moved with
// BufferToVariable and VariableToBuffer.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "FieldConvert.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "btrieve_api.h"

namespace {

namespace op = btrieve::op;
namespace st = btrieve::status;
namespace ff = btrieve::fileflag;

// Only EVAccessError is caught; another exception type leaves the helper and fails the test by
// itself. The closing text contains none of the fragments the tests search for, so an action that
// raises nothing fails their find, and one test compares with that text directly.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EVAccessError& e) {
    return e.what();
  }
  return "(nothing raised)";
}

// std::get throws if the field holds another kind of value, null for instance, so a wrong type
// ends the test instead of comparing as 0.
int64_t Nr(const TVAccess& a) {
  return std::get<int64_t>(a.FieldValue("Nr"));
}

// gtest builds a new fixture for each test, so each test has its own dir_ and no records pass from
// one test to the next. The controls are locals of the test bodies and are therefore destroyed
// before dir_.
class VAccessTest : public ::testing::Test {
 protected:
  void SetUp() override { SetEngineForTesting(nullptr, nullptr); }

  // A control on a table of the test dictionary, not opened.
  std::unique_ptr<TVAccess> Control(const std::string& table = "Artikel") {
    // The control's name appears in the texts of its errors; ProgrammingErrorsRaise looks for
    // "VA_Artikel" there.
    auto a = std::make_unique<TVAccess>("VA_" + table);
    a->SetDdfPath(dir_.Path());
    a->SetTableName(table);
    return a;
  }

  // The articles' file made from its schema and a control opened on it.
  std::unique_ptr<TVAccess> OpenArtikel() {
    // Open does not create a missing file, so the file has to be there first. The check on Open is
    // an EXPECT because an ASSERT cannot be used in a function that returns a value.
    dir_.CreateDataFile("Artikel");
    auto a = Control();
    EXPECT_EQ(a->Open(), 0);
    return a;
  }

  // Clears first, so that the fields not set here are stored blank and not with what the last
  // record left in the buffer. A failed ASSERT leaves only this helper, and the calling test runs
  // on.
  static void Add(TVAccess& a, int nr, const std::string& name, double preis = 0) {
    a.Clear();
    a.SetFieldValue("nr", int64_t(nr));
    a.SetFieldValue("NAME", name);
    a.SetFieldValue("Preis", preis);
    ASSERT_EQ(a.Insert(), 0) << nr;
  }

  // Searches on the current key with lock bias 0, that is without a lock. The Clear means that
  // after a failed read the buffer holds the number searched for and otherwise blanks; it also
  // counts as a change for attached links. The operation is passed as a member pointer so that
  // tables of cases can name it.
  static int16_t Seek(TVAccess& a, int nr, int16_t (TVAccess::*get)(uint16_t)) {
    a.Clear();
    a.SetFieldValue("Nr", int64_t(nr));
    return (a.*get)(0);
  }

  // The dictionary describes both tables, but no data file exists until a test calls
  // CreateDataFile or Create.
  VAccessTestDir dir_{{kArtikelSchema, kLangTextSchema}};
};

// The records go in as 30, 10, 20, so the ascending order read back can only come from the key,
// not from the order of storing.
TEST_F(VAccessTest, GetOperationsOnBothKeys) {
  auto a = OpenArtikel();
  Add(*a, 30, "Cora");
  Add(*a, 10, "anton");
  Add(*a, 20, "Bert");

  EXPECT_EQ(a->GetFirst(), 0);
  EXPECT_EQ(Nr(*a), 10);
  EXPECT_EQ(a->GetNext(), 0);
  EXPECT_EQ(Nr(*a), 20);
  EXPECT_EQ(a->GetLast(), 0);
  EXPECT_EQ(Nr(*a), 30);
  EXPECT_EQ(a->GetPrevious(), 0);
  EXPECT_EQ(Nr(*a), 20);

  // A case's found is compared only when its status is 0; for the failing cases it is a filler.
  struct Case {
    int key;
    int16_t (TVAccess::*get)(uint16_t);
    int16_t status;
    int found;
  };
  // With 10, 20 and 30 stored, 15 upwards and 25 downwards both land on 20. Nothing lies at or
  // above 31 or at or below 5, which the engine answers with 9, end of file, and not with key not
  // found.
  const Case cases[] = {
      {20, &TVAccess::GetEqual, 0, 20},          {15, &TVAccess::GetGreaterOrEqual, 0, 20},
      {20, &TVAccess::GetGreaterOrEqual, 0, 20}, {25, &TVAccess::GetLessOrEqual, 0, 20},
      {31, &TVAccess::GetGreaterOrEqual, 9, 0},  {5, &TVAccess::GetLessOrEqual, 9, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Seek(*a, c.key, c.get), c.status) << c.key;
    EXPECT_EQ(a->Status(), c.status);
    if (c.status == 0) {
      EXPECT_EQ(Nr(*a), c.found) << c.key;
    }
  }

  // Key 1 orders by name without regard to case.
  a->SetIndexNumber(1);
  // A new GetFirst sets the currency on the key just chosen. By plain byte values "anton" would
  // come last, since small letters lie behind capitals; here it comes first.
  EXPECT_EQ(a->GetFirst(), 0);
  EXPECT_EQ(a->FieldValue("Name"), TFieldValue(std::string("anton")));
  EXPECT_EQ(a->GetNext(), 0);
  EXPECT_EQ(a->FieldText("Name"), "Bert");
  EXPECT_EQ(a->GetNext(), 0);
  const uint32_t cora = a->Position();
  EXPECT_NE(cora, 0u);
  EXPECT_EQ(a->GetNext(), st::kEndOfFile);

  // GetDirect reads at Position and gives the currency on the current key.
  EXPECT_EQ(a->GetFirst(), 0);
  // The GetFirst before this moved to "anton", so the direct read has to bring "Cora" back by its
  // position alone.
  a->SetPosition(cora);
  EXPECT_EQ(a->GetDirect(), 0);
  EXPECT_EQ(Nr(*a), 30);
  EXPECT_EQ(a->Position(), cora);
  // From "anton" there would be no previous record; reaching 20 shows that the direct read moved
  // the currency to "Cora".
  EXPECT_EQ(a->GetPrevious(), 0);
  EXPECT_EQ(Nr(*a), 20);
}

TEST_F(VAccessTest, UpdateAndDelete) {
  auto a = OpenArtikel();
  Add(*a, 10, "Alt");
  Add(*a, 20, "Zwei");
  ASSERT_EQ(Seek(*a, 10, &TVAccess::GetEqual), 0);
  a->SetFieldValue("Name", std::string("Neu"));
  EXPECT_EQ(a->Update(), 0);
  // Reads the record again, so that the name checked comes from the file and not from the buffer
  // that Update was given.
  ASSERT_EQ(Seek(*a, 10, &TVAccess::GetEqual), 0);
  EXPECT_EQ(a->FieldText("Name"), "Neu");
  EXPECT_EQ(a->Delete(), 0);
  // After a delete there is no current record, and Position says so with 0.
  EXPECT_EQ(a->Position(), 0u);
  EXPECT_EQ(Seek(*a, 10, &TVAccess::GetEqual), st::kKeyNotFound);
  EXPECT_EQ(a->RecordCount(), 1);
}

// The position is asked of the engine only when wanted, so it must still be the record the last
// successful move reached, whatever failed in between.
TEST_F(VAccessTest, PositionAskedLateIsTheLastRecordReached) {
  auto a = OpenArtikel();
  Add(*a, 10, "Eins");
  // A store also sets the position, here to the record just inserted. Both values serve below as
  // the known addresses of 10 and 20.
  const uint32_t ten = a->Position();
  Add(*a, 20, "Zwei");
  const uint32_t twenty = a->Position();
  ASSERT_NE(ten, 0u);
  ASSERT_NE(ten, twenty);

  ASSERT_EQ(a->GetFirst(), 0);
  ASSERT_EQ(a->GetNext(), 0);
  // Two different failures follow the move to 20, a step past the end and a search without a
  // match; neither may change what Position answers.
  EXPECT_EQ(a->GetNext(), st::kEndOfFile);
  EXPECT_EQ(Seek(*a, 15, &TVAccess::GetEqual), st::kKeyNotFound);
  EXPECT_EQ(a->Position(), twenty);

  // GetDirect reads at the position of the record reached, not at one asked for earlier.
  ASSERT_EQ(a->GetFirst(), 0);
  // Position was last asked for at record 20, and nothing asked again after GetFirst. A remembered
  // answer would therefore read 20 here instead of 10.
  ASSERT_EQ(a->GetDirect(), 0);
  EXPECT_EQ(Nr(*a), 10);

  uint32_t seen = 0;
  // The handler runs once the move is done, so it can ask for the new record's position. It is
  // taken off again below, because it would otherwise ask after each later move, and the point is
  // what happens when nobody has asked.
  a->OnReposition = [&](TVAccess& sender) { seen = sender.Position(); };
  ASSERT_EQ(a->GetLast(), 0);
  EXPECT_EQ(seen, twenty);
  a->OnReposition = nullptr;

  ASSERT_EQ(a->GetFirst(), 0);
  EXPECT_EQ(a->Delete(), 0);
  EXPECT_EQ(a->Position(), 0u);
  // With 10 deleted, 20 is now the first record, and a successful move makes Position valid again
  // after the 0.
  ASSERT_EQ(a->GetFirst(), 0);
  EXPECT_EQ(a->Position(), twenty);
  EXPECT_EQ(a->Close(), 0);
  EXPECT_EQ(a->Position(), 0u);
}

// The cases share one control and run in order, so each sets up the state it needs itself. A
// status is an ordinary answer for the caller to handle, unlike the errors in
// ProgrammingErrorsRaise.
TEST_F(VAccessTest, EngineStatusesAreAnsweredNotRaised) {
  auto a = OpenArtikel();
  Add(*a, 10, "Eins");
  Add(*a, 20, "Zwei");
  struct Case {
    const char* what;
    std::function<int16_t(TVAccess&)> act;
    int16_t status;
  };
  const Case cases[] = {
      {"key not found", [](TVAccess& v) { return Seek(v, 99, &TVAccess::GetEqual); },
       st::kKeyNotFound},
      {"next at the end",
       [](TVAccess& v) {
         v.GetLast();
         return v.GetNext();
       },
       st::kEndOfFile},
      {"previous at the start",
       [](TVAccess& v) {
         v.GetFirst();
         return v.GetPrevious();
       },
       st::kEndOfFile},
      {"duplicate key",
       [](TVAccess& v) {
         // Key 0 takes no duplicates, and 10 is already stored.
         v.Clear();
         v.SetFieldValue("Nr", int64_t(10));
         return v.Insert();
       },
       st::kDuplicateKey},
      {"update without a record",
       [](TVAccess& v) {
         // Closing and opening again drops the currency, so Update has no record to work on; the
         // delete case does the same.
         v.Close();
         v.Open();
         return v.Update();
       },
       st::kInvalidPositioning},
      {"delete without a record",
       [](TVAccess& v) {
         v.Close();
         v.Open();
         return v.Delete();
       },
       st::kInvalidPositioning},
      {"direct read at no position",
       [](TVAccess& v) {
         v.SetPosition(0);
         return v.GetDirect();
       },
       st::kInvalidRecordAddress},
  };
  for (const Case& c : cases) {
    // A starting value that no case expects: if the action throws before assigning, the comparison
    // fails too.
    int16_t status = -100;
    EXPECT_NO_THROW(status = c.act(*a)) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(a->Status(), c.status) << c.what;
  }
  // None of the refused operations added or removed a record.
  EXPECT_EQ(a->RecordCount(), 2);
}

TEST_F(VAccessTest, FileStatusesOfOpenAndCreate) {
  auto a = Control();
  EXPECT_EQ(a->Open(), st::kFileNotFound);
  EXPECT_FALSE(a->Active());
  EXPECT_EQ(a->Status(), st::kFileNotFound);

  // With refreshing on, Open would replace the location set here with the dictionary's, and the
  // paths below would not be tried.
  a->SetRefreshLocations(false);
  a->SetLocation(dir_.Path() + "fehlt/ARTIKEL.DAT");
  EXPECT_EQ(a->Open(), st::kDirectoryError);
  // The file name alone has 254 characters, 250 and the extension. Open and Create both answer
  // with a status for such a name and do not raise.
  a->SetLocation(dir_.Path() + std::string(250, 'x') + ".DAT");
  EXPECT_EQ(a->Open(), st::kInvalidFileName);
  EXPECT_EQ(a->Create(), st::kInvalidFileName);

  // A file that exists is never replaced.
  dir_.CreateDataFile("Artikel");
  a->SetLocation({});
  ASSERT_EQ(a->Open(), 0);
  Add(*a, 1, "bleibt");
  EXPECT_EQ(a->Create(), st::kFileAlreadyExists);
  EXPECT_EQ(a->RecordCount(), 1);

  EXPECT_EQ(a->Close(), 0);
  // Closing twice is harmless to the caller: the second call just reports that no file is open.
  EXPECT_EQ(a->Close(), st::kFileNotOpen);
}

TEST_F(VAccessTest, RequireOpenOrOpenOnDemand) {
  dir_.CreateDataFile("Artikel");
  auto a = Control();
  a->SetRequireOpen(true);
  // Reads and stores alike are refused, and the refusal does not open the file in passing.
  EXPECT_EQ(a->GetFirst(), st::kFileNotOpen);
  EXPECT_EQ(a->Insert(), st::kFileNotOpen);
  EXPECT_FALSE(a->Active());

  // Without it the first operation opens the file, keeping what was put into the record.
  a->SetRequireOpen(false);
  a->Clear();
  a->SetFieldValue("Nr", int64_t(5));
  EXPECT_EQ(a->Insert(), 0);
  EXPECT_TRUE(a->Active());
  EXPECT_EQ(Seek(*a, 5, &TVAccess::GetEqual), 0);

  auto b = Control();
  b->SetLocation(dir_.Path() + "NIRGENDS.DAT");
  b->SetRefreshLocations(false);
  // Opening on demand does not create: a missing file is reported by the read that needed it.
  EXPECT_EQ(b->GetFirst(), st::kFileNotFound);
}

// A caller can search for a key and, when it is not found, go on with the values already entered,
// for instance to insert them.
TEST_F(VAccessTest, FailedReadLeavesTheBuffer) {
  auto a = OpenArtikel();
  Add(*a, 10, "Eins");
  a->Clear();
  a->SetFieldValue("Nr", int64_t(11));
  a->SetFieldValue("Name", std::string("gesucht"));
  EXPECT_EQ(a->GetEqual(), st::kKeyNotFound);
  EXPECT_EQ(Nr(*a), 11);
  EXPECT_EQ(a->FieldText("Name"), "gesucht");
}

TEST_F(VAccessTest, FieldsByNameInAnyCaseAndByIndex) {
  auto a = Control();
  a->Init();
  // The offsets checked below follow from the field sizes: Nr takes 4 bytes from 0, Name 30 from
  // 4, Preis 6 from 34, the next two fields 5 together from 40, and Notiz 21 from 45, which gives
  // the record length of 66.
  ASSERT_EQ(a->FieldCount(), 6);
  a->SetFieldValue("pREIS", 2.5);
  EXPECT_EQ(a->FieldValue(2), TFieldValue(2.5));
  a->SetFieldValue(1, std::string("Ähre"));
  EXPECT_EQ(a->FieldValue("name"), TFieldValue(std::string("Ähre")));
  EXPECT_EQ(a->FieldText(1), "Ähre");
  EXPECT_EQ(a->FieldType("DATUM"), TFieldType::ftDate);
  EXPECT_EQ(a->FieldIndex("pReis"), 2);
  EXPECT_EQ(a->FieldData(2).size(), 6u);
  EXPECT_EQ(a->FieldData(2).data(), reinterpret_cast<const char*>(a->RecordBuffer()) + 34);
  // A true-null field's bytes begin with its indicator, so that null and "" tell apart.
  EXPECT_EQ(a->FieldData(5).data(), reinterpret_cast<const char*>(a->RecordBuffer()) + 45);
  // One indicator byte and 20 bytes of text; FieldTextLength counts only the 20.
  EXPECT_EQ(a->FieldData(5).size(), 21u);

  EXPECT_EQ(a->FieldName(), "");
  EXPECT_EQ(a->FieldSize(), 0);
  // Name and index are two ways to set one selection, so choosing by name also changes FieldIndex.
  // The name is given back in the dictionary's spelling.
  a->SetFieldName("preis");
  EXPECT_EQ(a->FieldName(), "Preis");
  EXPECT_EQ(a->FieldIndex(), 2);
  EXPECT_EQ(a->FieldSize(), 6);
  a->SetFieldIndex(1);
  EXPECT_EQ(a->FieldName(), "Name");
  EXPECT_EQ(a->FieldSize(), 30);

  // The blank record: zeros, the true-null field null.
  a->Clear();
  EXPECT_EQ(a->FieldValue("Nr"), TFieldValue(int64_t(0)));
  EXPECT_TRUE(IsNull(a->FieldValue("Notiz")));
  a->SetFieldValue("Notiz", std::string("da"));
  EXPECT_EQ(a->FieldText("Notiz"), "da");
  // Writing a monostate sets the field to null again, after a text had made it non-null.
  a->SetFieldValue("Notiz", std::monostate{});
  EXPECT_TRUE(IsNull(a->FieldValue("Notiz")));
  EXPECT_EQ(a->RecordLength(), 66);
}

// The length a text field holds is what a write keeps of a longer text; other fields have none.
TEST_F(VAccessTest, TextFieldLengthIsWhatAWriteKeeps) {
  auto a = Control();
  a->Init();
  const struct {
    const char* field;
    int length;
  } cases[] = {{"Name", 30}, {"notiz", 20}, {"Preis", 0}, {"Nr", 0}, {"Datum", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(a->FieldTextLength(c.field), c.length) << c.field;
    if (c.length == 0) continue;
    // The surplus "yz" differs from the filling, so a cut at the wrong place would show. For Name,
    // 32 characters are written and the first 30 come back, without an error.
    const std::string text(size_t(c.length), 'x');
    a->SetFieldValue(c.field, text + "yz");
    EXPECT_EQ(a->FieldText(c.field), text) << c.field;
  }
}

TEST_F(VAccessTest, TextsGoIntoTypedFields) {
  auto a = Control();
  // Neither Init nor Open has to come before Clear, and no data file is needed to work on the
  // record buffer.
  a->Clear();
  a->SetFieldValue("Preis", std::string("1,95583"));
  // Texts use the decimal comma. The 6-byte real cannot hold 1.95583 exactly, hence the tolerance.
  EXPECT_NEAR(std::get<double>(a->FieldValue("Preis")), 1.95583, 1e-11);
  EXPECT_EQ(a->FieldText("Preis"), "1,95583");  // to the 6-byte real's own precision
  a->SetFieldValue("Aktiv", std::string("True"));
  EXPECT_EQ(a->FieldValue("Aktiv"), TFieldValue(true));
  a->SetFieldValue("Datum", std::string("24.12.2025"));
  int64_t day = 0;
  ASSERT_TRUE(dbconvert::EncodeDayNumber(2025, 12, 24, &day));
  EXPECT_EQ(a->FieldValue("Datum"), TFieldValue(day));
  EXPECT_EQ(a->FieldText("Datum"), "24.12.2025");
  // An input mask left unfilled, only its points and blanks, counts as no date and gives null.
  a->SetFieldValue("Datum", std::string("  .  .  "));
  EXPECT_TRUE(IsNull(a->FieldValue("Datum")));
  a->SetFieldValue("Nr", std::string("2100000"));
  EXPECT_EQ(Nr(*a), 2100000);
  a->SetFieldValue("Nr", std::string(""));
  EXPECT_EQ(Nr(*a), 0);
  // Numbers into a text field in the text form.
  a->SetFieldValue("Name", 12.5);
  EXPECT_EQ(a->FieldText("Name"), "12,5");

  // In the pattern the comma groups and the point marks the decimals, while the result has them
  // the German way round: 1.95583 is rounded to 1,956, and 1234.5 becomes 1.234,500.
  EXPECT_EQ(a->FormatFieldValue("Preis", "#,###0.000"), "1,956");
  a->SetFieldValue("Preis", 1234.5);
  EXPECT_EQ(a->FormatFieldValue("Preis", "#,###0.000"), "1.234,500");
  a->SetFieldValue("Nr", int64_t(7));
  EXPECT_EQ(a->FormatFieldValue("NR", "000"), "007");
  // A number pattern does not act on a text field: "12,5" stays as it is and does not become
  // "12,50".
  EXPECT_EQ(a->FormatFieldValue("Name", "0.00"), "12,5");
}

TEST_F(VAccessTest, TextsInTheDataCodePage) {
  auto a = Control();
  a->Clear();
  a->SetFieldValue("Name", std::string("Müller § €"));
  char bytes[10] = {};
  // Offset 4 is where Name begins, behind the 4 bytes of Nr. The ten characters become ten bytes:
  // ü is 0x81 and § is 0xF5 in code page 850.
  EXPECT_EQ(BufferToVariable(*a, bytes, sizeof bytes, 4), sizeof bytes);
  EXPECT_EQ(std::string(bytes, 10), "M\x81ller \xF5 ?");  // 850 has no euro sign
  // The euro sign is lost when the text is written, so reading gives the question mark back.
  EXPECT_EQ(a->FieldText("Name"), "Müller § ?");

  a->Converter().SetConvertStrings(TConvertStrings::csNoConvert);
  // Without the conversion ü is stored as 0xFC, its byte in the Windows code page, and not as
  // 0x81.
  a->SetFieldValue("Name", std::string("Müller"));
  BufferToVariable(*a, bytes, 2, 4);
  EXPECT_EQ(std::string(bytes, 2), "M\xFC");
}

// Mistakes in the calling code raise, so that they cannot be missed like an unread status. Each
// message has to name the control as well as the mistake.
TEST_F(VAccessTest, ProgrammingErrorsRaise) {
  auto a = Control();
  a->Init();
  struct Case {
    std::function<void()> act;
    const char* says;
  };
  // The limits are tried just outside: fields are numbered 0 to 5 and keys 0 and 1, so 6, -1 and 2
  // are refused. The free-space flag is refused as a file flag because free space is set through
  // SetPercentFreeSpace.
  const Case cases[] = {
      {[&] { a->FieldValue("Gibtsnicht"); }, "no field \"Gibtsnicht\" in Artikel"},
      {[&] { a->SetFieldValue("Gibtsnicht", int64_t(1)); }, "no field \"Gibtsnicht\""},
      {[&] { a->FieldText("Gibtsnicht"); }, "Gibtsnicht"},
      {[&] { a->FieldTextLength("Gibtsnicht"); }, "no field \"Gibtsnicht\""},
      {[&] { a->SetFieldName("Gibtsnicht"); }, "Gibtsnicht"},
      {[&] { a->FieldIndex("Gibtsnicht"); }, "no field \"Gibtsnicht\""},
      {[&] { a->FieldValue(6); }, "no field number 6 in Artikel (it has 6)"},
      {[&] { a->SetFieldIndex(-1); }, "no field number -1"},
      {[&] { a->SetIndexNumber(2); }, "has no key number 2"},
      {[&] { a->SetFileFlag(ff::kFree10, true); }, "file flag 64"},
      {[&] { a->GetEqual(7); }, "7 is not a lock bias"},
  };
  for (const Case& c : cases) {
    const std::string message = MessageOf(c.act);
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_NE(message.find("VA_Artikel"), std::string::npos) << message;
  }

  // A control with nothing set, given one thing more at each step, so that each check meets the
  // next obstacle: no structure, no table name, a table the dictionary does not have, and a folder
  // without a dictionary.
  TVAccess bare;
  EXPECT_NE(MessageOf([&] { bare.FieldValue("Nr"); }).find("not read yet"), std::string::npos);
  EXPECT_NE(MessageOf([&] { bare.FieldIndex("Nr"); }).find("not read yet"), std::string::npos);
  EXPECT_NE(MessageOf([&] { bare.Open(); }).find("no dictionary table name"), std::string::npos);
  bare.SetTableName("Unbekannt");
  bare.SetDdfPath(dir_.Path());
  EXPECT_NE(MessageOf([&] { bare.Init(); }).find("Unbekannt"), std::string::npos);
  bare.SetDdfPath(dir_.Path() + "leer/");
  EXPECT_NE(MessageOf([&] { bare.Open(); }).find("no data dictionary"), std::string::npos);
  // Asking for the count raises nothing when no structure is loaded; it is simply 0.
  EXPECT_EQ(bare.FieldCount(), 0);
}

TEST_F(VAccessTest, RepositionEventAndItsReplacement) {
  auto a = OpenArtikel();
  Add(*a, 10, "Eins");
  Add(*a, 20, "Zwei");
  int first = 0, second = 0;
  TVAccess* sender = nullptr;
  a->OnReposition = [&](TVAccess& s) {
    ++first;
    sender = &s;
  };
  EXPECT_EQ(a->GetFirst(), 0);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(sender, a.get());
  EXPECT_EQ(Seek(*a, 99, &TVAccess::GetEqual), st::kKeyNotFound);
  a->Clear();
  // The blank record goes in with Nr 0, which is still free, so the store succeeds and yet raises
  // no event.
  EXPECT_EQ(a->Insert(), 0);  // neither a failed read, a clear nor a store positions
  EXPECT_EQ(first, 1);

  a->OnReposition = [&](TVAccess&) { ++second; };
  EXPECT_EQ(a->GetLast(), 0);
  // Moving by relative position is a move like any other, so the second handler has counted two by
  // now, and the first stays at one.
  EXPECT_EQ(a->SetRelativePosition(0), 0);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
}

TEST_F(VAccessTest, ValidateEventStopsOrLetsTheStore) {
  auto a = OpenArtikel();
  int asked = 0;
  a->OnValidate = [&](TVAccess&) {
    ++asked;
    return false;
  };
  a->Clear();
  a->SetFieldValue("Nr", int64_t(1));
  // The refusal comes as the control's own status, and nothing reaches the file.
  EXPECT_EQ(a->Insert(), kStatusNotValidated);
  EXPECT_EQ(a->Status(), kStatusNotValidated);
  EXPECT_EQ(a->RecordCount(), 0);

  // The new handler replaces the first one; it may write into the record before it is stored.
  a->OnValidate = [&](TVAccess& s) {
    s.SetFieldValue("Name", std::string("geprüft"));
    return true;
  };
  // The refused store left Nr 1 in the buffer, so the same record can be inserted without entering
  // it again.
  EXPECT_EQ(a->Insert(), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Seek(*a, 1, &TVAccess::GetEqual), 0);
  EXPECT_EQ(a->FieldText("Name"), "geprüft");

  a->OnValidate = [](TVAccess&) { return false; };
  a->SetFieldValue("Name", std::string("nie"));
  // Update asks the handler too. The search after it reads the stored record again, which still
  // has the earlier name.
  EXPECT_EQ(a->Update(), kStatusNotValidated);
  ASSERT_EQ(Seek(*a, 1, &TVAccess::GetEqual), 0);
  EXPECT_EQ(a->FieldText("Name"), "geprüft");
}

TEST_F(VAccessTest, BoundControlsAreTold) {
  // The control is given bare pointers to these two. They are declared before it and so outlive
  // it, which matters because it calls the attached links when it is destroyed.
  struct Recorder : TVAccessLink {
    int changed = 0, destroyed = 0;
    void RecordChanged(TVAccess&) override { ++changed; }
    void AccessDestroyed(TVAccess&) override { ++destroyed; }
  } one, two;
  auto a = OpenArtikel();
  Add(*a, 10, "Eins");
  a->AttachLink(&one);
  // Attaching a link a second time has no effect; otherwise its count below would be doubled.
  a->AttachLink(&one);
  a->AttachLink(&two);
  a->GetFirst();
  a->Clear();
  Seek(*a, 99, &TVAccess::GetEqual);  // the clear in it tells, the failed read does not
  // Three changes: the GetFirst, the Clear, and the Clear inside Seek.
  EXPECT_EQ(one.changed, 3);
  a->DetachLink(&two);
  a->GetFirst();
  EXPECT_EQ(one.changed, 4);
  EXPECT_EQ(two.changed, 3);
  // Destroying the control tells the links still attached; the detached one hears nothing.
  a.reset();
  EXPECT_EQ(one.destroyed, 1);
  EXPECT_EQ(two.destroyed, 0);
}

// Two controls on one file act as two users: a lock held by a stands in the way of b.
TEST_F(VAccessTest, RecordLocksAndUnlock) {
  auto a = OpenArtikel();
  Add(*a, 10, "Eins");
  auto b = Control();
  ASSERT_EQ(b->Open(), 0);
  a->Clear();
  a->SetFieldValue("Nr", int64_t(10));
  ASSERT_EQ(a->GetEqual(op::kBiasSingleNoWait), 0);
  ASSERT_EQ(Seek(*b, 10, &TVAccess::GetEqual), 0);  // a plain read does not wait
  // The buffer still holds 10 from the read before, so this searches for the same record. The
  // no-wait bias gives the answer at once instead of waiting for a to let go.
  EXPECT_EQ(b->GetEqual(op::kBiasSingleNoWait), st::kRecordLocked);
  b->SetFieldValue("Name", std::string("B"));
  // The lock stops a change by b even though b read the record without a lock.
  EXPECT_EQ(b->Update(), st::kRecordLocked);
  EXPECT_EQ(a->Unlock(), 0);
  // The same update goes through without reading again: b kept its place and its changed buffer
  // through the refusals.
  EXPECT_EQ(b->Update(), 0);
}

TEST_F(VAccessTest, PositionRelativePositionAndRecordCount) {
  auto a = OpenArtikel();
  EXPECT_EQ(a->RecordCount(), 0);
  // An empty file has no record to land on, whatever the share.
  EXPECT_EQ(a->SetRelativePosition(5000), st::kEndOfFile);
  for (int nr : {30, 10, 50, 20, 40}) Add(*a, nr, "N" + std::to_string(nr));
  EXPECT_EQ(a->RecordCount(), 5);
  EXPECT_NE(a->Position(), 0u);
  // The share runs from 0 to 10000 along the current key: with five records 5000 is the middle
  // one, 30. Values outside are held to the ends, so -5 gives the first record and 20000 the last.
  const struct {
    int share, nr;
  } cases[] = {{0, 10}, {5000, 30}, {10000, 50}, {-5, 10}, {20000, 50}};
  for (const auto& c : cases) {
    EXPECT_EQ(a->SetRelativePosition(c.share), 0) << c.share;
    EXPECT_EQ(Nr(*a), c.nr) << c.share;
  }
  // The move also sets the currency, so GetNext goes on from 30 to 40.
  a->SetRelativePosition(5000);
  EXPECT_EQ(a->GetNext(), 0);
  EXPECT_EQ(Nr(*a), 40);
}

TEST_F(VAccessTest, CreatesAMissingFileWithItsPageSizeAndFlags) {
  // The first four members are what the control is told; the two expected ones are what the
  // finished file has to report.
  struct Case {
    uint16_t pageSize;
    std::vector<uint16_t> flags;
    int percentFree;
    uint16_t preallocated;
    uint16_t expectedFlags;
    uint16_t expectedAllocation;
  };
  // Free space becomes a flag only from 10 percent up, so 5 leaves none and 20 gives kFree20.
  // Preallocated pages count only together with their flag: the 3 without it ends as 0. A page
  // size of 0 leaves the choice to the control.
  const Case cases[] = {
      {2048, {}, 0, 0, 0, 0},
      {1536, {ff::kDataCompression}, 5, 0, ff::kDataCompression, 0},
      {4096, {ff::kPreallocation}, 0, 10, ff::kPreallocation, 10},
      {1024,
       {ff::kBlankTruncation, ff::kDataCompression},
       20,
       3,
       ff::kBlankTruncation | ff::kDataCompression | ff::kFree20,
       0},
      {512, {ff::kVarRecs}, 30, 0, ff::kVarRecs | ff::kFree30, 0},
      {0, {}, 10, 0, ff::kFree10, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    const std::string path = dir_.Path() + "NEU" + std::to_string(n++) + ".DAT";
    auto a = Control();
    // Keeps Open from going back to the dictionary's location, so that each case gets its own new
    // file.
    a->SetRefreshLocations(false);
    a->SetRequireOpen(true);
    a->SetLocation(path);
    ASSERT_EQ(a->Open(), st::kFileNotFound);
    for (uint16_t flag : c.flags) a->SetFileFlag(flag, true);
    EXPECT_TRUE(c.flags.empty() || a->FileFlag(c.flags[0]));
    a->SetPageSize(c.pageSize);
    a->SetPercentFreeSpace(c.percentFree);
    a->SetPreallocatedPages(c.preallocated);
    // Create only makes the file; with RequireOpen set, the Open after it is needed before a
    // record can be stored.
    ASSERT_EQ(a->Create(), 0);
    ASSERT_EQ(a->Open(), 0);
    Add(*a, 7, "neu");
    EXPECT_EQ(Seek(*a, 7, &TVAccess::GetEqual), 0);
    // Closed before the file's own description is read from disk below.
    a->Close();

    const DataFileSpec info = DataFileSpecOf(path);
    EXPECT_EQ(info.recordLength, 66);
    if (c.pageSize) {
      EXPECT_EQ(info.pageSize, c.pageSize);
    } else {
      // Only the form of a chosen page size is checked, a multiple of 512, and not a particular
      // value.
      EXPECT_TRUE(info.pageSize >= 512 && info.pageSize % 512 == 0) << info.pageSize;
    }
    EXPECT_EQ(info.flags, c.expectedFlags);
    EXPECT_EQ(info.allocation, c.expectedAllocation);
  }
}

TEST_F(VAccessTest, LocationFromTheDictionaryOrAsSet) {
  dir_.CreateDataFile("Artikel");
  auto a = Control();
  a->SetLocation(dir_.Path() + "ANDERS.DAT");
  ASSERT_EQ(a->Open(), 0);  // RefreshLocations: the dictionary's location
  EXPECT_EQ(a->Location(), dir_.Path() + "ARTIKEL.DAT");
  Add(*a, 1, "im Stamm");

  a->SetRefreshLocations(false);
  // The Open above overwrote the location with the dictionary's, so it has to be set again after
  // refreshing is turned off.
  a->SetLocation(dir_.Path() + "ANDERS.DAT");
  EXPECT_EQ(a->Open(), st::kFileNotFound);
  ASSERT_EQ(a->Create(), 0);
  ASSERT_EQ(a->Open(), 0);
  // The record stored before is in the other file, which shows that the control really changed
  // files.
  EXPECT_EQ(a->RecordCount(), 0);
  EXPECT_EQ(a->Location(), dir_.Path() + "ANDERS.DAT");

  // A new table or dictionary closes the control and forgets its structure.
  a->SetTableName("LangText");
  EXPECT_FALSE(a->Active());
  EXPECT_EQ(a->FieldCount(), 0);
  // Reads the new table's structure from the dictionary alone; LangText has no data file here.
  a->Init();
  EXPECT_EQ(a->FieldCount(), 5);
}

TEST_F(VAccessTest, NoteFieldsThroughTheRecordBuffer) {
  // The table's name, too, is found in any case.
  auto a = Control("langtext");
  ASSERT_EQ(a->Open(), st::kFileNotFound);
  ASSERT_EQ(a->Create(), 0);
  ASSERT_EQ(a->Open(), 0);
  const DataFileSpec info = DataFileSpecOf(dir_.Path() + "LTXNEU.DAT");
  EXPECT_EQ(info.recordLength, 20);  // the note field begins the variable part
  EXPECT_TRUE(info.flags & ff::kVarRecs);

  std::string rtf = "{\\rtf1\\ansi ";
  while (rtf.size() < 3900) rtf += "Kabel NYM-J 3x1,5 verlegen. ";
  // The loop overshoots, so the text is cut to exactly 3900 bytes, the most the note can hold.
  rtf.resize(3900);
  const std::string tail = "}Rest";
  // Raw moves copy bytes and do not set T_Len, so the length is entered separately. The record
  // grows with the chunk: 20 fixed bytes and 3900 make 3920, and with the short tail 25.
  auto put = [&](int naechst, const std::string& chunk) {
    a->Clear();
    a->SetFieldValue("Kennung", std::string("M"));
    a->SetFieldValue("Pos_Konto", std::string("4711"));
    a->SetFieldValue("Naechst", int64_t(naechst));
    a->SetFieldValue("T_Len", int64_t(chunk.size()));
    EXPECT_EQ(VariableToBuffer(*a, chunk.data(), chunk.size(), 20), chunk.size());
    EXPECT_EQ(a->RecordLength(), 20 + chunk.size());
    EXPECT_EQ(a->Insert(), 0);
  };
  put(1, rtf);
  put(2, tail);

  a->Clear();
  a->SetFieldValue("Kennung", std::string("M"));
  a->SetFieldValue("Pos_Konto", std::string("4711"));
  a->SetFieldValue("Naechst", int64_t(1));
  ASSERT_EQ(a->GetEqual(), 0);
  std::string got(3900, '\0');
  EXPECT_EQ(std::get<int64_t>(a->FieldValue("T_Len")), 3900);
  EXPECT_EQ(BufferToVariable(*a, got.data(), got.size(), 20), got.size());
  EXPECT_EQ(got, rtf);

  // The shorter record leaves nothing of the longer one in the buffer.
  ASSERT_EQ(a->GetNext(), 0);
  EXPECT_EQ(std::get<int64_t>(a->FieldValue("T_Len")), int64_t(tail.size()));
  // Filled with x first, so the zeros expected behind the five bytes of the tail must have been
  // copied from the buffer.
  got.assign(100, 'x');
  BufferToVariable(*a, got.data(), got.size(), 20);
  EXPECT_EQ(got, tail + std::string(100 - tail.size(), '\0'));
  EXPECT_EQ(a->FieldValue("Text"), TFieldValue(tail));

  // As text the note goes through the data code page, and a shorter text shortens the record.
  a->SetFieldValue("TEXT", std::string("Grüße"));
  // Five characters make five bytes in the data code page, so 20 + 5, although ü and ß take two
  // bytes each in UTF-8.
  EXPECT_EQ(a->RecordLength(), 25);
  char bytes[3] = {};
  // Offset 22 skips the 20 fixed bytes and "Gr", and so begins at ü.
  BufferToVariable(*a, bytes, 3, 22);
  EXPECT_EQ(std::string(bytes, 3), "\x81\xE1\x65");
  EXPECT_EQ(a->Update(), 0);
  // Going to the other record and back makes the text checked next come from the file.
  ASSERT_EQ(a->GetPrevious(), 0);
  ASSERT_EQ(a->GetNext(), 0);
  EXPECT_EQ(a->FieldText("Text"), "Grüße");

  // The moves stop at the end of the buffer.
  const size_t size = a->BufferSize();
  EXPECT_EQ(size, 3920u);
  // Each move returns the bytes really moved: 10 of 100 when only 10 are left, 1 at the last byte,
  // and 0 at the end, behind it or with a null target.
  EXPECT_EQ(BufferToVariable(*a, got.data(), 100, size - 10), 10u);
  EXPECT_EQ(BufferToVariable(*a, got.data(), 100, size), 0u);
  EXPECT_EQ(BufferToVariable(*a, nullptr, 100, 0), 0u);
  EXPECT_EQ(VariableToBuffer(*a, got.data(), 100, size - 1), 1u);
  EXPECT_EQ(VariableToBuffer(*a, got.data(), 100, size + 5), 0u);
}

}  // namespace

// The bytes behind a blank record are zeros whatever filled them before: a long note written as
// text or through VariableToBuffer, a long record read, a write through a pointer to the buffer
// taken long before.
TEST_F(VAccessTest, BlankAndShortRecordsAfterLongOnes) {
  auto a = Control("langtext");
  ASSERT_EQ(a->Create(), 0);
  ASSERT_EQ(a->Open(), 0);
  const TVAccess& view = *a;
  // Counts over the whole buffer and not just the record's length, since leftovers would lie
  // behind the record.
  auto nonZero = [&] {
    return a->BufferSize() -
           size_t(std::count(view.RecordBuffer(), view.RecordBuffer() + view.BufferSize(), 0));
  };
  const std::string longText(3000, 'x');
  const std::string bytes(3500, 'y');

  a->SetFieldValue("Text", longText);
  EXPECT_EQ(a->RecordLength(), 3020);
  a->SetFieldValue("Text", std::string("kurz"));
  EXPECT_EQ(a->RecordLength(), 24);
  // Only the four letters of "kurz" are left: nothing remains of the 3000 characters, and writing
  // the text did not put a length into T_Len.
  EXPECT_EQ(nonZero(), 4u);
  VariableToBuffer(*a, bytes.data(), bytes.size(), 20);
  a->Clear();
  EXPECT_EQ(nonZero(), 0u);
  EXPECT_EQ(a->RecordLength(), 20);

  // A read of a short record after a long one, and a failed read after that.
  auto put = [&](int naechst, const std::string& text) {
    a->Clear();
    a->SetFieldValue("Kennung", std::string("M"));
    a->SetFieldValue("Naechst", int64_t(naechst));
    a->SetFieldValue("Text", text);
    ASSERT_EQ(a->Insert(), 0);
  };
  put(1, longText);
  put(2, "ab");
  ASSERT_EQ(a->GetFirst(), 0);
  EXPECT_EQ(a->RecordLength(), 3020);
  ASSERT_EQ(a->GetNext(), 0);
  EXPECT_EQ(a->FieldText("Text"), "ab");
  // 20 fixed bytes and the two of "ab"; the length follows the record read, not the longest one
  // seen.
  EXPECT_EQ(a->RecordLength(), 22);
  EXPECT_EQ(a->GetNext(), st::kEndOfFile);
  ASSERT_EQ(a->GetFirst(), 0);
  EXPECT_EQ(a->FieldText("Text"), longText);

  // Whoever holds the buffer's address may write at any time.
  uint8_t* record = a->RecordBuffer();
  a->Clear();
  // The pointer was taken before the Clear and is still good. One byte written at the very end
  // makes the record count as long as the whole buffer, and the next Clear must wipe that byte as
  // well.
  record[a->BufferSize() - 1] = 7;
  EXPECT_EQ(a->RecordLength(), a->BufferSize());
  a->Clear();
  EXPECT_EQ(nonZero(), 0u);
}

// A field name is looked up by its text, not by where the text lies.
TEST_F(VAccessTest, ANameAtTheSameAddressIsLookedUpAnew) {
  auto a = Control();
  a->Init();
  // One string object takes different names in turn, and texts this short usually stay in the same
  // storage. A lookup remembered by address would answer 2 for "Name".
  std::string name = "Preis";
  EXPECT_EQ(a->FieldIndex(name), 2);
  name = "Name";
  EXPECT_EQ(a->FieldIndex(name), 1);
  name = "Nirgends";
  // The unknown name must raise even right after a hit, and the failure must not spoil the next
  // lookup.
  EXPECT_NE(MessageOf([&] { a->FieldIndex(name); }), "(nothing raised)");
  name = "PREIS";
  EXPECT_EQ(a->FieldIndex(name), 2);
}
