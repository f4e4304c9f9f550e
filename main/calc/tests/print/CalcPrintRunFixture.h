// A calculation print run over the print fixture's files: the engine, the firm settings, a
// recording message service, a built-in layout of the area "Positionen" loaded into a form, and
// helpers that drive a run row by row without painting and tell what each row printed.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GetFir_Para.h"
#include "MessageService.h"
#include "calc/print/CalcPrintRun.h"
#include "calc/tests/print/CalcPrintFixture.h"
#include "report/core/DefaultLayoutSets.h"

namespace calc_test {

class CalcPrintRunFixture : public CalcPrintFixture {
 protected:
  void SetUp() override {
    CalcPrintFixture::SetUp();
    auto messages = std::make_unique<RecordingMessageService>();
    messages_ = messages.get();
    SetMessageService(std::move(messages));
    // Multipliers of 1 on every level, so that parts-list values show the prices.
    Fields multipliers;
    for (int k = 1; k <= 5; ++k)
      for (int l = 1; l <= 3; ++l)
        multipliers.push_back({"MULTIPL" + std::to_string(k) + std::to_string(l), 1.0});
    SetProject(multipliers);
    engine_ = std::make_unique<TPos_Kalk>(settings_);
  }
  void TearDown() override { SetMessageService(nullptr); }

  calc::CalcPrintViews Views() {
    return {fkt_.get(), los_.get(), titel_.get(), pos_.get(), postxt_.get(),
            pma_.get(), lma_.get(), mat_.get(),   ptx_.get(), pxn_.get()};
  }

  // A run over project 4711 on level 1 with a fresh copy of the built-in layout.
  std::unique_ptr<calc::CalcPrintRun> MakeRun(const QString& layout, calc::CalcPrintMode mode,
                                              const calc::CalcPrintOptions& options = {}) {
    auto run =
        std::make_unique<calc::CalcPrintRun>(Views(), *engine_, firm_, CurrentMessageService());
    EXPECT_TRUE(run->OpenProject(fkt_->Position(), level_, partialCount_));
    run->mode = mode;
    run->options = options;
    run->askDotted = [this](const QString&) { return dotted_; };
    form_ = std::make_unique<print::TWKLayoutForm>();
    print::PositionLayouts().build(layout, *form_);
    EXPECT_TRUE(run->Prepare(*form_)) << layout.toStdString();
    return run;
  }

  // The caption of the first label of the band with that VarName ("" without one); hidden labels
  // in brackets.
  static QString Caption(const print::TQRBand& band, const QString& varName) {
    for (const print::TQRPrintable* element : band.Elements()) {
      const auto* label = dynamic_cast<const print::TWKCustomLabel*>(element);
      if (!label || label->VarName != varName) continue;
      return label->Visible ? label->Caption.trimmed() : u'[' + label->Caption.trimmed() + u']';
    }
    return {};
  }

  // The band the row installed, nullptr for an empty row.
  static const print::TQRBand* Installed(const calc::CalcPrintRun& run) {
    if (run.Row().role.isEmpty() || !run.Report()) return nullptr;
    for (const print::TQRBand* band : run.Report()->Bands())
      if (band->Hint == run.Row().role) return band;
    return nullptr;
  }

  // What a printing row shows, in short: "L01" a lot, "T1" a title, "P10" a position, "R10" a
  // long text, "S M-1" a parts-list line by its account, "Σ <text> = <amount>" a sum.
  std::string Describe(const calc::CalcPrintRun& run) {
    const QString& role = run.Row().role;
    if (role == calc::roles::kLos) return "L" + Trim(*los_, "LOSNR");
    if (role == calc::roles::kTitel) return "T" + Trim(*titel_, "TITELNR");
    if (role == calc::roles::kPosition) return "P" + Trim(*pos_, "POSNR");
    if (role == calc::roles::kLangtext) return "R" + Trim(*pos_, "POSNR");
    if (role == calc::roles::kStkPosition) return "S " + Trim(*pma_, "Konto");
    if (role == calc::roles::kTitelLosSummary) {
      const print::TQRBand* band = Installed(run);
      return "Σ " + Caption(*band, QStringLiteral("TextZwischensumme")).toStdString() + " = " +
             Caption(*band, QStringLiteral("Zwischensumme")).toStdString();
    }
    return "?" + role.toStdString();
  }

  // Runs to the end: the printing rows described; each row handed to visit first. Stops after
  // 10,000 rows (a run that does not end fails).
  std::vector<std::string> Drive(calc::CalcPrintRun& run,
                                 const std::function<void(calc::CalcPrintRun&)>& visit = {}) {
    std::vector<std::string> rows;
    EXPECT_TRUE(run.StartRun());
    int n = 0;
    while (run.NextRow()) {
      if (++n > 10000) {
        ADD_FAILURE() << "the run does not end";
        break;
      }
      if (visit) visit(run);
      if (!run.Row().role.isEmpty()) rows.push_back(Describe(run));
    }
    return rows;
  }

  static std::string Trim(const TVAccess& view, const char* field) {
    return QString::fromStdString(view.FieldText(field)).trimmed().toStdString();
  }

  RecordingMessageService* messages_ = nullptr;
  std::unique_ptr<TPos_Kalk> engine_;
  TFirmSettings firm_;
  std::unique_ptr<print::TWKLayoutForm> form_;
  int level_ = 1;
  int partialCount_ = 0;
  bool dotted_ = false;
};

}  // namespace calc_test
