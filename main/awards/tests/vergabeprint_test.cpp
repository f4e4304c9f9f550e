// The tender print window: the print mode of the chosen layout (the LMFGS boxes, the warning for
// a name that gives none) and the options saved per user by the panel's double click.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "awards/forms/VergabePrint.h"
#include "awards/tests/TenderPrintFiles.h"
#include "report/core/WKGetReport.h"
#include "report/forms/WKGetReportPanel.h"

namespace awards_test {
namespace {

// Runs the print window on the tender files of the base fixture. The user settings are led into
// the test's root folder, so saved options are written and found there.
class VergabePrintTest : public TenderPrintFiles {
 protected:
  void SetUp() override {
    TenderPrintFiles::SetUp();
    // The environment is taken as a copy, so the changed folder counts only after it is set back.
    TControllEnvironment environment = controll_.Environment();
    environment.UserSettingsDir = Root();
    controll_.SetEnvironment(environment);
  }
  std::unique_ptr<awards::TVergabePrint> Window(const QString& user) {
    awards::TVergabePrintServices services;
    services.Controll = &controll_;
    services.Output = &output_;
    // The name is captured by value, because the window calls this after Window has returned and
    // its parameter may be gone.
    services.LoginUserName = [user] { return user; };
    auto window = std::make_unique<awards::TVergabePrint>(services);
    window->Prepare(head_, QStringLiteral("K500"), QStringLiteral("Vergabe"), 0, {}, {});
    window->show();
    return window;
  }
  static QCheckBox* Box(QWidget& window, const char* name) {
    return window.findChild<QCheckBox*>(QLatin1String(name));
  }
  // Picks the layout by its place in the chooser's list and then loads it, as a choice in the
  // panel would. The function returns void because the ASSERT macros leave it with a plain return.
  static void Load(QWidget& window, const QString& layout) {
    auto* chooser = window.findChild<print::TWKGetReportPanel*>(QStringLiteral("WKGetReport1"));
    ASSERT_TRUE(chooser);
    print::TWKGetReport& get = chooser->Chooser();
    const qsizetype index = get.FileList().Items().indexOf(layout);
    ASSERT_GE(index, 0) << get.FileList().Items().join(u',').toStdString();
    get.FileList().SetItemIndex(int(index));
    get.LoadSelectedLayout();
  }
};

TEST_F(VergabePrintTest, TheLayoutsNameSetsTheModeAndTheCostKindBoxes) {
  // This layout has to exist before the window is made, so that Load finds it in the list.
  Layout(QStringLiteral("Liste.FVG"), [](print::TWKLayoutForm&) {});
  auto window = Window(QStringLiteral("meier"));
  struct Case {
    const QString layout;
    bool enabled, checked, warned;
  };
  const Case cases[] = {
      {kRequestLayout, true, true, false},
      {kConfirmationLayout, false, false, false},
      // Any other name warns and disables the boxes without unticking them.
      {QStringLiteral("Liste.FVG"), false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout.toStdString());
    messages_->Clear();
    // Both boxes are enabled and ticked before each load, so the result comes from this layout
    // alone and not from the case before. For "Liste.FVG" the tick that remains is the one set
    // here.
    for (const char* name : {"LMCheckBox", "LMFGSCheckBox"}) {
      Box(*window, name)->setEnabled(true);
      Box(*window, name)->setChecked(true);
    }
    Load(*window, c.layout);
    for (const char* name : {"LMCheckBox", "LMFGSCheckBox"}) {
      EXPECT_EQ(Box(*window, name)->isEnabled(), c.enabled) << name;
      EXPECT_EQ(Box(*window, name)->isChecked(), c.checked) << name;
    }
    // Only the start of the last message is compared; the list was emptied above, so an earlier
    // warning cannot count.
    const bool warned = !messages_->Messages().empty() &&
                        messages_->Messages().back().text.startsWith(
                            QString::fromUtf8("Achtung: Korrektes Formular für Ausschreibung"));
    EXPECT_EQ(warned, c.warned);
  }
}

TEST_F(VergabePrintTest, SavedOptionsComeBackForTheirUserOnly) {
  {
    // This window lives only inside the block. The next one for the same user is a new object, so
    // its ticks can come only from the saved options.
    auto window = Window(QStringLiteral("meier"));
    Box(*window, "LangtextBox")->setChecked(true);
    Box(*window, "TitelVorschubBox")->setChecked(true);
    // "Titelvorschub" brings "Losvorschub" with it.
    EXPECT_TRUE(Box(*window, "LosVorschubBox")->isChecked());
    window->Panel1DblClick();
  }
  auto meier = Window(QStringLiteral("meier"));
  EXPECT_TRUE(Box(*meier, "LangtextBox")->isChecked());
  EXPECT_TRUE(Box(*meier, "LosVorschubBox")->isChecked());
  // A user without saved options gets the defaults: the short text ticked, the long text and
  // "Losvorschub" not.
  auto schulz = Window(QStringLiteral("schulz"));
  EXPECT_FALSE(Box(*schulz, "LangtextBox")->isChecked());
  EXPECT_FALSE(Box(*schulz, "LosVorschubBox")->isChecked());
  EXPECT_TRUE(Box(*schulz, "KurztextBox")->isChecked());
}

TEST_F(VergabePrintTest, APressPrintsThroughTheChosenLayout) {
  Example();
  Head(125, 19);
  auto window = Window(QStringLiteral("meier"));
  Load(*window, kConfirmationLayout);
  // With a file set on the run, the print goes straight into it and adds nothing to runs_.
  window->Run().SetOutputPdf(Root() + QStringLiteral("tender.pdf"));
  window->TButtonPrintClick();
  EXPECT_EQ(window->Run().Mode(), 'L');
  EXPECT_TRUE(print_test::PdfWords(Root() + QStringLiteral("tender.pdf"))
                  .join(u' ')
                  .contains(QString::fromUtf8("Bestätigung der Ausschreibung")));
  window->TButtonPreviewClick();
  // Two presses but one recorded run: only the preview went through the output service.
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_TRUE(runs_.back().preview);
  EXPECT_EQ(window->Run().ReportTitle(), QStringLiteral("Ausschreibung A-2026-1"));
}

}  // namespace
}  // namespace awards_test
