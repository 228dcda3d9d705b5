#pragma once

#include <QImage>
#include <QList>
#include <QString>

struct NamedImage {
    QString name;
    QImage image;
};

namespace ContactSheet {

// Every image with its name, once over a light sky and once over a night sky.
QImage render(const QList<NamedImage>& images);

} // namespace ContactSheet
