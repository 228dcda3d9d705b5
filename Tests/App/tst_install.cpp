/*
 * Runs CMake's install step once into a temporary directory, then looks at the tree it leaves: the
 * program, the desktop entry and the SVG icon. Qt Test calls initTestCase before the tests, and a
 * skip or failure there keeps them from running, so they can rely on root being set. The tests
 * read the tree without changing it, and QTemporaryDir removes it at the end.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSettings>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

// Installs this build into a folder of its own, as a package build would (DESTDIR), and checks
// that a desktop's launcher would find Nubiro there.
class InstallTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY(destination.isValid());
        const QString cmake = qEnvironmentVariable("NUBIRO_CMAKE");
        const QString build = qEnvironmentVariable("NUBIRO_BUILD_DIR");
        if (cmake.isEmpty() || build.isEmpty())
            QSKIP("NUBIRO_CMAKE and NUBIRO_BUILD_DIR are not set");
        QProcess install;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // CMake puts DESTDIR in front of the prefix, so /usr lands in destination/usr and the
        // system's own /usr stays untouched.
        environment.insert(QStringLiteral("DESTDIR"), destination.path());
        install.setProcessEnvironment(environment);
        // Error output joins the normal output, so readAll() below can show why an install failed.
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(cmake, {QStringLiteral("--install"), build, QStringLiteral("--prefix"),
                              QStringLiteral("/usr")});
        // False on a timeout after 60 seconds, and also when cmake could not be started.
        QVERIFY(install.waitForFinished(60000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());
        root = destination.filePath(QStringLiteral("usr"));
    }

    void theProgramIsInstalledWhereThePathFindsIt() {
        const QFileInfo program(root + QStringLiteral("/bin/nubiro"));
        QVERIFY(program.isFile());
        QVERIFY(program.isExecutable());
    }

    void theLauncherEntryStartsItWithItsIcon() {
        const QString path = root + QStringLiteral("/share/applications/nubiro.desktop");
        QVERIFY(QFile::exists(path));
        // A desktop entry has INI layout, so QSettings can read it; a missing key gives an empty
        // string and fails its comparison.
        QSettings entry(path, QSettings::IniFormat);
        entry.beginGroup(QStringLiteral("Desktop Entry"));
        QCOMPARE(entry.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
        QCOMPARE(entry.value(QStringLiteral("Name")).toString(), QStringLiteral("Nubiro"));
        QCOMPARE(entry.value(QStringLiteral("Exec")).toString(), QStringLiteral("nubiro"));
        QCOMPARE(entry.value(QStringLiteral("Icon")).toString(), QStringLiteral("nubiro"));
        // Windows are matched to the entry by their class, which Qt takes from the program.
        QCOMPARE(entry.value(QStringLiteral("StartupWMClass")).toString(),
                 QStringLiteral("nubiro"));
    }

    void theIconIsAScalableBalloonInTheThemeFolder() {
        const QString path = root + QStringLiteral("/share/icons/hicolor/scalable/apps/nubiro.svg");
        QSvgRenderer svg(path);
        QVERIFY(svg.isValid());
        QCOMPARE(svg.defaultSize(), QSize(256, 256));
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels; without this fill the corner check could read
        // leftovers.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter);
        painter.end();
        // Drawn, rounded off at the corners.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(32, 32)), 255);
    }

private:
    QTemporaryDir destination;
    QString root;
};

QTEST_MAIN(InstallTest)
#include "tst_install.moc"
