// Names reserved between workstations (a new project number while the project is being created)
// are held by lock files DataPath + name + ".TMP" in the shared data directory: whoever creates the
// file holds the name until it deletes the file.
//
// Creation is atomic (exclusive create), so of several workstations racing for one name exactly
// one wins. The file records host, user and time of its holder for whoever looks at it by hand;
// the lock is its existence, its content is never read.
#pragma once

#include <QString>

// name with each of ; : . , ß ? \ / + * replaced by "_", so that it is one plain file name.
void ToLockName(QString& name);

// Takes the lock of name (made usable by ToLockName) in dataPath. True when it was taken or the
// name is empty; false when another holder has it, or when the file cannot be created, and then
// *error (when given) receives the system's message; it stays empty for a lock held elsewhere.
bool CreateLockFile(const QString& dataPath, const QString& name, QString* error = nullptr);

// Releases the lock of name: true when its file existed (it is deleted); false for an empty name or
// when there was no lock.
bool DeleteLockFile(const QString& dataPath, const QString& name);
