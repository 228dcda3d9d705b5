#pragma once

#include <QImage>
#include <QWidget>

class QWindow;

// The preview window: a header with the name and two hints, the sky's canvas below it, and the
// start-desktop button when desktop floating is offered. It reports closing, minimising and
// exposure to its presenter.
class PreviewWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize defaultSize{1000, 720};
    static constexpr QSize minimumContentSize{700, 480};
    static constexpr int headerHeight = 70;

    PreviewWindow(QWidget* canvas, bool allowsDesktop);

    // The window's background at its size, drawn once and again only when the size, the pixel
    // ratio or the colour scheme changed; the canvas paints the sky over its share of it.
    const QImage& backgroundLayer();

Q_SIGNALS:
    void startDesktopRequested();
    void closing();
    void minimizedChanged(bool minimized);
    void exposedChanged(bool exposed);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildStartRow();

    QWindow* m_watchedWindow = nullptr;
    bool m_minimized = false;
    QImage m_background;
    bool m_backgroundDark = false;
};
