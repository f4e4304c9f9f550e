// The dimension texts of an ELDANORM 96 take-over: the T records kept in memory, indexed by text
// number in file order, and the D groups of an article, stored as the article's long text (LTX,
// kind "M", key the article number) and as the dimension texts (DTX, key the text number).
//
// What a caller may rely on:
// - A D group is the run of consecutive D records of one reference; it belongs to the article
//   written last before its first D record (the caller passes that number in), never to an
//   article read later.
// - A group is stored when the next group begins and when Finish is called (the end of the
//   input); a cancelled run calls neither.
// - A group's dimension text of a text number is taken once per group, from the T lines read so
//   far; a text number named again in the group replaces it, so no text is stored twice.
// - An article's long text is replaced only by a group that has lines for it; the T lines found
//   for a text number replace its stored dimension text (unless this run stored the same lines
//   under that number already).
// - The texts go through the run's DatanormTexts (no supplier prefix on the keys); failures come
//   back as notices.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "import/core/eldanorm/EldanormRecords.h"

class TVAccess;

namespace dnorm {
class DatanormTexts;
}

namespace elda {

class TEldaDimensions {
 public:
  // stored, when given, tells of an article number that its material is known to be on file, so
  // that it need not be looked up.
  TEldaDimensions(dnorm::DatanormTexts& texts, TVAccess& mat, bool replacePlaceholders,
                  bool canDelete, std::function<void(const QString&)> notice,
                  std::function<bool(const QString&)> stored = {});

  // Lese_TSatz.
  void AddT(const TEldaT& t);
  // Lese_DSatz: lastWritten is the article written last (the pending one is written before).
  void AddD(const TEldaD& d, const QString& lastWritten);
  // The end of the input: the open group stored.
  void Finish();

  int TLineCount() const { return int(tLines_.size()); }
  // The T lines of a text number, in file order.
  QList<int> LinesOf(const QString& textNr) const { return byNumber_.value(textNr); }

  // The values of a placeholder text: each text before a "$", up to the last "$".
  static QStringList Values(const QString& text);
  // Fills the runs of "$" of the two lines with values, in order; the first empty value ends.
  static void FillPlaceholders(const QStringList& values, QString& line1, QString& line2);

 private:
  struct Group {
    bool open = false;
    QString key;
    QString article;
    QString textNr;
    QStringList longText;
    std::vector<std::pair<QString, QStringList>> dimensions;  // text number, lines
  };
  void Store();
  void CollectDimension(const QStringList& values);

  dnorm::DatanormTexts& texts_;
  TVAccess& mat_;
  bool replace_;
  bool canDelete_;
  std::function<void(const QString&)> notice_;
  std::function<bool(const QString&)> stored_;
  std::vector<TEldaT> tLines_;
  QHash<QString, QList<int>> byNumber_;
  QHash<QString, QStringList> storedDimensions_;  // the DTX texts this run wrote, as written
  Group group_;
};

}  // namespace elda
