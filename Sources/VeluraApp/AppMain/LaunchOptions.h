#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A refused command line; `description` is the whole message for standard error.
struct LaunchError {
    QString description;
};

// What the command line asks for. Only test runs pass options. Paths are absolute and cleaned
// (".", ".." resolved, relative ones taken from the current directory, a leading ~ or ~user
// expanded).
struct LaunchOptions {
    std::optional<QString> qaDirectory;
    std::optional<QString> qaMode;  // "sample", "overdue" or "stress"
    std::optional<double> duration; // seconds
    std::optional<QString> snapshotUrl;
    std::optional<QString> diagnosticsUrl;
    bool desktop = false;
    // --help was given as an option: the caller prints helpText() and a newline and exits with 0;
    // nothing after it was checked and every other field is at its default.
    bool helpRequested = false;

    // `arguments` without the program path; `dailyDataDirectory` is the folder of the daily state
    // file, which a test directory must not be. Throws LaunchError.
    static LaunchOptions parse(const QStringList& arguments, const QString& dailyDataDirectory);
    // The same over the process's arguments as the system passed them: one that does not survive
    // decoding and encoding again unchanged is refused where the walk reaches it (two different
    // folder names must not become one).
    static LaunchOptions parseEncoded(const QList<QByteArray>& arguments,
                                      const QString& dailyDataDirectory);

    static QString helpText(); // seven lines, no trailing newline

    friend bool operator==(const LaunchOptions&, const LaunchOptions&) = default;
};
