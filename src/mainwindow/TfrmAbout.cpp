/*
 * Builds the About dialog: a title band over a row with the program logo on the left and a column
 * of text on the right. The column holds the version in bold, a link to the web site, the credits
 * and a support link. Only the version label is kept in a member, so callers can reach it through
 * VersionLabel(); the rest is owned by the dialog through Qt parenting. The finished layout fixes
 * the dialog's size.
 */
#include "mainwindow/TfrmAbout.h"

#include "model/ScriptHelpers.h"
#include "widgets/Icons.h"
#include "widgets/LinkLabel.h"
#include "widgets/TDialogFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

TfrmAbout::TfrmAbout(QWidget *AParent)
    : QDialog(AParent)
{
    setObjectName(u"frmAbout"_s);
    QWidget *band = TDialogFrame::TitleBand(*this, u"关于"_s, u"关于 Kestrin"_s, QString());

    auto *logo = new QLabel(this);
    // Runs before the AppIcon lookup on the next line.
    InitIcons();
    logo->setPixmap(AppIcon("kestrin").pixmap(64, 64));
    logo->setAlignment(Qt::AlignTop);
    // The version text is the fixed prefix plus GetAppVersionText(). The label is kept in FVersion
    // so VersionLabel() can return it, and its object name lets it be found by name.
    FVersion = new QLabel(u"Kestrin v"_s + GetAppVersionText(), this);
    FVersion->setObjectName(u"lblVersion"_s);
    QFont bold = FVersion->font();
    bold.setBold(true);
    FVersion->setFont(bold);
    // Both link labels are built from this one base address; the support link appends
    // "/donate.html" to it.
    const QString site = QStringLiteral(KESTRIN_WEBSITE);
    auto *credits =
        new QLabel(u"Copyright © 2026 Kestrin 开发者。\n"
                   "Inno Setup 的编译器由 Jordan Russell 和 Martijn Laan 开发，在 Wine 下运行。\n"
                   "使用 Qt、QScintilla 和 libsodium。"_s,
                   this);
    auto *text = new QVBoxLayout;
    text->addWidget(FVersion);
    text->addWidget(NewLinkLabel(QStringLiteral(KESTRIN_WEBSITE_NAME), site, this));
    text->addSpacing(8);
    text->addWidget(credits);
    text->addSpacing(8);
    text->addWidget(NewLinkLabel(u"支持 Kestrin 项目"_s, site + u"/donate.html"_s, this));
    auto *body = new QHBoxLayout;
    body->setContentsMargins(16, 12, 16, 4);
    body->addWidget(logo);
    body->addSpacing(12);
    // Stretch factor 1 gives any extra width to the text column, not to the logo.
    body->addLayout(text, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(band);
    layout->addLayout(body);
    TDialogFrame::AddButtons(*this, *layout, false);
    // SetFixedSize sizes the dialog to its layout's size hint and stops the user resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace Kestrin
