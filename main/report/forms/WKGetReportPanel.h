#pragma once
// The layout chooser's panel on a module's print form: the layout files of the area (a click
// loads one) above a read-only line with the loaded layout's comment. The choosing, loading and
// running is the core object's (print/core/WKGetReport.h), which modules reach through Chooser().

#include <QWidget>

#include "report/core/WKGetReport.h"

class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class TControllSettings;

namespace print {

class TWKGetReportPanel : public QWidget {
 public:
  // settings: the shared service object, output: where the chooser's previews and prints go
  // (nullptr when there is none).
  TWKGetReportPanel(const TControllSettings* settings, TReportOutput* output,
                    QWidget* parent = nullptr);
  ~TWKGetReportPanel() override;

  TWKGetReport& Chooser() { return chooser_; }
  QListWidget* FileList() const { return list_; }
  QPlainTextEdit* InfoMemo() const { return memo_; }

 private:
  void ShowFiles();
  void Clicked(QListWidgetItem* item);

  TWKGetReport chooser_;
  QListWidget* list_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  bool showing_ = false;
};

}  // namespace print
