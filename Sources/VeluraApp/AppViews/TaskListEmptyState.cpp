#include "AppViews/TaskListEmptyState.h"

#include "GlassTheme/FlightLabel.h"
#include "GlassTheme/FlightPalette.h"
#include "GlassTheme/GlassCard.h"
#include "GlassTheme/SchemeNotifier.h"
#include "GlassTheme/Symbols.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int tileSide = 88;
constexpr qreal tileRadius = 29;
constexpr int tileSymbolSize = 34;
constexpr double tileSymbolOpacity = 0.75;
constexpr int spacing = 16;
constexpr int textSpacing = 7;

class SymbolTile : public QWidget {
public:
    explicit SymbolTile(const QString* symbol, QWidget* parent)
        : QWidget(parent)
        , symbol(symbol) {
        setFixedSize(tileSide, tileSide);
        connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, this,
                qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        GlassCard::paintFill(painter, rect(), tileRadius);
        GlassCard::paintBorder(painter, rect(), tileRadius);
        const QPixmap image = Symbols::pixmap(
            *symbol, FlightPalette::withOpacity(FlightPalette::accent(), tileSymbolOpacity),
            tileSymbolSize, devicePixelRatioF());
        painter.drawPixmap(
            QPointF((width() - tileSymbolSize) / 2.0, (height() - tileSymbolSize) / 2.0), image);
    }

private:
    const QString* symbol;
};

} // namespace

TaskListEmptyState::TaskListEmptyState(QWidget* parent)
    : QWidget(parent)
    , tile(new SymbolTile(&symbolName, this))
    , mainText(new FlightLabel(QString(), 15, FlightLabel::Tone::ink, this, QFont::Medium))
    , hintText(new FlightLabel(QString(), 12, FlightLabel::Tone::muted, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addStretch(1);
    column->addWidget(tile, 0, Qt::AlignHCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(textSpacing);
    mainText->setAlignment(Qt::AlignHCenter);
    hintText->setAlignment(Qt::AlignHCenter);
    texts->addWidget(mainText, 0, Qt::AlignHCenter);
    texts->addWidget(hintText, 0, Qt::AlignHCenter);
    column->addLayout(texts);
    column->addStretch(1);
}

void TaskListEmptyState::set(const QString& symbol, const QString& text, const QString& hint) {
    symbolName = symbol;
    mainText->setText(text);
    hintText->setText(hint);
    hintText->setVisible(!hint.isEmpty());
    tile->update();
}

QString TaskListEmptyState::text() const {
    return mainText->text();
}

QString TaskListEmptyState::hint() const {
    return hintText->isHidden() ? QString() : hintText->text();
}
