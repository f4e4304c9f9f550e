// The catalogue's wait cursor: up while a table opens, gone afterwards, also when the open fails.

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <memory>
#include <optional>

#include "Controll.h"
#include "ControllBusy.h"
#include "CurrentMessages.h"
#include "MessageService.h"
#include "VAccess.h"

namespace {

// Notes the cursor the application shows while a message is up.
class CursorAtMessage : public RecordingMessageService {
 public:
  void Show(MessageKind kind, const QString& caption, const QString& text) override {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    shape = cursor ? std::optional(cursor->shape()) : std::nullopt;
    RecordingMessageService::Show(kind, caption, text);
  }
  std::optional<Qt::CursorShape> shape;
};

TEST(ControllBusy, WaitCursorWhileATableOpens) {
  auto service = std::make_unique<CursorAtMessage>();
  CursorAtMessage* messages = service.get();
  SetMessageService(std::move(service));
  CurrentMessages currentMessages;
  TForm_Controll controll{currentMessages};
  ShowWaitCursorWhileBusy(controll);
  TVAccess control("VA_Busy");
  // Table 52 is not in the catalogue: the open ends with a message, shown under the cursor.
  EXPECT_FALSE(controll.OpenTableEx(static_cast<TableId>(52), otNormal, {}, control));
  ASSERT_EQ(messages->Messages().size(), 1u);
  EXPECT_EQ(messages->shape, Qt::WaitCursor);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  SetMessageService(nullptr);
}

}  // namespace
