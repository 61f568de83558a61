#pragma once

#include <QString>
#include <QStringList>

// Modders type simplified Chinese on their input methods, while the game's data is
// traditional. The traditional forms of a text, through OpenCC's "s2t" and "s2tw"
// configurations: each different form once, "s2t" first. A text that neither changes
// gives an empty list, and so does a machine without OpenCC's data.
QStringList TraditionalForms(const QString& strText);
