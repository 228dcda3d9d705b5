#include "AppMain/LaunchOptions.h"

#include "Platform/UserHomes.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

const QStringList qaModes = {QStringLiteral("sample"), QStringLiteral("overdue"),
                             QStringLiteral("stress")};

[[noreturn]] void refuse(const QString& description) {
    throw LaunchError{description};
}

// "~" and "~/…" are the current user's home, "~name" and "~name/…" that user's; an unknown name
// leaves the path as written.
QString expandingTilde(const QString& path) {
    if (!path.startsWith(QLatin1Char('~')))
        return path;
    qsizetype slash = path.indexOf(QLatin1Char('/'));
    if (slash < 0)
        slash = path.size();
    const QString user = path.mid(1, slash - 1);
    const std::optional<QString> home =
        user.isEmpty() ? std::optional<QString>(QDir::homePath()) : UserHomes::homeDirectory(user);
    if (!home)
        return path;
    return *home + path.mid(slash);
}

QString standardised(const QString& path) {
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

// The path with every symbolic link resolved: the longest part that exists is made canonical and
// the rest, which cannot hold links yet, is appended as it is.
QString resolvingSymlinks(const QString& path) {
    QString existing = standardised(path);
    QStringList missing;
    while (!QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        if (info.fileName().isEmpty())
            return standardised(path);
        missing.prepend(info.fileName());
        existing = info.path();
    }
    QString resolved = QFileInfo(existing).canonicalFilePath();
    for (const QString& part : missing)
        resolved += (resolved.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + part;
    return resolved;
}

// The process's arguments as text, each marked with whether it decoded exactly.
struct Arguments {
    QStringList text;
    QList<bool> exact;

    qsizetype size() const { return text.size(); }
    // The argument the walk takes next; one that did not decode exactly is refused here.
    const QString& take(qsizetype index) const {
        if (!exact[index])
            refuse(QStringLiteral("参数不是有效的 UTF-8 文本：") + text[index]);
        return text[index];
    }
};

// "QString::toDouble" alone would skip white space around the number.
bool isWholeNumber(const QString& value) {
    return !value.isEmpty() && !value.front().isSpace() && !value.back().isSpace();
}

// Diagnostics and snapshots are written over whatever is at their path: never the state file in
// use, nor the daily one while a test run uses its own.
bool isAStateFile(const QString& path, const LaunchOptions& options,
                  const QString& dailyDataDirectory) {
    const QString stateFile = QStringLiteral("/state.json");
    const QString target = resolvingSymlinks(path);
    return target == resolvingSymlinks(dailyDataDirectory + stateFile) ||
           (options.qaDirectory && target == resolvingSymlinks(*options.qaDirectory + stateFile));
}

LaunchOptions walk(const Arguments& arguments, const QString& dailyDataDirectory) {
    LaunchOptions options;
    qsizetype index = 0;
    while (index < arguments.size()) {
        const QString& argument = arguments.text[index];
        if (argument == QLatin1String("--help")) {
            LaunchOptions help;
            help.helpRequested = true;
            return help;
        }
        if (argument.startsWith(QLatin1String("-psn_"))) {
            ++index;
            continue;
        }
        if (argument == QLatin1String("--desktop")) {
            options.desktop = true;
            ++index;
            continue;
        }
        arguments.take(index);
        // Every other word takes a value; a missing one is reported before the name is judged.
        if (index + 1 >= arguments.size())
            refuse(QStringLiteral("缺少 ") + argument + QStringLiteral(" 的值。"));
        const QString& value = arguments.take(index + 1);

        if (argument == QLatin1String("--qa-directory")) {
            options.qaDirectory = standardised(expandingTilde(value));
        } else if (argument == QLatin1String("--qa-mode")) {
            if (!qaModes.contains(value))
                refuse(QStringLiteral("未知 QA 模式：") + value);
            options.qaMode = value;
        } else if (argument == QLatin1String("--qa-duration")) {
            bool ok = false;
            const double seconds = value.toDouble(&ok);
            if (!ok || !isWholeNumber(value) || !std::isfinite(seconds) || !(seconds > 0))
                refuse(QStringLiteral("QA 时长需要为正数秒数。"));
            options.duration = seconds;
        } else if (argument == QLatin1String("--qa-snapshot")) {
            options.snapshotUrl = standardised(expandingTilde(value));
        } else if (argument == QLatin1String("--diagnostics")) {
            options.diagnosticsUrl = standardised(expandingTilde(value));
        } else {
            refuse(QStringLiteral("未知参数：") + argument);
        }
        index += 2;
    }

    if (options.qaMode && !options.qaDirectory)
        refuse(QStringLiteral("--qa-mode 必须配合 --qa-directory，避免改动日常事项。"));
    if (options.qaDirectory) {
        if (resolvingSymlinks(*options.qaDirectory) == resolvingSymlinks(dailyDataDirectory))
            refuse(QStringLiteral("QA 目录不能使用日常数据目录。"));
        if (!options.qaMode)
            options.qaMode = QStringLiteral("sample");
    }
    if (options.diagnosticsUrl &&
        isAStateFile(*options.diagnosticsUrl, options, dailyDataDirectory))
        refuse(QStringLiteral("诊断文件不能覆盖状态文件。"));
    if (options.snapshotUrl && isAStateFile(*options.snapshotUrl, options, dailyDataDirectory))
        refuse(QStringLiteral("截图不能覆盖状态文件。"));
    return options;
}

} // namespace

LaunchOptions LaunchOptions::parse(const QStringList& arguments,
                                   const QString& dailyDataDirectory) {
    return walk(Arguments{arguments, QList<bool>(arguments.size(), true)}, dailyDataDirectory);
}

LaunchOptions LaunchOptions::parseEncoded(const QList<QByteArray>& arguments,
                                          const QString& dailyDataDirectory) {
    Arguments decoded;
    for (const QByteArray& argument : arguments) {
        decoded.text.append(QString::fromLocal8Bit(argument));
        decoded.exact.append(decoded.text.last().toLocal8Bit() == argument);
    }
    return walk(decoded, dailyDataDirectory);
}

QString LaunchOptions::helpText() {
    return QStringLiteral("Nubiro\n"
                          "  --qa-directory PATH     使用独立 QA 数据目录\n"
                          "  --qa-mode MODE          sample | overdue | stress，仅初始化新目录\n"
                          "  --qa-duration SECONDS   到时自动退出\n"
                          "  --qa-snapshot PATH      启动 3 秒后导出场景截图\n"
                          "  --diagnostics PATH      每 2 秒写入诊断记录\n"
                          "  --desktop               显式开启桌面漂浮（默认仅普通预览窗口）");
}
