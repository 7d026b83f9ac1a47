// TSearchDlg: the one lookup dialog of the program, for states, places, zone
// and summer-time regions, groups and persons. Made once per program state
// and reused; the list is filled when the event loop is next idle, so the
// dialog shows at once.
#pragma once

#include "data/atlassearch.h"
#include "data/personstore.h"

#include <QDialog>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zyn {

class TAppState;

class TSearchDlg : public QDialog {
    Q_OBJECT
public:
    enum class TKind { State = 1, Place, Zone, Summer, Group, Person };

    TSearchDlg(TAppState& state, TDataCollection& collection, QWidget* parent = nullptr);
    ~TSearchDlg() override;

    // The dialog of the program state, made on first use.
    static TSearchDlg& Of(TAppState& state);

    // Each returns true on OK and leaves the results below.
    bool SearchState();
    bool SearchPlace(const QString& stateName);
    bool SearchZone();
    bool SearchSummer();
    bool SearchGroup();
    bool SearchPerson(bool firstNameFirst);

    // Opens the kind without waiting for it (tests drive the open dialog).
    void Open(TKind kind, const QString& stateName = {});

    TKind Kind() const { return kind_; }
    bool Loading() const { return loading_; }
    const QString& Result() const { return result_; }
    const QString& FirstName() const { return firstName_; }
    const QString& LastName() const { return lastName_; }
    // "StateID" of the state last chosen or typed; "0000" when none.
    const std::string& CurrentStateId() const { return currentStateId_; }
    void SetCurrentStateId(std::string id) { currentStateId_ = std::move(id); }
    const std::optional<TPlace>& ChosenPlace() const { return place_; }
    const QString& Reference() const { return reference_; }
    bool FirstNameFirst() const { return firstNameFirst_; }

    TAtlasSearch& Atlas() { return atlas_; }
    TPersonStore& Persons() { return persons_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

public slots:
    void done(int result) override;

private:
    bool Run(TKind kind, const QString& stateName = {});
    void Fill();
    void FillPersons();
    void ShowCount();
    void SelectTyped(const QString& typed);
    void OkClick();
    void DeleteClick();
    void SwapClick();
    void Beep();
    QString Token(int n) const;

    TAppState& state_;
    TDataCollection& data_;
    TAtlasSearch atlas_;
    TPersonStore persons_;

    TKind kind_ = TKind::State;
    bool loading_ = false;
    bool firstNameFirst_ = true;
    QString stateName_;
    std::string currentStateId_ = "0000";
    std::vector<std::pair<std::string, std::string>> personKeys_; // per list row
    std::vector<std::int64_t> regionNumbers_;                     // per list row
    QString result_, firstName_, lastName_, reference_;
    std::optional<TPlace> place_;

    QLabel* viewLabel_;
    QComboBox* view_;
    QLabel* searchLabel_;
    QLineEdit* search_;
    QListWidget* list_;
    QLabel* count_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* delete_;
    QPushButton* swap_;
};

} // namespace zyn
