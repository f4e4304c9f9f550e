// The exchange window's side of the run as a recorder: the pages it was asked to show, the
// selections and panel a test sets.
#pragma once

#include <QStringList>

#include "wholesale/core/ExchangeRun.h"

namespace wholesale_test {

using namespace wholesale;

class FakeView : public TUGLView {
 public:
  TUGLPage page = TUGLPage::Boxes;
  QStringList shown;
  bool ended = false;
  bool outBoxOpen = false;
  int selectedIn = -1, selectedOut = -1;
  bool storeOk = true;

  TUGLPage Page() const override { return page; }
  void ShowBoxes() override { Show(TUGLPage::Boxes, "boxes"); }
  void FillBoxLists() override {}
  void SelectFirstBoxEntries() override {}
  void ShowHeadData(bool editable) override {
    Show(TUGLPage::HeadData, editable ? "head" : "head read only");
  }
  bool StoreHeadData() override { return storeOk; }
  void ShowPositionTexts() override { Show(TUGLPage::PositionTexts, "texts"); }
  void ShowPositionDetails() override { Show(TUGLPage::PositionDetails, "details"); }
  void ShowSendPage(bool enquiry, bool callOff, bool order) override {
    Show(TUGLPage::Send, QString("send %1%2%3").arg(enquiry).arg(callOff).arg(order));
  }
  void ShowEndPage() override { Show(TUGLPage::End, "end"); }
  void ShowTotal(const QString&) override {}
  void GroupChanged() override {}
  void EndModule() override { ended = true; }
  int SelectedBoxEntry(bool inBox) const override { return inBox ? selectedIn : selectedOut; }
  bool OutBoxOpen() const override { return outBoxOpen; }

 private:
  void Show(TUGLPage p, const QString& what) {
    page = p;
    shown << what;
  }
};

}  // namespace wholesale_test
