/*
 * Shows the user's version beside the newest one, with a link to the version history page, inside
 * the shared dialog frame. Both version labels show their text as plain text, and only the newest
 * version is set in bold so it stands out.
 */
#include "environment/TfrmUpdateAvailable.h"

#include "widgets/LinkLabel.h"
#include "widgets/TDialogFrame.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

TfrmUpdateAvailable::TfrmUpdateAvailable(const QString &ACurrentVersion,
                                         const QString &ALatestVersion, QWidget *AParent)
    : QDialog(AParent)
{
    setObjectName(u"frmUpdateAvailable"_s);
    QWidget *band =
        TDialogFrame::TitleBand(*this, u"更新"_s, u"有可用更新"_s, u"Kestrin 已有可用更新"_s);
    auto *current = new QLabel(ACurrentVersion, this);
    current->setObjectName(u"lblCurrentVersion"_s);
    FLatest = new QLabel(ALatestVersion, this);
    FLatest->setObjectName(u"lblLatestVersion"_s);
    // The answer's text is shown as it came, never as markup.
    current->setTextFormat(Qt::PlainText);
    FLatest->setTextFormat(Qt::PlainText);
    QFont bold = FLatest->font();
    bold.setBold(true);
    FLatest->setFont(bold);

    auto *form = new QFormLayout;
    form->setContentsMargins(20, 14, 20, 8);
    form->setHorizontalSpacing(12);
    form->addRow(u"您的版本："_s, current);
    form->addRow(u"最新版本："_s, FLatest);
    // The link's target is the KESTRIN_WEBSITE address with "/history.html" appended.
    form->addRow(u"版本历史："_s,
                 NewLinkLabel(u"[请单击这里进行查看更改/更新信息]"_s,
                              QStringLiteral(KESTRIN_WEBSITE) + u"/history.html"_s, this));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(band);
    layout->addLayout(form);
    layout->addStretch();
    TDialogFrame::AddButtons(*this, *layout, true);
    setMinimumWidth(420);
}

} // namespace Kestrin
