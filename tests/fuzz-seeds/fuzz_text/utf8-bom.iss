[Setup]
AppName=中文
