#include "shell/startup.h"

#include "calc/resources.h"
#include "shell/mainform.h"
#include "shell/splash.h"
#include "shell/texts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

namespace zyn {

void SetApplicationIdentity() {
    QCoreApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QCoreApplication::setApplicationName(QStringLiteral("Duvessa"));
    QCoreApplication::setApplicationVersion(QStringLiteral("3.1"));
    QGuiApplication::setDesktopFileName(QStringLiteral("zyn-duvessa"));
}

std::filesystem::path DefaultUserFolder() {
    SetApplicationIdentity();
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return std::filesystem::path(dir.toStdString());
}

std::unique_ptr<TMainForm> StartProgram(const StartOptions& options) {
    SetApplicationIdentity();
    ProgramFolders folders{options.userFolder.empty() ? DefaultUserFolder() : options.userFolder,
                           options.programFolder.empty() ? ResourcesDir() : options.programFolder};

    QPointer<TSplashForm> splash = new TSplashForm;
    auto progress = [&](double value) {
        if (options.onProgress) options.onProgress(SplashBarValue(value));
        if (splash) splash->SetProgress(value);
    };
    splash->show();
    progress(4);

    auto main = std::make_unique<TMainForm>(folders, options.connect);
    progress(10);
    if (!main->CreationComplete()) {
        if (splash) splash->close();
        return nullptr;
    }
    progress(20);
    main->Initialize(progress);
    if (splash) splash->close();

    main->LoadYourStd();
    main->show();
    if (options.showTipOfDay) main->ShowTipOfDay(true);
    return main;
}

int RunProgram(int argc, char** argv) {
    SetApplicationIdentity();
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(kProductTitle);
    parser.addHelpOption();
    const QCommandLineOption quitAfterStart(
        QStringLiteral("quit-after-start"),
        QStringLiteral("End the program as soon as the main window is shown (timing)."));
    const QCommandLineOption userFolder(
        QStringLiteral("user-folder"),
        QStringLiteral("Keep the database and settings in <folder> instead of the usual place."),
        QStringLiteral("folder"));
    const QCommandLineOption checkDatabase(
        QStringLiteral("check-database"),
        QStringLiteral("Check every page of the database before using it."));
    parser.addOption(quitAfterStart);
    parser.addOption(userFolder);
    parser.addOption(checkDatabase);
    parser.process(app);

    StartOptions options;
    options.showTipOfDay = !parser.isSet(quitAfterStart);
    if (parser.isSet(userFolder))
        options.userFolder = std::filesystem::path(parser.value(userFolder).toStdString());
    if (parser.isSet(checkDatabase)) options.connect = ConnectCheckedProgramData;

    std::unique_ptr<TMainForm> main = StartProgram(options);
    if (!main) return 1;
    if (parser.isSet(quitAfterStart)) QTimer::singleShot(0, main.get(), &QWidget::close);
    const int status = QApplication::exec();
    main.reset();
    return status;
}

} // namespace zyn
