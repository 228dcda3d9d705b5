/*
 * Checks the glass widgets and sheets both by what they report and by what they paint. render()
 * draws a widget onto transparent pixels, so alpha can be read as opacity, while renderOver() puts
 * a colour behind it to find what shines through. Colours follow the application palette, which
 * init() sets back to light before each run and the scheme tests change. Error texts come from
 * real refusals by an AppStore. Tests of focus and shortcuts first wait for their window to become
 * active, as Qt serves neither before that.
 */
#include "AppViews/ReminderEditorView.h"
#include "AppViews/StoreError.h"
#include "AppViews/TaskListView.h"
#include "AppViews/TodoEditorView.h"
#include "GlassTheme/FieldLook.h"
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightGlassBackground.h"
#include "GlassTheme/FlightLabel.h"
#include "GlassTheme/FlightPalette.h"
#include "GlassTheme/FlightSheet.h"
#include "GlassTheme/GlassCard.h"
#include "GlassTheme/NumberField.h"
#include "GlassTheme/RefusalAlert.h"
#include "GlassTheme/RefusalAlertWindow.h"
#include "GlassTheme/Symbols.h"
#include "GlassTheme/WritingField.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "SheetFixtures.h"

namespace {

// Sets the window, base and text roles; the others keep the QPalette defaults. The contrast
// between ground and text is what tells the two schemes apart, so keep it when changing these
// numbers.
QPalette schemePalette(bool dark) {
    QPalette palette;
    const QColor window = dark ? QColor(30, 30, 32) : QColor(236, 236, 236);
    const QColor text = dark ? QColor(240, 240, 240) : QColor(20, 20, 20);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Base, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    return palette;
}

// Renders a widget over a backdrop of one colour.
QImage renderOver(QWidget& widget, const QColor& backdrop) {
    // A widget that was never shown may have neither its style nor its layout applied. Both are
    // forced here so that the picture has the final geometry.
    widget.ensurePolished();
    if (widget.layout() != nullptr) {
        widget.layout()->activate();
    }
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(backdrop);
    // DrawChildren without DrawWindowBackground leaves out the window's own background, so pixels
    // the widget does not paint keep the backdrop. The default flags would cover it with a palette
    // colour.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Renders a widget alone over transparent pixels.
QImage render(QWidget& widget) {
    widget.ensurePolished();
    if (widget.layout() != nullptr) {
        widget.layout()->activate();
    }
    // One image pixel per logical pixel, so widget coordinates can be used on the picture
    // directly.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// 0 is clear and 255 opaque. The point has to lie inside the image.
int alphaAt(const QImage& image, QPoint point) {
    return qAlpha(image.pixel(point));
}

} // namespace

class GlassThemeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row. Tests that switch to dark leave the
    // palette that way, and without this reset a later one would measure the wrong scheme.
    void init() { QApplication::setPalette(schemePalette(false)); }

    void disabledButtonsFadeToTheirOpacity_data();
    void disabledButtonsFadeToTheirOpacity();
    void destructivePlainButtonHasRedTextOnThePlainFill();
    void pressingScalesTheButtonDown();
    void focusRingOnlyForKeyboardFocus_data();
    void focusRingOnlyForKeyboardFocus();

    void subtitleShowsUnlessEmpty_data();
    void subtitleShowsUnlessEmpty();
    void closeButtonAndCtrlWBothClose();

    void placeholderShowsOnlyForEmptyText_data();
    void placeholderShowsOnlyForEmptyText();
    void writingFieldTakesFocusWhenShown();
    void writingFieldKeepsTheTextAsWritten_data();
    void writingFieldKeepsTheTextAsWritten();
    void writingFieldWrapsAnOverlongRunAnywhere_data();
    void writingFieldWrapsAnOverlongRunAnywhere();
    void writingFieldWrapsAPastedRunAnywhereWhileItIsThere();

    void storeErrorFollowsTheStore();
    void longStoreErrorWrapsAndPushesTheRowsBelow();

    void anAlertReadsInAFewLinesAndGoesWhenDismissed_data();
    void anAlertReadsInAFewLinesAndGoesWhenDismissed();

    void nothingBehindASheetShowsThroughIt_data();
    void nothingBehindASheetShowsThroughIt();

    void schemeDecidesGlassOpacities_data();
    void schemeDecidesGlassOpacities();
    void schemeSwitchRecoloursOpenSheets();
    void accentAndCoralAreFixed();

    void everySymbolRendersInItsColour_data();
    void everySymbolRendersInItsColour();
};

// Tab and Shift+Tab count as keyboard focus. An opening window also hands focus to a button, and a
// ring there would appear without a key having been pressed.
void GlassThemeTest::focusRingOnlyForKeyboardFocus_data() {
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("ring");
    QTest::newRow("tab") << int(Qt::TabFocusReason) << true;
    QTest::newRow("backtab") << int(Qt::BacktabFocusReason) << true;
    QTest::newRow("window opened") << int(Qt::ActiveWindowFocusReason) << false;
    QTest::newRow("other") << int(Qt::OtherFocusReason) << false;
}

void GlassThemeTest::focusRingOnlyForKeyboardFocus() {
    QFETCH(int, reason);
    QFETCH(bool, ring);
    QWidget window;
    auto* first = new FlightButton(QStringLiteral("取消"), FlightButton::Look::plain, &window);
    auto* second = new FlightButton(QStringLiteral("完成"), FlightButton::Look::plain, &window);
    second->move(0, 50);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    second->setFocus(Qt::FocusReason(reason));
    QVERIFY(second->hasFocus());
    QCOMPARE(second->showsFocusRing(), ring);
    const QImage focused = render(*second);
    // Focus moves to the other button, so the ring on the second has to go, whatever brought it
    // there.
    first->setFocus(Qt::TabFocusReason);
    QVERIFY(!second->showsFocusRing());
    // The pictures differ exactly when there was a ring. This catches a ring that is reported but
    // not painted, and a focus mark painted when none is reported.
    QCOMPARE(render(*second) != focused, ring);
}

void GlassThemeTest::disabledButtonsFadeToTheirOpacity_data() {
    QTest::addColumn<int>("look");
    QTest::newRow("prominent") << int(FlightButton::Look::prominent);
    QTest::newRow("plain") << int(FlightButton::Look::plain);
}

void GlassThemeTest::disabledButtonsFadeToTheirOpacity() {
    QFETCH(int, look);
    const bool prominent = FlightButton::Look(look) == FlightButton::Look::prominent;
    // Rendered through a parent, as in a sheet, so the prominent shadow is drawn too.
    QWidget host;
    host.resize(140, 60);
    auto* button = new FlightButton(QStringLiteral("保存"), FlightButton::Look(look), &host);
    // Set in from the edges of the host, which leaves room for the shadow.
    button->setGeometry(QRect(QPoint(20, 10), button->sizeHint()));
    // A point of the fill away from the text, and one in the shadow just below the button.
    const QPoint fillPoint = button->geometry().topLeft() + QPoint(4, button->height() / 2);
    const QPoint shadowPoint =
        QPoint(button->geometry().center().x(), button->geometry().bottom() + 3);

    QCOMPARE(button->contentOpacity(), 1.0);
    const QImage enabled = render(host);
    button->setEnabled(false);
    QCOMPARE(button->contentOpacity(), 0.38);
    const QImage disabled = render(host);

    const int enabledFill = alphaAt(enabled, fillPoint);
    const int disabledFill = alphaAt(disabled, fillPoint);
    // A prominent fill starts near 255, so 0.38 of it is about 97. The shadow beneath adds some
    // alpha, hence a range from 95 to 128 instead of one value.
    if (prominent) {
        QVERIFY(enabledFill >= 240);
        // The faded fill, with the faded shadow showing through a little.
        QVERIFY2(disabledFill >= qRound(255 * 0.38) - 2 && disabledFill <= qRound(255 * 0.5),
                 qPrintable(QString::number(disabledFill)));
        // Green and blue above red: the fill is still the teal accent, faded but not turned grey.
        const QColor color = QColor::fromRgba(disabled.pixel(fillPoint));
        QVERIFY(color.green() > color.red() && color.blue() > color.red());
        const int enabledShadow = alphaAt(enabled, shadowPoint);
        const int disabledShadow = alphaAt(disabled, shadowPoint);
        QVERIFY(enabledShadow > 0);
        QVERIFY(disabledShadow > 0 && disabledShadow < enabledShadow);
    } else {
        // The plain fill is translucent to begin with, so the two opacities multiply: about 102 ×
        // 0.38 ≈ 39 in the light scheme.
        QVERIFY(qAbs(disabledFill - enabledFill * 0.38) <= 3);
        QCOMPARE(alphaAt(enabled, shadowPoint), 0);
    }
}

// Destructive changes the text colour alone; the fill stays at 0.4, which is 102 of 255. A button
// made without a look is a plain one.
void GlassThemeTest::destructivePlainButtonHasRedTextOnThePlainFill() {
    FlightButton button(QStringLiteral("删除"));
    QCOMPARE(button.textColor(), FlightPalette::ink());
    button.setDestructive(true);
    QCOMPARE(button.textColor(), FlightPalette::red());
    button.resize(button.sizeHint());
    const int alpha = alphaAt(render(button), QPoint(4, button.height() / 2));
    QVERIFY(qAbs(alpha - qRound(255 * 0.4)) <= 3); // the light plain fill

    FlightButton prominent(QStringLiteral("保存"), FlightButton::Look::prominent);
    QCOMPARE(prominent.textColor(), QColor(Qt::white));
}

// The scale is animated, so its values are awaited instead of compared at once. The button is held
// until 0.97 is reached; an earlier release could turn the animation around before it gets there.
void GlassThemeTest::pressingScalesTheButtonDown() {
    FlightButton button(QStringLiteral("完成"));
    button.resize(button.sizeHint());
    button.show();
    QTest::mousePress(&button, Qt::LeftButton);
    QTRY_COMPARE(button.pressScale(), 0.97);
    QTest::mouseRelease(&button, Qt::LeftButton);
    QTRY_COMPARE(button.pressScale(), 1.0);
}

// The subtitle is not trimmed: a single space counts as text and keeps its label visible.
void GlassThemeTest::subtitleShowsUnlessEmpty_data() {
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<bool>("shown");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("one space") << QStringLiteral(" ") << true;
    QTest::newRow("text") << QStringLiteral("给新的待办留些位置") << true;
}

void GlassThemeTest::subtitleShowsUnlessEmpty() {
    QFETCH(QString, subtitle);
    QFETCH(bool, shown);
    FlightSheet sheet(QStringLiteral("到时间了"), subtitle, QStringLiteral("bell.badge"));
    // The stretch takes the spare height, so the header stays at the top, where the title is
    // measured below.
    sheet.addStretch();
    sheet.resize(500, 290);
    sheet.show();
    QCOMPARE(sheet.isSubtitleShown(), shown);
    QCOMPARE(sheet.subtitleLabel()->isVisible(), shown);
    QCOMPARE(sheet.title(), QStringLiteral("到时间了"));
    if (!shown) {
        // The title alone is centred beside the 48 px tile, 24 px inside the pane.
        const QRect title = sheet.titleLabel()->geometry();
        QVERIFY(qAbs(title.center().y() - (24 + 24)) <= 1);
    }
}

// The button and the shortcut both end in closeRequested. A counter instead of a flag shows that
// each emits it exactly once.
void GlassThemeTest::closeButtonAndCtrlWBothClose() {
    int closes = 0;
    FlightSheet sheet(QStringLiteral("写一件待办"), QStringLiteral("Nubiro"),
                      QStringLiteral("balloon"));
    QObject::connect(&sheet, &FlightSheet::closeRequested, &sheet, [&closes] { ++closes; });
    sheet.resize(490, 470);
    sheet.show();
    sheet.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&sheet));

    QAbstractButton* button = sheet.closeButton();
    QCOMPARE(button->toolTip(), QStringLiteral("关闭窗口（Ctrl+W）"));
    QCOMPARE(button->accessibleName(), QStringLiteral("关闭窗口"));
    QCOMPARE(button->size(), QSize(32, 32));
    // Two pixels from the corner, well away from the middle: the whole 32 × 32 square has to
    // react.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(closes, 1);

    QTest::keyClick(&sheet, Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(closes, 2);
    // W without Ctrl is ordinary typing and must not close the sheet.
    QTest::keyClick(&sheet, Qt::Key_W);
    QCOMPARE(closes, 2);
}

// The rule is an empty string, not a blank one: spaces or a line break already hide the
// placeholder.
void GlassThemeTest::placeholderShowsOnlyForEmptyText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("placeholder");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("spaces") << QStringLiteral("   ") << false;
    QTest::newRow("newline") << QStringLiteral("\n") << false;
    QTest::newRow("text") << QStringLiteral("买牛奶") << false;
}

void GlassThemeTest::placeholderShowsOnlyForEmptyText() {
    QFETCH(QString, text);
    QFETCH(bool, placeholder);
    WritingField field(QStringLiteral("写下一件要做的事"));
    // The braces matter: with round brackets this line would declare a function returning a
    // WritingField. Its empty placeholder makes this field the picture to compare against.
    WritingField bare{QString()};
    for (WritingField* each : {&field, &bare}) {
        each->resize(440, WritingField::fieldHeight);
        each->setText(text);
    }
    QCOMPARE(field.isPlaceholderVisible(), placeholder);
    QCOMPARE(field.text(), text);
    // What is drawn: the field differs from one without a placeholder exactly when it shows it.
    QCOMPARE(render(field) != render(bare), placeholder);
}

// These texts are easily altered on the way through an editor. QTextDocument::toPlainText() turns
// U+00A0 into an ordinary space, so a title read that way would change without being edited. Empty
// lines and a trailing newline have to survive too.
void GlassThemeTest::writingFieldKeepsTheTextAsWritten_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("no-break spaces") << QStringLiteral("交\u00A0报告\u00A0");
    QTest::newRow("lines") << QStringLiteral("买菜\n\n取快递\n");
    QTest::newRow("ideographic space") << QStringLiteral("\u3000读书");
}

// An edited title goes back to the store exactly as it was, unless the user changed it.
void GlassThemeTest::writingFieldKeepsTheTextAsWritten() {
    QFETCH(QString, text);
    WritingField field(QStringLiteral("写下一件要做的事"));
    field.setText(text);
    QCOMPARE(field.text(), text);
    // A line break typed with Shift is a plain newline too.
    QTest::keyClick(field.editor(), Qt::Key_Return, Qt::ShiftModifier);
    // Qt's editors insert the line separator U+2028 for Shift+Return, so text() has to turn it
    // into a newline. The break is expected at the end, which means that setText() leaves the
    // cursor there.
    QCOMPARE(field.text(), text + QLatin1Char('\n'));
}

// Nothing here calls setFocus(): the field takes focus by itself once its window is active. It
// lands on the inner editor, and isFocused() has to report that for the field.
void GlassThemeTest::writingFieldTakesFocusWhenShown() {
    QWidget window;
    auto* field = new WritingField(QStringLiteral("一直想做的事"), &window);
    field->setGeometry(0, 0, 400, WritingField::fieldHeight);
    QCOMPARE(field->height(), 112);
    QCOMPARE(field->editor()->accessibleName(), QStringLiteral("一直想做的事"));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), field->editor());
    QVERIFY(field->isFocused());
}

// Length alone does not decide. The Chinese row has 13 × 2,000 = 26,000 characters and the English
// one 34,000, yet both offer places to break. The 20,000 letters in a row do not, whether alone or
// between words.
void GlassThemeTest::writingFieldWrapsAnOverlongRunAnywhere_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("anywhere");
    const QString run(20'000, QLatin1Char('a'));
    QTest::newRow("a title") << QStringLiteral("water the plants") << false;
    QTest::newRow("long Chinese") << QStringLiteral("准备周五的读书会分享稿件，").repeated(2'000)
                                  << false;
    QTest::newRow("many words") << QStringLiteral("water the plants ").repeated(2'000) << false;
    QTest::newRow("a run of letters") << run << true;
    QTest::newRow("a run among words")
        << QStringLiteral("water ") + run + QStringLiteral(" the plants") << true;
}

// Wrapping at word boundaries costs the square of a run without a place to break: a long one
// is wrapped anywhere instead, and the title stays exactly as written.
void GlassThemeTest::writingFieldWrapsAnOverlongRunAnywhere() {
    QFETCH(QString, text);
    QFETCH(bool, anywhere);
    WritingField field(QStringLiteral("写下一件要做的事"));
    field.setText(text);
    // Read right after setText() with no event loop in between, so the mode has to change together
    // with the text.
    QCOMPARE(field.editor()->wordWrapMode(),
             anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    QCOMPARE(field.text(), text);
}

// insertPlainText() acts on the editor directly and bypasses setText(), so the mode has to follow
// the editor's own changes. Once the run is replaced the field goes back to word boundaries;
// otherwise ordinary titles would be split inside words from then on.
void GlassThemeTest::writingFieldWrapsAPastedRunAnywhereWhileItIsThere() {
    WritingField field(QStringLiteral("写下一件要做的事"));
    field.resize(400, WritingField::fieldHeight);
    field.show();
    field.setText(QStringLiteral("water the plants "));
    const QString run(20'000, QLatin1Char('a'));
    field.editor()->insertPlainText(run);
    QCOMPARE(field.editor()->wordWrapMode(), QTextOption::WrapAnywhere);
    QCOMPARE(field.text(), QStringLiteral("water the plants ") + run);
    field.editor()->selectAll();
    field.editor()->insertPlainText(QStringLiteral("买菜"));
    QCOMPARE(field.editor()->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    QCOMPARE(field.text(), QStringLiteral("买菜"));
}

void GlassThemeTest::storeErrorFollowsTheStore() {
    SheetFixtures::StoreHarness harness(SheetFixtures::stateWith(1));
    // Removing zero balloons is refused, which leaves a message in the store before any view
    // exists.
    harness.store->removeEmptyBalloons(0);
    const QString refusal = QStringLiteral("请至少移除一个空热气球。");
    QCOMPARE(harness.store->errorMessage(), std::optional<QString>(refusal));

    // Declared after the harness and so destroyed before it: the store outlives the StoreError
    // that refers to it.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* error = new StoreError(*harness.store, &window);
    layout->addWidget(error);
    window.resize(400, 200);
    window.show();
    // A message pending when the sheet opens is shown at once.
    QVERIFY(error->isVisible());
    QCOMPARE(error->message(), refusal);
    QCOMPARE(error->accessibleName(), QStringLiteral("保存失败：") + refusal);

    harness.store->clearError();
    // No events are processed between the store call and this check, so the widget has to react
    // within the call.
    QVERIFY(!error->isVisible());
    harness.store->addBalloons(-1);
    QVERIFY(error->isVisible());
    QCOMPARE(error->message(), QStringLiteral("请至少添加一个热气球。"));
    // A successful save clears it.
    harness.store->addBalloons(1);
    QVERIFY(!error->isVisible());
    QCOMPARE(error->accessibleName(), QString());
}

void GlassThemeTest::longStoreErrorWrapsAndPushesTheRowsBelow() {
    // An unreadable state file deep in a long folder gives a long message: it names the path.
    QTemporaryDir dir;
    // Four nested folders of 26 characters each, slash included, add 104 to the path.
    const QString folder = dir.filePath(QStringLiteral("a-rather-long-folder-name/").repeated(4));
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("state.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Valid JSON, but an array, which the store answers with an error message instead of a state.
    file.write("[]");
    file.close();
    // Clock and generator come before the store that is built with them, so they outlive it.
    const ManualClock clock;
    QRandomGenerator random(1);
    AppStore store(file.fileName(), std::nullopt, clock, random);
    QVERIFY(store.errorMessage().has_value());

    FlightSheet sheet(QStringLiteral("减少热气球"), QString(), QStringLiteral("minus.circle"));
    auto* error = new StoreError(store, &sheet);
    auto* below = new FlightButton(QStringLiteral("取消"), FlightButton::Look::plain, &sheet);
    sheet.addRow(error);
    sheet.addRow(below);
    sheet.addStretch();
    sheet.resize(470, 500);
    sheet.show();
    // The height of the message depends on how it wraps at the final width, so the layout is
    // settled before anything is measured.
    sheet.layout()->activate();

    QCOMPARE(error->message(), *store.errorMessage());
    const int lineHeight = QFontMetrics(error->font()).height();
    QVERIFY2(error->height() >= 3 * lineHeight, qPrintable(QString::number(error->height())));
    // At least the height that its width calls for, so no line is cut off.
    QVERIFY(error->height() >= error->heightForWidth(error->width()));
    // The next row starts below the whole message and the 18 px gap. A fixed message height would
    // let the two overlap.
    QVERIFY(below->y() >= error->geometry().bottom() + 18);

    // Without a message it takes neither room nor spacing.
    store.clearError();
    sheet.layout()->activate();
    QVERIFY(!error->isVisible());
    // The 24 px inset, the 48 px header and one 18 px row gap.
    QCOMPARE(below->y(), 24 + 48 + 18);
}

void GlassThemeTest::anAlertReadsInAFewLinesAndGoesWhenDismissed_data() {
    QTest::addColumn<QString>("informativeText");
    QTest::newRow("the hot key held elsewhere")
        << QStringLiteral("隐藏快捷键 Control + Alt + Super + H 未能注册，请检查快捷键冲突后重新"
                          "打开应用。仍可使用普通预览窗口。错误码：10");
    QTest::newRow("no compositing manager") << QStringLiteral(
        "当前桌面没有运行窗口合成器，桌面漂浮无法透明显示。仍可使用普通预览窗口。");
}

void GlassThemeTest::anAlertReadsInAFewLinesAndGoesWhenDismissed() {
    QFETCH(QString, informativeText);
    const RefusalAlert alert{QStringLiteral("暂时无法开启桌面漂浮"), informativeText};
    // Returns at once: nothing waits for the user.
    presentAlert(alert);
    // Guarded, because the window is deleted once dismissed; a plain pointer would dangle by the
    // last check.
    QPointer<RefusalAlertWindow> window;
    // The window is looked up among the top-level ones, and the last match wins. An alert left
    // over from the previous row could be picked up, so the test ends by waiting until its own is
    // gone.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<RefusalAlertWindow*>(widget))
            window = found;
    }
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    // Closing it is not the end of the run.
    QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));
    QCOMPARE(window->windowTitle(), QStringLiteral("Nubiro"));
    QCOMPARE(window->windowIconText(), alert.message + QLatin1Char('\n') + informativeText);
    QCOMPARE(window->messageLabel()->text(), alert.message);
    QCOMPARE(window->informativeLabel()->text(), informativeText);

    // Wide enough for the message in a few lines, and tall enough for all of them.
    QVERIFY(window->width() >= 380);
    QLabel* text = window->informativeLabel();
    const int lineHeight = QFontMetrics(text->font()).lineSpacing();
    // Two bounds work together: at most four lines, so the window is not too narrow, and at least
    // what the width requires, so the text is not clipped.
    QVERIFY2(text->height() <= 4 * lineHeight, qPrintable(QString::number(text->height())));
    QVERIFY(text->height() >= text->heightForWidth(text->width()));
    QVERIFY(window->messageLabel()->height() <
            2 * QFontMetrics(window->messageLabel()->font()).lineSpacing());
    QVERIFY(window->rect().contains(window->button()->geometry()));

    QCOMPARE(window->button()->text(), QStringLiteral("知道了"));
    QTest::mouseClick(window->button(), Qt::LeftButton);
    // The deletion may need the event loop, so it is waited for.
    QTRY_VERIFY(!window);
}

// Three views in two schemes make six rows. Dark needs its own, as its glass is much thinner: a
// card has 0.055 there against 0.34 in light.
void GlassThemeTest::nothingBehindASheetShowsThroughIt_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("dark");
    for (const bool dark : {false, true}) {
        const char* scheme = dark ? ", dark" : ", light";
        QTest::newRow(QByteArray("to-do sheet" + QByteArray(scheme)).constData())
            << QStringLiteral("todo") << dark;
        QTest::newRow(QByteArray("reminder sheet" + QByteArray(scheme)).constData())
            << QStringLiteral("reminder") << dark;
        QTest::newRow(QByteArray("all-items window" + QByteArray(scheme)).constData())
            << QStringLiteral("list") << dark;
    }
}

// The pane exists to hide what lies behind it: balloon titles must not read through the
// writing field, the picker or the rows. Drawn over black and over white, every pixel inside
// the rounded pane comes out the same; only the clear corners show the backdrop.
void GlassThemeTest::nothingBehindASheetShowsThroughIt() {
    QFETCH(QString, sheet);
    QFETCH(bool, dark);
    // Set before the view is created, so it is built in the scheme under test.
    QApplication::setPalette(schemePalette(dark));
    TaskItem todo = Fixtures::todo(QStringLiteral("给妈妈打电话"), SheetFixtures::startOfTests());
    SheetFixtures::StoreHarness harness(SheetFixtures::stateWith(2, {todo}));
    const QUuid slot = harness.store->state().slots.last().id;
    // Declared after the harness, so the view goes first and its store is still alive.
    std::unique_ptr<QWidget> view;
    QSize size;
    if (sheet == QLatin1String("todo")) {
        view = std::make_unique<TodoEditorView>(*harness.store, slot, harness.clock);
        size = QSize(490, 470);
    } else if (sheet == QLatin1String("reminder")) {
        view = std::make_unique<ReminderEditorView>(*harness.store, std::nullopt, harness.clock);
        size = QSize(520, 620);
    } else {
        view = std::make_unique<TaskListView>(*harness.store, harness.clock);
        size = QSize(650, 720);
    }
    view->resize(size);
    QVERIFY(SheetFixtures::host(*view, size));

    // A pixel of opacity a differs by (1 − a) × 255 between the two pictures: even 0.98 would show
    // as about 5. Equal pixels therefore mean full cover.
    const QImage overBlack = renderOver(*view, Qt::black);
    const QImage overWhite = renderOver(*view, Qt::white);
    QPainterPath pane;
    // One pixel is taken off each side to leave out the antialiased rim, which blends with the
    // backdrop by nature.
    pane.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, -1, -1), 23, 23);
    int showingThrough = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Judged at the centre of the pixel, hence the added 0.5.
            if (!pane.contains(QPointF(x + 0.5, y + 0.5)))
                continue;
            if (overBlack.pixel(x, y) != overWhite.pixel(x, y)) {
                // The count goes up but its old value is compared, so the position of the first
                // hit alone is kept for the message.
                if (showingThrough++ == 0)
                    first = QPoint(x, y);
            }
        }
    }
    QVERIFY2(showingThrough == 0, qPrintable(QStringLiteral("%1 pixels, first at (%2, %3)")
                                                 .arg(showingThrough)
                                                 .arg(first.x())
                                                 .arg(first.y())));
    // The corners outside the pane stay clear, so the backdrop is really there to show.
    QVERIFY(overBlack.pixel(0, 0) != overWhite.pixel(0, 0));
}

void GlassThemeTest::schemeDecidesGlassOpacities_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<double>("cardFill");
    QTest::addColumn<double>("plainFill");
    QTest::addColumn<double>("sheen");
    QTest::newRow("light") << false << 0.34 << 0.4 << 0.32;
    QTest::newRow("dark") << true << 0.055 << 0.09 << 0.08;
}

void GlassThemeTest::schemeDecidesGlassOpacities() {
    QFETCH(bool, dark);
    QFETCH(double, cardFill);
    QFETCH(double, plainFill);
    QFETCH(double, sheen);
    QApplication::setPalette(schemePalette(dark));
    QCOMPARE(FlightPalette::isDark(), dark);
    // Ink has to be light on dark and dark on light, on either side of the middle value 128.
    QCOMPARE(FlightPalette::ink().lightness() > 128, dark);
    QCOMPARE(GlassCard::fillOpacity(dark), cardFill);
    QCOMPARE(FlightButton::plainFillOpacity(dark), plainFill);
    QCOMPARE(FlightGlassBackground::sheenOpacity(dark), sheen);
    QCOMPARE(GlassCard::borderOpacity(dark), dark ? 0.13 : 0.66);
    QCOMPARE(FlightButton::plainBorderOpacity(dark), dark ? 0.15 : 0.72);

    // And that is what gets painted.
    GlassCard card(16);
    card.resize(100, 60);
    // The middle of the card, away from its border: 255 × 0.34 ≈ 87 in light and 255 × 0.055 ≈ 14
    // in dark.
    QVERIFY(qAbs(alphaAt(render(card), QPoint(50, 30)) - qRound(255 * cardFill)) <= 2);
    FlightButton button(QStringLiteral("取消"));
    button.resize(button.sizeHint());
    // The same for the button: 255 × 0.4 = 102 in light against 255 × 0.09 ≈ 23 in dark.
    QVERIFY(qAbs(alphaAt(render(button), QPoint(4, button.height() / 2)) -
                 qRound(255 * plainFill)) <= 2);
}

void GlassThemeTest::schemeSwitchRecoloursOpenSheets() {
    FlightSheet sheet(QStringLiteral("长期任务"), QStringLiteral("留给值得坚持的事"),
                      QStringLiteral("flag"));
    FlightLabel hint(QStringLiteral("可减少 3 个"), 12, FlightLabel::Tone::muted);
    sheet.addRow(&hint);
    NumberField field(QStringLiteral("个数"));
    sheet.addRow(&field);
    sheet.resize(490, 370);
    sheet.show();
    // Kept from before the switch, to show that each part really changed and does not merely match
    // the palette.
    const QColor lightTitle = sheet.titleLabel()->palette().color(QPalette::WindowText);
    const QColor lightHint = hint.palette().color(QPalette::WindowText);
    const QImage lightPane = render(sheet);
    const QString lightField = field.styleSheet();

    // Qt posts the application's palette change to the windows.
    QApplication::setPalette(schemePalette(true));
    // The title alone is waited for. The hint, the pane and the field are compared straight after,
    // so they have to be up to date by then as well.
    QTRY_COMPARE(sheet.titleLabel()->palette().color(QPalette::WindowText), FlightPalette::ink());
    QVERIFY(sheet.titleLabel()->palette().color(QPalette::WindowText) != lightTitle);
    QCOMPARE(hint.palette().color(QPalette::WindowText), FlightPalette::muted());
    QVERIFY(hint.palette().color(QPalette::WindowText) != lightHint);
    QVERIFY(render(sheet) != lightPane);
    // The field carries its colours inside a style sheet, so that string has to be built anew; a
    // new palette alone would not alter it.
    QCOMPARE(field.styleSheet(), FieldLook::styleSheet(QStringLiteral("QLineEdit")));
    QVERIFY(field.styleSheet() != lightField);
    // Both live on the stack. Taking them out of the sheet leaves it no child that it could try to
    // delete.
    hint.setParent(nullptr);
    field.setParent(nullptr);
}

// Unlike ink and muted, these two must not follow the scheme, so both palettes are compared with
// the same numbers.
void GlassThemeTest::accentAndCoralAreFixed() {
    for (bool dark : {false, true}) {
        QApplication::setPalette(schemePalette(dark));
        QCOMPARE(FlightPalette::accent(), QColor::fromRgbF(0.12f, 0.48f, 0.54f));
        QCOMPARE(FlightPalette::coral(), QColor::fromRgbF(0.88f, 0.42f, 0.43f));
    }
}

void GlassThemeTest::everySymbolRendersInItsColour_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"balloon",
                             "balloon.2",
                             "minus.circle",
                             "xmark",
                             "flag",
                             "bell.badge",
                             "exclamationmark.circle",
                             "airplane",
                             "tray.full",
                             "magnifyingglass",
                             "xmark.circle.fill",
                             "plus",
                             "checkmark.seal",
                             "checkmark.circle.fill",
                             "circle",
                             "pause",
                             "play",
                             "pause.fill",
                             "play.fill",
                             "cloud"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

void GlassThemeTest::everySymbolRendersInItsColour() {
    QFETCH(QString, name);
    QVERIFY(Symbols::exists(name));
    const QColor tint = FlightPalette::accent();
    // 24 logical pixels at a ratio of 2 give 48 device pixels.
    const QImage image = Symbols::pixmap(name, tint, 24, 2.0).toImage();
    QCOMPARE(image.size(), QSize(48, 48));
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Edge pixels are partly transparent and may lose colour precision to rounding, so the
            // tint is judged on opaque ones.
            if (pixel.alpha() == 255) {
                ++inked;
                QCOMPARE(pixel.rgb(), tint.rgb());
            }
        }
    }
    // An empty picture would pass the colour check with nothing to compare, so some opaque pixels
    // are required.
    QVERIFY2(inked > 20, qPrintable(QString::number(inked)));
    // An unknown name has to be refused, or the exists() check above would prove nothing.
    QVERIFY(!Symbols::exists(QStringLiteral("no.such.symbol")));
}

QTEST_MAIN(GlassThemeTest)
#include "tst_glasstheme.moc"
