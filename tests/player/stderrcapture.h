#pragma once

#include <cstdio>

#include <QByteArray>
#include <QList>

#include <unistd.h>

// Collects what the process writes to standard error, its threads included, until taken.
class StderrCapture
{
public:
    StderrCapture()
    {
        std::fflush(stderr);
        m_saved = dup(2);
        m_file = std::tmpfile();
        if (m_file)
            dup2(fileno(m_file), 2);
    }
    ~StderrCapture() { take(); }
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    // Puts standard error back and returns what was written meanwhile.
    QByteArray take()
    {
        if (m_saved < 0)
            return m_taken;
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        m_saved = -1;
        if (m_file) {
            std::rewind(m_file);
            char buffer[4096];
            size_t read = 0;
            while ((read = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
                m_taken.append(buffer, int(read));
            std::fclose(m_file);
            m_file = nullptr;
        }
        return m_taken;
    }

    // The lines taken that start with prefix.
    static QList<QByteArray> lines(const QByteArray &taken, const QByteArray &prefix)
    {
        QList<QByteArray> found;
        const QList<QByteArray> all = taken.split('\n');
        for (const QByteArray &line : all) {
            if (line.startsWith(prefix))
                found << line;
        }
        return found;
    }

private:
    int m_saved = -1;
    std::FILE *m_file = nullptr;
    QByteArray m_taken;
};
