#pragma once

#include "AppStore/AppStore.h"
#include "Models/AppState.h"
#include "Models/Clock.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <QList>
#include <QUuid>

#include <functional>
#include <memory>

// A real store on a state file in a temporary folder, for the sheets' tests.
struct StoreOnDisk {
    QTemporaryDir folder;
    ManualClock clock;
    std::unique_ptr<AppStore> store;

    explicit StoreOnDisk(const AppState& state, Date now = Date{800000000.0})
        : clock(now)
        , store(std::make_unique<AppStore>(folder.filePath(QStringLiteral("state.json")), state,
                                           clock)) {}
};

// Records the order in which a sheet calls the functions it was handed.
struct CallLog {
    QStringList calls;
    QList<QUuid> ids;

    std::function<void()> record(const QString& name) {
        return [this, name] { calls.append(name); };
    }
    std::function<void(QUuid)> recordId(const QString& name) {
        return [this, name](QUuid id) {
            calls.append(name);
            ids.append(id);
        };
    }
};
