#include "TextModules.h"

#include <memory>
#include <vector>

namespace {

// A text that references modules many times over in several levels grows exponentially; beyond this
// many lines further references stay as they are.
constexpr size_t kMaxLines = 20000;

// The modules a line came from, innermost first; a module met again here would expand forever.
struct Origin {
  QString module;
  std::shared_ptr<const Origin> outer;
};
using OriginPtr = std::shared_ptr<const Origin>;

bool ComesFrom(const OriginPtr& origin, const QString& module) {
  for (const Origin* o = origin.get(); o; o = o->outer.get())
    if (o->module == module) return true;
  return false;
}

// Blanks and control characters count as white space, as in the stored texts.
QString Trimmed(const QString& s) {
  qsizetype begin = 0, end = s.size();
  while (begin < end && s[begin].unicode() <= u' ') ++begin;
  while (end > begin && s[end - 1].unicode() <= u' ') --end;
  return s.mid(begin, end - begin);
}

QString TrimmedRight(const QString& s) {
  qsizetype end = s.size();
  while (end > 0 && s[end - 1].unicode() <= u' ') --end;
  return s.left(end);
}

void ExpandReferences(std::vector<QString>& work, TextModuleAccess& access, bool& changed) {
  std::vector<OriginPtr> origin(work.size());
  for (size_t i = 0; i < work.size(); ++i) {
    if (!work[i].contains(u'#')) continue;
    const QString reference = Trimmed(work[i]).left(64);
    if (reference.size() < 2 || reference[0] != u'#') continue;
    if (work.size() >= kMaxLines) continue;
    access.Clear();
    access.SetFieldValue(QStringLiteral("Kennung"), QStringLiteral("D"));
    access.SetFieldValue(QStringLiteral("Pos_Konto"), reference.mid(1));
    access.SetFieldValue(QStringLiteral("Naechst"), QStringLiteral("1"));
    if (access.GetEqual() != 0) continue;
    // The found record names the module as the table keeps it.
    const QString module = access.FieldValue(QStringLiteral("Pos_Konto"));
    if (ComesFrom(origin[i], module)) continue;
    changed = true;
    const auto from = std::make_shared<const Origin>(Origin{module, origin[i]});
    std::vector<QString> inserted;
    while (access.FieldValue(QStringLiteral("Pos_Konto")) == module &&
           access.FieldValue(QStringLiteral("Kennung")) == QLatin1String("D")) {
      for (int n = 1; n <= 11; ++n)
        inserted.push_back(access.FieldValue(QStringLiteral("Line%1").arg(n)));
      if (work.size() + inserted.size() >= kMaxLines) break;
      if (access.GetNext() != 0) break;
    }
    work.erase(work.begin() + i);
    origin.erase(origin.begin() + i);
    work.insert(work.begin() + i, inserted.begin(), inserted.end());
    origin.insert(origin.begin() + i, inserted.size(), from);
    // Scanning goes on after the first inserted line (or after the deleted one when the module gave
    // nothing), as it always has: a module's first line is never taken as a reference.
    if (inserted.empty()) --i;
  }
}

void ResolvePlaceholders(std::vector<QString>& work, bool& changed) {
  for (size_t j = 0; j < work.size(); ++j) {
    const qsizetype p = work[j].indexOf(u'$');
    if (p < 0) continue;
    qsizetype end = p;
    while (end < work[j].size() && work[j][end] == u'$') ++end;
    work[j].remove(p, end - p);
    for (size_t k = 0; k < work.size(); ++k) {
      QString definition = work[k];
      const qsizetype a = definition.indexOf(u'&');
      const qsizetype d = definition.indexOf(u'$');
      if (a < 0 || d <= a) continue;
      changed = true;
      const QString value = definition.mid(a + 1, d - a - 1);
      definition.remove(a, d - a + 1);
      if (k == j) {
        // Marker and definition in one line: the marker's place moves with the removed definition.
        const qsizetype at = p <= a ? p : (p > d ? p - (d - a + 1) : a);
        definition.insert(at, value);
      } else {
        work[j].insert(p, value);
      }
      if (definition.isEmpty()) {
        work.erase(work.begin() + k);
        if (k <= j) --j;  // the next line is not skipped
      } else {
        work[k] = definition;
      }
      break;
    }
  }
}

}  // namespace

bool ExpandTextModules(QStringList& lines, TextModuleAccess* access) {
  if (!access || lines.isEmpty()) return false;
  std::vector<QString> work(lines.begin(), lines.end());
  bool changed = false;
  ExpandReferences(work, *access, changed);
  ResolvePlaceholders(work, changed);
  if (!changed) return false;
  QString text;
  for (const QString& line : work) text += line + u'\n';
  text = TrimmedRight(text);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(u'\r', u'\n');
  lines = text.isEmpty() ? QStringList() : text.split(u'\n');
  return true;
}
