#pragma once

#include "AppMain/VeluraAppDelegate.h"
#include "Models/Clock.h"
#include "Platform/FixedPointer.h"
#include "Platform/FixedScreens.h"
#include "Platform/HeadlessSpaces.h"
#include "ScriptedHotKey.h"

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A launched delegate on one 1440 x 900 screen with a hot key the test scripts; refusals are
// recorded instead of shown.
struct LaunchedApp {
    std::unique_ptr<VeluraAppDelegate> delegate;
    ScriptedHotKey* hotKey = nullptr; // owned by the delegate's services
    std::shared_ptr<QList<RefusalAlert>> refusals = std::make_shared<QList<RefusalAlert>>();

    VeluraAppDelegate* operator->() const { return delegate.get(); }
};

namespace DelegateFixtures {

// `prepare` scripts the hot key before start-up registers it.
inline LaunchedApp launch(const QTemporaryDir& directory, const QString& qa, const Clock& clock,
                          QStringList extra = {},
                          const std::function<void(ScriptedHotKey&)>& prepare = {}) {
    QStringList arguments{QStringLiteral("--qa-directory"), qa};
    arguments += extra;
    const LaunchOptions options =
        LaunchOptions::parse(arguments, directory.filePath(QStringLiteral("daily")));

    LaunchedApp app;
    PlatformServices services;
    services.screens = std::make_unique<FixedScreens>(QList<ScreenInfo>{
        FixedScreens::screen(Rect(0, 0, 1440, 900), QStringLiteral("eDP-1"), 25)});
    services.pointer = std::make_unique<FixedPointer>(Point{720, 450});
    services.spaces = std::make_unique<HeadlessSpaces>();
    auto hotKey = std::make_unique<ScriptedHotKey>();
    app.hotKey = hotKey.get();
    if (prepare)
        prepare(*hotKey);
    services.hotKey = std::move(hotKey);

    auto refusals = app.refusals;
    app.delegate = std::make_unique<VeluraAppDelegate>(
        options, std::move(services), clock,
        [refusals](const RefusalAlert& alert) { refusals->append(alert); });
    app.delegate->applicationDidFinishLaunching();
    QCoreApplication::processEvents(); // the error subscription's first value
    return app;
}

} // namespace DelegateFixtures
