#pragma once

#include "FlightScene/DirtyRegion.h"
#include "World/Geometry.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QTransform>

#include <memory>

class QPainter;

// One node of a scene's drawing, in scene points with y up: a plain group while it has no
// texture, a sprite (its texture centred on its position at `size`) when it has one. Children are
// held by the classes that build a tree (FlyingNode, FlightScene); groups never scale.
//
// Drawing is cached: the texture is scaled (with its mirroring and colour blend) once per device
// size and turned in steps that keep every visible pixel within `maxRotationError` device pixels
// of where the exact rotation puts it, so a frame that only moves a sprite costs one untransformed
// blit.
class SceneNode {
public:
    // Sprites are placed on whole pixels, which puts them up to half a pixel off; a turn may put
    // their farthest visible pixel a little further off than that.
    static constexpr double maxRotationError = 0.75;
    static constexpr double maxRotationQuantum = 3.14159265358979323846 / 90; // 2°

    Point position;
    double zPosition = 0;
    double zRotation = 0; // radians, counter-clockwise
    double xScale = 1;
    double yScale = 1;
    double alpha = 1;
    bool isHidden = false;
    QColor color = Qt::white;
    double colorBlendFactor = 0;
    QImage texture;
    Size size;
    QString name;

    // Local coordinates to the parent's: scale, then rotate, then move.
    QTransform transform() const;

    // Works out what `paint` will blit, for a node placed by `parentToScene` (which rotates by
    // `parentRotation`) under parents of opacity `parentAlpha`, in a scene `sceneHeight` points
    // high drawn at `devicePixelRatio`. Adds to `dirty` (view coordinates, y down) the old and the
    // new shape whenever what is drawn changed. A turn made only because the rotation changed
    // spends one of `turnBudget` (when given) and waits while none is left.
    void prepare(const QTransform& parentToScene, double parentRotation, double parentAlpha,
                 double sceneHeight, double devicePixelRatio, DirtyAreas& dirty,
                 int* turnBudget = nullptr);
    // The texture at its device size, mirrored and blended, made again only when one of those
    // changed; none when the node draws nothing.
    const QImage* scaledImage(double devicePixelRatio);
    // Forgets the drawing, adding its last shape to `dirty` (a node that leaves the scene).
    void discard(DirtyAreas& dirty);

    // The area the last prepare will cover, in view points (y down); empty when nothing is drawn.
    QRect drawnArea() const { return m_drawnRect; }
    void paint(QPainter& painter) const;

private:
    struct ScaledKey {
        qint64 texture = 0;
        QSize pixels;
        bool mirrorX = false;
        bool mirrorY = false;
        QRgb blend = 0;
        int blendLevel = 0;
        double ratio = 1;
        bool operator==(const ScaledKey&) const = default;
    };

    using Shape = std::shared_ptr<const DirtyRegion::Outline>;

    void drawNothing(DirtyAreas& dirty);
    void addDrawnShape(DirtyAreas& dirty) const;

    ScaledKey m_scaledKey;
    QImage m_scaled;
    Shape m_scaledOutline;    // made when first drawn as it is
    double m_scaledReach = 1; // device pixels from the centre to the farthest visible pixel
    QImage m_turned; // `m_scaled` rotated and at the node's opacity; none when it needs neither
    Shape m_turnedOutline;
    double m_turnedAngle = 0;
    int m_turnedAlpha = 255;
    qint64 m_turnedFrom = 0;

    QImage m_drawnImage;
    Shape m_drawnOutline;
    QRect m_drawnRect;   // view points, the whole image
    QPoint m_drawnPixel; // device pixels of the top-left corner
    double m_drawnRatio = 1;
};
