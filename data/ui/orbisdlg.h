// TOrbisDlg: viewing, creating, changing and deleting orb sets. Modal. On OK
// the chosen set becomes the current orb set of the program and every chart
// takes its orbs.
#pragma once

#include "data/orbstore.h"

#include <QDialog>
#include <QString>

#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace zyn {

class TAppState;
class TWindowRegistry;

class TOrbisDlg : public QDialog {
    Q_OBJECT
public:
    // Needs the database; raises EZynError without. Opens on the set of that
    // name (none selected when there is no such set).
    TOrbisDlg(TAppState& state, const QString& currentSet, QWidget* parent = nullptr);

    // The selected set; empty when none.
    QString SelectedSet() const;
    // Whether the selected set may be changed (a user set, or database debugging).
    bool Editable() const { return editable_; }
    // Makes the selected set current and loads it into the six charts.
    void ApplySelection();
    // The orbs shown in the grid.
    TOrbRows GridRows() const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Translate();
    void FitGrid();
    void FillList(const QString& select);
    void SelectionChanged();
    void NameEdited(const QString& text);
    void LoadGrid(const QString& name);
    void SetEditable(bool on);
    void SaveClick();
    void DeleteClick();
    void Inform(const QString& text);
    QString Token(int n) const;

    TAppState& state_;
    TOrbStore store_;
    std::vector<TOrbSetInfo> sets_;
    bool editable_ = false;

    QTableWidget* grid_;
    QListWidget* list_;
    QLabel* nameLabel_;
    QLineEdit* name_;
    QPushButton *save_, *delete_, *ok_, *cancel_, *help_;
};

} // namespace zyn
