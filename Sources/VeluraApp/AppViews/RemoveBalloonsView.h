#pragma once

#include "AppViews/BalloonCountSheet.h"

// Removes empty balloons (those that carry no to-do), the first ones in the order of the
// balloons. It follows the store live: the count of empty balloons changes with every state.
class RemoveBalloonsView : public BalloonCountSheet {
    Q_OBJECT
public:
    explicit RemoveBalloonsView(AppStore& store, QWidget* parent = nullptr);

    // The balloons that carry no to-do.
    int available() const;

    FlightButton* removeButton() const { return primaryButton(); }

private:
    void refresh() override;
    void appear() override;
    void storeChanged() override;
    int apply(int count) override;

    int m_lastAvailable;
};
