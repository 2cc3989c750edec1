#pragma once

#include <QDialog>

class QLabel;

namespace Kestrin {

// "关于": the program's name, version and web site.
class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *AParent = nullptr);

    QLabel *VersionLabel() const { return FVersion; }

private:
    QLabel *FVersion;
};

} // namespace Kestrin
