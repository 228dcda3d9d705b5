#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// One atomic replacement of the state file: the new content goes to a temporary beside it, which
// takes the file's place only on commit(). Each step answers false when it failed, with the
// system's reason in errorString(); a writer that is cancelled or destroyed before its commit
// leaves the old file and no temporary behind. The seam lets tests make any step fail.
class StateFileWriter {
public:
    // Makes the writer for one save of the file at the given path.
    using Factory = std::function<std::unique_ptr<StateFileWriter>(const QString& path)>;

    virtual ~StateFileWriter() = default;

    virtual bool open() = 0;
    // Every byte, or false.
    virtual bool write(const QByteArray& bytes) = 0;
    // Down to the disk, so a full or failing device is found before the file is replaced.
    virtual bool flush() = 0;
    // Puts the temporary in the file's place.
    virtual bool commit() = 0;
    // Then flushes `folder`, where the rename happened, so the rename survives a crash. Best
    // effort: the new file is in place already, a failure only weakens that guarantee.
    virtual void flushFolder(const QString& folder) = 0;
    virtual void cancel() = 0;
    virtual QString errorString() const = 0;
};
