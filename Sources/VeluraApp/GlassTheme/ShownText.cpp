/*
 * Cuts long texts for display and keeps one running count of the characters handed to layouts.
 */
#include "GlassTheme/ShownText.h"

#include <QTextLayout>

namespace {
qint64 handedCharacters = 0;
} // namespace

namespace ShownText {

QString beginning(const QString& text, qsizetype length) {
    if (length <= 0)
        return QString();
    // With a pair at indexes 255 and 256, a length of 256 becomes 257.
    if (length < text.size() && text.at(length - 1).isHighSurrogate())
        ++length;
    return text.left(length);
}

QString abridged(const QString& text, qsizetype length) {
    if (text.size() <= length)
        return text;
    QString shown = beginning(text, length);
    // Completing a pair may have reached the end, and then nothing was cut.
    if (shown.size() < text.size())
        shown += QChar(0x2026);
    return shown;
}

void setLayoutText(QTextLayout& layout, const QString& text) {
    handedCharacters += text.size();
    layout.setText(text);
}

qint64 laidOutCharacters() {
    return handedCharacters;
}

} // namespace ShownText
