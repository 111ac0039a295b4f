// The three interface languages as rows of a data-driven test, and the
// language window's button that switches to each.
#pragma once

#include "forms/Unit5.h"

#include <QTest>

// One row per language, with the name of its button in the language window.
inline void addLanguageRows()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("Russian") << "SP1";
    QTest::newRow("English") << "SP2";
    QTest::newRow("German") << "SP3";
}

// Presses the language window's button of that name.
inline void switchLanguage(TForm5 &languages, const QString &button)
{
    if (button == "SP1")
        languages.SP1Click();
    else if (button == "SP2")
        languages.SP2Click();
    else
        languages.SP3Click();
}
