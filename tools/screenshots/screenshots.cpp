// Starts the program on a user folder, opens each child window in turn and
// saves a picture of it, frame and caption included, named after the window.
// The user folder gets the fixture first: two stored persons, Anna Berg and
// Bo Dahl, loaded as the partners (its database must exist: start the
// program on it once).
// Usage: zyn-screenshots USER_FOLDER OUTPUT_FOLDER
#include "data/database.h"
#include "shell/dockbar.h"
#include "shell/helpcontexts.h"
#include "shell/helpwin.h"
#include "shell/mainform.h"
#include "shell/startup.h"
#include "shell/texts.h"
#include "wheel/ui/charttables.h"
#include "wheel/ui/wheelwin.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QThread>
#include <QToolButton>

#include <functional>
#include <iostream>

namespace {

using namespace zyn;

// The two persons of the fixture, stored and made the current partners.
void AddFixturePersons(const std::filesystem::path& userFolder) {
    auto db = TZynDatabase::Open(userFolder / "Data" / "ZYN32.db");
    db->Connection().Exec(
        "DELETE FROM \"NAME\" WHERE (FirstName, LastName) IN (('Anna', 'Berg'), ('Bo', 'Dahl'))");
    db->Connection().Exec(
        "INSERT INTO \"NAME\" (FirstName, LastName, Sex, BirthCountry, BirthTown, BirthDate, "
        "BirthTime, TimeUnknown, Latitude, Longitude, TimeZone, SummerTime) VALUES "
        "('Anna', 'Berg', 'F', 'Denmark', 'Copenhagen', '19850612', '143000', 0, 5540, -1235, "
        "'0100E', '+0100'), "
        "('Bo', 'Dahl', 'M', 'Denmark', 'Aarhus', '19821103', '060500', 0, 5609, -1013, "
        "'0100E', '+0000')");
    db->Connection().Exec("DELETE FROM \"CurrNAME\"");
    db->Connection().Exec("INSERT INTO \"CurrNAME\" (FirstName, LastName) VALUES "
                          "('Anna', 'Berg'), ('Bo', 'Dahl')");
}

void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

// The menu's file name part: its object name without "mnu", in lower case.
QString MenuName(const QMenu* menu) {
    QString name = menu->objectName();
    if (name.startsWith(QLatin1String("mnu"))) name = name.mid(3);
    return name.toLower();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: zyn-screenshots USER_FOLDER OUTPUT_FOLDER\n";
        return 2;
    }
    QApplication app(argc, argv);
    try {
        AddFixturePersons(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    StartOptions options;
    options.userFolder = argv[1];
    options.showTipOfDay = false;
    bool failed = false;
    options.messages = [&failed](const MessageRequest& r) -> std::optional<MsgResult> {
        std::cerr << r.text.toStdString() << '\n';
        failed = true;
        return MsgResult::Ok;
    };
    TProgram program = StartProgram(options);
    if (!program) return 1;
    TMainForm& main = *program.main;
    main.resize(1280, 900);
    Settle();

    int written = 0;
    // Opens the window of `section` at `size`, lets `prepare` set it up and
    // saves its picture as NAME.png.
    auto shot = [&](const QString& section, const QString& name, QSize size,
                    const std::function<void(QWidget&)>& prepare) {
        QMdiSubWindow* sub = main.OpenChildWindow(section);
        if (!sub) {
            std::cerr << "no window " << section.toStdString() << '\n';
            failed = true;
            return;
        }
        sub->showNormal();
        sub->resize(size);
        sub->move(10, 10);
        if (prepare) prepare(*sub->widget());
        Settle();
        const QString file = out + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!sub->grab().save(file)) {
            std::cerr << "cannot write " << file.toStdString() << '\n';
            failed = true;
            return;
        }
        std::cout << file.toStdString() << '\n';
        ++written;
    };
    auto view = [](QWidget& w) -> TWheelView& { return dynamic_cast<TWheelView&>(w); };
    auto tab = [](int index) {
        return [index](QWidget& w) {
            if (auto* tabs = w.findChild<QTabBar*>()) tabs->setCurrentIndex(index);
        };
    };

    shot("WheelView", "wheel-twin", {900, 520}, [&](QWidget& w) { view(w).ShowPage(0); });
    shot("WheelView", "wheel-twin-diagonal", {640, 560}, {});
    shot("WheelView", "wheel-twin-stacked", {420, 820}, {});
    shot("WheelView", "wheel-double", {700, 700},
         [&](QWidget& w) { view(w).WheelWin()->SetLayout(TWheelWin::kDouble); });
    shot("WheelView", "compatibility", {900, 620}, [&](QWidget& w) { view(w).ShowPage(1); });
    shot("WheelView", "element-modality", {900, 620}, [&](QWidget& w) { view(w).ShowPage(2); });
    main.OpenChildWindow("WheelView")->close();
    shot("PlanetsWin", "planet-positions", {320, 420}, {});
    shot("WinCPos", "house-cusps", {260, 420}, {});
    shot("WinAspects", "aspect-grid", {520, 560}, tab(0));
    shot("WinAspects", "aspect-grid-person", {520, 560}, tab(1));
    shot("WinSymbols", "symbol-explanation", {280, 720}, {});
    // The same tables in Danish.
    program.state->SwitchLanguage(2);
    shot("PlanetsWin", "planet-positions-danish", {320, 420}, {});
    shot("WinSymbols", "symbol-explanation-danish", {280, 720}, {});

    // Every menu and submenu open over the main window, in both languages:
    // menu-<name>-<language>.png, the whole screen. Items that cannot be
    // chosen are listed, so that none is dead without a reason.
    auto screen = [&](const QString& name) {
        Settle();
        const QString file = out + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!QGuiApplication::primaryScreen()->grabWindow(0).save(file)) {
            std::cerr << "cannot write " << file.toStdString() << '\n';
            failed = true;
            return;
        }
        std::cout << file.toStdString() << '\n';
        ++written;
    };
    std::function<void(QMenu*, QPoint, const QString&)> walk = [&](QMenu* menu, QPoint at,
                                                                   const QString& language) {
        menu->popup(at);
        Settle();
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isVisible() && !a->isEnabled())
                std::cout << "  not enabled: " << menu->objectName().toStdString() << " / "
                          << a->text().toStdString() << '\n';
        screen(QStringLiteral("menu-") + MenuName(menu) + QLatin1Char('-') + language);
        for (QAction* a : menu->actions())
            if (a->menu() && a->isVisible() && a->isEnabled()) {
                menu->setActiveAction(a);
                walk(a->menu(), menu->mapToGlobal(menu->actionGeometry(a).topRight()), language);
            }
        menu->hide();
        Settle();
    };
    auto walkMenus = [&](const QString& language) {
        for (QMdiSubWindow* sub : main.MdiArea()->subWindowList()) sub->close();
        main.OpenChildWindow("WheelView");
        main.showNormal();
        main.setGeometry(0, 0, 1280, 860);
        main.raise();
        main.activateWindow();
        Settle();
        for (QAction* top : main.menuBar()->actions())
            if (QMenu* menu = top->menu()) {
                const QRect r = main.menuBar()->actionGeometry(top);
                walk(menu, main.menuBar()->mapToGlobal(r.bottomLeft()), language);
            }
        // The docked button bar after a click on person 1's Venus.
        TAppState& state = *program.state;
        state.SetPlanet(TPlanet::plVenus);
        state.SetSign(state.Chart(1).SignOfPoint(TPlanet::plVenus));
        state.SetHouse(state.Chart(1).HouseOfPlanet(TPlanet::plVenus));
        state.SetFromPos(state.Chart(1).PositionDeg(PositionSlot{4}));
        state.ReportWheelClick(TWheelClick::Planet, 1);
        screen(QStringLiteral("docked-bar-planet-") + language);
        main.DockBar()->Button("SpeedButton15")->click();
        screen(QStringLiteral("docked-bar-aspects-") + language);
        main.DockBar()->DropDown()->hide();
        state.SetHouse(7);
        state.ReportWheelClick(TWheelClick::House, 2);
        screen(QStringLiteral("docked-bar-house-") + language);
        // The help window, its index searched.
        THelpWin* help = ShowHelp(state, help::kContents, &main);
        help->setGeometry(100, 80, 900, 600);
        screen(QStringLiteral("help-contents-") + language);
        help->ShowContext(help::kAspectGrid);
        help->SearchField()->setText(QStringLiteral("atlas"));
        screen(QStringLiteral("help-search-") + language);
        help->SearchField()->clear();
        help->close();
    };
    walkMenus(QStringLiteral("danish"));
    program.state->SwitchLanguage(1);
    walkMenus(QStringLiteral("english"));

    main.close();
    program.main.reset();
    program.state.reset();
    return failed || written == 0 ? 1 : 0;
}
