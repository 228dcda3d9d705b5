#pragma once

#include "AppStore/StateFileWriter.h"

#include <QByteArray>

// The state file's real writer. The temporary is the file's name, a dot and six random letters,
// beside the file (beside the file a link leads to), made new with the file's mode (0600 for a
// first file) before any byte is written; it is synced once, by flush(), then renamed over the
// file. QSaveFile would sync it a second time in its commit.
class SaveFileWriter final : public StateFileWriter {
public:
    explicit SaveFileWriter(const QString& path);
    ~SaveFileWriter() override;

    static std::unique_ptr<StateFileWriter> create(const QString& path);

    bool open() override;
    bool write(const QByteArray& bytes) override;
    bool flush() override;
    bool commit() override;
    void flushFolder(const QString& folder) override;
    void cancel() override;
    QString errorString() const override;

private:
    bool fail(int code);

    QString m_path;
    QByteArray m_target;    // where the file is replaced, links followed
    QByteArray m_temporary; // empty while there is none
    int m_fd = -1;
    QString m_error;
};
