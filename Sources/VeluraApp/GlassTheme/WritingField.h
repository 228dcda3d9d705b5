#pragma once

#include <QWidget>

class QPlainTextEdit;

// The multi-line title editor of the editor sheets: 17 px medium text on a glass card of radius
// 16, 112 px high, a placeholder while (and only while) the text is empty, an accent border while
// focused. It takes the keyboard focus each time it is shown.
class WritingField : public QWidget {
    Q_OBJECT
public:
    explicit WritingField(const QString& placeholder, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QString placeholder() const;
    bool isPlaceholderVisible() const;
    bool isFocused() const;
    QPlainTextEdit* editor() const { return m_editor; }

    static constexpr int fieldHeight = 112;
    static constexpr qreal cornerRadius = 16;
    static constexpr double focusBorderOpacity = 0.45;

Q_SIGNALS:
    void textChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColors();
    void chooseWrapMode();

    QPlainTextEdit* m_editor;
};
