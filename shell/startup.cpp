/*
 * Starts and runs the program. RunProgram reads the command line into StartOptions. StartProgram
 * builds the shared TAppState, registers the windows and may restore a backup, then builds and
 * initialises the main form behind a splash. RunProgram then runs the event loop and tears
 * everything down. Other callers of StartProgram can supply a message responder, extra window
 * registrations, a place search or a database connector through the options. The application
 * identity is set before settings are read, and the main form is destroyed before the state it
 * refers to.
 */
#include "shell/startup.h"

#include "analysis/ui/degreedial.h"
#include "calc/resources.h"
#include "data/backup.h"
#include "data/ui/namedlg.h"
#include "data/ui/namelist.h"
#include "data/ui/searchdlg.h"
#include "data/userfolder.h"
#include "interp/ui/interpwin.h"
#include "print/ui/printdialogs.h"
#include "shell/mainform.h"
#include "shell/messages.h"
#include "shell/splash.h"
#include "shell/texts.h"
#include "wheel/ui/charttables.h"
#include "wheel/ui/relationwin.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPointer>
#include <QTimer>

#include <cstring>
#include <iostream>
#include <optional>
#include <string_view>

namespace zyn {
namespace {

// The value of a long option as the bytes of the command line: Qt hands
// arguments over as Unicode, which loses a file name that is not valid UTF-8.
std::optional<std::filesystem::path> RawOptionValue(int argc, char** argv, std::string_view name) {
    // Accepts both "--name value" and "--name=value"; the first match wins and the scan stops at
    // "--". For example, --restore=a.zbk gives a.zbk. A bare --name given as the last argument
    // finds nothing.
    const std::string flag = "--" + std::string(name);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break;
        if (arg == flag && i + 1 < argc) return std::filesystem::path(argv[i + 1]);
        // The size check keeps a bare --name from matching the = form; --name= with nothing after
        // it yields an empty path, which the user-folder check then refuses.
        if (arg.size() > flag.size() && arg.substr(0, flag.size() + 1) == flag + "=")
            return std::filesystem::path(std::string(arg.substr(flag.size() + 1)));
    }
    return std::nullopt;
}

} // namespace

// Qt derives its settings locations from these names, so each entry point sets them before
// anything reads settings; repeated calls set the same values.
void SetApplicationIdentity() {
    QCoreApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QCoreApplication::setApplicationName(QStringLiteral("Duvessa"));
    QCoreApplication::setApplicationVersion(QStringLiteral("3.1"));
    QGuiApplication::setDesktopFileName(QStringLiteral("zyn-duvessa"));
}

std::filesystem::path DefaultUserFolder() {
    SetApplicationIdentity();
    return UserDataFolder();
}

void RegisterProgramWindows(TWindowRegistry& registry) {
    // The graphs and the remaining windows register here as they join the
    // program.
    RegisterNameDialog(registry);
    RegisterDataWindows(registry);
    RegisterInterpWin(registry);
    RegisterWheelWindows(registry);
    RegisterPrintDialogs(registry);
    RegisterDegreeDials(registry);
    RegisterRelationshipWindows(registry);
}

TPlaceSearch AtlasPlaceSearch(TAppState& state) {
    // The search dialog needs the database: it is made when first asked.
    TPlaceSearch search;
    // Both choosers capture the state by reference, so the state must outlive the returned search;
    // a cancelled dialog gives nothing.
    search.chooseState = [&state]() -> std::optional<QString> {
        // TSearchDlg::Of runs at each choice, not when the search is built, so the database is
        // needed only once a place is asked for.
        TSearchDlg& dialog = TSearchDlg::Of(state);
        if (!dialog.SearchState()) return std::nullopt;
        return dialog.Result();
    };
    search.choosePlace = [&state](const QString& stateName) -> std::optional<QString> {
        TSearchDlg& dialog = TSearchDlg::Of(state);
        if (!dialog.SearchPlace(stateName)) return std::nullopt;
        return dialog.Result();
    };
    return search;
}

// Asks, then puts the backup's database, settings and window positions in
// the user folder; false when that failed (the message said why) and the
// program ends. "No" starts with the data as they are.
bool RestoreBackup(TAppState& state, const std::filesystem::path& file) {
    // Converted through UTF-16 so a non-ASCII file name shows correctly in the question.
    const QString name = QString::fromStdU16String(file.u16string());
    // The language is not chosen before the database is open: English.
    const QString caption = QStringLiteral("Restore Data");
    const QString question =
        QStringLiteral("Replace your persons, groups, places, settings and window positions "
                       "with those of the backup %1? Your present database is kept in the "
                       "folder Data/Backups.")
            .arg(name);
    // Any answer but Yes, including a responder's Cancel, skips the restore, and start-up goes on.
    if (MessageYesNo(state, question, caption) != MsgResult::Yes) return true;
    try {
        RestoreUserBackup(file, state.Folders().user);
    } catch (const std::exception& e) {
        // The exception text is shown as it is; returning false then ends start-up.
        MessageOk(state, QString::fromStdString(e.what()), caption);
        return false;
    }
    return true;
}

TProgram StartProgram(const StartOptions& options) {
    SetApplicationIdentity();
    TProgram program;
    // An empty folder in the options means the default: the per-user folder for user data, the
    // resources folder for program files.
    program.state = std::make_unique<TAppState>(
        ProgramFolders{options.userFolder.empty() ? DefaultUserFolder() : options.userFolder,
                       options.programFolder.empty() ? ResourcesDir() : options.programFolder});
    TAppState& state = *program.state;
    // Set before the restore question, so a responder can already answer it.
    state.SetMessageResponder(options.messages);
    RegisterProgramWindows(state.Windows());
    // The caller's registrations come after the program's own.
    if (options.registerWindows) options.registerWindows(state.Windows());
    // A place search the caller set is kept; only when none is set does the atlas search get
    // installed.
    if (!state.PlaceSearch()) state.SetPlaceSearch(AtlasPlaceSearch(state));

    // A failed restore returns an empty program, which RunProgram turns into exit status 1.
    if (!options.restoreFile.empty() && !RestoreBackup(state, options.restoreFile)) return {};

    // Held through a QPointer because the splash deletes itself on close; the progress lambda
    // checks it before each use.
    QPointer<TSplashForm> splash = new TSplashForm;
    auto progress = [&](double value) {
        // onProgress receives the whole-number bar value the splash shows, for example 4, 10 and
        // 20 at the fixed steps here.
        if (options.onProgress) options.onProgress(SplashBarValue(value));
        if (splash) splash->SetProgress(value);
    };
    splash->show();
    progress(4);

    // The main form connects through options.connect; if its creation fails, the splash is closed
    // and an empty program is returned.
    program.main = std::make_unique<TMainForm>(state, options.connect);
    TMainForm& main = *program.main;
    progress(10);
    if (!main.CreationComplete()) {
        if (splash) splash->close();
        return {};
    }
    progress(20);
    // Initialize reports its own progress through the same lambda, both to the splash and to
    // onProgress.
    main.Initialize(progress);
    if (splash) splash->close();

    main.LoadYourStd();
    main.EndStartUp();
    main.show();
    // The splash is already closed when the main window shows; the tip of the day appears only
    // when the options ask for it.
    if (options.showTipOfDay) main.ShowTipOfDay(true);
    return program;
}

int RunProgram(int argc, char** argv) {
    SetApplicationIdentity();
    // The application object is made after the identity is set, so everything it reads uses that
    // identity.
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
    const QCommandLineOption restore(
        QStringLiteral("restore"),
        QStringLiteral("Put the database, settings and window positions of a backup made with "
                       "File, Back Up Data... in place (after a question)."),
        QStringLiteral("file"));
    parser.addOption(checkDatabase);
    parser.addOption(restore);
    // process handles --help and unknown options itself, ending the program there.
    parser.process(app);

    StartOptions options;
    const bool quit = parser.isSet(quitAfterStart);
    // A timing run skips the tip of the day, so nothing waits for input.
    options.showTipOfDay = !quit;
    if (parser.isSet(userFolder)) {
        // The raw bytes of the command line come first; Qt's Unicode value is the fallback when
        // the raw scan finds nothing.
        options.userFolder = RawOptionValue(argc, argv, "user-folder")
                                 .value_or(PathFromText(parser.value(userFolder)));
        // An empty name would quietly mean the usual folder.
        if (options.userFolder.empty()) {
            std::cerr << "zyn: --user-folder: give a folder, not an empty text\n";
            return 2;
        }
    }
    if (parser.isSet(checkDatabase)) options.connect = ConnectCheckedProgramData;
    if (parser.isSet(restore))
        options.restoreFile =
            RawOptionValue(argc, argv, "restore").value_or(PathFromText(parser.value(restore)));
    bool failed = false;
    // In a timing run, every message is printed to standard error instead of shown, and it marks
    // the run as failed.
    if (quit)
        options.messages = [&failed](const MessageRequest& r) -> std::optional<MsgResult> {
            std::cerr << r.text.toStdString() << '\n';
            failed = true;
            // A question gets the cautious answer.
            using Kind = MessageRequest::Kind;
            return r.kind == Kind::Ok || r.kind == Kind::Information ? MsgResult::Ok
                                                                     : MsgResult::Cancel;
        };

    TProgram program = StartProgram(options);
    if (!program) return 1;
    // A zero-delay timer closes the main window as soon as the event loop starts, after it has
    // been shown.
    if (quit) QTimer::singleShot(0, program.main.get(), &QWidget::close);
    const int status = QApplication::exec();
    program.main.reset(); // before the state it refers to
    program.state.reset();
    // Any message during a timing run turns an otherwise normal exit into status 1.
    return failed ? 1 : status;
}

} // namespace zyn
