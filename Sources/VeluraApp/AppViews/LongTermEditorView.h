#pragma once

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class AppStore;
class FlightButton;
class FlightSheet;
class StoreError;
class WritingField;

// Creates a long-term task (an airship) or renames an open one. It keeps what is typed and
// closes only once the store took the change.
class LongTermEditorView : public QWidget {
    Q_OBJECT
public:
    LongTermEditorView(AppStore& store, std::optional<QUuid> itemId, QString title,
                       std::function<void()> close, QWidget* parent = nullptr);

    QString title() const;
    const std::optional<QUuid>& itemId() const { return id; }

    FlightSheet* sheet() const { return frame; }
    WritingField* titleField() const { return field; }
    StoreError* storeError() const { return error; }
    // Null for a new task.
    FlightButton* deleteButton() const { return deleteItem; }
    FlightButton* completeButton() const { return complete; }
    FlightButton* cancelButton() const { return cancel; }
    FlightButton* saveButton() const { return save; }

private:
    void refresh();
    void saveLongTerm();

    AppStore& store;
    std::optional<QUuid> id;
    std::function<void()> closeSheet;

    FlightSheet* frame = nullptr;
    WritingField* field = nullptr;
    StoreError* error = nullptr;
    FlightButton* deleteItem = nullptr;
    FlightButton* complete = nullptr;
    FlightButton* cancel = nullptr;
    FlightButton* save = nullptr;
};
