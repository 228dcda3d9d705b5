/*
 * Draws a row of checkable buttons on a rounded track and keeps exactly the one at m_currentIndex
 * checked. A click and a call from code both go through setCurrentIndex(), which stores the index
 * and lets refresh() bring the buttons in line with it. Only a click that changes the index is
 * announced, so code can set the starting choice without setting off its own handler.
 */
#include "AppViews/SegmentedPicker.h"

#include "AppViews/AccessibleValue.h"
#include "GlassTheme/FlightFont.h"
#include "GlassTheme/FlightPalette.h"
#include "GlassTheme/FocusRing.h"
#include "GlassTheme/SchemeNotifier.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr qreal trackRadius = 8;
constexpr qreal segmentRadius = 6;
constexpr int trackInset = 2;

// One choice, painted entirely here: the raised box only when checked, then the focus ring, then
// the text on top. It knows nothing of its neighbours; the picker decides which one is checked.
class Segment : public QAbstractButton {
public:
    Segment(const QString& text, QWidget* parent)
        : QAbstractButton(parent) {
        setText(text);
        setCheckable(true);
        setFont(FlightFont::font(12, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        // Keyboard focus comes by Tab alone, so a mouse click does not move it here.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, this,
                qOverload<>(&QWidget::update));
    }

    QSize sizeHint() const override {
        return QSize(fontMetrics().horizontalAdvance(text()) + 28, fontMetrics().height() + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = FlightPalette::isDark();
        if (isChecked()) {
            // A one-pixel line is centred on its path, so insetting by half a pixel keeps the
            // whole outline inside the widget.
            const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            painter.setPen(QPen(FlightPalette::withOpacity(FlightPalette::ink(), 0.08), 1));
            painter.setBrush(dark ? QColor::fromRgbF(1, 1, 1, 0.2f) : QColor(Qt::white));
            painter.drawRoundedRect(box, segmentRadius, segmentRadius);
        }
        if (FocusRing::isShown(this)) {
            FocusRing::paint(painter, QRectF(rect()).adjusted(1, 1, -1, -1), segmentRadius);
        }
        painter.setFont(font());
        painter.setPen(isChecked() ? FlightPalette::ink() : FlightPalette::muted());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

SegmentedPicker::SegmentedPicker(const QString& label, const QStringList& segments, QWidget* parent)
    : QWidget(parent) {
    setAccessibleName(label);
    setFixedHeight(pickerHeight);
    connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, this,
            qOverload<>(&QWidget::update));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(trackInset, trackInset, trackInset, trackInset);
    row->setSpacing(trackInset);
    for (int index = 0; index < segments.size(); ++index) {
        auto* button = new Segment(segments[index], this);
        connect(button, &QAbstractButton::clicked, this, [this, index] {
            const bool changed = index != m_currentIndex;
            // Runs even when the index is unchanged: clicking the checked segment has just
            // unchecked it, and refresh() checks it again. The index is stored before the signal,
            // so a receiver already reads the new one.
            setCurrentIndex(index);
            if (changed)
                Q_EMIT currentIndexChanged(index);
        });
        // Equal stretch factors share the row's spare width evenly between the segments.
        row->addWidget(button, 1);
        m_segments.append(button);
    }
    refresh();
}

void SegmentedPicker::setCurrentIndex(int index) {
    // An index outside the segments is ignored and the current choice stays. With no segments,
    // every index is refused.
    if (index < 0 || index >= count())
        return;
    m_currentIndex = index;
    refresh();
}

void SegmentedPicker::refresh() {
    for (int index = 0; index < count(); ++index) {
        // setChecked() does not emit clicked, so this loop cannot call back into the click
        // handler.
        m_segments[index]->setChecked(index == m_currentIndex);
        AccessibleValue::set(m_segments[index],
                             index == m_currentIndex ? QStringLiteral("已选择") : QString());
    }
    update();
}

void SegmentedPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(FlightPalette::withOpacity(FlightPalette::ink(), 0.07));
    painter.drawRoundedRect(QRectF(rect()), trackRadius, trackRadius);
}

void SegmentedPicker::changeEvent(QEvent* event) {
    if (FlightPalette::isSchemeEvent(event)) {
        update();
        // Repainting the track alone is not enough to count on, as each segment picks its own
        // colours when it paints.
        for (QAbstractButton* button : m_segments)
            button->update();
    }
    QWidget::changeEvent(event);
}
