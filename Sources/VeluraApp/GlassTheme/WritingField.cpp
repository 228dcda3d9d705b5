#include "GlassTheme/WritingField.h"

#include "GlassTheme/FieldLook.h"
#include "GlassTheme/FlightFont.h"
#include "GlassTheme/FlightPalette.h"
#include "GlassTheme/GlassCard.h"

#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
constexpr int editorInset = 9;
} // namespace

WritingField::WritingField(const QString& placeholder, QWidget* parent)
    : QWidget(parent)
    , textEditor(new QPlainTextEdit(this)) {
    setFixedHeight(fieldHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(editorInset, editorInset, editorInset, editorInset);
    layout->addWidget(textEditor);

    textEditor->setFrameShape(QFrame::NoFrame);
    textEditor->viewport()->setAutoFillBackground(false);
    textEditor->setAutoFillBackground(false);
    textEditor->setBackgroundVisible(false);
    textEditor->setFont(FlightFont::font(17, QFont::Medium));
    textEditor->setPlaceholderText(placeholder);
    textEditor->setAccessibleName(placeholder);
    textEditor->setTabChangesFocus(true);
    textEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    textEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textEditor->document()->setDocumentMargin(4);
    textEditor->installEventFilter(this);
    setFocusProxy(textEditor);
    applyColors();

    connect(textEditor, &QPlainTextEdit::textChanged, this, [this] { Q_EMIT textChanged(text()); });
}

QString WritingField::text() const {
    // The raw text keeps no-break spaces, which the plain text would turn into ordinary ones;
    // only the document's own line and paragraph separators become newlines.
    QString text = textEditor->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void WritingField::setText(const QString& text) {
    textEditor->setPlainText(text);
    textEditor->moveCursor(QTextCursor::End);
}

QString WritingField::placeholder() const {
    return textEditor->placeholderText();
}

bool WritingField::isPlaceholderVisible() const {
    return !placeholder().isEmpty() && textEditor->document()->isEmpty();
}

bool WritingField::isFocused() const {
    return textEditor->hasFocus();
}

void WritingField::applyColors() {
    FlightPalette::setColor(textEditor, QPalette::Text, FlightPalette::ink());
    FlightPalette::setColor(textEditor, QPalette::PlaceholderText, FlightPalette::tertiary());
    FlightPalette::setColor(textEditor, QPalette::Base, Qt::transparent);
    FlightPalette::setColor(textEditor, QPalette::Highlight,
                            FlightPalette::withOpacity(FlightPalette::accent(), 0.35));
    FlightPalette::setColor(textEditor, QPalette::HighlightedText, FlightPalette::ink());
    FieldLook::applyScrollBar(textEditor->verticalScrollBar());
}

void WritingField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    GlassCard::paintFill(painter, bounds, cornerRadius);
    GlassCard::paintBorder(painter, bounds, cornerRadius);
    if (isFocused()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(
            QPen(FlightPalette::withOpacity(FlightPalette::accent(), focusBorderOpacity), 1.0));
        painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5,
                                cornerRadius - 0.5);
    }
}

void WritingField::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    textEditor->setFocus(Qt::OtherFocusReason);
}

void WritingField::changeEvent(QEvent* event) {
    if (FlightPalette::isSchemeEvent(event)) {
        applyColors();
        update();
    }
    QWidget::changeEvent(event);
}

bool WritingField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == textEditor &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        update();
    }
    return QWidget::eventFilter(watched, event);
}
