#pragma once

#include "AppViews/BalloonCountSheet.h"

// Adds empty balloons, as many as the limit of flying objects leaves room for. It follows the
// store live: the free places, the notice and the primary button change with every state.
class AddBalloonsView : public BalloonCountSheet {
    Q_OBJECT
public:
    explicit AddBalloonsView(AppStore& store, QWidget* parent = nullptr);

    // The capacity minus the flying objects; negative when more fly than the limit.
    int freePlaces() const;

    FlightButton* addButton() const { return primaryButton(); }

private:
    void refresh() override;
    void appear() override;
    int apply(int count) override;
};
