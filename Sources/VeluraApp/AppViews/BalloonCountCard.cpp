/*
 * Keeps one count in step between a number field and a stepper. An edit in either control updates
 * m_count first, then the other control, and then emits countChanged, so listeners read a settled
 * value.
 */
#include "AppViews/BalloonCountCard.h"

#include "GlassTheme/FlightLabel.h"
#include "GlassTheme/FlightStepper.h"
#include "GlassTheme/NumberField.h"

#include <QHBoxLayout>

namespace {
constexpr int cardInset = 16;
constexpr int itemSpacing = 15;
constexpr int fieldWidth = 70;
} // namespace

BalloonCountCard::BalloonCountCard(int initialCount, QWidget* parent)
    : GlassCard(16, parent)
    , m_count(initialCount)
    , m_field(new NumberField(QStringLiteral("个数"), this))
    , m_stepper(new FlightStepper(this))
    , m_countLabel(new FlightLabel(QString(), 12, FlightLabel::Tone::muted, this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(cardInset, cardInset, cardInset, cardInset);
    layout->setSpacing(itemSpacing);
    layout->addWidget(
        new FlightLabel(QStringLiteral("数量"), 13, FlightLabel::Tone::ink, this, QFont::Medium));
    m_field->setFixedWidth(fieldWidth);
    layout->addWidget(m_field);
    layout->addWidget(m_stepper);
    layout->addStretch(1);
    layout->addWidget(m_countLabel);

    m_field->setValue(m_count);
    m_stepper->setValue(m_count);
    connect(m_field, &NumberField::valueEdited, this, [this](std::optional<int> typed) {
        // An empty field leaves m_count at the last number, yet the signal still goes out, so that
        // the sheet can look at holdsNumber() and turn its button off.
        if (typed) {
            m_count = *typed;
            m_stepper->setValue(m_count);
        }
        Q_EMIT countChanged();
    });
    // Leaving the field with no number in it shows the count again.
    connect(m_field, &QLineEdit::editingFinished, this, [this] {
        if (!m_field->value()) {
            m_field->setValue(m_count);
            // The field holds a number again, so the sheet must re-evaluate its button.
            Q_EMIT countChanged();
        }
    });
    connect(m_stepper, &FlightStepper::stepped, this, [this](std::int64_t stepped) {
        m_count = static_cast<int>(stepped);
        m_field->setValue(m_count);
        Q_EMIT countChanged();
    });
}

bool BalloonCountCard::holdsNumber() const {
    return m_field->value().has_value();
}

// Does not emit countChanged itself: code that sets the count refreshes afterwards, as
// BalloonCountSheet::showEvent does.
void BalloonCountCard::setCount(int count) {
    m_count = count;
    m_field->setValue(count);
    m_stepper->setValue(count);
}

// Leaves m_count as it is, so the count may lie outside the new range; AddBalloonsView::refresh
// compares it with the free places itself.
void BalloonCountCard::setStepperRange(int minimum, int maximum) {
    m_stepper->setRange(minimum, maximum);
}

void BalloonCountCard::setCountText(const QString& text) {
    m_countLabel->setText(text);
}
