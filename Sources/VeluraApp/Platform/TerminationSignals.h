#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (the session ending, Ctrl+C in a terminal) become a Qt signal on
// the main thread, so the run can end through its normal shutdown. The handler itself only
// writes a byte to a pipe; everything else happens when the event loop reads it. One per
// process: the signals' handling is the process's own.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    // Gives the signals back their default handling.
    ~TerminationSignals() override;

Q_SIGNALS:
    void received();

private:
    void drain();

    int m_readEnd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
