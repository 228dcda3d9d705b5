/*
 * Builds a one-field sheet whose save goes through the store, with the optional item id deciding
 * between creating and renaming. Typing only re-evaluates the save button; the store is asked when
 * save is pressed. Each way out ends in closeRequested, and the view does not close itself, so its
 * owner has to act on that signal.
 */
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
                                       QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_itemId(itemId) {
    m_sheet = new FlightSheet(QStringLiteral("长期任务"), QStringLiteral("留给值得坚持的事"),
                              QStringLiteral("flag"), this);
    connect(m_sheet, &FlightSheet::closeRequested, this, &LongTermEditorView::closeRequested);
    m_sheet->fillParent();

    m_titleField = new WritingField(QStringLiteral("一直想做的事"), m_sheet);
    m_titleField->setText(title);
    m_sheet->addRow(m_titleField);
    m_sheet->addStretch();
    m_storeError = new StoreError(store, m_sheet);
    m_sheet->addRow(m_storeError);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(buttonSpacing);
    // Delete and complete need an existing item. For a new task both pointers stay null, so code
    // that uses them must check first.
    if (m_itemId) {
        const SheetActions::ItemButtons itemButtons = SheetActions::addItemButtons(
            buttons, m_sheet, store, *m_itemId, [this] { Q_EMIT closeRequested(); });
        m_deleteButton = itemButtons.deleteButton;
        m_completeButton = itemButtons.completeButton;
    }
    const SheetActions::EditorButtons closing = SheetActions::addCancelAndSave(
        buttons, this, m_sheet, [this] { Q_EMIT closeRequested(); }, [this] { saveLongTerm(); });
    m_cancelButton = closing.cancelButton;
    m_saveButton = closing.saveButton;
    m_sheet->addRow(buttons);
    connect(m_titleField, &WritingField::textChanged, this, [this] { refresh(); });
    // The title was set before textChanged was connected, so the save button needs this first
    // evaluation. It must follow the assignment of m_saveButton, which refresh dereferences.
    refresh();
}

QString LongTermEditorView::title() const {
    return m_titleField->text();
}

void LongTermEditorView::refresh() {
    m_saveButton->setEnabled(!trimmedTitle(m_titleField->text()).isEmpty());
}

void LongTermEditorView::saveLongTerm() {
    // The text goes to the store as typed; trimming here only decides whether save is enabled. A
    // false result leaves the sheet open with its text.
    if (m_store.saveLongTerm(m_itemId, m_titleField->text())) {
        Q_EMIT closeRequested();
    }
}
