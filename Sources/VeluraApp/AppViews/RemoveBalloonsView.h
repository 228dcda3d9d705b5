#pragma once

#include <QWidget>

#include <functional>

class AppStore;
class BalloonCountCard;
class FlightButton;
class FlightLabel;
class FlightSheet;
class StoreError;

// Removes empty balloons (those that carry no to-do), the first ones in the order of the
// balloons. It follows the store live: the count of empty balloons changes with every state.
class RemoveBalloonsView : public QWidget {
    Q_OBJECT
public:
    RemoveBalloonsView(AppStore& store, std::function<void()> close, QWidget* parent = nullptr);

    // The balloons that carry no to-do.
    int available() const;
    int count() const;

    FlightSheet* sheet() const { return frame; }
    BalloonCountCard* countCard() const { return card; }
    FlightLabel* notice() const { return emptyNotice; }
    StoreError* storeError() const { return error; }
    FlightButton* cancelButton() const { return cancel; }
    FlightButton* removeButton() const { return remove; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void removeBalloons();

    AppStore& store;
    std::function<void()> closeSheet;
    bool appeared = false;
    int lastAvailable;
    FlightSheet* frame;
    BalloonCountCard* card;
    FlightLabel* emptyNotice;
    StoreError* error;
    FlightButton* cancel;
    FlightButton* remove;
};
