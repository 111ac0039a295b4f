// A small test runner for the platform tests that must build without Qt
// (the Windows cross build has no Qt for Windows): TEST_CASE defines a
// case, CHECK and CHECK_EQUAL end it at the first failure. The program runs
// every case, or those named on its command line, and fails when any fails.
#pragma once

#include <cstdio>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

namespace check {

// Cases enter a shared list during static initialization, before main hands control to runAll,
// which walks that list and calls each wanted function. A check that does not hold throws, so the
// rest of its case is skipped while the case's local objects are still destroyed. runAll catches
// the exception, prints it and goes on with the next case, so one failure does not stop the run.
struct Failure {
    std::string message;
};

struct Case {
    // Only the pointer is kept, so the text must outlive the run; TEST_CASE passes a string
    // literal.
    const char *name;
    void (*run)();
};

inline std::vector<Case> &cases()
{
    // Built on the first call, so a Register in any source file finds the list ready whatever the
    // order of static initialization.
    static std::vector<Case> all;
    return all;
}

struct Register {
    Register(const char *name, void (*run)()) { cases().push_back({ name, run }); }
};

// The types may differ but need == and stream output. Two character arrays would compare by
// address, so make at least one side a std::string.
template <class A, class B>
void equal(
    const A &actual, const B &expected, const char *actualText, const char *expectedText, const char *file, int line)
{
    if (actual == expected)
        return;
    std::ostringstream out;
    out << file << ':' << line << ": " << actualText << " == " << expectedText << "\n    actual:   " << actual
        << "\n    expected: " << expected;
    throw Failure { out.str() };
}

inline int runAll(int argc, char **argv)
{
    int failed = 0, ran = 0;
    for (const Case &c : cases()) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i)
            wanted = wanted || std::string(argv[i]) == c.name;
        if (!wanted)
            continue;
        ++ran;
        // Failure does not derive from std::exception and needs its own handler.
        try {
            c.run();
            std::printf("PASS   %s\n", c.name);
        } catch (const Failure &f) {
            ++failed;
            std::printf("FAIL   %s\n  %s\n", c.name, f.message.c_str());
        } catch (const std::exception &e) {
            ++failed;
            std::printf("FAIL   %s\n  unexpected exception: %s\n", c.name, e.what());
        }
    }
    std::printf("%d passed, %d failed\n", ran - failed, failed);
    // A run that matched no case also returns 1, so a misspelled name on the command line cannot
    // pass as success.
    return failed == 0 && ran > 0 ? 0 : 1;
}

} // namespace check

// Operands of ## are not macro-expanded; the second macro below expands them first.
#define CHECK_CONCAT2(a, b) a##b
#define CHECK_CONCAT(a, b) CHECK_CONCAT2(a, b)

// The function is declared first so that Register can take its address; the braces after the macro
// become its body.
#define TEST_CASE(name)                                                                                                \
    static void name();                                                                                                \
    static const check::Register CHECK_CONCAT(register_, name)(#name, name);                                           \
    static void name()

// The do-while makes the check one statement, usable in an unbraced if.
#define CHECK(condition)                                                                                               \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            throw check::Failure { std::string(__FILE__) + ':' + std::to_string(__LINE__) + ": " #condition };         \
    } while (false)

#define CHECK_EQUAL(actual, expected) check::equal((actual), (expected), #actual, #expected, __FILE__, __LINE__)

// Checks that `statement` throws `Exception` whose what() is `text`.
#define CHECK_THROWS_TEXT(statement, Exception, text)                                                                  \
    do {                                                                                                               \
        try {                                                                                                          \
            statement;                                                                                                 \
        } catch (const Exception &e) {                                                                                 \
            CHECK_EQUAL(std::string(e.what()), std::string(text));                                                     \
            break;                                                                                                     \
        }                                                                                                              \
        throw check::Failure { std::string(__FILE__) + ':' + std::to_string(__LINE__) + ": no " #Exception };          \
    } while (false)
