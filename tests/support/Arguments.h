// A command line for code that takes argc and argv: the program's path,
// then the given arguments, kept alive as long as this object.
#pragma once

#include <QByteArray>
#include <QStringList>

#include <vector>

class Arguments {
public:
    Arguments(const char *program, const QStringList &arguments)
    {
        m_storage.emplace_back(program);
        for (const QString &a : arguments)
            m_storage.push_back(a.toUtf8());
        for (QByteArray &a : m_storage)
            m_argv.push_back(a.data());
    }
    Arguments(const Arguments &) = delete;
    Arguments &operator=(const Arguments &) = delete;

    int argc() const { return static_cast<int>(m_argv.size()); }
    char **argv() { return m_argv.data(); }

private:
    std::vector<QByteArray> m_storage;
    std::vector<char *> m_argv;
};
