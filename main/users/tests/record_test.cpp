// The users record byte for byte: where each field lies, how texts are padded and converted, and
// that the layout is the one the users file's dictionary describes.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>

#include "BenRecord.h"
#include "TableSchema.h"

namespace {

// Checks TBenRecord::Pack and Unpack against bytes laid out by hand. Expected() holds the raw
// record and ExpectedRecord() the same data as fields, so the two must be changed together: the
// first test packs the fields, compares the bytes, unpacks them and packs again. The offsets are
// written as plain numbers, so a field that moves in TBenRecord is noticed. The last test holds
// the same layout against the dictionary file.
std::array<uint8_t, TBenRecord::kSize> Expected() {
  std::array<uint8_t, TBenRecord::kSize> b;
  // Texts are padded with blanks, not zeros. Kennwort, bytes 17 to 31, is not set below and so
  // stays blank.
  b.fill(' ');
  const auto put = [&](size_t at, const char* text) {
    // strlen leaves out the closing zero, so the text is followed directly by the blanks.
    std::memcpy(&b[at], text, std::strlen(text));
  };
  b[0] = 3;
  put(1, "B");
  put(2, "M\x81ller");  // "Müller" in code page 850
  put(32, "MU");
  put(42, "24.12.2025");
  put(52, "24.12.2025 08:15:00");
  put(72, "Laser");
  put(92, "B\x81ro");
  // The 200 bytes fill 107 to 306. The field goes on to 361 in blanks, which must not come back as
  // rights.
  for (int i = 0; i < 200; ++i) b[107 + i] = i % 2 ? 200 : 255;
  b[107 + 4] = 100;
  put(362, "Filiale");
  put(372, "3 Zweig");
  b[382] = 255;
  b[383] = 200;
  b[384] = ' ';  // no personnel right
  put(385, "AAECAwQFBgcICQoLDA0ODxAR");
  // The pattern starts with 409 % 7 = 3 and includes zeros, so trimming or padding the reserved
  // bytes would show.
  for (size_t i = 409; i < TBenRecord::kSize; ++i) b[i] = uint8_t(i % 7);
  return b;
}

TBenRecord ExpectedRecord() {
  TBenRecord r;
  r.Firma = 3;
  r.KZ = "B";
  r.Name = QString::fromUtf8("Müller");
  r.Kurzzeichen = "MU";
  r.lDatum = "24.12.2025";
  r.lZeit = "24.12.2025 08:15:00";
  r.Drucker = "Laser";
  r.Gruppe = QString::fromUtf8("Büro");
  for (int i = 0; i < 200; ++i) r.Zk.append(char(i % 2 ? 200 : 255));
  r.Zk[4] = char(100);
  r.LastMandant = "Filiale";
  r.LastFirma = "3 Zweig";
  // The third right is 0 here and a blank in the bytes: Pack and Unpack translate between the two.
  r.Address = {255, 200, 0};
  r.PwHash = "AAECAwQFBgcICQoLDA0ODxAR";
  for (size_t i = 409; i < TBenRecord::kSize; ++i) r.Reserved.append(char(i % 7));
  return r;
}

TEST(BenRecordTest, PacksAndUnpacksEveryFieldAtItsBytes) {
  const auto bytes = Expected();
  std::array<uint8_t, TBenRecord::kSize> packed;
  // A filler that occurs nowhere in the expected bytes shows up any byte that Pack leaves
  // unwritten.
  packed.fill(0xEE);
  ExpectedRecord().Pack(packed.data());
  for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(packed[i], bytes[i]) << "byte " << i;

  const TBenRecord r = TBenRecord::Unpack(bytes.data());
  const TBenRecord e = ExpectedRecord();
  EXPECT_EQ(r.Firma, e.Firma);
  EXPECT_EQ(r.KZ, e.KZ);
  EXPECT_EQ(r.Name, e.Name);
  EXPECT_EQ(r.Kennwort, "");
  EXPECT_EQ(r.Kurzzeichen, e.Kurzzeichen);
  EXPECT_EQ(r.lDatum, e.lDatum);
  EXPECT_EQ(r.lZeit, e.lZeit);
  EXPECT_EQ(r.Drucker, e.Drucker);
  EXPECT_EQ(r.Gruppe, e.Gruppe);
  EXPECT_EQ(r.Zk, e.Zk);
  EXPECT_EQ(r.LastMandant, e.LastMandant);
  EXPECT_EQ(r.LastFirma, e.LastFirma);
  EXPECT_EQ(r.Address, e.Address);
  EXPECT_EQ(r.PwHash, e.PwHash);
  EXPECT_EQ(r.Reserved, e.Reserved);

  std::array<uint8_t, TBenRecord::kSize> again;
  r.Pack(again.data());
  EXPECT_EQ(again, bytes);
}

TEST(BenRecordTest, TextsEndAtZeroBytesAndLongTextsAreCut) {
  std::array<uint8_t, TBenRecord::kSize> b{};  // a cleared record
  std::memcpy(&b[2], "Meier", 5);
  std::memcpy(&b[107], "\xFF\xFF\xC8", 3);
  TBenRecord r = TBenRecord::Unpack(b.data());
  EXPECT_EQ(r.Name, "Meier");
  // The rights end at the first zero byte as well, so 3 of the 255 remain.
  EXPECT_EQ(r.Zk, QByteArray("\xFF\xFF\xC8"));
  EXPECT_EQ(r.Address, (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_TRUE(r.PwHash.isEmpty());

  r.Name = "Sechzehn_Zeichen";  // 16 characters: the field holds 15
  // 300 bytes meet a field of 255: the last one written lies at 107 + 254 = 361.
  r.Zk = QByteArray(300, char(200));
  std::array<uint8_t, TBenRecord::kSize> packed;
  r.Pack(packed.data());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&packed[2]), 15), "Sechzehn_Zeiche");
  EXPECT_EQ(packed[17], ' ');  // Kennwort starts behind it, untouched by the long name
  EXPECT_EQ(packed[107 + 254], 200);
  EXPECT_EQ(packed[362], ' ');  // LastMandant is not overrun by the rights
}

TEST(BenRecordTest, TheDictionaryDescribesTheSameLayout) {
  // The dictionary is found beside the test program, so the working directory does not matter. The
  // link under /proc ties this test to Linux.
  const std::string schemaPath =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "schema/BEN_Table.tbl")
          .string();
  const TableSchema schema = LoadTableSchema(schemaPath);
  EXPECT_EQ(schema.tableName, "BEN_Table");
  EXPECT_EQ(schema.RecordLength(), TBenRecord::kSize);
  struct Field {
    const char* name;
    uint16_t offset, size;
  };
  // The fields join without a gap up to 409 + 53 = 462, the record length. Kennwort and Passwort1
  // are two names for the same 15 bytes.
  const Field fields[] = {{"Firma", 0, 1},        {"KZ", 1, 1},          {"Name", 2, 15},
                          {"Kennwort", 17, 15},   {"Passwort1", 17, 15}, {"Kurzzeichen", 32, 10},
                          {"lDatum", 42, 10},     {"lZeit", 52, 20},     {"Drucker", 72, 20},
                          {"Gruppe", 92, 15},     {"Zk", 107, 255},      {"LastMandant", 362, 10},
                          {"LastFirma", 372, 10}, {"Deb", 382, 1},       {"Kre", 383, 1},
                          {"Per", 384, 1},        {"PwHash1", 385, 24},  {"Dummy1", 409, 53}};
  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    const SchemaField* field = schema.FindField(f.name);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->offset, f.offset);
    EXPECT_EQ(field->size, f.size);
  }
  ASSERT_EQ(schema.keys.size(), 1u);
  ASSERT_EQ(schema.keys[0].segments.size(), 3u);
  // The order of the segments counts: records with the same Firma and KZ lie together in the key,
  // sorted by Name.
  EXPECT_EQ(schema.keys[0].segments[0].field, "Firma");
  EXPECT_EQ(schema.keys[0].segments[1].field, "KZ");
  EXPECT_EQ(schema.keys[0].segments[2].field, "Name");
}

}  // namespace
