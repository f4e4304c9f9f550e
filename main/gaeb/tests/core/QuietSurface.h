// A surface that shows nothing and answers every question Yes, for runs without a window: the
// benchmarks and the fuzz targets. A warning or an error goes to onProblem when it is set.
#pragma once

#include <functional>

#include "gaeb/core/GaebSurface.h"

namespace gaeb_test {

class QuietSurface : public gaeb::TGaebSurface {
 public:
  void ClearTree() override {}
  gaeb::NodeId AddRootNode(const QString&) override { return 1; }
  gaeb::NodeId AddChildNode(const QString&, gaeb::NodeId, uint32_t, const QString&) override {
    return 2;
  }
  void ExpandNode(gaeb::NodeId) override {}
  void ShowExchangeKind(const QString&) override {}
  void ShowProjectField(const QString&, const QString&) override {}
  void SetInfoText(const QStringList&) override {}
  void ShowDetails(const gaeb::DetailFields&) override {}
  void ShowLongText(const QStringList&) override {}
  void ShowPositionsPage() override {}
  void UntickOption(const QString&) override {}
  void SetProgress(int) override {}
  void ProcessEvents() override {}
  void Information(const QString&) override {}
  void Warning(const QString& text) override {
    if (onProblem) onProblem(text);
  }
  void Error(const QString& text) override {
    if (onProblem) onProblem(text);
  }
  bool AskYesNo(const QString&) override { return true; }
  bool WarnYesNo(const QString&) override { return true; }
  QString ChooseSaveFile(const QString&, const QString&, const QString&, const QString&) override {
    return {};
  }
  void AddHintLine(const QString&) override {}
  void ShowHints() override {}

  std::function<void(const QString&)> onProblem;
};

}  // namespace gaeb_test
