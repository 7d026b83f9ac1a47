// The about box: product title, version, data-source credits, the maker's web
// site and the configured interface languages.
#pragma once

#include <QDialog>
#include <QStringList>
#include <QUrl>

#include <string>

class QLabel;

namespace zyn {

// The project's web address from the setting "WebSite" of section "System":
// empty while the setting is empty or is not an http or https address. While
// it is empty the about box and the toolbar lead to the bundled user guide.
QUrl ProjectWebSite(const std::string& setting);

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    // `languageCodes`: the configured languages in list order (at most eight
    // are shown).
    // `webSite`: the project's address; empty links to the user guide, which
    // the owner opens on guideRequested.
    explicit TAboutForm(const QStringList& languageCodes, const QUrl& webSite = {},
                        QWidget* parent = nullptr);

    QLabel* VersionLabel() const { return version_; }
    // The flags shown, by their hints (the language codes).
    QStringList FlagHints() const;
    QLabel* WebLink() const { return link_; }

signals:
    void guideRequested();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    QLabel* version_;
    QLabel* link_;
    QList<QLabel*> flags_;
};

} // namespace zyn
