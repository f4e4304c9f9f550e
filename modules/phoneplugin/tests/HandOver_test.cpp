// The hand-over end to end: the address window's receiver in receive mode, its info file read,
// one frame of the merged entries sent to the socket it names; a stale info file is reported.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "EventWait.h"
#include "masterdata/forms/PhoneDirectoryReceiver.h"
#include "phoneplugin/core/Uebergabe.h"
#include "phoneplugin/core/Verzeichnis.h"

using namespace phoneplugin;

namespace {

std::optional<TInfoDatei> ReadInfo(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return ParseInfoFile(file.readAll());
}

TEST(HandOverTest, TheReceiverGetsOneFrameOfTheMergedEntries) {
  QTemporaryDir root;
  masterdata::TPhoneDirectoryReceiver receiver(root.path().toStdString());
  std::vector<masterdata::TPhoneDirectoryAddress> received;
  receiver.OnAddressReceived = [&](const masterdata::TPhoneDirectoryAddress& a) {
    received.push_back(a);
  };
  ASSERT_TRUE(receiver.SetReceiveMode(true));
  const auto info = ReadInfo(QString::fromStdString(receiver.InfoFilePath().string()));
  ASSERT_TRUE(info.has_value());

  TDaten tel;
  tel.Vorname = "Eva";
  tel.Name = "Müller";
  tel.Strasse = "Hauptstraße 7";
  tel.PLZ = "12345";
  tel.Ort = "Stadt";
  tel.Telefon = "030 111";
  TDaten fax = tel;
  fax.Telefon.clear();
  fax.Telefax = "030 222";
  TDaten mobil = tel;
  mobil.Telefon.clear();
  mobil.Handy = "0170 333";
  std::vector<TDaten> list{tel, fax, mobil};
  CombineEntries(list);
  ASSERT_EQ(list.size(), 1u);
  QString error;
  ASSERT_TRUE(SendHandOver(info->Socket, HandOverText(list[0]), &error)) << error.toStdString();
  ASSERT_TRUE(ServeEventsUntil([&] { return !received.empty(); }, 10000, 10));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].Name, QStringLiteral("Eva Müller"));
  EXPECT_EQ(received[0].Strasse, QStringLiteral("Hauptstraße 7"));
  EXPECT_EQ(received[0].Ort, "12345 Stadt");
  EXPECT_EQ(received[0].Telefon, "030 111");
  EXPECT_EQ(received[0].Fax, "030 222");
  EXPECT_EQ(received[0].Handy, "0170 333");

  // Without a first name the name is the surname alone.
  TDaten firm;
  firm.Name = "Klein";
  ASSERT_TRUE(SendHandOver(info->Socket, HandOverText(firm), &error)) << error.toStdString();
  ASSERT_TRUE(ServeEventsUntil([&] { return received.size() == 2; }, 10000, 10));
  EXPECT_EQ(received[1].Name, "Klein");

  // The window closed: its info file left behind names a socket nobody listens on.
  const QString stale = info->Socket;
  ASSERT_TRUE(receiver.SetReceiveMode(false));
  EXPECT_FALSE(SendHandOver(stale, HandOverText(firm), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(HandOverFailedText(),
            QStringLiteral("Die Daten konnten nicht an Werkora übermittelt werden."));
}

}  // namespace
