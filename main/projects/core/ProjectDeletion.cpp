#include "projects/core/ProjectDeletion.h"

#include <array>
#include <exception>
#include <utility>

#include "BTRVTables.h"
#include "Controll.h"
#include "DM_Btrieve.h"
#include "GetFir_Para.h"
#include "UserRegistry.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/core/ServiceLog.h"

namespace projects {

namespace st = btrieve::status;

namespace {

constexpr int kProjectKey = 6;

constexpr int kRecentCount = 4;
const QString kRecentSubKey = QStringLiteral("WRDOC\\Documents");
const QString kFreeRecent = QStringLiteral("...");

// A table whose records of a project are found through a key that begins with the number.
struct CompanionDef {
  TableId table;
  const char* ddfTable;
  const char* stem;  // named in the log
  int key;
  const char* field;
};

// The order in which a project's records go; the text view shares the chain file with the
// positions view and finds nothing left there, but a record written meanwhile goes with it.
constexpr std::array<CompanionDef, 9> kCompanions{{
    {kTablePosition, "POS_Table", "LTP", 0, "KOMMNR"},
    {kTableMeasurement, "MAS_Table", "MAS", 0, "KOMMNR"},
    {kTableMeasurementResult, "MASP_Table", "MUF", 1, "KOMMNR"},
    {kTableMeasurementHead, "MASB_Table", "AUF", 0, "KOMMNR"},
    {kTablePositionParts, "PMA_Table", "PMA", 0, "KommNr"},
    {kTablePositionText, "PTX_Table", "PTX", 0, "KommNr"},
    {kTablePositionLines, "POS_TXT_Table", "LTP", 0, "KOMMNR"},
    {kTablePositionTextRich, "PTX_Neu_Table", "PXN", 0, "KommNr"},
    {kTablePriceEnquiry, "PAF_Table", "PAF", 0, "ProjektNr"},
}};

using fields::Trimmed;

}  // namespace

bool RemoveRecentProject(const QString& number) {
  UserRegistry registry(kRecentSubKey);
  const QString wanted = number.trimmed();
  QStringList kept;
  for (int i = 1; i <= kRecentCount; ++i) {
    const QString entry = registry.ReadString(QStringLiteral("D%1").arg(i));
    if (entry.left(10).trimmed() != wanted) kept << entry;
  }
  while (kept.size() < kRecentCount) kept << kFreeRecent;
  for (int i = 1; i <= kRecentCount; ++i)
    registry.WriteString(QStringLiteral("D%1").arg(i), kept[i - 1]);
  return registry.Flush();
}

struct ProjectDeletion::Impl {
  Impl(TForm_Controll& c, TDM_Btrieve& dm, DefineTable define, const ProjectDeletionSink& s)
      : controll(c), dataModule(dm), defineTable(std::move(define)), sink(s) {}

  // Deletes the project whose record is current and locked in the project view; true when every
  // record of it is gone.
  bool DeleteProject(const QString& number);
  // Deletes the records of the project that a key beginning with the number reaches in view,
  // from the first at or after keyValue while the trimmed field equals the number; at most one
  // record when once. 0, or the status that ended the loop.
  int16_t DeleteByKey(TVAccess& view, int key, const char* field, const std::string& keyValue,
                      const QString& number, bool once = false);
  int16_t DeleteExtendedAddress(const QString& number);
  int16_t DeletePayments(const QString& number);
  bool OpenPayments();
  void ClosePayments();

  void Log(const QString& line) const {
    if (sink.Log) sink.Log(line);
  }
  void Pump() const {
    if (sink.ProcessEvents) sink.ProcessEvents();
  }
  // A table whose loop ended on a failure: the log names the table and the status.
  void LogFailure(const QString& number, const char* stem, int16_t status) const {
    Log(QStringLiteral("Projekt %1: Löschen in %2 nicht möglich (Code %3)!")
            .arg(QuotedProjectNumber(number), QString::fromLatin1(stem))
            .arg(status));
  }

  TForm_Controll& controll;
  TDM_Btrieve& dataModule;
  DefineTable defineTable;
  const ProjectDeletionSink& sink;  // the owner's
  TVAccess project{"FKT_R"};
  std::array<TVAccess, kCompanions.size()> companions{
      TVAccess("POS_R"),   TVAccess("MAS_R"),  TVAccess("MASP_R"),
      TVAccess("MASB_R"),  TVAccess("PMA_R"),  TVAccess("PTX_R"),
      TVAccess("POSTX_R"), TVAccess("PTXN_R"), TVAccess("PAF_R")};
  TVAccess gaeb{"GAE_R"};
  TVAccess terms{"ZBD_R"};
  TVAccess extended{"rADR"};
  TBTRVTable payments;
};

int16_t ProjectDeletion::Impl::DeleteByKey(TVAccess& view, int key, const char* field,
                                           const std::string& keyValue, const QString& number,
                                           bool once) {
  if (!view.Active()) return st::kFileNotOpen;
  view.Clear();
  view.SetIndexNumber(key);
  view.SetFieldValue(field, keyValue);
  // One seek, then the key is walked: after a delete the cursor stands between the neighbours, so
  // the next read reaches the record that followed the deleted one.
  for (int16_t read = view.GetGreaterOrEqual();; read = view.GetNext()) {
    if (read == st::kEndOfFile || read == st::kKeyNotFound) return st::kSuccess;
    if (read != st::kSuccess) return read;
    if (Trimmed(view, field) != number) return st::kSuccess;
    if (const int16_t deleted = view.Delete(); deleted != st::kSuccess) return deleted;
    Pump();
    if (once) return st::kSuccess;
  }
}

int16_t ProjectDeletion::Impl::DeleteExtendedAddress(const QString& number) {
  TVAccess& x = extended;
  if (!x.Active()) return st::kFileNotOpen;
  x.Clear();
  x.SetIndexNumber(0);
  x.SetFieldValue("Konto", number.toStdString());
  x.SetFieldValue("KZ", std::string("P"));
  x.SetFieldValue("Index", int64_t(controll.Firm().Settings.FibuMandant != 0
                                       ? controll.Firm().Settings.FibuMandant
                                       : 1));
  const int16_t read = x.GetEqual();
  if (read == st::kKeyNotFound) return st::kSuccess;
  if (read != st::kSuccess) return read;
  return x.Delete();
}

int16_t ProjectDeletion::Impl::DeletePayments(const QString& number) {
  if (!payments.Active()) return st::kFileNotOpen;
  // The payments file's first key begins with KommNr: the project's payments are the records
  // from its number on whose stored number is exactly it, never a pattern.
  TStatusErrorEvent kept = std::exchange(payments.OnStatusError,
                                         [](TBTRVTable*, int16_t, bool& raise) { raise = false; });
  int16_t status = st::kSuccess;
  // The engine's status of a request that raised; -1 when the layer itself refused it.
  const auto failed = [this] { return payments.Status() != st::kSuccess ? payments.Status() : -1; };
  const std::string key = ProjectKey(number).toStdString();
  try {
    for (;;) {
      if (!payments.FindNearest({key})) {
        const int16_t read = payments.Status();
        if (read != st::kEndOfFile && read != st::kKeyNotFound) status = read;
        break;
      }
      if (QString::fromStdString(payments.FieldByName("KommNr")->AsString()).trimmed() != number)
        break;
      try {
        payments.Delete();
      } catch (const std::exception&) {
        status = int16_t(failed());
        break;
      }
      Pump();
    }
  } catch (const std::exception&) {
    if (status == st::kSuccess) status = int16_t(failed());
  }
  payments.OnStatusError = std::move(kept);
  return status;
}

bool ProjectDeletion::Impl::OpenPayments() {
  if (payments.Active()) return true;
  try {
    if (payments.FieldDefs().Count() == 0 && defineTable) defineTable("ZAD_Table", payments);
    payments.SetTableName("WR_ZAD_1.DAT");
    payments.SetIndexName("ZAD_Invoice");
    return dataModule.OpenTable(kTablePaymentReceived, payments);
  } catch (const std::exception& e) {
    Log(QStringLiteral("WR_ZAD: %1").arg(QString::fromStdString(e.what())));
    return false;
  }
}

void ProjectDeletion::Impl::ClosePayments() {
  try {
    if (payments.Active()) payments.Close();
  } catch (const std::exception&) {
  }
}

bool ProjectDeletion::Impl::DeleteProject(const QString& number) {
  if (sink.Action) sink.Action(QStringLiteral("Lösche Projekt ") + number + QStringLiteral(" ..."));
  if (!RemoveRecentProject(number))
    Log(QStringLiteral("Projekt %1: Liste der zuletzt geöffneten Projekte nicht geschrieben!")
            .arg(QuotedProjectNumber(number)));

  bool complete = true;
  const auto check = [&](const char* stem, int16_t status) {
    if (status == st::kSuccess) return;
    LogFailure(number, stem, status);
    complete = false;
  };
  const std::string key = ProjectKey(number).toStdString();
  for (size_t i = 0; i < kCompanions.size(); ++i) {
    const CompanionDef& c = kCompanions[i];
    check(c.stem, DeleteByKey(companions[i], c.key, c.field, key, number));
  }
  // GAEB data and payment terms are keyed by the number as the project record stores it.
  const std::string stored = project.FieldText("KEY");
  check("GAE", DeleteByKey(gaeb, 0, "KommNr", stored, number, true));
  check("ZBD", DeleteByKey(terms, 0, "KommNr", stored, number));
  check("ADL", DeleteExtendedAddress(number));
  check("ZAD", DeletePayments(number));

  if (!complete) {
    project.Unlock();
    Log(QStringLiteral("Projekt %1: Projekt nicht gelöscht, bitte Löschvorgang wiederholen.")
            .arg(QuotedProjectNumber(number)));
    return false;
  }
  if (const int16_t status = project.Delete(); status != st::kSuccess) {
    project.Unlock();
    LogFailure(number, "FKT", status);
    return false;
  }
  return true;
}

ProjectDeletion::ProjectDeletion(TForm_Controll& controll, TDM_Btrieve& dataModule,
                                 DefineTable defineTable)
    : d_(std::make_unique<Impl>(controll, dataModule, std::move(defineTable), sink)) {
  d_->project.SetTableName("FKT_Table");
  for (size_t i = 0; i < kCompanions.size(); ++i)
    d_->companions[i].SetTableName(kCompanions[i].ddfTable);
  d_->gaeb.SetTableName("GAE_Table");
  d_->terms.SetTableName("ZBD_Table");
  // The payment terms are stored without code-page conversion.
  d_->terms.Converter().SetConvertStrings(TConvertStrings::csNoConvert);
  d_->extended.SetTableName("ADR_Table");
}

ProjectDeletion::~ProjectDeletion() {
  d_->ClosePayments();
  for (TVAccess& view : d_->companions)
    if (view.Active()) view.Close();
  for (TVAccess* view : {&d_->project, &d_->gaeb, &d_->terms, &d_->extended})
    if (view->Active()) view->Close();
}

bool ProjectDeletion::Open() {
  bool ok = d_->controll.OpenTable(kTableProject, d_->project);
  for (size_t i = 0; i < kCompanions.size(); ++i)
    ok = d_->controll.OpenTable(kCompanions[i].table, d_->companions[i]) && ok;
  ok = d_->controll.OpenTable(kTableGaeb, d_->gaeb) && ok;
  ok = d_->controll.OpenTable(kTablePaymentTerms, d_->terms) && ok;
  ok = d_->controll.OpenTable(kTableAddress, d_->extended) && ok;
  return ok;
}

ProjectDeletionResult ProjectDeletion::Run(const QStringList& selection,
                                           ProjectDeletionQuestions& questions) {
  Impl& d = *d_;
  if (sink.ClearLog) sink.ClearLog();
  d.Log(QStringLiteral("Projektlöschung begonnen um: ") + ServiceLogStamp());
  // Without the payments file every project keeps its record (its payments cannot go).
  d.OpenPayments();
  if (sink.Action) sink.Action(QStringLiteral("Löschvorgang initialisieren..."));

  ProjectDeletionResult result;
  if (questions.ConfirmSelection(selection)) {
    const int total = int(selection.size());
    if (sink.Progress) sink.Progress(0, total);
    TVAccess& p = d.project;
    p.SetIndexNumber(kProjectKey);
    for (int i = 0; i < total; ++i) {
      const QString number = selection[i].trimmed();
      if (sink.Progress) sink.Progress(i + 1, total);
      p.Clear();
      p.SetIndexNumber(kProjectKey);
      p.SetFieldValue("KEY", ProjectKey(number).toStdString());
      const int16_t status =
          p.Active() ? p.GetEqual(btrieve::op::kBiasSingleNoWait) : st::kFileNotOpen;
      if (status == st::kRecordLocked) {
        d.Log(QStringLiteral("Projekt %1: Bereits im Zugriff!").arg(QuotedProjectNumber(number)));
        continue;
      }
      if (status != st::kSuccess) {
        d.Log(QStringLiteral("Projekt %1: Bearbeitung nicht möglich (Code %2)!")
                  .arg(QuotedProjectNumber(number))
                  .arg(status));
        continue;
      }
      if (Trimmed(p, "KEY") != number) {
        p.Unlock();
        continue;
      }
      // One transaction for the project's deletes: the engine stores them at once instead of one
      // by one. It is committed however the project ends, so that what went before a failure
      // stays gone and a later run finishes the rest.
      TVAccessTransaction transaction;
      transaction.Begin();
      const bool deleted = d.DeleteProject(number);
      if (const int16_t committed = transaction.Commit(); committed != st::kSuccess) {
        d.Log(QStringLiteral("Projekt %1: Bearbeitung nicht möglich (Code %2)!")
                  .arg(QuotedProjectNumber(number))
                  .arg(committed));
        continue;
      }
      if (deleted) ++result.deleted;
    }
  }

  d.Log(QStringLiteral("Projektlöschung beendet um: ") + ServiceLogStamp());
  result.summary = result.deleted > 0
                       ? QString::number(result.deleted) + QStringLiteral(" Projekt(e) gelöscht.")
                       : QStringLiteral("Es wurden keine Projekte gelöscht.");
  d.ClosePayments();
  return result;
}

}  // namespace projects
