#pragma once

#include <QString>

#include "Edit.h"

// The kinds of record whose names the editor's doors edit.
enum class ENameKind
{
    General,
    City,
    Lord,
};

// The editor's sentence for an edit the model refused (see EEditRefusal), the same
// from every door: a dialog shows it in a message box, the generals table on its
// status line. strName is the name or value as the user wrote it; for NameTaken,
// the name of the record that has it; for NotBig5, pass the characters Big5 lacks
// as strDetail. nBytes is the value's length in Big5, for NameTooLong.
QString NameRefusalMessage(EEditRefusal reason, ENameKind kind, const QString& strName, std::size_t nBytes = 0,
                           const QString& strDetail = {});
// The same for the value of a field under its label (a number, a text, a list);
// strDetail is what Big5 lacks for NotBig5, the most items for TooManyItems.
QString ValueRefusalMessage(EEditRefusal reason, const QString& strLabel, const QString& strValue = {},
                            const QString& strDetail = {});
// What the user is asked before a second general gets a name taken already.
QString NamesakeQuestion(const QString& strName);
