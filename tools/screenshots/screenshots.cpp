// Starts the program on a user folder, opens each child window in turn and
// saves a picture of it, frame and caption included, named after the window.
// The user folder gets the fixture first: two stored persons, Anna Berg and
// Bo Dahl, loaded as the partners (its database must exist: start the
// program on it once).
// Usage: zyn-screenshots USER_FOLDER OUTPUT_FOLDER
#include "analysis/ui/balancecontrol.h"
#include "analysis/ui/compatibilitycontrol.h"
#include "analysis/ui/compgraph.h"
#include "analysis/ui/emgraph.h"
#include "analysis/ui/interpdlg.h"
#include "analysis/ui/readmore.h"
#include "data/database.h"
#include "data/ui/atlasdlg.h"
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
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <iostream>
#include <memory>

namespace {

using namespace zyn;

// The three degree-dial sections. Each is shot under its name lowered, with "degreedial" replaced
// by "degree-dial-", such as degree-dial-30.
constexpr const char* kDialSections[] = {"DegreeDial30", "DegreeDial60", "DegreeDial90"};

// The two persons of the fixture, stored and made the current partners.
void AddFixturePersons(const std::filesystem::path& userFolder) {
    // Deletes the two fixture rows before inserting them, so each run leaves exactly one row per
    // person. Any std::exception raised here stops main with status 1 before the program starts.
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
    // CurrNAME is emptied and refilled so that exactly these two are the current partners, in this
    // order.
    db->Connection().Exec("DELETE FROM \"CurrNAME\"");
    db->Connection().Exec("INSERT INTO \"CurrNAME\" (FirstName, LastName) VALUES "
                          "('Anna', 'Berg'), ('Bo', 'Dahl')");
}

// Lets queued events, layouts and repaints run before a picture is taken: five rounds of
// processEvents 20 ms apart, about 100 ms in all.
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

// A left click at `at` of `w`, as the mouse gives it.
void Press(QWidget* w, QPoint at) {
    const QPointF local(at), global(w->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Clicks `at` and saves the text dialog that opens as NAME.png.
bool ShootTextDialog(QWidget* w, QPoint at, const QString& file) {
    bool saved = false;
    QTimer::singleShot(200, [&] {
        auto* dialog = qobject_cast<zyn::TfrmInterp*>(QApplication::activeModalWidget());
        if (!dialog) return;
        saved = dialog->grab().save(file);
        dialog->reject();
    });
    Press(w, at);
    Settle();
    return saved;
}

} // namespace

// Exit status 2 on wrong usage, and 1 when the fixture or startup fails, when any step fails, or
// when nothing was written.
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
    // While texts are optional (a language without interpretation texts yet)
    // their notices are printed, not failures.
    bool textsOptional = false;
    // Every message the program would show is printed to stderr and answered Ok without blocking.
    // It counts as a failure unless textsOptional is set.
    options.messages = [&failed,
                        &textsOptional](const MessageRequest& r) -> std::optional<MsgResult> {
        std::cerr << r.text.toStdString() << '\n';
        if (!textsOptional) failed = true;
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
        // Each picture is saved as OUTPUT_FOLDER/NAME.png.
        const QString file = out + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!sub->grab().save(file)) {
            std::cerr << "cannot write " << file.toStdString() << '\n';
            failed = true;
            return;
        }
        std::cout << file.toStdString() << '\n';
        ++written;
    };
    // Dialogs: made from their registered factories and pictured as they open.
    auto dialog = [&](const QString& section, const QString& name,
                      const std::function<void(QWidget&)>& prepare) {
        std::unique_ptr<QWidget> w(program.state->Windows().Create(section, *program.state));
        if (!w) {
            std::cerr << "no window " << section.toStdString() << '\n';
            failed = true;
            return;
        }
        if (prepare) prepare(*w);
        w->show();
        Settle();
        const QString file = out + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!w->grab().save(file)) {
            std::cerr << "cannot write " << file.toStdString() << '\n';
            failed = true;
            return;
        }
        std::cout << file.toStdString() << '\n';
        ++written;
    };
    // Pictures for each language: the selection dialog, the four tabs of the chart-print dialog,
    // the page layout and the progress dialog.
    const auto printDialogs = [&](const QString& suffix) {
        dialog("Printout", "print-selection" + suffix, {});
        for (int t = 0; t < 4; ++t)
            dialog("PWhlDlg", QStringLiteral("print-charts-%1").arg(t) + suffix,
                   [t](QWidget& w) { w.findChild<QTabWidget*>()->setCurrentIndex(t); });
        dialog("PageDlg", "page-layout" + suffix, {});
        dialog("PrintProgress", "print-progress" + suffix, {});
    };
    // Treats the WheelView section's widget as a TWheelView. The reference cast throws
    // std::bad_cast for any other widget.
    auto view = [](QWidget& w) -> TWheelView& { return dynamic_cast<TWheelView&>(w); };
    // Returns a prepare step that selects the given index on the first QTabBar found. It does
    // nothing when there is none.
    auto tab = [](int index) {
        return [index](QWidget& w) {
            if (auto* tabs = w.findChild<QTabBar*>()) tabs->setCurrentIndex(index);
        };
    };

    shot("WheelView", "wheel-twin", {900, 520}, [&](QWidget& w) { view(w).ShowPage(0); });
    // The diagonal and stacked pictures differ from the first only in size, and run no prepare.
    shot("WheelView", "wheel-twin-diagonal", {640, 560}, {});
    shot("WheelView", "wheel-twin-stacked", {420, 820}, {});
    shot("WheelView", "wheel-double", {700, 700},
         [&](QWidget& w) { view(w).WheelWin()->SetLayout(TWheelWin::kDouble); });
    shot("WheelView", "compatibility", {900, 620}, [&](QWidget& w) { view(w).ShowPage(1); });
    shot("WheelView", "element-modality", {900, 620}, [&](QWidget& w) { view(w).ShowPage(2); });
    // The read-more button is clicked after the page switch has settled, so it acts on the page
    // just shown.
    shot("WheelView", "compatibility-help", {900, 620}, [&](QWidget& w) {
        view(w).ShowPage(1);
        Settle();
        view(w).CompatibilityPage()->ReadMoreBar()->Button()->click();
    });
    shot("WheelView", "element-modality-help", {900, 620}, [&](QWidget& w) {
        view(w).ShowPage(2);
        Settle();
        view(w).ElementPage()->ElementBar()->Button()->click();
    });
    // Texts opened from the graphs: a contact of a stripe, a symbol button
    // and an element bar.
    auto textDialogs = [&](const QString& suffix) {
        QMdiSubWindow* sub = main.OpenChildWindow(QStringLiteral("WheelView"));
        if (!sub) return;
        sub->showNormal();
        sub->resize(900, 620);
        TWheelView& v = view(*sub->widget());
        v.ShowPage(1);
        Settle();
        TCompatibility* graph = v.CompatibilityPage()->Graph();
        const TCompatibilityLayout l = LayOutCompatibility(graph->rect());
        const auto save = [&](const char* name, QWidget* w, QPoint at) {
            const QString file =
                out + QLatin1Char('/') + QLatin1String(name) + suffix + QStringLiteral(".png");
            if (ShootTextDialog(w, at, file)) {
                std::cout << file.toStdString() << '\n';
                ++written;
            } else {
                std::cerr << "no text dialog for " << name << '\n';
                if (!textsOptional) failed = true;
            }
        };
        save("text-symbol-button", graph, l.symbolButton[0][0].center());
        save("text-overall-harmony", graph, l.overallHarmony.center());
        // Clicking this stripe brings up the contact menu. The menu is grabbed on its own and
        // painted onto the window picture at the click point, so one image shows both. Its first
        // action is then clicked to picture the text it opens.
        Press(graph, l.harmonyStripe[0][1].center());
        Settle();
        if (QMenu* menu = v.CompatibilityPage()->ContactMenu(); menu && !menu->actions().empty()) {
            const QString file =
                out + QStringLiteral("/contact-menu") + suffix + QStringLiteral(".png");
            QPixmap pm = sub->grab();
            QPainter painter(&pm);
            painter.drawPixmap(graph->mapTo(sub, l.harmonyStripe[0][1].center()), menu->grab());
            painter.end();
            if (pm.save(file)) {
                std::cout << file.toStdString() << '\n';
                ++written;
            }
            save("text-contact", menu, menu->actionGeometry(menu->actions().front()).center());
        }
        v.ShowPage(2);
        Settle();
        TEMGraph* em = v.ElementPage();
        const TBalanceLayout el = LayOutBalance(TBalanceKind::Element, em->Element()->rect());
        save("text-element-bar", em->Element(), el.bar[0][1].center());
        sub->close();
    };
    // Shot with an empty suffix here; later called again with "-danish" while texts are optional.
    textDialogs(QString());
    for (const char* section : kDialSections)
        shot(section, QString::fromLatin1(section).toLower().replace("degreedial", "degree-dial-"),
             {760, 400}, {});
    main.OpenChildWindow("WheelView")->close();
    printDialogs(QString());
    shot("PlanetsWin", "planet-positions", {320, 420}, {});
    shot("WinCPos", "house-cusps", {260, 420}, {});
    shot("WinAspects", "aspect-grid", {520, 560}, tab(0));
    shot("WinAspects", "aspect-grid-person", {520, 560}, tab(1));
    shot("WinSymbols", "symbol-explanation", {280, 720}, {});
    // The data windows: the name list (a child window) and the dialogs,
    // shown without their modal loop.
    auto dialogShot = [&](const QString& section, const QString& name,
                          const std::function<void(QWidget&)>& prepare) {
        std::unique_ptr<QWidget> w(program.state->Windows().Create(section, *program.state));
        if (!w) {
            std::cerr << "no window " << section.toStdString() << '\n';
            failed = true;
            return;
        }
        w->setWindowModality(Qt::NonModal);
        w->show();
        if (prepare) prepare(*w);
        Settle();
        const QString file = out + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!w->grab().save(file)) {
            std::cerr << "cannot write " << file.toStdString() << '\n';
            failed = true;
            return;
        }
        std::cout << file.toStdString() << '\n';
        ++written;
    };
    // A page of the atlas as typing the state's and the place's names and
    // leaving the fields shows it.
    auto atlasPage = [](int page, const QString& state, const QString& place) {
        return [=](QWidget& w) {
            auto* tabs = w.findChild<QTabBar*>();
            auto* stateField = w.findChild<QLineEdit*>(QStringLiteral("StateName"));
            stateField->setText(state);
            QMetaObject::invokeMethod(stateField, "editingFinished");
            if (page > 0) {
                tabs->setCurrentIndex(1);
                w.findChild<QLineEdit*>(QStringLiteral("PlaceName"))->setText(place);
                tabs->setCurrentIndex(0);
            }
            tabs->setCurrentIndex(page);
            if (auto* list = w.findChild<QListWidget*>(page == 3 ? QStringLiteral("SummerHistory")
                                                                 : QStringLiteral("ZoneHistory")))
                if (list->count() > 0) list->setCurrentRow(list->count() - 1);
        };
    };
    // Called once per language, with the state's name in that language. Every picture gets the
    // suffix.
    auto dataWindows = [&](const QString& suffix, const QString& state, const QString& place) {
        shot("WinNames", "name-list" + suffix, {260, 360}, {});
        main.OpenChildWindow("WinNames")->close();
        dialogShot("AtlasDlg", "atlas-countries" + suffix, atlasPage(0, state, place));
        dialogShot("AtlasDlg", "atlas-place" + suffix, atlasPage(1, state, place));
        dialogShot("AtlasDlg", "atlas-time-zone" + suffix, atlasPage(2, state, place));
        dialogShot("AtlasDlg", "atlas-summer-times" + suffix, atlasPage(3, state, place));
        dialogShot("SetNowDlg", "define-now" + suffix, {});
        dialogShot("OrbisDlg", "orb-dialog" + suffix, {});
        // The save-place dialog, which the name dialog opens for a new town.
        TSavePlaceDlg save(*program.state, state, QStringLiteral("Nyby"), 56.40L, -9.50L);
        save.show();
        Settle();
        const QString file = out + QStringLiteral("/save-place") + suffix + QStringLiteral(".png");
        if (save.grab().save(file)) {
            std::cout << file.toStdString() << '\n';
            ++written;
        } else {
            failed = true;
        }
    };
    dataWindows({}, QStringLiteral("Denmark"), QStringLiteral("Copenhagen"));

    shot("CompositeView", "composite-chart", {900, 560}, {});
    shot("DavisonView", "davison-chart", {900, 560}, {});
    // The same tables in Danish.
    program.state->SwitchLanguage(2);
    // Pictures from here up to the switch before walkMenus("english") are taken in the language
    // just switched to, hence the -danish suffixes.
    shot("PlanetsWin", "planet-positions-danish", {320, 420}, {});
    shot("WinSymbols", "symbol-explanation-danish", {280, 720}, {});
    printDialogs(QStringLiteral("-danish"));
    shot("WheelView", "compatibility-danish", {900, 620}, [&](QWidget& w) {
        view(w).ShowPage(1);
        Settle();
        view(w).CompatibilityPage()->ReadMoreBar()->Button()->click();
    });
    shot("WheelView", "element-modality-danish", {900, 620},
         [&](QWidget& w) { view(w).ShowPage(2); });
    shot("DegreeDial30", "degree-dial-30-danish", {760, 400}, {});
    // Only around the second text-dialog pass, missing dialogs and messages are printed without
    // failing the run. The flag is reset right after, so later steps count again.
    textsOptional = true;
    textDialogs(QStringLiteral("-danish"));
    textsOptional = false;
    dataWindows(QStringLiteral("-danish"), QStringLiteral("Danmark"), QStringLiteral("Copenhagen"));

    // Every menu and submenu open over the main window, in both languages:
    // menu-<name>-<language>.png, the whole screen. Items that cannot be
    // chosen are listed, so that none is dead without a reason.
    auto screen = [&](const QString& name) {
        // Settles first so the menu or window that was just opened has been painted. Then grabs
        // the whole primary screen, because popped-up menus are top-level windows of their own.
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
    // Declared as a std::function so the lambda can call itself. It pops the menu at `at`, lists
    // the visible disabled items, and shoots the screen. Then, for each enabled submenu, it makes
    // that item active and recurses at the item's top-right corner. Hiding and settling on the way
    // back leaves the parent open for its next item.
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
        // The menus are pictured over a main window with only one WheelView child open, placed at
        // the screen's top left at 1280 by 860.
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
        // The state is set as a click on Venus would set it: the planet, its sign and house in
        // person 1's chart, and its position from slot 4. Only then is the click reported.
        state.SetPlanet(TPlanet::plVenus);
        state.SetSign(state.Chart(1).SignOfPoint(TPlanet::plVenus));
        state.SetHouse(state.Chart(1).HouseOfPlanet(TPlanet::plVenus));
        state.SetFromPos(state.Chart(1).PositionDeg(PositionSlot{4}));
        state.ReportWheelClick(TWheelClick::Planet, 1);
        screen(QStringLiteral("docked-bar-planet-") + language);
        // The picture after this button's click shows the bar's drop-down. The drop-down is hidden
        // again before the house click.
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
    // The Danish walk uses the language still active from the earlier switch. The English walk
    // follows after switching back.
    walkMenus(QStringLiteral("danish"));
    program.state->SwitchLanguage(1);
    walkMenus(QStringLiteral("english"));
    shot("CompositeView", "composite-chart-danish", {900, 560}, {});
    shot("DavisonView", "davison-chart-danish", {900, 560}, {});

    main.close();
    // The main form is released before the state.
    program.main.reset();
    program.state.reset();
    // The run fails if any step failed or if no picture was written at all.
    return failed || written == 0 ? 1 : 0;
}
