// TExecFile: starts another program as a new process, optionally through the program the desktop
// opens a document with, optionally waiting for its end.
//
// The program is CommandLine, a path or a name looked up along PATH, taken whole (blanks
// included); Parameters are its arguments, one element each, handed over as they are: no shell
// reads them and nothing is cut. Failures are reported through OnFail with LastError (an errno
// value: ENOENT for a program that is not there, EACCES for one that may not be run) and never
// shown by the component itself.
//
// Wait: with wRegular the caller's windows keep working while the program runs; a quit request
// of the application meanwhile ends the wait at once (QuitRequested), so that the application
// goes on to its normal close while the program runs on. With wSuspend the caller blocks until
// the program ends. Without Wait, Execute returns once the program has started.
//
// WindowStyle is kept for the callers, but the desktop decides how a new program's window shows.
// Priority: pcIdle runs the program at the lowest priority; pcHigh and pcRealTime raise it as
// far as the user may (the program keeps the caller's priority where that is not allowed).
//
// Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

enum TWindowStyle { wsNorm, wsMinimize, wsMaximize, wsHide, wsMinNoActivate, wsShowNoActivate };
enum TPriorityClass { pcNormal, pcIdle, pcHigh, pcRealTime };
enum TWaitStyle { wRegular, wSuspend };

class TExecFile : public QObject {
  Q_OBJECT

 public:
  explicit TExecFile(QObject* parent = nullptr);

  QString CommandLine() const { return commandLine_; }
  void SetCommandLine(const QString& commandLine) { commandLine_ = commandLine; }
  QStringList Parameters() const { return parameters_; }
  void SetParameters(const QStringList& parameters) { parameters_ = parameters; }
  // When the direct start fails and CommandLine names an existing file, the association program
  // is started with CommandLine followed by Parameters.
  bool Associate() const { return associate_; }
  void SetAssociate(bool associate) { associate_ = associate; }
  TWindowStyle WindowStyle() const { return windowStyle_; }
  void SetWindowStyle(TWindowStyle style) { windowStyle_ = style; }
  TPriorityClass Priority() const { return priority_; }
  void SetPriority(TPriorityClass priority) { priority_ = priority; }
  bool Wait() const { return wait_; }
  void SetWait(bool wait) { wait_ = wait; }
  TWaitStyle WaitStyle() const { return waitStyle_; }
  void SetWaitStyle(TWaitStyle style) { waitStyle_ = style; }
  // The program that opens a document with the desktop's program for it; xdg-open by default.
  QString AssociationProgram() const { return associationProgram_; }
  void SetAssociationProgram(const QString& program) { associationProgram_ = program; }

  // Raised with the component when the program cannot be started.
  std::function<void(TExecFile*)> OnFail;

  // Starts the program as described above.
  void Execute();

  int LastError() const { return lastError_; }
  QString LastErrorText() const;
  // The process id of the last start; 0 before the first and after a failed one.
  qint64 ProcessId() const { return processId_; }
  // True while Execute waits.
  bool Busy() const { return busy_ > 0; }
  // The last wait ended on a quit request of the application, not on the program's end.
  bool QuitRequested() const { return quitRequested_; }

 private:
  bool Start(const QString& program, const QStringList& arguments);
  void Fail(int error);

  QString commandLine_;
  QStringList parameters_;
  bool associate_ = false;
  TWindowStyle windowStyle_ = wsNorm;
  TPriorityClass priority_ = pcNormal;
  bool wait_ = false;
  TWaitStyle waitStyle_ = wRegular;
  QString associationProgram_ = QStringLiteral("xdg-open");
  int lastError_ = 0;
  qint64 processId_ = 0;
  int busy_ = 0;
  bool quitRequested_ = false;
};
