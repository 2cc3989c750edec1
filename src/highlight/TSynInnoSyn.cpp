/*
 * Tokenizes one line of a setup script outside [Code]. SetLine records where the first non-blank
 * character stands and whether the line is a preprocessor line, then reads the first token; each
 * Next reads one token from FRun and sets FTokenKind, which indexes FKindAttributes for its
 * colour. Identifiers go through ScanIdentifier, which looks them up in a shared word table, and
 * braces through ScanBrace, which counts nested braces to find where a constant ends. A line whose
 * first non-blank character is "#" changes how "//", ";", "=" and identifiers are read.
 */
#include "highlight/TSynInnoSyn.h"

namespace Kestrin {

namespace {

// Directive names of [Setup] and parameter names of the entry sections.
constexpr QStringView KeyWords =
    u"adminprivilegesrequired,allownoicons,allowrootdirectory,allowuncpath,"
    u"alwayscreateuninstallicon,alwaysrestart,alwaysshowcomponentslist,"
    u"alwaysshowdironreadypage,alwaysshowgrouponreadypage,alwaysusepersonalgroup,appcopyright,"
    u"appid,appmutex,appname,apppublisher,apppublisherurl,appsupporturl,appupdatesurl,"
    u"appvername,appversion,attribs,backcolor,backcolor2,backcolordirection,backsolid,bits,"
    u"changesassociations,check,codefile,comment,components,compression,compresslevel,copymode,"
    u"createappdir,createuninstallregkey,defaultdirname,defaultgroupname,description,destdir,"
    u"destname,direxistswarning,disableappenddir,disabledirexistswarning,disabledirpage,"
    u"disablefinishedpage,disableprogramgrouppage,disablereadymemo,disablereadypage,"
    u"disablestartupprompt,diskclustersize,disksize,diskspacemblabel,diskspanning,"
    u"dontmergeduplicatefiles,enabledirdoesntexistwarning,extradiskspacerequired,filename,"
    u"flags,flatcomponentslist,fontinstall,groupdescription,hotkey,iconfilename,iconindex,"
    u"infoafterfile,infobeforefile,installmode,internalcompresslevel,key,licensefile,"
    u"messagesfile,minversion,name,onlybelowversion,outputbasefilename,outputdir,"
    u"overwriteuninstregentries,parameters,password,reservebytes,root,runonceid,section,"
    u"showcomponentsizes,source,sourcedir,statusmsg,subkey,tasks,type,types,"
    u"uninstalldisplayicon,uninstalldisplayname,uninstallfilesdir,uninstalliconname,"
    u"uninstalllogmode,uninstallstyle,uninstallable,updateuninstalllogappname,"
    u"usepreviousappdir,usepreviousgroup,useprevioustasks,useprevioussetuptype,usesetupldr,"
    u"valuedata,valuename,valuetype,windowresizable,windowshowcaption,windowstartmaximized,"
    u"windowvisible,wizardimagebackcolor,wizardimagefile,wizardsmallimagefile,wizardstyle,"
    u"workingdir,solidcompression,showlanguagedialog,versioninfoversion,versioninfocompany,"
    u"versioninfodescription,versioninfocopyright,privilegesrequired,wizardimagestretch,"
    u"setupiconfile,restartifneededbyrun,allowcancelduringinstall,timestampsinutc,"
    u"timestamprounding,touchdate,touchtime,changesenvironment,appenddefaultdirname,"
    u"encryption,mergeduplicatefiles,outputmanifestfile,setuplogging,signtool,"
    u"compressionthreads,diskslicesize,slicesperdisk,languagedetectionmethod,"
    u"showtaskstreelines,terminalservicesaware,showundisplayablelanguages,"
    u"AppendDefaultGroupName,UninstallRestartComputer,AppModifyPath,AppComments,AppContact,"
    u"AppReadmeFile,AppSupportPhone,UserInfoPage,UsePreviousUserInfo,DefaultUserInfoName,"
    u"DefaultUserInfoOrg,DefaultUserInfoSerial,VersionInfoTextVersion,VersionInfoProductName,"
    u"VersionInfoProductVersion,SignedUninstaller,permissions,logfile,logfileoverwrite,"
    u"architecturesallowed,architecturesinstallin64bitmode,disablewelcomepage";

// Flag and value words.
constexpr QStringView ParameterWords =
    u"hkcc,hkcr,hkcu,hklm,hku,alwaysoverwrite,alwaysskipifsameorolder,append,binary,classic,"
    u"closeonexit,comparetimestampalso,confirmoverwrite,createkeyifdoesntexist,"
    u"createonlyiffileexists,createvalueifdoesntexist,deleteafterinstall,deletekey,"
    u"deletevalue,dirifempty,dontcloseonexit,dontcreatekey,disablenouninstallwarning,dword,"
    u"exclusive,expandsz,external,files,filesandordirs,fixed,fontisnttruetype,iscustom,"
    u"isreadme,modern,multisz,new,noerror,none,normal,nowait,onlyifdestfileexists,"
    u"onlyifdoesntexist,overwrite,overwritereadonly,postinstall,preservestringtype,regserver,"
    u"regtypelib,restart,restartreplace,runmaximized,runminimized,sharedfile,shellexec,"
    u"showcheckbox,skipifnotsilent,skipifsilent,silent,skipifdoesntexist,"
    u"skipifsourcedoesntexist,unchecked,uninsalwaysuninstall,uninsclearvalue,uninsdeleteentry,"
    u"uninsdeletekey,uninsdeletekeyifempty,uninsdeletesection,uninsdeletesectionifempty,"
    u"uninsdeletevalue,uninsneveruninstall,useapppaths,verysilent,waituntilidle,promptifolder,"
    u"comparetimestamp,IgnoreVersion,recursesubdirs,noregerror,uninsrestartdelete,dontcopy,"
    u"uninsremovereadonly,sortfilesbyextension,touch,replacesameversion,noencryption,"
    u"nocompression,dontverifychecksum,uninsnosharedfileprompt,createallsubdirs,32bit,64bit";

// Words that name a parameter before a colon and are a value elsewhere ("ValueType: string").
constexpr QStringView KeyOrParameterWords = u"string";

// Built once, on first use, and shared by every instance; "string" gets a kind of its own so that
// ScanIdentifier can settle it from what follows the word.
const TWordTable &Keywords()
{
    static const TWordTable table = [] {
        TWordTable words;
        words.Add(KeyWords, TSynInnoSyn::tkKey);
        words.Add(ParameterWords, TSynInnoSyn::tkParameter);
        words.Add(KeyOrParameterWords, TSynInnoSyn::tkKeyOrParameter);
        return words;
    }();
    return table;
}

} // namespace

TSynInnoSyn::TSynInnoSyn()
    : FCommentAttri(QStringLiteral("Comment"), QStringLiteral("注释")),
      FIdentifierAttri(QStringLiteral("Identifier"), QStringLiteral("标识符")),
      FIllegalCharAttri(QStringLiteral("IllegalChar"), QStringLiteral("非法字符")),
      FKeyAttri(QStringLiteral("ReservedWord"), QStringLiteral("保留字")),
      FNumberAttri(QStringLiteral("Number"), QStringLiteral("编号")),
      FSpaceAttri(QStringLiteral("Space"), QStringLiteral("Space")),
      FStringAttri(QStringLiteral("String"), QStringLiteral("字符串")),
      FConstantAttri(QStringLiteral("Directive"), QStringLiteral("指令")),
      FSymbolAttri(QStringLiteral("Symbol"), QStringLiteral("符号")),
      FISPPAttri(QStringLiteral("ISPP"), QStringLiteral("Inno Setup 预处理器")),
      FCompilerDirectiveAttri(QStringLiteral("CompilerDirective"), QStringLiteral("编译程序指令")),
      FParameterAttri(QStringLiteral("Parameter"), QStringLiteral("参数")),
      FSectionAttri(QStringLiteral("Section"), QStringLiteral("区段"))
{
    FCommentAttri.Set(clGray, fsItalic);
    FKeyAttri.Set(clNavy, fsBold);
    FNumberAttri.Set(clMaroon, 0);
    FStringAttri.Set(clBlue, 0);
    FConstantAttri.Set(clTeal, fsBold | fsItalic);
    FISPPAttri.Set(0xFF8000, 0);
    FCompilerDirectiveAttri.Set(clGreen, 0);
    FParameterAttri.Set(clOlive, fsBold);
    FSectionAttri.Set(clRed, fsBold);

    // Each of the thirteen attributes appears once, in this order.
    FAttributes = {&FCommentAttri,
                   &FIdentifierAttri,
                   &FIllegalCharAttri,
                   &FKeyAttri,
                   &FNumberAttri,
                   &FSpaceAttri,
                   &FStringAttri,
                   &FConstantAttri,
                   &FSymbolAttri,
                   &FISPPAttri,
                   &FCompilerDirectiveAttri,
                   &FParameterAttri,
                   &FSectionAttri};

    // Several kinds share an attribute: tkKeyOrParameter uses the key colour, and tkUnknown, which
    // covers stray characters such as a mid-line ";" or "[", uses the identifier colour.
    FKindAttributes[tkComment] = &FCommentAttri;
    FKindAttributes[tkConstant] = &FConstantAttri;
    FKindAttributes[tkIdentifier] = &FIdentifierAttri;
    FKindAttributes[tkKey] = &FKeyAttri;
    FKindAttributes[tkKeyOrParameter] = &FKeyAttri; // never reported: resolved to one of both
    // The end-of-line kind has no attribute.
    FKindAttributes[tkNull] = nullptr;
    FKindAttributes[tkNumber] = &FNumberAttri;
    FKindAttributes[tkParameter] = &FParameterAttri;
    FKindAttributes[tkSection] = &FSectionAttri;
    FKindAttributes[tkSpace] = &FSpaceAttri;
    FKindAttributes[tkString] = &FStringAttri;
    FKindAttributes[tkSymbol] = &FSymbolAttri;
    FKindAttributes[tkUnknown] = &FIdentifierAttri;
    FKindAttributes[tkISPP] = &FISPPAttri;
    FKindAttributes[tkCompilerDirective] = &FCompilerDirectiveAttri;
}

void TSynInnoSyn::ApplyMainWindowDefaults()
{
    // Set replaces the style along with the colour, so the constant, key and parameter attributes
    // lose the bold or italic given in the constructor, while the SetForeground calls keep each
    // attribute's style.
    FConstantAttri.Set(clRed, 0);
    FCommentAttri.SetForeground(clOlive);
    FIdentifierAttri.SetForeground(clBlack);
    FKeyAttri.Set(clBlue, 0);
    FNumberAttri.SetForeground(clBlack);
    FParameterAttri.Set(clMaroon, 0);
    FSectionAttri.SetForeground(clBlack);
    FStringAttri.SetForeground(clNone);
}

THighlightAttribute *TSynInnoSyn::GetDefaultAttribute(THighlightRole ARole) const
{
    // Roles without a case here get nullptr from the return after the switch.
    switch (ARole) {
    case THighlightRole::Comment:
        return FKindAttributes[tkComment];
    case THighlightRole::Identifier:
        return FKindAttributes[tkIdentifier];
    case THighlightRole::Keyword:
        return FKindAttributes[tkKey];
    case THighlightRole::String:
        return FKindAttributes[tkString];
    case THighlightRole::Whitespace:
        return FKindAttributes[tkSpace];
    case THighlightRole::Symbol:
        return FKindAttributes[tkSymbol];
    }
    return nullptr;
}

QString TSynInnoSyn::GetLanguageName()
{
    return QStringLiteral("InnoSetupScript");
}

QString TSynInnoSyn::GetDefaultFilter()
{
    return QStringLiteral("Inno Setup 脚本 (*.iss)|*.iss");
}

QString TSynInnoSyn::GetSampleSource()
{
    // Lines end in CR LF; the sample gives comments, a preprocessor line, sections, keys, "="
    // values, brace constants, a compiler directive, quoted strings and flag words.
    return QStringLiteral(
        "; Script generated by the Inno Setup Script Wizard.\r\n"
        "; SEE THE DOCUMENTATION FOR DETAILS ON CREATING INNO SETUP SCRIPT FILES!\r\n"
        "\r\n"
        "#include \"common.iss\"\r\n"
        "\r\n"
        "[Setup]\r\n"
        "AppName=My Program\r\n"
        "AppVerName=My Program 1.5\r\n"
        "DefaultDirName={pf}\\My Program\r\n"
        "DefaultGroupName=My Program\r\n"
        "{$IFDEF INCLUDE_LICENSE}\r\n"
        "LicenseFile=license.txt\r\n"
        "{$ENDIF}\r\n"
        "\r\n"
        "[Files]\r\n"
        "Source: \"MyProg.exe\"; DestDir: \"{app}\"; Flags: ignoreversion\r\n"
        "Source: \"Readme.txt\"; DestDir: \"{app}\"; Flags: isreadme\r\n");
}

// Must come before Next: it resets FRun and the per-line facts Next reads.
void TSynInnoSyn::SetLine(QStringView ALine, int ALineNumber)
{
    FLine = ALine;
    FLineNumber = ALineNumber;
    FRun = 0;
    FFirstNonBlank = 0;
    // Codes 0 to 32 all count as blanks here, so on an empty or blank line FFirstNonBlank ends
    // equal to the length and FPreprocessorLine stays false.
    while (FFirstNonBlank < ALine.size() && ALine[FFirstNonBlank].unicode() <= 32)
        ++FFirstNonBlank;
    // Fixed for the whole line: it makes "//" and ";" comments wherever they stand, "=" a symbol
    // and every identifier plain.
    FPreprocessorLine = FFirstNonBlank < ALine.size() && ALine[FFirstNonBlank] == u'#';
    Next();
}

// Reads one token: FTokenPos marks where it starts, FRun ends past it, and its first character
// picks the branch.
void TSynInnoSyn::Next()
{
    FTokenPos = FRun;
    const qsizetype length = FLine.size();
    // Past the end each call keeps reporting tkNull and leaves FRun where it is.
    if (FRun >= length) {
        FTokenKind = tkNull;
        return;
    }
    const char16_t *line = FLine.utf16();
    const char16_t c = line[FRun];
    switch (c) {
    // Line breaks left in the view become space tokens; CR LF below is read as one token of two
    // characters.
    case u'\n':
        FTokenKind = tkSpace;
        ++FRun;
        break;
    case u'\r':
        FTokenKind = tkSpace;
        ++FRun;
        if (FRun < length && line[FRun] == u'\n')
            ++FRun;
        break;
    // A doubled quote stands for one quote and does not end the string: "a""b" is one token of 6
    // characters. With no closing quote the string runs to the end of the line.
    case u'"':
        FTokenKind = tkString;
        ++FRun;
        while (FRun < length) {
            if (line[FRun] == u'"') {
                if (FRun + 1 < length && line[FRun + 1] == u'"') {
                    FRun += 2;
                    continue;
                }
                ++FRun;
                break;
            }
            ++FRun;
        }
        break;
    // The flag tells PreprocessorWordEnd whether this "#" is the line's first non-blank character.
    case u'#':
        FTokenKind = tkISPP;
        FRun = PreprocessorWordEnd(FLine, FRun, FRun == FFirstNonBlank);
        break;
    case u'(':
    case u')':
    case u',':
    case u':':
        FTokenKind = tkSymbol;
        ++FRun;
        break;
    // A lone "}" is coloured as a constant because ScanBrace stops before an inline "#": "{#Name}"
    // yields "{" as a constant, then the "#" tokens, and its closing "}" is read here.
    case u'}':
        FTokenKind = tkConstant;
        ++FRun;
        break;
    case u'/':
        if (FRun + 1 < length && line[FRun + 1] == u'*') {
            FTokenKind = tkComment;
            FRun += 2;
            while (FRun < length &&
                   !(line[FRun] == u'*' && FRun + 1 < length && line[FRun + 1] == u'/'))
                ++FRun;
            FRun = qMin(FRun + 2, length);
        } else if (FRun + 1 < length && line[FRun + 1] == u'/' &&
                   (FPreprocessorLine || FFirstNonBlank >= FRun)) {
            // The preprocessor drops "//" to the end of its own lines, and a line that starts
            // with it; elsewhere it is text, as in "Filename: http://host".
            FTokenKind = tkComment;
            FRun = length;
        } else {
            FTokenKind = tkSymbol;
            ++FRun;
        }
        break;
    case u';':
        // FFirstNonBlank >= FRun holds only when FRun is the first non-blank, since every
        // character before it is blank; so "; note" is a comment, while the ";" after "a" in
        // Source: "a"; DestDir: "b" is tkUnknown.
        if (FPreprocessorLine || FFirstNonBlank >= FRun) {
            FTokenKind = tkComment;
            FRun = length;
        } else {
            FTokenKind = tkUnknown;
            ++FRun;
        }
        break;
    case u'=':
        if (FPreprocessorLine) {
            // An operator of the expression ("#if Ver == 1"), not the start of a value.
            FTokenKind = tkSymbol;
            ++FRun;
            break;
        }
        // The value is text up to a constant; "{{" is a literal brace ("AppId={{GUID}"), no
        // constant, so the value goes on over it.
        FTokenKind = tkString;
        ++FRun;
        while (FRun < length) {
            if (line[FRun] == u'{') {
                if (FRun + 1 < length && line[FRun + 1] == u'{') {
                    FRun += 2;
                    continue;
                }
                break;
            }
            if (line[FRun++] == u';')
                break;
        }
        break;
    case u'[':
        // Only a "[" in the first column opens a section; the token runs through the "]" or to the
        // end of the line.
        if (FRun == 0) {
            FTokenKind = tkSection;
            while (FRun < length && line[FRun] != u']')
                ++FRun;
            FRun = qMin(FRun + 1, length);
        } else {
            FTokenKind = tkUnknown;
            ++FRun;
        }
        break;
    case u'{':
        ScanBrace();
        break;
    default:
        // Unlike SetLine's count, code 0 is not a blank here.
        if (c >= 1 && c <= 32) {
            FTokenKind = tkSpace;
            ++FRun;
            while (FRun < length && line[FRun] >= 1 && line[FRun] <= 32)
                ++FRun;
        } else if (IsDigitChar(c)) {
            FTokenKind = tkNumber;
            ++FRun;
            while (FRun < length && IsDigitChar(line[FRun]))
                ++FRun;
        } else if (IsIdentStartChar(c)) {
            ScanIdentifier();
        } else {
            FTokenKind = tkUnknown;
            // Advances by the count CharLengthAt gives for the character at FRun rather than by
            // one unit.
            FRun += CharLengthAt(FLine, FRun);
        }
        break;
    }
}

// Entered with FRun at an identifier's first character and FTokenPos already set; consumes the
// rest, then picks the kind.
void TSynInnoSyn::ScanIdentifier()
{
    const qsizetype length = FLine.size();
    const char16_t *line = FLine.utf16();
    ++FRun;
    while (FRun < length && IsIdentChar(line[FRun]))
        ++FRun;
    if (FPreprocessorLine) {
        FTokenKind = tkIdentifier; // "#define AppId": a variable, not the [Setup] directive
        return;
    }
    // Words found in none of the three lists come back as the default, tkIdentifier.
    const int kind = Keywords().Find(FLine.sliced(FTokenPos, FRun - FTokenPos), int(tkIdentifier));
    // Only blanks and tabs may stand between the word and the colon: "string : x" gives tkKey,
    // while "ValueType: string", where nothing follows, gives tkParameter.
    if (kind == tkKeyOrParameter) {
        qsizetype next = FRun;
        while (next < length && (line[next] == u' ' || line[next] == u'\t'))
            ++next;
        FTokenKind = (next < length && line[next] == u':') ? tkKey : tkParameter;
    } else {
        FTokenKind = TtkTokenKind(kind);
    }
}

// Entered with FRun at a "{"; nested braces are counted, so "{code:Fn|{app}}" ends at its own last
// "}", 15 characters long.
void TSynInnoSyn::ScanBrace()
{
    const qsizetype length = FLine.size();
    const char16_t *line = FLine.utf16();
    // A doubled brace is a literal "{": a two-character tkUnknown token that opens nothing.
    if (FRun + 1 < length && line[FRun + 1] == u'{') {
        FTokenKind = tkUnknown; // "{{" is a literal brace
        FRun += 2;
        return;
    }
    // Only the second character decides: "{$IFDEF X}" is a compiler directive, "{app}" a constant,
    // and both are scanned the same way below.
    FTokenKind = (FRun + 1 < length && line[FRun + 1] == u'$') ? tkCompilerDirective : tkConstant;
    // A brace right after the last counted one escapes it rather than opening another level.
    qsizetype lastCounted = FRun;
    int depth = 1;
    ++FRun;
    while (FRun < length) {
        const char16_t c = line[FRun];
        if (c == u'#')
            return; // an inline preprocessor constant: the "#" starts the next token
        if (c == u'{') {
            // In "{x{y}z}" the "{" at 2 raises depth to 2, the "}" at 4 lowers it to 1 and the "}"
            // at 6 ends the token at 7 characters; in "{a{{b}" the "{" at 3 follows the counted
            // one at 2 and undoes it, so the "}" at 5 closes the constant.
            if (lastCounted == FRun - 1) {
                --depth;
            } else {
                ++depth;
                lastCounted = FRun;
            }
        } else if (c == u'}') {
            if (--depth <= 0) {
                ++FRun;
                return;
            }
        }
        // With no closing brace the token runs to the end of the line and keeps its kind.
        ++FRun;
    }
}

} // namespace Kestrin
