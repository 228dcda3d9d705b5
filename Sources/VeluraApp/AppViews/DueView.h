#pragma once

#include "Time/Clock.h"

#include <QList>
#include <QUuid>
#include <QWidget>

#include <functional>

class AppStore;
class FlightButton;
class FlightSheet;
class QLabel;
class QMenu;
class QScrollArea;
class StoreError;

// Tells the user that a to-do's deadline has come: put it away, be reminded later, or complete
// it. Its text is read from the store live, so it follows edits and deletions elsewhere.
class DueView : public QWidget {
    Q_OBJECT
public:
    DueView(AppStore& store, QUuid itemId, std::function<void()> close, const Clock& clock,
            QWidget* parent = nullptr);

    static const QList<int>& snoozeChoices();
    static QString snoozeLabel(int minutes);

    QString text() const;

    FlightSheet* sheet() const { return frame; }
    QScrollArea* textArea() const { return scroll; }
    QLabel* textLabel() const { return titleText; }
    StoreError* storeError() const { return error; }
    FlightButton* dismissButton() const { return dismiss; }
    FlightButton* snoozeButton() const { return later; }
    QMenu* snoozeMenu() const { return menu; }
    FlightButton* completeButton() const { return complete; }

    static constexpr int maximumTextHeight = 90;
    static constexpr int snoozeButtonWidth = 114;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void fitTextArea();
    void runThenClose(const std::function<void()>& operation);

    AppStore& store;
    QUuid itemId;
    std::function<void()> closeSheet;
    const Clock& clock;

    FlightSheet* frame = nullptr;
    QScrollArea* scroll = nullptr;
    QLabel* titleText = nullptr;
    StoreError* error = nullptr;
    FlightButton* dismiss = nullptr;
    FlightButton* later = nullptr;
    QMenu* menu = nullptr;
    FlightButton* complete = nullptr;
};
