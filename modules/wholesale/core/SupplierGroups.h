// The supplier groups of "UGL_set2.dat": one section per group tying a supplier of the address
// file (LieferantNr, LieferantName1..4) to the numbers the wholesaler expects (KundenNr, LiefNr)
// and to an FTP access; "Proxy" is the shared proxy, never a group. Groups of one supplier share
// the box folder UGL folder + supplier account + "/".
//
// TGroupStore reads and writes the groups for the choice and creation dialogs; TDataBox is the
// group the exchange window works in. Messages go to the hooks handed in. Caller's thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "wholesale/core/OrderData.h"
#include "wholesale/core/UGLTransfer.h"

namespace wholesale {

class Tloader;

struct TGrpData {
  QString GroupName;
  QString LieferantNr;
  bool IsEmpty() const { return GroupName.isEmpty() && LieferantNr.isEmpty(); }
};

struct TGroupHooks {
  std::function<void(const QString& text)> Info;
  std::function<void(const QString& text)> Error;
  std::function<bool(const QString& text)> AskYesNo;
  // The supplier of an account number; reports a missing one itself.
  std::function<std::optional<T_KRE_Data>(const QString& account)> FindSupplier;
};

// The creation dialog's fields from a chosen supplier.
struct TNewGroupFields {
  QString Account, LiefNr, KundenNr, Name;
};
// Account and supplier number from LiefNr, the customer number ("0" empty), the name from Name2
// without surrounding blanks.
TNewGroupFields FieldsFromSupplier(const T_KRE_Data& supplier);

// The group's FTP access and the shared proxy; the FTP-active flag is returned and kept.
bool ReadFtpData(const Tloader& loader, const QString& group, TFTP_Data& data);

class TGroupStore {
 public:
  TGroupStore(QString uglFolder, QString passPhrase, TGroupHooks hooks);

  QString File() const;
  QString BoxFolder(const QString& account) const;
  // Group names in file order, "Proxy" left out; empty for a missing file. A file that does not
  // decipher is reported and reads as no groups (Readable() false).
  QStringList Names();
  bool Readable() const { return readable_; }
  QString Value(const QString& group, const QString& key);
  // The information panel's text of a group.
  QString InfoText(const QString& group);
  // The first group in file order whose LieferantNr is account.
  std::optional<TGrpData> GroupOfSupplier(const QString& account);

  // The creation dialog's checks in their order; the message, empty when the group may be made.
  QString CheckNew(const QString& name, const QString& account, const QString& liefNr,
                   const QString& kundenNr);
  // Writes the group (after CheckNew) and makes its box folder; false after the message.
  bool Create(const QString& name, const T_KRE_Data& supplier, const QString& liefNr,
              const QString& kundenNr);
  // Removes the section. The box folder is cleared only when no other group names the supplier
  // and its account is one plain path segment of digits. False after the message.
  bool Delete(const QString& group);

  enum class TTakeOver { Chosen, NotChosen, StayOpen, Delete };
  // "Üb&ernehmen": the supplier's current names into the group; a supplier gone from the address
  // file asks once whether the group goes (Delete: the caller runs the deletion).
  TTakeOver TakeOver(const QString& group);

 private:
  std::optional<Tloader> Load();

  QString uglFolder_;
  QString passPhrase_;
  TGroupHooks hooks_;
  bool readable_ = true;
};

// The group the exchange window works in.
class TDataBox {
 public:
  TDataBox() = default;
  TDataBox(const TGrpData& group, const QString& uglFolder, const QString& passPhrase,
           const std::function<void(const QString&)>& info);

  // FTP data, "KundenNr" and "LiefNr" of the group; false (after the message) when one of the
  // two numbers is missing, FTP is then off.
  bool LoadSettings(const std::function<void(const QString&)>& info);
  QString GetName() const { return GroupName; }
  QString GetBoxPath() const;

  QString GroupName, LieferantNr, UGL_KundenNr, UGL_LiefNr;
  TFTP_Data FtpData;

 private:
  QString uglFolder_;
  QString passPhrase_;
};

}  // namespace wholesale
