// TDM_XML: reads one GAEB DA XML file (the bill of one award, phases 81 to 88) into memory: the
// head blocks as name/value rows and typed records, the OZ breakdown of at most seven levels, and
// one ordered list of every element of the bill that the import takes (MD_Pos). It writes nothing.
//
// What a caller may rely on:
// - LoadFile empties every table first; after a failed load the tables hold what was read
//   before the failure. The tree stays loaded until the next load: LTextPointer, NodeAdr and
//   Pointer are handles into Tree().
// - Every message goes into Messages() as one line. The walk clears them first, so after a
//   successful load they hold only the walk's own (missing "span", part lengths, element errors).
// - A file that cannot be parsed (including the hostile forms TXmlTree refuses), whose root is
//   not "GAEB", without "Award", whose OZ breakdown is longer than 14, has more than seven levels
//   or no level of type "Item", or with a head number that does not convert, is refused: false.
// Main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

#include "gaeb/core/xml/GaebXmlTables.h"
#include "gaeb/core/xml/XmlTree.h"

namespace gaeb::xml {

class TDM_XML {
 public:
  inline static const QString kProduct = QStringLiteral("Quendor");
  inline static const QString kProductVersion = QStringLiteral("v1.0");
  inline static const QString kUnsupportedBreakdown =
      QStringLiteral("Die Gliederung der GAEBXML-Datei wird nicht unterstützt.");

  TDM_XML();

  // Parses the file and fills the tables; title: the window caption to show.
  bool LoadFile(const QString& fileName, QString* title = nullptr);
  // The same over bytes already read (fuzzing, benchmarks).
  bool LoadBytes(const QByteArray& bytes, QString* title = nullptr);

  void SetMessages(QStringList* messages) { messages_ = messages; }
  QStringList* Messages() const { return messages_; }

  const TXmlTree& Tree() const { return tree_; }
  int Phase() const { return phase_; }
  const QString& FileName() const { return fileName_; }

  NameValueTable MD_GAEBInfo, MD_PrjInfo, MD_AwardInfo, MD_OWN, MD_CTR, MD_BoQInfo;
  TTypedRecord PRN_GAEBInfo, PRN_PrjInfo, PRN_AwardInfo, PRN_OWN, PRN_BoQInfo;
  std::vector<PosRow> MD_Pos;

  int LevelCount = 0;
  std::array<Level, kMaxLevels + 1> Levels{};  // 1..7

  // The first level whose Type is "Item"; 0 when none.
  int ItemLevel() const;
  // Composes the OZ of the current row (BuildPosNr).
  void BuildPosNr(int level, const QString& part, const QString& index);

 private:
  bool Load(QString* title);
  void Message(const QString& text);
  void Reset();
  QString Title();
  bool CheckStructure();
  bool ReadHeads();
  bool ReadBlock(Handle block, NameValueTable& table, bool levels);
  bool AddRow(Handle element, NameValueTable& table, bool levels);
  bool FillTyped(const NameValueTable& table, TTypedRecord& record);
  bool CheckOzLength();
  void Walk(Handle element);
  void WalkBill(Handle element);
  Handle HandleElement(Handle element);
  Level* LevelAt(int n) { return n >= 1 && n <= kMaxLevels ? &Levels[size_t(n)] : nullptr; }
  PosRow& AppendRow(Handle element, int16_t kind);
  PosRow* Current() { return MD_Pos.empty() ? nullptr : &MD_Pos.back(); }
  void ReadDescription(Handle description);
  QString LinesOf(Handle element) const;
  QString Decoded(Handle element) const { return ToCodePage(tree_.Value(element)); }

  TXmlTree tree_;
  QStringList* messages_ = nullptr;
  QString fileName_, loadingName_;
  int phase_ = 0;
  int lfdNr_ = 0;
  int category_ = 0;
  int depth_ = 0;
  int subDescrParent_ = 0;
  int descrParent_ = 0;
  bool skipQty_ = false;
  int levelNo_ = 0;
  bool tooManyLevels_ = false;
  QString conversionError_;
};

}  // namespace gaeb::xml
