/*
 * Starts a store on a state file in a new temporary folder for each test and compares its memory,
 * its error message, its signals and what lies on disk. A start either reads the file (no initial
 * state given) or writes the given one. A file that is refused leaves the store suspended, so it
 * keeps an empty, paused state and does not touch the file; a failed save leaves it working, so
 * the next change tries again. The tests set up each condition through the file system, by
 * damaging bytes or putting a folder or file in the way, then call the store and check the result.
 */
#include "AppStore/AppStore.h"
#include "StoreFixtures.h"
#include "Time/Clock.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <limits>

using namespace StoreFixtures;

namespace {
// Ends where the path follows, so tests compare the whole message as this text plus the path.
const QString loadFailedPrefix = QStringLiteral("无法读取已保存的事项，原文件已保留。请检查：");
// A complete sentence, compared whole. It answers changes tried after a refused load, and differs
// from the load message so a test can tell which of the two is showing.
const QString suspended = QStringLiteral("原数据无法读取，已暂停保存以保留原文件。");
// Matched as a prefix, since what follows depends on the system's reason for the failure.
const QString saveFailedPrefix = QStringLiteral("保存失败，本次更改尚未保存：");

using StoreStep = std::function<void(AppStore&)>;

// What the store must hold after refusing a file: no balloons, no items, and paused. A first start
// is the opposite case, with ten balloons and not paused.
AppState emptyPausedState() {
    return AppState(QList<BalloonSlot>{}, {}, true);
}

// A small valid state: one balloon carrying an open to-do, one empty balloon, a completed to-do,
// an open long-term task and a reminder.
AppState validState() {
    // The rows of refused files change this state by index, so the order matters: items 0 to 3 are
    // the open to-do, the completed one, the long-term task and the reminder; slot 0 carries the
    // open to-do and slot 1 is empty. Reordering them would make those rows break a different rule
    // than the one they name.
    const TaskItem open = Fixtures::todo(QStringLiteral("买牛奶"), Date{800003600.0});
    TaskItem done = Fixtures::todo(QStringLiteral("交房租"));
    done.completedAt = Date{800000100.0};
    return AppState(
        QList<BalloonSlot>{Fixtures::balloonCarrying(open, 3), Fixtures::emptyBalloon(7)},
        QList<TaskItem>{open, done, longTerm(QStringLiteral("学日语")),
                        reminder(QStringLiteral("喝水"))},
        false);
}

// The returned function keeps a reference to the list, so the list must outlive the store. Callers
// declare it before the store, which is then destroyed first.
AppStore::Log recorder(QStringList& lines) {
    return [&lines](const QString& line) { lines.append(line); };
}

// How the store under test is left before the step runs.
enum class StoreCondition { working, suspended, failingSaves };
} // namespace

// Lets the test tables hold these two types as columns. The macro has to stand at global scope,
// outside the unnamed namespace that defines them.
Q_DECLARE_METATYPE(StoreStep)
Q_DECLARE_METATYPE(StoreCondition)

class AppStoreLoadingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // files from another.
    void init();

    void firstStartWritesTheFirstRunSet();
    // Qt Test finds the rows of a test by name: the slot ending in _data fills the table for the
    // slot without that ending. Rename both together, or the test loses its rows.
    void validFileLoadsWithoutWriting_data();
    void validFileLoadsWithoutWriting();
    void refusedFileIsKeptByteForByte_data();
    void refusedFileIsKeptByteForByte();
    void aFileUpToTheSizeLimitIsRead_data();
    void aFileUpToTheSizeLimitIsRead();
    void directoryAtTheStatePathIsRefusedAndKept();
    void initialStateOverwritesAnExistingFile_data();
    void initialStateOverwritesAnExistingFile();
    void failedSaveKeepsStateAndTheNextSuccessClearsTheMessage_data();
    void failedSaveKeepsStateAndTheNextSuccessClearsTheMessage();
    void failedEncodingLeavesTheOldFileByteForByte();
    void failedFirstWriteKeepsFirstRunStateInMemory();
    void failedSaveReturnsNothingAndSetsNoPartialMessage();
    void subscriberSeesOneStateChangedPerSuccessfulSave();
    void stateReadsBackChangedInsideTheSignal();
    void queuedSubscriberReceivesTheState();
    void savedFileRoundTripsToTheCurrentState();
    void publishesEveryAssignmentInOrder_data();
    void publishesEveryAssignmentInOrder();

private:
    // Time and chance the store runs on; nothing here depends on either.
    ManualClock clock;
    // The fixed seed repeats the same sequence from run to run. The generator and the clock live
    // as long as the test object, so unlike the folder they carry over from one test to the next.
    QRandomGenerator random{1};
    // Owns the folder on disk: replacing or destroying it deletes the folder with whatever a test
    // left inside.
    std::unique_ptr<QTemporaryDir> dir;
    // Joins the name to the folder's path and creates nothing, so a test may use it for files and
    // folders that must not exist yet.
    QString path(const QString& name = QStringLiteral("state.json")) const {
        return dir->filePath(name);
    }
};

void AppStoreLoadingTest::init() {
    // The new folder is made before the assignment deletes the old one, so two consecutive tests
    // can't be given the same path.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void AppStoreLoadingTest::firstStartWritesTheFirstRunSet() {
    // Neither folder on this path exists, so the store has to create both before it can write.
    const QString file = path(QStringLiteral("data/VeluraTodo/state.json"));
    // Without an initial state the store looks for the file. A missing file counts as a first
    // start, not as a failed load, which is why no message is expected below.
    AppStore store(file, std::nullopt, clock, random);

    QCOMPARE(store.errorMessage(), std::nullopt);
    QCOMPARE(store.filePath(), file);
    QVERIFY(QFileInfo(file).isFile());
    const AppState written = fileState(file);
    QCOMPARE(written, store.state());
    QCOMPARE(written.slots.size(), 10);
    QVERIFY(written.items.isEmpty());
    QVERIFY(!written.isPaused);
    for (const BalloonSlot& slot : written.slots)
        QVERIFY(!slot.itemId.has_value());
}

// These rows sit on the accepted side of limits whose other side is in the refused rows: depth
// seed 0 and 1 against -0.01 and 1.5, skins 0 and 23 against -1 and 24, 60 flying objects against
// 61.
void AppStoreLoadingTest::validFileLoadsWithoutWriting_data() {
    QTest::addColumn<AppState>("state");

    AppState seedOne = validState();
    seedOne.slots[1].depthSeed = 1.0;
    QTest::newRow("depth seed exactly 1") << seedOne;

    AppState seedZeroAndNone = validState();
    seedZeroAndNone.slots[0].depthSeed = 0.0;
    seedZeroAndNone.slots[1].depthSeed = std::nullopt;
    QTest::newRow("depth seed 0 and none") << seedZeroAndNone;

    // 59 balloons and one open long-term task; completed ones and reminders do not count.
    AppState sixty = stateWithResidents(60, 59);
    sixty.items.append(longTerm(QStringLiteral("已完成"), Date{800000000.0}));
    sixty.items.append(reminder(QStringLiteral("喝水")));
    QTest::newRow("exactly 60 flying objects") << sixty;

    // The title has white space around real text. It must come back unchanged, so loading may
    // neither trim it nor take it for blank.
    AppState edges = validState();
    edges.slots[0].skin = 0;
    edges.slots[1].skin = 23;
    edges.items[2].title = QStringLiteral(" \t带空格的标题 \n");
    QTest::newRow("skins 0 and 23, untrimmed title") << edges;
}

void AppStoreLoadingTest::validFileLoadsWithoutWriting() {
    QFETCH(AppState, state);
    const QByteArray bytes = encoded(state);
    QVERIFY(!bytes.isEmpty());
    QVERIFY(writeFile(path(), bytes));

    // An accepted file must log nothing, so a line here would mean the load took the refusal path
    // even if the state looks right.
    QStringList logged;
    AppStore store(path(), std::nullopt, clock, random, {}, recorder(logged));
    QCOMPARE(store.errorMessage(), std::nullopt);
    QCOMPARE(store.state(), state);
    QCOMPARE(readFile(path()), bytes);
    QCOMPARE(logged, QStringList());

    // Saving works normally afterwards.
    store.setPaused(true);
    QCOMPARE(store.errorMessage(), std::nullopt);
    QVERIFY(fileState(path()).isPaused);
}

// The first four rows are raw bytes that fail as JSON or in their shape. The others start from a
// valid state and break one rule, so the logged reason can be compared exactly; a change that
// broke two rules would make the reason depend on the order of the checks.
void AppStoreLoadingTest::refusedFileIsKeptByteForByte_data() {
    QTest::addColumn<QByteArray>("bytes");
    // What the one system-log line must say after the path.
    QTest::addColumn<QString>("reason");

    QTest::newRow("empty file") << QByteArray() << QStringLiteral("offset 0: expected a value");
    // The text is 11 characters long: one brace, seven for the quoted key, a colon, a space and a
    // bracket. Offset 11 is therefore its end, where the first array element was expected.
    QTest::newRow("not JSON") << QByteArrayLiteral("{\"slots\": [")
                              << QStringLiteral("offset 11: expected a value");
    QTest::newRow("JSON array") << QByteArrayLiteral("[]") << QStringLiteral("root: not an object");
    QTest::newRow("missing key") << QByteArrayLiteral("{\"items\": [], \"slots\": []}")
                                 << QStringLiteral("root.isPaused: missing");

    // The reminder takes the long-term task's id. No balloon carries either of them, so the rule
    // matching balloons to open to-dos still holds and can't be the one reported.
    AppState sharedItemId = validState();
    sharedItemId.items[3].id = sharedItemId.items[2].id;
    QTest::newRow("two items share an id")
        << encoded(sharedItemId) << QStringLiteral("two items share an id");

    AppState sharedSlotId = validState();
    sharedSlotId.slots[1].id = sharedSlotId.slots[0].id;
    QTest::newRow("two balloons share an id")
        << encoded(sharedSlotId) << QStringLiteral("two balloons share an id");

    // 40 of the 61 are balloons, which shows that the limit is on the total and not on the
    // balloons alone.
    AppState tooMany = stateWithResidents(61, 40);
    QTest::newRow("61 flying objects")
        << encoded(tooMany) << QStringLiteral("more flying objects than the limit");

    AppState skin24 = validState();
    skin24.slots[1].skin = 24;
    QTest::newRow("skin 24") << encoded(skin24)
                             << QStringLiteral("a balloon's skin is out of range");

    AppState skinNegative = validState();
    skinNegative.slots[0].skin = -1;
    QTest::newRow("skin -1") << encoded(skinNegative)
                             << QStringLiteral("a balloon's skin is out of range");

    AppState seedHigh = validState();
    seedHigh.slots[1].depthSeed = 1.5;
    QTest::newRow("depth seed 1.5")
        << encoded(seedHigh) << QStringLiteral("a balloon's depth seed is out of range");

    AppState seedNegative = validState();
    seedNegative.slots[1].depthSeed = -0.01;
    QTest::newRow("depth seed below 0")
        << encoded(seedNegative) << QStringLiteral("a balloon's depth seed is out of range");

    // The carried ids, taken as a set, still equal the open to-dos. This is why double carrying
    // needs a check and a reason of its own.
    AppState twoCarriers = validState();
    twoCarriers.slots[1].itemId = twoCarriers.slots[0].itemId;
    QTest::newRow("one to-do on two balloons")
        << encoded(twoCarriers) << QStringLiteral("two balloons carry the same to-do");

    // This row and the next three share one reason, because the carried ids must be exactly those
    // of the open to-dos. Here one to-do has no balloon; in the others slot 0 stays right and slot
    // 1 carries an id that belongs to no open to-do.
    AppState stranded = validState();
    stranded.slots[0].itemId = std::nullopt;
    QTest::newRow("open to-do on no balloon")
        << encoded(stranded) << QStringLiteral("balloons and open to-dos do not match");

    AppState carriesCompleted = validState();
    carriesCompleted.slots[1].itemId = carriesCompleted.items[1].id;
    QTest::newRow("balloon carries a completed to-do")
        << encoded(carriesCompleted) << QStringLiteral("balloons and open to-dos do not match");

    AppState carriesLongTerm = validState();
    carriesLongTerm.slots[1].itemId = carriesLongTerm.items[2].id;
    QTest::newRow("balloon carries a long-term task")
        << encoded(carriesLongTerm) << QStringLiteral("balloons and open to-dos do not match");

    AppState carriesNothing = validState();
    carriesNothing.slots[1].itemId = QUuid::createUuid();
    QTest::newRow("balloon carries an unknown id")
        << encoded(carriesNothing) << QStringLiteral("balloons and open to-dos do not match");

    // A space, a line break and an ideographic space: a title of white space alone counts as
    // empty, and being completed does not exempt an item.
    AppState blankTitle = validState();
    blankTitle.items[1].title = QStringLiteral(" \n\u3000");
    QTest::newRow("completed item with a blank title")
        << encoded(blankTitle) << QStringLiteral("an item has an empty title");

    AppState noRule = validState();
    noRule.items[3].reminder = std::nullopt;
    QTest::newRow("reminder without a rule")
        << encoded(noRule) << QStringLiteral("a reminder has no valid rule");

    // A rule that ends in the minute it starts covers no time and is refused, although both values
    // are present.
    AppState badRule = validState();
    badRule.items[3].reminder->endMinute = badRule.items[3].reminder->startMinute;
    QTest::newRow("reminder with an invalid rule")
        << encoded(badRule) << QStringLiteral("a reminder has no valid rule");
}

void AppStoreLoadingTest::refusedFileIsKeptByteForByte() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QVERIFY(writeFile(path(), bytes));

    QStringList logged;
    AppStore store(path(), std::nullopt, clock, random, {}, recorder(logged));
    QCOMPARE(store.errorMessage(), std::optional<QString>(loadFailedPrefix + path()));
    QCOMPARE(store.state(), emptyPausedState());
    // Once, with the reason the user is not shown.
    QCOMPARE(logged, QStringList{QStringLiteral("State file refused: %1: %2").arg(path(), reason)});

    // Created after the store, so it counts what the calls below publish and nothing from the
    // start.
    QSignalSpy states(&store, &AppStore::stateChanged);
    // The suspended state has no balloons: the store must not answer with the limit message.
    QCOMPARE(store.addBalloons(1), 0);
    QCOMPARE(store.errorMessage(), std::optional<QString>(suspended));

    // Clearing removes the message but not the suspension. It also makes the next check on the
    // message meaningful: the sentence seen there must come from the calls in between, not from
    // the earlier add.
    store.clearError();
    QCOMPARE(store.errorMessage(), std::nullopt);
    QCOMPARE(store.saveLongTerm(std::nullopt, QStringLiteral("新的长期任务")), std::nullopt);
    QCOMPARE(store.saveReminder(std::nullopt, QStringLiteral("喝水"), Fixtures::everyHour(), true),
             std::nullopt);
    store.setPaused(false);
    store.deleteItem(QUuid::createUuid());
    QCOMPARE(store.errorMessage(), std::optional<QString>(suspended));
    QCOMPARE(store.addBalloons(0), 0); // refusals of their own keep their own sentences
    QCOMPARE(store.errorMessage(),
             std::optional<QString>(QStringLiteral("请至少添加一个热气球。")));

    QCOMPARE(states.count(), 0);
    QCOMPARE(store.state(), emptyPausedState());
    QCOMPARE(readFile(path()), bytes);
    // The listing also shows that no backup or temporary file was left beside the refused one.
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("state.json")});
}

void AppStoreLoadingTest::aFileUpToTheSizeLimitIsRead_data() {
    // The shared fixture fills the beyondLimit column that the test fetches: how many bytes the
    // file exceeds the limit by.
    aroundTheSizeLimit();
}

void AppStoreLoadingTest::aFileUpToTheSizeLimitIsRead() {
    QFETCH(qint64, beyondLimit);
    const AppState saved = validState();
    // The padding brings the file to exactly smallSizeLimit + beyondLimit bytes. This needs an
    // encoded state shorter than the limit, or there would be nothing to pad.
    QByteArray bytes = encoded(saved);
    // JSON allows white space after the value.
    bytes.append(QByteArray(smallSizeLimit + beyondLimit - bytes.size(), ' '));
    QVERIFY(writeFile(path(), bytes));

    AppStore store(path(), std::nullopt, clock, random, {}, {}, smallSizeLimit);
    // A file of exactly the limit is still read. Beyond it the contents are just as valid, so the
    // refusal can come from the size alone, and the user sees the same message as for a damaged
    // file.
    if (beyondLimit == 0) {
        QCOMPARE(store.errorMessage(), std::nullopt);
        QCOMPARE(store.state(), saved);
    } else {
        QCOMPARE(store.errorMessage(), std::optional<QString>(loadFailedPrefix + path()));
        QCOMPARE(store.state(), emptyPausedState());
    }
    QCOMPARE(readFile(path()), bytes);
}

void AppStoreLoadingTest::directoryAtTheStatePathIsRefusedAndKept() {
    // The inner folder is there to show at the end that the directory kept its contents.
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("state.json/inside")));

    QStringList logged;
    AppStore store(path(), std::nullopt, clock, random, {}, recorder(logged));
    QCOMPARE(store.errorMessage(), std::optional<QString>(loadFailedPrefix + path()));
    QCOMPARE(logged,
             QStringList{QStringLiteral("State file refused: %1: not a regular file").arg(path())});
    QCOMPARE(store.state(), emptyPausedState());
    // The store is already paused here, yet the call is answered as a suspended save: asking for
    // the value it already has does not skip the saving path.
    store.setPaused(true);
    QCOMPARE(store.errorMessage(), std::optional<QString>(suspended));
    QVERIFY(QFileInfo(path(QStringLiteral("state.json/inside"))).isDir());
}

void AppStoreLoadingTest::initialStateOverwritesAnExistingFile_data() {
    QTest::addColumn<QByteArray>("existing");
    QTest::newRow("valid file") << encoded(stateWithResidents(3, 3));
    QTest::newRow("unreadable file") << QByteArrayLiteral("not json at all");
}

void AppStoreLoadingTest::initialStateOverwritesAnExistingFile() {
    QFETCH(QByteArray, existing);
    QVERIFY(writeFile(path(), existing));

    const AppState initial = validState();
    // Giving an initial state skips reading, so the row with unreadable bytes must neither suspend
    // the store nor raise a message.
    AppStore store(path(), initial, clock, random);
    QCOMPARE(store.errorMessage(), std::nullopt);
    QCOMPARE(store.state(), initial);
    QCOMPARE(fileState(path()), initial);
}

void AppStoreLoadingTest::failedSaveKeepsStateAndTheNextSuccessClearsTheMessage_data() {
    QTest::addColumn<bool>("blockFolder"); // else: a directory where the file must go
    QTest::newRow("regular file where the folder must be") << true;
    QTest::newRow("directory where the file must be") << false;
}

void AppStoreLoadingTest::failedSaveKeepsStateAndTheNextSuccessClearsTheMessage() {
    QFETCH(bool, blockFolder);
    const QString folder = path(QStringLiteral("VeluraTodo"));
    const QString file = folder + QStringLiteral("/state.json");
    // This first save has to work: it creates the folder, so the failure below comes from the
    // blocker alone.
    AppStore store(file, validState(), clock, random);
    QCOMPARE(store.errorMessage(), std::nullopt);
    const AppState before = store.state();

    // Something else takes the place the save needs.
    QVERIFY(QDir(folder).removeRecursively());
    // In the second case the blocker lies one level deeper, so creating it turns state.json itself
    // into a directory that is not empty.
    const QString blocker = blockFolder ? folder : file + QStringLiteral("/kept");
    if (blockFolder)
        QVERIFY(writeFile(folder, sentinel));
    else
        QVERIFY(QDir().mkpath(blocker));

    QSignalSpy states(&store, &AppStore::stateChanged);
    store.setPaused(true);
    QVERIFY(store.errorMessage().has_value());
    const QString message = *store.errorMessage();
    QVERIFY2(message.startsWith(saveFailedPrefix), qPrintable(message));
    // The reason names the place that failed, not just "failed".
    QVERIFY2(message.size() > saveFailedPrefix.size() + 10, qPrintable(message));
    // The place named differs by case: the folder when a file stands in for it, the file when a
    // directory does.
    QVERIFY2(message.contains(blockFolder ? folder : file), qPrintable(message));
    QCOMPARE(states.count(), 0);
    // A change that can't be saved is not kept in memory either, so the store still shows what was
    // last saved.
    QCOMPARE(store.state(), before);
    if (blockFolder)
        QCOMPARE(readFile(folder), sentinel);
    else
        QVERIFY(QFileInfo(blocker).isDir());

    // Once the way is clear again the next change saves and clears the message.
    if (blockFolder)
        QVERIFY(QFile::remove(folder));
    else
        QVERIFY(QDir(file).removeRecursively());
    // The same call as before. It still changes something, because the failed one left the store
    // unpaused.
    store.setPaused(true);
    QCOMPARE(store.errorMessage(), std::nullopt);
    QCOMPARE(states.count(), 1);
    QVERIFY(store.state().isPaused);
    QCOMPARE(fileState(file), store.state());
}

void AppStoreLoadingTest::failedEncodingLeavesTheOldFileByteForByte() {
    AppStore first(path(), validState(), clock, random);
    const QByteArray before = readFile(path());
    QVERIFY(!before.isEmpty());

    AppState unwritable = validState();
    // JSON has no way to write NaN, so encoding this state fails although the disk would accept
    // the file.
    unwritable.slots[1].depthSeed = std::numeric_limits<double>::quiet_NaN();
    // The initial state would normally replace the file. The failed encoding has to leave the
    // bytes of the first store in place, so new text must not go straight over the old file.
    AppStore store(path(), unwritable, clock, random);
    QVERIFY(store.errorMessage().has_value());
    QVERIFY2(store.errorMessage()->startsWith(saveFailedPrefix), qPrintable(*store.errorMessage()));
    QVERIFY(store.errorMessage()->size() > saveFailedPrefix.size());
    QCOMPARE(readFile(path()), before);
    // The text goes to the file as it is made: what was written of it goes too.
    QCOMPARE(folderEntries(dir->path()), QStringList{QStringLiteral("state.json")});
}

void AppStoreLoadingTest::failedFirstWriteKeepsFirstRunStateInMemory() {
    // A dangling link as the folder: certainly no file there, and no folder can be made.
    QVERIFY(QFile::link(path(QStringLiteral("gone")), path(QStringLiteral("VeluraTodo"))));
    // The path runs through the link, whose target does not exist.
    const QString file = path(QStringLiteral("VeluraTodo/state.json"));

    AppStore store(file, std::nullopt, clock, random);
    QVERIFY(store.errorMessage().has_value());
    QVERIFY(store.errorMessage()->startsWith(saveFailedPrefix));
    QCOMPARE(store.state().slots.size(), 10);
    QVERIFY(!store.state().isPaused);

    // Not suspended: later changes try to save again.
    QVERIFY(QFile::remove(path(QStringLiteral("VeluraTodo"))));
    QCOMPARE(store.addBalloons(2), 2);
    QCOMPARE(store.errorMessage(), std::nullopt);
    QCOMPARE(fileState(file).slots.size(), 12);
}

void AppStoreLoadingTest::failedSaveReturnsNothingAndSetsNoPartialMessage() {
    const QString folder = path(QStringLiteral("VeluraTodo"));
    AppStore store(folder + QStringLiteral("/state.json"), stateWithResidents(58, 50), clock,
                   random);
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(writeFile(folder, sentinel));
    const AppState before = store.state();

    // With 58 flying objects and a limit of 60, two of the five would fit and the result would
    // normally be 2 with a message about the limit. As nothing was saved, the result must be 0 and
    // the save message must stand.
    QCOMPARE(store.addBalloons(5), 0);
    QVERIFY(store.errorMessage()->startsWith(saveFailedPrefix));
    QCOMPARE(store.saveTodo(before.slots[0].id, QStringLiteral("写信"), std::nullopt),
             std::nullopt);
    QCOMPARE(store.saveLongTerm(std::nullopt, QStringLiteral("跑步")), std::nullopt);
    QCOMPARE(store.removeEmptyBalloons(3), 0);
    QVERIFY(store.errorMessage()->startsWith(saveFailedPrefix));
    QCOMPARE(store.state(), before);
}

void AppStoreLoadingTest::subscriberSeesOneStateChangedPerSuccessfulSave() {
    AppStore store(path(), validState(), clock, random);
    // The spies start after the first save, so both counts begin at zero.
    QSignalSpy states(&store, &AppStore::stateChanged);
    QSignalSpy messages(&store, &AppStore::errorMessageChanged);

    QCOMPARE(store.addBalloons(2), 2);
    QCOMPARE(states.count(), 1);
    QCOMPARE(states.at(0).at(0).value<AppState>(), store.state());
    QCOMPARE(messages.count(), 1); // the save clears the message, also when none was set
    QCOMPARE(messages.at(0).at(0).value<std::optional<QString>>(), std::nullopt);

    QCOMPARE(store.addBalloons(0), 0); // refused
    QCOMPARE(states.count(), 1);
    QCOMPARE(messages.count(), 2);
    QCOMPARE(messages.at(1).at(0).value<std::optional<QString>>(),
             std::optional<QString>(QStringLiteral("请至少添加一个热气球。")));

    store.completeItem(QUuid::createUuid()); // silently ignored
    QCOMPARE(states.count(), 1);
    QCOMPARE(messages.count(), 2);

    // This save also publishes a cleared message, the third one. With the failed save below that
    // makes the four counted at the end.
    store.setPaused(false); // equal value, still a save
    QCOMPARE(states.count(), 2);

    QVERIFY(QFile::remove(path()));
    // A directory now has the file's name, so the file can't be put in place.
    QVERIFY(QDir().mkpath(path())); // the next save fails
    store.setPaused(true);
    QCOMPARE(states.count(), 2);
    QCOMPARE(messages.count(), 4);
}

void AppStoreLoadingTest::stateReadsBackChangedInsideTheSignal() {
    AppStore store(path(), validState(), clock, random);
    int calls = 0;
    // A direct connection: the function runs inside setPaused, so the store must take over the new
    // state before it emits.
    connect(&store, &AppStore::stateChanged, this, [&](const AppState& published) {
        ++calls;
        QCOMPARE(store.state(), published);
        QVERIFY(store.state().isPaused);
    });
    store.setPaused(true);
    // Without this count the test would pass if the signal never came, since the checks inside the
    // function would not run.
    QCOMPARE(calls, 1);
}

void AppStoreLoadingTest::queuedSubscriberReceivesTheState() {
    AppStore store(path(), validState(), clock, random);
    std::optional<AppState> received;
    // The outer optional tells whether a message arrived, the inner one is the message itself. A
    // single optional could not tell a cleared message from none received.
    std::optional<std::optional<QString>> message;
    connect(
        &store, &AppStore::stateChanged, this,
        [&](const AppState& published) { received = published; }, Qt::QueuedConnection);
    connect(
        &store, &AppStore::errorMessageChanged, this,
        [&](const std::optional<QString>& published) { message = published; },
        Qt::QueuedConnection);
    store.setPaused(true);
    // Queued calls wait for the event loop, so nothing may have arrived yet. QTRY_VERIFY then runs
    // the loop until the value is there or the time is up.
    QVERIFY(!received.has_value());
    QTRY_VERIFY(received.has_value());
    QCOMPARE(*received, store.state());
    QTRY_VERIFY(message.has_value());
    QCOMPARE(*message, std::nullopt);
}

void AppStoreLoadingTest::savedFileRoundTripsToTheCurrentState() {
    const QString file = path();
    {
        AppStore store(file, validState(), clock, random);
        store.addBalloons(3);
        store.saveTodo(store.state().slots.last().id, QStringLiteral("写信"), Date{800090000.0});
        store.setPaused(true);
        QCOMPARE(store.errorMessage(), std::nullopt);
    }
    // The first store is gone by now, so the comparison rests on the file alone.
    const AppState saved = fileState(file);
    AppStore reopened(file, std::nullopt, clock, random);
    QCOMPARE(reopened.errorMessage(), std::nullopt);
    QCOMPARE(reopened.state(), saved);
    // Two balloons from the starting state and three added.
    QCOMPARE(reopened.state().slots.size(), 5);
    QVERIFY(reopened.state().isPaused);
}

void AppStoreLoadingTest::publishesEveryAssignmentInOrder_data() {
    QTest::addColumn<StoreCondition>("condition");
    QTest::addColumn<StoreStep>("step");
    // "state", "message:none" or "message:" + text; a trailing '*' matches any rest.
    QTest::addColumn<QStringList>("published");

    // A table cell must have exactly the column's type, and each lambda has a type of its own, so
    // they are wrapped before they go into a row.
    const auto step = [](auto function) { return StoreStep(function); };
    const QString saved = QStringLiteral("message:none");
    const QString state = QStringLiteral("state");
    const auto message = [](const QString& text) { return QStringLiteral("message:") + text; };
    const StoreStep pause = step([](AppStore& s) { s.setPaused(true); });
    // Used in three conditions: it adds two of the five when saving works, and none when the store
    // is suspended or the save fails.
    const StoreStep addFive = step([](AppStore& s) { s.addBalloons(5); });

    const StoreCondition working = StoreCondition::working;
    const StoreCondition failingSaves = StoreCondition::failingSaves;
    QTest::newRow("save: state, then the cleared message")
        << working << pause << QStringList{state, saved};
    QTest::newRow("save of an equal value")
        << working << step([](AppStore& s) { s.setPaused(false); }) << QStringList{state, saved};
    QTest::newRow("partial add: the limit message after the save cleared it")
        << working << addFive
        << QStringList{state, saved,
                       message(QStringLiteral("已添加 2 个热气球，桌面飞行物已达上限。"))};
    QTest::newRow("refusal: only its sentence")
        << working << step([](AppStore& s) { s.removeEmptyBalloons(0); })
        << QStringList{message(QStringLiteral("请至少移除一个空热气球。"))};
    QTest::newRow("silent refusal: nothing")
        << working << step([](AppStore& s) { s.snooze(QUuid::createUuid(), 5, Date{}); })
        << QStringList{};
    QTest::newRow("clearing an absent message")
        << working << step([](AppStore& s) { s.clearError(); }) << QStringList{saved};
    // Clearing the message belongs to a successful save, so neither a suspended store nor a failed
    // save may publish "message:none" first.
    QTest::newRow("suspended: only the suspended sentence")
        << StoreCondition::suspended << pause << QStringList{message(suspended)};
    QTest::newRow("suspended add: no limit message")
        << StoreCondition::suspended << addFive << QStringList{message(suspended)};
    QTest::newRow("failed save: only the save message")
        << failingSaves << pause << QStringList{message(saveFailedPrefix + QLatin1Char('*'))};
    QTest::newRow("failed add: no partial-add message")
        << failingSaves << addFive << QStringList{message(saveFailedPrefix + QLatin1Char('*'))};
}

void AppStoreLoadingTest::publishesEveryAssignmentInOrder() {
    QFETCH(StoreCondition, condition);
    QFETCH(StoreStep, step);
    QFETCH(QStringList, published);

    const QString folder = path(QStringLiteral("VeluraTodo"));
    const QString file = folder + QStringLiteral("/state.json");
    std::unique_ptr<AppStore> store;
    if (condition == StoreCondition::suspended) {
        QVERIFY(QDir().mkpath(folder));
        // The test relies on the sentinel not being a valid state, so that the load refuses it.
        QVERIFY(writeFile(file, sentinel));
        store = std::make_unique<AppStore>(file, std::nullopt, clock, random);
    } else {
        // 58 flying objects, so adding five is cut to two.
        store = std::make_unique<AppStore>(file, stateWithResidents(58, 50), clock, random);
        QCOMPARE(store->errorMessage(), std::nullopt);
    }
    // The folder is replaced after the store's first save has succeeded. The steps then meet a
    // working store whose next save fails, not one that failed at the start.
    if (condition == StoreCondition::failingSaves) {
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(writeFile(folder, sentinel));
    }

    // Both signals append to one list, which keeps their order relative to each other; two
    // separate spies would give counts but not that order. Connecting after construction leaves
    // out what the start itself published.
    QStringList seen;
    connect(store.get(), &AppStore::stateChanged, this,
            [&](const AppState&) { seen.append(QStringLiteral("state")); });
    connect(store.get(), &AppStore::errorMessageChanged, this,
            [&](const std::optional<QString>& message) {
                seen.append(QStringLiteral("message:") + message.value_or(QStringLiteral("none")));
            });
    step(*store);

    // Compared before the loop, and a mismatch ends the test, so indexing both lists with one
    // counter stays within range.
    QCOMPARE(seen.size(), published.size());
    for (qsizetype i = 0; i < seen.size(); ++i) {
        const QString& expected = published[i];
        // A trailing star is cut off and the rest compared as a prefix. Without a star the texts
        // must be equal, so "state" matches nothing longer.
        const bool matches = expected.endsWith(QLatin1Char('*'))
                                 ? seen[i].startsWith(expected.chopped(1))
                                 : seen[i] == expected;
        QVERIFY2(matches, qPrintable(seen[i] + QStringLiteral(" instead of ") + expected));
    }
}

// Creates an application object without a graphical interface, which still provides the event loop
// the queued signals need.
QTEST_GUILESS_MAIN(AppStoreLoadingTest)
#include "tst_appstore_loading.moc"
