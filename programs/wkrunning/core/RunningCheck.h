// Whether one of the suite's programs still runs: the setup asks before it replaces their files.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The executable names looked for, upper case, in the order they are tried.
const QStringList& SuiteProgramNames();

// The file-name part of a process's executable, read from the process folder below the process
// root ("/proc/<pid>"); its short command name where the executable cannot be read (processes of
// other users). Empty when neither can be read (the process has ended meanwhile).
QString ProcessProgramName(const QString& processDir);

// The first suite program found among the processes below procRoot, as the name it runs under.
std::optional<QString> FindRunningSuiteProgram(const QString& procRoot = QStringLiteral("/proc"));

// The text the user gets when a program still runs.
QString RunningMessageText();

// The whole check: exit code 0 when none runs, 1 when one does; `tell` shows the message unless
// the first argument is "NOMSG" in any case.
int RunRunningCheck(const QStringList& arguments, const QString& procRoot,
                    const std::function<void(const QString&)>& tell);
