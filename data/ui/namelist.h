// TWinNames: every stored person, once under "Persons" and again under each
// of their groups, to be dragged onto a chart wheel (shell/persondrag.h).
#pragma once

#include <QString>
#include <QTreeWidget>
#include <QWidget>

#include <optional>
#include <utility>

namespace zyn {

class TAppState;

// The tree: person nodes carry the first and last name and start a drag of
// the wheel window's MIME type; it takes no drops.
class TNameTree : public QTreeWidget {
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    // The first and last name of a person node; nothing for other nodes.
    static std::optional<std::pair<QString, QString>> PersonOf(const QTreeWidgetItem* item);

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
};

class TWinNames : public QWidget {
    Q_OBJECT
public:
    explicit TWinNames(TAppState& state, QWidget* parent = nullptr);

    // Reads the persons and groups again.
    void Refresh();
    TNameTree* Tree() const { return tree_; }
    // The first and last name of the selected person; nothing when a root
    // or group node (or nothing) is selected.
    std::optional<std::pair<QString, QString>> SelectedPerson() const;
    // Sets the tree's background colour (the popup menu's command).
    void SetBackgroundColor(const QColor& color);

private:
    void Translate();
    void ShowMenu(const QPoint& at);
    QString Token(int n, const char* fallback) const;

    TAppState& state_;
    TNameTree* tree_;
};

// Registers the name list ("WinNames"), the atlas dialog ("AtlasDlg"), the
// "now" dialog ("SetNowDlg") and the orb definition dialog ("OrbisDlg").
class TWindowRegistry;
void RegisterDataWindows(TWindowRegistry& registry);

} // namespace zyn
