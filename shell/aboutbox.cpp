/*
 * Builds the modal about dialog and checks the configured project web address. ProjectWebSite
 * turns a setting string into a URL only when it parses strictly as an http or https address with
 * a host. The constructor uses that result to choose between an external link and a link to the
 * in-program guide. The dialog shows a heart image, the title, version, subtitle, credits, that
 * link and a row of up to eight language flags. FlagHints reads the flags back through their
 * tooltips, and a mouse press that reaches the dialog closes it as accepted.
 */
#include "shell/aboutbox.h"

#include "calc/resources.h"
#include "shell/flags.h"
#include "shell/texts.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QUrl>
#include <QVBoxLayout>

namespace zyn {

QUrl ProjectWebSite(const std::string& setting) {
    const QUrl url(QString::fromStdString(setting).trimmed(), QUrl::StrictMode);
    const bool web =
        url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
    return web && !url.host().isEmpty() ? url : QUrl();
}

namespace {

// Starts from a fully transparent square of the given side. If the renderer reports the resource
// data invalid, that blank pixmap is returned, so the label still keeps its 96-pixel space.
QPixmap HeartPixmap(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QSvgRenderer svg(ReadFileBytes(ResourcePath("Bmps/Heart.svg")));
    if (svg.isValid()) {
        QPainter p(&pm);
        svg.render(&p);
    }
    return pm;
}

// Where the delivered data comes from; the licences ask for these names.
QString CreditsHtml() {
    return QObject::tr(
        "<p>Planet positions: computed with the Swiss Ephemeris of Astrodienst AG.<br>"
        "Atlas of places: GeoNames (geonames.org), licensed under CC BY 4.0; "
        "country names from the Debian iso-codes package.<br>"
        "Time zones and summer time: the IANA time zone database (public domain).<br>"
        "Fonts: DejaVu Sans (Bitstream Vera licence) and Noto Sans Symbols "
        "(SIL Open Font License 1.1).</p>");
}

} // namespace

TAboutForm::TAboutForm(const QStringList& languageCodes, const QUrl& webSite, QWidget* parent)
    : QDialog(parent)
    , version_(new QLabel(this))
    , link_(new QLabel(this)) {
    setObjectName(QStringLiteral("AboutForm"));
    setModal(true);
    setWindowTitle(tr("About %1").arg(kProductTitle));

    auto* heart = new QLabel(this);
    heart->setPixmap(HeartPixmap(96));
    heart->setAlignment(Qt::AlignTop);

    auto* title = new QLabel(kProductTitle, this);
    QFont tf = title->font();
    // The font is scaled from the label's inherited font, so 9 pt becomes 18 pt.
    tf.setPointSizeF(tf.pointSizeF() * 2.0);
    tf.setBold(true);
    title->setFont(tf);
    version_->setText(kVersionText);
    auto* subtitle = new QLabel(tr("Relationship astrology: synastry charts, compatibility and "
                                   "interpretations"),
                                this);
    subtitle->setWordWrap(true);

    auto* creditsHeading = new QLabel(tr("Credits"), this);
    QFont hf = creditsHeading->font();
    hf.setBold(true);
    creditsHeading->setFont(hf);
    auto* credits = new QLabel(CreditsHtml(), this);
    credits->setWordWrap(true);
    credits->setTextFormat(Qt::RichText);
    credits->setMinimumWidth(380);

    auto* link = link_;
    link->setObjectName(QStringLiteral("WebLink"));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // An empty or invalid address, which is what ProjectWebSite returns for unusable settings,
    // selects the guide link instead. The address is HTML-escaped so that characters like & or
    // quotes cannot break the anchor markup. The lambda opens the captured QUrl, not the escaped
    // text.
    if (webSite.isValid() && !webSite.isEmpty()) {
        const QString address = webSite.toString().toHtmlEscaped();
        link->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(address));
        connect(link, &QLabel::linkActivated, this,
                [webSite] { QDesktopServices::openUrl(webSite); });
    } else {
        // The href "guide" is never read by the handler. The dialog first closes with accept, then
        // emits guideRequested so the owner can open the bundled guide.
        link->setText(QStringLiteral("<a href=\"guide\">%1</a>").arg(tr("User guide")));
        connect(link, &QLabel::linkActivated, this, [this] {
            accept();
            emit guideRequested();
        });
    }

    auto* flagRow = new QHBoxLayout;
    auto* languagesLabel = new QLabel(tr("Languages:"), this);
    flagRow->addWidget(languagesLabel);
    // Shows at most eight flags; an empty list leaves only the label and the stretch. Each flag
    // keeps its code as tooltip, which FlagHints returns.
    for (const QString& code : languageCodes.mid(0, 8)) {
        auto* flag = new QLabel(this);
        flag->setPixmap(FlagPixmap(code, 16));
        flag->setToolTip(code);
        flagRow->addWidget(flag);
        flags_ << flag;
    }
    flagRow->addStretch();

    auto* text = new QVBoxLayout;
    text->addWidget(title);
    text->addWidget(version_);
    text->addWidget(subtitle);
    text->addSpacing(8);
    text->addWidget(creditsHeading);
    text->addWidget(credits);
    text->addWidget(link);
    text->addSpacing(8);
    text->addLayout(flagRow);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(heart);
    layout->addLayout(text, 1);
    // With SetFixedSize the dialog takes the layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(18, 18, 24, 18);
    setMinimumWidth(460);
    // The id selector matches the object name set at the top of the constructor, so renaming
    // either one loses the white background.
    setStyleSheet(QStringLiteral("#AboutForm { background: white; }"));
}

// The codes come out in display order, so there are never more than eight.
QStringList TAboutForm::FlagHints() const {
    QStringList hints;
    for (const QLabel* f : flags_) hints << f->toolTip();
    return hints;
}

// The base class handles the event first; the press then closes the dialog as accepted.
void TAboutForm::mousePressEvent(QMouseEvent* e) {
    QDialog::mousePressEvent(e);
    accept();
}

} // namespace zyn
