#pragma once

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

// While it lives, files are read as the user "nobody" reads them: root reads
// every folder whatever its mode. Only the effective user changes, and back.
class ReadingAsNobody
{
public:
    ReadingAsNobody()
        : m_switched(::geteuid() == 0 && ::seteuid(nobodyId) == 0)
    {
    }
    ~ReadingAsNobody()
    {
        if (m_switched) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    ReadingAsNobody(const ReadingAsNobody &) = delete;
    ReadingAsNobody &operator=(const ReadingAsNobody &) = delete;

private:
    bool m_switched;
};
