#pragma once

#include "Fixtures.h"
#include "Models/AppState.h"
#include "Models/DepthBand.h"
#include "Models/StateJson.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QtTest>

// Builders and file helpers for the store's tests.
namespace StoreFixtures {

// Stands in for the file after the store has written it: the store never reads the file again,
// so if these bytes are still there afterwards, nothing was written.
inline const QByteArray sentinel = QByteArrayLiteral("untouched by the store\n");

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Everything in the folder, hidden files and dangling links included, sorted by name: what a
// save leaves behind.
inline QStringList folderEntries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

inline AppState fileState(const QString& path) {
    return StateJson::decode(readFile(path));
}

inline QByteArray encoded(const AppState& state) {
    return StateJson::encode(state).value_or(QByteArray());
}

// A size limit the store can be given instead of the real one, so that the files at its edge
// stay small.
constexpr qint64 smallSizeLimit = 1024 * 1024;

// Rows of a file at the limit and one byte over it.
inline void aroundTheSizeLimit() {
    QTest::addColumn<qint64>("beyondLimit");
    QTest::newRow("exactly the limit") << qint64(0);
    QTest::newRow("one byte more") << qint64(1);
}

inline QList<BalloonSlot> emptyBalloons(int count, std::int64_t firstSkin = 0) {
    QList<BalloonSlot> slots;
    for (int i = 0; i < count; ++i)
        slots.append(Fixtures::emptyBalloon((firstSkin + i) % BalloonSlot::skinCount));
    return slots;
}

inline TaskItem longTerm(const QString& title, std::optional<Date> completedAt = std::nullopt) {
    TaskItem item = Fixtures::todo(title);
    item.kind = ItemKind::longTerm;
    item.completedAt = completedAt;
    return item;
}

inline TaskItem reminder(const QString& title, ReminderRule rule = Fixtures::everyHour(),
                         std::optional<Date> completedAt = std::nullopt) {
    TaskItem item = Fixtures::todo(title);
    item.kind = ItemKind::reminder;
    item.reminder = rule;
    item.completedAt = completedAt;
    return item;
}

// `balloons` empty balloons plus enough open long-term tasks to reach `resident`.
inline AppState stateWithResidents(int resident, int balloons) {
    AppState state(emptyBalloons(balloons), {}, false);
    for (int i = balloons; i < resident; ++i)
        state.items.append(longTerm(QStringLiteral("坚持 %1").arg(i)));
    return state;
}

inline int countInBand(const QList<BalloonSlot>& slots, DepthBand band) {
    int count = 0;
    for (const BalloonSlot& slot : slots) {
        if (depthBand(slot.resolvedDepthSeed()) == band)
            ++count;
    }
    return count;
}

} // namespace StoreFixtures
