// Connects the table layer's process-wide hooks to windows: BTRVMessageHook to the current message
// service (MessageService.h), BTRVAnalysisDisplayHook to a modal AnalysisWindow. The message box
// becomes the default message service, so that every message of the program shows in a box.
//
// Programs call InstallBTRVQtHooks once on the main thread, after the QApplication exists and
// before any table does. Widgets are touched on the main thread only: what the layer raises on
// another thread is queued to the main thread and shown there later; the raising thread does not
// wait for it.
#pragma once

void InstallBTRVQtHooks();

// Clears both hooks: the layer writes its messages to the error stream again and shows no report;
// the default message service is the error stream again.
void RemoveBTRVQtHooks();
