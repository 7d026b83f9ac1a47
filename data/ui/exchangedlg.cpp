/*
 * Builds the import, export and backup dialogs for person data and registers them by name. One
 * exchange dialog class serves both directions. Start checks the file field, locks the buttons,
 * runs Import or Export, and shows any exception's message in the report box. Import reads the
 * whole file, picks the format from the box or the file name, and makes an automatic backup unless
 * it is a dry run. It then imports into a group while pumping events between records so that
 * Cancel can stop it, and afterwards refreshes every open name list. The backup dialog hands the
 * database and user folder to WriteUserBackup.
 */
#include "data/ui/exchangedlg.h"

#include "data/backup.h"
#include "data/import.h"
#include "data/personstore.h"
#include "data/ui/namelist.h"
#include "shell/appstate.h"
#include "shell/helpcontexts.h"
#include "shell/windowregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <fstream>
#include <sstream>

namespace zyn {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Builds the path from the UTF-16 text instead of going through a narrow std::string, so the name
// reaches the file system unconverted.
std::filesystem::path PathOf(const QString& text) {
    return std::filesystem::path(text.toStdU16String());
}

// Throws EZynError when the state has no data object or that object has no collection. Start shows
// that message in the report, and the export constructor ignores it.
TDataCollection& Collection(TAppState& state) {
    TDataCollection* data = state.Data() ? state.Data()->Collection() : nullptr;
    if (!data) throw EZynError("The program has no database open");
    return *data;
}

} // namespace

TExchangeDlg::TExchangeDlg(TAppState& state, Mode mode, QWidget* parent)
    : QDialog(parent)
    , state_(state)
    , mode_(mode) {
    // The mode decides the object name, which is also the registry name, as well as the title and
    // the set of group widgets that get built.
    const bool import = mode == Mode::Import;
    setObjectName(QString::fromLatin1(import ? kImportPersonsDialog : kExportPersonsDialog));
    setProperty(help::kContextProperty, help::kExchange);
    setWindowTitle(import ? Text("ImportTitle", "Import Persons")
                          : Text("ExportTitle", "Export Persons"));
    auto* form = new QFormLayout;
    file_ = new QLineEdit(this);
    file_->setObjectName(QStringLiteral("fileEdit"));
    auto* browse = new QPushButton(Text("Browse", "&Browse..."), this);
    browse->setObjectName(QStringLiteral("browseButton"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse);
    form->addRow(Text("File", "&File:"), fileRow);
    format_ = new QComboBox(this);
    format_->setObjectName(QStringLiteral("formatBox"));
    // Import and Export read index 1 as AAF, index 2 as CSV and anything else as detection from
    // the file name, so the order of these items matters.
    format_->addItem(Text("ByExtension", "By the file's extension"));
    format_->addItem(QStringLiteral("AAF"));
    format_->addItem(QStringLiteral("CSV"));
    form->addRow(Text("Format", "F&ormat:"), format_);
    // Only the current mode's group widgets are created. group_ and dryRun_ exist only for import
    // and groupBox_ only for export, which is why Start dispatches on mode_.
    if (import) {
        group_ = new QLineEdit(this);
        group_->setObjectName(QStringLiteral("groupEdit"));
        group_->setPlaceholderText(Text("GroupOfFile", "the file's name"));
        form->addRow(Text("Group", "&Group:"), group_);
        dryRun_ = new QCheckBox(Text("DryRun", "Only &report what would happen"), this);
        dryRun_->setObjectName(QStringLiteral("dryRunBox"));
        form->addRow(QString(), dryRun_);
    } else {
        groupBox_ = new QComboBox(this);
        groupBox_->setObjectName(QStringLiteral("groupBox"));
        // Index 0 means no group filter. Export passes a group name only when a later item is
        // selected.
        groupBox_->addItem(Text("AllPersons", "Every person"));
        try {
            for (const std::string& g : TPersonStore(Collection(state_)).Groups())
                groupBox_->addItem(Q(g));
        } catch (const std::exception&) {
            // Without a database the export reports it when started.
        }
        form->addRow(Text("Group", "&Group:"), groupBox_);
    }
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    // A 0..1 range at 0 shows an empty bar until Import sets the range to the record count.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    report_ = new QPlainTextEdit(this);
    report_->setObjectName(QStringLiteral("report"));
    report_->setReadOnly(true);
    start_ = new QPushButton(import ? Text("Import", "&Import") : Text("Export", "&Export"), this);
    start_->setObjectName(QStringLiteral("startButton"));
    start_->setDefault(true);
    // Enabled only while an import runs; clicking it just raises the flag that the progress
    // callback polls.
    cancel_ = new QPushButton(Text("StopImport", "&Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setEnabled(false);
    close_ = new QPushButton(Text("Close", "C&lose"), this);
    close_->setObjectName(QStringLiteral("closeButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(start_);
    buttons->addWidget(cancel_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(progress_);
    layout->addWidget(report_, 1);
    layout->addLayout(buttons);
    resize(560, 380);

    connect(browse, &QPushButton::clicked, this, &TExchangeDlg::Browse);
    connect(start_, &QPushButton::clicked, this, &TExchangeDlg::Start);
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelRequested_ = true; });
    connect(close_, &QPushButton::clicked, this, &TExchangeDlg::reject);
}

QString TExchangeDlg::Text(const char* key, const char* fallback) const {
    return Q(state_.Texts().NamedText("ExchangeDlg", key, fallback));
}

void TExchangeDlg::reject() {
    // Closing while an import runs would pull its window away: cancel first.
    if (running_) {
        // The flag is read at the next progress callback. The dialog stays open, and Close becomes
        // usable again once Start has returned.
        cancelRequested_ = true;
        return;
    }
    QDialog::reject();
}

void TExchangeDlg::Browse() {
    const QString filter = QStringLiteral("AAF (*.aaf *.AAF);;CSV (*.csv *.CSV);;* (*)");
    const QString chosen =
        mode_ == Mode::Import
            ? QFileDialog::getOpenFileName(this, windowTitle(), file_->text(), filter)
            : QFileDialog::getSaveFileName(this, windowTitle(), file_->text(), filter);
    if (!chosen.isEmpty()) file_->setText(chosen);
}

void TExchangeDlg::Start() {
    // processEvents during an import can deliver further events, so a second Start is refused
    // while one is running.
    if (running_) return;
    const QString text = file_->text().trimmed();
    if (text.isEmpty()) {
        report_->setPlainText(Text("NoFile", "Choose a file first."));
        return;
    }
    running_ = true;
    cancelRequested_ = false;
    start_->setEnabled(false);
    close_->setEnabled(false);
    // Only import reports progress and polls the flag, so Cancel stays disabled for export.
    cancel_->setEnabled(mode_ == Mode::Import);
    report_->clear();
    try {
        if (mode_ == Mode::Import)
            Import(PathOf(text));
        else
            Export(PathOf(text));
    } catch (const std::exception& e) {
        report_->setPlainText(Q(e.what()));
    }
    running_ = false;
    start_->setEnabled(true);
    close_->setEnabled(true);
    cancel_->setEnabled(false);
}

void TExchangeDlg::Import(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    // With the box on index 0, the file name decides. If ExchangeFormatOfFile gives no format, the
    // error below asks the user to choose one.
    std::optional<TExchangeFormat> format =
        format_->currentIndex() == 1   ? std::optional(TExchangeFormat::Aaf)
        : format_->currentIndex() == 2 ? std::optional(TExchangeFormat::Csv)
                                       : ExchangeFormatOfFile(name);
    if (!format)
        throw EZynError("Choose the format: the name \"" + name +
                        "\" does not end in .aaf or .csv");
    // The file is read whole and in binary, so ReadExchange gets the bytes without newline
    // translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw EZynError("Cannot read \"" + file.string() + "\"");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const TExchangeRead read = ReadExchange(bytes.str(), *format);
    TDataCollection& persons = Collection(state_);
    const bool dryRun = dryRun_->isChecked();
    // The backup is taken before any record is written, and is skipped when nothing will change.
    if (!dryRun) MakeAutomaticBackup(persons.Database());
    TImportOptions options;
    // An empty or blank group field takes the group name ImportGroupName derives from the file.
    options.group =
        group_->text().trimmed().isEmpty() ? ImportGroupName(file) : S(group_->text().trimmed());
    options.dryRun = dryRun;
    // The range is at least 1 because a 0..0 range makes QProgressBar show a busy indicator
    // instead of an empty bar for a file with no records.
    progress_->setRange(0, static_cast<int>(std::max<std::size_t>(read.records.size(), 1)));
    try {
        const TImportReport report =
            ImportPersons(persons, read, options, [this](std::size_t done, std::size_t) {
                progress_->setValue(static_cast<int>(done));
                // The window system's events: repaints, and the Cancel button.
                QCoreApplication::processEvents();
                return !cancelRequested_;
            });
        report_->setPlainText(Q(ImportReportText(report)));
    } catch (const EImportCancelled& e) {
        progress_->setValue(0);
        // The translated text under "Cancelled" is shown, with the exception's own message as the
        // fallback.
        report_->setPlainText(Text("Cancelled", e.what()));
        return;
    }
    // The name lists show the new persons and group.
    for (QWidget* w : QApplication::allWidgets()) {
        // Every top-level and child widget is scanned, so each open name list refreshes, not just
        // one.
        if (auto* names = qobject_cast<TWinNames*>(w)) names->Refresh();
    }
}

void TExchangeDlg::Export(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    std::optional<TExchangeFormat> format =
        format_->currentIndex() == 1   ? std::optional(TExchangeFormat::Aaf)
        : format_->currentIndex() == 2 ? std::optional(TExchangeFormat::Csv)
                                       : ExchangeFormatOfFile(name);
    if (!format)
        throw EZynError("Choose the format: the name \"" + name +
                        "\" does not end in .aaf or .csv");
    const std::string group = S(groupBox_->currentText());
    const std::vector<TExportPerson> persons =
        PersonsForExport(Collection(state_), groupBox_->currentIndex() > 0 ? &group : nullptr);
    // The file is written in one piece after every person has been gathered, so the bar jumps
    // straight from empty to full.
    WriteFileWhole(file, WriteExchange(persons, *format));
    progress_->setRange(0, 1);
    progress_->setValue(1);
    report_->setPlainText(
        Q("Wrote " + std::to_string(persons.size()) + " persons to \"" + file.string() + "\"."));
}

TBackupDlg::TBackupDlg(TAppState& state, QWidget* parent)
    : QDialog(parent)
    , state_(state) {
    // Uses the same name constant as its registration below and shares the exchange help context.
    setObjectName(QString::fromLatin1(kBackupDialog));
    setProperty(help::kContextProperty, help::kExchange);
    setWindowTitle(Text("BackupTitle", "Back Up Data"));
    file_ = new QLineEdit(this);
    file_->setObjectName(QStringLiteral("fileEdit"));
    auto* browse = new QPushButton(Text("Browse", "&Browse..."), this);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(Text("File", "&File:"), this));
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse);
    report_ = new QPlainTextEdit(this);
    report_->setObjectName(QStringLiteral("report"));
    report_->setReadOnly(true);
    auto* start = new QPushButton(Text("BackUp", "&Back Up"), this);
    start->setObjectName(QStringLiteral("startButton"));
    start->setDefault(true);
    auto* close = new QPushButton(Text("Close", "C&lose"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(start);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(report_, 1);
    layout->addLayout(buttons);
    resize(520, 220);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getSaveFileName(
            this, windowTitle(), file_->text(), QStringLiteral("Zyn Duvessa (*.zynbak);;* (*)"));
        if (!chosen.isEmpty()) file_->setText(chosen);
    });
    connect(start, &QPushButton::clicked, this, &TBackupDlg::BackUp);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

QString TBackupDlg::Text(const char* key, const char* fallback) const {
    return Q(state_.Texts().NamedText("ExchangeDlg", key, fallback));
}

// Unlike Start, nothing is locked while WriteUserBackup runs, because it runs without pumping
// events. Both success and failure end up as the report text.
void TBackupDlg::BackUp() {
    const QString text = file_->text().trimmed();
    if (text.isEmpty()) {
        report_->setPlainText(Text("NoFile", "Choose a file first."));
        return;
    }
    try {
        // Collection throws when no database is open, and that message lands in the report like
        // any other failure.
        WriteUserBackup(Collection(state_).Database(), state_.Folders().user, PathOf(text));
        report_->setPlainText(Text("BackupDone", "The data were backed up to %1. Start the "
                                                 "program with --restore and the file's name "
                                                 "to put them back.")
                                  .arg(text));
    } catch (const std::exception& e) {
        report_->setPlainText(Q(e.what()));
    }
}

// Each registration name is the same constant the dialog sets as its object name.
void RegisterExchangeDialogs(TWindowRegistry& registry) {
    registry.Register(QString::fromLatin1(kBackupDialog),
                      [](TAppState& state) -> QWidget* { return new TBackupDlg(state); });
    registry.Register(QString::fromLatin1(kImportPersonsDialog), [](TAppState& state) -> QWidget* {
        return new TExchangeDlg(state, TExchangeDlg::Mode::Import);
    });
    registry.Register(QString::fromLatin1(kExportPersonsDialog), [](TAppState& state) -> QWidget* {
        return new TExchangeDlg(state, TExchangeDlg::Mode::Export);
    });
}

} // namespace zyn
