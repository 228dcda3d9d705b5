#pragma once

#include <QPushButton>

class QVariantAnimation;

// A push button drawn in the sheets' button style: the prominent look (accent gradient, white
// text, accent shadow) for a sheet's primary action, the plain translucent look for the others,
// or borderless (text only). A destructive button has red text in the plain and borderless looks.
class FlightButton : public QPushButton {
    Q_OBJECT
public:
    enum class Look { plain, prominent, borderless };

    explicit FlightButton(const QString& text, Look look = Look::plain, QWidget* parent = nullptr);

    Look look() const { return m_look; }
    bool isDestructive() const { return m_destructive; }
    void setDestructive(bool on);

    // What the painting currently applies: 1 enabled, 0.38 disabled; the pressed scale.
    double contentOpacity() const;
    double pressScale() const { return m_pressScale; }
    QColor textColor() const;
    // The focus ring marks only focus that came from the keyboard.
    bool showsFocusRing() const;

    static constexpr double disabledOpacity = 0.38;
    static constexpr double pressedScale = 0.97;
    static double plainFillOpacity(bool dark) { return dark ? 0.09 : 0.4; }
    static double plainBorderOpacity(bool dark) { return dark ? 0.15 : 0.72; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void animatePressed(bool pressed);
    void updateShadow();

    Look m_look;
    bool m_destructive = false;
    bool m_keyboardFocus = false;
    double m_pressScale = 1.0;
    QVariantAnimation* m_pressAnimation;
};
