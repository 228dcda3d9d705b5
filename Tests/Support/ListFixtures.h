#pragma once

#include "AppStore/AppStore.h"
#include "Models/AppState.h"
#include "Time/Clock.h"

#include <QFile>
#include <QRandomGenerator>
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
    QRandomGenerator random{1};
    std::unique_ptr<AppStore> store;

    explicit StoreOnDisk(const AppState& state, Date now = Date{800000000.0})
        : clock(now)
        , store(std::make_unique<AppStore>(folder.filePath(QStringLiteral("state.json")), state,
                                           clock, random)) {}

    // A store whose every save fails: its file would have to live inside a plain file. The
    // message of the failed first write is cleared.
    static std::unique_ptr<StoreOnDisk> failing(const AppState& state,
                                                Date now = Date{800000000.0}) {
        auto disk = std::unique_ptr<StoreOnDisk>(new StoreOnDisk(now));
        QFile blocker(disk->folder.filePath(QStringLiteral("blocker")));
        blocker.open(QIODevice::WriteOnly);
        blocker.close();
        disk->store =
            std::make_unique<AppStore>(disk->folder.filePath(QStringLiteral("blocker/state.json")),
                                       state, disk->clock, disk->random);
        disk->store->clearError();
        return disk;
    }

private:
    explicit StoreOnDisk(Date now)
        : clock(now) {}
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
