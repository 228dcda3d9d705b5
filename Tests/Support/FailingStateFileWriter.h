#pragma once

#include "AppStore/SaveFileWriter.h"

#include <QString>

#include <cstring>

// A failing device for the store's saves: the real writer, except that one step fails with the
// system's text for `code`, as a disk that filled up or broke at that moment would. A write that
// fails has written half of the bytes first, so the temporary really holds a cut-off file.
class FailingStateFileWriter final : public StateFileWriter {
public:
    enum class Step { open, write, flush, rename };

    FailingStateFileWriter(const QString& path, Step failing, int code)
        : m_real(path)
        , m_failing(failing)
        , m_code(code) {}

    bool open() override { return m_failing == Step::open ? fail() : m_real.open(); }
    bool write(const QByteArray& bytes) override {
        if (m_failing == Step::write) {
            m_real.write(bytes.left(bytes.size() / 2));
            return fail();
        }
        return m_real.write(bytes);
    }
    bool flush() override { return m_failing == Step::flush ? fail() : m_real.flush(); }
    bool commit() override { return m_failing == Step::rename ? fail() : m_real.commit(); }
    void flushFolder(const QString& folder) override { m_real.flushFolder(folder); }
    void cancel() override { m_real.cancel(); }
    QString errorString() const override { return m_failed ? m_error : m_real.errorString(); }

private:
    bool fail() {
        m_failed = true;
        m_error = QString::fromLocal8Bit(std::strerror(m_code));
        return false;
    }

    SaveFileWriter m_real;
    Step m_failing;
    int m_code;
    bool m_failed = false;
    QString m_error;
};
