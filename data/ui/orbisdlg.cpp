/*
 * Implements the orb set dialog on top of an orb store opened on the program's data collection. A
 * grid holds one orb per point (row) and aspect (column), and a list shows the stored sets;
 * picking a set loads its orbs and leaves the grid editable only for user sets, or for any set
 * while database debugging is on. Typing a name disables the list and makes the grid the start of
 * a new set. Save and Delete write through the store, refill the list, and reload the orbs of
 * every chart slot when the current set was affected. OK makes the selected set current, adjusts
 * the four orb level checks and leaves the set's name in a dialog property.
 */
#include "data/ui/orbisdlg.h"

#include "calc/errors.h"
#include "data/ui/dialogplace.h"
#include "settings/qt/settings_qt.h"
#include "shell/appstate.h"
#include "shell/helpcontexts.h"
#include "shell/helpwin.h"
#include "shell/messages.h"
#include "shell/symbolfont.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zyn {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Throws before any widget exists, because the store member needs the collection in the
// constructor's initializer list.
TDataCollection& CollectionOf(TAppState& state) {
    TDataCollection* collection = state.Data() ? state.Data()->Collection() : nullptr;
    if (!collection) throw EZynError("The database is not open");
    return *collection;
}

// The glyph becomes one character, drawn in the symbol font that is set on the header items.
QString Symbol(GlyphCode g) { return QString(QChar(SymbolCharacter(g))); }

// A grid text as an orb: lenient, as every dialog reads numbers (a text that
// is not wholly a whole number counts as 0), and within a half circle.
int OrbOf(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // E.g. " 12 " gives 12, "200" gives 180, "-5" gives 0, and "4.5" or an empty text gives 0.
    return ok ? std::clamp(n, 0, 180) : 0;
}

} // namespace

TOrbisDlg::TOrbisDlg(TAppState& state, const QString& currentSet, QWidget* parent)
    : QDialog(parent)
    , state_(state)
    , store_(CollectionOf(state)) {
    setObjectName(QStringLiteral("OrbisDlg"));
    setModal(true);

    // Rows follow point numbers from 0; columns follow the order of kAspectKinds.
    grid_ = new QTableWidget(kOrbSetPoints, kOrbSetAspects, this);
    grid_->setObjectName(QStringLiteral("Grid"));
    QFont symbols(kSymbolFontFamily);
    symbols.setPixelSize(13);
    for (int c = 0; c < kOrbSetAspects; ++c) {
        const AspectKind kind = kAspectKinds[static_cast<std::size_t>(c)];
        auto* header = new QTableWidgetItem(Symbol(AspectGlyph(kind)));
        header->setFont(symbols);
        // The tooltip gives the angle as 15 degrees per kind value, e.g. a kind of 6 reads "90°".
        header->setToolTip(QString::number(15 * kind) + QChar(0x00B0));
        grid_->setHorizontalHeaderItem(c, header);
    }
    for (int r = 0; r < kOrbSetPoints; ++r) {
        auto* header = new QTableWidgetItem(Symbol(PointGlyph(static_cast<TPlanet>(r))));
        header->setFont(symbols);
        grid_->setVerticalHeaderItem(r, header);
        for (int c = 0; c < kOrbSetAspects; ++c) {
            // Every cell exists from the start, since LoadGrid and GridRows use the items without
            // a null check.
            auto* item = new QTableWidgetItem(QStringLiteral("0"));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(r, c, item);
        }
    }
    // Fixed section sizes and no scroll bars, so FitGrid can size the table to show every cell at
    // once.
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->horizontalHeader()->setDefaultSectionSize(34);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("Sets"));
    nameLabel_ = new QLabel(this);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("Name"));
    // A name longer than the store's limit cannot be typed.
    name_->setMaxLength(static_cast<int>(kOrbSetNameLength));
    nameLabel_->setBuddy(name_);
    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    save_ = button("Save");
    delete_ = button("Delete");
    ok_ = button("OK");
    ok_->setDefault(true);
    cancel_ = button("Cancel");
    help_ = button("Help");
    setProperty(help::kContextProperty, help::kOrbDialog);
    ConnectHelpButton(*help_, state_);

    auto* side = new QVBoxLayout;
    side->addWidget(list_, 1);
    side->addWidget(nameLabel_);
    side->addWidget(name_);
    auto* top = new QHBoxLayout;
    top->addWidget(grid_);
    top->addLayout(side, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {save_, delete_}) buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {ok_, cancel_, help_}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // currentRowChanged also fires with row -1, which SelectionChanged ignores.
    connect(list_, &QListWidget::currentRowChanged, this, [this] { SelectionChanged(); });
    connect(name_, &QLineEdit::textEdited, this, &TOrbisDlg::NameEdited);
    connect(save_, &QPushButton::clicked, this, &TOrbisDlg::SaveClick);
    connect(delete_, &QPushButton::clicked, this, &TOrbisDlg::DeleteClick);
    connect(ok_, &QPushButton::clicked, this, &TOrbisDlg::accept);
    connect(cancel_, &QPushButton::clicked, this, &TOrbisDlg::reject);
    connect(&state_, &TAppState::languageChanged, this, &TOrbisDlg::Translate);

    Translate();
    // FillList selects currentSet if it is stored; otherwise no row is current, and the grid shows
    // zeros and stays read-only.
    FillList(currentSet);
    if (list_->currentRow() < 0) {
        LoadGrid({});
        SetEditable(false);
    }
    adjustSize();
    KeepDialogPlace(*this, state_, QStringLiteral("OrbisDlg"));
}

QString TOrbisDlg::Token(int n) const { return Q(state_.Language().Token(n)); }

void TOrbisDlg::Translate() {
    ApplyTokens(this, state_.Language());
    auto key = [this](const char* k, const char* def) { return Q(state_.Texts().KeyText(k, def)); };
    // The ampersand marks a button mnemonic and has no use in a title, so it is removed there.
    setWindowTitle(key("Caption", "&Orbis Dialog").remove(QLatin1Char('&')));
    save_->setText(key("Save", "&Save"));
    ok_->setText(key("OK", "&OK"));
    delete_->setText(key("Delete", "&Delete"));
    cancel_->setText(key("Cancel", "&Cancel"));
    help_->setText(key("Help", "&Help"));
    nameLabel_->setText(key("NameOfOrbDefinitio", "&Name of Orb Definition"));
    for (int r = 0; r < kOrbSetPoints; ++r)
        grid_->verticalHeaderItem(r)->setToolTip(Q(state_.Language().NameByReference(r + 1)));
    // Refitted after the texts change, since the header sizes feed the fixed size.
    FitGrid();
}

void TOrbisDlg::FitGrid() {
    // The whole grid in view: the cells, the headers (in the font the
    // language gave them) and the frame.
    const int frame = 2 * grid_->frameWidth() + 2;
    grid_->setFixedSize(
        grid_->verticalHeader()->sizeHint().width() + grid_->horizontalHeader()->length() + frame,
        grid_->horizontalHeader()->sizeHint().height() + grid_->verticalHeader()->length() + frame);
}

void TOrbisDlg::showEvent(QShowEvent* e) {
    FitGrid();
    QDialog::showEvent(e);
}

void TOrbisDlg::FillList(const QString& select) {
    // sets_ is refreshed together with the list, so a list row indexes it directly.
    sets_ = store_.Sets();
    // Blocking stops clearing and refilling from calling SelectionChanged for each row; it is
    // called once below for the chosen row.
    const QSignalBlocker block(list_);
    list_->clear();
    int row = -1;
    for (std::size_t i = 0; i < sets_.size(); ++i) {
        list_->addItem(Q(sets_[i].name));
        // Matching ignores case; when several names match, the last one wins.
        if (Q(sets_[i].name).compare(select, Qt::CaseInsensitive) == 0) row = static_cast<int>(i);
    }
    // Re-enabled because typing a name for a new set disables the list.
    list_->setEnabled(true);
    list_->setCurrentRow(row);
    // Without a match no row is current, and the grid and buttons keep their earlier state; the
    // constructor and DeleteClick handle that case.
    if (row >= 0) SelectionChanged();
}

QString TOrbisDlg::SelectedSet() const {
    const int row = list_->currentRow();
    // A disabled list means a new name is being typed, so no stored set counts as selected.
    return row >= 0 && list_->isEnabled() ? list_->item(row)->text() : QString();
}

void TOrbisDlg::SelectionChanged() {
    const int row = list_->currentRow();
    if (row < 0) return;
    const bool system = sets_[static_cast<std::size_t>(row)].system;
    // System sets stay read-only, for Save and Delete as well, unless database debugging is on.
    SetEditable(!system || state_.Setup().debugDatabase);
    LoadGrid(list_->item(row)->text());
}

void TOrbisDlg::SetEditable(bool on) {
    editable_ = on;
    save_->setEnabled(on);
    // Delete also needs a current row, so with no row selected only Save can be enabled.
    delete_->setEnabled(on && list_->currentRow() >= 0);
    grid_->setEditTriggers(on ? QAbstractItemView::DoubleClicked |
                                    QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed
                              : QAbstractItemView::NoEditTriggers);
}

void TOrbisDlg::NameEdited(const QString& text) {
    if (!text.isEmpty()) {
        // A new set starts from the orbs shown.
        list_->setEnabled(false);
        // The grid keeps its contents: a copy of the selected set's orbs, or zeros.
        editable_ = true;
        grid_->setEditTriggers(QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
        save_->setEnabled(true);
        // Delete stays off, since the typed name is not yet a stored set.
        delete_->setEnabled(false);
    } else {
        // Clearing the name goes back to the selected set, reloading its orbs and rights, which
        // drops any grid edits made in the meantime.
        list_->setEnabled(true);
        save_->setEnabled(false);
        if (list_->currentRow() >= 0)
            SelectionChanged();
        else
            SetEditable(false);
    }
}

void TOrbisDlg::LoadGrid(const QString& name) {
    TOrbRows rows{};
    try {
        // An empty name, or a read failure after the message, leaves every orb at 0.
        if (!name.isEmpty()) rows = store_.Rows(name.toStdString());
    } catch (const std::exception& e) {
        Inform(Q(e.what()));
    }
    for (int r = 0; r < kOrbSetPoints; ++r)
        for (int c = 0; c < kOrbSetAspects; ++c)
            grid_->item(r, c)->setText(
                QString::number(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
}

TOrbRows TOrbisDlg::GridRows() const {
    TOrbRows rows{};
    for (int r = 0; r < kOrbSetPoints; ++r)
        for (int c = 0; c < kOrbSetAspects; ++c)
            rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                OrbOf(grid_->item(r, c)->text());
    return rows;
}

void TOrbisDlg::Inform(const QString& text) { ShowInformation(state_, text, windowTitle()); }

void TOrbisDlg::SaveClick() {
    // A typed name takes precedence over the selection; with neither, nothing is saved.
    const QString typed = name_->text().trimmed();
    const QString name = !typed.isEmpty() ? typed : SelectedSet();
    if (name.isEmpty()) return;
    // A cell still being edited gives its text to the grid as it loses focus.
    if (QWidget* focus = QApplication::focusWidget(); focus && grid_->isAncestorOf(focus))
        save_->setFocus();
    try {
        const auto result =
            store_.Save(name.toStdString(), GridRows(), state_.Setup().debugDatabase);
        if (result == TOrbStore::TChange::Refused) {
            QApplication::beep();
            Inform(Token(1726));
            return;
        }
    } catch (const std::exception& e) {
        Inform(Q(e.what()));
        return;
    }
    // clear() does not emit textEdited, so FillList re-enables the list and selects the saved set
    // by name.
    name_->clear();
    FillList(name);
    // The charts that use this set take the new orbs.
    if (Q(state_.Setup().OrbisName()).compare(name, Qt::CaseInsensitive) == 0) {
        for (int slot = 1; slot <= TAppState::kChartSlots; ++slot)
            state_.LoadCurrentOrbSet(state_.Chart(slot));
        state_.NotifySettingsChanged();
    }
}

void TOrbisDlg::DeleteClick() {
    // The row is read before the refill, so the next selection stays at the same position.
    const int row = list_->currentRow();
    const QString name = SelectedSet();
    if (name.isEmpty()) return;
    try {
        const auto result = store_.Delete(name.toStdString(), state_.Setup().debugDatabase);
        if (result == TOrbStore::TChange::Refused) {
            QApplication::beep();
            Inform(Token(1726));
            return;
        }
    } catch (const std::exception& e) {
        Inform(Q(e.what()));
        return;
    }
    sets_ = store_.Sets();
    const int count = static_cast<int>(sets_.size());
    // The set now at the deleted row is selected, or the last set if the deleted one was last:
    // deleting row 3 of 4 leaves 3 sets and selects row 2.
    const int next = count == 0 ? -1 : std::min(row, count - 1);
    FillList(next >= 0 ? Q(sets_[static_cast<std::size_t>(next)].name) : QString());
    // With no set left, the grid shows zeros and is read-only.
    if (next < 0) {
        LoadGrid({});
        SetEditable(false);
    }
    // The charts no longer have the set they used: they fall back to the
    // set an empty setting means (Medium), and the user is told.
    if (Q(state_.Setup().OrbisName()).compare(name, Qt::CaseInsensitive) == 0) {
        const QString fallback = Q(state_.Setup().OrbLevelNames()[1]);
        // Only the Medium check stays on, to match the fallback name.
        state_.Setup().chkStrong = state_.Setup().chkWeak = state_.Setup().chkSynastry = false;
        state_.Setup().chkMedium = true;
        state_.Setup().SetOrbisName(fallback.toStdString());
        for (int slot = 1; slot <= TAppState::kChartSlots; ++slot)
            state_.LoadCurrentOrbSet(state_.Chart(slot));
        state_.NotifySettingsChanged();
        // Token 1725 takes the deleted name and the fallback name as its two arguments.
        Inform(Token(1725).arg(name, fallback));
    }
}

void TOrbisDlg::ApplySelection() {
    const QString name = SelectedSet();
    if (name.isEmpty()) return;
    TZynSetup& setup = state_.Setup();
    // A level's own set checks that level; any other set is the user's choice.
    bool* levels[] = {&setup.chkStrong, &setup.chkMedium, &setup.chkWeak, &setup.chkSynastry};
    // A level's check is on only when the set's name equals that level's set name, ignoring case;
    // a user set turns all four off.
    for (std::size_t i = 0; i < 4; ++i)
        *levels[i] = Q(setup.OrbLevelNames()[i]).compare(name, Qt::CaseInsensitive) == 0;
    setup.SetOrbisName(name.toStdString());
    // A load failure ends the loop at that slot and is shown; the settings change is announced
    // either way.
    try {
        for (int slot = 1; slot <= TAppState::kChartSlots; ++slot)
            state_.LoadCurrentOrbSet(state_.Chart(slot));
    } catch (const std::exception& e) {
        Inform(Q(e.what()));
    }
    state_.NotifySettingsChanged();
}

void TOrbisDlg::accept() {
    ApplySelection();
    // The main window reads the chosen set from here (empty: the settings'
    // current set stands).
    setProperty("orbSetName", SelectedSet());
    QDialog::accept();
}

} // namespace zyn
