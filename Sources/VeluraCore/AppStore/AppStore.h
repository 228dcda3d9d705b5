#pragma once

#include "AppStore/StateFileIo.h"
#include "AppStore/StateFileWriter.h"
#include "Models/AppState.h"
#include "Models/Date.h"
#include "Time/Clock.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <optional>

class QRandomGenerator;

// The one store of the application: owns the current state, loads and validates the state file
// once, and writes the whole file atomically before any change becomes current. Refused and
// failed changes leave the state as it was and put a sentence in errorMessage.
class AppStore : public QObject {
    Q_OBJECT
public:
    // The most flying objects there may be: every balloon plus every open long-term task.
    static constexpr int capacity = 60;

    // Where the reason a state file was refused goes (the system log in the app): the user's
    // message only names the file.
    using Log = std::function<void(const QString& line)>;

    // filePath none = the default location (StateLocation::defaultStateFile()). `random` draws
    // the skins and depth seeds of new balloons. `writers` makes the writer of each save; none =
    // the real one (SaveFileWriter). `log` none = not logged. `maxFileSize` is the largest state
    // file read or written, in bytes (tests make it small).
    AppStore(std::optional<QString> filePath, std::optional<AppState> initialState,
             const Clock& clock, QRandomGenerator& random, StateFileWriter::Factory writers = {},
             Log log = {}, qint64 maxFileSize = StateFileIo::maxStateFileSize,
             QObject* parent = nullptr);

    const AppState& state() const;
    const std::optional<QString>& errorMessage() const;
    const QString& filePath() const;

    QList<TaskItem> activeItems() const;
    int residentCount() const;
    std::optional<TaskItem> item(const QUuid& id) const;

    int addBalloons(int count);
    void removeBalloon(const QUuid& id);
    int removeEmptyBalloons(int count);
    std::optional<QUuid> saveTodo(const QUuid& slotId, const QString& title,
                                  std::optional<Date> dueAt);
    std::optional<QUuid> saveLongTerm(std::optional<QUuid> id, const QString& title);
    std::optional<QUuid> saveReminder(std::optional<QUuid> id, const QString& title,
                                      const ReminderRule& rule, bool enabled);
    void completeItem(const QUuid& id);
    void deleteItem(const QUuid& id);
    void setPaused(bool paused);
    void acknowledgeDue(const QUuid& id);
    void snooze(const QUuid& id, int minutes, Date now);
    void setReminderEnabled(const QUuid& id, bool enabled);
    void markReminderFired(const QUuid& id, Date at);
    void clearError();

Q_SIGNALS:
    // Emitted right after every assignment (also of an equal value), synchronously.
    void stateChanged(const AppState& state);
    void errorMessageChanged(const std::optional<QString>& message);

private:
    void load();
    // Throws CorruptStateError at the first invariant the state breaks.
    static void validateLoadedState(const AppState& state);
    // Saves `newState` and makes it current; false (with the message set) when it could not.
    bool commit(const AppState& newState);
    std::int64_t randomSkin(const QList<BalloonSlot>& slots) const;

    void assignState(const AppState& newState);
    void assignErrorMessage(const std::optional<QString>& message);

    AppState m_state;
    std::optional<QString> m_errorMessage;
    QString m_filePath;
    bool m_loadFailed = false;
    const Clock& m_clock;
    QRandomGenerator& m_random;
    StateFileWriter::Factory m_writers;
    Log m_log;
    qint64 m_maxFileSize;
};

Q_DECLARE_METATYPE(AppState)
Q_DECLARE_METATYPE(std::optional<QString>)
