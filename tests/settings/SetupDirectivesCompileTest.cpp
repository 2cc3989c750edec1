// The directive catalogue against the compiler the set-up installs: a script that sets every
// [Setup] directive of the form to a value of its kind other than the form's default is
// compiled for real, and what the compiler refuses or ignores must be what the catalogue marks.

#include "settings/SetupDirectives.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

using namespace Kestrin;
using namespace Qt::Literals::StringLiterals;

namespace {

// Values for the directives whose kind alone says too little: a path must name something the
// compiler finds, a version must be one it parses.
const QHash<QString, QString> &Samples()
{
    static const QHash<QString, QString> samples = {
        {u"WizardImageFile"_s, u"compiler:WizClassicImage-IS.bmp"_s},
        {u"WizardSmallImageFile"_s, u"compiler:WizClassicSmallImage-IS.bmp"_s},
        {u"SetupIconFile"_s, u"compiler:SetupClassicIcon.ico"_s},
        {u"AppCopyright"_s, u"Copyright 2026"_s},
        {u"AppName"_s, u"Catalogue"_s},
        {u"AppVerName"_s, u"Catalogue 1.0"_s},
        {u"Password"_s, u"secret"_s},
        {u"AppMutex"_s, u"CatalogueMutex"_s},
        {u"TouchDate"_s, u"2020-01-02"_s},
        {u"TouchTime"_s, u"12:30"_s},
        {u"DefaultDirName"_s, u"{autopf}\\Catalogue"_s},
        {u"OutputDir"_s, u"out"_s},
        {u"SourceDir"_s, u"."_s},
        {u"OutputBaseFilename"_s, u"catalogue"_s},
        {u"OutputManifestFile"_s, u"manifest.txt"_s},
        {u"AppID"_s, u"{{6F1C2A3B-1111-4222-8333-944455556666}"_s},
        {u"CompressionThreads"_s, u"2"_s},
        // The first slice holds the whole setup program.
        {u"DiskSliceSize"_s, u"736000000"_s},
        {u"DefaultGroupName"_s, u"Catalogue"_s},
        // Windows 9x versions must be 0 for every current compiler.
        {u"MinVersion"_s, u"0,6.1sp1"_s},
        {u"OnlyBelowVersion"_s, u"0,11.0"_s},
        {u"ArchitecturesAllowed"_s, u"x64compatible"_s},
        {u"ArchitecturesInstallIn64BitMode"_s, u"x64compatible"_s},
        {u"UninstallFilesDir"_s, u"{app}\\uninst"_s},
        {u"UninstallDisplayName"_s, u"Catalogue uninstall"_s},
        {u"AppPublisher"_s, u"Kestrin"_s},
        {u"AppPublisherURL"_s, u"https://example.org/"_s},
        {u"AppSupportURL"_s, u"https://example.org/support"_s},
        {u"AppUpdatesURL"_s, u"https://example.org/updates"_s},
        {u"AppVersion"_s, u"1.0"_s},
        {u"AppModifyPath"_s, u"{app}\\modify.exe"_s},
        {u"AppComments"_s, u"Comments"_s},
        {u"AppContact"_s, u"Contact"_s},
        {u"AppReadmeFile"_s, u"{app}\\readme.txt"_s},
        {u"AppSupportPhone"_s, u"123"_s},
        {u"DefaultUserInfoName"_s, u"User"_s},
        {u"DefaultUserInfoOrg"_s, u"Org"_s},
        {u"DefaultUserInfoSerial"_s, u"123-456"_s},
        {u"VersionInfoVersion"_s, u"1.2.3.4"_s},
        {u"VersionInfoCompany"_s, u"Company"_s},
        {u"VersionInfoDescription"_s, u"Description"_s},
        {u"VersionInfoTextVersion"_s, u"1.2.3"_s},
        {u"VersionInfoCopyright"_s, u"Copyright"_s},
        {u"VersionInfoProductName"_s, u"Product"_s},
        {u"VersionInfoProductVersion"_s, u"1.2.3.4"_s},
    };
    return samples;
}

// Names a sign tool of the preferences; the compile of a signed script covers it.
const QString NeedsSignTool = u"SignTool"_s;

// What the catalogue must mark, and what the compiler must say, by name.
const QStringList ExpectedObsolete = {
    u"WizardImageBackColor"_s,
    u"WindowShowCaption"_s,
    u"WindowStartMaximized"_s,
    u"WindowResizable"_s,
    u"WindowVisible"_s,
    u"BackColorDirection"_s,
    u"BackColor"_s,
    u"BackColor2"_s,
    u"ShowUndisplayableLanguages"_s,
};
const QStringList ExpectedRejected = {};

// A value of the row's kind that is not its default; none for a row the test cannot set.
std::optional<QString> NonDefault(const TSetupDirective &ARow)
{
    const QString name = ARow.Name;
    if (Samples().contains(name))
        return Samples().value(name);
    const QStringList choices = ARow.Choices.toString().split(u'|');
    switch (ARow.Kind) {
    case TSettingKind::CheckBox:
        return ARow.Default == u"true" ? u"false"_s : u"true"_s;
    case TSettingKind::Number: {
        const qlonglong value = ARow.Default.toString().toLongLong();
        return QString::number(value ? value * 2 : 1);
    }
    case TSettingKind::Choice:
        for (const QString &choice : choices) {
            if (choice != ARow.Default)
                return choice;
        }
        return std::nullopt;
    case TSettingKind::Colour:
        return u"clRed"_s;
    case TSettingKind::Direction:
        return ARow.Values.toString().section(u'|', 1, 1);
    case TSettingKind::Compression:
        return u"zip/9"_s;
    case TSettingKind::UninstallIcon:
        return u"{app}\\prog.exe,1"_s;
    default:
        return std::nullopt;
    }
}

struct TCompile
{
    int Status = -1;
    QString Output;
};

TCompile Compile(const QString &AScript)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(KESTRINC), {AScript});
    process.closeWriteChannel();
    if (!process.waitForFinished(10 * 60 * 1000)) {
        process.kill();
        process.waitForFinished();
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

TEST(SetupDirectivesCompileTest, TheCompilerTakesWhatTheCatalogueSays)
{
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral(KESTRIN_COMPILER_DIR "/ISCmplr.dll")))
        << "the set-up has not fetched the compiler: run ./test.sh";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    QStringList lines{u"[Setup]"_s};
    QHash<int, QString> directiveOfLine; // 1-based script line -> directive
    QStringList unset;
    for (const TSetupDirective &row : SetupDirectives()) {
        if (row.KestrinSettings)
            continue;
        const std::optional<QString> value = NonDefault(row);
        if (!value) {
            unset.append(row.Name);
            continue;
        }
        ASSERT_NE(value->compare(row.Default, Qt::CaseInsensitive), 0) << row.Name.data();
        lines.append(row.Name + u'=' + *value);
        directiveOfLine.insert(int(lines.size()), row.Name);
    }
    // Every row the test cannot set is named here, not skipped in silence.
    EXPECT_EQ(unset, QStringList{NeedsSignTool});
    EXPECT_EQ(directiveOfLine.size() + unset.size(), 113);

    // Each refused directive is taken out and the compile tried again, so that one refusal
    // does not hide the next.
    const QString script = dir.filePath(u"catalogue.iss"_s);
    QStringList rejected;
    TCompile result;
    for (int attempt = 0; attempt <= directiveOfLine.size(); ++attempt) {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.join(u"\r\n"_s).toUtf8() + "\r\n");
        file.close();
        result = Compile(script);
        if (result.Status == 0)
            break;
        const QRegularExpressionMatch line =
            QRegularExpression(u"^行：(\\d+)"_s, QRegularExpression::MultilineOption)
                .match(result.Output);
        ASSERT_TRUE(line.hasMatch()) << result.Output.toStdString();
        const int number = line.captured(1).toInt();
        ASSERT_TRUE(directiveOfLine.contains(number)) << result.Output.toStdString();
        rejected.append(directiveOfLine.take(number));
        lines[number - 1].prepend(u';');
    }
    ASSERT_EQ(result.Status, 0) << result.Output.toStdString();
    ASSERT_TRUE(QFileInfo::exists(dir.filePath(u"out/catalogue.exe"_s)))
        << result.Output.toStdString();

    QStringList obsolete;
    const QRegularExpression warning(
        u"The \\[Setup\\] section directive \"(\\w+)\" is obsolete and ignored"_s);
    for (auto it = warning.globalMatch(result.Output); it.hasNext();)
        obsolete.append(it.next().captured(1));
    EXPECT_FALSE(result.Output.contains(u"Unrecognized"_s, Qt::CaseInsensitive));

    QStringList markedObsolete;
    QStringList markedRejected;
    for (const TSetupDirective &row : SetupDirectives()) {
        if (row.Support == TCompilerSupport::Obsolete)
            markedObsolete.append(row.Name);
        if (row.Support == TCompilerSupport::Rejected)
            markedRejected.append(row.Name);
    }
    EXPECT_EQ(obsolete, ExpectedObsolete) << result.Output.toStdString();
    EXPECT_EQ(rejected, ExpectedRejected);
    EXPECT_EQ(markedObsolete, ExpectedObsolete);
    EXPECT_EQ(markedRejected, ExpectedRejected);
}

} // namespace
