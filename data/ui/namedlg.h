// TNameDlg: entering and recalling the birth data of the partners. It edits
// working copies of the six charts, stores persons with their groups, fills
// in the coordinates of the place and the zone, summer time and calendar in
// force there at the birth moment, and on OK hands the charts to the program.
#pragma once

#include "calc/horoscope.h"
#include "data/atlassearch.h"
#include "data/personstore.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;

namespace zyn {

class TAppState;
class TSearchDlg;
class TWindowRegistry;

class TNameDlg : public QDialog {
    Q_OBJECT
public:
    // Edit states, as the caption shows them in database debugging.
    enum TEditState { esInit = 0, esNameFound = 1, esNameChanged = 2, esNewName = 3 };

    // Needs the database (state.Data()->Collection()); raises EZynError without.
    explicit TNameDlg(TAppState& state, QWidget* parent = nullptr);
    ~TNameDlg() override;

    // Prepares the dialog as opening does: partner 1, the main charts copied
    // into the working charts, the person of chart 1 loaded.
    void Prepare(bool lookupOnOpen = false);
    // Prepare, then run modally.
    int Open(bool lookupOnOpen = false);

    int EditState() const { return editState_; }
    bool Dirty() const { return dirty_; }
    int BeepCount() const { return beeps_; }
    THoroscope& WorkChart(int slot) { return *work_[static_cast<std::size_t>(slot - 1)]; }
    // The last warning about the birth moment (a skipped or repeated clock
    // time, a day skipped by the calendar reform); empty when none.
    QString Warning() const;

    // Loads the person into the fields (edit state New Name); false when there
    // is none.
    bool LoadPersonByName(const QString& firstName, const QString& lastName);
    // Looks up the zone and summer time in force at the place and moment.
    void AutoCorrect();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void BuildControls();
    void Translate();
    QLineEdit* NumberField(const char* name, int digits);
    QLineEdit* TextField(const char* name, int maxLength = 0);
    QString Token(int n) const;
    QString Dir(int token) const;
    void Beep();
    void Inform(int token);
    void Inform(const QString& text);
    void FocusLater(QWidget* w);

    // Fields and records.
    void ClearFields();
    void FillFromRecord(const TPersonRecord& p);
    TPersonRecord RecordFromFields() const;
    void FillChartFromFields(THoroscope& chart, bool runCorrection);
    void SetEditState(int s);
    void SavePerson();
    void SaveIfNeeded(bool reloadWhenFound);
    bool DateValid() const;
    int Num(const QLineEdit* f) const;
    PackedDate DateValue() const;
    PackedHM TimeValue() const;
    PackedDM LatitudeValue() const;
    PackedDM LongitudeValue() const;
    PackedHM ZoneValue();
    PackedHM SummerValue();
    void ShowOffset(QLineEdit* hours, QLineEdit* minutes, PackedHM value);
    void ShowPlace(const TPlace& place);
    void ApplyToCurrentChart();
    void ShowChartOnWheel(int slot);

    // Field checks.
    bool LeaveNumberField(QLineEdit* f);
    bool LeaveDirectionField(QLineEdit* f);
    void StateEdited(const QString& text);
    void TownEdited(const QString& text);
    void Complete(QLineEdit* f, const QString& typed, const TNameMatch& m);
    void LeaveState();
    void LeaveTown();
    // The places the typed town text may mean, under the town field.
    void ShowCandidates(const std::string& stateId, const QString& typed);
    void ChooseCandidate(QListWidgetItem* item);

    // Commands.
    void StateLookupClick();
    void TownLookupClick();
    void NameLookupClick();
    void UnknownTimeClick();
    void HereAndNowClick();
    void PartnerClick(int n);
    void TabChange(int index);
    void GroupAddClick();
    void GroupRemoveClick();
    void PictureInsertClick();
    void PictureClearClick();
    void PictureChanged();
    void ShowPicture();
    void OkClick();
    void CancelClick();
    void ClearClick();
    void RebuildSlotsInUse();

    TAppState& state_;
    TDataCollection& data_;
    TSearchDlg& search_;
    TAtlasSearch& atlas_;
    TPersonStore& persons_;

    std::array<std::unique_ptr<THoroscope>, 6> work_;
    int editState_ = esInit;
    bool dirty_ = false;
    bool lookupOnOpen_ = false;
    int partnerAtOpen_ = 1;
    bool suppressTab_ = false;
    bool filling_ = false; // the program itself sets field texts
    int beeps_ = 0;
    int shownTab_ = 0;
    std::string zoneName_, summerName_; // regions of the place last chosen
    QByteArray picture_;                // PNG bytes; empty when none
    QString clockWarning_;

    QLineEdit *first_, *last_;
    QPushButton *firstLookup_, *lastLookup_;
    QLabel* sexLabel_;
    QRadioButton *male_, *female_;
    std::array<QPushButton*, 6> partners_{};
    QButtonGroup* partnerGroup_;
    QPushButton *ok_, *cancel_, *help_, *clear_;
    QTabBar* tabs_;
    QStackedWidget* pages_;
    // Basics
    QLineEdit *stateField_, *town_;
    QPushButton *stateLookup_, *townLookup_;
    QLineEdit *day_, *month_, *year_, *hour_, *minute_, *second_;
    QCheckBox* unknownTime_;
    QPushButton* hereNow_;
    QLabel* warning_;
    // Details
    QLineEdit *latDeg_, *latMin_, *latDir_, *lonDeg_, *lonMin_, *lonDir_;
    QLineEdit *zoneH_, *zoneM_, *zoneDir_, *summerH_, *summerM_;
    QCheckBox *autoZone_, *autoSummer_;
    // Address
    QLineEdit *address1_, *address2_, *postal_, *city_, *country_, *homePhone_, *workPhone_, *fax_;
    // Picture, notes, groups, network, chart
    QLabel* pictureFrame_;
    QPushButton *pictureInsert_, *pictureClear_;
    QPlainTextEdit* notes_;
    QListWidget* groups_;
    QPushButton *groupAdd_, *groupRemove_;
    QLabel* chartSummary_;
    QListWidget* candidates_;
};

// Registers the dialog under "NameDlg", which the main window's "&Name Data"
// command and its toolbar's open button run.
void RegisterNameDialog(TWindowRegistry& registry);

} // namespace zyn
