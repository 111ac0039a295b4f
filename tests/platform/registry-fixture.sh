#!/bin/sh
# Writes the test key that the registry cases read, with Wine's own reg.exe.
set -eu
wine=$1
key='HKLM\Software\Quillmere\Test'
"$wine" reg add "$key" /v Text /t REG_SZ /d "Quillmere тест" /f
"$wine" reg add "$key" /v Expandable /t REG_EXPAND_SZ /d '%SystemRoot%\quillmere' /f
"$wine" reg add "$key" /v Number /t REG_DWORD /d 42 /f
"$wine" reg add "$key" /v Bytes /t REG_BINARY /d 0102 /f
"$wine" reg delete 'HKLM\Software\Quillmere\NoSuchKey' /f >/dev/null 2>&1 || true
