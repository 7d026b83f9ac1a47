// The about box: product title, version, data-source credits, the maker's web
// site and the configured interface languages.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;

namespace zyn {

// The maker's web site, opened by the about box and the toolbar.
inline constexpr const char* kMakerWebSite = "https://www.orvanta.com/duvessa";
// Opens the maker's web site in the browser; false when no browser took it.
bool OpenMakerWebSite();

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    // `languageCodes`: the configured languages in list order (at most eight
    // are shown).
    explicit TAboutForm(const QStringList& languageCodes, QWidget* parent = nullptr);

    QLabel* VersionLabel() const { return version_; }
    // The flags shown, by their hints (the language codes).
    QStringList FlagHints() const;

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    QLabel* version_;
    QList<QLabel*> flags_;
};

} // namespace zyn
