// For tests that need Quillmere's own application object (error boxes).
#pragma once

#include "app/Application.h"

#include <QStringList>
#include <QTest>

// Makes the application show errors by adding their texts to `errors`.
inline void recordErrors(QStringList &errors)
{
    static_cast<Application *>(qApp)->setErrorPresenter(
        [&errors](const QString &, const QString &text) { errors << text; });
}

// QTEST_MAIN with the program's application object instead of QApplication.
#define QUILLMERE_TEST_MAIN(TestClass)                                                                                 \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        Application app(argc, argv);                                                                                   \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
