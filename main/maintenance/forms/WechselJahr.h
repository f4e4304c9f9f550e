// The year-change window "Jahreswechsel": its pages "Material" and "Debitoren" each move their
// table's turnover figures into the previous year on a worker of their own; the display of the
// record being moved and the progress come back by queued calls.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "maintenance/core/YearChange.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TBTRVDatabase;
class TForm_Controll;
class TThreadComp;
class TVAccess;

using maintenance::TYearChangeResult;
using maintenance::YearPage;

struct TWechselJahrServices {
  TForm_Controll* Controll = nullptr;
  // The year a start counts for; unset: today's.
  std::function<int()> CurrentYear;
};

class TWechselJahr : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kPlacementSection = "Jahreswechsel";

  explicit TWechselJahr(TWechselJahrServices services, QWidget* parent = nullptr);
  ~TWechselJahr() override;

  // "&Jahreswechsel starten" on the active page.
  void Start();
  // The cancel question for each running worker.
  void Cancel();
  bool Running(YearPage page) const;
  void SetActivePage(YearPage page);
  // Ends when the page's run has ended; for tests and the display.
  std::function<void(YearPage, const TYearChangeResult&)> RunEnded;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  struct TPage {
    YearPage page;
    std::vector<QLineEdit*> display;
    QProgressBar* progress = nullptr;
    TThreadComp* worker = nullptr;
    std::unique_ptr<TBTRVDatabase> client;
    std::unique_ptr<TVAccess> view;
    TYearChangeResult result;
    int counter = 0;
  };

  QWidget* BuildPage(TPage& page, const QStringList& labels);
  TPage& Page(YearPage page) { return pages_[page == YearPage::Material ? 0 : 1]; }
  const TPage& Page(YearPage page) const { return pages_[page == YearPage::Material ? 0 : 1]; }
  YearPage ActivePage() const;
  bool AskCancel(TPage& page);
  bool OpenWorkerView(TPage& page);
  void Show(TPage& page, const QStringList& values);
  void Ended(TPage& page);
  void SetRunningMode();
  int Year() const;

  TWechselJahrServices services_;
  std::array<TPage, 2> pages_;
  QTabWidget* tabs_ = nullptr;
  QPushButton* beenden_ = nullptr;
  QPushButton* start_ = nullptr;
  QPushButton* abbruch_ = nullptr;
};
