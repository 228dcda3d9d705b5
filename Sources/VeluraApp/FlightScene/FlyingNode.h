#pragma once

#include "FlightScene/SceneNode.h"
#include "Models/Date.h"
#include "Models/TaskItem.h"
#include "World/FlightBody.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <optional>

class FlightArt;
class QPainter;

// One balloon or airship of the sky: its artwork fitted to the body, hazed by depth, tilted and
// faded; the title of the item it carries and its deadline; and the half turn of an empty balloon,
// which shows its back while it waits for a to-do.
class FlyingNode : public SceneNode {
public:
    // Seconds a full half turn takes; longer frame gaps count as `maxTurnStep`.
    static constexpr double turnDuration = 0.65;
    static constexpr double maxTurnStep = 0.1;

    FlyingNode();

    // `zoneId` is the system time zone's, read once per frame by a caller with many nodes.
    void configure(const FlightBody& body, const std::optional<TaskItem>& item, FlightArt& art,
                   Date now, double elapsed,
                   const QByteArray& zoneId = QTimeZone::systemTimeZoneId());

    // The deadline label's text: "已到期" once due, otherwise month, day, hour with its am/pm
    // marker and minute in the Chinese (China) locale.
    static QString deadlineText(Date dueAt, Date now,
                                const QTimeZone& zone = QTimeZone::systemTimeZone());

    SceneNode image; // the artwork, z 0
    SceneNode text;  // the title, z 2
    SceneNode time;  // the deadline label, z 2

    const QString& appearance() const { return m_appearance; }
    const QString& textKey() const { return m_textKey; }
    const QString& timeKey() const { return m_timeKey; }
    std::optional<double> faceProgress() const { return m_faceProgress; }
    std::optional<double> lastFacingTime() const { return m_lastFacingTime; }
    // The half turn has not reached the face the body wants.
    bool isTurning() const { return m_faceProgress != m_faceTarget; }

    // The node's and its sprites' drawing, see SceneNode.
    void prepare(double sceneHeight, double devicePixelRatio, DirtyAreas& dirty,
                 int* turnBudget = nullptr);
    void discard(DirtyAreas& dirty);
    void paint(QPainter& painter) const;
    QRect drawnArea() const;

    // The artwork sprite's own coordinates to scene points; hit tests invert it.
    QTransform imageToScene() const { return image.transform() * transform(); }

private:
    struct TextKeyParts {
        QString title;
        int width = 0;
        int fontSize = 0;
        int lines = 0;
        bool operator==(const TextKeyParts&) const = default;
    };

    struct CompositeKey {
        qint64 images[3] = {0, 0, 0};
        QPoint corners[3];
        double ratio = 0;
        bool operator==(const CompositeKey&) const = default;
    };

    SceneNode m_composite; // image, text and time drawn as one
    CompositeKey m_compositeKey;
    QImage m_artwork; // the artwork `m_appearance` names, fitted to the body
    QImage m_closeUp; // the same painted at the size shown, while the due presentation has one
    QString m_appearance;
    QString m_wantedAppearance; // the artwork name for m_wantedSkin and m_wantedBack
    std::int64_t m_wantedSkin = -1;
    bool m_wantedBack = false;
    TextKeyParts m_textKeyParts;
    QString m_label;                // the label text for m_labelDue in m_labelZone, formatted once
    std::optional<Date> m_labelDue; // none: m_label is to be made again
    QByteArray m_labelZone;
    QString m_textKey;
    QString m_timeKey;
    QString m_timeKeyLabel; // the parts of m_timeKey
    int m_timeKeySize = 0;
    std::optional<double> m_faceProgress;
    double m_faceTarget = 0;
    std::optional<double> m_lastFacingTime;
};
