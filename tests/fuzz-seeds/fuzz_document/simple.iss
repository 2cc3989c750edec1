; A small script that compiles into a setup program.

[Setup]
AppName=Kestrin Example
AppVersion=1.0
DefaultDirName={autopf}\Kestrin Example
DefaultGroupName=Kestrin Example
OutputDir=Output
OutputBaseFilename=kestrin-example-setup
Compression=lzma2
SolidCompression=yes

[Files]
Source: "simple.iss"; DestDir: "{app}"; Flags: ignoreversion

[Icons]
Name: "{group}\Kestrin Example script"; Filename: "{app}\simple.iss"

[Kestrin_Settings]
LogFile=Output\build.log
LogFileOverwrite=true
