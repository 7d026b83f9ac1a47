// File > Import Persons... and File > Export Persons...: persons in AAF and
// CSV files (data/exchange.h). The import runs on the user-interface thread
// and lets the window system in every few dozen records, so the program
// stays responsive and Cancel is heard; a cancelled or failed import keeps
// nothing.
#pragma once

#include <QDialog>

#include <filesystem>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace zyn {

class TAppState;
class TWindowRegistry;

inline constexpr char kImportPersonsDialog[] = "ImportPersonsDlg";
inline constexpr char kExportPersonsDialog[] = "ExportPersonsDlg";
inline constexpr char kBackupDialog[] = "BackupDlg";

class TExchangeDlg : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Import, Export };
    TExchangeDlg(TAppState& state, Mode mode, QWidget* parent = nullptr);

    bool Running() const { return running_; }

protected:
    void reject() override;

private:
    void Browse();
    void Start();
    void Import(const std::filesystem::path& file);
    void Export(const std::filesystem::path& file);
    QString Text(const char* key, const char* fallback) const;

    TAppState& state_;
    Mode mode_;
    QLineEdit* file_;
    QComboBox* format_;
    QLineEdit* group_ = nullptr;    // import: the group to join
    QComboBox* groupBox_ = nullptr; // export: every person or a group
    QCheckBox* dryRun_ = nullptr;
    QPushButton* start_;
    QPushButton* cancel_;
    QPushButton* close_;
    QProgressBar* progress_;
    QPlainTextEdit* report_;
    bool running_ = false;
    bool cancelRequested_ = false;
};

// File > Back Up Data...: the database (copied while the program runs), the
// settings and the window positions into one file (data/backup.h), which
// zyn --restore puts back.
class TBackupDlg : public QDialog {
    Q_OBJECT
public:
    explicit TBackupDlg(TAppState& state, QWidget* parent = nullptr);

private:
    QString Text(const char* key, const char* fallback) const;
    void BackUp();

    TAppState& state_;
    QLineEdit* file_;
    QPlainTextEdit* report_;
};

// Registers the three dialogs under their position-file sections.
void RegisterExchangeDialogs(TWindowRegistry& registry);

} // namespace zyn
