#pragma once

#include "AppStore/StateFileWriter.h"

#include <QSaveFile>

// The state file's real writer, over QSaveFile (no direct-write fallback). The bytes go to the
// temporary's descriptor unbuffered and are synced before commit: QSaveFile alone keeps a small
// file in its buffer until commit(), whose failed final write it does not report, and says
// "Unknown error" for a short write.
class SaveFileWriter final : public StateFileWriter {
public:
    explicit SaveFileWriter(const QString& path);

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

    QSaveFile m_file;
    QString m_error;
};
