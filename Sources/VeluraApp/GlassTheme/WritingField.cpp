/*
 * Wraps a frameless plain text editor in a glass card of fixed height. The card and its focus
 * border are painted here and the editor lies transparent on top, so this widget has to follow the
 * editor's focus and the colour scheme itself. Each change of the document first picks the wrap
 * mode and then, through the editor, emits textChanged with the text as text() gives it.
 */
#include "GlassTheme/WritingField.h"

#include "GlassTheme/FieldLook.h"
#include "GlassTheme/FlightFont.h"
#include "GlassTheme/FlightPalette.h"
#include "GlassTheme/GlassCard.h"

#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
constexpr int editorInset = 9;
// Wrapping at word boundaries looks for the end of a word again on every line it fills, so a
// run of characters without a place to break costs the square of its length: a pasted run of a
// million letters would take minutes. Longer runs than this are wrapped anywhere instead.
constexpr qsizetype longestWordWrappedRun = 4096;

// Measures the gaps between neighbouring line break positions. 5000 letters without a space have
// breaks only at 0 and 5000, a gap over 4096, so the answer is true; the same length in ordinary
// words gives false.
bool hasOverlongRun(const QString& text) {
    // No run can be longer than the text, so short texts skip the search.
    if (text.size() <= longestWordWrappedRun)
        return false;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype previous = 0;
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        if (at - previous > longestWordWrappedRun)
            return true;
        previous = at;
    }
    return false;
}
} // namespace

WritingField::WritingField(const QString& placeholder, QWidget* parent)
    : QWidget(parent)
    , m_editor(new QPlainTextEdit(this)) {
    setFixedHeight(fieldHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(editorInset, editorInset, editorInset, editorInset);
    layout->addWidget(m_editor);

    m_editor->setFrameShape(QFrame::NoFrame);
    // Viewport and editor must both leave their background unpainted, or they would hide the card.
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setAutoFillBackground(false);
    m_editor->setBackgroundVisible(false);
    m_editor->setFont(FlightFont::font(17, QFont::Medium));
    m_editor->setPlaceholderText(placeholder);
    m_editor->setAccessibleName(placeholder);
    // Tab moves on to the next control instead of typing a tab character.
    m_editor->setTabChangesFocus(true);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->document()->setDocumentMargin(4);
    m_editor->installEventFilter(this);
    // Focus given to this widget lands in the editor.
    setFocusProxy(m_editor);
    applyColors();

    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { Q_EMIT textChanged(text()); });
    // Told before the changed text is laid out, so the layout already wraps as chosen.
    connect(m_editor->document(), &QTextDocument::contentsChange, this,
            [this] { chooseWrapMode(); });
}

QString WritingField::text() const {
    // The raw text keeps no-break spaces, which the plain text would turn into ordinary ones;
    // only the document's own line and paragraph separators become newlines.
    QString text = m_editor->document()->toRawText();
    // Each separator is replaced by one character, so length and positions stay those of the
    // document.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void WritingField::setText(const QString& text) {
    m_editor->setPlainText(text);
    // New text leaves the cursor at the start; moved to the end, typing continues after it.
    m_editor->moveCursor(QTextCursor::End);
}

QString WritingField::placeholder() const {
    return m_editor->placeholderText();
}

bool WritingField::isPlaceholderVisible() const {
    // A single space already counts as text and hides the placeholder.
    return !placeholder().isEmpty() && m_editor->document()->isEmpty();
}

bool WritingField::isFocused() const {
    return m_editor->hasFocus();
}

void WritingField::chooseWrapMode() {
    // The count is cheap and spares short texts the copy and the search on each edit. It includes
    // the document's closing separator, so 4096 letters count as 4097 and are left to
    // hasOverlongRun() to turn down.
    const bool overlong = m_editor->document()->characterCount() > longestWordWrappedRun &&
                          hasOverlongRun(m_editor->document()->toRawText());
    // Works both ways: once the long run is deleted, wrapping at words returns.
    m_editor->setWordWrapMode(overlong ? QTextOption::WrapAnywhere
                                       : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

// May be called repeatedly, since setColor() writes only colours that differ.
void WritingField::applyColors() {
    FlightPalette::setColor(m_editor, QPalette::Text, FlightPalette::ink());
    FlightPalette::setColor(m_editor, QPalette::PlaceholderText, FlightPalette::tertiary());
    FlightPalette::setColor(m_editor, QPalette::Base, Qt::transparent);
    FlightPalette::setColor(m_editor, QPalette::Highlight,
                            FlightPalette::withOpacity(FlightPalette::accent(), 0.35));
    FlightPalette::setColor(m_editor, QPalette::HighlightedText, FlightPalette::ink());
    FieldLook::applyScrollBar(m_editor->verticalScrollBar());
}

void WritingField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    GlassCard::paintFill(painter, bounds, cornerRadius);
    GlassCard::paintBorder(painter, bounds, cornerRadius);
    // Drawn last, over the card's own border.
    if (isFocused()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(
            QPen(FlightPalette::withOpacity(FlightPalette::accent(), focusBorderOpacity), 1.0));
        painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5,
                                cornerRadius - 0.5);
    }
}

// Puts the cursor in the field each time it is shown, so the user can type at once.
void WritingField::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_editor->setFocus(Qt::OtherFocusReason);
}

void WritingField::changeEvent(QEvent* event) {
    if (FlightPalette::isSchemeEvent(event)) {
        applyColors();
        update();
    }
    QWidget::changeEvent(event);
}

bool WritingField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Only queues a repaint; by the time it runs, isFocused() gives the new state. The event
        // itself still goes on to the editor.
        update();
    }
    return QWidget::eventFilter(watched, event);
}
