// TWiedervorlage: the module window "Wiedervorlage" (module 33, placement section
// "Wiedervorlage"). It lists the projects whose resubmission date equals a chosen day, in
// project-number order from a start number on: the virtual record list's kind "a" over its own
// view of the project file (key 6, row layout 6). The day is today when the window is shown;
// "älter als" sets it that many days back. A double-click opens the project explorer on the
// row's project, F4 the site-meeting notes of the project ("<number>.TXI" in the firm's document
// folder). Both go through the services; unset, the action does nothing. The window writes
// nothing. Main thread only.
#pragma once

#include <QDate>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class TBTR_ListBox;
class TForm_Controll;
class TVAccess;
class TWKDateEdit;
class TWKSpinEdit;

// What the window stands on, handed in by its opener; the referenced objects outlive it.
struct TWiedervorlageServices {
  TForm_Controll* Controll = nullptr;
  // The project explorer on the project record at `position`, modal; freed when it closes.
  std::function<void(QWidget* parent, uint32_t position)> ShowProject;
  // The program's notes window on folder + file, the filter appended to its dialogs' filter.
  std::function<void(const QString& folder, const QString& file, const QString& filter)> ShowNote;
};

class TWiedervorlage : public QWidget {
  Q_OBJECT

 public:
  inline static const QString kPlacementSection = QStringLiteral("Wiedervorlage");
  static constexpr int kHelpContext = 2600;
  static constexpr int kMinWidth = 445, kMinHeight = 381;
  // The key and row layout of the list: project numbers.
  static constexpr int16_t kKeyNumber = 6;
  inline static const QString kNoteFilter = QStringLiteral("|Baubesprechung(*.TXI)|*.TXI");

  explicit TWiedervorlage(TWiedervorlageServices services, QWidget* parent = nullptr);
  ~TWiedervorlage() override;

  // The day the listed projects are due on.
  QDate Day() const { return day_; }

  // Reads the list anew from the start number for the day.
  void Listing();
  // Double-click and F4 on the current row.
  void OpenProject();
  void OpenNote();

  QLineEdit* PNr() const { return pnr_; }
  TWKDateEdit* WVDate() const { return wvDate_; }
  TWKSpinEdit* WVSpin() const { return wvSpin_; }
  TBTR_ListBox* WVListe() const { return list_; }
  QPushButton* TButtonESC() const { return esc_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWidgets();
  // Sets the day and the date field to it and lists.
  void ShowDay(const QDate& day);
  void WVDateChange();
  void WVSpinChange();
  // Reads the project record of the current row; false without one.
  bool ReadCurrentProject();

  TWiedervorlageServices services_;
  std::unique_ptr<TVAccess> fkt_;
  QDate day_ = QDate::currentDate();
  bool showingDay_ = false;

  QLineEdit* pnr_ = nullptr;
  TWKDateEdit* wvDate_ = nullptr;
  TWKSpinEdit* wvSpin_ = nullptr;
  TBTR_ListBox* list_ = nullptr;
  QPushButton* esc_ = nullptr;
};
