#pragma once

// The main window's questions answered from a script and its messages recorded, marked by kind
// ("i:" information, "w:" warning, "e:" error), for the tests that drive the window.

#include "widgets/TUserDialogs.h"

#include <QApplication>
#include <QList>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace KestrinTest {

class TScriptedDialogs : public Kestrin::TUserDialogs
{
public:
    TAnswer Ask(QWidget *, const QString &AText, bool) override
    {
        Questions.append(AText);
        return Answers.isEmpty() ? Unanswered : Answers.takeFirst();
    }
    void Inform(QWidget *, const QString &AText) override { Messages.append(u"i:" + AText); }
    void Warn(QWidget *, const QString &AText) override { Messages.append(u"w:" + AText); }
    void Error(QWidget *, const QString &AText) override { Messages.append(u"e:" + AText); }
    QString OpenFileName(QWidget *, const QString &ATitle, const QString &,
                         const QString &) override
    {
        Titles.append(ATitle);
        return FileNames.isEmpty() ? QString() : FileNames.takeFirst();
    }
    QStringList OpenFileNames(QWidget *, const QString &, const QString &, const QString &) override
    {
        return FileNames;
    }

    QList<TAnswer> Answers;
    // The answer once Answers is used up.
    TAnswer Unanswered = TAnswer::Cancel;
    QStringList Questions;
    QStringList Messages;
    QStringList FileNames;
    QStringList Titles;
};

// Runs AAction on the next modal dialog of type T, once it is shown.
template <typename T> void WhenShown(QObject *AContext, std::function<void(T &)> AAction)
{
    auto *timer = new QTimer(AContext);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, AContext, [timer, AAction] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            AAction(*dialog);
        }
    });
    timer->start();
}

} // namespace KestrinTest
