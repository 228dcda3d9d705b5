#include "AppStore/TitleTrimming.h"

bool isTitleSpace(QChar character) {
    const char16_t unit = character.unicode();
    if ((unit >= 0x0009 && unit <= 0x000D) || unit == 0x0085)
        return true;
    // Category Z has no members outside the BMP, so looking at single UTF-16 units is exact; a
    // surrogate is never a separator.
    switch (character.category()) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString trimmedTitle(const QString& title) {
    qsizetype begin = 0;
    qsizetype end = title.size();
    while (begin < end && isTitleSpace(title.at(begin)))
        ++begin;
    while (end > begin && isTitleSpace(title.at(end - 1)))
        --end;
    return title.mid(begin, end - begin);
}
