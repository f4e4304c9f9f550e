// The workstation's printers for the printer-per-layout rows, over a fixed printer source and
// tray reader: the order, the default printer, papers by Windows number and trays numbered
// from 1.
#include <gtest/gtest.h>

#include <map>

#include "report/forms/SystemPrinterCapabilities.h"
#include "report/forms/SystemPrinters.h"

namespace print {
namespace {

class SystemPrinterCapabilitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    printers_.source = [this] { return devices_; };
    devices_ = {
        {QStringLiteral("Zeta"),
         {},
         {},
         false,
         false,
         {{QStringLiteral("A4"), 9}, {QStringLiteral("Eigenes"), 0}, {QStringLiteral("A5"), 11}},
         QStringLiteral("A5")},
        {QStringLiteral("Alpha"),
         {},
         {},
         true,
         false,
         {{QStringLiteral("Letter"), 1}},
         QStringLiteral("Unbekannt")},
        {QStringLiteral("Ohne"), {}, {}, false, false, {}, {}},
    };
    trays_ = {{QStringLiteral("Zeta"),
               {{QStringLiteral("Upper"), QStringLiteral("Oberes Fach")},
                {QStringLiteral("Manual"), QString()},
                {QStringLiteral("Lower"), QStringLiteral("Unteres Fach")}}}};
  }

  TSystemPrinterCapabilities Caps() {
    return TSystemPrinterCapabilities(printers_, [this](const QString& printer) {
      asked_ << printer;
      return trays_[printer];
    });
  }

  TPrinters printers_;
  std::vector<TPrinterDevice> devices_;
  std::map<QString, std::vector<TPrinterTray>> trays_;
  QStringList asked_;
};

TEST_F(SystemPrinterCapabilitiesTest, PrintersInTheSourcesOrderAndTheDefault) {
  const auto caps = Caps();
  EXPECT_EQ(caps.Printers(), (QStringList{"Zeta", "Alpha", "Ohne"}));
  EXPECT_EQ(caps.DefaultPrinter(), QStringLiteral("Alpha"));
  devices_[1].isDefault = false;
  EXPECT_EQ(caps.DefaultPrinter(), QString());
  devices_.clear();
  EXPECT_TRUE(caps.Printers().isEmpty());
}

TEST_F(SystemPrinterCapabilitiesTest, PapersByWindowsNumberAndTraysNumberedFromOne) {
  auto caps = Caps();
  const masterdata::TPrinterCapabilitySet zeta = caps.Capabilities(QStringLiteral("Zeta"));
  EXPECT_EQ(zeta.paperCodes, (std::vector<int>{9, 11}));
  EXPECT_EQ(zeta.currentPaperCode, 11);
  ASSERT_EQ(zeta.trays.size(), 3u);
  EXPECT_EQ(zeta.trays[0].code, 1);
  EXPECT_EQ(zeta.trays[0].name, QStringLiteral("Oberes Fach"));
  EXPECT_EQ(zeta.trays[1].code, 2);
  EXPECT_EQ(zeta.trays[1].name, QStringLiteral("Manual"));  // no text: its keyword
  EXPECT_EQ(zeta.trays[2].code, 3);
  EXPECT_EQ(zeta.trays[2].name, QStringLiteral("Unteres Fach"));

  // A default paper the printer does not list is unknown; no trays is none.
  const masterdata::TPrinterCapabilitySet alpha = caps.Capabilities(QStringLiteral("Alpha"));
  EXPECT_EQ(alpha.paperCodes, std::vector<int>{1});
  EXPECT_EQ(alpha.currentPaperCode, 0);
  EXPECT_TRUE(alpha.trays.empty());

  // Names outside the list, in another case too, have nothing and ask the print system nothing.
  asked_.clear();
  for (const QString& name : {QStringLiteral("zeta"), QStringLiteral("Fehlt"), QString()}) {
    const masterdata::TPrinterCapabilitySet none = caps.Capabilities(name);
    EXPECT_TRUE(none.paperCodes.empty() && none.trays.empty() && none.currentPaperCode == 0)
        << name.toStdString();
  }
  EXPECT_TRUE(asked_.isEmpty());
}

}  // namespace
}  // namespace print
