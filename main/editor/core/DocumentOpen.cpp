#include "editor/core/DocumentOpen.h"

#include <QDateTime>

#include "ControllKeys.h"
#include "ControllTables.h"
#include "LockFiles.h"
#include "VAccess.h"
#include "WKConvertDate.h"
#include "projectdata/core/FieldReads.h"

namespace editor {

int LayoutKindOf(int docKind) {
  // The layout files are numbered in another order than the document kinds.
  switch (docKind) {
    case dtProjekt:
      return 0;
    case dtAngebot:
      return 1;
    case dtAuftrag:
      return 2;
    case dtAbschlagsrechnung:
      return 6;
    case dtTeilRechnung:
      return 4;
    case dtRechnung:
      return 3;
    case dtSchlussrechnung:
      return 7;
    case dtGutschrift:
      return 8;
    default:
      return -1;
  }
}

int CalcLevelOf(int aufEbene) {
  return aufEbene >= 1 && aufEbene <= 3 ? aufEbene : 1;
}

QString TrimmedField(const TVAccess& table, const char* name) {
  return QString::fromStdString(table.FieldText(name)).trimmed();
}

namespace {

using projects::fields::Whole;

}  // namespace

THeadLock LockHeadRecord(TVAccess& fkt, const QString& projectKey, uint32_t projectPos,
                         const TOpenProjectValues& values) {
  THeadLock result;
  const QString key = projectKey.trimmed();
  if (!key.isEmpty() &&
      (key == values.CalcProjectNo.trimmed() || key == values.MeasureProjectNo.trimmed())) {
    result.outcome = THeadOpen::InUse;
    result.projectKey = key;
    return result;
  }
  if (key.isEmpty()) return result;

  fkt.Clear();
  fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(key, 10).toStdString());
  fkt.SetIndexNumber(kHeadKeyByNumber);
  result.status = fkt.GetEqual(kHeadLockBias);
  result.projectKey = key;
  if (result.status == 0 && TrimmedField(fkt, "KEY") != key && projectPos != 0) {
    // The wrong record is locked: free it and lock the chosen one at its position.
    fkt.Unlock();
    fkt.SetPosition(projectPos);
    result.status = fkt.GetDirect(kHeadLockBias);
    if (result.status == 0) result.projectKey = TrimmedField(fkt, "KEY");
  }
  result.outcome = result.status == 0               ? THeadOpen::Locked
                   : result.status == kStatusLocked ? THeadOpen::LockedElsewhere
                                                    : THeadOpen::Failed;
  return result;
}

void TakeOpenedProject(TVAccess& fkt, TOpenProjectValues& values) {
  values.EditorProjectNo = TrimmedField(fkt, "KEY");
  values.PositionStep = Whole(fkt, "POSABSTAND");
  values.TenderedState = Whole(fkt, "AUSGESCHRIEBEN");
  values.ProjectAccount = QString::fromStdString(fkt.FieldText("KONTO"));
  values.CalcLevel = CalcLevelOf(Whole(fkt, "AUFEBENE"));
  if (values.PositionStep <= 0) {
    values.PositionStep = 1;
    fkt.SetFieldValue("POSABSTAND", int64_t(1));
  }
}

bool TakeInvoiceLine(TVAccess& zahl, TVAccess& fkt, int partNo) {
  const QString key = TrimmedField(fkt, "KEY");
  zahl.Clear();
  zahl.SetFieldValue("KZ", std::string("Z"));
  zahl.SetFieldValue("KOMMNR", TControllKeys::LeftJustify(key, 10).toStdString());
  zahl.SetFieldValue("LOSNR",
                     TControllKeys::RightJustify(QString::number(partNo), 2).toStdString());
  zahl.SetIndexNumber(0);
  const bool found = zahl.GetGreaterOrEqual() == 0 && TrimmedField(zahl, "KZ") == u"Z" &&
                     TrimmedField(zahl, "KOMMNR") == key &&
                     TrimmedField(zahl, "LOSNR") == QString::number(partNo);
  if (found) {
    fkt.SetFieldValue("RECHNNR", zahl.FieldText("RECHNNR"));
    TWKConvertDate date;
    try {
      date.SetAsShortString(QString::fromStdString(zahl.FieldText("REDATUM")));
      fkt.SetFieldValue("RECHDATE", date.AsDate());
    } catch (const EConvertError&) {
      // An unreadable line date keeps the stored one.
    }
    return true;
  }
  fkt.SetFieldValue("RECHDATE", TWKConvertDate().AsDate());
  return false;
}

int16_t StoreHeadRecord(TVAccess& fkt, bool isNew, int tendered, const QString& dataPath) {
  fkt.SetFieldValue("AUSGESCHRIEBEN", int64_t(tendered));
  const QString key = TrimmedField(fkt, "KEY");
  fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(key, 10).toStdString());
  const int16_t stored = isNew ? fkt.Insert() : fkt.Update();
  if (stored != 0) return stored;
  if (isNew) DeleteLockFile(dataPath, key);
  fkt.SetIndexNumber(kHeadKeyByNumber);
  return fkt.GetEqual(kHeadLockBias);
}

QString InvoiceNumberOwner(TControllTables& tables, const QString& number) {
  TVAccess tmp("TMP_ERF");
  tmp.SetTableName("FKT_Table");
  if (!tables.OpenTable(kTableProject, tmp)) return QString();
  tmp.Clear();
  tmp.SetFieldValue("RECHNNR", number.toStdString());
  tmp.SetIndexNumber(3);
  QString owner;
  if (tmp.GetEqual() == 0) owner = TrimmedField(tmp, "KEY");
  tmp.Close();
  return owner;
}

QString InUseText(const QString& projectKey) {
  return QStringLiteral("Projekt: ") + projectKey.trimmed() + QStringLiteral(" wird bearbeitet!");
}

QString LockedQuestion(const QString& projectKey) {
  return QStringLiteral("Das Projekt \"") + projectKey.trimmed() +
         QStringLiteral(
             "\" kann nicht geöffnet werden,\r\n"
             "weil es von einem anderen Benutzer/Arbeitsplatz bearbeitet wird.\r\n\r\n"
             "Sie haben die Möglichkeit die Projekteigenschaften aufzurufen.\r\n"
             "Möchten Sie dies jetzt tun?");
}

QString OpenFailedText(const QString& projectKey, int status) {
  return QStringLiteral("Projekt kann nicht geöffnet werden.\r\n\r\nProjekt: ") +
         projectKey.trimmed() + QStringLiteral("\r\nStatus: ") + QString::number(status);
}

QString NewProjectStoreFailedText(int status) {
  return QStringLiteral("Das neue Projekt konnte nicht gespeichert werden.\r\n\r\nStatus: ") +
         QString::number(status);
}

QString ProjectStoreFailedText(int status) {
  return QStringLiteral("Das Projekt konnte nicht gespeichert werden.\r\n\r\nStatus: ") +
         QString::number(status);
}

}  // namespace editor
