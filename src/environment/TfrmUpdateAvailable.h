#pragma once

#include <QDialog>

class QLabel;

namespace Kestrin {

// "更新": offers the newer release the version check found; OK downloads it.
class TfrmUpdateAvailable : public QDialog
{
    Q_OBJECT
public:
    TfrmUpdateAvailable(const QString &ACurrentVersion, const QString &ALatestVersion,
                        QWidget *AParent = nullptr);

    QLabel *LatestVersionLabel() const { return FLatest; }

private:
    QLabel *FLatest;
};

} // namespace Kestrin
