/*
 * Builds the name list window: a tree with a "Persons" root holding every stored person and a
 * "Groups" root holding each group with its members, read through a person store on the open data
 * collection. Person nodes keep the first and last name in two item data roles, and PersonOf reads
 * them back. The tree's drag support turns the first dragged person into person MIME data. Refresh
 * rebuilds the whole tree on construction, on a language change and on a change of partners, and
 * keeps the selected person selected while it is still stored.
 */
#include "data/ui/namelist.h"

#include "data/personstore.h"
#include "settings/qt/settings_qt.h"
#include "shell/appstate.h"
#include "shell/messages.h"
#include "shell/persondrag.h"

#include <QColorDialog>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>

namespace zyn {
namespace {

// Names are kept in roles past Qt::UserRole; a valid first-name role is what marks a node as a
// person.
constexpr int kFirstRole = Qt::UserRole;
constexpr int kLastRole = Qt::UserRole + 1;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The shown text joins the first and last name with a space, e.g. "X" and "Y" show as "X Y"; the
// two roles keep them apart, so names containing spaces come back intact.
QTreeWidgetItem* PersonNode(QTreeWidgetItem* parent, const TPersonName& p) {
    auto* item = new QTreeWidgetItem(parent, {Q(p.first) + QLatin1Char(' ') + Q(p.second)});
    item->setData(0, kFirstRole, Q(p.first));
    item->setData(0, kLastRole, Q(p.second));
    // Person nodes can be selected and dragged; roots and group nodes get only ItemIsEnabled, so
    // they can be neither.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    return item;
}

} // namespace

std::optional<std::pair<QString, QString>> TNameTree::PersonOf(const QTreeWidgetItem* item) {
    // Roots and group nodes never get the first-name role, so they give nothing; an empty first
    // name still counts, since the role holds a valid empty string.
    if (!item || !item->data(0, kFirstRole).isValid()) return std::nullopt;
    return std::pair{item->data(0, kFirstRole).toString(), item->data(0, kLastRole).toString()};
}

QStringList TNameTree::mimeTypes() const { return {kPersonMimeType}; }

// Only the first item is dragged, and SingleSelection makes it the only one; an empty list or a
// non-person item gives no MIME data, so no drag starts.
QMimeData* TNameTree::mimeData(const QList<QTreeWidgetItem*>& items) const {
    if (items.isEmpty()) return nullptr;
    const auto person = PersonOf(items.front());
    if (!person) return nullptr;
    // Ownership of the MIME data passes to the caller, as Qt's mimeData contract requires.
    return PersonMimeData(person->first, person->second).release();
}

TWinNames::TWinNames(TAppState& state, QWidget* parent)
    : QWidget(parent)
    , state_(state) {
    setObjectName(QStringLiteral("WinNames"));
    tree_ = new TNameTree(this);
    tree_->setObjectName(QStringLiteral("Names"));
    tree_->setHeaderHidden(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setDragEnabled(true);
    // DragOnly with CopyAction: the tree gives persons away, takes no drops and never removes its
    // own nodes.
    tree_->setDragDropMode(QAbstractItemView::DragOnly);
    tree_->setDefaultDropAction(Qt::CopyAction);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree_);
    resize(260, 420);
    connect(tree_, &QWidget::customContextMenuRequested, this, &TWinNames::ShowMenu);
    // A language change rebuilds the tree too, since the root labels come from language tokens.
    connect(&state_, &TAppState::languageChanged, this, [this] {
        Translate();
        Refresh();
    });
    // The name dialog's OK follows storing persons.
    connect(&state_, &TAppState::partnersChanged, this, &TWinNames::Refresh);
    Translate();
    Refresh();
}

// An empty token from the language falls back to the built-in English text.
QString TWinNames::Token(int n, const char* fallback) const {
    const QString t = Q(state_.Language().Token(n));
    return t.isEmpty() ? QString::fromLatin1(fallback) : t;
}

void TWinNames::Translate() { setWindowTitle(Token(1021, "Name List")); }

void TWinNames::Refresh() {
    TDataCollection* collection = state_.Data() ? state_.Data()->Collection() : nullptr;
    // The selection is read before clear() destroys the items, so it can be restored below.
    const auto selected = SelectedPerson();
    tree_->clear();
    // Without an open collection the tree stays empty, without even the two roots.
    if (!collection) return;
    auto* persons = new QTreeWidgetItem(tree_, {Token(23, "Persons")});
    auto* groups = new QTreeWidgetItem(tree_, {Token(374, "Groups")});
    for (QTreeWidgetItem* root : {persons, groups}) root->setFlags(Qt::ItemIsEnabled);
    // A store failure is shown as a message; nodes added before it stay, and both roots are still
    // expanded.
    try {
        TPersonStore store(*collection);
        for (const TPersonName& p : store.Persons()) {
            QTreeWidgetItem* node = PersonNode(persons, p);
            if (selected && selected->first == Q(p.first) && selected->second == Q(p.second))
                tree_->setCurrentItem(node);
        }
        for (const std::string& group : store.Groups()) {
            auto* node = new QTreeWidgetItem(groups, {Q(group)});
            node->setFlags(Qt::ItemIsEnabled);
            // Group members are new nodes, so a person appears once under Persons and once per
            // group; only the Persons copy is made current again.
            for (const TPersonName& p : store.Persons(&group)) PersonNode(node, p);
        }
    } catch (const std::exception& e) {
        ShowInformation(state_, Q(e.what()));
    }
    persons->setExpanded(true);
    groups->setExpanded(true);
}

std::optional<std::pair<QString, QString>> TWinNames::SelectedPerson() const {
    return TNameTree::PersonOf(tree_->currentItem());
}

void TWinNames::SetBackgroundColor(const QColor& color) {
    if (!color.isValid()) return;
    QPalette palette = tree_->palette();
    palette.setColor(QPalette::Base, color);
    tree_->setPalette(palette);
}

void TWinNames::ShowMenu(const QPoint& at) {
    QMenu menu(this);
    QAction* colour = menu.addAction(Token(1727, "Background Color..."));
    colour->setObjectName(QStringLiteral("BackgroundColor"));
    if (menu.exec(tree_->viewport()->mapToGlobal(at)) == colour)
        SetBackgroundColor(QColorDialog::getColor(tree_->palette().color(QPalette::Base), this));
}

} // namespace zyn
