#pragma once

#include <QAbstractSpinBox>

namespace Kestrin {

// A spin field whose value is its text: a script's value shows as it stands, even when it is no
// number, and the arrows step a number within the range.
class TNumberField : public QAbstractSpinBox
{
    Q_OBJECT
public:
    explicit TNumberField(int AMinimum, int AMaximum, QWidget *AParent = nullptr);

    void SetText(const QString &AText);
    void stepBy(int ASteps) override;

signals:
    // The user changed the text or stepped.
    void Edited();

protected:
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString &AInput, int &APos) const override;
    void fixup(QString &AInput) const override;

private:
    int FMinimum;
    int FMaximum;
};

} // namespace Kestrin
