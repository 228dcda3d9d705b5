#pragma once

#include <QWidget>

#include <optional>

class AppStore;
class QLabel;

// The store's pending message in red under a sheet's content. It follows the store live, wraps
// onto as many lines as it needs, and is hidden (taking no room) while there is no message.
class StoreError : public QWidget {
    Q_OBJECT
public:
    explicit StoreError(AppStore& store, QWidget* parent = nullptr);

    QString message() const;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showMessage(const std::optional<QString>& message);
    void applyColors();

    QLabel* m_symbol;
    QLabel* m_text;
};
