/*
 * Shows the store's current error as a red symbol beside wrapping text. The first message and each
 * later change pass through showMessage, which keeps text, accessible name, visibility and
 * geometry in step. The height depends on the width, so layouts are answered through
 * heightForWidth.
 */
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
    , m_symbol(new QLabel(this))
    , m_text(new FlightLabel(QString(), 12, FlightLabel::Tone::red, this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(symbolGap);
    layout->addWidget(m_symbol, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
    m_symbol->setFixedSize(symbolSize, symbolSize + 3);
    m_symbol->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A message containing "<b>" is shown literally instead of being read as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    applyColors();

    connect(&store, &AppStore::errorMessageChanged, this,
            [this](const std::optional<QString>& message) { showMessage(message); });
    // The signal covers only later changes, so a message already pending is fetched here.
    showMessage(store.errorMessage());
}

QString StoreError::message() const {
    return m_text->text();
}

bool StoreError::hasHeightForWidth() const {
    return true;
}

int StoreError::heightForWidth(int width) const {
    // At width 218 the text gets 218 - 13 - 5 = 200. The inner qMax keeps that width positive in
    // very narrow layouts, and the outer one never lets the row be lower than the symbol.
    return qMax(m_symbol->height(),
                m_text->heightForWidth(qMax(1, width - symbolSize - symbolGap)));
}

void StoreError::showMessage(const std::optional<QString>& message) {
    const QString shown = message.value_or(QString());
    m_text->setText(shown);
    setAccessibleName(message ? QStringLiteral("保存失败：") + shown : QString());
    m_text->setAccessibleName(accessibleName());
    // Visibility follows the presence of a message, not its length.
    setVisible(message.has_value());
    updateGeometry();
}

void StoreError::applyColors() {
    // The colour is baked into the pixmap, so a scheme change needs a new one.
    m_symbol->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.circle"),
                                        FlightPalette::red(), symbolSize, devicePixelRatioF()));
}

void StoreError::changeEvent(QEvent* event) {
    if (FlightPalette::isSchemeEvent(event)) {
        applyColors();
    }
    QWidget::changeEvent(event);
}
