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
    DueView(AppStore& store, QUuid itemId, const Clock& clock, QWidget* parent = nullptr);

    static const QList<int>& snoozeChoices();
    static QString snoozeLabel(int minutes);

    QString text() const;

    FlightSheet* sheet() const { return m_sheet; }
    QScrollArea* textArea() const { return m_textArea; }
    QLabel* textLabel() const { return m_textLabel; }
    StoreError* storeError() const { return m_storeError; }
    FlightButton* dismissButton() const { return m_dismissButton; }
    FlightButton* snoozeButton() const { return m_snoozeButton; }
    QMenu* snoozeMenu() const { return m_snoozeMenu; }
    FlightButton* completeButton() const { return m_completeButton; }

    static constexpr int maximumTextHeight = 90;
    // Characters of a longer title the sheet shows, followed by an ellipsis.
    static constexpr qsizetype longestShownText = 4096;
    static constexpr int snoozeButtonWidth = 114;

Q_SIGNALS:
    // 收起, 完成 or the close button, once the store took the change; the window decides.
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void fitTextArea();
    void runThenClose(const std::function<void()>& operation);

    AppStore& m_store;
    QUuid m_itemId;
    const Clock& m_clock;

    FlightSheet* m_sheet = nullptr;
    QScrollArea* m_textArea = nullptr;
    QLabel* m_textLabel = nullptr;
    StoreError* m_storeError = nullptr;
    FlightButton* m_dismissButton = nullptr;
    FlightButton* m_snoozeButton = nullptr;
    QMenu* m_snoozeMenu = nullptr;
    FlightButton* m_completeButton = nullptr;
};
