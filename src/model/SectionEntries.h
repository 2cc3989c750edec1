#pragma once

#include "model/TInnoCommonSectionItem.h"

// The entry class of every entry section. Each answers its section's header exactly as the
// program writes it when it creates the section.

namespace Kestrin {

#define KESTRIN_ENTRY_SECTION(Header)                                                              \
    static QString SectionHeader()                                                                 \
    {                                                                                              \
        return QStringLiteral(Header);                                                             \
    }                                                                                              \
    QString GetSection() const override                                                            \
    {                                                                                              \
        return SectionHeader();                                                                    \
    }

class TInnoScriptType : public TInnoCommonSectionItem
{
public:
    KESTRIN_ENTRY_SECTION("[Types]")
    KESTRIN_ENTRY_PROPERTY(Name, "Name")
    KESTRIN_ENTRY_PROPERTY(Description, "Description")
    KESTRIN_ENTRY_PROPERTY(Flags, "Flags")
};

class TInnoScriptComponent : public TInnoCommonSectionItem
{
public:
    KESTRIN_ENTRY_SECTION("[Components]")
    KESTRIN_ENTRY_PROPERTY(Name, "Name")
    KESTRIN_ENTRY_PROPERTY(Description, "Description")
    KESTRIN_ENTRY_PROPERTY(ExtraDiskSpace, "ExtraDiskSpaceRequired")
    KESTRIN_ENTRY_PROPERTY(Types, "Types")
    KESTRIN_ENTRY_PROPERTY(Flags, "Flags")
};

// A command run before or after compiling: "Name" is the program or document, "Parameters"
// its command line (both may hold define references), "Flags" any of RunMinimized,
// AbortOnError and CmdPrompt.
class TInnoScriptBaseCompileAction : public TInnoCommonSectionItem
{
public:
    KESTRIN_ENTRY_PROPERTY(Name, "Name")
    KESTRIN_ENTRY_PROPERTY(Parameters, "Parameters")
    KESTRIN_ENTRY_PROPERTY(Flags, "Flags")
};

class TInnoScriptPreCompileAction : public TInnoScriptBaseCompileAction
{
public:
    KESTRIN_ENTRY_SECTION("[Kestrin_PreCompile]")
};

class TInnoScriptPostCompileAction : public TInnoScriptBaseCompileAction
{
public:
    KESTRIN_ENTRY_SECTION("[Kestrin_PostCompile]")
};

class TInnoScriptTask : public TInnoCommonSectionComponentItem
{
public:
    KESTRIN_ENTRY_SECTION("[Tasks]")
    KESTRIN_ENTRY_PROPERTY(Name, "Name")
    KESTRIN_ENTRY_PROPERTY(Description, "Description")
    KESTRIN_ENTRY_PROPERTY(GroupDescription, "GroupDescription")
    KESTRIN_ENTRY_PROPERTY(Flags, "Flags")
};

// Files, folders and icons: entries that a list shows with the icon of a file.
class TInnoScriptBaseFileDir : public TInnoCommonSectionTaskItem
{
public:
    // The file whose icon stands for the entry.
    virtual QString GetIconSource() const = 0;
};

class TInnoScriptDir : public TInnoScriptBaseFileDir
{
public:
    KESTRIN_ENTRY_SECTION("[Dirs]")
    KESTRIN_ENTRY_PROPERTY(Name, "Name")
    KESTRIN_ENTRY_PROPERTY(Flags, "Flags")
    QString GetIconSource() const override { return Name(); }
    // "Name" before / after its last backslash; "Name" itself when it has none.
    QString DestDir() const;
    QString DirName() const;
};

class TInnoScriptFile : public TInnoScriptBaseFileDir
{
public:
    KESTRIN_ENTRY_SECTION("[Files]")
    KESTRIN_ENTRY_PROPERTY(Source, "Source")
    KESTRIN_ENTRY_PROPERTY(DestDir, "DestDir")
    KESTRIN_ENTRY_PROPERTY(DestName, "DestName")
    KESTRIN_ENTRY_PROPERTY(Flags, "Flags")
    QString GetIconSource() const override { return Source(); }

    // The file-name part of "Source", after its last separator or drive colon.
    QString FileName() const;
    // Its extension with the dot, lower-cased; empty when there is none.
    QString FileExt() const;
    // The type name this platform gives the extension, else "EXT 文件".
    QString FileType() const;
    QString DisplayDir() const { return DestDir(); }
    // Where the file is installed: "DestDir\DestName", or the source's file name when there is
    // no DestName.
    QString Destination() const;
    // Rewrites "Source" relative to AScriptDir (a host folder) or as a full Windows path.
    // Sources on another drive, and sources that start with a constant, stay as they are.
    void ConvertFilePath(bool AAbsolute, const QString &AScriptDir);
};

class TInnoScriptIcon : public TInnoScriptBaseFileDir
{
public:
    TInnoScriptIcon();
    KESTRIN_ENTRY_SECTION("[Icons]")
    KESTRIN_ENTRY_PROPERTY(Name, "Name")
    KESTRIN_ENTRY_PROPERTY(Filename, "Filename")
    KESTRIN_ENTRY_PROPERTY(Parameters, "Parameters")
    KESTRIN_ENTRY_PROPERTY(WorkingDir, "WorkingDir")
    KESTRIN_ENTRY_PROPERTY(IconFilename, "IconFilename")
    KESTRIN_ENTRY_PROPERTY(IconIndex, "IconIndex")
    KESTRIN_ENTRY_PROPERTY(Comment, "Comment")
    KESTRIN_ENTRY_PROPERTY(HotKey, "HotKey")
    KESTRIN_ENTRY_PROPERTY(Flags, "Flags")
    QString GetIconSource() const override { return Filename(); }
};

class TInnoScriptIniEntry : public TInnoCommonSectionTaskItem
{
public:
    KESTRIN_ENTRY_SECTION("[Ini]")
    KESTRIN_ENTRY_PROPERTY(Filename, "Filename")
    KESTRIN_ENTRY_PROPERTY(Section, "Section")
    KESTRIN_ENTRY_PROPERTY(Key, "Key")
    KESTRIN_ENTRY_PROPERTY(StringValue, "String")
    KESTRIN_ENTRY_PROPERTY(Flags, "Flags")
};

class TInnoScriptRegistryEntry : public TInnoCommonSectionTaskItem
{
public:
    KESTRIN_ENTRY_SECTION("[Registry]")
    KESTRIN_ENTRY_PROPERTY(Root, "Root")
    KESTRIN_ENTRY_PROPERTY(SubKey, "SubKey")
    KESTRIN_ENTRY_PROPERTY(ValueType, "ValueType")
    KESTRIN_ENTRY_PROPERTY(ValueName, "ValueName")
    KESTRIN_ENTRY_PROPERTY(ValueData, "ValueData")
    KESTRIN_ENTRY_PROPERTY(Permissions, "Permissions")
    KESTRIN_ENTRY_PROPERTY(Flags, "Flags")
};

// "Type" is one of files, filesandordirs, dirifempty.
class TInnoScriptBaseDeleteAction : public TInnoCommonSectionTaskItem
{
public:
    KESTRIN_ENTRY_PROPERTY(Name, "Name")
    KESTRIN_ENTRY_PROPERTY(DeleteType, "Type")
};

class TInnoScriptInstallDeleteAction : public TInnoScriptBaseDeleteAction
{
public:
    KESTRIN_ENTRY_SECTION("[InstallDelete]")
};

class TInnoScriptUninstallDeleteAction : public TInnoScriptBaseDeleteAction
{
public:
    KESTRIN_ENTRY_SECTION("[UninstallDelete]")
};

class TInnoScriptBaseRunAction : public TInnoCommonSectionTaskItem
{
public:
    KESTRIN_ENTRY_PROPERTY(Filename, "Filename")
    KESTRIN_ENTRY_PROPERTY(Parameters, "Parameters")
    KESTRIN_ENTRY_PROPERTY(WorkingDir, "WorkingDir")
    KESTRIN_ENTRY_PROPERTY(Description, "Description")
    KESTRIN_ENTRY_PROPERTY(StatusMsg, "StatusMsg")
    KESTRIN_ENTRY_PROPERTY(Verb, "Verb")
    KESTRIN_ENTRY_PROPERTY(Flags, "Flags")
};

class TInnoScriptInstallRunAction : public TInnoScriptBaseRunAction
{
public:
    KESTRIN_ENTRY_SECTION("[Run]")
};

class TInnoScriptUninstallRunAction : public TInnoScriptBaseRunAction
{
public:
    KESTRIN_ENTRY_SECTION("[UninstallRun]")
    KESTRIN_ENTRY_PROPERTY(RunOnceID, "RunOnceId")
};

class TInnoScriptLanguage : public TInnoSectionListItem
{
public:
    KESTRIN_ENTRY_SECTION("[Languages]")
    KESTRIN_ENTRY_PROPERTY(Name, "Name")
    KESTRIN_ENTRY_PROPERTY(MessagesFile, "MessagesFile")
    KESTRIN_ENTRY_PROPERTY(LicenseFile, "LicenseFile")
    KESTRIN_ENTRY_PROPERTY(InfoBeforeFile, "InfoBeforeFile")
    KESTRIN_ENTRY_PROPERTY(InfoAfterFile, "InfoAfterFile")
};

// A line "[language.]MessageID=text". The fields are plain: changing them notifies nobody,
// and the editors write the line back with the document's UpdateItem.
class TInnoScriptMessage : public TInnoSectionListItem
{
public:
    QString GetAsText() const override;
    void SetAsText(const QString &AValue) override;
    virtual QString GetMessageType() const = 0;

    const QString &Language() const { return FLanguage; }
    void SetLanguage(const QString &AValue) { FLanguage = AValue; }
    const QString &MessageID() const { return FMessageID; }
    void SetMessageID(const QString &AValue) { FMessageID = AValue; }
    const QString &MessageText() const { return FMessageText; }
    void SetMessageText(const QString &AValue) { FMessageText = AValue; }

private:
    QString FMessageID;
    QString FMessageText;
    QString FLanguage;
};

class TInnoScriptStandardMessage : public TInnoScriptMessage
{
public:
    KESTRIN_ENTRY_SECTION("[Messages]")
    QString GetMessageType() const override { return QStringLiteral("Standard"); }
};

class TInnoScriptCustomMessage : public TInnoScriptMessage
{
public:
    KESTRIN_ENTRY_SECTION("[CustomMessages]")
    QString GetMessageType() const override { return QStringLiteral("Custom"); }
};

} // namespace Kestrin
