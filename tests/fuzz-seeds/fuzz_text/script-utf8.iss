; A script with most sections
#define AppVer "1.0"
[Setup]
AppName=Seed
AppVersion={#AppVer}
AppID={{E05D1234-4856-4A1B-9C2D-00AABBCCDDEE}
DefaultDirName={autopf}\Seed
[Files]
Source: "app.exe"; DestDir: "{app}"; Flags: ignoreversion
Source: "docs\*"; DestDir: "{app}\docs"; Flags: recursesubdirs createallsubdirs
[Dirs]
Name: "{app}\data"; Permissions: users-modify
[Icons]
Name: "{group}\Seed"; Filename: "{app}\app.exe"
[Registry]
Root: HKLM; Subkey: "Software\Seed"; ValueType: string; ValueName: "Path"; ValueData: "{app}"
[Run]
Filename: "{app}\app.exe"; Description: "Run"; Flags: postinstall nowait
[Kestrin_PreCompile]
Name: "build.sh"; Parameters: "--release"; Flags: AbortOnError
[Kestrin_Settings]
LogFile=Output\build.log
[Code]
function InitializeSetup(): Boolean;
begin
  // a comment
  Result := MsgBox('Install?', mbConfirmation, MB_YESNO) = IDYES;
end;
