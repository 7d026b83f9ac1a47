/*
 * A single lookup dialog that lists states, places, zone or summer regions, groups or persons and
 * hands back the chosen row. Of makes one dialog per TAppState, keeps it in a file-local map and
 * deletes it when the state is destroyed. Each Search call goes through Run and then Open. Open
 * resets the texts and results, sets loading_ and queues Fill on a zero-delay timer, so exec shows
 * the window before the list is read from the atlas, the person store or SQL. While loading_ is
 * set, OK, Delete, close and done are refused. personKeys_ and regionNumbers_ run parallel to the
 * list rows, and OkClick reads them by the current row to fill result_, place_, reference_ and the
 * names for the caller.
 */
#include "data/ui/searchdlg.h"

#include "data/collation.h"
#include "data/textfold.h"
#include "settings/qt/settings_qt.h"
#include "shell/appstate.h"
#include "shell/messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace zyn {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Token numbers passed to Token: the window caption and the word shown with the row count.
struct KindTexts {
    int caption;
    int count;
};
KindTexts TextsOf(TSearchDlg::TKind kind) {
    switch (kind) {
    case TSearchDlg::TKind::State:
        return {237, 520};
    case TSearchDlg::TKind::Place:
        return {470, 523};
    case TSearchDlg::TKind::Zone:
        return {518, 522};
    case TSearchDlg::TKind::Summer:
        return {519, 521};
    case TSearchDlg::TKind::Group:
        return {466, 374};
    case TSearchDlg::TKind::Person:
        return {463, 511};
    }
    // Reached only for a value outside the enum's named cases; Token then gets 0.
    return {0, 0};
}

// One dialog per program state, gone with it.
std::map<const TAppState*, TSearchDlg*>& Dialogs() {
    // Keyed by the state's address. The destructor removes entries, so Of never returns a deleted
    // dialog.
    static std::map<const TAppState*, TSearchDlg*> dialogs;
    return dialogs;
}

} // namespace

TSearchDlg::TSearchDlg(TAppState& state, TDataCollection& collection, QWidget* parent)
    : QDialog(parent)
    , state_(state)
    , data_(collection)
    , atlas_(collection)
    , persons_(collection) {
    // The fixed object names let each widget be looked up by name, for example with findChild.
    setObjectName(QStringLiteral("SearchDlg"));
    viewLabel_ = new QLabel(this);
    view_ = new QComboBox(this);
    view_->setObjectName(QStringLiteral("View"));
    searchLabel_ = new QLabel(this);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("SearchFor"));
    searchLabel_->setBuddy(search_);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("List"));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("Count"));
    ok_ = new QPushButton(this);
    ok_->setObjectName(QStringLiteral("OK"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("Cancel"));
    delete_ = new QPushButton(this);
    delete_->setObjectName(QStringLiteral("Delete"));
    swap_ = new QPushButton(this);
    swap_->setObjectName(QStringLiteral("Swap"));

    auto* grid = new QGridLayout;
    grid->addWidget(viewLabel_, 0, 0);
    grid->addWidget(view_, 0, 1);
    grid->addWidget(searchLabel_, 1, 0);
    grid->addWidget(search_, 1, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ok_, cancel_, delete_, swap_}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(list_, 1);
    layout->addWidget(count_);
    layout->addLayout(buttons);
    resize(420, 460);

    // Lets Up and Down typed in the search box move the list selection (see eventFilter).
    search_->installEventFilter(this);
    // textEdited fires only on user edits, not on search_->clear() in Open, so resetting the box
    // does not start a selection.
    connect(search_, &QLineEdit::textEdited, this, &TSearchDlg::SelectTyped);
    connect(ok_, &QPushButton::clicked, this, &TSearchDlg::OkClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(delete_, &QPushButton::clicked, this, &TSearchDlg::DeleteClick);
    connect(swap_, &QPushButton::clicked, this, &TSearchDlg::SwapClick);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OkClick(); });
    // activated fires only on a user choice. Fill's own setCurrentIndex therefore does not refill
    // twice; Fill calls FillPersons itself.
    connect(view_, &QComboBox::activated, this, [this] { FillPersons(); });
}

TSearchDlg::~TSearchDlg() {
    // Scans by value because the key is the state, not the dialog.
    auto& dialogs = Dialogs();
    for (auto it = dialogs.begin(); it != dialogs.end(); ++it)
        if (it->second == this) {
            dialogs.erase(it);
            break;
        }
}

TSearchDlg& TSearchDlg::Of(TAppState& state) {
    auto& dialogs = Dialogs();
    if (auto it = dialogs.find(&state); it != dialogs.end()) return *it->second;
    // Throws before anything is cached, so a later call tries again once the database is open.
    TDataCollection* collection = state.Data() ? state.Data()->Collection() : nullptr;
    if (!collection) throw EZynError("The database is not open");
    auto* dialog = new TSearchDlg(state, *collection);
    dialogs[&state] = dialog;
    // The dialog has no parent, so this connection alone deletes it. Its destructor then drops the
    // map entry.
    QObject::connect(&state, &QObject::destroyed, dialog, [dialog] { delete dialog; });
    return *dialog;
}

QString TSearchDlg::Token(int n) const { return Q(state_.Language().Token(n)); }

void TSearchDlg::Beep() { QApplication::beep(); }

void TSearchDlg::Open(TKind kind, const QString& stateName) {
    // The captions are read again on every open, so a change of texts between opens shows.
    auto named = [this](const char* key, const char* def) {
        return Q(state_.Texts().NamedText("SearchDlg", key, def));
    };
    viewLabel_->setText(named("View", "View:"));
    ok_->setText(named("OK", "&OK"));
    cancel_->setText(named("Cancel", "&Cancel"));
    delete_->setText(named("Delete", "&Delete"));
    swap_->setText(named("SwapFirstAndLastName", "&Swap First and Last Name"));

    kind_ = kind;
    stateName_ = stateName;
    // Set before the timer is queued. Until Fill ends, OkClick, DeleteClick, closeEvent and done
    // all refuse to act.
    loading_ = true;
    list_->clear();
    personKeys_.clear();
    regionNumbers_.clear();
    place_.reset();
    result_.clear();
    count_->setText(Token(516));
    const bool persons = kind == TKind::Person;
    viewLabel_->setVisible(persons);
    view_->setVisible(persons);
    searchLabel_->setText(Token(kind == TKind::Group ? 25 : 509));
    ok_->setEnabled(false);
    // Cancel stays off while loading, because done would ignore a reject anyway.
    cancel_->setEnabled(false);
    delete_->setVisible(persons || kind == TKind::Group);
    swap_->setVisible(persons);
    delete_->setEnabled(false);
    swap_->setEnabled(persons);
    setWindowTitle(Token(TextsOf(kind).caption));
    search_->clear();
    search_->setFocus();
    // Zero delay: exec in Run starts its event loop first, so the dialog is visible while the list
    // loads. On failure loading_ must be cleared before reject, or done would swallow it and leave
    // the dialog open.
    QTimer::singleShot(0, this, [this] {
        try {
            Fill();
        } catch (const std::exception& e) {
            loading_ = false;
            ShowInformation(state_, Q(e.what()));
            reject();
        }
    });
}

bool TSearchDlg::Run(TKind kind, const QString& stateName) {
    // Open must come first: it queues the fill that exec's event loop then runs.
    Open(kind, stateName);
    return exec() == QDialog::Accepted;
}

bool TSearchDlg::SearchState() { return Run(TKind::State); }
bool TSearchDlg::SearchPlace(const QString& stateName) { return Run(TKind::Place, stateName); }
bool TSearchDlg::SearchZone() { return Run(TKind::Zone); }
bool TSearchDlg::SearchSummer() { return Run(TKind::Summer); }
bool TSearchDlg::SearchGroup() { return Run(TKind::Group); }
bool TSearchDlg::SearchPerson(bool firstNameFirst) {
    firstNameFirst_ = firstNameFirst;
    return Run(TKind::Person);
}

void TSearchDlg::Fill() {
    list_->clear();
    regionNumbers_.clear();
    // Column 0 goes to regionNumbers_ and column 1 to the list, so row i's region number is
    // regionNumbers_[i]. OkClick relies on this.
    auto regions = [this](const char* sql) {
        TZynDatabase::Query q = data_.Database().Prepare(sql);
        while (q->Step()) {
            regionNumbers_.push_back(q->Int(0));
            list_->addItem(Q(q->Text(1)));
        }
    };
    switch (kind_) {
    case TKind::State:
        atlas_.Reset(); // the atlas dialog may have added states
        for (const std::string& name : atlas_.StateNames()) list_->addItem(Q(name));
        break;
    case TKind::Place:
        atlas_.Reset();
        // Kept in currentStateId_ for CompletePlace in SelectTyped.
        currentStateId_ = atlas_.StateIdOf(stateName_.toStdString());
        for (const std::string& name : atlas_.PlaceNames(currentStateId_)) list_->addItem(Q(name));
        break;
    case TKind::Zone:
        regions("SELECT \"ZoneID\", \"ZoneName\" FROM \"ZONEID\" ORDER BY \"ZoneID\", rowid");
        break;
    case TKind::Summer:
        regions(
            "SELECT \"SummerID\", \"SummerName\" FROM \"SUMMERID\" ORDER BY \"SummerID\", rowid");
        break;
    case TKind::Group:
        for (const std::string& name : persons_.Groups()) list_->addItem(Q(name));
        break;
    case TKind::Person:
        // The first entry is Token(172), followed by every group. FillPersons reads this combo, so
        // it is rebuilt before the call.
        view_->clear();
        view_->addItem(Token(172));
        for (const std::string& name : persons_.Groups()) view_->addItem(Q(name));
        view_->setCurrentIndex(0);
        FillPersons();
        break;
    }
    // Reached only when every case succeeded; a thrown error is handled by the catch in Open.
    loading_ = false;
    cancel_->setEnabled(true);
    ShowCount();
    // Selecting row 0 makes OK act on a row at once.
    if (list_->count() > 0) list_->setCurrentRow(0);
}

void TSearchDlg::FillPersons() {
    list_->clear();
    const std::string group = view_->currentIndex() > 0 ? view_->currentText().toStdString() : "";
    // nullptr for the first combo entry, otherwise the chosen group's name.
    personKeys_ = persons_.Persons(view_->currentIndex() > 0 ? &group : nullptr);
    auto text = [this](const TPersonName& p) {
        return firstNameFirst_ ? p.first + " " + p.second : p.second + " " + p.first;
    };
    // Skipped when the language's country is "JP", where the store's order is kept. personKeys_
    // itself is sorted, so row indexes stay aligned with the list. stable_sort keeps the store's
    // order among names that compare equal.
    if (state_.Language().Country() != "JP") {
        std::stable_sort(personKeys_.begin(), personKeys_.end(),
                         [&](const TPersonName& a, const TPersonName& b) {
                             return CompareIgnoringCase(text(a), text(b)) < 0;
                         });
    }
    for (const TPersonName& p : personKeys_) list_->addItem(Q(text(p)));
    ShowCount();
    if (list_->count() > 0) list_->setCurrentRow(0);
}

// Called after every refill and on each edit in the group view. It keeps the count text and the OK
// and Delete states in step with the list.
void TSearchDlg::ShowCount() {
    const int n = list_->count();
    const QString word = Token(TextsOf(kind_).count);
    // For groups a space separates number and word; for the other kinds the token is appended
    // directly.
    count_->setText(kind_ == TKind::Group ? QString::number(n) + QLatin1Char(' ') + word
                                          : QString::number(n) + word);
    // An empty group list can still be confirmed with a typed name, because OkClick then finds or
    // adds that group.
    ok_->setEnabled(n > 0 || (kind_ == TKind::Group && !search_->text().isEmpty()));
    delete_->setEnabled(n > 0);
}

void TSearchDlg::SelectTyped(const QString& typed) {
    if (kind_ == TKind::Group) ShowCount(); // a typed group name can be chosen
    if (typed.isEmpty() || list_->count() == 0) return;
    // Folded once here and compared with each folded row below.
    const std::string folded = FoldText(typed.toStdString());
    // A place also by its alternate names: select the atlas' name.
    if (kind_ == TKind::Place) {
        // Falls through to the prefix search when CompletePlace finds nothing or its name is not a
        // row.
        if (const auto m = atlas_.CompletePlace(currentStateId_, typed.toStdString())) {
            const auto found = list_->findItems(Q(m->name), Qt::MatchExactly);
            if (!found.isEmpty()) {
                list_->setCurrentItem(found.front());
                return;
            }
        }
    }
    // Holds the first row whose folded text compares greater (std::string byte order), or -1 while
    // none has. Example: rows Basel, Bern, Chur and typed "bf": no row starts so, "chur" is the
    // first greater at row 2, and row 1 (Bern) is selected.
    int before = -1;
    for (int row = 0; row < list_->count(); ++row) {
        const std::string item = FoldText(list_->item(row)->text().toStdString());
        if (FoldedStartsWith(item, folded)) {
            list_->setCurrentRow(row);
            return;
        }
        if (before < 0 && item > folded) before = row;
    }
    // Nothing begins so: the item before the first greater one.
    list_->setCurrentRow(before <= 0 ? 0 : before - 1);
}

bool TSearchDlg::eventFilter(QObject* watched, QEvent* e) {
    if (watched == search_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            const int row = list_->currentRow() + (key == Qt::Key_Up ? -1 : 1);
            // At either end the key only beeps, and the selection stays.
            if (row < 0 || row >= list_->count())
                Beep();
            else
                list_->setCurrentRow(row);
            // Returns true so the line edit never receives Up or Down.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TSearchDlg::OkClick() {
    // Ignored during loading, as are the double-click and the OK button.
    if (loading_) return;
    QListWidgetItem* item = list_->currentItem();
    // Read before list_->clear() below, which removes the items.
    const int row = list_->currentRow();
    bool chosen = item != nullptr;
    try {
        switch (kind_) {
        case TKind::State:
            if (chosen) {
                result_ = item->text();
                currentStateId_ = atlas_.StateIdOf(result_.toStdString());
            }
            break;
        case TKind::Place:
            if (chosen) {
                result_ = item->text();
                place_ = data_.FindPlace(stateName_.toStdString(), result_.toStdString());
                // A chosen name that FindPlace cannot resolve counts as no choice, so the dialog
                // rejects.
                chosen = place_.has_value();
            }
            break;
        case TKind::Zone:
        case TKind::Summer:
            if (chosen) {
                result_ = item->text();
                // Zero-padded to four digits: region number 7 gives "0007".
                reference_ = QStringLiteral("%1").arg(regionNumbers_[static_cast<std::size_t>(row)],
                                                      4, 10, QLatin1Char('0'));
            }
            break;
        case TKind::Group:
            // A typed name wins over the selected row. FindOrAddGroup's return value is kept as
            // the result.
            if (!search_->text().isEmpty()) {
                result_ = Q(persons_.FindOrAddGroup(search_->text().toStdString()));
                chosen = true;
            } else if (chosen) {
                result_ = item->text();
            }
            break;
        case TKind::Person:
            if (chosen) {
                // personKeys_ is sorted like the list, so the row indexes it directly. result_ is
                // always "first last", whatever the display order.
                const TPersonName& p = personKeys_[static_cast<std::size_t>(row)];
                firstName_ = Q(p.first);
                lastName_ = Q(p.second);
                result_ = firstName_ + QLatin1Char(' ') + lastName_;
            }
            break;
        }
    } catch (const std::exception& e) {
        ShowInformation(state_, Q(e.what()));
        chosen = false;
    }
    // Open clears result_ and place_ but not firstName_, lastName_ or reference_. Those keep an
    // earlier OK's values until a later OK overwrites them.
    list_->clear();
    if (chosen)
        accept();
    else
        reject();
}

void TSearchDlg::DeleteClick() {
    const int row = list_->currentRow();
    if (row < 0 || loading_) return;
    try {
        if (kind_ == TKind::Group) {
            // Fill, not FillPersons: the group list and, in the person view, the combo are both
            // rebuilt.
            persons_.DeleteGroup(list_->item(row)->text().toStdString());
            Fill();
            return;
        }
        if (kind_ != TKind::Person) return;
        // A copy, because FillPersons below replaces personKeys_.
        const TPersonName p = personKeys_[static_cast<std::size_t>(row)];
        const QString name = Q(p.first) + QLatin1Char(' ') + Q(p.second);
        const QString format = Token(1000);
        // Every "%s" in Token(1000) is replaced by the name; without one, the question is pieced
        // together from three other tokens.
        QString question = format.contains(QLatin1String("%s"))
                               ? QString(format).replace(QLatin1String("%s"), name)
                               : Token(432) + QLatin1Char(' ') + Token(14) + QStringLiteral(" '") +
                                     name + QStringLiteral("'. ") + Token(486);
        // A chart keeps its birth data when the person goes; say so.
        for (int slot = 1; slot <= TAppState::kChartSlots; ++slot) {
            const THoroscope& chart = state_.Chart(slot);
            if (state_.SlotInUse(slot) && EqualIgnoringCase(chart.FirstName(), p.first) &&
                EqualIgnoringCase(chart.LastName(), p.second)) {
                question += QStringLiteral("\n\n") +
                            Q(state_.Texts().NamedText(
                                "SearchDlg", "InChart",
                                "This person is shown in a chart, which keeps the birth data."));
                break;
            }
        }
        Beep();
        if (MessageYesNo(state_, question, windowTitle()) != MsgResult::Yes) return;
        persons_.Delete(p.first, p.second);
        // Refills with the current combo choice, so the group view stays selected.
        FillPersons();
    } catch (const std::exception& e) {
        ShowInformation(state_, Q(e.what()));
    }
}

void TSearchDlg::SwapClick() {
    // The sort in FillPersons uses the displayed text, so flipping also reorders the rows.
    firstNameFirst_ = !firstNameFirst_;
    try {
        FillPersons();
    } catch (const std::exception& e) {
        ShowInformation(state_, Q(e.what()));
    }
}

void TSearchDlg::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Goes through done, which ignores it while loading.
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TSearchDlg::closeEvent(QCloseEvent* e) {
    // Ignoring the event keeps the window open until Fill has run.
    if (loading_) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TSearchDlg::done(int result) {
    // accept, reject, Escape and the close button all end here, so nothing closes exec's loop
    // mid-fill.
    if (loading_) return; // the list is still being filled
    QDialog::done(result);
}

} // namespace zyn
