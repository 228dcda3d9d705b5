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
    , value(initialCount)
    , numberField(new NumberField(QStringLiteral("个数"), this))
    , countStepper(new FlightStepper(this))
    , countText(new FlightLabel(QString(), 12, FlightLabel::Tone::muted, this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(cardInset, cardInset, cardInset, cardInset);
    layout->setSpacing(itemSpacing);
    layout->addWidget(
        new FlightLabel(QStringLiteral("数量"), 13, FlightLabel::Tone::ink, this, QFont::Medium));
    numberField->setFixedWidth(fieldWidth);
    layout->addWidget(numberField);
    layout->addWidget(countStepper);
    layout->addStretch(1);
    layout->addWidget(countText);

    numberField->setValue(value);
    countStepper->setValue(value);
    connect(numberField, &NumberField::valueEdited, this, [this](std::optional<int> typed) {
        if (typed) {
            value = *typed;
            countStepper->setValue(value);
        }
        Q_EMIT countChanged();
    });
    // Leaving the field with no number in it shows the count again.
    connect(numberField, &QLineEdit::editingFinished, this, [this] {
        if (!numberField->value()) {
            numberField->setValue(value);
            Q_EMIT countChanged();
        }
    });
    connect(countStepper, &FlightStepper::stepped, this, [this](std::int64_t stepped) {
        value = static_cast<int>(stepped);
        numberField->setValue(value);
        Q_EMIT countChanged();
    });
}

bool BalloonCountCard::holdsNumber() const {
    return numberField->value().has_value();
}

void BalloonCountCard::setCount(int count) {
    value = count;
    numberField->setValue(count);
    countStepper->setValue(count);
}

void BalloonCountCard::setStepperRange(int minimum, int maximum) {
    countStepper->setRange(minimum, maximum);
}

void BalloonCountCard::setCountText(const QString& text) {
    countText->setText(text);
}
