// The catalogue member windows offscreen on real files: the record file of the window's table,
// records added and read back by number, the window opened active with the services the test
// hands in (its hooks for the read-only rights, the pending key and the fragment picker are the
// fixture's), its controls found by name, and fields typed into and left as a user does; and a
// stand-in for the main window that keeps the hints.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSize>
#include <QStatusTipEvent>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DataDirFixture.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "masterdata/forms/CatalogueWindow.h"

namespace masterdata_test {

// Stands in for the main window: keeps the last hint that reached it.
class HintCatcher : public QWidget {
 public:
  QString hint;

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::StatusTip) {
      hint = static_cast<QStatusTipEvent*>(event)->tip();
      return true;
    }
    return QWidget::event(event);
  }
};

// A window's control by its objectName; a missing one fails the test.
template <typename T = QLineEdit>
T* FindNamed(QWidget& window, const QString& name) {
  T* widget = window.findChild<T*>(name);
  EXPECT_NE(widget, nullptr) << name.toStdString();
  return widget;
}

// Types into a field as the user does: the focus goes there, its text is replaced.
inline void TypeInto(QLineEdit& field, const QString& text) {
  field.setFocus();
  field.selectAll();
  if (text.isEmpty()) {
    QTest::keyClick(&field, Qt::Key_Backspace);
  } else {
    QTest::keyClicks(&field, text);
  }
}

// A toolbar button pressed as a user does: it must be shown and enabled.
template <typename Window, typename Button>
void PressButton(Window& window, Button button) {
  QAction* action = window.Action(button);
  ASSERT_TRUE(action->isVisible() && action->isEnabled()) << int(button);
  action->trigger();
}

using RecordFields = std::vector<std::pair<std::string, std::string>>;

struct CatalogueFixtureSetup {
  const char* numberField;  // key 0 of the record file
  // Leave() moves the focus to the first field, or from there to the second.
  const char* leaveTo;
  const char* leaveFromThere;
  QSize windowSize;
};

template <typename Window, typename ServicesT>
class CatalogueWindowTest : public controll_test::DataFilesTest {
 protected:
  explicit CatalogueWindowTest(CatalogueFixtureSetup setup) : setup_(setup) {}

  void TearDown() override {
    window_.reset();
    DataFilesTest::TearDown();
  }

  // The window's services with the test's own hooks; HookUp gives them the fixture's.
  virtual ServicesT Services() = 0;
  void HookUp(masterdata::TCatalogueServices& s) {
    s.Controll = &controll_;
    s.ReadOnlyRights = [this] { return readOnly_; };
    s.TakeOpenAtKey = [this] { return std::exchange(openAtKey_, QString()); };
    s.FragmentSearch = [this](QWidget*) { return fragment_; };
  }

  void OpenRecordFile(TableId table, const std::string& name) {
    file_ = View(name);
    ASSERT_TRUE(controll_.OpenTable(table, *file_)) << AllMessages().toStdString();
  }
  void Add(const std::string& number, const RecordFields& fields = {}) {
    file_->Clear();
    file_->SetFieldValue(setup_.numberField, number);
    for (const auto& [field, value] : fields) file_->SetFieldValue(field, value);
    ASSERT_EQ(file_->Insert(), 0) << number;
  }
  // The stored record's bytes; empty when there is none of that number.
  std::string StoredBytes(const char* number) {
    file_->SetIndexNumber(0);
    file_->Clear();
    file_->SetFieldValue(setup_.numberField, std::string(number));
    if (file_->GetEqual() != 0) return {};
    return std::string(reinterpret_cast<const char*>(file_->RecordBuffer()), file_->RecordLength());
  }
  // A field of the stored record; nullopt when there is none of that number.
  std::optional<QString> Stored(const char* number, const char* field) {
    if (StoredBytes(number).empty()) return std::nullopt;
    return QString::fromStdString(file_->FieldText(field)).trimmed();
  }
  double StoredNumber(const char* number, const char* field) {
    EXPECT_TRUE(Stored(number, field).has_value()) << number;
    return controll::NumberOf(*file_, field);
  }

  Window& OpenWindow() {
    window_.reset();
    window_ = std::make_unique<Window>(Services());
    window_->resize(setup_.windowSize);
    window_->show();
    QApplication::setActiveWindow(window_.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    return *window_;
  }
  Window& W() { return *window_; }
  masterdata::CatalogueController& C() { return window_->Controller(); }
  // The record shown as a caller's OpenAtKey shows it.
  void Show(const char* number) {
    openAtKey_ = QLatin1String(number);
    W().FormActivate();
    ASSERT_EQ(Text(setup_.numberField), QLatin1String(number));
  }
  void Press(masterdata::CatalogueButton b) { PressButton(W(), b); }
  template <typename T = QLineEdit>
  T* Find(const QString& name) {
    return FindNamed<T>(W(), name);
  }
  QString Text(const char* name) { return Find(QLatin1String(name))->text().trimmed(); }
  void Type(const char* name, const QString& text) { TypeInto(*Find(QLatin1String(name)), text); }
  void Leave() {
    QLineEdit* next = Find(QLatin1String(setup_.leaveTo));
    if (QApplication::focusWidget() == next) next = Find(QLatin1String(setup_.leaveFromThere));
    next->setFocus();
  }
  void TypeAndLeave(const char* name, const QString& text) {
    Type(name, text);
    Leave();
  }

  CatalogueFixtureSetup setup_;
  std::unique_ptr<TVAccess> file_;
  std::unique_ptr<Window> window_;
  bool readOnly_ = false;
  QString openAtKey_;
  std::optional<uint32_t> fragment_;
};

}  // namespace masterdata_test
