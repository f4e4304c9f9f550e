// What the main program sets on its application before the first window: Qt's own dialogs and
// texts (the file and print dialogs, the buttons of message boxes, an edit's context menu) in
// German, and the program's icon on every window instead of Qt's.
#pragma once

class QApplication;
class QIcon;
class QTranslator;

// Sets the program's icon and installs Qt's German translations (qtbase_de from Qt's translations
// folder) in a translator that app owns. Answers the translator, nullptr when the translations are
// not installed: Qt's dialogs then stay English.
QTranslator* SetUpProgramLook(QApplication& app);

// The program's icon (a resource of the program).
QIcon ProgramIcon();
