#pragma once

#include "platform/Result.h"

#include <QList>

namespace Kestrin {

class TIniFile;
class THighlightAttribute;

// Attribute colours in an ini file: one section per attribute, named by its storage name,
// with the integer keys Background, Foreground and Style (1 bold, 2 italic, 4 underline,
// 8 strike-out). Other sections of the file are kept.
void WriteAttributes(TIniFile &AIni, const QList<THighlightAttribute *> &AAttributes);
// Applies every key present, for every attribute whose section has at least one key; other
// attributes keep their colours.
void ReadAttributes(const TIniFile &AIni, const QList<THighlightAttribute *> &AAttributes);

// The same on a file (highlight_inno.ini, highlight_pas.ini). A missing file changes nothing.
TResult LoadAttributes(const QString &AFile, const QList<THighlightAttribute *> &AAttributes);
TResult SaveAttributes(const QString &AFile, const QList<THighlightAttribute *> &AAttributes);

} // namespace Kestrin
