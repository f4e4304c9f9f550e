// The ZVEH 01/96 tests' common ground: fixed-column lines written by hand, the files of a delivery
// in a test's data directory, the catalogue views a run works on, and readers of what it wrote.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DataDirFixture.h"
#include "FieldNumbers.h"
#include "TableIds.h"
#include "TextStore.h"
#include "VAccess.h"
#include "import/core/zveh/ZvehRun.h"

namespace zveh_test {

// A line of `width` blanks with each text put at its 1-based column.
inline QString Columns(QChar kind, const std::vector<std::pair<int, QString>>& texts,
                       int width = 128) {
  QString line(width, u' ');
  line[0] = kind;
  for (const auto& [column, text] : texts) line.replace(column - 1, text.size(), text);
  return line;
}

inline QString VLine(const QString& currency, const QString& info1 = QStringLiteral("Leistungen")) {
  return Columns(u'V', {{10, info1},
                        {40, QStringLiteral("Elektro")},
                        {70, QStringLiteral("(c) Fachverband")},
                        {100, currency},
                        {125, QStringLiteral("0101")}});
}

inline QString KLine() {
  return Columns(u'K', {{2, QStringLiteral("4000001000005")},
                        {15, QStringLiteral("Fachverband Nord")},
                        {45, QStringLiteral("4000002000004")},
                        {58, QStringLiteral("Elektro Muster")}});
}

// An H record: code, number, ILN, information text, time in hundredths of a minute, material in
// hundredths.
inline QString HLine(const QString& code, const QString& number, const QString& time,
                     const QString& material, const QString& info = QStringLiteral("Info"),
                     const QString& iln = QStringLiteral("12345")) {
  return Columns(u'H', {{2, code}, {4, number}, {18, iln}, {28, info}, {48, time}, {55, material}},
                 119);
}

struct TextBlock {
  QString kind, lineNo, text;
};
inline QString TLine(const TextBlock& first, const TextBlock& second = {}) {
  return Columns(u'T', {{41, first.kind},
                        {42, first.lineNo},
                        {45, first.text},
                        {85, second.kind},
                        {86, second.lineNo},
                        {89, second.text}});
}

struct RefBlock {
  QString refNr, material;
};
// A C record of number kind `kind` ("1": EAN) with up to five blocks.
inline QString CLine(const QString& kind, const std::vector<RefBlock>& blocks) {
  std::vector<std::pair<int, QString>> texts{{2, kind}};
  for (int i = 0; i < 5; ++i) {
    const int at = 3 + 24 * i;
    if (i < int(blocks.size())) {
      texts.push_back({at, QStringLiteral("1")});
      texts.push_back({at + 1, blocks[size_t(i)].refNr});
      texts.push_back({at + 9, blocks[size_t(i)].material});
    } else {
      texts.push_back({at, QStringLiteral("0")});
    }
  }
  return Columns(u'C', texts);
}

struct Part {
  QString refNr;
  int hundredths = 100;
};
// An M record of the service with up to four parts; empty ones flagged "0".
inline QString MLine(const QString& number, const std::vector<Part>& parts) {
  std::vector<std::pair<int, QString>> texts{{2, number}};
  for (int i = 0; i < 4; ++i) {
    const int at = 45 + 21 * i;
    if (i < int(parts.size())) {
      texts.push_back({at, QStringLiteral("1")});
      texts.push_back({at + 1, parts[size_t(i)].refNr});
      texts.push_back({at + 15, QString::number(parts[size_t(i)].hundredths).rightJustified(6)});
    } else {
      texts.push_back({at, QStringLiteral("0")});
    }
  }
  return Columns(u'M', texts, 134);
}

struct StoredPart {
  QString konto;
  double menge = 0;
  bool operator==(const StoredPart&) const = default;
};

struct StoredService {
  QString key, iln, bezeichn, bez2;
  double zeit1 = 0, netto1 = 0, netto2 = 0, ep = 0;
};

// A data directory with the five catalogue files open.
class ZvehFiles : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    lei_ = Open(kTableService, "LEI_Table");
    ltx_ = Open(kTableLongText, "LTX_Table");
    lxn_ = Open(kTableLongTextRich, "LTX_Neu_Table");
    mat_ = Open(kTableMaterial, "MAT_Table");
    lma_ = Open(kTableServiceParts, "LMA_Table");
  }
  void TearDown() override {
    lei_.reset();
    ltx_.reset();
    lxn_.reset();
    mat_.reset();
    lma_.reset();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Open(TableId table, const std::string& name) {
    auto view = View(name);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  // The file in the root folder, the lines ended by CR LF, in the DOS code page.
  QString WriteFile(const QString& name, const QStringList& lines) {
    const QString path = Root() + name;
    QFile file(path);
    QByteArray bytes;
    for (const QString& line : lines) bytes += line.toLatin1() + "\r\n";
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    return path;
  }

  void AddMaterial(const QString& number, const QString& ean, double einkauf,
                   int preisEinheit = 1) {
    mat_->Clear();
    mat_->SetFieldValue("M_Konto", number.toStdString());
    if (!ean.isEmpty()) mat_->SetFieldValue("EAN", ean.toStdString());
    mat_->SetFieldValue("Bezeichn", ("Material " + number).toStdString());
    mat_->SetFieldValue("Einkauf", einkauf);
    mat_->SetFieldValue("PreisEinheit", int64_t(preisEinheit));
    ASSERT_EQ(mat_->Insert(), 0);
  }

  void AddService(const QString& number, const QString& key = {}) {
    lei_->Clear();
    lei_->SetFieldValue("L_Konto", number.toStdString());
    lei_->SetFieldValue("Key", key.toStdString());
    lei_->SetFieldValue("Bezeichn", std::string("alt"));
    ASSERT_EQ(lei_->Insert(), 0);
  }

  std::optional<StoredService> Service(const QString& number) {
    lei_->SetIndexNumber(0);
    lei_->Clear();
    lei_->SetFieldValue("L_Konto", number.toStdString());
    if (lei_->GetEqual() != 0) return std::nullopt;
    const auto text = [this](const char* f) { return QString::fromStdString(lei_->FieldText(f)); };
    const auto number_ = [this](const char* f) { return controll::NumberOf(*lei_, f); };
    return StoredService{text("Key"),      text("ILN"),       text("Bezeichn"),  text("Bez2"),
                         number_("Zeit1"), number_("Netto1"), number_("Netto2"), number_("EP")};
  }

  // The plain lines of the service's long text in LTX.
  QStringList LongText(const QString& number) {
    QStringList lines;
    TextStore::ReadLines(*ltx_, TextStore::OwnerOf(*ltx_, QStringLiteral("S"), {}, {}, number, {}),
                         lines);
    return lines;
  }

  // The records of the service's long text in LXN.
  int RichTextRecords(const QString& number) {
    int records = 0;
    lxn_->SetIndexNumber(0);
    lxn_->Clear();
    lxn_->SetFieldValue("kennung", std::string("S"));
    lxn_->SetFieldValue("Pos_konto", number.toStdString());
    lxn_->SetFieldValue("Naechst", int64_t(0));
    for (int16_t s = lxn_->GetGreaterOrEqual(); s == 0; s = lxn_->GetNext()) {
      if (lxn_->FieldText("kennung") != "S" ||
          QString::fromStdString(lxn_->FieldText("Pos_konto")).trimmed() != number)
        break;
      ++records;
    }
    return records;
  }

  std::vector<StoredPart> Parts(const QString& number) {
    std::vector<StoredPart> parts;
    lma_->SetIndexNumber(0);
    lma_->Clear();
    lma_->SetFieldValue("Kennung", std::string("S"));
    lma_->SetFieldValue("Pos_konto", number.toStdString());
    lma_->SetFieldValue("Naechst", int64_t(0));
    for (int16_t s = lma_->GetGreaterOrEqual(); s == 0; s = lma_->GetNext()) {
      if (lma_->FieldText("Kennung") != "S" ||
          QString::fromStdString(lma_->FieldText("Pos_konto")).trimmed() != number)
        break;
      parts.push_back({QString::fromStdString(lma_->FieldText("Konto")).trimmed(),
                       controll::NumberOf(*lma_, "Menge1")});
    }
    return parts;
  }

  // The firm a run takes: 60 per hour, prices not per unit, no copper.
  static zveh::TZvehFirm Firm() {
    zveh::TZvehFirm firm;
    firm.Lohnsatz = 60;
    firm.Settings.Kupferinkl = false;
    firm.Settings.Mit_PreisEinh = false;
    firm.Settings.DEL1 = 0;
    return firm;
  }

  zveh::TZvehRunFiles Files() const {
    return {lei_.get(), ltx_.get(), lxn_.get(), mat_.get(), lma_.get()};
  }

  std::unique_ptr<TVAccess> lei_, ltx_, lxn_, mat_, lma_;
};

}  // namespace zveh_test
