#include "AppViews/LongTermEditorView.h"

#include "AppStore/AppStore.h"
#include "AppStore/TitleTrimming.h"
#include "AppViews/SheetActions.h"
#include "AppViews/StoreError.h"
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightSheet.h"
#include "GlassTheme/WritingField.h"

#include <QHBoxLayout>

namespace {
constexpr int buttonSpacing = 8;
} // namespace

LongTermEditorView::LongTermEditorView(AppStore& store, std::optional<QUuid> itemId, QString title,
                                       std::function<void()> close, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , id(itemId)
    , closeSheet(std::move(close)) {
    frame = new FlightSheet(
        QStringLiteral("长期任务"), QStringLiteral("留给值得坚持的事"), QStringLiteral("flag"),
        [this] { closeSheet(); }, this);
    frame->fillParent();

    field = new WritingField(QStringLiteral("一直想做的事"), frame);
    field->setText(title);
    frame->addRow(field);
    frame->addStretch();
    error = new StoreError(store, frame);
    frame->addRow(error);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(buttonSpacing);
    if (id) {
        const SheetActions::ItemButtons itemButtons =
            SheetActions::addItemButtons(buttons, frame, store, *id, [this] { closeSheet(); });
        deleteItem = itemButtons.deleteButton;
        complete = itemButtons.completeButton;
    }
    const SheetActions::EditorButtons closing = SheetActions::addCancelAndSave(
        buttons, this, frame, [this] { closeSheet(); }, [this] { saveLongTerm(); });
    cancel = closing.cancelButton;
    save = closing.saveButton;
    frame->addRow(buttons);
    connect(field, &WritingField::textChanged, this, [this] { refresh(); });
    refresh();
}

QString LongTermEditorView::title() const {
    return field->text();
}

void LongTermEditorView::refresh() {
    save->setEnabled(!trimmedTitle(field->text()).isEmpty());
}

void LongTermEditorView::saveLongTerm() {
    if (store.saveLongTerm(id, field->text())) {
        closeSheet();
    }
}
