// Starts the program on a user folder, opens each child window in turn and
// saves a picture of it, frame and caption included, named after the window.
// The user folder gets the fixture first: two stored persons, Anna Berg and
// Bo Dahl, loaded as the partners (its database must exist: start the
// program on it once).
// Usage: zyn-screenshots USER_FOLDER OUTPUT_FOLDER
#include "data/database.h"
#include "shell/mainform.h"
#include "shell/startup.h"
#include "shell/texts.h"
#include "wheel/ui/charttables.h"
#include "wheel/ui/wheelwin.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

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
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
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
    shot("CompositeView", "composite-chart", {900, 560}, {});
    shot("DavisonView", "davison-chart", {900, 560}, {});
    // The same tables in Danish.
    program.state->SwitchLanguage(2);
    shot("PlanetsWin", "planet-positions-danish", {320, 420}, {});
    shot("WinSymbols", "symbol-explanation-danish", {280, 720}, {});
    shot("CompositeView", "composite-chart-danish", {900, 560}, {});
    shot("DavisonView", "davison-chart-danish", {900, 560}, {});

    main.close();
    program.main.reset();
    program.state.reset();
    return failed || written == 0 ? 1 : 0;
}
