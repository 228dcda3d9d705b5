#pragma once

#include <QWidget>

#include <functional>

class AppStore;
class BalloonCountCard;
class FlightButton;
class FlightLabel;
class FlightSheet;
class StoreError;

// Adds empty balloons, as many as the limit of flying objects leaves room for. It follows the
// store live: the free places, the notice and the primary button change with every state.
class AddBalloonsView : public QWidget {
    Q_OBJECT
public:
    AddBalloonsView(AppStore& store, std::function<void()> close, QWidget* parent = nullptr);

    // The capacity minus the flying objects; negative when more fly than the limit.
    int freePlaces() const;
    int count() const;

    FlightSheet* sheet() const { return frame; }
    BalloonCountCard* countCard() const { return card; }
    FlightLabel* notice() const { return fullNotice; }
    StoreError* storeError() const { return error; }
    FlightButton* cancelButton() const { return cancel; }
    FlightButton* addButton() const { return add; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void addBalloons();

    AppStore& store;
    std::function<void()> closeSheet;
    bool appeared = false;
    FlightSheet* frame;
    BalloonCountCard* card;
    FlightLabel* fullNotice;
    StoreError* error;
    FlightButton* cancel;
    FlightButton* add;
};
