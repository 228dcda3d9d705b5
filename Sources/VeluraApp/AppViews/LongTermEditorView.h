#pragma once

#include <QUuid>
#include <QWidget>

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
                       QWidget* parent = nullptr);

    QString title() const;
    const std::optional<QUuid>& itemId() const { return m_itemId; }

    FlightSheet* sheet() const { return m_sheet; }
    WritingField* titleField() const { return m_titleField; }
    StoreError* storeError() const { return m_storeError; }
    // Null for a new task.
    FlightButton* deleteButton() const { return m_deleteButton; }
    FlightButton* completeButton() const { return m_completeButton; }
    FlightButton* cancelButton() const { return m_cancelButton; }
    FlightButton* saveButton() const { return m_saveButton; }

Q_SIGNALS:
    // 取消, the close button or a change the store took; the window decides.
    void closeRequested();

private:
    void refresh();
    void saveLongTerm();

    AppStore& m_store;
    std::optional<QUuid> m_itemId;

    FlightSheet* m_sheet = nullptr;
    WritingField* m_titleField = nullptr;
    StoreError* m_storeError = nullptr;
    FlightButton* m_deleteButton = nullptr;
    FlightButton* m_completeButton = nullptr;
    FlightButton* m_cancelButton = nullptr;
    FlightButton* m_saveButton = nullptr;
};
