; 中文
[Setup]
AppName=中文
