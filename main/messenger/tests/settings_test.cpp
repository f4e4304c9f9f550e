// The installation's transport settings: good values reach the messenger, a value that cannot be
// read leaves the default and is named.
#include <gtest/gtest.h>

#include <QMap>

#include "MessengerNet.h"
#include "MessengerSettings.h"
#include "WKMessenger.h"

namespace {

TEST(MessengerSettings, GoodValuesApplyAndBadOnesKeepTheDefault) {
  const struct {
    QMap<QString, QString> ini;
    std::vector<TIPv4Network> networks;
    std::vector<TMessengerPeer> peers;
    std::optional<uint16_t> port;
    QString bind;
    int refused;
  } cases[] = {
      {{}, {}, {}, std::nullopt, "0.0.0.0", 0},
      {{{"AllowedNetworks", "192.168.10.0/24, 10.0.0.5"},
        {"Peers", "127.0.0.1:28100,werkstatt:28100"},
        {"Port", "28100"},
        {"BindAddress", "192.168.10.7"}},
       {{0xC0A80A00u, 24}, {0x0A000005u, 32}},
       {{"127.0.0.1", 28100}, {"werkstatt", 28100}},
       28100,
       "192.168.10.7",
       0},
      // One bad entry refuses the whole list: half a network list would be a different network.
      {{{"AllowedNetworks", "192.168.10.0/24,192.168.300.0/24"},
        {"Peers", "werkstatt"},
        {"Port", "70000"},
        {"BindAddress", "eth0"}},
       {},
       {},
       std::nullopt,
       "0.0.0.0",
       4},
      {{{"AllowedNetworks", " , "}, {"Port", "0"}}, {}, {}, std::nullopt, "0.0.0.0", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringList(c.ini.keys()).join(",").toStdString());
    TWKMessenger messenger(nullptr, QStringLiteral("PC1"), QStringLiteral("Meier"));
    const QStringList refused =
        ApplyMessengerSettings(messenger, [&](const QString& key) { return c.ini.value(key); });
    EXPECT_EQ(refused.size(), c.refused) << refused.join("\n").toStdString();
    for (const QString& line : refused) EXPECT_TRUE(line.startsWith("Messenger: Der Wert \""));
    EXPECT_EQ(messenger.AllowedNetworks(), c.networks);
    EXPECT_EQ(messenger.Peers(), c.peers);
    EXPECT_EQ(messenger.Port(), c.port);
    EXPECT_EQ(messenger.BindAddress(), c.bind);
  }
}

}  // namespace
