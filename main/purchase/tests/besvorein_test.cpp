// The booking presets dialog offscreen: the activation that insists on a saved record, the
// dependencies between stock booking, the price option and job costing, the stored cost centre
// shown and saved back unchanged, "OP buchen" kept while it is disabled, and an unreadable file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <memory>

#include "MessageService.h"
#include "masterdata/core/CostCentreFile.h"
#include "purchase/forms/BESVorEin.h"

namespace {

using purchase::TBookingPresets;
using purchase::TBookingPresetsFile;

// Runs the form against a temporary company directory with the login name "anna". The tests write
// and read the presets file there directly, so they check what is on disk and not just the form's
// own state.
class BESVorEinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto messages = std::make_unique<RecordingMessageService>();
    messages_ = messages.get();
    SetMessageService(std::move(messages));
    TBESVorEinServices services;
    services.FirmPath1 = dir_.path();
    services.LoginName = QStringLiteral("anna");
    form_ = std::make_unique<TBESVorEinForm>(services);
  }
  void TearDown() override {
    // The form goes first, while its message service and directory still exist.
    form_.reset();
    SetMessageService(nullptr);
  }

  QString Path() const { return dir_.filePath(QStringLiteral("WR_BES_1.CFG")); }
  // A file that cannot be opened yields an empty array, which then fails the size or content
  // comparison.
  QByteArray Bytes() const {
    QFile file(Path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // The assertion leaves only this helper, not the calling test. The file is flushed and closed
  // when it goes out of scope, before the form reads it.
  void Store(const TBookingPresets& p) {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(TBookingPresetsFile::Encode(p));
  }
  QStringList Texts() const {
    QStringList texts;
    for (const auto& m : messages_->Messages()) texts << m.text;
    return texts;
  }

  QTemporaryDir dir_;
  RecordingMessageService* messages_ = nullptr;
  std::unique_ptr<TBESVorEinForm> form_;
};

TEST_F(BESVorEinTest, TheActivationShowsTheDialogAgainUntilPresetsAreSaved) {
  int showings = 0;
  // The callback stands in for showing the dialog. The first round returns without saving, which
  // brings the message and a second round; that one saves and ends the loop.
  const bool ok = form_->EnsureUserPresets([&](TBESVorEinForm& f) {
    f.FormShow();
    if (++showings == 2) {
      f.CBSeriennr->setChecked(true);
      f.SB_save->click();
    }
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(showings, 2);
  EXPECT_EQ(Texts(), QStringList{TBESVorEinForm::kPresetsRequired});
  // The file holds exactly one record, so the two showings did not leave two.
  EXPECT_EQ(Bytes().size(), TBookingPresetsFile::kRecordSize);
  EXPECT_TRUE(form_->Presets().serialNumbers);

  // The next activation finds the record and shows nothing.
  EXPECT_TRUE(form_->EnsureUserPresets([&](TBESVorEinForm&) { ++showings; }));
  EXPECT_EQ(showings, 2);
}

TEST_F(BESVorEinTest, StockBookingAndJobCostingExcludeEachOther) {
  TBookingPresets stored;
  stored.user = QStringLiteral("anna");
  stored.jobCosting = TBookingPresets::Positions;
  Store(stored);
  form_->FormShow();
  // The form itself is never shown here, so isVisible() would be false in any case. isVisibleTo()
  // tells whether the option would appear along with the form.
  EXPECT_FALSE(form_->CBEKchange->isVisibleTo(form_.get()));

  form_->CBLager->click();  // checks it
  // The stored costing by positions gives way to the stock booking just checked.
  EXPECT_EQ(form_->JobCostingIndex(), TBookingPresets::NotBooked);
  EXPECT_TRUE(form_->CBEKchange->isVisibleTo(form_.get()));
  EXPECT_EQ(Texts(), QStringList{TBESVorEinForm::kStockBookingHint});
  form_->CBEKchange->setChecked(true);

  // The index relies on the order in which the group's radio buttons were created.
  form_->RGNachKalk->findChildren<QRadioButton*>().at(1)->click();  // "Gesamt"
  EXPECT_FALSE(form_->CBLager->isChecked());
  EXPECT_FALSE(form_->CBEKchange->isChecked());
  EXPECT_FALSE(form_->CBEKchange->isVisibleTo(form_.get()));

  // Unchecking stock booking hides and clears the price option without a hint.
  form_->CBLager->click();
  form_->CBEKchange->setChecked(true);
  // Checking stock booking gives the hint, so the list is emptied before the click that must stay
  // silent.
  messages_->Clear();
  form_->CBLager->click();
  EXPECT_FALSE(form_->CBEKchange->isChecked());
  EXPECT_FALSE(form_->CBEKchange->isVisibleTo(form_.get()));
  EXPECT_TRUE(Texts().isEmpty());
}

TEST_F(BESVorEinTest, StoredCostCentreAndOpenItemsComeBackUnchanged) {
  masterdata::TCostCentreFile costCentres;
  // Load comes before the inserts because Save takes no path of its own.
  costCentres.Load(dir_.filePath(masterdata::TCostCentreFile::FileName(true)));
  costCentres.Insert({QStringLiteral("100"), QStringLiteral("LAGER"), QStringLiteral("Lager"), {}});
  costCentres.Insert({QStringLiteral("200"), {}, QStringLiteral("Baustelle"), {}});
  ASSERT_TRUE(costCentres.Save());
  TBookingPresets stored;
  stored.user = QStringLiteral("anna");
  stored.openItems = true;
  stored.costCentreNumber = QStringLiteral("100");
  stored.costCentreName = QStringLiteral("Lager");
  stored.logFile = QStringLiteral("buch.txt");
  Store(stored);
  // Kept for the byte comparison at the end, which also covers fields without a check of their
  // own, such as the log file name.
  const QByteArray before = Bytes();

  form_->FormShow();
  EXPECT_EQ(form_->CBKostenst->count(), 2);
  // The number is padded to nine characters before the name: "100" is followed by six spaces.
  EXPECT_EQ(form_->CBKostenst->itemText(0), QStringLiteral("100      Lager"));
  EXPECT_EQ(form_->CBKostenst->currentText(), QStringLiteral("100      Lager"));
  EXPECT_FALSE(form_->CBKostenst->isEnabled());
  EXPECT_TRUE(form_->CBOPbuchen->isChecked());
  EXPECT_FALSE(form_->CBOPbuchen->isEnabled());

  form_->SB_saveClick();
  EXPECT_EQ(form_->result(), QDialog::Accepted);
  EXPECT_EQ(Bytes(), before);
}

TEST_F(BESVorEinTest, AnUnreadableFileEndsTheActivationWithItsError) {
  // A directory under the file's name exists but cannot be opened as a file. This differs from a
  // missing record, which would show the dialog.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("WR_BES_1.CFG")));
  int showings = 0;
  EXPECT_FALSE(form_->EnsureUserPresets([&](TBESVorEinForm&) { ++showings; }));
  EXPECT_EQ(showings, 0);
  // Stops here unless there is exactly one message, so the index below is valid.
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
}

}  // namespace
