#pragma once

#include <QString>
#include <QWidget>

class AppStore;
class BalloonCountCard;
class FlightButton;
class FlightLabel;
class FlightSheet;
class StoreError;

// The sheet that adds or removes a number of balloons: the count card, a notice, the store's
// message, 取消 and the primary action. Each kind says how many it may change, when its
// notice shows and what the action asks of the store.
class BalloonCountSheet : public QWidget {
    Q_OBJECT
public:
    int count() const;

    FlightSheet* sheet() const { return m_sheet; }
    BalloonCountCard* countCard() const { return m_countCard; }
    FlightLabel* notice() const { return m_notice; }
    StoreError* storeError() const { return m_storeError; }
    FlightButton* cancelButton() const { return m_cancelButton; }

Q_SIGNALS:
    // 取消, the close button or a change the store took; the window decides.
    void closeRequested();

protected:
    struct Texts {
        QString title;
        QString subtitle;
        QString symbol;
        QString notice;
        QString action;
    };

    // The count the card opens with, before the first show narrows it.
    static constexpr int initialCount = 5;

    BalloonCountSheet(AppStore& store, const Texts& texts, QWidget* parent);

    FlightButton* primaryButton() const { return m_primaryButton; }
    bool hasAppeared() const { return m_appeared; }

    void showEvent(QShowEvent* event) override;

    // Brings the card, the notice and the primary button up to date with the store.
    virtual void refresh() = 0;
    // Called once, on the first show, before the refresh that follows it.
    virtual void appear() = 0;
    // Called with every state the store publishes.
    virtual void storeChanged() { refresh(); }
    // Asks the store to change `count` balloons; gives how many it changed.
    virtual int apply(int count) = 0;

    AppStore& store;

private:
    void runAction();

    bool m_appeared = false;
    FlightSheet* m_sheet;
    BalloonCountCard* m_countCard;
    FlightLabel* m_notice;
    StoreError* m_storeError;
    FlightButton* m_cancelButton;
    FlightButton* m_primaryButton;
};
