/*
 * Builds the one-button alert window and fixes its size once from the wrapped text. The
 * constructor does all the work, as the message does not change afterwards; the button, Enter and
 * the frame's close button all end the dialog, which also lets a waiting exec() return.
 */
#include "GlassTheme/RefusalAlertWindow.h"

#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightFont.h"
#include "GlassTheme/FlightGlassBackground.h"
#include "GlassTheme/FlightLabel.h"
#include "GlassTheme/SymbolTile.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int inset = 24;
constexpr int tileSide = 44;
constexpr qreal tileRadius = 15;
constexpr int tileSymbolSize = 22;
constexpr int headerSpacing = 14;
constexpr int textSpacing = 6;
constexpr int buttonSpacing = 20;
constexpr QSize buttonSize{104, 32};
} // namespace

// CustomizeWindowHint drops the default title bar hints, so the frame has only what is listed: a
// title and a close button.
RefusalAlertWindow::RefusalAlertWindow(const RefusalAlert& alert, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
    , m_message(new FlightLabel(alert.message, 17, FlightLabel::Tone::ink, this, QFont::DemiBold))
    , m_informative(new FlightLabel(alert.informativeText, 14, FlightLabel::Tone::muted, this))
    , m_button(new FlightButton(QStringLiteral("知道了"), FlightButton::Look::prominent, this)) {
    setWindowTitle(QStringLiteral("Nubiro"));
    // The window's short name (its icon text) carries the whole message, for tools that list
    // windows and read their names rather than their pixels.
    setWindowIconText(alert.message + QLatin1Char('\n') + alert.informativeText);
    // exec() still makes the window modal while it runs, so presentAlertAndWait() is not affected.
    setModal(false);
    setAttribute(Qt::WA_QuitOnClose, false);

    // Wrapping makes the labels' height depend on their width, which the size computed at the end
    // relies on.
    m_message->setWordWrap(true);
    m_informative->setWordWrap(true);
    m_informative->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_button->setFont(FlightFont::font(15, QFont::DemiBold));
    m_button->setFixedSize(buttonSize);
    // Enter presses the button without it being clicked.
    m_button->setDefault(true);
    // accept() also deletes a window that has WA_DeleteOnClose, as presentAlert() sets it.
    connect(m_button, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(textSpacing);
    texts->addWidget(m_message);
    texts->addWidget(m_informative);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(headerSpacing);
    header->addWidget(new SymbolTile(QStringLiteral("exclamationmark.circle"),
                                     {tileSide, tileRadius, tileSymbolSize}, this),
                      0, Qt::AlignTop);
    header->addLayout(texts, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    buttons->addWidget(m_button);

    auto* layout = new QVBoxLayout(this);
    // Leaves 440 - 2 * 24 = 392 px for the header row.
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(buttonSpacing);
    layout->addLayout(header);
    layout->addLayout(buttons);

    // Wide enough that the text reads in a few lines, as tall as that wrapping needs.
    setFixedSize(alertWidth, layout->totalHeightForWidth(alertWidth));
}

// The framed window has square corners, so the opaque variant is needed to fill what the glass
// leaves out.
void RefusalAlertWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    FlightGlassBackground::paintOpaque(painter, QRectF(rect()));
}
