// The info window: each library's texts, the maker, the lines no library gives left empty, and
// the close button.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "common/forms/InfoWindow.h"

namespace {

using namespace libframe;

// The three texts that differ between the libraries come from the case table; the window title,
// maker, empty lines and button text are checked alike for each.
TEST(InfoWindow, ShowsTheLibrarysTexts) {
  struct Case {
    TInfoTexts texts;
    const char* version;
    const char* caption;
    const char* interfaceText;
  };
  const Case cases[] = {
      {TInfoTexts::AccountingExport(), "1.1", "Datev-Version:", "SELF32.DLL (V.3.0.1.0)"},
      {TInfoTexts::WholesalerExchange(), "1.24", "unterstützt:", "UGL 1.00 - 3.01"},
      {TInfoTexts::SystemInformation(), "3.1", "Datev-Version:", "SELF32.DLL (V.3.2.1.0)"},
  };
  // Declared before the windows so that it outlives them. Each window is a stack object destroyed
  // at the end of its turn, which detaches it from the owner before the owner could delete it as a
  // child.
  QWidget owner;
  for (const Case& c : cases) {
    TForm_Info_GUI window(&owner, c.texts);
    EXPECT_EQ(window.parentWidget(), &owner);
    EXPECT_EQ(window.windowTitle(), "Information");
    EXPECT_EQ(window.Label("Label1")->text(), c.version);
    EXPECT_EQ(window.Label("InterfaceCaption")->text(), c.caption);
    EXPECT_EQ(window.Label("Lb_Schnittstelle")->text(), c.interfaceText);
    EXPECT_EQ(window.Label("Label_PosDetails_Txt1")->text(), "Torvanel Software GmbH");
    for (const char* empty : {"Label_PosDetails_Txt2", "Label_PosDetails_Txt3", "Label3", "Label4"})
      EXPECT_EQ(window.Label(empty)->text(), "") << empty;
    EXPECT_EQ(window.CloseButton()->text(), "Schließen");
  }
}

TEST(InfoWindow, TheSystemInformationReplacesItsTextsAndCloseEndsTheWindow) {
  TForm_Info_GUI window(nullptr, TInfoTexts::SystemInformation());
  window.SetVersionText("3.2");
  window.SetInterfaceText("SELF32.DLL (V.4.0)");
  EXPECT_EQ(window.Label("Label1")->text(), "3.2");
  EXPECT_EQ(window.Label("Lb_Schnittstelle")->text(), "SELF32.DLL (V.4.0)");
  // The click is queued first because exec() blocks. The zero timer fires once the dialog's event
  // loop runs, and only that click lets exec() return.
  QTimer::singleShot(0, window.CloseButton(), &QPushButton::click);
  EXPECT_EQ(window.exec(), QDialog::Accepted);
}

}  // namespace
