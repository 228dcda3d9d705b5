#include "AppViews/LongTermEditorView.h"

#include "AppStore/AppStore.h"
#include "AppViews/SheetKeys.h"
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightSheet.h"
#include "GlassTheme/StoreError.h"
#include "GlassTheme/WritingField.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int buttonSpacing = 8;
} // namespace

LongTermEditorView::LongTermEditorView(AppStore& store, std::optional<QUuid> itemId, QString title,
                                       std::function<void()> close, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , id(itemId)
    , closeSheet(std::move(close)) {
    setAttribute(Qt::WA_TranslucentBackground);
    frame = new FlightSheet(
        QStringLiteral("长期任务"), QStringLiteral("留给值得坚持的事"), QStringLiteral("flag"),
        [this] { closeSheet(); }, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    field = new WritingField(QStringLiteral("一直想做的事"), frame);
    field->setText(title);
    frame->addRow(field);
    frame->addStretch();
    error = new StoreError(store, frame);
    frame->addRow(error);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(buttonSpacing);
    if (id) {
        deleteItem =
            new FlightButton(QStringLiteral("删除"), FlightButton::Look::borderless, frame);
        deleteItem->setDestructive(true);
        complete = new FlightButton(QStringLiteral("完成"), FlightButton::Look::plain, frame);
        buttons->addWidget(deleteItem);
        buttons->addWidget(complete);
        const QUuid itemToChange = *id;
        connect(deleteItem, &QAbstractButton::clicked, this, [this, itemToChange] {
            runThenClose([this, itemToChange] { this->store.deleteItem(itemToChange); });
        });
        connect(complete, &QAbstractButton::clicked, this, [this, itemToChange] {
            runThenClose([this, itemToChange] { this->store.completeItem(itemToChange); });
        });
    }
    buttons->addStretch(1);
    cancel = new FlightButton(QStringLiteral("取消"), FlightButton::Look::plain, frame);
    save = new FlightButton(QStringLiteral("保存"), FlightButton::Look::prominent, frame);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    frame->addRow(buttons);

    connect(cancel, &QAbstractButton::clicked, this, [this] { closeSheet(); });
    connect(save, &QAbstractButton::clicked, this, [this] { saveLongTerm(); });
    SheetKeys::bindCancel(this, cancel);
    SheetKeys::bindCommandReturn(this, save);
    connect(field, &WritingField::textChanged, this, [this] { refresh(); });
    refresh();
}

QString LongTermEditorView::title() const {
    return field->text();
}

void LongTermEditorView::refresh() {
    save->setEnabled(!field->text().trimmed().isEmpty());
}

void LongTermEditorView::saveLongTerm() {
    if (store.saveLongTerm(id, field->text())) {
        closeSheet();
    }
}

void LongTermEditorView::runThenClose(const std::function<void()>& operation) {
    operation();
    if (!store.errorMessage()) {
        closeSheet();
    }
}
