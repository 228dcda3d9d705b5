#pragma once

#include "AppMain/VeluraAppDelegate.h"
#include "FlightPreviewController/FlightPreviewController.h"
#include "FlightPreviewController/PreviewWindow.h"
#include "OverlayFixtures.h"
#include "ScriptedHotKey.h"
#include "Time/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

// A launched delegate on one 1440 x 900 screen with a compositing manager and a hot key the
// test scripts; refusals are recorded instead of shown.
struct LaunchedApp {
    // On the heap, so the delegate's reference survives moving the app; it outlives the delegate.
    std::unique_ptr<QRandomGenerator> random = std::make_unique<QRandomGenerator>(1);
    std::unique_ptr<VeluraAppDelegate> delegate;
    ScriptedHotKey* hotKey = nullptr; // owned by the delegate's services
    std::shared_ptr<QList<RefusalAlert>> refusals = std::make_shared<QList<RefusalAlert>>();
    // For each refusal: whether it came over the preview window, once start-up had finished.
    std::shared_ptr<QList<bool>> toldOverThePreview = std::make_shared<QList<bool>>();

    VeluraAppDelegate* operator->() const { return delegate.get(); }
};

namespace DelegateFixtures {

// `prepare` scripts the hot key before start-up registers it; without `compositing` desktop
// floating is refused by the overlay.
inline LaunchedApp launch(const QTemporaryDir& directory, const QString& qa, const Clock& clock,
                          QStringList extra = {},
                          const std::function<void(ScriptedHotKey&)>& prepare = {},
                          bool compositing = true) {
    QStringList arguments{QStringLiteral("--qa-directory"), qa};
    arguments += extra;
    const LaunchOptions options =
        LaunchOptions::parse(arguments, directory.filePath(QStringLiteral("daily")));

    LaunchedApp app;
    PlatformServices services = OverlayFixtures::headlessPlatform({OverlayFixtures::mainScreen()},
                                                                  Point{720, 450}, compositing);
    auto hotKey = std::make_unique<ScriptedHotKey>();
    app.hotKey = hotKey.get();
    if (prepare)
        prepare(*hotKey);
    services.hotKey = std::move(hotKey);

    auto refusals = app.refusals;
    auto overPreview = app.toldOverThePreview;
    auto self = std::make_shared<const VeluraAppDelegate*>(nullptr);
    app.delegate = std::make_unique<VeluraAppDelegate>(
        options, std::move(services), clock, *app.random,
        [refusals, overPreview, self](const RefusalAlert& alert) {
            refusals->append(alert);
            const VeluraAppDelegate* delegate = *self;
            const PreviewWindow* preview =
                delegate->previewController() ? delegate->previewController()->window() : nullptr;
            // The test flight's timer is among the last things start-up sets up.
            overPreview->append(preview && preview->isVisible() &&
                                delegate->findChild<QTimer*>(QStringLiteral("testFlightTimer")) !=
                                    nullptr);
        });
    *self = app.delegate.get();
    app.delegate->applicationDidFinishLaunching();
    QCoreApplication::processEvents(); // the error subscription's first value
    return app;
}

} // namespace DelegateFixtures
