/*
 * Checks the round trip between a stored reminder and its editable draft: ReminderDraft::from
 * fills the draft from an optional item, the tests change its fields, and rule() turns them back
 * into an optional ReminderRule. Times of day are minutes since midnight in the rule, but the
 * fixed times are comma-separated text in the draft. That text is read only in fixed mode, where
 * unreadable text gives no rule.
 */
#include "AppViews/ReminderDraft.h"

#include "Fixtures.h"

#include <QtTest>

using Minutes = QList<std::int64_t>;

namespace {

TaskItem reminder(const QString& title, std::optional<ReminderRule> rule, bool enabled = true) {
    TaskItem item;
    item.id = Fixtures::uuid(1);
    item.kind = ItemKind::reminder;
    item.title = title;
    item.reminder = rule;
    item.isEnabled = enabled;
    return item;
}

} // namespace

class ReminderDraftTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newReminderStartsFromDefaultRule();
    void itemWithoutRuleStartsFromDefaultRule();
    void existingReminderIsReadBack();
    void intervalReminderShowsDefaultFixedTimes();
    void fixedModeRuleCarriesEveryFieldAndSortedTimes();
    void intervalModeIgnoresTimesText();
    void unreadableFixedTimesGiveNoRule();
};

void ReminderDraftTest::newReminderStartsFromDefaultRule() {
    const ReminderDraft draft = ReminderDraft::from(std::nullopt);
    QCOMPARE(draft.title, QString());
    QCOMPARE(draft.mode, ReminderMode::interval);
    QCOMPARE(draft.weekdays, (std::set<std::int64_t>{1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(draft.times, QStringLiteral("10:00, 15:00"));
    // 540 is 9 * 60, so 09:00, and 1080 is 18:00.
    QCOMPARE(draft.startMinute, 540);
    QCOMPARE(draft.endMinute, 1080);
    QCOMPARE(draft.interval, 60);
    QVERIFY(draft.enabled);
}

void ReminderDraftTest::itemWithoutRuleStartsFromDefaultRule() {
    const ReminderDraft draft =
        ReminderDraft::from(reminder(QStringLiteral("喝水"), std::nullopt, false));
    QCOMPARE(draft.title, QStringLiteral("喝水"));
    // Only the rule falls back to defaults; the title and the switch still come from the item.
    QVERIFY(!draft.enabled);
    // In interval mode the saved rule drops the default fixed times.
    QCOMPARE(draft.rule(),
             (ReminderRule{ReminderMode::interval, {1, 2, 3, 4, 5, 6, 7}, {}, 540, 1080, 60}));
}

void ReminderDraftTest::existingReminderIsReadBack() {
    // Minute 5 must print with leading zeros, and 1440, one past the last clock minute 1439, must
    // survive instead of wrapping to 0.
    const ReminderRule rule{ReminderMode::fixed, {2, 4}, {5, 600, 1439}, 0, 1440, 15};
    const ReminderDraft draft = ReminderDraft::from(reminder(QStringLiteral("站起来"), rule));
    QCOMPARE(draft.mode, ReminderMode::fixed);
    QCOMPARE(draft.weekdays, (std::set<std::int64_t>{2, 4}));
    QCOMPARE(draft.times, QStringLiteral("00:05, 10:00, 23:59"));
    QCOMPARE(draft.startMinute, 0);
    QCOMPARE(draft.endMinute, 1440);
    QCOMPARE(draft.interval, 15);
    // Saved untouched, the draft gives back the very rule it came from.
    QCOMPARE(draft.rule(), rule);
}

void ReminderDraftTest::intervalReminderShowsDefaultFixedTimes() {
    ReminderRule rule = Fixtures::everyHour();
    // An empty list is shown as the default text, since an empty field would give no rule after a
    // switch to fixed mode.
    rule.times = {};
    const ReminderDraft draft = ReminderDraft::from(reminder(QStringLiteral("休息"), rule));
    QCOMPARE(draft.times, QStringLiteral("10:00, 15:00"));
}

void ReminderDraftTest::fixedModeRuleCarriesEveryFieldAndSortedTimes() {
    ReminderDraft draft = ReminderDraft::from(std::nullopt);
    draft.mode = ReminderMode::fixed;
    // The full-width comma separates too, and the hour may have one digit: 9:30 becomes 570, and
    // the two 15:00 entries become a single 900.
    draft.times = QStringLiteral("15:00，9:30, 15:00");
    draft.weekdays = {1, 7};
    draft.startMinute = 600;
    draft.endMinute = 1440;
    // 5000 is more than a day's 1440 minutes, yet the draft passes it on; the range is left to the
    // store.
    draft.interval = 5000;
    QCOMPARE(draft.rule(),
             (ReminderRule{ReminderMode::fixed, {1, 7}, {570, 900}, 600, 1440, 5000}));
}

void ReminderDraftTest::intervalModeIgnoresTimesText() {
    ReminderDraft draft = ReminderDraft::from(std::nullopt);
    draft.times = QStringLiteral("nonsense: 99:99,");
    const std::optional<ReminderRule> rule = draft.rule();
    QVERIFY(rule.has_value());
    QCOMPARE(rule->times, Minutes{});
    QCOMPARE(rule->mode, ReminderMode::interval);
}

void ReminderDraftTest::unreadableFixedTimesGiveNoRule() {
    ReminderDraft draft = ReminderDraft::from(std::nullopt);
    draft.mode = ReminderMode::fixed;
    // The trailing comma leaves an empty last entry, and one unreadable entry voids the whole
    // rule, even though 10:00 can be read.
    draft.times = QStringLiteral("10:00,");
    QVERIFY(!draft.rule().has_value());
}

QTEST_MAIN(ReminderDraftTest)
#include "tst_reminderdraft.moc"
