#pragma once

#include <QString>

#include <optional>

class QTextLayout;

// A title may hold a million characters while a label or a row shows a few lines of it. Laying
// out all of it costs far more than drawing it: text layout grows with the length, and faster
// than that for a long run without a place to break. So what shows a few lines lays out only a
// beginning of the text, a longer one when that was not enough.
namespace ShownText {

// Short texts are laid out whole; that is almost every title.
constexpr qsizetype firstLength = 256;

// The first `length` characters of `text`, never ending between the halves of a surrogate pair.
QString beginning(const QString& text, qsizetype length);

// `text` cut after its first `length` characters with an ellipsis when it is longer.
QString abridged(const QString& text, qsizetype length);

// Hands `text` to `layout`, counting it (see laidOutCharacters).
void setLayoutText(QTextLayout& layout, const QString& text);

// Characters handed to text layouts by setLayoutText since the program started.
qint64 laidOutCharacters();

// Calls `layOut(part, isWhole)` on ever longer beginnings of `text`, the whole of it at the
// latest, until it returns a result. Given a part that is not the whole text, `layOut` returns
// none when the part ended too soon to tell what the whole text shows.
template <typename LayOut>
auto layOutBeginning(const QString& text, LayOut&& layOut) {
    for (qsizetype length = firstLength;; length *= 4) {
        if (length < text.size()) {
            const QString part = beginning(text, length);
            if (part.size() < text.size()) {
                if (auto result = layOut(part, false))
                    return *result;
                continue;
            }
        }
        return *layOut(text, true);
    }
}

} // namespace ShownText
