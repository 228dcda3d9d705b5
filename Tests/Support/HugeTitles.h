#pragma once

#include "Models/AppState.h"

#include <QString>
#include <QStringList>

// Titles of a million characters, as a user may paste them: nothing limits a title's length.
namespace HugeTitles {

constexpr qsizetype length = 1'000'000;

// The kinds of long text: Chinese that may break anywhere, Latin words, many typed lines, a
// single word that only breaks where the line is full, and the three mixed.
inline const QStringList& fillers() {
    static const QStringList texts = {
        QStringLiteral("准备周五的读书会分享稿件，"),
        QStringLiteral("water the plants and call mum "),
        QStringLiteral("一行字\n"),
        QStringLiteral("a"),
        QStringLiteral("喝口水 relax 放松肩膀。"),
    };
    return texts;
}

// The kinds' names, for test rows.
inline const QStringList& kindNames() {
    static const QStringList names = {
        QStringLiteral("Chinese"),       QStringLiteral("Latin words"),
        QStringLiteral("typed lines"),   QStringLiteral("one long word"),
        QStringLiteral("mixed scripts"),
    };
    return names;
}

// `start` followed by the filler of `kind` repeated, cut to `size` characters.
inline QString grown(const QString& start, qsizetype kind, qsizetype size = length) {
    const QString& filler = fillers().at(kind % fillers().size());
    QString text = start;
    text.reserve(size);
    while (text.size() < size)
        text += filler;
    text.truncate(size);
    return text;
}

// The state with every item's title grown, each item with the next kind of text.
inline AppState grownState(const AppState& state) {
    QList<TaskItem> items = state.items;
    for (qsizetype index = 0; index < items.size(); ++index)
        items[index].title = grown(items[index].title, index);
    return AppState(state.slots, items, state.isPaused);
}

} // namespace HugeTitles
