#pragma once

#include <QList>
#include <QScrollArea>
#include <QString>

class QLabel;

namespace Kestrin {

// The pages of the main window, by the tag their navigator panel carries (13 is not used).
enum class TPageTag {
    Script = 1,
    Files = 2,
    Icons = 3,
    Ini = 4,
    Registry = 5,
    Messages = 6,
    CustomMessages = 7,
    Types = 8,
    Components = 9,
    Tasks = 10,
    Languages = 11,
    Code = 12,
    InstallActions = 14,
    UninstallActions = 15,
    PreCompile = 16,
    PostCompile = 17,
};

struct TPageInfo
{
    QString PanelCaption; // with its two leading blanks
    TPageTag Tag;
    QString PageCaption;
    QString Title;       // of the page's title bar
    QString MenuCaption; // in the Section menu
    const char *Icon;
};

// The 16 pages in navigator order.
const QList<TPageInfo> &NavigatorPages();
const TPageInfo &PageInfo(TPageTag ATag);

class TNavigatorPanel : public QWidget
{
    Q_OBJECT

public:
    TNavigatorPanel(const TPageInfo &AInfo, QWidget *AParent);

    const TPageInfo &Info() const { return FInfo; }
    QString Caption() const { return FInfo.PanelCaption; }
    bool Selected() const { return FSelected; }
    void SetSelected(bool ASelected);
    bool Lowered() const { return FSelected || FHover; }

Q_SIGNALS:
    void Clicked();

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void enterEvent(QEnterEvent *AEvent) override;
    void leaveEvent(QEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    QSize sizeHint() const override;

private:
    const TPageInfo &FInfo;
    bool FSelected = false;
    bool FHover = false;
};

// The column of section panels under "安装选项". Exactly one panel is the selected one.
class TNavigator : public QScrollArea
{
    Q_OBJECT

public:
    explicit TNavigator(QWidget *AParent = nullptr);

    // The panel background of the panels not selected (0x00BBGGRR 0xF7DFD6).
    static QColor FlatColor();

    const QList<TNavigatorPanel *> &Panels() const { return FPanels; }
    TNavigatorPanel *Selected() const;
    // Draws APanel as the selected one and every other one flat.
    void Select(TNavigatorPanel *APanel);

Q_SIGNALS:
    void PanelClicked(TNavigatorPanel *APanel);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void UpdateWidth();

    QList<TNavigatorPanel *> FPanels;
};

} // namespace Kestrin
