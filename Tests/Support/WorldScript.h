/*
 * Plays one random but repeatable sequence of calls on several worlds at once. `start` sets the
 * screens and creates the bodies, and `runFrames` then steps the worlds and draws the user's
 * actions between updates. Each choice is drawn once, outside the call that `each` passes on, so
 * the worlds get identical arguments. Where a choice depends on the world's state, the first world
 * answers for the rest, so the list must not be empty and the worlds are expected to agree. The
 * script keeps plain pointers, so the worlds must outlive it.
 */
#pragma once

#include "Fixtures.h"
#include "Models/BalloonSlot.h"
#include "World/FlightWorld.h"

#include <QList>
#include <QSet>
#include <QString>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>

// A seeded, busy user and presenter: frames at 30 fps with drags (circle gestures among them),
// recalls and releases, planes, rescales, screen changes, departures and re-creations. Every
// call goes to each of the given worlds alike, and `afterCall` runs after each one.
class WorldScript {
public:
    static constexpr int bodyCount = 60;
    static constexpr double frame = 1.0 / 30;

    // Screens change every `screenChangeFrames` frames; each change clears the crossing
    // timers, so crossings need changes at least a few minutes apart.
    WorldScript(QList<FlightWorld*> worlds, std::uint64_t seed, int screenChangeFrames = 30 * 300)
        : m_worlds(std::move(worlds))
        , m_rng(seed)
        , m_screenChangeFrames(screenChangeFrames) {}

    // Gets the name of the operation once all worlds have received it, which is the moment to
    // compare them. Both callbacks may be left unset.
    std::function<void(const QString& call)> afterCall;
    std::function<void()> afterFrame;

    // Three screens of different sizes: two side by side, one apart.
    static QList<Rect> threeScreens() {
        return {{0, 0, 1440, 900}, {1440, -100, 1920, 1080}, {-2000, 1500, 1080, 1920}};
    }

    // The screens come first because the bodies are created without a position from the script.
    void start() {
        setScreens(threeScreens());
        for (int n = 0; n < bodyCount; ++n)
            create(n);
    }

    // All progress lives in the members, so two runs of 10 frames equal one run of 20.
    void runFrames(int count) {
        for (int i = 0; i < count; ++i)
            runFrame();
    }

    double now() const { return m_now; }
    // Seconds the worlds were stepped (frames without screens do not count).
    double steppedTime() const { return m_stepped; }
    // The stepped time of each id's latest departure.
    const QHash<QUuid, double>& departedAt() const { return m_departedAt; }

private:
    // Keeps the top 53 of the 64 bits and divides by 2^53, giving a value from 0 up to but not
    // including 1. The standard distributions may differ between libraries, while this gives the
    // same sequence for a seed everywhere.
    double uniform() { return static_cast<double>(m_rng() >> 11) * 0x1.0p-53; }
    // Gives 0 to n − 1 for a positive n: a draw of 0.99 with n = 5 is 4.95 and truncates to 4.
    int below(int n) { return static_cast<int>(uniform() * n); }
    bool chance(double p) { return uniform() < p; }

    // Draw random values before calling this, never inside `call`: a draw in there would happen
    // once per world and give each a different argument.
    template <typename Call>
    void each(const QString& name, Call call) {
        for (FlightWorld* world : std::as_const(m_worlds))
            call(*world);
        if (afterCall)
            afterCall(name);
    }

    FlightWorld& first() { return *m_worlds.first(); }

    // Each slot n gets a fresh id per generation: slot 3 starts as uuid(4) and after two
    // replacements is uuid(2004). A step of 1000 keeps the 60 slots apart.
    QUuid idOf(int n) const { return Fixtures::uuid(n + 1 + 1000 * m_generation.value(n)); }

    void create(int n) {
        const QUuid id = idOf(n);
        // Slots 9, 19, … 59 are airships, so there are 6 of them and 54 balloons. Only balloons
        // draw a scale.
        const bool airship = n % 10 == 9;
        const double scale = airship ? 0.78 : 0.26 + 0.84 * uniform();
        const auto kind = airship ? FlightKind::airship : FlightKind::balloon;
        each(QStringLiteral("upsert"), [&](FlightWorld& w) {
            w.upsert(id, kind, n % BalloonSlot::skinCount, std::nullopt, scale);
        });
    }

    void setScreens(const QList<Rect>& screens) {
        each(QStringLiteral("setScreens"), [&](FlightWorld& w) { w.setScreens(screens); });
        // The hold is forgotten without an `endDrag` call, so the next frame may begin a new one.
        m_holding.reset();
    }

    // Updates first and acts afterwards, so an action takes effect in the next frame's update. The
    // order of the draws is part of the script: adding or moving one changes everything after it
    // for the same seed.
    void runFrame() {
        m_now += frame;
        // Without screens the clock `m_now` still advances, but the stepped time stands still.
        if (!first().screens().isEmpty())
            m_stepped += frame;
        each(QStringLiteral("update"), [&](FlightWorld& w) { w.update(frame, m_now); });
        if (afterFrame)
            afterFrame();
        ++m_frameIndex;

        // A body is either held or may be picked up, never both. The chance of 1/90 per frame
        // means a new hold about every 3 seconds of free time.
        if (m_holding)
            continueHold();
        else if (chance(1.0 / 90))
            beginHold();

        if (chance(1.0 / 120))
            recallOne();
        // Releases the oldest recall first. The empty check comes before the draw, so no random
        // number is used up when there is nothing to release.
        if (!m_recalled.isEmpty() && chance(1.0 / 45)) {
            const QUuid id = m_recalled.takeFirst();
            each(QStringLiteral("release"), [&](FlightWorld& w) { w.release(id); });
        }
        if (chance(1.0 / 600))
            startPlane();
        if (first().plane() && chance(1.0 / 300)) {
            // A paused plane is resumed, half of the time with a new title and otherwise with
            // none; a flying one is paused.
            if (first().plane()->isPaused) {
                const auto title =
                    chance(0.5) ? std::optional<QString>(QStringLiteral("新")) : std::nullopt;
                each(QStringLiteral("resumePlane"), [&](FlightWorld& w) { w.resumePlane(title); });
            } else
                each(QStringLiteral("pausePlane"), [](FlightWorld& w) { w.pausePlane(); });
        }
        if (chance(1.0 / 400))
            departOne();
        if (m_frameIndex % 30 == 0)
            rescale();
        // With the default of 9000 frames this happens every 300 seconds.
        if (m_frameIndex % m_screenChangeFrames == 0)
            changeScreens();
    }

    void beginHold() {
        const int n = below(bodyCount);
        const QUuid id = idOf(n);
        bool held = false;
        // Written out instead of using `each` because the answer is needed. The last world's
        // answer decides, and `afterCall` runs even when the drag was refused.
        for (FlightWorld* world : std::as_const(m_worlds))
            held = world->beginDrag(id);
        if (afterCall)
            afterCall(QStringLiteral("beginDrag"));
        if (!held)
            return;
        m_holding = id;
        const Point at = first().bodies().value(id).position;
        // Holds last 20 to 89 frames, about 0.7 to 3 seconds.
        m_holdFrames = 20 + below(70);
        m_holdFrame = 0;
        m_circle = chance(0.6);
        m_radius = 30 + 300 * uniform();
        m_turn = chance(0.5) ? 1 : -1;
        // The centre lies one radius to the left, so that angle 0 is the body's present place and
        // the circle starts without a jump.
        m_centre = {at.x - m_radius, at.y};
    }

    void continueHold() {
        const QUuid id = *m_holding;
        // The counter rises before the first drag, which therefore sees frame 1. A hold of 20
        // frames makes 20 drags, and the next call ends it; it ends early if the body has gone.
        if (m_holdFrame++ >= m_holdFrames || !first().bodies().contains(id)) {
            each(QStringLiteral("endDrag"), [&](FlightWorld& w) { w.endDrag(id); });
            m_holding.reset();
            return;
        }
        Point to;
        if (m_circle) {
            // 40 frames make a full circle, 9° per frame, so a hold covers between half a turn and
            // a little over two.
            const double a = m_turn * 2 * std::numbers::pi * m_holdFrame / 40.0;
            to = {m_centre.x + m_radius * std::cos(a), m_centre.y + m_radius * std::sin(a)};
        } else {
            const Point at = first().bodies().value(id).position;
            // Moves the pointer up to 30 points each way from where the body is now. Values in
            // braces are evaluated left to right, so x is drawn before y with every compiler.
            to = {at.x + 60 * (uniform() - 0.5), at.y + 60 * (uniform() - 0.5)};
        }
        each(QStringLiteral("drag"), [&](FlightWorld& w) { w.drag(id, to); });
    }

    void recallOne() {
        const QUuid id = idOf(below(bodyCount));
        // The range of −2500…3500 by −500…3500 covers all three screens and the empty space around
        // them, so some targets lie off every screen.
        const Point to{-2500 + 6000 * uniform(), -500 + 4000 * uniform()};
        const double scale = chance(0.8) ? 1.35 : 0.78;
        each(QStringLiteral("recall"), [&](FlightWorld& w) { w.recall(id, to, scale); });
        // The same id can be recalled again before its release; it is then listed, and later
        // released, twice.
        m_recalled.append(id);
    }

    void startPlane() {
        const QList<Rect> screens = first().screens();
        // One time in ten, or when there are no screens, the plane gets a made-up screen up to 800
        // wide that may be close to zero width.
        const Rect screen = screens.isEmpty() || chance(0.1) ? Rect(0, 0, 800 * uniform(), 600)
                                                             : screens[below(int(screens.size()))];
        // With only five ids, a new plane often reuses that of an earlier one.
        const QUuid id = Fixtures::uuid(9000 + below(5));
        each(QStringLiteral("startPlane"),
             [&](FlightWorld& w) { w.startPlane(id, QStringLiteral("提醒"), screen); });
    }

    void departOne() {
        const int n = below(bodyCount);
        const QUuid id = idOf(n);
        each(QStringLiteral("depart"), [&](FlightWorld& w) { w.depart(id); });
        // A departing body stays in the world while it leaves; an id that is not there gets no
        // entry.
        if (first().bodies().contains(id))
            m_departedAt.insert(id, m_stepped);
        if (chance(0.3)) {
            // Wanted again at once: the same id is only rescaled and keeps leaving.
            each(QStringLiteral("upsert departing"),
                 [&](FlightWorld& w) { w.upsert(id, FlightKind::balloon, 3, std::nullopt, 0.5); });
        } else {
            // Its place goes to a new body.
            m_generation[n] += 1;
            // The slot now has a new id, for instance uuid(1006) after uuid(6) for slot 5, so the
            // old body can go on leaving beside the new one.
            create(n);
        }
    }

    void rescale() {
        for (int n = 0; n < bodyCount; ++n) {
            // Airships keep their scale, and about a fifth of the balloons change theirs each
            // second.
            if (n % 10 == 9 || !chance(0.2))
                continue;
            const QUuid id = idOf(n);
            const double scale = 0.26 + 0.84 * uniform();
            each(QStringLiteral("rescale"), [&](FlightWorld& w) {
                w.upsert(id, FlightKind::balloon, n % BalloonSlot::skinCount, std::nullopt, scale);
            });
        }
    }

    void changeScreens() {
        QList<Rect> screens = threeScreens();
        // Four variations and, by default, the full set again: the same screens in another order,
        // one fewer, a pair with one just 40 high, or none at all.
        switch (below(5)) {
        case 0:
            std::swap(screens[0], screens[2]);
            break;
        case 1:
            screens.removeLast();
            break;
        case 2:
            screens = {Rect(0, 0, 1440, 40), Rect(1440, 0, 1280, 800)};
            break;
        case 3:
            // The worlds then stay without screens until a later change brings some back.
            screens = {};
            break;
        default:
            break;
        }
        setScreens(screens);
    }

    QList<FlightWorld*> m_worlds;
    std::mt19937_64 m_rng;
    int m_screenChangeFrames;
    double m_now = 0;
    double m_stepped = 0;
    long long m_frameIndex = 0;
    // How often each slot has been given a new body; a missing entry counts as 0.
    QHash<int, int> m_generation;
    QHash<QUuid, double> m_departedAt;
    QList<QUuid> m_recalled;
    std::optional<QUuid> m_holding;
    int m_holdFrames = 0;
    int m_holdFrame = 0;
    bool m_circle = false;
    double m_radius = 0;
    // Direction of the circle, 1 or −1.
    double m_turn = 1;
    Point m_centre;
};
