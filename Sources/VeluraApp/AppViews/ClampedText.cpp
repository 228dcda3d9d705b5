#include "AppViews/ClampedText.h"

#include "GlassTheme/ShownText.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace {

// The centre of an ideograph's body above the baseline, in ems.
constexpr qreal strikeHeight = 0.36;
// The widest a row asks to be for its title.
constexpr int widestHint = 400;

} // namespace

// maximumLines must be at least 1: lines() looks for the moment when the result holds one line
// fewer than the limit.
ClampedText::ClampedText(int maximumLines, QWidget* parent)
    : QWidget(parent)
    , m_maxLines(maximumLines) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedText::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    m_linesWidth = -1;
    updateGeometry();
    update();
}

void ClampedText::setColor(const QColor& newColor) {
    m_color = newColor;
    update();
}

void ClampedText::setStrikeColor(const QColor& newColor) {
    m_strike = newColor;
    update();
}

QStringList ClampedText::lines(int width) const {
    if (m_text.isEmpty() || width <= 0)
        return {};
    if (width != m_linesWidth) {
        m_lines = laidOutLines(width);
        m_linesWidth = width;
    }
    return m_lines;
}

QStringList ClampedText::laidOutLines(int width) const {
    const QFontMetrics metrics(font());
    // Only the beginning that fills the lines is laid out (see ShownText).
    return ShownText::layOutBeginning(
        m_text, [&](const QString& part, bool isWhole) -> std::optional<QStringList> {
            QStringList result;
            QString text = part;
            text.replace(QLatin1Char('\n'), QChar::LineSeparator);
            QTextLayout layout(QString(), font());
            ShownText::setLayoutText(layout, text);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (;;) {
                QTextLine line = layout.createLine();
                if (!line.isValid())
                    break;
                line.setLineWidth(width);
                if (result.size() == m_maxLines - 1) {
                    // The last allowed line takes the rest of the text, elided.
                    QString rest = text.mid(line.textStart());
                    rest.replace(QChar::LineSeparator, QLatin1Char(' '));
                    const bool more =
                        layout.createLine().isValid() || metrics.horizontalAdvance(rest) > width;
                    result.append(more ? metrics.elidedText(rest, Qt::ElideRight, width) : rest);
                    // A rest that fits may only be the end of the part.
                    if (!isWhole && result.back() == rest)
                        result.clear();
                    break;
                }
                result.append(text.mid(line.textStart(), line.textLength()).trimmed());
            }
            layout.endLayout();
            if (!isWhole && result.size() < m_maxLines)
                return std::nullopt;
            return result;
        });
}

int ClampedText::heightForWidth(int width) const {
    // Empty text still takes the height of one line.
    const int count = std::max(1, static_cast<int>(lines(width).size()));
    return count * QFontMetrics(font()).lineSpacing();
}

QSize ClampedText::sizeHint() const {
    const QFontMetrics metrics(font());
    // Measured on a beginning that is already wider than the hint may be, when there is one.
    const int width = ShownText::layOutBeginning(
        m_text, [&](const QString& part, bool isWhole) -> std::optional<int> {
            const int advance = metrics.horizontalAdvance(part);
            if (!isWhole && advance <= widestHint)
                return std::nullopt;
            return std::min(advance, widestHint);
        });
    return QSize(width, heightForWidth(std::max(width, 1)));
}

QSize ClampedText::minimumSizeHint() const {
    // Zero width lets a layout squeeze the text, which then wraps or elides.
    return QSize(0, QFontMetrics(font()).lineSpacing());
}

void ClampedText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    int y = 0;
    for (const QString& line : lines(width())) {
        const qreal baseline = y + metrics.ascent();
        painter.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
        painter.drawText(QPointF(0, baseline), line);
        if (m_strike.isValid()) {
            // Through the middle of the glyphs: Chinese characters sit higher above the baseline
            // than the font's own strike-out position assumes.
            const qreal middle = baseline - QFontInfo(font()).pixelSize() * strikeHeight;
            painter.setPen(QPen(m_strike, 1.0));
            painter.drawLine(QPointF(0, middle),
                             QPointF(std::min(metrics.horizontalAdvance(line), width()), middle));
        }
        y += metrics.lineSpacing();
    }
}

void ClampedText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        m_linesWidth = -1;
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}
