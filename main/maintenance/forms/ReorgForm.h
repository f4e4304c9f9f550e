// The reorganisation window "Reorganisation" (module 35): a safety panel that tests for sole access
// at the first activation (no other module window, the firm file opened exclusively), then the
// whole or the selected reorganisation of the list's entries with its progress, the typed stop and
// the protocol shown and saved at the end. Once sole access was had, closing the window ends the
// program, so that the other workstations can work again. A double click on the caption runs the
// record check.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "btrieve_api.h"
#include "maintenance/core/Reorg.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;
class TForm_Controll;
class TInfo;

struct TReorgFormServices {
  TForm_Controll* Controll = nullptr;
  // The number of module windows open beside this one.
  std::function<int()> OtherModuleWindows;
  // Closes the program's own views of the firm file (the firm-parameter reader's), so that the
  // window can open it exclusively; the program must end afterwards.
  std::function<void()> ReleaseFirmFile;
  // Ends the program (after the restart message).
  std::function<void()> EndApplication;
  // Runs the record check on demand (the caption's double click); true when every file it found
  // due was converted. Empty: the double click does nothing.
  std::function<bool(QWidget* owner)> RunRecordCheck;
  // The chain checker on the project the project routine last worked on (empty before the
  // first), opened by the picture's right button with Shift. Empty: nothing opens.
  std::function<void(QWidget* owner, const QString& projectKey)> ShowChainCheck;
  // Shows the protocol window; empty: shown as a window of its own.
  std::function<void(TInfo& protocol)> ShowProtocol;
  // Puts copies in place (tests); empty: the catalogue's Replace Files.
  std::function<int16_t(const std::vector<maintenance::TReplacePair>&)> ReplaceFiles;
};

class TReorgForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kPlacementSection = "Reorg";
  static constexpr const char* kSafetyButton =
      "Ich habe die Hinweise gelesen, beachtet und möchte nun reorganisieren.";

  explicit TReorgForm(TReorgFormServices services, QWidget* parent = nullptr);
  ~TReorgForm() override;

  // The precondition test (also run at the first activation while it is pending).
  void FormActivate();
  // The safety button.
  void SB1Click();
  void B_GReorgClick();
  void B_AReorgClick();
  void B_ARStartClick();
  void B_ARStopClick();
  void B_BeendenClick();
  void StaticText1DblClick();

  bool Running() const { return running_; }
  bool RestartRequired() const { return restartRequired_; }
  int ButtonState() const { return buttonState_; }
  const maintenance::TReorgProtocol& Protocol() const { return protocol_; }
  // The protocol file of the last run (empty when it could not be saved).
  const QString& ProtocolFile() const { return protocolFile_; }
  QListWidget* List() const { return clb_; }
  QPlainTextEdit* Memo() const { return memo_; }
  QPushButton* SafetyButton() const { return sb1_; }
  TInfo* ProtocolWindow() const { return info_; }

  // Called at each pending-event slice of a run (tests type the stop there).
  std::function<void()> OnPump;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowButtonState(int state);
  void FillList(bool ticked);
  void StartReorganisation(bool whole);
  void TimerTick();
  void EndProgram();
  void HoldFirmFile();
  void ReleaseFirmFile();

  TReorgFormServices services_;
  maintenance::TReorgProtocol protocol_;
  std::unique_ptr<maintenance::TReorgRun> run_;

  QWidget* panSicherheit_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QPushButton* sb1_ = nullptr;
  QWidget* toolbar_ = nullptr;
  QPushButton* bGReorg_ = nullptr;
  QPushButton* bAReorg_ = nullptr;
  QPushButton* bARStart_ = nullptr;
  QPushButton* bARStop_ = nullptr;
  QPushButton* bBeenden_ = nullptr;
  QLabel* staticText1_ = nullptr;
  QLabel* labelProz_ = nullptr;
  QLabel* image1_ = nullptr;
  QListWidget* clb_ = nullptr;
  QWidget* panVorgang_ = nullptr;
  QWidget* panFortschritt_ = nullptr;
  QLabel* label3_ = nullptr;
  QLabel* dateiname_ = nullptr;
  QLabel* verzeichnis_ = nullptr;
  QLabel* konto_ = nullptr;
  QLabel* labAbgelaufen_ = nullptr;
  QProgressBar* dxpbDatei_ = nullptr;
  QProgressBar* dxpbGesamt_ = nullptr;
  QTimer* timer1_ = nullptr;
  TInfo* info_ = nullptr;

  bool running_ = false;
  bool firstActivationPending_ = true;
  bool restartRequired_ = false;
  bool percentageCorrection_ = false;
  bool resetPositionKinds_ = false;
  bool ending_ = false;
  QString typed_;
  qint64 startTime_ = 0;
  int buttonState_ = 1;
  QString protocolFile_;

  // xFIR: the firm file held exclusively while the window lives.
  std::array<uint8_t, btrieve::kPositionBlockSize> firmBlock_{};
  bool firmHeld_ = false;
};
