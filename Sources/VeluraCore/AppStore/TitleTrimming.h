#pragma once

#include <QString>

// The title with white space and line breaks removed at both ends: Unicode category Z plus the
// control characters U+0009 … U+000D and U+0085. Characters inside the title are kept.
QString trimmedTitle(const QString& title);

// True for the characters trimmedTitle removes.
bool isTitleSpace(QChar character);
