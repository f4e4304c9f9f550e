#include "import/core/datanorm/DatanormArticleHandler.h"

#include <QDate>
#include <memory>
#include <optional>

#include "ControllArithmetic.h"
#include "VAccess.h"
#include "import/core/datanorm/DatanormGroups.h"
#include "import/core/datanorm/DatanormNumbers.h"
#include "import/core/datanorm/DatanormPSatz.h"
#include "import/core/datanorm/DatanormServices.h"

namespace dnorm {

DatanormARecord ARecordOf(const TDatanormA& a) {
  return {.VerarbKz = a.VerarbKz,
          .ArtikelNr = a.ArtikelNr,
          .OrigArtikelNr = a.OrigArtikelNr,
          .Kurztext1 = a.Kurztext1,
          .Kurztext2 = a.Kurztext2,
          .PreisKz = a.PreisKz,
          .PreisEinheit = a.PreisEinheit,
          .Mengeneinheit = a.Mengeneinheit,
          .Preis = a.Preis,
          .Rabattgruppe = a.Rabattgruppe,
          .Hauptwarengruppe = a.Hauptwarengruppe,
          .LangtextNr = a.LangtextNr};
}

DatanormBRecord BRecordOf(const TDatanormB& b) {
  return {.VerarbKz = b.VerarbKz,
          .ArtikelNr = b.ArtikelNr,
          .Matchcode = b.Matchcode,
          .AltArtikelNr = b.AltArtikelNr,
          .MetallKz = b.MetallKz,
          .MetallBasis = b.MetallBasis,
          .MetallGewicht = b.MetallGewicht,
          .EAN = b.EAN,
          .Warengruppe = b.Warengruppe};
}

DatanormCRecord CRecordOf(const TDatanormC& c) {
  return {.VerarbKz = c.VerarbKz,
          .Leistungskennung = c.Leistungskennung,
          .ArtikelNr = c.ArtikelNr,
          .Zeiteinheit = c.Zeiteinheit,
          .Zeit = c.Zeit};
}

DatanormDRecord DRecordOf(const TDatanormD& d) {
  return {.VerarbKz = d.VerarbKz,
          .ArtikelNr = d.ArtikelNr,
          .TextKz1 = d.TextKz1,
          .TextNr1 = d.TextNr1,
          .Zeile1 = d.Zeile1,
          .TextKz2 = d.TextKz2,
          .TextNr2 = d.TextNr2,
          .Zeile2 = d.Zeile2};
}

DatanormZRecord ZRecordOf(const TDatanormZ& z) {
  return {.ArtikelNr = z.ArtikelNr,
          .OrigArtikelNr = z.OrigArtikelNr,
          .ZArt = z.ZArt,
          .Z6 = z.Z6,
          .Z7 = z.Z7,
          .Z8 = z.Z8,
          .Z9 = z.Z9,
          .Z10 = z.Z10,
          .Z11 = z.Z11,
          .Z12 = z.Z12,
          .Z13 = z.Z13,
          .Z14 = z.Z14};
}

namespace {

// The hosts of both take-overs: the worker's group views and the run's notices.
class RunHost final : public DatanormMaterialHost, public DatanormZHost {
 public:
  RunHost(TDatanormRunContext& run, TDatanormGroups* groups) : run_(run), groups_(groups) {}

  std::optional<DatanormDiscountGroup> FindDiscountGroup(const QString& code) override {
    if (!groups_) return std::nullopt;
    const TDiscountGroupFound found = groups_->FindDiscountGroup(code);
    if (!found.found) return std::nullopt;
    return DatanormDiscountGroup{found.rabKennung, found.multi};
  }
  bool IsProductGroupAssigned(const QString& mainGroup) override {
    return groups_ && groups_->IsProductGroupAssigned(mainGroup);
  }
  void EngineRefused(const QString& table, const QString& articleNo, int16_t status) override {
    run_.Refused(table, articleNo, status);
  }
  void Notice(const QString& line) override { run_.Notice(line); }
  void ShowCopperValues(double, double, double) override {}
  void ClearTakeOverList() override {}

 private:
  TDatanormRunContext& run_;
  TDatanormGroups* groups_;
};

DatanormMaterialSettings RunSettings(DatanormMaterialSettings settings,
                                     const TDatanormRunContext& run) {
  settings.LiefNr = run.LiefNr;
  settings.CB_nurLT = run.Options.CB_nurLT;
  settings.CBLT = run.Options.CBLT;
  settings.CBMatAnz = run.Options.CBMatAnz;
  settings.CBLiefKZ = run.Options.CBLiefKZ;
  settings.ValdrunFrage = run.Reader.ValdrunFrage;
  settings.Valdrungruppen = run.Valdrungruppen;
  return settings;
}

DatanormZSettings ZSettings(const DatanormMaterialSettings& settings,
                            const TControllArithmetic& controll) {
  DatanormZSettings z;
  z.LiefNr = settings.LiefNr;
  z.CopperQuote = controll.FirmSettings().DEL1.value_or(0);
  z.CBRab = settings.CBRab;
  z.CBReiss = settings.CBReiss;
  return z;
}

// The run's flags handed to a take-over step and back, and the D handlers' reading on.
class StepHandler : public TDatanormArticleHandler {
 protected:
  // The supplier's marker in front of its numbers, with "Lieferantenkennzeichen ".
  static QString Marker(const TDatanormRunContext& run) {
    return run.Options.CBLiefKZ ? run.LiefKennzeichen.trimmed().left(1) : QString();
  }
  // The reference file is kept for this run while "Stückliste ändern" is on.
  static bool ReferenzAktiv(const TDatanormRunContext& run) {
    return run.Options.CBStkAendern && run.Views.ref;
  }

  // Records the take-over has written in this run.
  virtual int Written() const = 0;

  // Runs a take-over step with the run's flags and hands them back. The record in hand is
  // consumed by the run already; only a line a D handler read on and left stays waiting.
  template <typename Step>
  void Call(TDatanormRunContext& run, Step step) {
    DatanormZFlags flags{true, run.State.SatzOffen, run.State.NeuAusAenderung};
    readOn_ = false;
    step(flags);
    run.State.SatzOffen = flags.SatzOffen;
    run.State.NeuAusAenderung = flags.NeuAusAenderung;
    // The run shows its progress by the records written.
    run.State.Zaehler = Written();
    run.Reader.SatzGelesen = readOn_ && flags.SatzGelesen && !run.State.EingabeEnde;
  }

  NextDatanormLine Next(TDatanormRunContext& run) {
    return [this, &run](char& kind, DatanormDRecord& record) {
      if (run.ReadNext()) return false;
      readOn_ = true;
      kind = char(run.Reader.Satzart.toLatin1());
      if (kind == 'D') record = DRecordOf(run.Reader.Satz.D);
      return true;
    };
  }

 private:
  bool readOn_ = false;
};

class MaterialHandler final : public StepHandler {
 public:
  MaterialHandler(TDatanormRunContext& run, const DatanormMaterialSettings& settings,
                  const TControllArithmetic& controll, MessageService& messages)
      : groups_(run.Views.war && run.Views.rab
                    ? std::make_unique<TDatanormGroups>(*run.Views.war, *run.Views.rab, messages)
                    : nullptr),
        host_(run, groups_.get()),
        materials_(*run.Views.mat, run.Views.lip, run.Texts, controll, host_,
                   RunSettings(settings, run)),
        z_(*run.Views.mat, run.Views.lip, controll, host_,
           ZSettings(materials_.Settings(), controll)),
        controll_(controll),
        psatzHost_(run, groups_.get()) {
    if (groups_) groups_->SetSupplier(run.LiefNr);
  }

  // What the material buffer holds: the run compares it with each record's article.
  QString BufferArticle() const override { return materials_.BufferArticle(); }

  bool Neuanlage(TDatanormRunContext& run) override {
    const DatanormARecord a = ARecordOf(run.Reader.Satz.A);
    Call(run, [&](DatanormZFlags& f) { materials_.MAT_Neuanlage(a, f); });
    return materials_.SkippedArticle().isEmpty();
  }
  bool Aendern(TDatanormRunContext& run) override {
    const DatanormARecord a = ARecordOf(run.Reader.Satz.A);
    Call(run, [&](DatanormZFlags& f) { materials_.MAT_Aendern(a, f); });
    return materials_.SkippedArticle().isEmpty();
  }
  void Loeschen(TDatanormRunContext& run) override {
    const DatanormARecord a = ARecordOf(run.Reader.Satz.A);
    Call(run, [&](DatanormZFlags& f) { materials_.MAT_Loeschen(a, f); });
  }
  bool NurLangtext(TDatanormRunContext& run) override {
    const DatanormARecord a = ARecordOf(run.Reader.Satz.A);
    Call(run, [&](DatanormZFlags& f) { materials_.MAT_NurLangtext(a, f); });
    return materials_.SkippedArticle().isEmpty();
  }
  void BSatzNeu(TDatanormRunContext& run) override {
    const DatanormBRecord b = BRecordOf(run.Reader.Satz.B);
    Call(run, [&](DatanormZFlags& f) { materials_.MAT_BSatzNeu(b, f); });
  }
  void BSatzAendern(TDatanormRunContext& run) override {
    const DatanormBRecord b = BRecordOf(run.Reader.Satz.B);
    Call(run, [&](DatanormZFlags& f) { materials_.MAT_BSatzAendern(b, f); });
  }
  void CSatz(TDatanormRunContext& run) override {
    const DatanormCRecord c = CRecordOf(run.Reader.Satz.C);
    Call(run, [&](DatanormZFlags& f) { materials_.MAT_CSatz(c, f); });
  }
  void DSatz(TDatanormRunContext& run) override {
    const DatanormDRecord d = DRecordOf(run.Reader.Satz.D);
    Call(run, [&](DatanormZFlags& f) { materials_.MAT_DSatz(d, true, Next(run), f); });
  }
  void DSatzAendern(TDatanormRunContext& run) override {
    const DatanormDRecord d = DRecordOf(run.Reader.Satz.D);
    Call(run, [&](DatanormZFlags& f) { materials_.MAT_DSatzAendern(d, Next(run), f); });
  }
  void ZSatzNeu(TDatanormRunContext& run) override {
    const DatanormZRecord z = ZRecordOf(run.Reader.Satz.Z);
    materials_.BufferChanged();
    Call(run, [&](DatanormZFlags& f) { z_.ZSatz_Neu(z, f); });
  }
  void ZSatzAendern(TDatanormRunContext& run) override {
    const DatanormZRecord z = ZRecordOf(run.Reader.Satz.Z);
    // The change records of an article the filter skipped are passed over.
    if (!materials_.SkippedArticle().isEmpty() &&
        z.ArtikelNr.trimmed() == materials_.SkippedArticle())
      return;
    materials_.BufferChanged();
    Call(run, [&](DatanormZFlags& f) { z_.ZSatz_Aendern(z, f); });
  }
  int16_t Speichern(TDatanormRunContext& run) override {
    Call(run, [&](DatanormZFlags& f) { materials_.MAT_Speichern(f); });
    // MAT_Speichern has named its refusals through the host.
    return 0;
  }
  QStringList Anzeigen() const override {
    const DatanormMaterialDisplay d = materials_.MAT_Anzeigen();
    return {d.M_Konto,      d.Key,     d.Bezeichn, d.Bez2,    d.Einheit,
            d.PreisEinheit, d.Verkauf, d.Rabatt1,  d.Rabatt2, d.Einkauf};
  }
  void NummerAendern(TDatanormRunContext& run) override {
    // The article assembled under the old number is written before it is renumbered.
    if (run.State.SatzOffen) Speichern(run);
    TDatanormA& a = run.Reader.Satz.A;
    const TNumberChange change{a.ArtikelNr, a.Kurztext1, Marker(run), ReferenzAktiv(run)};
    const TDatanormRunFiles& v = run.Views;
    int16_t opened = 0;
    if (!lookup_ && v.mat) lookup_ = OpenSecondView(*v.mat, opened);
    if (opened != 0 || !v.lag || !v.ltx) {
      run.Notice(NumberChangeRefusal(change.ArtikelNr, change.Kurztext1) +
                 QStringLiteral(" (Lager- oder Langtextdatei nicht geöffnet%1)")
                     .arg(opened ? QStringLiteral(", Status %1").arg(opened) : QString()));
      lookup_.reset();
    } else {
      const TNumberChangeResult r = ChangeMaterialNumber(
          {v.mat, lookup_.get(), v.lag, v.lip, v.ltx, v.lxn, v.ref, nullptr, nullptr}, change);
      if (r.Ok() && !change.Kennzeichen.isEmpty()) a.Kurztext1 = r.newNumber;
      if (r.referenceEntries > 0) run.State.StuecklistenAenderung = true;
      if (!r.notice.isEmpty()) run.Notice(r.notice);
    }
    run.Reader.SatzGelesen = false;
    run.State.SatzOffen = false;
  }
  void PSatz(TDatanormRunContext& run) override {
    if (run.State.SatzOffen) Speichern(run);
    if (!psatz_)
      psatz_ = std::make_unique<TDatanormPSatz>(*run.Views.mat, run.Views.lip, controll_,
                                                psatzHost_, PSatzSettings(run));
    TPSatzRecord record;
    for (size_t i = 0; i < record.size(); ++i) {
      const TDatanormPreis& p = run.Reader.Satz.P.Artikel[i];
      record[i] = {p.ArtikelNr, p.PreisKz, p.Preis,     p.RabattKz1, p.Rabatt1,
                   p.RabattKz2, p.Rabatt2, p.RabattKz3, p.Rabatt3};
    }
    psatz_->MAT_PSatz(record);
    run.Reader.SatzGelesen = false;
  }

 private:
  int Written() const override { return materials_.Zaehler(); }

  TPSatzSettings PSatzSettings(const TDatanormRunContext& run) const {
    const DatanormMaterialSettings& m = materials_.Settings();
    TPSatzSettings s;
    s.LiefNr = run.LiefNr;
    s.Kennzeichen = Marker(run);
    s.keepSupplierPrices = m.firm.keepSupplierPrices && run.Views.lip;
    s.CBPRB = run.Options.CBPRB;
    s.RGBerMerk = run.Options.RGBerMerk;
    s.CBMFestPr = run.Options.CBMFestPr;
    s.CBPreisRueck = run.Options.CBPreisRueck;
    s.today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    s.todayShort = m.today;
    return s;
  }

  // The P records' questions to the run: the worker's discount groups and its notices.
  class PSatzHost final : public TPSatzHost {
   public:
    PSatzHost(TDatanormRunContext& run, TDatanormGroups* groups) : run_(run), groups_(groups) {}
    TDiscountGroupFound FindDiscountGroup(const QString& code) override {
      return groups_ ? groups_->FindDiscountGroup(code) : TDiscountGroupFound{};
    }
    void EngineRefused(const QString& table, const QString& articleNo, int16_t status) override {
      run_.Refused(table, articleNo, status);
    }

   private:
    TDatanormRunContext& run_;
    TDatanormGroups* groups_;
  };

  std::unique_ptr<TDatanormGroups> groups_;
  RunHost host_;
  TDatanormMaterials materials_;
  TDatanormZRecords z_;
  const TControllArithmetic& controll_;
  PSatzHost psatzHost_;
  std::unique_ptr<TDatanormPSatz> psatz_;
  std::unique_ptr<TVAccess> lookup_;  // a second view on the worker's material file
};

// Services: no supplier prices, no discount groups, no Z or P records.
class ServiceHandler final : public StepHandler {
 public:
  ServiceHandler(TDatanormRunContext& run, const DatanormMaterialSettings& settings,
                 MessageService& messages)
      : groups_(run.Views.war && run.Views.rab
                    ? std::make_unique<TDatanormGroups>(*run.Views.war, *run.Views.rab, messages)
                    : nullptr),
        host_(run, groups_.get()),
        services_(*run.Views.lei, run.Texts, host_, RunSettings(settings, run)) {
    if (groups_) groups_->SetSupplier(run.LiefNr);
  }

  QString BufferArticle() const override { return services_.BufferArticle(); }

  bool Neuanlage(TDatanormRunContext& run) override {
    const DatanormARecord a = ARecordOf(run.Reader.Satz.A);
    Call(run, [&](DatanormZFlags& f) { services_.LEI_Neuanlage(a, f); });
    return services_.SkippedArticle().isEmpty();
  }
  bool Aendern(TDatanormRunContext& run) override {
    const DatanormARecord a = ARecordOf(run.Reader.Satz.A);
    Call(run, [&](DatanormZFlags& f) { services_.LEI_Aendern(a, f); });
    return true;
  }
  void Loeschen(TDatanormRunContext& run) override {
    const DatanormARecord a = ARecordOf(run.Reader.Satz.A);
    Call(run, [&](DatanormZFlags& f) { services_.LEI_Loeschen(a, f); });
  }
  bool NurLangtext(TDatanormRunContext& run) override {
    const DatanormARecord a = ARecordOf(run.Reader.Satz.A);
    Call(run, [&](DatanormZFlags& f) { services_.LEI_NurLangtext(a, f); });
    return services_.SkippedArticle().isEmpty();
  }
  void BSatzNeu(TDatanormRunContext& run) override {
    const DatanormBRecord b = BRecordOf(run.Reader.Satz.B);
    Call(run, [&](DatanormZFlags& f) { services_.LEI_BSatzNeu(b, f); });
  }
  void BSatzAendern(TDatanormRunContext& run) override {
    const DatanormBRecord b = BRecordOf(run.Reader.Satz.B);
    Call(run, [&](DatanormZFlags& f) { services_.LEI_BSatzAendern(b, f); });
  }
  void CSatz(TDatanormRunContext& run) override {
    const DatanormCRecord c = CRecordOf(run.Reader.Satz.C);
    Call(run, [&](DatanormZFlags& f) { services_.LEI_CSatz(c, f); });
  }
  void DSatz(TDatanormRunContext& run) override {
    const DatanormDRecord d = DRecordOf(run.Reader.Satz.D);
    Call(run, [&](DatanormZFlags& f) { services_.LEI_DSatz(d, true, Next(run), f); });
  }
  void DSatzAendern(TDatanormRunContext& run) override {
    const DatanormDRecord d = DRecordOf(run.Reader.Satz.D);
    Call(run, [&](DatanormZFlags& f) { services_.LEI_DSatzAendern(d, Next(run), f); });
  }
  // The dispatch gives services no Z records.
  void ZSatzNeu(TDatanormRunContext&) override {}
  void ZSatzAendern(TDatanormRunContext&) override {}
  int16_t Speichern(TDatanormRunContext& run) override {
    Call(run, [&](DatanormZFlags& f) { services_.LEI_Speichern(f); });
    // LEI_Speichern has named its refusals through the host.
    return 0;
  }
  QStringList Anzeigen() const override { return services_.LEI_Anzeigen(); }
  // LEI_NummerAendern: the service with its long texts and its parts list.
  void NummerAendern(TDatanormRunContext& run) override {
    // The service assembled under the old number is written before it is renumbered.
    if (run.State.SatzOffen) Speichern(run);
    TDatanormA& a = run.Reader.Satz.A;
    const TNumberChange change{a.ArtikelNr, a.Kurztext1, Marker(run), ReferenzAktiv(run)};
    const TDatanormRunFiles& v = run.Views;
    if (!v.lma || !v.ltx) {
      run.Notice(NumberChangeRefusal(change.ArtikelNr, change.Kurztext1) +
                 QStringLiteral(" (Stücklisten- oder Langtextdatei nicht geöffnet)"));
    } else {
      const TNumberChangeResult r = ChangeServiceNumber(
          {nullptr, nullptr, nullptr, nullptr, v.ltx, v.lxn, v.ref, v.lei, v.lma}, change);
      if (r.Ok() && !change.Kennzeichen.isEmpty()) a.Kurztext1 = r.newNumber;
      if (r.referenceEntries > 0) run.State.StuecklistenAenderung = true;
      if (!r.notice.isEmpty()) run.Notice(r.notice);
    }
    run.Reader.SatzGelesen = false;
    run.State.SatzOffen = false;
  }

 private:
  int Written() const override { return services_.Zaehler(); }

  std::unique_ptr<TDatanormGroups> groups_;
  RunHost host_;
  TDatanormServices services_;
};

}  // namespace

TDatanormHandlerFactory ServiceHandlerFactory(DatanormMaterialSettings settings,
                                              MessageService& messages) {
  return [settings = std::move(settings),
          &messages](TDatanormRunContext& run) -> std::unique_ptr<TDatanormArticleHandler> {
    if (!run.Views.lei) return nullptr;
    return std::make_unique<ServiceHandler>(run, settings, messages);
  };
}

TDatanormHandlerFactory MaterialHandlerFactory(DatanormMaterialSettings settings,
                                               const TControllArithmetic& controll,
                                               MessageService& messages) {
  return [settings = std::move(settings), &controll,
          &messages](TDatanormRunContext& run) -> std::unique_ptr<TDatanormArticleHandler> {
    if (!run.Views.mat) return nullptr;
    return std::make_unique<MaterialHandler>(run, settings, controll, messages);
  };
}

}  // namespace dnorm
