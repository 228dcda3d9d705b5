/*
 * Drives a FlyingNode through configure() and checks what it then shows: image, squash, title,
 * deadline label, haze and alpha. Tests point a FlightArt at a folder of PNGs and pass a body, an
 * optional to-do, a calendar time for deadlines and a separate time in seconds for the turning
 * face. The node remembers its face and that last time, so the first configure() sets the face
 * outright and later ones turn it step by step. initTestCase() has to fill the folders before the
 * other tests read them.
 */
#include "FlightScene/FlightArt.h"
#include "FlightScene/FlightWriting.h"
#include "FlightScene/FlyingNode.h"
#include "SceneFixtures.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;
// A fixed moment, so deadlines such as now + 7200 come out the same whenever the tests run. It is
// unrelated to the last argument of configure(), which only drives the animation.
const Date now = Date{800000000.0};

// scale and targetScale start out equal; the depth test sets them apart.
FlightBody body(FlightKind kind, double scale, std::int64_t skin = 0) {
    FlightBody b;
    b.id = SceneFixtures::id(1);
    b.kind = kind;
    b.position = Point{500, 400};
    b.scale = scale;
    b.targetScale = scale;
    b.skin = skin;
    return b;
}

TaskItem item(std::optional<Date> dueAt = std::nullopt) {
    TaskItem todo;
    todo.id = SceneFixtures::id(99);
    todo.title = QStringLiteral("买牛奶");
    todo.dueAt = dueAt;
    return todo;
}

// Gives title, width, font size and line count at indices 0 to 3. A title with a | of its own
// would shift the later parts, so the titles used here have none.
QStringList keyParts(const FlyingNode& node) {
    return node.textKey().split(QLatin1Char('|'));
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name. Nodes are local to each test because a face left half turned by one would
// change the result of the next.
class FlyingNodeTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir full;    // the whole catalogue, artwork in the proportions of the boxes
    QTemporaryDir noBacks; // front images only
    QTemporaryDir empty;

private Q_SLOTS:
    // Runs once ahead of the tests. The gaps between the skins matter: skin 10 has no file and
    // serves as the missing one in the fallback rows.
    void initTestCase() {
        for (int skin : {0, 4, 23}) {
            // File numbers count from 1 and are padded to two digits: skin 4 gives balloon-05.
            const QString name =
                QStringLiteral("balloon-%1").arg(skin + 1, 2, 10, QLatin1Char('0'));
            QVERIFY(SceneFixtures::savePng(SceneFixtures::balloonImage(skin, false), full.path(),
                                           name));
            QVERIFY(SceneFixtures::savePng(SceneFixtures::balloonImage(skin, true), full.path(),
                                           name + QStringLiteral("-back")));
            QVERIFY(SceneFixtures::savePng(SceneFixtures::balloonImage(skin, false), noBacks.path(),
                                           name));
        }
        QVERIFY(SceneFixtures::savePng(SceneFixtures::airshipImage(), full.path(),
                                       QStringLiteral("airship")));
    }

    // Without a to-do the target face is 1, the back. The first configure() has no earlier time to
    // measure from, so the face starts at its target instead of turning there.
    void emptyBalloonShowsItsBackFromTheFirstConfigure() {
        FlightArt art(full.path());
        FlyingNode node;
        node.configure(body(FlightKind::balloon, 1.0), std::nullopt, art, now, 10);
        QCOMPARE(node.faceProgress(), std::optional<double>(1.0));
        QCOMPARE(node.appearance(), QStringLiteral("balloon-01-back"));
        QVERIFY(node.text.isHidden);
        QVERIFY(node.time.isHidden);
        QCOMPARE(node.image.xScale, 1.0); // |cos π| = 1
    }

    // A full turn takes 0.65 s, and one call advances it by 0.1 s at most. A gap of 1/30 s leads
    // to 1 − 0.0333 / 0.65 ≈ 0.949, while 0.1 s and 2 s both end near 0.846. A negative gap counts
    // as zero.
    void faceTurnsAtMostOneStepPerFrame_data() {
        QTest::addColumn<double>("gap");
        QTest::addColumn<double>("expectedFace");
        QTest::newRow("one frame") << 1.0 / 30 << 1 - (1.0 / 30) / 0.65;
        QTest::newRow("0.1 s") << 0.1 << 1 - 0.1 / 0.65;
        QTest::newRow("a 2 s gap counts as 0.1 s") << 2.0 << 1 - 0.1 / 0.65;
        QTest::newRow("a clock going back stands still") << -1.0 << 1.0;
        QTest::newRow("no time") << 0.0 << 1.0;
    }

    void faceTurnsAtMostOneStepPerFrame() {
        QFETCH(double, gap);
        QFETCH(double, expectedFace);
        FlightArt art(full.path());
        FlyingNode node;
        node.configure(body(FlightKind::balloon, 1.0), std::nullopt, art, now, 10);
        node.configure(body(FlightKind::balloon, 1.0), item(), art, now, 10 + gap);
        QVERIFY(qAbs(*node.faceProgress() - expectedFace) < 1e-9);
        // The new time is taken over even when it went back (10 − 1 = 9), so the next step is
        // measured from there.
        QCOMPARE(*node.lastFacingTime(), 10 + gap);
    }

    // Seven frames make 0.7 s, more than a turn needs, so the last face would be 1 − 0.7 / 0.65 ≈
    // −0.08 and has to be held at 0. The image swaps around the half turn, where the balloon is
    // narrowest and the change shows least.
    void turnSwapsToTheFrontImageBelowHalfAndSquashes() {
        FlightArt art(full.path());
        FlyingNode node;
        const TaskItem todo = item();
        node.configure(body(FlightKind::balloon, 1.0), std::nullopt, art, now, 0);
        QStringList names;
        // |cos(π × face)| at faces 1 − 0.1 k / 0.65, worked out by hand: narrowest just past
        // the half turn, full width once it faces the front.
        const double squashes[] = {0.885456026, 0.568064747, 0.120536680, 0.354604887,
                                   0.748510748, 0.970941817, 1.0};
        for (int frame = 1; frame <= 7; ++frame) {
            node.configure(body(FlightKind::balloon, 1.0), todo, art, now, 0.1 * frame);
            names.append(node.appearance());
            const double face = *node.faceProgress();
            QVERIFY2(qAbs(node.image.xScale - squashes[frame - 1]) < 1e-9,
                     qPrintable(QString::number(node.image.xScale, 'g', 12)));
            QCOMPARE(node.text.xScale, node.image.xScale);
            QCOMPARE(node.text.isHidden, face >= 0.5);
        }
        // Faces 0.846, 0.692, 0.538 show the back, then 0.385 … 0 the front.
        QCOMPARE(names,
                 QStringList({QStringLiteral("balloon-01-back"), QStringLiteral("balloon-01-back"),
                              QStringLiteral("balloon-01-back"), QStringLiteral("balloon-01"),
                              QStringLiteral("balloon-01"), QStringLiteral("balloon-01"),
                              QStringLiteral("balloon-01")}));
        QCOMPARE(*node.faceProgress(), 0.0);
    }

    // Five steps of 0.065 s each take 0.1 off the face, from 1 to 0.5, and stay below the 0.1 s
    // cap. The bound 0.33 lets 0.325 in and keeps 0.39 out. cos(π / 2) is 0, which would leave an
    // image without width, so 0.025 is the floor.
    void squashNeverFallsBelowASliver() {
        FlightArt art(full.path());
        FlyingNode node;
        node.configure(body(FlightKind::balloon, 1.0), std::nullopt, art, now, 0);
        // 0.65 × 0.5 s later the face is exactly at the half turn.
        for (double t = 0.065; t < 0.33; t += 0.065)
            node.configure(body(FlightKind::balloon, 1.0), item(), art, now, t);
        QVERIFY(qAbs(*node.faceProgress() - 0.5) < 1e-9);
        QCOMPARE(node.image.xScale, 0.025);
    }

    // Being recalled is enough to ask for the front, even without a to-do. Ten frames cover 1 s,
    // so the turn has ended.
    void recalledEmptyBalloonTurnsToItsFront() {
        FlightArt art(full.path());
        FlyingNode node;
        FlightBody b = body(FlightKind::balloon, 1.0);
        node.configure(b, std::nullopt, art, now, 0);
        b.isRecalled = true;
        for (int frame = 1; frame <= 10; ++frame)
            node.configure(b, std::nullopt, art, now, 0.1 * frame);
        QCOMPARE(*node.faceProgress(), 0.0);
        QCOMPARE(node.appearance(), QStringLiteral("balloon-01"));
    }

    // A missing back gives way to the front of the skin, and a missing skin to balloon-01. In the
    // empty folder the name still reads balloon-01 while the texture is null, so the name alone
    // does not prove that there is an image.
    void artworkNameFollowsTheSkinAndFallsBack_data() {
        QTest::addColumn<int>("folder"); // 0 full, 1 without backs, 2 empty
        QTest::addColumn<int>("skin");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("hasTexture");
        QTest::newRow("skin 0") << 0 << 0 << false << QStringLiteral("balloon-01") << true;
        QTest::newRow("skin 23") << 0 << 23 << false << QStringLiteral("balloon-24") << true;
        QTest::newRow("back of skin 4")
            << 0 << 4 << true << QStringLiteral("balloon-05-back") << true;
        QTest::newRow("missing back shows the front")
            << 1 << 4 << true << QStringLiteral("balloon-05") << true;
        QTest::newRow("missing skin shows balloon-01")
            << 0 << 10 << false << QStringLiteral("balloon-01") << true;
        QTest::newRow("missing back of a missing skin")
            << 1 << 10 << true << QStringLiteral("balloon-01") << true;
        QTest::newRow("nothing at all") << 2 << 4 << true << QStringLiteral("balloon-01") << false;
    }

    void artworkNameFollowsTheSkinAndFallsBack() {
        QFETCH(int, folder);
        QFETCH(int, skin);
        QFETCH(bool, empty);
        QFETCH(QString, expected);
        QFETCH(bool, hasTexture);
        // this-> is needed because the fetched bool hides the folder of the same name.
        const QString paths[] = {full.path(), noBacks.path(), this->empty.path()};
        FlightArt art(paths[folder]);
        FlyingNode node;
        node.configure(body(FlightKind::balloon, 1.0, skin),
                       empty ? std::nullopt : std::optional(item()), art, now, 0);
        QCOMPARE(node.appearance(), expected);
        QCOMPARE(!node.image.texture.isNull(), hasTexture);
        // Without artwork the image keeps the box.
        if (!hasTexture)
            QCOMPARE(node.image.size, (Size{220, 300}));
    }

    // The smaller ratio wins: 110 / 440 = 0.25 against 150 / 300 = 0.5, so the image becomes 110 ×
    // 75. Fitting by height would make it 220 wide, twice the box.
    void imageIsFittedIntoTheBoxKeepingItsProportions() {
        QTemporaryDir wide;
        QVERIFY(SceneFixtures::savePng(SceneFixtures::balloonImage(0, false, QSize(440, 300)),
                                       wide.path(), QStringLiteral("balloon-01")));
        FlightArt art(wide.path());
        FlyingNode node;
        node.configure(body(FlightKind::balloon, 0.5), item(), art, now, 0);
        // Box 110 × 150; the 440 × 300 image fits by its width.
        QVERIFY(qAbs(node.image.size.width - 110) < 1e-9);
        QVERIFY(qAbs(node.image.size.height - 75) < 1e-9);
    }

    // The sizes match 23 × scale with a floor of 14 and, for free balloons, a cap of 26: 0.5 gives
    // 11.5 and is raised, 1.35 gives 31.05 and is capped. A recalled balloon may pass that cap and
    // gets 31.
    void titleFontFollowsTheScale_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("recalled");
        QTest::addColumn<int>("fontSize");
        QTest::newRow("0.5 is raised to 14") << 0.5 << false << 14;
        QTest::newRow("1.0") << 1.0 << false << 23;
        QTest::newRow("1.35 is capped at 26") << 1.35 << false << 26;
        QTest::newRow("1.35 recalled") << 1.35 << true << 31;
    }

    void titleFontFollowsTheScale() {
        QFETCH(double, scale);
        QFETCH(bool, recalled);
        QFETCH(int, fontSize);
        FlightArt art(full.path());
        FlyingNode node;
        FlightBody b = body(FlightKind::balloon, scale);
        b.isRecalled = recalled;
        node.configure(b, item(), art, now, 0);
        QCOMPARE(keyParts(node).value(2).toInt(), fontSize);
    }

    void titleKeyHoldsTitleWidthFontAndLines() {
        FlightArt art(full.path());
        FlyingNode node;
        node.configure(body(FlightKind::balloon, 1.0), item(), art, now, 0);
        // Box 220 × 300: width 2 × floor(0.64 × 220 / 2) = 140, lines from 0.26 × 300 − 6.
        const int lineHeight = FlightWriting::lineHeight(23, QFont::DemiBold);
        // Font metrics differ between machines, so the expected count comes from the real line
        // height: 72 at 30 per line gives 2. One line is kept however tall the font is.
        const int lines = std::clamp(72 / lineHeight, 1, 3);
        QCOMPARE(node.textKey(), QStringLiteral("买牛奶|140|23|%1").arg(lines));
        QVERIFY(!node.text.isHidden);
        QCOMPARE(node.text.size.width, 146.0);
        QVERIFY(qAbs(node.text.position.y - 0.12 * 300) < 1e-9);

        FlyingNode airship;
        airship.configure(body(FlightKind::airship, 0.78), item(), art, now, 0);
        // Box 296.4 × 120.9: width 2 × floor(0.57 × 296.4 / 2) = 168.
        QCOMPARE(keyParts(airship).value(1), QStringLiteral("168"));
        QVERIFY(qAbs(airship.text.position.y - 0.10 * airship.image.size.height) < 1e-9);
    }

    // An equal cacheKey() means that the texture was kept and not drawn again. This spares the
    // node from laying out text on each frame; a new title has to replace it.
    void textKeyChangesOnlyWithItsParts() {
        FlightArt art(full.path());
        FlyingNode node;
        node.configure(body(FlightKind::balloon, 1.0), item(), art, now, 0);
        const qint64 first = node.text.texture.cacheKey();
        node.configure(body(FlightKind::balloon, 1.0), item(), art, now, 0.1);
        QCOMPARE(node.text.texture.cacheKey(), first);
        TaskItem renamed = item();
        renamed.title = QStringLiteral("缴电费");
        node.configure(body(FlightKind::balloon, 1.0), renamed, art, now, 0.2);
        QVERIFY(node.text.texture.cacheKey() != first);
        QVERIFY(node.textKey().startsWith(QStringLiteral("缴电费|")));
    }

    // Chained arg() calls would insert the title first and then take its %2 for a placeholder, so
    // the width would land inside the title as 50140.
    void titleKeyKeepsAPercentSignAsTyped() {
        FlightArt art(full.path());
        FlyingNode node;
        TaskItem percent = item();
        percent.title = QStringLiteral("完成 50%2 的预算");
        node.configure(body(FlightKind::balloon, 1.0), percent, art, now, 0);
        QCOMPARE(keyParts(node).value(0), percent.title);
        QCOMPARE(keyParts(node).value(1), QStringLiteral("140"));
    }

    // The rows 0.69 and 0.7 pin the limit as inclusive. The recalled row repeats 0.7, so only the
    // flag can hide its label.
    void deadlineLabelShowsOnlyOnLargeFrontFacingFreeBalloons_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("recalled");
        QTest::addColumn<bool>("hasDeadline");
        QTest::addColumn<bool>("shown");
        QTest::newRow("scale 0.69") << 0.69 << false << true << false;
        QTest::newRow("scale 0.7") << 0.7 << false << true << true;
        QTest::newRow("scale 0.7 recalled") << 0.7 << true << true << false;
        QTest::newRow("no deadline") << 1.0 << false << false << false;
    }

    void deadlineLabelShowsOnlyOnLargeFrontFacingFreeBalloons() {
        QFETCH(double, scale);
        QFETCH(bool, recalled);
        QFETCH(bool, hasDeadline);
        QFETCH(bool, shown);
        FlightArt art(full.path());
        FlyingNode node;
        FlightBody b = body(FlightKind::balloon, scale);
        b.isRecalled = recalled;
        node.configure(b, item(hasDeadline ? std::optional(now + 7200.0) : std::nullopt), art, now,
                       0);
        QCOMPARE(node.time.isHidden, !shown);
        QCOMPARE(!node.time.texture.isNull(), shown);
        if (shown) {
            // The font size follows the |. 12 × 0.7 = 8.4 floors to 8 and is then raised to the
            // minimum of 10.
            QCOMPARE(node.timeKey().section(QLatin1Char('|'), 1).toInt(),
                     10); // floor(12 × 0.7) → 10
            // Positions are centres, so half of each height plus a gap of 3 separates the label
            // from the title.
            QVERIFY(qAbs(node.time.position.y - (node.text.position.y - node.text.size.height / 2 -
                                                 node.time.size.height / 2 - 3)) < 1e-9);
        }
    }

    // The moment of the deadline itself already counts as due. At scale 1 the label has its full
    // size of 12.
    void deadlineAtNowIsDue() {
        QCOMPARE(FlyingNode::deadlineText(now, now), QStringLiteral("已到期"));
        QCOMPARE(FlyingNode::deadlineText(now - 1.0, now), QStringLiteral("已到期"));
        FlightArt art(full.path());
        FlyingNode node;
        node.configure(body(FlightKind::balloon, 1.0), item(now), art, now, 0);
        QVERIFY(node.timeKey().startsWith(QStringLiteral("已到期|")));
        QCOMPARE(node.timeKey(), QStringLiteral("已到期|12"));
    }

    // Passing the zone keeps the result independent of the machine. The hour drops its leading
    // zero while month, day and minute keep theirs. Shanghai is eight hours ahead of UTC, so 15:05
    // becomes 23:05.
    void deadlineIsWrittenInChineseWithTwoDigitMonthAndDay() {
        const QTimeZone utc = QTimeZone::utc();
        const Date afternoon = Date::fromDateTime(QDateTime(QDate(2026, 3, 7), QTime(15, 5), utc));
        const Date morning = Date::fromDateTime(QDateTime(QDate(2026, 11, 20), QTime(9, 30), utc));
        const Date before = Date::fromDateTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0), utc));
        QCOMPARE(FlyingNode::deadlineText(afternoon, before, utc),
                 QStringLiteral("03/07 下午3:05"));
        QCOMPARE(FlyingNode::deadlineText(morning, before, utc), QStringLiteral("11/20 上午9:30"));
        const QTimeZone shanghai("Asia/Shanghai");
        QCOMPARE(FlyingNode::deadlineText(afternoon, before, shanghai),
                 QStringLiteral("03/07 下午11:05"));
    }

    // The limit is strict: −1 still faces right, −1.5 flips. Without this margin an airship
    // drifting around zero speed would flicker between both sides.
    void airshipFacesLeftOnlyBeyondOnePointPerSecond_data() {
        QTest::addColumn<double>("vx");
        QTest::addColumn<double>("xScale");
        QTest::newRow("right") << 5.0 << 1.0;
        QTest::newRow("left at 1") << -1.0 << 1.0;
        QTest::newRow("left at 1.5") << -1.5 << -1.0;
    }

    void airshipFacesLeftOnlyBeyondOnePointPerSecond() {
        QFETCH(double, vx);
        QFETCH(double, xScale);
        FlightArt art(full.path());
        FlyingNode node;
        FlightBody b = body(FlightKind::airship, 0.78);
        b.velocity = Vector{vx, 0};
        node.configure(b, item(), art, now, 0);
        QCOMPARE(node.appearance(), QStringLiteral("airship"));
        QCOMPARE(node.image.xScale, xScale);
        // The image alone is mirrored; a mirrored title could not be read.
        QCOMPARE(node.text.xScale, 1.0);
        QCOMPARE(*node.faceProgress(), 0.0);
    }

    // Haze grows with distance as 0.08 × (1.15 − targetScale) / 0.9, so 0.7 gives 0.08 × 0.45 /
    // 0.9 = 0.04. The alpha of a free body is opacity × (1 − haze), here 0.8 × 0.96 = 0.768. A
    // recalled body keeps the haze but is not faded.
    void depthHazesAndFadesFreeBodies_data() {
        QTest::addColumn<double>("targetScale");
        QTest::addColumn<bool>("recalled");
        QTest::addColumn<double>("haze");
        QTest::addColumn<double>("alpha");
        QTest::newRow("nearest") << 1.15 << false << 0.0 << 0.8;
        QTest::newRow("middle") << 0.7 << false << 0.04 << 0.8 * 0.96;
        QTest::newRow("farthest") << 0.25 << false << 0.08 << 0.8 * 0.92;
        QTest::newRow("farthest recalled") << 0.25 << true << 0.08 << 0.8;
    }

    void depthHazesAndFadesFreeBodies() {
        QFETCH(double, targetScale);
        QFETCH(bool, recalled);
        QFETCH(double, haze);
        QFETCH(double, alpha);
        FlightArt art(full.path());
        FlyingNode node;
        // The scale stays at 1 in each row, so haze that followed it instead of targetScale would
        // fail.
        FlightBody b = body(FlightKind::balloon, 1.0);
        b.targetScale = targetScale;
        b.opacity = 0.8;
        b.isRecalled = recalled;
        b.tilt = 0.1;
        node.configure(b, item(), art, now, 0);
        QVERIFY(qAbs(node.image.colorBlendFactor - haze) < 1e-9);
        QCOMPARE(node.image.color, QColor(Qt::white));
        QVERIFY(qAbs(node.alpha - alpha) < 1e-9);
        QCOMPARE(node.zRotation, 0.1);
    }
};

QTEST_MAIN(FlyingNodeTest)
#include "tst_flyingnode.moc"
