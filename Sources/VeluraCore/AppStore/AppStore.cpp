/*
 * Keeps the state in memory in step with its file. Construction either saves a state that was
 * handed in or loads the file, which is decoded and validated before it becomes current. A save
 * runs through commit, which replaces the file first and assigns the state second, so a failed
 * save leaves both as they were. Once a load has been refused, a flag makes commit turn down later
 * saves. The two assign methods pair a change of a member with its signal.
 */
#include "AppStore/AppStore.h"
#include "AppStore/SaveFileWriter.h"
#include "AppStore/StateFileIo.h"
#include "AppStore/StateLocation.h"
#include "AppStore/TitleTrimming.h"
#include "Models/StateJson.h"
#include "Models/StateJsonEncoder.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

namespace {
constexpr int skinCount = BalloonSlot::skinCount;

const QString loadFailedMessage = QStringLiteral("无法读取已保存的事项，原文件已保留。请检查：");
const QString savingSuspendedMessage = QStringLiteral("原数据无法读取，已暂停保存以保留原文件。");
const QString saveFailedMessage = QStringLiteral("保存失败，本次更改尚未保存：");

// Balloons count whether or not they carry a to-do, long-term items only while open: 50 balloons
// and 11 open long-term items make 61, one above the capacity of 60.
int residentCountOf(const AppState& state) {
    const auto openLongTerm =
        std::count_if(state.items.cbegin(), state.items.cend(), [](const TaskItem& item) {
            return item.kind == ItemKind::longTerm && item.isOpen();
        });
    return static_cast<int>(state.slots.size() + openLongTerm);
}
} // namespace

// The clock and the random generator are kept as references, so both must outlive the store.
// Signals emitted during construction reach nobody, since nothing can be connected yet; an owner
// has to read state() and errorMessage() afterwards.
AppStore::AppStore(std::optional<QString> filePath, std::optional<AppState> initialState,
                   const Clock& clock, QRandomGenerator& random, StateFileWriter::Factory writers,
                   Log log, qint64 maxFileSize, QObject* parent)
    : QObject(parent)
    , m_state(initialState ? std::move(*initialState) : AppState::firstRun(random))
    , m_filePath(
          QFileInfo(filePath ? *filePath : StateLocation::defaultStateFile()).absoluteFilePath())
    , m_clock(clock)
    , m_random(random)
    , m_writers(writers ? std::move(writers) : StateFileWriter::Factory(&SaveFileWriter::create))
    , m_log(std::move(log))
    , m_maxFileSize(maxFileSize) {
    qRegisterMetaType<AppState>();
    qRegisterMetaType<std::optional<QString>>();

    // An initial state replaces whatever file is there; nothing is read.
    if (initialState) {
        // Moving the value out in the initializer list leaves the optional engaged, so the test
        // above still holds. If this save fails, the state stays current in memory and only
        // errorMessage tells that it is not on disk.
        commit(m_state);
        return;
    }
    load();
}

const AppState& AppStore::state() const {
    return m_state;
}

const std::optional<QString>& AppStore::errorMessage() const {
    return m_errorMessage;
}

const QString& AppStore::filePath() const {
    return m_filePath;
}

QList<TaskItem> AppStore::activeItems() const {
    QList<TaskItem> open;
    for (const TaskItem& item : m_state.items) {
        if (item.isOpen())
            open.append(item);
    }
    return open;
}

int AppStore::residentCount() const {
    return residentCountOf(m_state);
}

// Hands out a copy, so the result neither follows later changes nor dangles when the state is
// replaced.
std::optional<TaskItem> AppStore::item(const QUuid& id) const {
    for (const TaskItem& item : m_state.items) {
        if (item.id == id)
            return item;
    }
    return std::nullopt;
}

void AppStore::load() {
    // Only a certain absence leads to a write. A path that cannot be examined goes on to the read,
    // whose failure ends in the catch below, so a hidden file is not overwritten by first-run
    // balloons.
    if (StateFileIo::presence(m_filePath) == StateFileIo::Presence::absent) {
        // First start: write the first-run balloons at once.
        commit(m_state);
        return;
    }
    try {
        QString failure;
        const std::optional<QByteArray> bytes =
            StateFileIo::readStateFile(m_filePath, m_maxFileSize, &failure);
        // Thrown so that an unreadable file takes the same path as undecodable or invalid content.
        if (!bytes)
            throw CorruptStateError(failure.toStdString());
        const AppState loaded = StateJson::decode(*bytes);
        // Must precede the assignment: listeners would otherwise receive a state that is then
        // refused.
        validateLoadedState(loaded);
        assignState(loaded);
        // Only now that the file is known good may whole copies left by a killed save go.
        StateFileIo::removeLeftoverTemporaries(m_filePath);
    } catch (const std::exception& error) {
        // The user is only told which file; the reason goes to the log, so a refused file can be
        // diagnosed. The file stays exactly as it is for the rest of the run.
        if (m_log)
            m_log(QStringLiteral("State file refused: %1: %2")
                      .arg(m_filePath, QString::fromUtf8(error.what())));
        // From here on commit returns false before it touches the disk; without the flag, the
        // empty state assigned next could be saved over the user's file.
        m_loadFailed = true;
        assignState(AppState(QList<BalloonSlot>{}, {}, true));
        assignErrorMessage(loadFailedMessage + m_filePath);
    }
}

void AppStore::validateLoadedState(const AppState& state) {
    QSet<QUuid> itemIds;
    for (const TaskItem& item : state.items)
        itemIds.insert(item.id);
    // The set drops duplicates, so three items with two distinct ids give 2 against 3.
    if (itemIds.size() != state.items.size())
        throw CorruptStateError("two items share an id");

    QSet<QUuid> slotIds;
    for (const BalloonSlot& slot : state.slots)
        slotIds.insert(slot.id);
    if (slotIds.size() != state.slots.size())
        throw CorruptStateError("two balloons share an id");

    if (residentCountOf(state) > capacity)
        throw CorruptStateError("more flying objects than the limit");

    for (const BalloonSlot& slot : state.slots) {
        if (slot.skin < 0 || slot.skin >= skinCount)
            throw CorruptStateError("a balloon's skin is out of range");
        if (slot.depthSeed) {
            const double seed = *slot.depthSeed;
            // NaN would pass both range comparisons, as each is false for it; isfinite is what
            // stops it.
            if (!std::isfinite(seed) || seed < 0.0 || seed > 1.0)
                throw CorruptStateError("a balloon's depth seed is out of range");
        }
    }

    QSet<QUuid> carried;
    for (const BalloonSlot& slot : state.slots) {
        if (!slot.itemId)
            continue;
        // Checked here because the set comparison below cannot see a to-do carried twice.
        if (carried.contains(*slot.itemId))
            throw CorruptStateError("two balloons carry the same to-do");
        carried.insert(*slot.itemId);
    }

    QSet<QUuid> openTodos;
    for (const TaskItem& item : state.items) {
        if (item.kind == ItemKind::todo && item.isOpen())
            openTodos.insert(item.id);
    }
    // Equality works in both directions: it refuses an open to-do without a balloon, and a balloon
    // whose id belongs to a completed to-do, another kind of item or no item.
    if (carried != openTodos)
        throw CorruptStateError("balloons and open to-dos do not match");

    for (const TaskItem& item : state.items) {
        if (trimmedTitle(item.title).isEmpty())
            throw CorruptStateError("an item has an empty title");
        if (item.kind == ItemKind::reminder &&
            (!item.reminder || item.reminder->validationMessage()))
            throw CorruptStateError("a reminder has no valid rule");
    }
}

bool AppStore::commit(const AppState& newState) {
    if (m_loadFailed) {
        assignErrorMessage(savingSuspendedMessage);
        return false;
    }
    QString failure;
    if (!StateFileIo::makeFolders(QFileInfo(m_filePath).absolutePath(), &failure)) {
        assignErrorMessage(saveFailedMessage + failure);
        return false;
    }
    StateJsonEncoder encoder(newState);
    // Captures the encoder by reference, which is fine because replaceFile finishes with the
    // callback before it returns. An empty piece means the end, none means the encoder failed.
    const auto pieces = [&encoder](QString* why) {
        const std::optional<QByteArrayView> piece = encoder.next();
        if (!piece)
            *why = encoder.error();
        return piece;
    };
    if (!StateFileIo::replaceFile(m_filePath, pieces, m_maxFileSize, m_writers, &failure)) {
        assignErrorMessage(saveFailedMessage + failure);
        return false;
    }
    // The state goes first, so a slot on stateChanged can still see the previous error message.
    assignState(newState);
    assignErrorMessage(std::nullopt);
    return true;
}

std::int64_t AppStore::randomSkin(const QList<BalloonSlot>& slots) const {
    std::array<bool, skinCount> used{};
    for (const BalloonSlot& slot : slots) {
        // The range test guards the array index; a skin outside it simply marks nothing as used.
        if (slot.skin >= 0 && slot.skin < skinCount)
            used[static_cast<std::size_t>(slot.skin)] = true;
    }
    QList<std::int64_t> free;
    for (int skin = 0; skin < skinCount; ++skin) {
        if (!used[static_cast<std::size_t>(skin)])
            free.append(skin);
    }
    // With every skin taken, repeats are allowed; drawing from the empty list would index past its
    // end.
    if (free.isEmpty())
        return m_random.bounded(skinCount);
    // The draw is an index, not a skin: if only skins 1 and 3 are free, bounded(2) gives 0 or 1,
    // which selects 1 or 3.
    return free[m_random.bounded(static_cast<int>(free.size()))];
}

// Assigns before emitting, so a slot that calls state() already gets the new value.
void AppStore::assignState(const AppState& newState) {
    m_state = newState;
    Q_EMIT stateChanged(m_state);
}

void AppStore::assignErrorMessage(const std::optional<QString>& message) {
    m_errorMessage = message;
    Q_EMIT errorMessageChanged(m_errorMessage);
}
