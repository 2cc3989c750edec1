/*
 * A spin box whose value lives only in its line edit text. Typing is limited to digits and nothing
 * is corrected. Stepping parses the text as a whole number and clamps the result to the range
 * given at construction. Edited is sent on each user edit and each step, but not by SetText.
 */
#include "settings/TNumberField.h"

#include <QLineEdit>

#include <algorithm>

namespace Kestrin {

TNumberField::TNumberField(int AMinimum, int AMaximum, QWidget *AParent)
    : QAbstractSpinBox(AParent),
      FMinimum(AMinimum),
      FMaximum(AMaximum)
{
    // The text stays as typed; a value the script holds is never corrected behind its back.
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    connect(lineEdit(), &QLineEdit::textEdited, this, &TNumberField::Edited);
}

void TNumberField::SetText(const QString &AText)
{
    lineEdit()->setText(AText);
}

void TNumberField::stepBy(int ASteps)
{
    bool number = false;
    const qlonglong value = text().trimmed().toLongLong(&number);
    // Text that is no number steps from the minimum. In a 1 to 10 field, the up arrow on "abc"
    // gives 2, and on "10" it clamps 11 back to 10.
    const qlonglong start = number ? value : FMinimum;
    const qlonglong next = std::clamp<qlonglong>(start + ASteps, FMinimum, FMaximum);
    lineEdit()->setText(QString::number(next));
    emit Edited();
}

QAbstractSpinBox::StepEnabled TNumberField::stepEnabled() const
{
    if (isReadOnly() || !isEnabled())
        return StepNone;
    bool number = false;
    const qlonglong value = text().trimmed().toLongLong(&number);
    // With no number in the field both arrows stay usable, since a step then starts from the
    // minimum.
    if (!number)
        return StepUpEnabled | StepDownEnabled;
    StepEnabled enabled = StepNone;
    if (value < FMaximum)
        enabled |= StepUpEnabled;
    if (value > FMinimum)
        enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State TNumberField::validate(QString &AInput, int &) const
{
    // Typing takes digits only; the empty field removes the directive.
    return std::all_of(AInput.cbegin(), AInput.cend(), [](QChar A) { return A.isDigit(); })
               ? QValidator::Acceptable
               : QValidator::Invalid;
}

// Does nothing, so the text is never rewritten when editing ends.
void TNumberField::fixup(QString &) const {}

} // namespace Kestrin
