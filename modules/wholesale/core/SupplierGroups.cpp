/*
 * Group sections are read through a Tloader and written through a Tsaver on the same file and pass
 * phrase. The store caches no section between calls: a method that needs the file opens it through
 * Load, and what Load leaves behind is the flag telling a damaged file from a missing one. Create
 * runs CheckNew before it writes, Delete looks for other groups of the supplier before it touches
 * the box folder, and TakeOver either refreshes the stored names or hands the user's decision back
 * to the caller. TDataBox copies one group's numbers and FTP access when it is constructed and
 * works without the store.
 */
#include "wholesale/core/SupplierGroups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/core/LibHelpers.h"
#include "wholesale/core/UGLSettings.h"

namespace wholesale {

namespace {

const QString kProxy = QStringLiteral("Proxy");
const QString kSettings2 = QStringLiteral("UGL_set2.dat");

// A hook may be left unset; its message is then dropped.
void Tell(const std::function<void(const QString&)>& hook, const QString& text) {
  if (hook) hook(text);
}

// One folder name: no separator, no "." or "..".
bool OneSegment(const QString& s) {
  // The value is appended to the UGL folder. An account such as "70/01" or ".." would lead to a
  // deeper level or out of that folder, and an empty one would name the UGL folder itself.
  return !s.isEmpty() && s != u"." && s != u".." && !s.contains(u'/') && !s.contains(u'\\');
}

}  // namespace

TNewGroupFields FieldsFromSupplier(const T_KRE_Data& supplier) {
  TNewGroupFields f;
  f.Account = f.LiefNr = supplier.LiefNr;
  // An empty field fails the customer number check in CheckNew, so the user has to enter one; a
  // "0" left standing would pass it.
  f.KundenNr = supplier.KundenNr == u"0" ? QString() : supplier.KundenNr;
  f.Name = supplier.Name2.trimmed();
  return f;
}

// The fields are filled even when the result is false: it tells whether FTP is switched on for the
// group, not whether reading worked.
bool ReadFtpData(const Tloader& loader, const QString& group, TFTP_Data& data) {
  auto value = [&](const QString& section, const char* key) {
    return loader.GetSectionValue(section, QLatin1String(key));
  };
  data.Host = value(group, "FTP_Host");
  data.ImportDir = value(group, "FTP_Import");
  data.ExportDir = value(group, "FTP_Export");
  data.User = value(group, "FTP_User");
  data.Pass = value(group, "FTP_Pass");
  data.Port = value(group, "FTP_Port");
  // The flags here are on only for the exact text "1"; an empty text, "01" or "J" leaves them off.
  data.Passive = value(group, "FTP_Passiv") == u'1';
  data.ProxyHost = value(kProxy, "PROXY_Host");
  data.ProxyPort = value(kProxy, "PROXY_Port");
  data.ProxyUser = value(kProxy, "PROXY_User");
  data.ProxyPass = value(kProxy, "PROXY_Pass");
  data.ProxyAuthor = value(kProxy, "PROXY_author") == u'1';
  data.ProxyUse = value(kProxy, "PROXY_use") == u'1';
  data.FtpActive = value(group, "FTP_aktiv") == u'1';
  return data.FtpActive;
}

TGroupStore::TGroupStore(QString uglFolder, QString passPhrase, TGroupHooks hooks)
    : uglFolder_(std::move(uglFolder)),
      passPhrase_(std::move(passPhrase)),
      hooks_(std::move(hooks)) {}

QString TGroupStore::File() const {
  return QDir(uglFolder_).filePath(kSettings2);
}

// An empty result marks an account that cannot be a folder name. CheckNew relies on this, so it
// must not turn into a path.
QString TGroupStore::BoxFolder(const QString& account) const {
  if (!OneSegment(account)) return {};
  return QDir(uglFolder_).filePath(account) + u'/';
}

// There are three outcomes. A missing file gives nothing and counts as readable, a file that is
// there but unusable gives nothing, reports its error and clears readable_, and otherwise the
// loader is returned. Callers that must not take a damaged file for an empty one check readable_
// afterwards.
std::optional<Tloader> TGroupStore::Load() {
  // Set anew on each call, so that an earlier failure does not outlast a repaired file.
  readable_ = true;
  if (!QFileInfo::exists(File())) return std::nullopt;
  Tloader loader(File(), passPhrase_);
  if (!loader.Usable()) {
    readable_ = false;
    Tell(hooks_.Error, loader.Error());
    return std::nullopt;
  }
  return loader;
}

QStringList TGroupStore::Names() {
  QStringList names;
  if (const std::optional<Tloader> loader = Load())
    for (const QString& name : loader->SectionNames())
      if (name != kProxy) names << name;
  return names;
}

// An empty result may mean no group, no file, an unreadable file or an empty value; Readable()
// tells the unreadable file apart.
QString TGroupStore::Value(const QString& group, const QString& key) {
  const std::optional<Tloader> loader = Load();
  return loader && !group.isEmpty() ? loader->GetSectionValue(group, key) : QString();
}

QString TGroupStore::InfoText(const QString& group) {
  const std::optional<Tloader> loader = Load();
  if (!loader) return {};
  auto v = [&](const char* key) { return loader->GetSectionValue(group, QLatin1String(key)); };
  return QStringLiteral("ID : \t") + v("LieferantNr") + QStringLiteral("\nName :\t") +
         v("LieferantName1") + QStringLiteral("\n\t") + v("LieferantName2") +
         QStringLiteral("\n\t") + v("LieferantName3") + QStringLiteral("\n\t") +
         v("LieferantName4") + QStringLiteral("\nKndnr.: \t") + v("KundenNr") +
         QStringLiteral("\nLief.Nr.:\t") + v("LiefNr");
}

std::optional<TGrpData> TGroupStore::GroupOfSupplier(const QString& account) {
  const std::optional<Tloader> loader = Load();
  if (!loader) return std::nullopt;
  for (const QString& name : loader->SectionNames()) {
    if (name == kProxy) continue;
    // Accounts are compared as text: "070001" does not match "70001".
    if (loader->GetSectionValue(name, QStringLiteral("LieferantNr")) == account)
      return TGrpData{name, account};
  }
  return std::nullopt;
}

// The first failed check decides the message, so the user hears of one problem at a time. The
// tests on the arguments come before those that need the file.
QString TGroupStore::CheckNew(const QString& name, const QString& account, const QString& liefNr,
                              const QString& kundenNr) {
  if (name.isEmpty()) return QStringLiteral("Bitte geben Sie den Gruppennamen an.");
  if (account.isEmpty()) return QStringLiteral("Bitte wählen Sie einen Lieferanten aus.");
  if (liefNr.isEmpty())
    return QStringLiteral("Bitte geben Sie eine Lieferanten-Nummer des Lieferanten an.");
  if (kundenNr.isEmpty())
    return QStringLiteral("Bitte geben Sie die Kunden-Nummer beim Lieferanten an.");
  // A bracket or a line break would make the name a section header of its own.
  if (name.contains(u'[') || name.contains(u']') || name.contains(u'\n') || name.contains(u'\r'))
    return QStringLiteral(
        "Der Gruppenname darf weder eckige Klammern noch einen Zeilenumbruch enthalten.");
  // The proxy section is left out of Names(), so the user never sees that the name is taken. A
  // group of this name would write its values among the shared proxy data.
  if (name == kProxy) return QStringLiteral("Diese Gruppe existiert bereits.");
  if (const std::optional<Tloader> loader = Load())
    if (loader->SectionNames().contains(name))
      return QStringLiteral("Diese Gruppe existiert bereits.");
  // Load returns nothing for an unreadable file too, so the duplicate test above proves nothing in
  // that case. The loader is opened again just to fetch its message.
  if (!readable_) return Tloader(File(), passPhrase_).Error();
  if (BoxFolder(account).isEmpty())
    return QStringLiteral("Die Lieferanten-Nummer %1 kann kein Ordnername sein.").arg(account);
  return {};
}

bool TGroupStore::Create(const QString& name, const T_KRE_Data& supplier, const QString& liefNr,
                         const QString& kundenNr) {
  // Checked here as well, whatever the dialog has tested before, because the file may have changed
  // in the meantime.
  const QString error = CheckNew(name, supplier.LiefNr, liefNr, kundenNr);
  if (!error.isEmpty()) {
    Tell(hooks_.Error, error);
    return false;
  }
  Tsaver saver(File(), passPhrase_, true);
  if (!saver.Usable()) {
    Tell(hooks_.Error, saver.Error());
    return false;
  }
  saver.AddSection(name);
  // Two keys are easily mixed up: "LieferantNr" holds the supplier's account, which names the box
  // folder and links groups of one supplier, while "LiefNr" below holds the number handed in as
  // liefNr.
  saver.PutSectionValue(name, QStringLiteral("LieferantNr"), true, supplier.LiefNr);
  saver.PutSectionValue(name, QStringLiteral("LieferantName1"), true, supplier.Name1);
  saver.PutSectionValue(name, QStringLiteral("LieferantName2"), true, supplier.Name2);
  saver.PutSectionValue(name, QStringLiteral("LieferantName3"), true, supplier.Name3);
  saver.PutSectionValue(name, QStringLiteral("LieferantName4"), true, supplier.Name4);
  saver.PutSectionValue(name, QStringLiteral("KundenNr"), true, kundenNr);
  saver.PutSectionValue(name, QStringLiteral("LiefNr"), true, liefNr);
  // CheckNew has already refused accounts for which BoxFolder is empty.
  libframe::ForceFolder(BoxFolder(supplier.LiefNr));
  if (!saver.Save()) {
    Tell(hooks_.Error, saver.Error());
    return false;
  }
  return true;
}

bool TGroupStore::Delete(const QString& group) {
  const std::optional<Tloader> loader = Load();
  // Without readable sections nobody can tell whether another group shares the folder, so nothing
  // is removed. Load has reported the error.
  if (!readable_) return false;
  if (loader) {
    const QString account = loader->GetSectionValue(group, QStringLiteral("LieferantNr"));
    bool shared = false;
    for (const QString& other : loader->SectionNames())
      if (other != group && other != kProxy &&
          loader->GetSectionValue(other, QStringLiteral("LieferantNr")) == account)
        shared = true;
    // An account of digits holds neither a separator nor "..", so the folder below stays one level
    // under the box path.
    if (!shared && libframe::IsDigits(account)) {
      QString box = Tloader(QDir(uglFolder_).filePath(QStringLiteral("UGL_set.dat")), QString())
                        .GetValue(QStringLiteral("BoxPfad"));
      if (box.isEmpty()) box = uglFolder_;
      // path() cuts at the last slash, so the box path has to end in one: "D:/Data/UGL1/" and
      // account 70001 give "D:/Data/UGL1/70001".
      QDir folder(QFileInfo(box).path() + u'/' + account);
      if (folder.exists()) {
        // Only files directly in the folder are removed. A subfolder stays, and rmdir, which takes
        // only empty folders, then fails; the user is told and the section is deleted all the
        // same.
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
          folder.remove(name);
        if (!QDir().rmdir(folder.path()))
          Tell(hooks_.Info, QStringLiteral("Datei-Pfad konnte nicht gelöscht werden!"));
      }
    }
  }
  Tsaver saver(File(), passPhrase_, true);
  if (!saver.Usable()) {
    Tell(hooks_.Error, saver.Error());
    return false;
  }
  saver.DeleteSection(group);
  if (!saver.Save()) {
    Tell(hooks_.Error, saver.Error());
    return false;
  }
  return true;
}

TGroupStore::TTakeOver TGroupStore::TakeOver(const QString& group) {
  const std::optional<Tloader> loader = Load();
  if (!loader) return TTakeOver::NotChosen;
  const QString account = loader->GetSectionValue(group, QStringLiteral("LieferantNr"));
  // A group without an account has no supplier to refresh from and can still be chosen.
  if (account.isEmpty()) return TTakeOver::Chosen;
  const std::optional<T_KRE_Data> kre =
      hooks_.FindSupplier ? hooks_.FindSupplier(account) : std::nullopt;
  // Only the four name lines are refreshed. "KundenNr" and "LiefNr" belong to the group and may
  // differ from the address file.
  if (kre && !kre->LiefNr.isEmpty()) {
    Tsaver saver(File(), passPhrase_, true);
    if (!saver.Usable()) {
      Tell(hooks_.Error, saver.Error());
      return TTakeOver::StayOpen;
    }
    saver.AddSection(group);
    saver.PutSectionValue(group, QStringLiteral("LieferantName1"), true, kre->Name1);
    saver.PutSectionValue(group, QStringLiteral("LieferantName2"), true, kre->Name2);
    saver.PutSectionValue(group, QStringLiteral("LieferantName3"), true, kre->Name3);
    saver.PutSectionValue(group, QStringLiteral("LieferantName4"), true, kre->Name4);
    if (!saver.Save()) {
      Tell(hooks_.Error, saver.Error());
      return TTakeOver::StayOpen;
    }
    return TTakeOver::Chosen;
  }
  // Without the question hook, or after a "no", the group is kept and counts as chosen.
  const bool remove =
      hooks_.AskYesNo &&
      hooks_.AskYesNo(QStringLiteral("Der Lieferant konnte nicht in der Werkora-Datenbank "
                                     "gefunden werden!\nOhne diesen können keinen Bestellungen "
                                     "verwaltet werden!\nSoll diese Gruppe gelöscht werden?"));
  return remove ? TTakeOver::Delete : TTakeOver::Chosen;
}

TDataBox::TDataBox(const TGrpData& group, const QString& uglFolder, const QString& passPhrase,
                   const std::function<void(const QString&)>& info)
    : GroupName(group.GroupName),
      LieferantNr(group.LieferantNr),
      uglFolder_(uglFolder),
      passPhrase_(passPhrase) {
  // FtpData may already be filled when LoadSettings finds one of the numbers missing, so the proxy
  // and the flags are taken back here.
  if (!LoadSettings(info)) {
    FtpData.ProxyHost.clear();
    FtpData.ProxyPort.clear();
    FtpData.ProxyUser.clear();
    FtpData.ProxyPass.clear();
    FtpData.ProxyUse = FtpData.ProxyAuthor = FtpData.FtpActive = false;
  }
}

bool TDataBox::LoadSettings(const std::function<void(const QString&)>& info) {
  if (GroupName.isEmpty()) return false;
  const QString file = QDir(uglFolder_).filePath(kSettings2);
  Tloader loader(file, passPhrase_);
  // A missing file gets no message of its own; the missing numbers below report it.
  if (!loader.Usable() && QFileInfo::exists(file)) Tell(info, loader.Error());
  ReadFtpData(loader, GroupName, FtpData);
  UGL_LiefNr = loader.GetSectionValue(GroupName, QStringLiteral("LiefNr"));
  UGL_KundenNr = loader.GetSectionValue(GroupName, QStringLiteral("KundenNr"));
  if (!UGL_LiefNr.isEmpty() && !UGL_KundenNr.isEmpty()) return true;
  Tell(info, QStringLiteral("Schwerer Fehler :\nDie Kundennummer bzw. Lieferantennummer der "
                            "Gruppe konnte nicht ermittelt werden!\nOhne diese Daten kann die "
                            "UGL nicht arbeiten!\nBitte legen Sie die Gruppe neu an!"));
  return false;
}

QString TDataBox::GetBoxPath() const {
  // The same rule as TGroupStore::BoxFolder, so both name the same folder for one account and UGL
  // folder.
  if (!OneSegment(LieferantNr)) return {};
  return QDir(uglFolder_).filePath(LieferantNr) + u'/';
}

}  // namespace wholesale
