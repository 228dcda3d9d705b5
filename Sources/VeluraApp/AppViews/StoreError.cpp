#include "AppViews/StoreError.h"

#include "AppStore/AppStore.h"
#include "GlassTheme/FlightLabel.h"
#include "GlassTheme/FlightPalette.h"
#include "GlassTheme/Symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int symbolSize = 13;
constexpr int symbolGap = 5;
} // namespace

StoreError::StoreError(AppStore& store, QWidget* parent)
    : QWidget(parent)
    , symbol(new QLabel(this))
    , text(new FlightLabel(QString(), 12, FlightLabel::Tone::red, this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(symbolGap);
    layout->addWidget(symbol, 0, Qt::AlignTop);
    layout->addWidget(text, 1);
    symbol->setFixedSize(symbolSize, symbolSize + 3);
    symbol->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setTextFormat(Qt::PlainText);
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    applyColors();

    connect(&store, &AppStore::errorMessageChanged, this,
            [this](const std::optional<QString>& message) { showMessage(message); });
    showMessage(store.errorMessage());
}

QString StoreError::message() const {
    return text->text();
}

bool StoreError::hasHeightForWidth() const {
    return true;
}

int StoreError::heightForWidth(int width) const {
    return qMax(symbol->height(), text->heightForWidth(qMax(1, width - symbolSize - symbolGap)));
}

void StoreError::showMessage(const std::optional<QString>& message) {
    const QString shown = message.value_or(QString());
    text->setText(shown);
    setAccessibleName(message ? QStringLiteral("保存失败：") + shown : QString());
    text->setAccessibleName(accessibleName());
    setVisible(message.has_value());
    updateGeometry();
}

void StoreError::applyColors() {
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.circle"),
                                      FlightPalette::red(), symbolSize, devicePixelRatioF()));
}

void StoreError::changeEvent(QEvent* event) {
    if (FlightPalette::isSchemeEvent(event)) {
        applyColors();
    }
    QWidget::changeEvent(event);
}
