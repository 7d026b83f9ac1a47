// TAtlasDlg: browsing and extending the atlas (countries and states with
// their bounds, places with their zone and summer-time regions, the history
// of a zone region and of a summer-time region). TSavePlaceDlg: adding the
// one place the name dialog did not find. Both modal; every change is one
// transaction of TAtlasStore.
#pragma once

#include "calc/reftypes.h"
#include "data/atlasstore.h"

#include <QDialog>
#include <QString>

#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace zyn {

class TAppState;
class TSearchDlg;

// A degrees-minutes-direction trio of fields as an angle number (degrees*100
// + minutes), negative for `negativeDir`; numbers read leniently.
struct TAngleFields {
    QLineEdit* degrees;
    QLineEdit* minutes;
    QLineEdit* direction;
};

class TAtlasDlg : public QDialog {
    Q_OBJECT
public:
    enum TPage { pgCountries, pgPlace, pgZone, pgSummer };

    // Needs the database; raises EZynError without.
    explicit TAtlasDlg(TAppState& state, QWidget* parent = nullptr);

    // Shows the first state on the first page, or the given state name
    // (one the atlas does not have yet) with empty bounds.
    void Prepare(const QString& stateName = {});

    void ShowPage(int page);
    int Page() const;
    // The history lines shown on the zone or summer page.
    QStringList HistoryLines() const;
    int BeepCount() const { return beeps_; }

    // Commands (also the buttons'):
    void SaveClick();
    void ClearClick();
    void AddClick();
    void DeleteClick();

private:
    void BuildControls();
    void Translate();
    QString Token(int n) const;
    QString Caption() const;
    void Beep();

    void ShowState(const QString& name);
    void ShowPlace(const QString& stateName, const QString& placeName);
    void LoadZone(const QString& name);
    void LoadSummer(const QString& name);
    void ListHistory();
    void HistorySelected(int row);
    void ClearPage(int page);
    void TabChange(int index);

    void SaveState();
    void SavePlace();
    void SaveZone();
    void SaveSummer();
    void AddZoneEntry();
    void AddSummerEntry();
    void AfterAtlasChange();
    void Fail(const std::exception& e);

    void SearchState();
    void SearchPlace();
    void SearchZone(QLineEdit* target);
    void SearchSummer(QLineEdit* target);

    TAppState& state_;
    TSearchDlg& search_;
    TAtlasStore store_;
    int beeps_ = 0;
    std::int64_t zoneId_ = 0, summerId_ = 0; // of the regions shown; 0 none
    std::vector<TZoneEntry> zoneHistory_;
    std::vector<TSummerEntry> summerHistory_;

    QTabBar* tabs_;
    QStackedWidget* pages_;
    QPushButton *clear_, *save_, *close_;
    // Countries
    QLineEdit* stateName_;
    TAngleFields north_, south_, east_, west_;
    // Place
    QLineEdit* placeName_;
    TAngleFields placeLat_, placeLon_;
    QLineEdit *placeZone_, *placeSummer_;
    // Time zone
    QLineEdit* zoneName_;
    QLineEdit *gregYear_, *gregMonth_, *gregDay_;
    QListWidget* zoneList_;
    QLineEdit *zoneYear_, *zoneMonth_, *zoneDay_, *zoneHours_, *zoneMinutes_, *zoneDir_;
    // Summer times
    QLineEdit* summerName_;
    QListWidget* summerList_;
    QLineEdit *summerYear_, *summerMonth_, *summerDay_, *summerHour_, *summerMinute_;
    QLineEdit *summerHours_, *summerMinutes_;
    std::vector<QPushButton*> addButtons_, deleteButtons_, searchButtons_;
    std::vector<std::pair<QLabel*, int>> tokenLabels_;
    std::vector<std::pair<QLabel*, const char*>> keyLabels_;
};

class TSavePlaceDlg : public QDialog {
    Q_OBJECT
public:
    // For a place in the state of that name at the coordinates of the name
    // dialog's current chart (north and west positive).
    TSavePlaceDlg(TAppState& state, const QString& stateName, const QString& placeName,
                  PackedDM latitude, PackedDM longitude, QWidget* parent = nullptr);

public slots:
    void accept() override;

private:
    void UpdateOk();

    TAppState& state_;
    TAtlasStore store_;
    QString stateName_;
    QLineEdit* place_;
    TAngleFields lat_, lon_;
    QLineEdit *zone_, *summer_;
    QPushButton *ok_, *cancel_;
};

} // namespace zyn
