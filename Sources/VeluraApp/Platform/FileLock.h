#pragma once

#include <QString>

// An exclusive lock the system keeps on a file for as long as the descriptor that took it stays
// open (flock), so a process that dies lets go of it whatever it left in the file. The file is
// made when missing and removed again when the lock is let go.
class FileLock {
public:
    enum class Result {
        taken,         // this process holds it now
        heldElsewhere, // a live process holds it
        failed,        // the file cannot be made or opened: errorString() says why
    };

    explicit FileLock(QString path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Never waits for a holder.
    Result tryLock();
    bool isLocked() const { return m_descriptor >= 0; }
    // Removes the file (while still holding it, so nobody can be left locking a removed file),
    // then lets go.
    void unlock();

    const QString& path() const { return m_path; }
    const QString& errorString() const { return m_error; }

private:
    QString m_path;
    int m_descriptor = -1;
    QString m_error;
};
